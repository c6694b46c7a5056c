// The pause dialog over a live field: when the game freezes and thaws, what a refused show
// or hide leaves behind, and its buttons.
#include "effects/camera_controller.h"
#include "engine/render/sprite_renderer.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "scene/services_config.h"
#include "tests/ui/menus/menus_fixture.h"

#include <gtest/gtest.h>

namespace menus_test {
namespace {

// Starts an Endless field before each test and drives the pause dialog over it. The tests follow
// two kinds of state: the dialog's Active and InProcess, the latter true while it comes in or goes
// out, and the game's time scale, Balls::Active and Balls::Playing. Shots stop as soon as Show
// succeeds, but time freezes only when the dialog has finished coming in, and a hide is refused
// until then. Closing it thaws time at the press, before the dialog is gone. If the assertion in
// SetUp fails, the test body does not run.
class PauseTest : public MenusTest {
  protected:
    void SetUp() override {
        Start();
        Play(GameMode::Endless);
        pause = ui()->Pause.Get();
        ASSERT_NE(pause, nullptr);
    }
    // The camera or its shadow may be absent, which counts as no shadow.
    static bool Shadowed() {
        const CameraController* camera = CameraController::i();
        return camera && camera->Shadow && camera->Shadow->Object().ActiveSelf();
    }

    PauseMenu* pause = nullptr;
};

TEST_F(PauseTest, TheGameFreezesOnlyOnceTheDialogHasComeInAndThawsAtTheClose) {
    ASSERT_TRUE(pause->Show());
    EXPECT_FALSE(Balls::Active) << "no shots through the dialog";
    EXPECT_TRUE(Shadowed());
    EXPECT_FALSE(pause->Show()) << "a second show in the same frame";

    // While it comes in, the game runs on and a hide is refused.
    Seconds(0.25);
    // A quarter of a second in, the dialog is still arriving, so time must still run; the refused
    // hide right after must not change that either way.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(pause->Hide());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(pause->Active());

    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    const double frozenAt = engine::Time::GameTime();
    Frames(30);
    // Exact equality of doubles is right here: at time scale 0 nothing is added to the game time,
    // so there is no rounding to allow for.
    EXPECT_EQ(engine::Time::GameTime(), frozenAt) << "game time stands while paused";

    Click("ResumeButton");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "thawed at the press, not at the end";
    EXPECT_TRUE(Balls::Active);
    EXPECT_TRUE(pause->InProcess) << "the dialog's hide runs at normal speed";
    ASSERT_TRUE(Until([this] { return !pause->Active(); }, 60));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(PauseTest, ABackPressDuringTheShowIsRefusedAndTheGameStillFreezes) {
    ASSERT_TRUE(pause->Show());
    Frames(5);
    Back();
    EXPECT_TRUE(pause->Active());
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    // The refused press must not cancel the freeze that waits at the end of the show.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    // Once it is up, the back key closes it.
    Back();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    ASSERT_TRUE(Until([this] { return !pause->Active(); }, 60));
    EXPECT_TRUE(Balls::Active);
    // Passes when the shadow is switched off or has faded to an alpha of 0.01 or less. Shadowed
    // comes first, so the camera and its shadow are read only when both exist.
    EXPECT_FALSE(Shadowed() && CameraController::i()->Shadow->GetColor().a > 0.01f);
}

TEST_F(PauseTest, NoPauseOverTheLevelCompletedScreen) {
    ui()->LevelCompleted->SetActive(true);
    EXPECT_FALSE(pause->Show());
    EXPECT_FALSE(pause->Active());
    // A refused show must leave nothing behind: shots still work and no banner was asked for.
    EXPECT_TRUE(Balls::Active);
    EXPECT_EQ(VisibleBanners(), 0);
}

TEST_F(PauseTest, TheBannerComesWithTheDialogAndGoesWithIt) {
    ASSERT_TRUE(pause->Show());
    EXPECT_TRUE(Until([this] { return VisibleBanners() == 1; }, 20)) << "once it has loaded";
    // The banner has to load while the dialog is still coming in, or the refused hide below could
    // not be tried.
    ASSERT_TRUE(pause->InProcess);
    EXPECT_FALSE(pause->Hide());
    Frame();
    EXPECT_EQ(VisibleBanners(), 1) << "a refused hide keeps the dialog and its banner";
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    Click("ResumeButton");
    // Checked without a wait: the banner goes at the press, not when the dialog has finished
    // closing.
    EXPECT_EQ(VisibleBanners(), 0);
}

TEST_F(PauseTest, TheMainMenuButtonLeavesTheLevelEvenInTheMiddleOfTheShow) {
    ASSERT_TRUE(pause->Show());
    Frames(3);
    Click("PauseMainMenuButton");
    EXPECT_FALSE(pause->Active()) << "put away at once when its hide is refused";
    EXPECT_FALSE(Balls::Playing);
    EXPECT_FALSE(Balls::Active);
    ASSERT_TRUE(UntilShown(ui()->Main.Get()));
    EXPECT_FALSE(ui()->Gameplay->Active());
    // The show was cut off before its end, so the freeze that normally follows must not reach the
    // main menu.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "nothing froze the main menu";
    EXPECT_FALSE(Balls::Active);
    EXPECT_EQ(VisibleBanners(), 0);
}

TEST_F(PauseTest, TheMainMenuButtonFromTheShownDialog) {
    ASSERT_TRUE(pause->Show());
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    Click("PauseMainMenuButton");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Balls::Playing);
    ASSERT_TRUE(UntilShown(ui()->Main.Get()));
    EXPECT_FALSE(pause->Active());
    EXPECT_FALSE(Balls::Active);
}

TEST_F(PauseTest, RestartIsRefusedDuringTheShowAndOtherwiseStartsAFreshRun) {
    ASSERT_TRUE(pause->Show());
    Frames(3);
    Click("PauseRestartButton");
    EXPECT_TRUE(Balls::Playing) << "a refused hide restarts nothing";
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    Balls* balls = Balls::i();
    // Copies the handle of one ball. It turns false once its object is destroyed, which shows
    // below that the field was really replaced.
    const auto before = balls->AllBalls().front();
    Click("PauseRestartButton");
    EXPECT_TRUE(pause->InProcess);
    EXPECT_TRUE(Balls::Playing) << "reloaded at once";
    ASSERT_TRUE(Until([] { return Balls::Active; }, 120));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(before) << "the old field is gone";
    EXPECT_FALSE(balls->CreateNewRandomBalls) << "the fresh field was built";
}

TEST_F(PauseTest, RestartInAdventureStartsTheRunAtItsFirstLevelAndOffersAnInterstitial) {
    // A second launch, with the clock under the test's hand and Adventure at its fifth level.
    const engine::DateTime start = *engine::DateTime::FromParts(2025, 2, 3, 10, 0, 0);
    // Fixed before the launch, so that the time that passes until the restart is exactly what the
    // test sets.
    engine::DateTime::SetNowOverride(start);
    Start();
    GameData::SetCurrAdventureLevelNum(5);
    Play(GameMode::Adventure);
    pause = ui()->Pause.Get();
    engine::platform::HouseAds* ads = Platform()->Ads();
    ASSERT_TRUE(Until([ads] { return ads->Interstitial().IsLoaded(); }));

    const int pace = services_config::Ads{}.maxDeltaTimeSec;
    // Moves the clock five seconds past the configured interval, read from the settings so that
    // the test follows them: an interval of 60 would give 65.
    engine::DateTime::SetNowOverride(start + engine::TimeSpan::FromSeconds(pace + 5));
    ASSERT_TRUE(pause->Show());
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    Click("PauseRestartButton");
    EXPECT_EQ(GameData::CurrAdventureLevelNum(), 1) << "a new run, at its first level";
    ASSERT_TRUE(Until([ads] { return ads->ShownCard() != nullptr; }, 30));
    EXPECT_EQ(ads->ShownCard()->kind, engine::platform::AdKind::Interstitial);
}

TEST_F(PauseTest, TheNextLevelButtonIsForTryingTheCampaignOut) {
    Levels* levels = Levels::i();
    levels->Ready();  // the files are read on a worker; the menus ask for them like this
    // The test plays the first level and skips to the second, so both must exist.
    ASSERT_GE(levels->levels.size(), 2u);
    GameManager::i()->UnlockLevels = false;
    // Back to the menu, then into campaign level 1.
    ToMainMenu();
    Balls::Mode = GameMode::Levels;
    // The mode and the level are both chosen before the panel is shown, since showing it starts
    // the field.
    Balls::i()->CurrLevelProfile = levels->levels[0];
    ui()->ShowPanel(ui()->Main.Get(), ui()->Gameplay.Get());
    ASSERT_TRUE(Until([this] { return Balls::Active && !ui()->Switching(); }));

    ASSERT_TRUE(pause->Show());
    EXPECT_FALSE(pause->NextLevelBtn->ActiveSelf());
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    // The dialog is closed and shown again because the button's visibility is decided at the show;
    // the changed setting is seen only by the next one.
    Click("ResumeButton");
    ASSERT_TRUE(Until([this] { return !pause->Active(); }, 60));

    GameManager::i()->UnlockLevels = true;
    ASSERT_TRUE(pause->Show());
    EXPECT_TRUE(pause->NextLevelBtn->ActiveSelf());
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    const int maxLevel = GameData::MaxLevel();
    Click("PauseNextLevelButton");
    ASSERT_TRUE(Until([this] { return Balls::Active && !ui()->Switching(); }));
    ASSERT_TRUE(Balls::i()->CurrLevelProfile);
    // The run began with the first profile in the list, so one skip must land on level 2.
    EXPECT_EQ(Balls::i()->CurrLevelProfile->Num, 2);
    EXPECT_TRUE(Balls::Playing) << "the next level was loaded";
    EXPECT_FALSE(pause->Active());
    EXPECT_EQ(GameData::MaxLevel(), maxLevel) << "skipping unlocks nothing";
}

}  // namespace
}  // namespace menus_test

