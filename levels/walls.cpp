#include "levels/walls.h"

#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "field/ball.h"
#include "field/balls.h"

#include <algorithm>
#include <cmath>

namespace Tundrix_Engine {

namespace {

// One honeycomb row: √3 / 2.
constexpr float kRowStep = 0.8660254f;
// A broken-wall mark further than this from where the camera stopped is out of sight for good.
constexpr float kMarkReach = 15.0f;

void SetWorldX(engine::SceneObject* obj, float x) {
    if (!obj) return;
    engine::Vec3 p = obj->GetTransform().Position();
    p.x = x;
    obj->GetTransform().SetPosition(p);
}

void SetWorldY(engine::SceneObject* obj, float y) {
    if (!obj) return;
    engine::Vec3 p = obj->GetTransform().Position();
    p.y = y;
    obj->GetTransform().SetPosition(p);
}

}  // namespace

// ---- Walls

void Walls::OnEnable() {
    // While the scene is being put together the camera may not exist yet; the field manager
    // fits the walls again at every level start.
    if (engine::Camera::Main()) CorrectWalls();
}

void Walls::CorrectWalls() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) {
        engine::Debug::LogWarning("[Walls] no camera to fit the walls to");
        return;
    }
    // The picture's bottom-left corner at the negative of the camera's own (negative) z
    // lands, mirrored through the camera, on the top-right corner of the visible field: a
    // positive half-width and half-height. (The picture fills the screen unless the camera
    // frames it smaller, clear of the interface.)
    const float camZ = cam->GetTransform().Position().z;
    const engine::Vec2 frame = cam->FrameOffset();
    const engine::Vec3 corner = cam->ScreenToWorldPoint({frame.x, frame.y, camZ});
    const float x0 = corner.x;
    const float y0 = corner.y;
    if (!std::isfinite(x0) || !std::isfinite(y0)) {
        engine::Debug::LogErrorf("[Walls] the camera gives no usable field corner (%f, %f)",
                                 static_cast<double>(x0), static_cast<double>(y0));
        return;
    }

    SetWorldX(LeftWall3D.Get(), -x0);
    SetWorldX(RightWall3D.Get(), x0);
    SetWorldY(TopWall3D.Get(), y0);
    SetWorldY(BottomWall3D.Get(), -y0);

    // Endless fields reach two units above the top of the screen.
    const float u = Balls::Mode == GameMode::Endless ? 2.0f : 0.0f;

    if (engine::EdgeCollider2D* wall = WallCollider.Get()) {
        wall->SetPoints({{-x0 - 0.1f, -y0 - 0.1f},
                         {-x0 - 0.1f, y0 + 0.1f + u},
                         {x0 + 0.1f, y0 + 0.1f + u},
                         {x0 + 0.1f, -y0 - 0.1f}});
    }

    // 0.6 inside the view, so the laser's reflection points are where a ball's centre turns.
    MirrorPoints = {engine::Vec2{0.6f - x0, -y0}, engine::Vec2{0.6f - x0, y0 - 0.6f + u},
                    engine::Vec2{x0 - 0.6f, y0 - 0.6f + u}, engine::Vec2{x0 - 0.6f, -y0}};
    if (engine::EdgeCollider2D* mirror = ReflectedWallCollider.Get()) {
        mirror->SetPoints({MirrorPoints.begin(), MirrorPoints.end()});
    }
}

// ---- Portal

void Portal::OnTriggerBegin(engine::Collider& other) {
    engine::SceneObject& obj = other.Object();
    if (!obj.CompareTag(Tag)) return;
    if (!obj.GetComponent<Ball>()) return;
    engine::SceneObject* exit = Out.Get();
    if (!exit) return;
    const engine::Vec3 to = exit->GetTransform().Position();
    // A teleport of the transform: the body follows at the next step and keeps its velocity.
    obj.GetTransform().SetPosition({to.x, to.y, -1.0f});
}

// ---- BrokenWall

void BrokenWall::Start() {
    moveToken = CameraController::MoveFinished.Add(
        [this](engine::Vec2 camPos) { CameraController_MoveFinished(camPos); }, this);
    Appear();
}

void BrokenWall::Restart() {
    StopAllRoutines();
    Appear();
}

void BrokenWall::Appear() {
    const float s = engine::Random::Range(0.8f, 1.0f);
    engine::Vec3 target{s, s, s};
    if (engine::Random::Value() > 0.5f) target = FlipX(target);

    const float angle = engine::Random::Range(-30.0f, 30.0f);
    if (engine::SceneObject* hole = HoleTransform.Get()) {
        hole->GetTransform().SetLocalScale({0, 0, 0});
        hole->GetTransform().SetLocalRotation(engine::Quat::FromZ(angle));
    }
    if (!BG_Sprites.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(BG_Sprites.size()));
        if (engine::SpriteRenderer* bg = BackgroundRenderer.Get()) {
            bg->SetSprite(BG_Sprites[static_cast<std::size_t>(pick)]);
        }
    }
    StartRoutine(GrowRoutine(target));
}

