// The daily bonus in the game scene: at start-up it comes up in place of the main menu when
// it has a day to show, and closes to the main menu; otherwise the main menu comes up as
// always. A run that starts straight in play never shows it.
#include "data/game_data.h"
#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/canvas.h"
#include "scene/game_scene.h"
#include "tests/support/services_fixture.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/daily_bonus.h"
#include "ui/main_menu.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace daily_bonus_test {
namespace {

using namespace Tundrix_Engine;

// Drives the whole game scene on a headless engine, with the clock fixed at 8 March 2024, 09:30,
// and checks which screen greets the player and how long the daily bonus stays up. A test calls
// Launch first, with a callback that may write the stored bonus day and last start date; ui and
// bonus are null until Launch finds them in the built scene. From there the test steps frames by
// hand and reads frame counts as seconds at 60 a second. What greets the player follows from the
// stored date against the fixed clock, and from startInPlay.
class DailyBonusSceneTest : public ::testing::Test {
  public:
    DailyBonusSceneTest() {
        engine::DateTime::SetNowOverride(engine::DateTime::FromParts(2024, 3, 8, 9, 30));
    }
    // Takes down the scene before the engine it was built on and lifts the clock override last, so
    // teardown still sees the fixed date and later tests do not inherit it.
    ~DailyBonusSceneTest() override {
        game_.reset();
        engine_.reset();
        engine::DateTime::SetNowOverride(std::nullopt);
    }

    // A fresh engine; `before` may fill its preferences before the scene is built.
    template <class F>
    void Launch(F before, bool startInPlay = false) {
        // Saved fields go to a folder of the test's own.
        engine::EngineConfig config = framework_test::Headless();
        config.persistentDataPath = home_.Path();
        engine_ = std::make_unique<engine::Engine>(config);
        // Runs between the two constructions: the engine's preferences exist by now, and the scene
        // has yet to choose its first screen from them.
        before();
        scene::SceneOptions options;
        options.art.threads = -1;
        options.art.sounds = false;
        options.art.music = false;
        options.startInPlay = startInPlay;
        // The leaderboards stay in memory: a test writes nothing into the player's home.
        options.services.leaderboardsPath = ":memory:";
        options.services.playerName = "Tester";
        options.services.readEnvironment = false;
        game_ = std::make_unique<scene::GameScene>(*engine_, options);
        engine_->RunFrame();
        // Comes after one full frame; with the two frames that follow, 3 frames have passed when a
        // test starts its own count.
        game_->AfterFirstFrame();
        Frames(2);
        ui = UIManager::i();
        // The true argument takes in inactive objects too, since the bonus is hidden at this point
        // when it has no day to show.
        bonus = engine_->GetScene().FindObjectOfType<DailyBonus>(true);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(bonus, nullptr);
        ASSERT_TRUE(ui->Main);
    }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) engine_->RunFrame();
    }
    // Tests the condition before the first frame, so it returns 0 if that already holds, and
    // returns the limit if it does not come true in time. A limit of 600 is 10 s, far outside the
    // tolerances used here, so a dialog that hangs fails the timing check.
    template <class F>
    int FramesUntil(F done, int limit) {
        int n = 0;
        for (; !done() && n < limit; ++n) engine_->RunFrame();
        return n;
    }

    // Declared ahead of the engine, so it is destroyed after it.
    services_test::TempHome home_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<scene::GameScene> game_;
    UIManager* ui = nullptr;
    DailyBonus* bonus = nullptr;
};

TEST_F(DailyBonusSceneTest, AFirstStartGreetsWithTheBonusAndClosesToTheMainMenu) {
    Launch([] {});
    EXPECT_TRUE(bonus->Active());
    EXPECT_FALSE(ui->Main->Active()) << "the bonus comes up in place of the main menu";
    EXPECT_EQ(GameData::DailyBonusDay(), 1);
    EXPECT_TRUE(engine::Canvas::ModalOpen()) << "nothing under the dialog takes the pointer";

    // With no input the dialog must be gone after 204 to 228 frames, which is 3.6 s give or take
    // 0.2 s.
    const int frames = FramesUntil([this] { return !bonus->Active(); }, 600);
    EXPECT_NEAR(frames / 60.0, 3.6, 0.2) << "two seconds, the collect, the hide";
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_FALSE(ui->Main->InProcess) << "shown while the dialog went";
}

TEST_F(DailyBonusSceneTest, APressOfTodaysGiftClosesToTheMainMenuSooner) {
    // The stored start is 11 h 15 min before the fixed clock but on the previous date, so the
    // calendar moves from 4 to 5: the date counts, not a full 24 hours.
    Launch([] {
        GameData::SetDailyBonusDay(4);
        GameData::SaveDate(DailyBonus::kLastStartDateKey,
                           *engine::DateTime::FromParts(2024, 3, 7, 22, 15));
    });
    EXPECT_EQ(GameData::DailyBonusDay(), 5);
    Frames(30);
    ASSERT_EQ(engine::Canvas::Click("DailyBonusDay5"), engine::Canvas::ClickResult::Clicked);
    // The 1.6 s from the press is the 3.6 s of an untouched dialog less its two-second wait.
    const int frames = FramesUntil([this] { return !bonus->Active(); }, 600);
    EXPECT_NEAR(frames / 60.0, 1.6, 0.15);
    EXPECT_TRUE(ui->Main->Active());
}

TEST_F(DailyBonusSceneTest, TheBackKeyCollectsAndClosesToTheMainMenuWithoutAskingToQuit) {
    Launch([] {});
    ASSERT_TRUE(bonus->Active());
    Frames(30);
    engine::InputEvent back;
    back.kind = engine::InputEventKind::Back;
    // The event goes in before the frame that handles it, and collecting must be set within that
    // one frame.
    engine_->GetInput().Inject(back);
    engine_->RunFrame();
    EXPECT_TRUE(bonus->collecting);
    const int frames = FramesUntil([this] { return !bonus->Active(); }, 600);
    EXPECT_NEAR(frames / 60.0, 1.6, 0.15) << "the collect and the hide, no two-second wait";
    EXPECT_TRUE(ui->Main->Active());
    ASSERT_TRUE(ui->Main->QuitDialog);
    EXPECT_FALSE(ui->Main->QuitDialog->Active()) << "the press was the dialog's alone";
}

TEST_F(DailyBonusSceneTest, ASecondStartThatDayOpensAtTheMainMenu) {
    // Stored at 00:05 and started at 09:30 on the same date, so this start earns no new day and
    // the count stays at 2.
    Launch([] {
        GameData::SetDailyBonusDay(2);
        GameData::SaveDate(DailyBonus::kLastStartDateKey,
                           *engine::DateTime::FromParts(2024, 3, 8, 0, 5));
    });
    EXPECT_FALSE(bonus->Active());
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_EQ(GameData::DailyBonusDay(), 2);
}

TEST_F(DailyBonusSceneTest, ARunStraightIntoPlayLeavesTheBonusForLater) {
    Launch([] {}, true);
    // 300 frames are 5 s, longer than an untouched dialog stays up. A bonus that came and went in
    // that time would still be caught by the checks on the day and the stored date.
    Frames(300);
    EXPECT_FALSE(bonus->Active());
    EXPECT_FALSE(ui->Main->Active());
    ASSERT_TRUE(ui->Gameplay);
    EXPECT_TRUE(ui->Gameplay->Active());
    EXPECT_EQ(GameData::DailyBonusDay(), 0) << "no day was used up";
    EXPECT_FALSE(engine::Preferences::Current()->HasKey(DailyBonus::kLastStartDateKey));
}

}  // namespace
}  // namespace daily_bonus_test
