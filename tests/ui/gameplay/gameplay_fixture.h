// The whole game scene, headless, for the play display's tests: fixed 60 Hz frames, silent,
// preferences in memory, a data folder of its own with no level files, and three campaign
// levels made here (a line of anchors holding two rows of three colours, stars at 100,
// 200 and 300). Play() takes the game from its start screens straight into a mode, as the
// main menu's buttons would.
#pragma once

#include "core/enums.h"
#include "data/game_data.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "scene/game_scene.h"
#include "tests/support/engine_driver.h"
#include "tests/support/scene_setup.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/menus.h"
#include "ui/text_localizer.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gameplay_test {

using namespace Tundrix_Engine;
using framework_test::kFrame;

class GameplayTest : public ::testing::Test, public testing_support::EngineDriver {
  public:
    GameplayTest() { Build(540, 960, false); }
    ~GameplayTest() override { Teardown(); }

    // `pictures`: the art's pictures are made (only a look at the screen needs them).
    void Build(int width, int height, bool pictures) {
        Teardown();
        home = testing_support::MakeTempHome("tundrix-hud");
        engine::EngineConfig c = framework_test::Headless(width, height);
        c.persistentDataPath = home;
        c.dataPath = home + "/data";
        std::filesystem::create_directories(c.dataPath);
        engine_ = std::make_unique<engine::Engine>(c);
        // As a run that starts in play: no daily bonus or sign-in offer to wait out. Play()
        // then starts each mode by hand.
        const scene::SceneOptions options = testing_support::PlayOptions(pictures);
        game = std::make_unique<scene::GameScene>(*engine_, options);
        scene = &engine_->GetScene();
        levels = Levels::i();
        for (int n = 1; n <= 3; ++n) levels->levels.push_back(MakeLevel(n));
        ui = UIManager::i();
        play = ui->Gameplay.Get();
        balls = Balls::i();
        gun = Balls::Gun();
        GameData::SetLanguage(kLanguageEnglish);
        Frames(3);
    }
    void Teardown() {
        if (!engine_) return;
        game.reset();
        engine_.reset();
        scene = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    static std::shared_ptr<Level> MakeLevel(int num) { return testing_support::AnchorLineLevel(num); }
    // `kind` alone at (column, row) in colour `color`, but for the level's keeper (an anchored
    // red at the far left) that keeps the level open.
    static std::shared_ptr<Level> OneBallLevel(BallType kind, int column, int row,
                                               BallColor color = BallColor::None) {
        auto level = MakeLevel(1);
        level->Balls.assign(Level::CELLS, BallType::None);
        level->Colors.assign(Level::CELLS, BallColor::None);
        level->SetBall(0, 0, BallType::Anchor);
        level->SetBall(0, 1, BallType::Simple);
        level->SetColor(0, 1, BallColor::Red);
        level->SetBall(column, row, kind);
        if (color != BallColor::None) level->SetColor(column, row, color);
        return level;
    }

    // Off every start screen (main menu, daily bonus, sign-in offer) and into `mode`, the
    // way the main menu and the level list do it, without their cross-fade; play is live.
    void Play(GameMode mode, int level = 1) {
        FramesUntil([&] { return !ui->Switching(); }, 300);
        std::vector<Menu*> menus;
        scene->FindObjectsOfType(menus);
        for (Menu* m : menus) m->SetActive(false);
        // As the menus that start a level do: a level in play would not load again.
        Balls::Playing = false;
        Balls::Mode = mode;
        if (mode == GameMode::Levels) {
            balls->CurrLevelProfile = levels->levels[static_cast<std::size_t>(level - 1)];
        }
        play->Show();
        Frames(3);
        ASSERT_TRUE(Balls::Active);
        ASSERT_TRUE(play->Active());
    }

    // A finger down at `at` for a few frames, then up there.
    void Tap(engine::Vec2 at) {
        Inject(engine::InputEventKind::PointerDown, at);
        Frames(3);
        Inject(engine::InputEventKind::PointerUp, at);
        Frame();
    }
    // The screen centre of the button called `name` (asserted present).
    static engine::Vec2 ButtonCenter(std::string_view name) {
        engine::Button* b = engine::Canvas::FindButton(name);
        EXPECT_NE(b, nullptr) << name;
        return b ? engine::EnsureRect(b->Object()).ScreenCenter() : engine::Vec2{};
    }
    static engine::SceneObject* Child(engine::SceneObject& o, std::string_view path) {
        engine::Transform* t = &o.GetTransform();
        std::size_t from = 0;
        while (t && from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            const std::string_view part = path.substr(
                from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
            engine::Transform* next = nullptr;
            for (int k = 0; k < t->ChildCount(); ++k) {
                if (t->GetChild(k)->Object().Name() == part) next = t->GetChild(k);
            }
            t = next;
            if (slash == std::string_view::npos) break;
            from = slash + 1;
        }
        return t ? &t->Object() : nullptr;
    }

    std::string home;
    std::unique_ptr<scene::GameScene> game;
    engine::Scene* scene = nullptr;
    Levels* levels = nullptr;
    UIManager* ui = nullptr;
    GameplayMenu* play = nullptr;
    Balls* balls = nullptr;
    BallsGun* gun = nullptr;
};

}  // namespace gameplay_test
