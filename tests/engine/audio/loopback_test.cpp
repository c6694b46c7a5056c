// Exact checks of what a source sends to the speakers, on OpenAL Soft's loopback device,
// which mixes only when asked.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "tests/engine/audio/measure.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;
using audio_test::Flat;
using audio_test::kRate;
using audio_test::Render;

namespace {

// Gives each test a scene and a loopback system at kRate, so frame counts in the tests convert
// directly to clip time. Members are destroyed in reverse order, so audio_ goes before scene_ and
// the sources left in the scene outlive their system.
class Loopback : public ::testing::Test {
  protected:
    explicit Loopback(int maxVoices = 128)
        : audio_(AudioSettings{AudioOutput::Loopback, kRate, maxVoices}) {}

    // The check sits in SetUp because a fatal assertion can't be used in a constructor, and a
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(audio_.IsLoopback()) << "no loopback device"; }

    AudioSource& NewSource(const char* name = "speaker") {
        return scene_.CreateObject(name).AddComponent<AudioSource>();
    }

    Scene scene_;
    AudioSystem audio_;
};

// What a mono centre source at full gain gives on each stereo channel: the panning law of the
// mixer, measured once rather than assumed.
float MonoCentreGain(AudioSystem& audio, AudioSource& source) {
    // Callers get the source back stopped, at volume 1 and still holding this 4800-frame clip at
    // full scale. Some tests play that clip again without setting one, so a change here reaches
    // them too.
    source.SetClip(Flat(1.0f, kRate / 10));
    source.SetVolume(1.0f);
    source.Play();
    float g = Render(audio, 256).Peak();
    source.Stop();
    return g;
}

TEST_F(Loopback, StereoClipAtVolumeScalesExactly) {
    // Stereo clips go to the speakers untouched, so the gain shows without any panning law.
    std::vector<float> lr;
    // Opposite signs on the two sides make swapped or blended channels show up as a wrong sign or
    // a zero.
    for (int f = 0; f < kRate / 10; ++f) {
        lr.push_back(1.0f);
        lr.push_back(-1.0f);
    }
    AudioSource& source = NewSource();
    source.SetClip(AudioClip::FromFloat("lr", lr, 2, kRate));

    for (float volume : {1.0f, 0.5f, 0.25f}) {
        source.SetVolume(volume);
        source.Play();
        audio_test::Rendered out = Render(audio_, 512);
        // Frame 300 lies well inside the 512 rendered frames and the 4800-frame clip, away from
        // both the start and the end of the sound.
        EXPECT_NEAR(out.Left(300), volume, 1e-5f) << "volume " << volume;
        EXPECT_NEAR(out.Right(300), -volume, 1e-5f) << "volume " << volume;
        source.Stop();
    }
}

TEST_F(Loopback, FullScaleMonoClipAtHalfVolumeIsHalfAmplitude) {
    AudioSource& source = NewSource();
    const float full = MonoCentreGain(audio_, source);
    // Without this guard a mute mixer would pass: with full at 0, the check below would compare 0
    // with 0.
    ASSERT_GT(full, 0.3f);

    // The clip is the one MonoCentreGain left on the source, so the volume is the only thing that
    // differs between the two measurements.
    source.SetVolume(0.5f);
    source.Play();
    audio_test::Rendered out = Render(audio_, 512);
    EXPECT_NEAR(out.Peak(), full * 0.5f, 1e-5f);
    EXPECT_NEAR(out.Left(400), out.Right(400), 1e-6f) << "a 2D sound sits in the middle";
}

TEST_F(Loopback, Int16ClipPlaysAtItsLevel) {
    // 16384 is half of 32768, the full scale of a 16-bit sample, so the clip should peak at half
    // of what the flat 1.0 clip gave.
    std::vector<std::int16_t> samples(kRate / 10, 16384);
    AudioSource& source = NewSource();
    const float full = MonoCentreGain(audio_, source);
    source.SetClip(AudioClip::FromInt16("half", samples, 1, kRate));
    source.Play();
    EXPECT_NEAR(Render(audio_, 512).Peak(), full * 0.5f, 1e-4f);
}

