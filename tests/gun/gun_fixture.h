// A headless engine with the pieces the gun works with: a camera rig whose camera looks at the
// field from z = -15, the field manager with a simple-ball template (and a stand-in special
// kind), the gun under the rig with its ball holder and aim laser, and the two menus a shot can
// end in. Input is scripted in game screen pixels.
#pragma once

#include "core/enums.h"
#include "core/journal.h"
#include "effects/camera_controller.h"
#include "engine/base/random.h"
#include "engine/base/scene.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "gun/laser.h"
#include "tests/support/headless_engine.h"
#include "tests/support/play_state.h"
#include "scene/screen_wiring.h"
#include "ui/menus.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace gun_test {

using namespace Tundrix_Engine;

// A fresh persistent data folder for one test (the field saves go there), removed after it.
class TempHome {
  public:
    TempHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tundrix-gun-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

inline engine::EngineConfig Headless(const std::string& home, double frameTime) {
    engine::EngineConfig c = testing_support::HeadlessEngine(5);
    c.persistentDataPath = home;
    c.fixedFrameTime = frameTime;
    return c;
}

// A special kind for the bonus conversion: a simple ball that calls itself a bomb.
class StandInBomb : public SimpleBall {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Bomb; }
};

// A special kind without colour, like the real hammer.
class ColourlessBall : public SimpleBall {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Hammer; }
    bool Colored() const override { return false; }
};

template <class T>
engine::Template<Ball> BallTemplate(const char* name) {
    return engine::Template<Ball>(name, [](engine::SceneObject& o) {
        o.SetTag("ball");
        o.SetLayer(8);
        auto& body = o.AddComponent<engine::Rigidbody2D>();
        body.SetGravityScale(0);
        auto& collider = o.AddComponent<engine::CircleCollider2D>(0.5f);
        o.AddComponent<engine::SpriteRenderer>();
        auto& ball = o.AddComponent<T>();
        ball.BallCollider = collider;
    });
}

// A solid edge at the given world points.
inline engine::EdgeCollider2D& Edge(engine::Scene& scene, const char* name,
                                    std::vector<engine::Vec2> points, const char* tag = "mirror") {
    engine::SceneObject& o = scene.CreateObject(name);
    o.SetTag(tag);
    o.SetLayer(9);
    return o.AddComponent<engine::EdgeCollider2D>(std::move(points));
}

class GunWorld : public ::testing::Test {
  protected:
    // `frameTime`: the fixed length of a frame (60 a second unless a test needs another rate).
    explicit GunWorld(double frameTime = 1.0 / 60.0)
        : engine_(std::make_unique<engine::Engine>(Headless(home_.Path(), frameTime))),
          scene(engine_->GetScene()) {
        testing_support::BeginPlayState();

        // The camera rig with its camera.
        engine::SceneObject& rigObj = scene.CreateObject("CameraRig");
        rig = &rigObj.AddComponent<CameraController>();
        engine::SceneObject& camObj = scene.CreateObject("Camera", &rigObj.GetTransform());
        camObj.GetTransform().SetLocalPosition({0, 0, -15});
        camera = &camObj.AddComponent<engine::Camera>();
        camera->SetMarkedMain(true);
        rig->Cam = *camera;

        // The field manager.
        engine::SceneObject& fieldObj = scene.CreateObject("Balls");
        field = &fieldObj.AddComponent<Balls>();
        field->SimpleBallTemplate = BallTemplate<SimpleBall>("SimpleBall");
        field->BombBallTemplate = BallTemplate<StandInBomb>("BombBall");
        field->WhiteColor = {1, 1, 1, 1};
        field->BlackColor = {0.1f, 0.1f, 0.1f, 1};
        field->GreenColor = {0, 1, 0, 1};
        field->AquaColor = {0, 1, 1, 1};
        field->RedColor = {1, 0, 0, 1};
        field->BlueColor = {0, 0, 1, 1};
        field->YellowColor = {1, 1, 0, 1};
        field->VioletColor = {0.6f, 0, 1, 1};
        field->InitDictionary();

        // The gun, moving with the rig.
        engine::SceneObject& gunObj = scene.CreateObject("Gun", &rigObj.GetTransform());
        gun = &gunObj.AddComponent<BallsGun>();
        engine::SceneObject& holder = scene.CreateObject("BallsForShot", &gunObj.GetTransform());
        gun->BallsForShot = holder;
        engine::SceneObject& laserObj = scene.CreateObject("Laser", &gunObj.GetTransform());
        laserObj.GetTransform().SetLocalPosition({0, gun->ShotPosY, 0});
        laserLine = &laserObj.AddComponent<engine::LineRenderer>();
        laserParticles = &laserObj.AddComponent<engine::ParticleSystem>();
        laser = &laserObj.AddComponent<Laser>();
        laser->LaserRenderer = *laserLine;
        laser->PS = *laserParticles;
        gun->laserAim = *laser;
        field->gun = *gun;

        // The menus a shot may end in, hidden until shown.
        engine::SceneObject& uiObj = scene.CreateObject("UI");
        ui = &uiObj.AddComponent<UIManager>();
        uiObj.AddComponent<scene::ScreenWiring>();
        engine::SceneObject& failedObj = scene.CreateObject("LevelFailed", &uiObj.GetTransform());
        failedObj.SetActive(false);
        ui->LevelFailed = failedObj.AddComponent<LevelFailedMenu>();
        engine::SceneObject& noMoreObj = scene.CreateObject("NoMoreBalls", &uiObj.GetTransform());
        noMoreObj.SetActive(false);
        ui->NoMoreBalls = noMoreObj.AddComponent<NoMoreBallsMenu>();
        engine::SceneObject& infoObj = scene.CreateObject("Info", &uiObj.GetTransform());
        infoObj.SetActive(false);
        ui->Info = infoObj.AddComponent<InfoMenu>();

        Frame();  // Start hooks: the gun aligns itself, the laser switches itself off.
    }
    ~GunWorld() override {
        engine_.reset();
        testing_support::EndPlayState();
    }

