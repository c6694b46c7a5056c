// A headless engine with a field manager, ball templates of the plain kind and of a few
// stand-in kinds (a holder, a bubble, a slider, an electrified ball), the menus a field talks
// to, a level list, and a persistent data folder of its own for saved fields.
#pragma once

#include "core/enums.h"
#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "effects/effect.h"
#include "effects/effects.h"
#include "engine/base/app.h"
#include "engine/base/random.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "levels/walls.h"
#include "tests/support/headless_engine.h"
#include "tests/support/play_state.h"
#include "scene/screen_wiring.h"
#include "ui/menus.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace field_test {

using namespace Tundrix_Engine;

// The field manager with its working state open to the tests.
class OpenBalls : public Balls {
  public:
    // Column comes first, then row, with no bounds check here; the tests go as far as (11, 19). It
    // returns a reference, so a test can plant a neighbour's colour through it and read back the
    // one GetNoRepeatedColor stored.
    BallColor& Cell(int col, int row) {
        return tempColorsArray[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
    }
    void ClearCells() {
        // GetNoRepeatedColor stores its pick in the grid, so a test that draws repeatedly clears
        // it before each draw, or the last pick would influence the next.
        for (auto& column : tempColorsArray) column.fill(BallColor::None);
    }
    std::size_t SliderCount() const { return sliders.size(); }
    std::size_t BrokenWallCount() const { return brokenWalls.size(); }
    // Counts the profiles still left to draw: with six profiles added, three draws leave 3.
    std::size_t DeckSize() const { return tempLevels.size(); }
    int Holders() const { return HolderBallsCount; }
    bool HasHolders() const { return hasHolderBalls; }
};

// Stand-in kinds: a plain ball that answers the questions the field asks of a special kind.
class HolderBall : public SimpleBall {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Anchor; }
    bool IsHolder() const override { return true; }
    // Uncoloured, so a profile cell of this kind yields a ball with no colour even when the cell
    // stores one.
    bool Colored() const override { return false; }
};
class BubbleBall : public SimpleBall {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Bubble; }
};
class SliderBall : public SimpleBall {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Slider; }
    bool Colored() const override { return false; }
};
class ElectrifiedBall : public SimpleBall {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Lightning;
    }
    bool Electrified() const override { return true; }
    bool Colored() const override { return false; }
};
// A special kind the gun can convert its ball to.
class BonusBall : public SimpleBall {
  public:
    // Matches the kind FieldWorld sets as the gun's bonus for all eight colours, so any conversion
    // finds BombBallTemplate.
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Bomb; }
};

// `home` is both the persistent data folder and, through an empty "data" folder inside it, the
// installed data folder: the level list starts empty and each test adds its own profiles.
inline engine::EngineConfig Headless(const std::string& home) {
    return testing_support::HeadlessEngineIn(home, 7);
}

template <class T>
engine::Template<Ball> BallTemplate(const char* name, float gravityScale = 0, float radius = 0.5f) {
    // Both numbers are captured by value because the builder can run long after this function has
    // returned.
    return engine::Template<Ball>(name, [gravityScale, radius](engine::SceneObject& o) {
        o.SetTag("ball");
        o.SetLayer(8);
        auto& body = o.AddComponent<engine::Rigidbody2D>();
        body.SetGravityScale(gravityScale);
        auto& collider = o.AddComponent<engine::CircleCollider2D>(radius);
        o.AddComponent<engine::SpriteRenderer>();
        auto& ball = o.AddComponent<T>();
        // The ball is handed the collider built above, so the collider has to be added first.
        ball.BallCollider = collider;
    });
}

// An effect that does nothing but mark where it was emitted.
class MarkEffect : public Effect {
  public:
    // Static, so the count covers all instances and would carry over between tests; the FieldWorld
    // constructor sets it back to 0.
    static inline int Emitted = 0;
    void Emit(Ball* b) override {
        ++Emitted;
        Effect::Emit(b);
    }
};
inline engine::Template<Effect> MarkTemplate(const char* name) {
    return engine::Template<Effect>(
        name, [](engine::SceneObject& o) { o.AddComponent<MarkEffect>().LifeTime = 5; });
}