// Source volume and master volume multiply: 0.25 x 0.5 gives 0.125 of full. Going back to master 1
// must bring back 0.25, which shows that muting left the source's own volume alone. All the
// rendering here adds up to 3264 frames, far less than the one-second clip, so no reading is low
// because the clip ran out.
TEST_F(Loopback, VolumeAndMasterVolumeChangeWhilePlaying) {
    AudioSource& source = NewSource();
    const float full = MonoCentreGain(audio_, source);
    source.SetClip(Flat(1.0f, kRate));
    source.Play();
    // Gets the voice mixing first, so the changes below reach a sound under way and not one about
    // to start.
    Render(audio_, 1024);

    // The mixer fades a gain change over the next block it mixes, to avoid a click; a short
    // block keeps that fade to a millisecond.
    auto levelAfterChange = [this] {
        Render(audio_, 48);
        return Render(audio_, 256).Left(128);
    };
    source.SetVolume(0.25f);
    EXPECT_NEAR(levelAfterChange(), full * 0.25f, 1e-5f);

    audio_.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(audio_.MasterVolume(), 0.5f);
    EXPECT_NEAR(levelAfterChange(), full * 0.125f, 1e-5f);

    audio_.SetMasterVolume(0.0f);
    EXPECT_EQ(levelAfterChange(), 0.0f) << "master volume 0 mutes";
    EXPECT_EQ(Render(audio_, 1024).Peak(), 0.0f);
    EXPECT_TRUE(source.IsPlaying()) << "muting does not stop playback";

    audio_.SetMasterVolume(1.0f);
    EXPECT_NEAR(levelAfterChange(), full * 0.25f, 1e-5f);
}

// Volumes outside 0 to 1 are clamped, while NaN leaves the value as it was: 0 for the source after
// the -1 call, and the starting 1 for the master.
TEST_F(Loopback, BadVolumesAreClampedOrIgnored) {
    AudioSource& source = NewSource();
    LogCapture log;
    source.SetVolume(3.0f);
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.Volume(), 0.0f);
    source.SetVolume(std::nanf(""));
    EXPECT_EQ(source.Volume(), 0.0f);
    audio_.SetMasterVolume(std::nanf(""));
    EXPECT_EQ(audio_.MasterVolume(), 1.0f);
    EXPECT_TRUE(log.Contains("NaN"));

    // Pitch has no lower bound to clamp to, so zero, negative and NaN are ignored and it stays at
    // 1; a pitch that is too high is cut to kMaxPitch.
    source.SetPitch(0.0f);
    source.SetPitch(-2.0f);
    source.SetPitch(std::nanf(""));
    EXPECT_EQ(source.Pitch(), 1.0f);
    source.SetPitch(1000.0f);
    EXPECT_EQ(source.Pitch(), AudioSource::kMaxPitch);
}

TEST_F(Loopback, ClipPlaysForItsLengthDividedByPitch) {
    const int frames = kRate / 10;
    AudioSource& source = NewSource();
    source.SetClip(Flat(0.5f, frames));
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        source.SetPitch(pitch);
        source.Play();
        // Three clip lengths leave room for the slowest case: 4800 frames take 2400 at pitch 2 and
        // 9600 at pitch 0.5, out of 14400 rendered. The few frames of tolerance allow for
        // resampling at the edges.
        audio_test::Rendered out = Render(audio_, frames * 3);
        const int expected = static_cast<int>(static_cast<float>(frames) / pitch);
        EXPECT_NEAR(out.AudibleFrames(), expected, 4) << "pitch " << pitch;
        EXPECT_FALSE(source.IsPlaying()) << "pitch " << pitch;
    }
}