engine::Routine BrokenWall::GrowRoutine(engine::Vec3 target) {
    float f = 0;
    while (f <= 1.0f) {
        if (engine::SceneObject* hole = HoleTransform.Get()) {
            hole->GetTransform().SetLocalScale(target * std::clamp(f, 0.0f, 1.0f));
        }
        f += engine::Time::DeltaTime() * 3.0f;
        co_await engine::NextFrame();
    }
    // The last step can stop just short of 1; the hole ends at its full size.
    if (engine::SceneObject* hole = HoleTransform.Get()) hole->GetTransform().SetLocalScale(target);
}

void BrokenWall::CameraController_MoveFinished(engine::Vec2 camPos) {
    if (destroyed) return;
    const float y = GetTransform().Position().y;
    if (std::fabs(y - camPos.y) > kMarkReach) Destroy();
}

void BrokenWall::Destroy() {
    if (destroyed) return;
    destroyed = true;
    CameraController::MoveFinished.Remove(moveToken);
    moveToken = 0;
    GetScene().Destroy(Object());
}

void BrokenWall::OnDestroy() {
    // Removed with the field rather than through Destroy: the event is class-wide and
    // outlives this mark.
    if (moveToken != 0) CameraController::MoveFinished.Remove(moveToken);
    moveToken = 0;
}

engine::Vec3 BrokenWall::FlipX(engine::Vec3 scale) const {
    return {-GetTransform().LocalScale().x, scale.y, scale.z};
}

engine::Vec3 BrokenWall::FlipY(engine::Vec3 scale) const {
    return {scale.x, -GetTransform().LocalScale().y, scale.z};
}

// ---- PlatformBall

void PlatformBall::OnContactBegin(const engine::Contact& contact) {
    engine::Rigidbody2D* body = contact.rigidbody;
    if (!body || !contact.gameObject) return;
    if (!contact.gameObject->CompareTag(JoinTag)) return;
    Ball* ball = contact.gameObject->GetComponent<Ball>();
    if (!ball) return;
    const bool known = std::any_of(joinedBalls.begin(), joinedBalls.end(),
                                   [ball](const engine::Ref<Ball>& b) { return b == ball; });
    if (known) return;
    engine::SpringJoint2D* joint = CreateJointWithBall(*body, 20.0f, 1.0f);
    joints.emplace_back(joint);
    joinedBalls.emplace_back(ball);
    // Held by the platform, the ball is itself a base for the balls hanging from it.
    ball->ConnectedWithBase = true;
}

engine::SpringJoint2D* PlatformBall::CreateJointWithBall(engine::Rigidbody2D& body, float frequency,
                                                         float dampingRatio) {
    auto& joint = Object().AddComponent<engine::SpringJoint2D>();
    joint.SetConnectedBody(&body);
    joint.SetFrequency(frequency);
    joint.SetDampingRatio(dampingRatio);
    joint.SetDistance(1.0f);
    joint.SetEnableCollision(false);
    return &joint;
}

void PlatformBall::ClearJoints() {
    if (engine::Collider* collider = Collider.Get()) collider->SetEnabled(false);
    for (const engine::Ref<engine::SpringJoint2D>& ref : joints) {
        if (engine::SpringJoint2D* joint = ref.Get()) {
            // Disabling takes the joint out of the world now; the component goes at frame end.
            joint->SetEnabled(false);
            GetScene().Destroy(*joint);
        }
    }
    joints.clear();
    for (const engine::Ref<Ball>& ref : joinedBalls) {
        if (Ball* ball = ref.Get()) ball->ConnectedWithBase = false;
    }
    joinedBalls.clear();
}

void PlatformBall::MoveUp(BallType type, bool oddLine) {
    (void)oddLine;  // the platform rises one honeycomb row whatever the line's parity
    ClearJoints();
    engine::Transform& t = GetTransform();
    const engine::Vec3 former = t.Position();
    t.SetPosition(former + engine::Vec3{0, kRowStep, 0});
    if (engine::Collider* collider = Collider.Get()) collider->SetEnabled(true);

    Balls* balls = Balls::i();
    if (!balls) return;
    // CreateBall places relative to the field manager, which is this platform's parent.
    const engine::Vec3 origin = balls->GetTransform().Position();
    balls->CreateBall({former.x - origin.x, former.y - origin.y}, type,
                      balls->GetRandomColor(1, 9));
}

}  // namespace Tundrix_Engine
