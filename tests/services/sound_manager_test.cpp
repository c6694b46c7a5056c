// SoundManager: one manager for the run, music that starts once it has been made without
// holding up a frame, and the uniform choices of clip and pitch.
#include "services/sound_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

using ClipPtr = SoundManager::ClipPtr;

// Mono at 8000 samples a second: the default 2 seconds give 16000 samples, 0.5 seconds 4000. Every
// sample is alike, so clips are told apart by pointer, not by sound.
ClipPtr MakeClip(const std::string& name, float seconds = 2.0f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 8000.0f), 0.1f);
    return engine::AudioClip::FromFloat(name, samples, 1, 8000);
}

class SoundManagerTest : public services_test::EngineTest {
  protected:
    // The sources are handed over only after the component exists, so a test runs a frame with
    // everything set before it calls the manager. Both source objects hang below the manager's
    // own.
    SoundManager& Make() {
        engine::SceneObject& o = Scene().CreateObject("sound");
        efx = &Scene().CreateObject("efx", &o.GetTransform()).AddComponent<engine::AudioSource>();
        music =
            &Scene().CreateObject("music", &o.GetTransform()).AddComponent<engine::AudioSource>();
        music->SetLoop(true);
        SoundManager& m = o.AddComponent<SoundManager>();
        m.efxSource = efx;
        m.musicSource = music;
        return m;
    }

    engine::AudioSource* efx = nullptr;
    engine::AudioSource* music = nullptr;
};

// The loops are made in the background: until then the provider has nothing, and the manager
// asks again every frame instead of waiting.
TEST_F(SoundManagerTest, MusicStartsTheFrameItHasBeenMade) {
    std::map<std::string, ClipPtr, std::less<>> made;
    int asked = 0;
    SoundManager& m = Make();
    m.MusicProvider = [&](std::string_view name) -> ClipPtr {
        ++asked;
        auto it = made.find(name);
        return it == made.end() ? nullptr : it->second;
    };
    m.MusicNames = {"menu", "calm", "bright"};
    m.StartMusic = "menu";
    Frames(5);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(m.Music.empty());
    // Five frames with a single question each would reach only 5, so the bound asks for more than
    // one name a frame; asking for all three would make 15.
    EXPECT_GT(asked, 5) << "asked every frame";

    made["calm"] = MakeClip("calm");
    Frames(1);
    ASSERT_EQ(m.Music.size(), 1u);
    EXPECT_FALSE(music->IsPlaying()) << "only the wanted loop starts";

    made["menu"] = MakeClip("menu");
    Frames(1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip(), made["menu"]);
    EXPECT_EQ(m.Music.size(), 2u);

    made["bright"] = MakeClip("bright");
    Frames(1);
    EXPECT_EQ(m.Music.size(), 3u);
    EXPECT_EQ(music->Clip(), made["menu"]) << "a loop made later does not interrupt";
    // All three loops are in, so this count must stand still; a manager that went on asking would
    // push it up within five frames.
    const int settled = asked;
    Frames(5);
    EXPECT_EQ(asked, settled) << "nothing left to ask for";
}

TEST_F(SoundManagerTest, AWishForALoopAlreadyMadePlaysAtOnce) {
    ClipPtr calm = MakeClip("calm");
    SoundManager& m = Make();
    m.MusicProvider = [&](std::string_view name) { return name == "calm" ? calm : nullptr; };
    Frames(1);
    // No frame runs between this call and the checks, so the music has to start inside the call.
    m.PlayMusicWhenReady("calm");
    EXPECT_EQ(music->Clip(), calm);
    EXPECT_TRUE(music->IsPlaying());
    m.StopMusic();
    EXPECT_FALSE(music->IsPlaying());
}