// Time counts seconds of the clip, not of output. A quarter second at pitch 1 reaches 0.25, and
// the next quarter at pitch 2 covers 0.5 s of clip and reaches 0.75. A third quarter would reach
// 1.25, past the end, so the sound stops and Time goes back to 0.
TEST_F(Loopback, TimeFollowsPlaybackAndPitchChangesAtOnce) {
    AudioSource& source = NewSource();
    source.SetClip(Flat(0.5f, kRate));  // one second
    EXPECT_EQ(source.Time(), 0.0f);
    source.Play();
    Render(audio_, kRate / 4);
    EXPECT_NEAR(source.Time(), 0.25f, 0.01f);
    source.SetPitch(2.0f);
    Render(audio_, kRate / 4);
    EXPECT_NEAR(source.Time(), 0.75f, 0.01f);
    Render(audio_, kRate / 4);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

TEST_F(Loopback, LoopKeepsPlayingUntilTurnedOff) {
    const int frames = kRate / 20;
    AudioSource& source = NewSource();
    source.SetClip(Flat(0.5f, frames));
    source.SetLoop(true);
    source.Play();
    // Ten laps of 2400 frames and 7 more, so the render ends inside a lap. Every frame must be
    // audible, which also rules out a gap where one lap meets the next.
    audio_test::Rendered out = Render(audio_, frames * 10 + 7);
    EXPECT_EQ(out.AudibleFrames(), out.Frames());
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_LT(source.Time(), source.Clip()->Length());

    // Turned off mid-lap, the loop finishes that lap and ends.
    source.SetLoop(false);
    // Some 2393 frames of the lap are left, so at most one clip length may sound out of the 7200
    // rendered.
    out = Render(audio_, frames * 3);
    EXPECT_LE(out.AudibleFrames(), frames);
    EXPECT_FALSE(source.IsPlaying());
}

// Stop has to end both kinds of sound a source can have, the main clip and its one-shots. The loop
// would never end by itself, and the one-shot lasts a second, so silence after 512 frames can only
// come from Stop.
TEST_F(Loopback, StopSilencesAtOnceAndReturnsVoices) {
    AudioSource& source = NewSource();
    source.SetClip(Flat(0.5f, kRate));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Flat(0.25f, kRate));
    EXPECT_GT(Render(audio_, 512).Peak(), 0.1f);
    EXPECT_EQ(audio_.VoicesInUse(), 2);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Render(audio_, 512).Peak(), 0.0f);
    EXPECT_EQ(audio_.VoicesInUse(), 0);
}

// The main clip is unique to a source, so a second Play rewinds it and the count stays 1; each
// PlayOneShot adds a sound of its own.
TEST_F(Loopback, PlayRestartsAndOneShotsOverlap) {
    AudioSource& source = NewSource();
    const float full = MonoCentreGain(audio_, source);
    source.SetClip(Flat(1.0f, kRate));
    source.Play();
    Render(audio_, kRate / 2);
    source.Play();
    EXPECT_LT(source.Time(), 0.01f) << "Play starts over";
    EXPECT_EQ(source.ActiveSoundCount(), 1);

    auto shot = Flat(1.0f, kRate / 10);
    source.SetVolume(0.5f);
    source.PlayOneShot(shot, 0.5f);
    source.PlayOneShot(shot, 0.5f);
    EXPECT_EQ(source.ActiveSoundCount(), 3);
    // A one-shot's level is its own scale times the source's volume: 0.5 x 0.5 = 0.25 each. With
    // the main clip at 0.5 the three sounds add up to 1.0 x full.
    EXPECT_NEAR(Render(audio_, 512).Left(400), full * (0.5f + 0.25f + 0.25f), 1e-4f);

    // The one-shots end on their own; the main clip goes on.
    Render(audio_, kRate / 5);
    EXPECT_EQ(source.ActiveSoundCount(), 1);
    EXPECT_TRUE(source.IsPlaying());
}

// Of the two sounds, only the one-shot is left. Time reports on the main clip, so it reads 0
// although the one-shot is still running.
TEST_F(Loopback, ChangingTheClipStopsTheMainClipOnly) {
    AudioSource& source = NewSource();
    source.SetClip(Flat(0.5f, kRate));
    source.Play();
    source.PlayOneShot(Flat(0.5f, kRate));
    source.SetClip(Flat(0.5f, kRate, 1, kRate, "other"));
    EXPECT_EQ(source.ActiveSoundCount(), 1);
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(source.Clip()->Name(), "other");
}

// The sound loops, so it can't have ended by itself when a check finds it stopped. Making the
// object active or the component enabled again doesn't resume it, as PlayOnAwake is off; hence the
// new Play before the second step.
TEST_F(Loopback, DeactivatingDisablingOrDestroyingStops) {
    SceneObject& obj = scene_.CreateObject("speaker");
    AudioSource& source = obj.AddComponent<AudioSource>();
    source.SetClip(Flat(0.5f, kRate));
    source.SetLoop(true);

    source.Play();
    obj.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio_.VoicesInUse(), 0);
    EXPECT_EQ(Render(audio_, 256).Peak(), 0.0f);

    obj.SetActive(true);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio_.VoicesInUse(), 0);

    source.SetEnabled(true);
    source.PlayOneShot(Flat(0.5f, kRate));
    // The source is gone after this call and must not be touched, so the checks that follow ask
    // only the system.
    scene_.DestroyImmediate(obj);
    EXPECT_EQ(audio_.VoicesInUse(), 0);
    EXPECT_EQ(Render(audio_, 256).Peak(), 0.0f);
}

