// The whole game scene as it ships (every value of scene/values.h), headless, in a data folder
// of its own, started straight in play in a mode. A second Start() in the same folder is the
// game started again after it was closed (Stop closes it as the app does): the saves and
// preferences of the first are there. The data folder has no level files; three campaign
// levels are made here (a line of anchors holding two rows in three colours).
#pragma once

#include "core/enums.h"
#include "core/journal.h"
#include "effects/camera_controller.h"
#include "engine/base/scene.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "scene/game_scene.h"
#include "tests/support/engine_driver.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scene_setup.h"
#include "ui/level_end_menus.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace play_test {

using namespace Tundrix_Engine;

class ShippedGame : public ::testing::Test, public testing_support::EngineDriver {
  protected:
    ShippedGame() : home_(testing_support::MakeTempHome("tundrix-play")) {}
    ~ShippedGame() override {
        Stop();
        Journal::Clear();
        Journal::SetEnabled(false);
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // The game opened in `mode`, as the runner opens it; play is live when this returns.
    void Start(GameMode mode, std::uint64_t seed = 5) {
        Stop();
        engine::EngineConfig c = testing_support::HeadlessEngineIn(home_, seed);
        // In the data folder, as the game keeps them: a second start reads the first's.
        c.memoryPreferences = false;
        engine_ = std::make_unique<engine::Engine>(c);
        scene::SceneOptions so = testing_support::PlayOptions();
        so.mode = mode;
        so.services.leaderboardsPath = ":memory:";
        so.services.readEnvironment = false;
        game_ = std::make_unique<scene::GameScene>(*engine_, so);
        if (Levels* levels = Levels::i(); levels && levels->levels.empty()) {
            for (int n = 1; n <= 3; ++n) levels->levels.push_back(MakeLevel(n));
        }
        Journal::SetEnabled(true);
        Journal::Clear();
        Frame();
        game_->AfterFirstFrame();
        FramesUntil([] { return Balls::Active; }, 300);
        ASSERT_TRUE(Balls::Active) << "play never started";
        // The row is loaded.
        FramesUntil([] { return Balls::Gun() && Balls::Gun()->CanShot(); }, 60);
    }
    // The game closed as the app closes it (the engine and its scene gone, the files stay).
    void Stop() {
        if (game_) game_->Close();
        game_.reset();
        engine_.reset();
    }

    static std::shared_ptr<Level> MakeLevel(int num) {
        auto level = testing_support::AnchorLineLevel(num);
        level->ColorGrouping = ColorGrouping::NoChain;
        return level;
    }

    Balls& Field() { return *Balls::i(); }
    BallsGun& Gun() { return *Balls::Gun(); }
    LevelFailedMenu* Failed() {
        UIManager* ui = UIManager::i();
        return ui ? ui->LevelFailed.Get() : nullptr;
    }
    bool FailedShown() {
        LevelFailedMenu* m = Failed();
        return m && m->Active();
    }
    engine::Scene& Scene() { return engine_->GetScene(); }
    const std::string& Home() const { return home_; }
    std::string SavePath(GameMode mode) const {
        return home_ + "/balls_" + std::string(ToString(mode));
    }

    // A shot `degrees` from straight up, as a finger aims it; returns once the gun is ready
    // again (or play stopped).
    void Shoot(float degrees) {
        const engine::Vec2 at = game_->AimPoint(degrees);
        Inject(engine::InputEventKind::PointerDown, at);
        Frame();
        Inject(engine::InputEventKind::PointerMove, at);
        Frame();
        Inject(engine::InputEventKind::PointerUp, at);
        Frame();
    }

    // A world point `local` in the gun's own frame (the row at y 0, the shot position above).
    engine::Vec2 AtGun(engine::Vec2 local) {
        const engine::Vec3 g = Gun().GetTransform().Position();
        return {g.x + local.x, g.y + local.y};
    }
    // A field ball at a world point (relative to the field manager, as CreateBall places).
    Ball& BallAt(engine::Vec2 world, BallColor color = BallColor::Red) {
        const engine::Vec3 f = Field().GetTransform().Position();
        Ball* b = Field().CreateBall({world.x - f.x, world.y - f.y}, BallType::Simple, color);
        EXPECT_NE(b, nullptr);
        return *b;
    }

    std::string home_;
    std::unique_ptr<scene::GameScene> game_;
};

}  // namespace play_test
