// The star bar of Levels mode and the coin label.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_sprite.h"
#include "tests/ui/gameplay/gameplay_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gameplay_test {
namespace {

// Checks the star bar by starting a campaign level, feeding scores through Balls::SetScore and
// reading star colours, star sounds and the bar's fill straight after each call. Play() must run
// first, since it shows the bar and sets it up with the level's thresholds; a bar made by hand
// without that setup is tested too. An unlit star has the colour kDim and a lit one kShotsYellow.
// The last test leaves the bar and follows the coin label in the bonus panel, where time has to
// pass for the pulse.
const engine::Color kDim{1, 1, 1, 0.25f};

class StarsTest : public GameplayTest {
  public:
    StarsProgress& Stars() { return *balls->Stars; }
    std::vector<engine::Color> Colors() {
        return {Stars().Star1Sprite->GetColor(), Stars().Star2Sprite->GetColor(),
                Stars().Star3Sprite->GetColor()};
    }
    static float Y(const engine::Ref<engine::SceneObject>& o) {
        return o->GetTransform().LocalPosition().y;
    }
};

TEST_F(StarsTest, TheBarShowsOnlyInLevelsModeWithTheLevelsThresholds) {
    Play(GameMode::Endless);
    // The bar exists in Endless too and is merely switched off. Stars() dereferences it, so a
    // missing one has to end the test here.
    ASSERT_TRUE(balls->Stars);
    EXPECT_FALSE(Stars().Object().ActiveSelf());
    Play(GameMode::Levels, 2);
    StarsProgress& s = Stars();
    EXPECT_TRUE(s.Object().ActiveInHierarchy());
    EXPECT_TRUE(s.inited);
    EXPECT_EQ(s.starScore1, 100);
    EXPECT_EQ(s.starScore3, 300);
    // The markers stand at their thresholds along the 380-unit bar, the third 2 above it.
    EXPECT_FLOAT_EQ(s.fromPosY, -190.0f);
    // A marker's height is the bar's foot plus 380 times its share of the third threshold, plus 2.
    // For 100 of 300 that is -190 + 126.67 + 2 = -61.33, and for 200 of 300 it is 65.33.
    EXPECT_NEAR(Y(s.Star1), -190.0f + 380.0f / 3.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(Y(s.Star2), -190.0f + 2.0f * 380.0f / 3.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(Y(s.Star3), 192.0f, 1e-3f);
    EXPECT_EQ(Colors(), (std::vector<engine::Color>{kDim, kDim, kDim}));
    EXPECT_FLOAT_EQ(s.ProgressBar->Value(), 0.0f);
}

TEST_F(StarsTest, AJumpAcrossThresholdsLightsOneStarPerScoreChange) {
    Play(GameMode::Levels, 2);
    StarsProgress& s = Stars();
    // The test's art is silent; give each star a sound that lasts, to hear which one plays.
    const std::vector<std::int16_t> second(44100, 1000);
    // One second of mono sound at 44100 samples a second. No frame runs during the score changes
    // below, so a sound once started still counts as playing at the later checks.
    for (engine::AudioSource* sound : {&*s.Star1Sound, &*s.Star2Sound, &*s.Star3Sound}) {
        sound->SetClip(engine::AudioClip::FromInt16("star", second, 1, 44100));
    }
    const auto playing = [&] {
        return std::vector<bool>{s.Star1Sound->IsPlaying(), s.Star2Sound->IsPlaying(),
                                 s.Star3Sound->IsPlaying()};
    };
    Balls::SetScore(90);
    EXPECT_EQ(s.StarsLit(), 0);
    // The fill is the score's share of the third threshold: 90 / 300 = 0.3.
    EXPECT_NEAR(s.ProgressBar->Value(), 0.3f, 1e-5f);
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
    // 350 is past all three thresholds, yet one update lights one star, so the others wait for the
    // next score changes. The fill would be 350 / 300 and is held at 1.
    Balls::SetScore(350);
    EXPECT_TRUE(s.score1Achieved);
    EXPECT_FALSE(s.score2Achieved);
    EXPECT_EQ(Colors(), (std::vector<engine::Color>{kShotsYellow, kDim, kDim}));
    EXPECT_EQ(playing(), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(s.ProgressBar->Value(), 1.0f) << "the bar is full at once";
    Balls::SetScore(360);
    EXPECT_EQ(Colors(), (std::vector<engine::Color>{kShotsYellow, kShotsYellow, kDim}));
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, false}));
    Balls::SetScore(370);
    EXPECT_EQ(Colors(), (std::vector<engine::Color>{kShotsYellow, kShotsYellow, kShotsYellow}));
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(s.StarsLit(), 3);
    // Every star lit: later scores light nothing and play nothing again.
    for (engine::AudioSource* sound : {&*s.Star1Sound, &*s.Star2Sound, &*s.Star3Sound}) {
        // Silenced by hand, so that a star played a second time would show up in the next check.
        sound->Stop();
    }
    Balls::SetScore(380);
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));

    // Starting the level over dims them all and empties the bar.
    play->OnRestartPressed();
    // The reference taken before the restart is still good: the same bar is reset, not replaced.
    EXPECT_EQ(s.StarsLit(), 0);
    EXPECT_EQ(Colors(), (std::vector<engine::Color>{kDim, kDim, kDim}));
    EXPECT_FLOAT_EQ(s.ProgressBar->Value(), 0.0f);
}