// Calls that can't play are refused without taking a voice. Two Play calls without a clip give one
// line, and Play and PlayOneShot on the inactive source add one more between them, which makes
// two.
TEST_F(Loopback, PlayingWhileInactiveOrWithoutAClipWarnsOnceAndDoesNothing) {
    SceneObject& obj = scene_.CreateObject("mute");
    AudioSource& source = obj.AddComponent<AudioSource>();
    LogCapture log;
    source.Play();
    source.Play();
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("without a clip"));

    AudioSource& other = scene_.CreateObject("asleep").AddComponent<AudioSource>();
    other.SetClip(Flat(0.5f, kRate));
    other.Object().SetActive(false);
    other.Play();
    other.PlayOneShot(other.Clip());
    EXPECT_FALSE(other.IsPlaying());
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_EQ(audio_.VoicesInUse(), 0);
}

TEST_F(Loopback, PlayOnAwakePlaysWheneverEnabled) {
    // The clip and the flag are set inside the builder, so the source is fully set up by the time
    // Instantiate returns, and the test never calls Play itself.
    SceneObject& obj = scene_.Instantiate(
        "jingle",
        [](SceneObject& o) {
            auto& s = o.AddComponent<AudioSource>();
            s.SetClip(Flat(0.5f, kRate));
            s.SetPlayOnAwake(true);
        },
        {}, {}, nullptr);
    AudioSource& source = *obj.GetComponent<AudioSource>();
    EXPECT_TRUE(source.IsPlaying());
    // Deactivating stops the sound, so a source that plays after the second call was started again
    // by being enabled.
    obj.SetActive(false);
    obj.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_LT(source.Time(), 0.01f);

    AudioSource& quiet = NewSource();
    quiet.SetClip(Flat(0.5f, kRate));
    EXPECT_FALSE(quiet.IsPlaying()) << "PlayOnAwake is off by default";
}

TEST_F(Loopback, EmptyClipPlaysNothing) {
    LogCapture log;
    // 3 samples don't fill whole stereo frames, so this is a clip that exists but is empty. Both
    // ways of playing must accept it without taking a voice.
    auto bad = AudioClip::FromFloat("bad", std::vector<float>(3, 0.5f), 2, kRate);
    AudioSource& source = NewSource();
    source.SetClip(bad);
    source.Play();
    source.PlayOneShot(bad);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio_.VoicesInUse(), 0);
}

// Each render is twice as long as the 240-frame clip, so a one-shot is over before the next begins
// and one voice can serve all of them. No scene frame runs in the loop, so the reuse doesn't
// depend on updates.
TEST_F(Loopback, ThousandOneShotsInSequenceReuseOneVoice) {
    AudioSource& source = NewSource();
    auto blip = Flat(0.5f, 240);  // 5 ms
    int audible = 0;
    for (int i = 0; i < 1000; ++i) {
        source.PlayOneShot(blip);
        audible += Render(audio_, 480).AudibleFrames() > 200 ? 1 : 0;
    }
    EXPECT_EQ(audible, 1000);
    EXPECT_EQ(audio_.VoicesCreated(), 1);
    EXPECT_LE(source.ActiveSoundCount(), 1);
}

