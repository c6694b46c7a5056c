#include "tools/sim/lib/autoplay.h"

#include <cmath>

#include "effects/camera_controller.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"

namespace tundrix_sim {
namespace {

using Tundrix_Engine::Ball;
using Tundrix_Engine::Balls;
using Tundrix_Engine::BallsGun;

// Frames between two shots: time for the last one to land and its chain to burst.
constexpr int kShotGap = 50;
// Frames without a clear line before the player gives up aiming and shoots anyway.
constexpr int kBoxedInFrames = 180;

// Whether a ball of radius 0.5 flying from `from` straight at `target` reaches it, or a ball
// of its colour touching it, before anything else: three rays, the centre and both flanks.
bool ClearPath(engine::Vec2 from, const Ball& target) {
    const engine::Vec2 to = target.Pos();
    const engine::Vec2 d = to - from;
    const float length = d.Magnitude();
    if (length < 1e-3f) return false;
    const engine::Vec2 dir = d / length;
    const engine::Vec2 side{-dir.y * 0.42f, dir.x * 0.42f};
    const engine::LayerMask balls = engine::LayerMask::GetMask({"balls"});
    for (engine::Vec2 offset : {engine::Vec2{}, side, -side}) {
        engine::RaycastHit hit;
        if (!engine::Physics2D::Raycast(from + offset, dir, length, hit, balls, false)) continue;
        const Ball* first = hit.collider ? hit.collider->Object().GetComponent<Ball>() : nullptr;
        if (!first) return false;
        if (first == &target) continue;
        if (first->BallColor() != target.BallColor()) return false;
        if (engine::Vec2::Distance(first->Pos(), to) > 1.6f) return false;
    }
    return true;
}

}  // namespace

bool Autoplayer::ChooseTarget(engine::Vec2& screen) const {
    Balls* balls = Balls::i();
    BallsGun* gun = Balls::Gun();
    engine::Camera* cam = engine::Camera::Main();
    if (!balls || !gun || !cam || !gun->BallForShot()) return false;
    const Ball& loaded = *gun->BallForShot();
    const engine::Vec2 from = loaded.Pos();
    const Ball* best = nullptr;
    float bestScore = -1e9f;
    const Ball* fallback = nullptr;
    float fallbackY = 1e9f;
    for (const auto& ref : balls->ColoredBalls()) {
        Ball* b = ref.Get();
        if (!b || b->Destroying() || b->Moving() || !ClearPath(from, *b)) continue;
        const engine::Vec2 p = b->Pos();
        if (p.y < from.y + 1.5f) continue;  // too low to aim at from the gun
        if (b->BallColor() == loaded.BallColor()) {
            // Bigger groups first; among equals, the nearer ball.
            const float group = static_cast<float>(b->GetBallsChain().size());
            const float score = group * 4.0f - engine::Vec2::Distance(from, p) * 0.1f;
            if (score > bestScore) {
                bestScore = score;
                best = b;
            }
        } else if (p.y < fallbackY) {
            fallbackY = p.y;
            fallback = b;
        }
    }
    const Ball* target = best ? best : fallback;
    if (!target) return false;
    // Aim a little past the target's centre so the shot meets it squarely, and far enough
    // above the shot position that the gun reads the touch as an aim.
    const engine::Vec3 t = cam->WorldToScreenPoint({target->Pos().x, target->Pos().y, 0});
    const engine::Vec2 origin = gun->ShotScreenPos();
    engine::Vec2 dir = (t.XY() - origin).Normalized();
    if (dir.SqrMagnitude() == 0) return false;
    float reach = std::max(120.0f, engine::Vec2::Distance(t.XY(), origin));
    screen = origin + dir * reach;
    return true;
}

void Autoplayer::BeforeFrame(engine::Engine& engine, int frame) {
    auto inject = [&](engine::InputEventKind kind) {
        engine::InputEvent e;
        e.kind = kind;
        e.x = aim_.x;
        e.y = aim_.y;
        engine.GetInput().Inject(e);
    };
    if (phase_ == 1) {
        inject(engine::InputEventKind::PointerMove);
        phase_ = 2;
        return;
    }
    if (phase_ == 2) {
        inject(engine::InputEventKind::PointerUp);
        phase_ = 0;
        next_ = frame + kShotGap;
        --left_;
        return;
    }
    if (left_ <= 0 || frame < next_ || !Balls::Active) return;
    BallsGun* gun = Balls::Gun();
    if (!gun || !gun->CanShot()) return;
    if (!ChooseTarget(aim_)) {
        // Nothing clear to aim at. Balls still swinging clear up soon; a gun boxed in by the
        // field never does, and a player would still shoot, into the nearest wall of balls:
        // after a while, straight up.
        if (blockedSince_ < 0) blockedSince_ = frame;
        if (frame - blockedSince_ < kBoxedInFrames) return;
        aim_ = gun->AimScreenPoint(0);
    }
    blockedSince_ = -1;
    inject(engine::InputEventKind::PointerDown);
    phase_ = 1;
}

}  // namespace tundrix_sim
