/*
 * Builds clips from 16-bit and float buffers and checks the shape they report, in channels, rate,
 * frames and seconds. Good input is run through both factories and must give the same answers. A
 * shape that can't be played still yields a usable, named but empty clip plus one log line, so
 * callers need no null check. Each test puts a LogCapture in place before making its clip, since
 * the logging happens inside the factory.
 */
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// Frames are samples divided by channels, and seconds are frames divided by rate: 48000 samples in
// stereo give 24000 frames, which at 48000 Hz last 0.5 s. The row with no samples is a valid shape
// that is simply empty.
TEST(AudioClip, ShapeFromSamples) {
    struct Case {
        int channels;
        int rate;
        std::size_t samples;
        int frames;
        float seconds;
    };
    const Case cases[] = {
        {1, 48000, 48000, 48000, 1.0f},
        {2, 48000, 48000, 24000, 0.5f},
        {1, 22050, 11025, 11025, 0.5f},
        {2, 8000, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        auto i16 =
            AudioClip::FromInt16("c", std::vector<std::int16_t>(c.samples, 7), c.channels, c.rate);
        auto f32 =
            AudioClip::FromFloat("c", std::vector<float>(c.samples, 0.5f), c.channels, c.rate);
        for (const auto& clip : {i16, f32}) {
            EXPECT_EQ(clip->Channels(), c.channels);
            EXPECT_EQ(clip->SampleRate(), c.rate);
            EXPECT_EQ(clip->Frames(), c.frames);
            EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
            EXPECT_EQ(clip->Empty(), c.frames == 0);
            EXPECT_EQ(clip->Name(), "c");
        }
    }
}

TEST(AudioClip, BadShapesGiveAnEmptyClipAndALogLine) {
    struct Case {
        const char* what;
        int channels;
        int rate;
        std::size_t samples;
        const char* message;
    };
    // 101 samples can't be shared out over 2 channels, and 3,600,000 samples at 1000 Hz last 3600
    // s; the low rate keeps that buffer small.
    const Case cases[] = {
        {"no channels", 0, 48000, 100, "channels"},
        {"six channels", 6, 48000, 600, "channels"},
        {"zero rate", 1, 0, 100, "sample rate"},
        {"negative rate", 1, -44100, 100, "sample rate"},
        {"absurd rate", 1, 10'000'000, 100, "sample rate"},
        {"half a frame", 2, 48000, 101, "whole"},
        {"hours long", 1, 1000, 1000 * 3600, "longer"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto clip = AudioClip::FromInt16("broken", std::vector<std::int16_t>(c.samples, 1),
                                         c.channels, c.rate);
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_TRUE(clip->Empty()) << c.what;
        EXPECT_EQ(clip->Length(), 0.0f) << c.what;
        EXPECT_EQ(clip->Name(), "broken") << c.what;
        EXPECT_EQ(log.Lines(), 1) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        EXPECT_TRUE(log.Contains("broken")) << c.what;
    }
}

TEST(AudioClip, FloatSamplesOutOfRangeAreRepairedWithOneLine) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2.0, -3.0 and NaN are the three repaired samples; -1.0 sits on the edge of the range and
    // counts as good. The clip keeps all 5 frames, so repairing never drops a sample.
    auto clip =
        AudioClip::FromFloat("loud", std::vector<float>{0.5f, 2.0f, -3.0f, nan, -1.0f}, 1, 8000);
    EXPECT_EQ(clip->Frames(), 5);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("3 samples"));

    LogCapture clean;
    AudioClip::FromFloat("fine", std::vector<float>{1.0f, -1.0f, 0.0f}, 1, 8000);
    EXPECT_EQ(clean.Lines(), 0);
}

}  // namespace