TEST_F(Loopback, FinishedVoicesOfSourcesThatAreNeverUpdatedAreReclaimed) {
    // Many sources, each playing once and never touched again: without frames nobody prunes,
    // so once the pool is full it must find the finished voices itself instead of cutting
    // sounds short.
    LogCapture log;
    std::vector<AudioSource*> sources;
    auto blip = Flat(0.5f, 240);
    for (int i = 0; i < 1000; ++i) {
        AudioSource& s = NewSource();
        s.PlayOneShot(blip);
        EXPECT_GT(Render(audio_, 480).AudibleFrames(), 200) << "one-shot " << i;
        sources.push_back(&s);
    }
    // The pool fills up to its limit, 128 here, and the remaining plays reuse those voices. The
    // empty log shows that no sound had to be cut to make room.
    EXPECT_EQ(audio_.VoicesCreated(), audio_.MaxVoices());
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

// Four voices are few enough for a test to fill the pool by hand and know which sound should give
// way.
class SmallPool : public Loopback {
  protected:
    SmallPool() : Loopback(4) {}
};

TEST_F(SmallPool, FullPoolCutsTheOldestNonLoopingSound) {
    // MonoCentreGain stops its source, so its voice is free again before the six sounds compete
    // for the four places.
    const float full = MonoCentreGain(audio_, NewSource());
    LogCapture log;
    auto longClip = Flat(0.1f, kRate);
    std::vector<AudioSource*> s;
    for (int i = 0; i < 6; ++i) {
        s.push_back(&NewSource());
        s.back()->PlayOneShot(longClip);
        // Rendering a little between plays gives each sound a different age, which makes the
        // oldest one well defined. The fifth play cuts s[0] and the sixth cuts s[1]; the clips
        // last a second, so none of them ends by itself.
        Render(audio_, 16);
    }
    EXPECT_EQ(audio_.VoicesCreated(), 4);
    EXPECT_FALSE(s[0]->IsPlaying());
    EXPECT_FALSE(s[1]->IsPlaying());
    for (std::size_t i = 2; i < 6; ++i) EXPECT_TRUE(s[i]->IsPlaying()) << i;
    // Four sounds at 0.1 remain, so the level is 0.4 x full; a cut voice that still sounded would
    // push it higher. Two sounds were cut, yet only one line is logged.
    EXPECT_NEAR(Render(audio_, 256).Left(200), 4 * 0.1f * full, 1e-4f);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
}

TEST_F(SmallPool, LoopsAreNeverCut) {
    std::vector<AudioSource*> loops;
    for (int i = 0; i < 4; ++i) {
        AudioSource& s = NewSource();
        s.SetClip(Flat(0.1f, kRate / 10));
        s.SetLoop(true);
        s.Play();
        loops.push_back(&s);
    }
    LogCapture log;
    AudioSource& late = NewSource();
    late.PlayOneShot(Flat(0.5f, kRate / 10));
    // Not heard, but it counts as playing for its length like a sound without a device.
    EXPECT_TRUE(late.IsPlaying());
    // The loops add up to 4 x 0.1 = 0.4 before the centre gain, so a peak under 0.45 fits the
    // loops alone, without the 0.5 of the late sound.
    EXPECT_LT(Render(audio_, 256).Peak(), 0.45f);
    for (AudioSource* s : loops) EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(log.Contains("looping"));
}

// ---------------------------------------------------------------- lifetimes

TEST(AudioLifetime, SystemGoesFirst) {
    // Declared outside the block so that the scene, the clip and the source all outlive the first
    // audio system.
    Scene scene;
    auto clip = Flat(0.5f, kRate);
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    {
        AudioSystem audio(AudioSettings{AudioOutput::Loopback});
        ASSERT_TRUE(audio.IsLoopback());
        source.SetClip(clip);
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(Flat(0.5f, kRate));
        std::vector<float> out;
        audio.RenderLoopback(128, out);
    }
    // The sounds went with their device; the source and clip keep working without one.
    EXPECT_FALSE(source.IsPlaying());
    source.SetVolume(0.3f);
    source.Stop();
    source.SetLoop(false);
    // With no system alive the source falls back to counting time, so it still reports playing.
    // That matters for the next step, where a new system arrives while the source believes it is
    // playing.
    source.Play();
    EXPECT_TRUE(source.IsPlaying());

    // A new system gives the old clip a fresh buffer.
    AudioSystem again(AudioSettings{AudioOutput::Loopback});
    // Play starts the clip over, this time on the new system. The volume of 0.3 set in between
    // still holds, so the level is 0.5 x 0.3 = 0.15 before the centre gain, which is why the limit
    // below is low.
    source.Play();
    std::vector<float> out;
    again.RenderLoopback(256, out);
    // Output is interleaved, so index 200 is the left side of frame 100.
    EXPECT_GT(out[200], 0.05f);
}

// The reverse order: the system outlives the scene, so destroying a source must hand back its
// voices, here one for the main clip and one for the one-shot.
TEST(AudioLifetime, ClipsAndSourcesGoFirst) {
    AudioSystem audio(AudioSettings{AudioOutput::Loopback});
    LogCapture log;
    {
        Scene scene;
        AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
        source.SetClip(Flat(0.5f, kRate));
        source.Play();
        source.PlayOneShot(Flat(0.5f, kRate));
        std::vector<float> out;
        audio.RenderLoopback(128, out);
        EXPECT_EQ(audio.VoicesInUse(), 2);
    }
    EXPECT_EQ(audio.VoicesInUse(), 0);
    for (int i = 0; i < 3; ++i) {
        // Stopped, taken over, or ended and reclaimed: either way the voice lets go of the
        // clip's buffer, so the clip can release it when dropped.
        auto clip = Flat(0.5f, kRate / 100);
        // Declared after the clip, so the scene and its source are destroyed first and the test's
        // own hold on the clip goes last.
        Scene scene;
        AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
        source.PlayOneShot(clip);
        std::vector<float> out;
        // Pass 0 stops the sound before anything is mixed, pass 1 renders past its end, and pass 2
        // does the same and then plays a second clip on that source.
        if (i == 0) source.Stop();
        if (i >= 1) audio.RenderLoopback(kRate / 50, out);
        if (i == 2) source.PlayOneShot(Flat(0.5f, kRate / 100));
    }
    EXPECT_EQ(log.Lines(), 0) << log.Text();
    std::vector<float> out;
    audio.RenderLoopback(128, out);
    EXPECT_EQ(out[100], 0.0f);
}

// The clip and the source exist before there is a device to hold a buffer, so whatever the device
// needs has to be made when the sound is played, not when the clip is created.
TEST(AudioLifetime, ClipsMadeBeforeAnySystemPlayLater) {
    auto clip = Flat(0.5f, kRate);
    Scene scene;
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(clip);
    AudioSystem audio(AudioSettings{AudioOutput::Loopback});
    source.Play();
    std::vector<float> out;
    audio.RenderLoopback(256, out);
    EXPECT_GT(out[200], 0.1f);
}

}  // namespace