namespace menus_test {
namespace {

// The pause key (P, a controller's Start) opens the dialog during play and closes it again;
// while another dialog holds the screen it does nothing.
TEST_F(PauseTest, ThePauseKeyOpensAndClosesTheDialogButNotOverAnotherDialog) {
    // Press and release each get their own frame, so that two calls are seen as two separate
    // presses and not as one key held down.
    auto pauseKey = [this] {
        engine_->GetInput().Inject({.kind = engine::InputEventKind::ActionDown,
                                    .action = engine::InputAction::Pause});
        Frame();
        engine_->GetInput().Inject({.kind = engine::InputEventKind::ActionUp,
                                    .action = engine::InputAction::Pause});
        Frame();
    };
    Frames(5);
    pauseKey();
    EXPECT_TRUE(pause->Active());
    EXPECT_FALSE(Balls::Active);
    ASSERT_TRUE(Until([this] { return !pause->InProcess; }, 60));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    pauseKey();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the same key resumes";
    ASSERT_TRUE(Until([this] { return !pause->Active(); }, 60));
    EXPECT_TRUE(Balls::Active);

    ui()->Settings->Show();
    ASSERT_TRUE(Until([this] { return !ui()->Settings->InProcess; }, 60));
    pauseKey();
    EXPECT_FALSE(pause->Active()) << "not over the settings";
}

}  // namespace
}  // namespace menus_test
