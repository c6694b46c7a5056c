// Collecting today's gift: by itself after two seconds of game time or at a press, once, with
// the coin sound, the card shrinking away and the dialog closing — in real time, so that it
// also ends while the game stands still.
#include "engine/base/time.h"
#include "engine/ui/canvas.h"
#include "tests/ui/daily_bonus/daily_bonus_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace daily_bonus_test {
namespace {

class DailyBonusCollectTest : public DailyBonusTest {
  public:
    DailyBonusCollectTest() {
        GameData::SetDailyBonusDay(1);
        GameData::SaveDate(DailyBonus::kLastStartDateKey, At(2024, 3, 1, 20));
        day = StartOn(At(2024, 3, 2, 9));
        openClip = catalog->Clip(art::clip::kDailyBonus);
    }
    engine::AudioSource& Sound() { return *bonus->soundSource.Get(); }
    engine::SceneObject& Today() { return bonus->currentButton->Object(); }

    int day = 0;
    std::shared_ptr<engine::AudioClip> openClip;
};

TEST_F(DailyBonusCollectTest, TheGiftCollectsItselfAfterTwoSecondsAndTheDialogCloses) {
    ASSERT_EQ(day, 2);
    ASSERT_TRUE(bonus->soundSource) << "the dialog's own sound source";
    int frames = 1;  // StartOn ran the frame of the show
    Frames(33);
    frames += 33;
    // Fully in: the dialog's opening sound.
    EXPECT_FALSE(bonus->InProcess);
    EXPECT_EQ(Sound().Clip(), openClip);
    EXPECT_TRUE(Sound().IsPlaying());

    Frames(78);
    frames += 78;
    EXPECT_FALSE(bonus->collecting) << "not before two seconds";
    frames += FramesUntil([this] { return bonus->collecting; }, 60);
    EXPECT_NEAR(frames * framework_test::kFrame, DailyBonus::kAutoCollectSeconds, 0.04);
    EXPECT_EQ(Sound().Clip(), bonus->CoinsAdded);
    EXPECT_NE(bonus->CoinsAdded, openClip);
    EXPECT_TRUE(Sound().IsPlaying());
    EXPECT_FLOAT_EQ(Scale(Today()), 1.0f) << "the card waits for the coin sound";

    Seconds(DailyBonus::kSoundLeadSeconds + DailyBonus::kShrinkSeconds + 0.05f);
    EXPECT_NEAR(Scale(Today()), 0.0f, 1e-3f) << "the card has shrunk away";
    EXPECT_TRUE(bonus->Active());
    EXPECT_FALSE(bonus->InProcess) << "the dialog stays until a second after the shrink began";

    Seconds(0.5);
    EXPECT_TRUE(bonus->InProcess && bonus->Hiding);
    EXPECT_FALSE(bonus->collecting);
    Seconds(bonus->HideDuration + 0.05f);
    EXPECT_FALSE(bonus->Active());
}

TEST_F(DailyBonusCollectTest, APressCollectsOnceAndTheAutoCollectDoesNotCollectAgain) {
    Seconds(0.6);
    ASSERT_EQ(engine::Canvas::Click("DailyBonusDay2"), engine::Canvas::ClickResult::Clicked);
    EXPECT_TRUE(bonus->collecting);
    EXPECT_EQ(Sound().Clip(), bonus->CoinsAdded);
    // The days to come cannot be pressed; a second press of today's gift is ignored.
    EXPECT_EQ(engine::Canvas::Click("DailyBonusDay3"),
              engine::Canvas::ClickResult::NotInteractable);
    Seconds(0.05);
    EXPECT_EQ(engine::Canvas::Click("DailyBonusDay2"), engine::Canvas::ClickResult::Clicked);
    EXPECT_TRUE(bonus->collecting);

    // The sequence ends 1.1 s after the press, before the auto-collect's two seconds are up,
    // and the dialog is still closing when they are.
    Seconds(1.1);
    EXPECT_FALSE(bonus->collecting);
    EXPECT_TRUE(bonus->Hiding);
    Seconds(0.3);  // past 2 s since the dialog came up
    EXPECT_TRUE(bonus->Active()) << "still closing";
    EXPECT_FALSE(bonus->collecting) << "the gift was collected already";
    Seconds(0.25);
    EXPECT_FALSE(bonus->Active());
}

TEST_F(DailyBonusCollectTest, TheCollectRunsInRealTimeWhileTheGameStandsStill) {
    Seconds(0.6);
    engine::Time::SetTimeScale(0);
    // The auto-collect waits in game time: nothing happens by itself.
    Seconds(3);
    EXPECT_FALSE(bonus->collecting);
    EXPECT_TRUE(bonus->Active());
    // A press still collects, and the dialog starts to close a little over a second later.
    bonus->OnCollectPressed();
    EXPECT_TRUE(bonus->collecting);
    Seconds(1.0);
    EXPECT_TRUE(bonus->collecting);
    Seconds(0.2);
    EXPECT_FALSE(bonus->collecting);
    EXPECT_TRUE(bonus->InProcess && bonus->Hiding);
    engine::Time::SetTimeScale(1);
}

TEST_F(DailyBonusCollectTest, TheBackKeyCollectsAtOnceAndNotAgainWhileTheDialogGoes) {
    Seconds(0.3);  // still coming in
    Back();
    EXPECT_TRUE(bonus->collecting);
    EXPECT_EQ(Sound().Clip(), bonus->CoinsAdded);
    EXPECT_TRUE(Sound().IsPlaying());

    ASSERT_LT(FramesUntil([this] { return bonus->Hiding && bonus->InProcess; }, 120), 120);
    EXPECT_FALSE(bonus->collecting);
    // A second press on the way out: the gift is gone, no coins ring again.
    Sound().Stop();
    Back();
    EXPECT_FALSE(bonus->collecting);
    EXPECT_FALSE(Sound().IsPlaying());
    bonus->OnCollectPressed();
    EXPECT_FALSE(bonus->collecting);
    Seconds(bonus->HideDuration);
    EXPECT_FALSE(bonus->Active());
}

TEST_F(DailyBonusCollectTest, TheBackdropCoversTheFieldAndFadesOutAsTheDialogGoes) {
    ASSERT_TRUE(bonus->Backdrop);
    std::vector<engine::UISprite*> sprites;
    bonus->Backdrop->Object().GetComponentsInChildren(sprites, true);
    ASSERT_GE(sprites.size(), 2u) << "the backdrop and its vignette";
    const auto alphas = [&sprites] {
        std::vector<float> a;
        for (const engine::UISprite* s : sprites) a.push_back(s->Alpha());
        return a;
    };
    const auto expectWhole = [&](const char* when) {
        for (const float a : alphas()) EXPECT_FLOAT_EQ(a, 1.0f) << when;
    };
    expectWhole("at the show");
    // Over the whole screen, and under the panel.
    const engine::ScreenRect r = engine::EnsureRect(bonus->Backdrop->Object()).ScreenBounds();
    EXPECT_LE(r.x, 0.5f);
    EXPECT_LE(r.y, 0.5f);
    EXPECT_GE(r.x + r.width, static_cast<float>(engine_->GetRenderer().ScreenWidth()) - 0.5f);
    EXPECT_GE(r.y + r.height, static_cast<float>(engine_->GetRenderer().ScreenHeight()) - 0.5f);
    const engine::Transform& dialog = bonus->GetTransform();
    int backAt = -1, panelAt = -1;
    for (int i = 0; i < dialog.ChildCount(); ++i) {
        if (&dialog.GetChild(i)->Object() == &bonus->Backdrop->Object()) backAt = i;
        if (&dialog.GetChild(i)->Object() == bonus->Panel.Get()) panelAt = i;
    }
    EXPECT_GE(backAt, 0);
    EXPECT_LT(backAt, panelAt) << "drawn over the calendar";

    bonus->OnCollectPressed();
    ASSERT_LT(FramesUntil([this] { return bonus->Hiding && bonus->InProcess; }, 120), 120);
    Frames(6);
    for (const float a : alphas()) {
        EXPECT_GT(a, 0.0f) << "gone at once";
        EXPECT_LT(a, 1.0f) << "not fading";
    }
    ASSERT_LT(FramesUntil([this] { return !bonus->Active(); }, 120), 120);
    for (const float a : alphas()) EXPECT_NEAR(a, 0.0f, 1e-6f);

    // Tomorrow it comes up whole again, or the field would show through.
    ASSERT_EQ(StartOn(At(2024, 3, 3, 9)), 3);
    expectWhole("at the next show");
}

TEST_F(DailyBonusCollectTest, AHiddenDialogHasNothingToCollect) {
    bonus->SetActive(false);
    bonus->OnCollectPressed();
    EXPECT_FALSE(bonus->collecting);
    Frames(2);
    EXPECT_FALSE(bonus->Active());
}

TEST_F(DailyBonusCollectTest, TheNextOpeningHasItsOwnSoundAgain) {
    FramesUntil([this] { return !bonus->Active(); }, 600);
    ASSERT_FALSE(bonus->Active());
    EXPECT_EQ(Sound().Clip(), bonus->CoinsAdded);
    ASSERT_EQ(StartOn(At(2024, 3, 3, 9)), 3);
    Seconds(0.55);
    EXPECT_EQ(Sound().Clip(), openClip);
    EXPECT_TRUE(Sound().IsPlaying());
}

}  // namespace
}  // namespace daily_bonus_test