namespace {

// Music and effects are turned down or off apart: a group's volume reaches the sources of
// that group that are playing now (at their next update) and the ones that start later, and
// leaves the other group alone.
TEST_F(Loopback, EachGroupHasItsOwnVolumeAppliedToWhatPlaysAlready) {
    // Never given a bus, so the checks on AudioBus::Effects below rely on that being the default.
    AudioSource& effect = NewSource("effect");
    const float full = MonoCentreGain(audio_, effect);
    AudioSource& music = NewSource("music");
    music.SetBus(AudioBus::Music);
    music.SetClip(Flat(1.0f, kRate));
    effect.SetClip(Flat(1.0f, kRate));
    auto level = [this] {
        // A change of group volume reaches a playing source only through its update, so a scene
        // frame has to run before the mixer is asked for output.
        scene_.RunStartsAndUpdates();
        Render(audio_, 48);  // the mixer's fade of a gain change
        return Render(audio_, 256).Left(128);
    };
    music.Play();
    EXPECT_NEAR(level(), full, 1e-5f);

    audio_.SetBusVolume(AudioBus::Music, 0.0f);
    EXPECT_EQ(level(), 0.0f) << "the music playing now goes quiet";
    EXPECT_TRUE(music.IsPlaying()) << "and keeps its place";
    effect.Play();
    EXPECT_NEAR(level(), full, 1e-5f) << "effects are not music";

    audio_.SetBusVolume(AudioBus::Effects, 0.5f);
    EXPECT_NEAR(level(), full * 0.5f, 1e-5f);
    effect.Stop();
    effect.SetVolume(0.5f);
    effect.Play();
    // Source volume 0.5 times group volume 0.5 gives 0.25; the music is still muted and adds
    // nothing.
    EXPECT_NEAR(level(), full * 0.25f, 1e-5f) << "a sound started later has the group's volume too";

    audio_.SetBusVolume(AudioBus::Music, 1.0f);
    audio_.SetMasterVolume(0.5f);
    // Music at 1.0 and the effect at 0.25 are summed and then halved by the master: 0.625 x full.
    EXPECT_NEAR(level(), full * (1.0f + 0.25f) * 0.5f, 1e-4f) << "the master volume is on top";

    LogCapture log;
    // NaN leaves the music group at 1. The effects group stood at 0.5, so reading 1 after asking
    // for 7 shows that the value was clamped and not ignored.
    audio_.SetBusVolume(AudioBus::Music, std::nanf(""));
    audio_.SetBusVolume(AudioBus::Effects, 7.0f);
    EXPECT_EQ(audio_.BusVolume(AudioBus::Music), 1.0f);
    EXPECT_EQ(audio_.BusVolume(AudioBus::Effects), 1.0f);
    EXPECT_TRUE(log.Contains("NaN"));
}

}  // namespace