// A loop seldom begins on a zero sample: started at full volume it clicks. It rises from
// silence in real time, so a paused game does not hold it down, and a stop in the middle
// leaves the source at its own volume for the next loop.
TEST_F(SoundManagerTest, MusicRisesFromSilenceToTheSourcesVolume) {
    ClipPtr calm = MakeClip("calm");
    SoundManager& m = Make();
    m.MusicProvider = [&](std::string_view name) { return name == "calm" ? calm : nullptr; };
    music->SetVolume(0.8f);
    Frames(1);
    engine::Time::SetTimeScale(0);
    m.PlayMusicWhenReady("calm");
    ASSERT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Volume(), 0.0f) << "the first sample comes in silent";
    // Halfway up, an even rise to 0.8 stands at 0.4; the bounds of 0.2 and 0.6 leave room for
    // frame steps and the shape of the rise.
    Seconds(m.MusicFadeInSeconds / 2);
    EXPECT_GT(music->Volume(), 0.2f);
    EXPECT_LT(music->Volume(), 0.6f);
    Seconds(m.MusicFadeInSeconds);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    engine::Time::SetTimeScale(1);

    // Started again directly, the clip rises anew, and two frames leave it below 0.8, which is
    // what the stop needs to catch it midway.
    m.PlayMusic(calm);
    Frames(2);
    EXPECT_LT(music->Volume(), 0.8f);
    m.StopMusic();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f) << "a stop mid-rise keeps the source's volume";
    Frames(3);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
}

TEST_F(SoundManagerTest, OneManagerForTheRun) {
    SoundManager& first = Make();
    engine::SceneObject& other = Scene().CreateObject("other");
    SoundManager& second = other.AddComponent<SoundManager>();
    // The manager that comes second is removed during the frame, so the raw reference must not be
    // used after it; the Ref turns false instead. The object itself stays, which is why other can
    // still be asked below.
    engine::Ref<SoundManager> secondRef(second);
    Frames(1);
    EXPECT_EQ(SoundManager::instance(), &first);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(other.Persistent()) << "kept across scene loads either way";
    EXPECT_TRUE(first.Object().Persistent());
}

TEST_F(SoundManagerTest, RandomChoicesStayInTheirRanges) {
    SoundManager& m = Make();
    Frames(1);
    const std::vector<ClipPtr> clips = {MakeClip("a", 0.5f), MakeClip("b", 0.5f),
                                        MakeClip("c", 0.5f)};
    std::set<const engine::AudioClip*> effects;
    // With an even choice among three, one given clip is missed 200 times with a chance of
    // (2/3)^200, about 6 in 10^36, so this does not fail by bad luck.
    for (int k = 0; k < 200; ++k) {
        m.RandomizeSfx(clips);
        effects.insert(efx->Clip().get());
        EXPECT_GE(efx->Pitch(), m.lowPitchRange);
        EXPECT_LE(efx->Pitch(), m.highPitchRange);
        EXPECT_TRUE(efx->IsPlaying());
    }
    EXPECT_EQ(effects.size(), 3u) << "every clip comes up, and only those";

    // Filled by hand, as no provider is set; the random choice draws from this list.
    m.Music = clips;
    std::set<const engine::AudioClip*> loops;
    for (int k = 0; k < 200; ++k) {
        m.PlayRandomMusic();
        loops.insert(music->Clip().get());
    }
    EXPECT_EQ(loops.size(), 3u);
}

TEST_F(SoundManagerTest, EmptyChoicesPlayNothing) {
    SoundManager& m = Make();
    Frames(1);
    m.RandomizeSfx({});
    m.PlayRandomMusic();
    m.PlaySingle(nullptr);
    EXPECT_FALSE(efx->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());

    // A real clip afterwards shows that the source works, so the silence above comes from the
    // empty choices.
    ClipPtr click = MakeClip("click", 0.2f);
    m.PlaySingle(click);
    EXPECT_EQ(efx->Clip(), click);
    EXPECT_TRUE(efx->IsPlaying());
}

}  // namespace
}  // namespace Tundrix_Engine
