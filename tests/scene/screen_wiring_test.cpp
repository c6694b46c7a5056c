// The screens answer what game code reports, in the order the game has always shown it. The
// whole game scene, headless, started in play.
#include "core/enums.h"
#include "effects/lightning.h"
#include "engine/base/scene.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/game_manager.h"
#include "scene/game_scene.h"
#include "services/play_game_service_manager.h"
#include "tests/support/engine_driver.h"
#include "tests/support/headless_engine.h"
#include "ui/level_end_menus.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Tundrix_Engine;

class WiredGame : public ::testing::Test, public testing_support::EngineDriver {
  protected:
    WiredGame() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tundrix-wiring-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        home_ = pattern;
        engine_ = std::make_unique<engine::Engine>(testing_support::HeadlessEngineIn(home_, 5));
        Build();
    }
    ~WiredGame() override {
        game_.reset();
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    void Build() {
        scene::SceneOptions so;
        so.startInPlay = true;
        so.mode = GameMode::Endless;
        so.art.threads = -1;
        so.art.sounds = false;
        so.art.music = false;
        so.art.pictures = false;
        so.services.leaderboardsPath = ":memory:";
        so.services.readEnvironment = false;
        game_ = std::make_unique<scene::GameScene>(*engine_, so);
        Frame();
        game_->AfterFirstFrame();
        FramesUntil([] { return Balls::Active; }, 300);
    }

    int LiveBolts() {
        std::vector<Lightning*> bolts;
        engine_->GetScene().FindObjectsOfType(bolts);
        return static_cast<int>(bolts.size());
    }

    // A field ball that hangs from the top line and lies still.
    static Ball* HangingBall() {
        Balls* balls = Balls::i();
        if (!balls) return nullptr;
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (b && !b->IsKinematic() && !b->Moving() && !b->Destroying() && b->GetBaseBall())
                return b.Get();
        }
        return nullptr;
    }

    std::string home_;
    std::unique_ptr<scene::GameScene> game_;
};

// The field reaching the gun: the bolt between the gun ball and the field's base first, then
// the game-over dialog, and only once the dialog is up the request that the next Endless game
// starts on a fresh field.
TEST_F(WiredGame, ALossShowsTheBoltThenTheDialogThenAsksForAFreshField) {
    ASSERT_TRUE(Balls::Active);
    UIManager* ui = UIManager::i();
    ASSERT_NE(ui, nullptr);
    LevelFailedMenu* failed = ui->LevelFailed.Get();
    ASSERT_NE(failed, nullptr);
    BallsGun* gun = Balls::Gun();
    ASSERT_NE(gun, nullptr);
    Ball* gunBall = gun->BallForShot();
    ASSERT_NE(gunBall, nullptr);
    Ball* hanging = HangingBall();
    ASSERT_NE(hanging, nullptr);
    Balls* balls = Balls::i();
    ASSERT_FALSE(balls->CreateNewRandomBalls);

    const int boltsBefore = LiveBolts();
    std::vector<std::string> order;
    failed->ShowStarted.Add(
        [&] {
            if (LiveBolts() > boltsBefore) order.push_back("bolt");
            order.push_back("dialog");
            if (balls->CreateNewRandomBalls) order.push_back("fresh field");
        },
        this);
    gunBall->OnBallTriggerEnter(*hanging->BallCollider);
    failed->ShowStarted.RemoveOwner(this);
    if (balls->CreateNewRandomBalls) order.push_back("fresh field");

    EXPECT_EQ(order, (std::vector<std::string>{"bolt", "dialog", "fresh field"}));
    EXPECT_TRUE(failed->Active());
    EXPECT_FALSE(Balls::Active);
    EXPECT_FALSE(Balls::Playing);
}

// A scene built after another one hears every report once: the first scene's wiring (and
// its celebration) went with it.
TEST_F(WiredGame, ARebuiltSceneIsWiredOnce) {
    const auto counts = [] {
        return std::vector<std::size_t>{Balls::LevelCleared.Count(),
                                        Balls::LevelLost.Count(),
                                        Balls::ScoreReset.Count(),
                                        Balls::ComboContinued.Count(),
                                        Balls::AdventureLevelStarted.Count(),
                                        Balls::LevelLoaded.Count(),
                                        BallsGun::MovesRanOut.Count(),
                                        BallsGun::TutorialDismissed.Count(),
                                        GameManager::GameStarted.Count(),
                                        PlayGameServiceManager::LoginOffered.Count()};
    };
    // Once each: the screens' wiring hears every report, and the rockets' celebration hears
    // four of them too (a level cleared, a combo, a level loaded, a field started over).
    const std::vector<std::size_t> once{2, 1, 2, 2, 1, 2, 1, 1, 1, 1};
    EXPECT_EQ(counts(), once);
    game_.reset();
    engine_.reset();
    EXPECT_EQ(counts(), std::vector<std::size_t>(10, 0));
    engine_ = std::make_unique<engine::Engine>(testing_support::HeadlessEngineIn(home_, 5));
    Build();
    EXPECT_EQ(counts(), once);
}

}  // namespace
