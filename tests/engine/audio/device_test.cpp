// The default device as tests see it: OpenAL Soft's null driver, which mixes in real time
// and plays to nowhere.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/scene.h"
#include "tests/engine/audio/measure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;
using audio_test::Flat;

namespace {

// Waits in real time for `source` to end; false after `limit` seconds.
bool WaitUntilSilent(const AudioSource& source, double limit = 3.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (source.IsPlaying()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(DeviceAudio, PlaysAndStopsOnTheNullDevice) {
    AudioSystem audio;
    ASSERT_FALSE(audio.IsSilent()) << "tests run with ALSOFT_DRIVERS=null";
    Scene scene;
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Flat(0.5f, audio_test::kRate * 5));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GT(source.Time(), 0.0f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio.VoicesInUse(), 0);
}

TEST(DeviceAudio, ShortClipsEndOnTheirOwnAndVoicesAreReused) {
    AudioSystem audio;
    ASSERT_FALSE(audio.IsSilent());
    Scene scene;
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    auto blip = Flat(0.5f, audio_test::kRate / 100);  // 10 ms
    for (int i = 0; i < 20; ++i) {
        source.PlayOneShot(blip);
        ASSERT_TRUE(WaitUntilSilent(source)) << "one-shot " << i << " never ended";
    }
    EXPECT_EQ(audio.VoicesCreated(), 1);
}

}  // namespace