// Builds the whole scene in its constructor, so each test starts with its own engine, folder and
// field. Tests add profiles or balls, set Balls::Mode, then call the field directly and step
// frames by hand.
class FieldWorld : public ::testing::Test {
  public:
    FieldWorld() : home(MakeHome()) {
        engine_ = std::make_unique<engine::Engine>(Headless(home));
        scene = &engine_->GetScene();
        testing_support::BeginPlayState();
        MarkEffect::Emitted = 0;

        engine::SceneObject& rigObj = scene->CreateObject("CameraRig");
        rig = &rigObj.AddComponent<CameraController>();

        engine::SceneObject& topObj = scene->CreateObject("TopWall");
        // The height all rows are measured from: row 0 of a square profile grid lies at y 8, row 1
        // at 7 and row 19 at -11.
        topObj.GetTransform().SetPosition({0, 8, 0});

        engine::SceneObject& fieldObj = scene->CreateObject("Balls");
        field = &fieldObj.AddComponent<OpenBalls>();
        field->TopWall = topObj;
        field->SimpleBallTemplate = BallTemplate<SimpleBall>("SimpleBall");
        field->AnchorBallTemplate = BallTemplate<HolderBall>("AnchorBall");
        field->BubbleBallTemplate = BallTemplate<BubbleBall>("BubbleBall");
        field->SliderBallTemplate = BallTemplate<SliderBall>("SliderBall");
        field->LightningBallTemplate = BallTemplate<ElectrifiedBall>("LightningBall");
        field->BombBallTemplate = BallTemplate<BonusBall>("BombBall");
        // The name is what lets a test pick the rails out among the field's children and count one
        // per slider row.
        field->SliderTemplate = engine::Template<engine::SceneObject>(
            "Rail", [](engine::SceneObject& o) { o.SetName("Rail"); });
        field->WhiteColor = {1, 1, 1, 1};
        field->BlackColor = {0.1f, 0.1f, 0.1f, 1};
        field->GreenColor = {0, 1, 0, 1};
        field->AquaColor = {0, 1, 1, 1};
        field->RedColor = {1, 0, 0, 1};
        field->BlueColor = {0, 0, 1, 1};
        field->YellowColor = {1, 1, 0, 1};
        field->VioletColor = {0.6f, 0, 1, 1};
        // Has to follow the template and colour assignments above. A test that swaps a template
        // afterwards calls it again.
        field->InitDictionary();

        // A child of the camera rig, so the gun travels with the rig when it climbs.
        engine::SceneObject& gunObj = scene->CreateObject("Gun", &rigObj.GetTransform());
        gunObj.GetTransform().SetPosition({0, -6, 0});
        gun = &gunObj.AddComponent<BallsGun>();
        gun->WhiteBonus = gun->BlackBonus = gun->GreenBonus = gun->AquaBonus = gun->RedBonus =
            gun->BlueBonus = gun->YellowBonus = gun->VioletBonus = BallType::Bomb;
        engine::SceneObject& holder = scene->CreateObject("BallsForShot", &gunObj.GetTransform());
        gun->BallsForShot = holder;
        field->gun = *gun;

        engine::SceneObject& levelsObj = scene->CreateObject("Levels");
        levels = &levelsObj.AddComponent<Levels>();

        engine::SceneObject& uiObj = scene->CreateObject("UI");
        ui = &uiObj.AddComponent<UIManager>();
        uiObj.AddComponent<scene::ScreenWiring>();
        ui->Main = MakeMenu<MainMenu>(uiObj, "Main");
        ui->Gameplay = MakeMenu<GameplayMenu>(uiObj, "Gameplay");
        ui->LevelCompleted = MakeMenu<LevelCompletedMenu>(uiObj, "LevelCompleted");
        ui->LevelFailed = MakeMenu<LevelFailedMenu>(uiObj, "LevelFailed");
        ui->NoMoreBalls = MakeMenu<NoMoreBallsMenu>(uiObj, "NoMoreBalls");
        ui->Info = MakeMenu<InfoMenu>(uiObj, "Info");

        Frame();
    }
    ~FieldWorld() override {
        // The engine goes first, while its data folder still exists; the folder is removed last.
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        engine_.reset();
        testing_support::EndPlayState();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    // Static because it runs in the initialiser list, before the other members exist.
    static std::string MakeHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tundrix-field-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the six X characters in place, so pattern then
        // holds the real path.
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        return pattern;
    }

    template <class M>
    M* MakeMenu(engine::SceneObject& parent, const char* name) {
        engine::SceneObject& o = scene->CreateObject(name, &parent.GetTransform());
        // Switched off before the menu component is added, so every menu starts hidden.
        o.SetActive(false);
        return &o.AddComponent<M>();
    }

    void Frame() { engine_->RunFrame(); }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) Frame();
    }
    // Frames until `seconds` of game time have passed (plus one for the stage that reads it).
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5) + 1); }

    Ball& Make(engine::Vec2 pos, BallColor color, BallType type = BallType::Simple) {
        Ball* b = field->CreateBall(pos, type, color);
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // A horizontal line of touching balls starting at `start`, one per colour given.
    std::vector<Ball*> Line(engine::Vec2 start, const std::vector<BallColor>& colors) {
        std::vector<Ball*> out;
        for (std::size_t k = 0; k < colors.size(); ++k) {
            // Steps x by 1, twice the default radius: a start of {0, 9} with two colours puts
            // balls at x 0 and 1. An empty list makes none.
            out.push_back(&Make({start.x + static_cast<float>(k), start.y}, colors[k]));
        }
        return out;
    }
    static bool Joined(const Ball& a, const Ball& b) {
        // A joint must be recorded on both balls; one known to a single side does not count.
        return a.Joints.ContainsKey(&b) && b.Joints.ContainsKey(&a);
    }
    // True once the reference has emptied or the ball is marked destroyed, so a test need not know
    // which has happened yet. The empty check comes first to guard the dereference.
    static bool Gone(const engine::Ref<Ball>& b) { return !b || b->Destroyed; }

    std::shared_ptr<Level> AddProfile(int num) {
        auto level = std::make_shared<Level>();
        level->Num = num;
        // The list and the caller share the profile, so a test can go on filling its cells after
        // adding it. Profiles keep the order they are added in, which the deck's window at its
        // front depends on.
        levels->levels.push_back(level);
        return level;
    }

    // Declared ahead of engine_ because members initialise in declaration order and the engine's
    // config is built from this path.
    std::string home;
    std::unique_ptr<engine::Engine> engine_;
    // This and the pointers below do not own their objects, which belong to the engine's scene;
    // they dangle once engine_ is reset.
    engine::Scene* scene = nullptr;
    CameraController* rig = nullptr;
    OpenBalls* field = nullptr;
    BallsGun* gun = nullptr;
    Levels* levels = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace field_test