    void Frame() { engine_->RunFrame(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Enough frames for the 0.1 s load and the 0.2 s swap to finish.
    void Settle() { Frames(20); }

    // ---- input, applied at the start of the next frame
    void Press(engine::Vec2 p) { Inject(engine::InputEventKind::PointerDown, p); }
    void Move(engine::Vec2 p) { Inject(engine::InputEventKind::PointerMove, p); }
    void Release() { Inject(engine::InputEventKind::PointerUp, {}); }
    void Inject(engine::InputEventKind kind, engine::Vec2 p) {
        engine::InputEvent e;
        e.kind = kind;
        e.x = p.x;
        e.y = p.y;
        engine_->GetInput().Inject(e);
    }
    // A tap: down in one frame, up in the next.
    void Tap(engine::Vec2 p) {
        Press(p);
        Frame();
        Release();
        Frame();
    }

    // ---- screen geometry
    engine::Vec2 ScreenOf(engine::Vec3 world) const {
        engine::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The shot position on screen, as the gun measures its aiming threshold from.
    engine::Vec2 ShotScreenPos() const {
        engine::Vec3 g = gun->GetTransform().Position();
        return ScreenOf({0, g.y + gun->ShotPosY, g.z});
    }
    engine::Vec2 LoadedScreenPos() const {
        return ScreenOf(gun->BallForShot()->GetTransform().Position());
    }

    // ---- field helpers
    Ball& FieldBall(engine::Vec2 pos, BallColor color) {
        Ball* b = field->CreateBall(pos, BallType::Simple, color);
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // Every colour the gun holds: the row, then the loaded ball.
    std::vector<BallColor> GunColors() const {
        std::vector<BallColor> out;
        for (const auto& b : gun->Row()) {
            if (b) out.push_back(b->BallColor());
        }
        if (gun->BallForShot()) out.push_back(gun->BallForShot()->BallColor());
        return out;
    }
    // Live balls of the gun: the row plus the loaded ball.
    int GunBallCount() const {
        int n = gun->BallForShot() ? 1 : 0;
        for (const auto& b : gun->Row()) n += b ? 1 : 0;
        return n;
    }
    // A gun with a full Endless row, loaded and ready, and play switched on.
    void ReadyEndlessGun() {
        Balls::Mode = GameMode::Endless;
        gun->GenerateGunBalls(true);
        Settle();
        Balls::Active = true;
    }

    TempHome home_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Scene& scene;
    CameraController* rig = nullptr;
    engine::Camera* camera = nullptr;
    Balls* field = nullptr;
    BallsGun* gun = nullptr;
    Laser* laser = nullptr;
    engine::LineRenderer* laserLine = nullptr;
    engine::ParticleSystem* laserParticles = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace gun_test
