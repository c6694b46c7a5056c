// Without a sound device the game must behave the same: sounds count as playing for their
// length over the pitch, on real time.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"
#include "tests/engine/audio/measure.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;
using audio_test::Flat;

namespace {

// A sound's end is noticed only when a frame is stepped, so a measured time can be up to one frame
// late. The checks allow kFrame * 1.01, with the extra hundredth for rounding.
constexpr double kFrame = 1.0 / 60.0;

// Steps frames until `source` stops playing; the real seconds that took, or -1 past `limit`.
double SecondsUntilSilent(Scene& scene, const AudioSource& source, double limit = 10.0) {
    double start = scene.Clock().realTime;
    while (source.IsPlaying()) {
        // No expected duration is near -1, so a sound that never ends fails the caller's check
        // instead of hanging the test.
        if (scene.Clock().realTime - start > limit) return -1;
        testing_support::StepFrame(scene, kFrame);
    }
    return scene.Clock().realTime - start;
}

// Every kind of call is repeated for 50 frames to show that the single line comes from creating
// the system and that later use adds none. No voice is ever made, but settings such as the master
// volume are still remembered.
TEST(SilentAudio, SaysSoOnceAndStaysQuiet) {
    LogCapture log;
    AudioSystem audio(AudioSettings{AudioOutput::Silent});
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_FALSE(audio.IsLoopback());
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("silent"));

    Scene scene;
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Flat(0.5f, 4800));
    for (int i = 0; i < 50; ++i) {
        source.Play();
        source.PlayOneShot(source.Clip(), 0.5f);
        source.SetVolume(0.5f);
        source.SetPitch(1.5f);
        source.SetLoop(i % 2 == 0);
        audio.SetMasterVolume(0.3f);
        testing_support::StepFrame(scene);
    }
    source.Stop();
    // Starts with one value in it, so finding it empty shows that the refused render cleared the
    // buffer.
    std::vector<float> out{1.0f};
    EXPECT_FALSE(audio.RenderLoopback(64, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(audio.VoicesCreated(), 0);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.3f);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
}

// The same timing checks, with a silent system and with none at all.
class SilentTiming : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // For the false parameter audio_ stays null, and the source has to keep time with no
        // system at all.
        if (GetParam()) audio_ = std::make_unique<AudioSystem>(AudioSettings{AudioOutput::Silent});
        source_ = &scene_.CreateObject("speaker").AddComponent<AudioSource>();
        source_->SetClip(Flat(0.5f, audio_test::kRate));  // one second
    }

    // Declared before scene_, so it is destroyed after it and the source goes while its system is
    // still there.
    std::unique_ptr<AudioSystem> audio_;
    Scene scene_;
    AudioSource* source_ = nullptr;
};

TEST_P(SilentTiming, PlaysForLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        source_->SetPitch(pitch);
        source_->Play();
        EXPECT_NEAR(SecondsUntilSilent(scene_, *source_), 1.0 / static_cast<double>(pitch),
                    kFrame * 1.01)
            << "pitch " << pitch;
        EXPECT_EQ(source_->Time(), 0.0f);
    }
}

// 30 frames take the clip to 0.5 s. The half that is left runs at double speed, so it needs 0.25 s
// more; the part already played is not counted again.
TEST_P(SilentTiming, PitchChangeAppliesToTheRest) {
    source_->Play();
    testing_support::StepFrames(scene_, 30);
    EXPECT_NEAR(source_->Time(), 0.5f, 1e-3f);
    source_->SetPitch(2.0f);
    EXPECT_NEAR(SecondsUntilSilent(scene_, *source_), 0.25, kFrame * 1.01);
}

// Sound follows real time, so a time scale of 0 must not hold it. 40 frames are 2/3 s: the
// half-second one-shot is over, and the one-second clip has 1/3 s left.
TEST_P(SilentTiming, PausedGameTimeDoesNotStopSound) {
    scene_.Clock().SetTimeScale(0.0f);
    source_->Play();
    source_->PlayOneShot(Flat(0.5f, audio_test::kRate / 2));
    testing_support::StepFrames(scene_, 40);
    EXPECT_EQ(source_->ActiveSoundCount(), 1) << "the half-second one-shot ended";
    EXPECT_NEAR(SecondsUntilSilent(scene_, *source_), 1.0 / 3.0, kFrame * 1.01);
}

// 138 frames are 2.3 s, which is two full laps and 0.3 s of the third. Turning the loop off must
// keep that place, so 0.7 s remain; counting from the first start instead would end the sound at
// once.
TEST_P(SilentTiming, LoopPlaysOnAndFinishesItsLap) {
    source_->SetLoop(true);
    source_->Play();
    testing_support::StepFrames(scene_, 138);  // 2.3 s
    EXPECT_TRUE(source_->IsPlaying());
    EXPECT_NEAR(source_->Time(), 0.3f, 1e-3f);
    source_->SetLoop(false);
    EXPECT_NEAR(source_->Time(), 0.3f, 1e-3f);
    EXPECT_NEAR(SecondsUntilSilent(scene_, *source_), 0.7, kFrame * 1.01);
}

TEST_P(SilentTiming, StopAndDeactivateEndPlayback) {
    source_->Play();
    source_->Stop();
    EXPECT_FALSE(source_->IsPlaying());
    // Played again so that deactivating has a sound to end.
    source_->Play();
    source_->Object().SetActive(false);
    EXPECT_FALSE(source_->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(SilentAndNoSystem, SilentTiming, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Silent" : "NoSystem"; });

// Runs in a fresh process that points OpenAL at a driver that does not exist; returns an
// empty string when everything held.
std::string MissingDeviceChecks() {
    // Must come before the AudioSystem is made, as opening a device is what makes OpenAL read the
    // variable.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    LogCapture log;
    AudioSystem audio;
    if (!audio.IsSilent()) return "a device opened";
    Scene scene;
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Flat(0.5f, audio_test::kRate));
    source.SetPitch(2.0f);
    source.Play();
    // One second of clip at pitch 2 should last 0.5 s. If the sound never ends, the -1 that comes
    // back is 1.5 away from that and fails as well.
    double t = SecondsUntilSilent(scene, source);
    if (std::abs(t - 0.5) > kFrame * 1.01) return "played for " + std::to_string(t) + " s";
    if (log.Lines() != 1) return "logged " + std::to_string(log.Lines()) + " lines";
    if (!log.Contains("silent")) return "the log line does not say silent: " + log.Text();
    return {};
}

TEST(SilentAudio, MissingDeviceRunsSilentWithOneLine) {
    // OpenAL reads its driver list once per process, so the check needs a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code and a line on stderr, the two things EXPECT_EXIT
    // looks at; on a failure that line gives the reason.
    EXPECT_EXIT(
        {
            std::string failure = MissingDeviceChecks();
            std::fprintf(stderr, "result: %s\n", failure.empty() ? "ok" : failure.c_str());
            std::exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "result: ok");
}

}  // namespace