TEST_F(StarsTest, ABarThatWasNeverSetUpIgnoresScoresAndABrokenLevelIsNoFault) {
    engine::SceneObject& o = scene->CreateObject("LooseStars");
    StarsProgress& loose = o.AddComponent<StarsProgress>();
    // Init has not run on this bar and it has no star sprites or fill attached, so the update has
    // to return before it touches them.
    loose.UpdateScore(500);
    EXPECT_EQ(loose.StarsLit(), 0);
    EXPECT_FLOAT_EQ(loose.Value, 0.0f);

    // A level whose third star needs no points: logged, the markers at the top, no fault.
    Play(GameMode::Levels, 2);
    StarsProgress& s = Stars();
    // The capture has to be in place before Init, which writes the message during the call.
    engine::LogCapture capture;
    s.Init(0, 0, 0);
    EXPECT_TRUE(capture.Contains("not positive"));
    EXPECT_NEAR(Y(s.Star1), 192.0f, 1e-3f);
    // A score of 0 already meets a threshold of 0, so the first star lights, again one per update.
    // With no positive third threshold to divide by, the bar counts as full.
    s.UpdateScore(0);
    EXPECT_EQ(s.StarsLit(), 1);
    EXPECT_FLOAT_EQ(s.ProgressBar->Value(), 1.0f);
}

TEST_F(StarsTest, ThePanelsCoinLabelShowsTheBalanceAndPulsesAtAChange) {
    // The balance is stored before the panel opens, so the label's first text comes from the store
    // and not from a change, which would start a pulse.
    GameData::SetCoins(40);
    Play(GameMode::Endless);
    play->OnGetBonusPressed();
    Seconds(0.5);
    CoinsCountLabel* coins = play->BonusPanel->Object().GetComponentInChildren<CoinsCountLabel>();
    ASSERT_NE(coins, nullptr);
    EXPECT_TRUE(coins->Pill->ActiveSelf());
    EXPECT_EQ(coins->CountText->Text(), "40") << "the stored balance, as the panel comes up";
    engine::SceneObject& label = coins->CountText->Object();
    EXPECT_FLOAT_EQ(label.GetTransform().LocalScale().x, 1.0f) << "no pulse for the showing";
    GameData::AddCoins(25);
    EXPECT_EQ(coins->CountText->Text(), "65");
    // The pulse swells to 1.5 at about 0.6 seconds and is back at 1 after about 1.2. The peak gets
    // a wide tolerance because a frame need not land exactly on it.
    Seconds(0.6);
    EXPECT_NEAR(label.GetTransform().LocalScale().x, 1.5f, 0.05f);
    Seconds(0.6);
    EXPECT_NEAR(label.GetTransform().LocalScale().x, 1.0f, 1e-3f);
    // Resting at scale 1 is not enough: the tween itself must have ended too.
    EXPECT_FALSE(engine::Tween::IsTweening(label));
}

}  // namespace
}  // namespace gameplay_test
