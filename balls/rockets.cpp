/*
 * Gives a ball its rocket look and timed removal, and flies rockets that steer by physics toward a
 * target. An emitter creates each rocket and hands it a target, a colour, a seed and a link back
 * to itself. Rocket::Start then spins and kicks the body and starts the engine routine, after
 * which FixedUpdate steers and thrusts on each physics step until the target is lost or reached.
 * The emitter's list of live rockets is shared state: its rockets read it to find one another for
 * contact flashes.
 */
#include "balls/rockets.h"

#include "effects/camera_controller.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/contact.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "field/sprites.h"

#include <algorithm>
#include <vector>

namespace Tundrix_Engine {

// ---------------------------------------------------------------- RocketBall

void RocketBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->RocketBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void RocketBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    // Only objects with this ball's own tag can join.
    if (!other || !other->CompareTag(Object().Tag())) return;
    if (Ball* ball = other->GetComponent<Ball>()) Join(*ball);
}

// The flag and the frozen look come half a second after this call, when the routine resumes.
void RocketBall::Freeze() {
    Ball::Freeze();
    if (frozen || Destroyed) return;
    StartRoutine(FreezeRoutine());
}

engine::Routine RocketBall::FreezeRoutine() {
    co_await engine::WaitSeconds(0.5);
    if (engine::SpriteRenderer* r = ballRenderer.Get()) {
        if (Sprites* sprites = Sprites::i(); sprites && sprites->RustFrozen)
            r->SetSprite(sprites->RustFrozen);
    }
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FrozenBallEffect;
    frozen = true;
}

// The first call wins: destroying is set at once, so a later call is ignored even if its delay is
// shorter.
void RocketBall::Kill(float delay) {
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine(delay));
}

engine::Routine RocketBall::KillRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    // The joints go one frame before the effect and the removal.
    ClearJoints();
    co_await engine::NextFrame();
    EmitDestroyEffect();
    Destroy();
}

void RocketBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    engine::SpriteRenderer* r = ballRenderer.Get();
    if (!r) return;
    // A figure sprite replaces tinting. The Simple style, or a colour without a figure, falls
    // through to the tint.
    if (style != BallStyle::Simple) {
        if (Sprites::SpriteRef figure = Sprites::GetColorFigureSprite(color)) {
            r->SetSprite(figure);
            return;
        }
    }
    r->SetColor(realColor);
}

// ---------------------------------------------------------------- Rocket

void Rocket::SetTarget(engine::SceneObject& newTarget, engine::Color color) {
    if (engine::SpriteRenderer* r = RocketRenderer.Get()) r->SetColor(color);
    target = newTarget;
}

// Null clears only the ball to kill; the rocket keeps flying to its previous target.
void Rocket::SetTarget(Ball* ball) {
    targetBall = ball;
    if (ball) SetTarget(ball->Object(), ball->RealColor());
}

void Rocket::SetRandomSeed(std::uint64_t seed) {
    random_ = engine::RandomState(seed);
    seeded_ = true;
}

void Rocket::Start() {
    engineActive = false;
    rb = GetComponent<engine::Rigidbody3D>();
    TrailPS = GetComponentInChildren<engine::ParticleSystem>();
    Sound = GetComponent<engine::AudioSource>();
    // A seed must be set before Start to count, since the launch spin is drawn just below.
    if (!seeded_) {
        engine::RandomState fork = engine::Random::GetState();
        SetRandomSeed(fork.NextUInt() ^ 0x70c3e7u);
    }

    CameraController* camera = CameraController::i();
    if (engine::Rigidbody3D* body = rb.Get()) {
        const float r = random_.Range(-1000.0f, 1000.0f);
        body->AddTorque(engine::Vec3{1, 1, 1} * r);
        const engine::Vec3 cam = camera ? camera->Pos() : engine::Vec3{};
        const engine::Vec3 d = cam - GetTransform().Position();
        // Kicked up and toward the viewer, never downward.
        body->AddForce({d.x * 25 * 3, std::max((50 + d.y * 25) * 3, 2.0f), d.z * 25});
    }
    // Toward the camera, white, until the engine retargets it to its ball. A target given by
    // the code that made the rocket (an emitter's target and colour) is kept: replacing it
    // would make every emitted rocket the same white rocket flying at the viewer.
    if (camera && !target) SetTarget(camera->Object(), engine::Color{1, 1, 1, 1});
    StartRoutine(ActivateEngineRoutine(0.25f));
}

engine::Routine Rocket::ActivateEngineRoutine(float delay) {
    if (engine::AudioSource* s = Sound.Get()) s->Play();
    // The engine is on before the wait, so the delay holds back only the switch to the target
    // ball.
    engineActive = true;
    if (engine::ParticleSystem* trail = TrailPS.Get()) trail->Play();
    if (engine::Rigidbody3D* body = rb.Get()) body->SetDrag(1);
    co_await engine::WaitSeconds(delay);
    if (targetBall) SetTarget(targetBall.Get());
}

void Rocket::FixedUpdate() {
    if (!engineActive) return;
    engine::Rigidbody3D* body = rb.Get();
    const engine::SceneObject* goal = target.Get();
    // Also taken when no target was ever set, for instance when there is no camera to fall back
    // on.
    if (!goal || goal->IsDestroying()) {
        if (ExplosionEffect) {
            engine::SceneObject* boom = ExplosionEffect.Instantiate(
                GetTransform().Position(), GetTransform().Rotation(), nullptr);
            GetScene().Destroy(*boom, 5);
        }
        // Switched off first, so another physics step before the removal does nothing.
        engineActive = false;
        GetScene().Destroy(Object());
        return;
    }
    const engine::Vec3 here = GetTransform().Position();
    const engine::Vec3 there = goal->GetTransform().Position();
    const engine::Vec3 up = GetTransform().Rotation() * engine::Vec3{0, 1, 0};
    if (body) {
        const engine::Vec3 to = there - here;
        const float dist = to.Magnitude();
        const engine::Vec3 dir = dist > 1e-5f ? to / dist : engine::Vec3{};
        // The cross product turns the nose toward the target with a strength that follows the sine
        // of the angle: 30 degrees off gives 0.5 * 200 = 100. Thrust follows the nose, not the
        // target, so the path curves.
        body->AddTorque(engine::Vec3::Cross(up, dir) * rotateSpeed);
        body->AddForce(up * speed);
    }
    if (engine::Vec3::Distance(here, there) < 1.0f) {
        // The ball killed is targetBall, whatever target points at. Without one the rocket just
        // vanishes, with no explosion.
        if (Ball* ball = targetBall.Get()) ball->Kill(0.01f);
        engineActive = false;
        GetScene().Destroy(Object());
        return;
    }
    FindContacts();
}

void Rocket::FindContacts() {
    const RocketEmitter* from = emitter_.Get();
    if (!from) return;
    const engine::Vec3 here = GetTransform().Position();
    // Contacts that ended (or whose rocket is gone) are forgotten: a new touch flashes again.
    std::erase_if(touching_, [&](const engine::Ref<Rocket>& r) {
        const Rocket* other = r.Get();
        if (!other || other->Object().IsDestroying()) return true;
        const float reach = CollisionRadius + other->CollisionRadius;
        return engine::Vec3::Distance(here, other->GetTransform().Position()) >= reach;
    });
    // EmitRocket changes this list, so nothing called from the loop may emit a rocket.
    for (const engine::Ref<Rocket>& r : from->Rockets()) {
        const Rocket* other = r.Get();
        // The destroying test must match the one in the clean-up above; otherwise a dying rocket
        // would be forgotten and added again, flashing on every step.
        if (!other || other == this || other->Object().IsDestroying()) continue;
        const engine::Vec3 there = other->GetTransform().Position();
        const float d = engine::Vec3::Distance(here, there);
        // With both radii 0.3, a contact begins below 0.6 and ends at 0.6 or more, the same limit
        // as above.
        if (d >= CollisionRadius + other->CollisionRadius) continue;
        if (std::find(touching_.begin(), touching_.end(), r) != touching_.end()) continue;
        touching_.push_back(r);
        // The contact point: on this rocket's sphere, toward the other.
        const engine::Vec3 toward = d > 1e-5f ? (there - here) / d : engine::Vec3{0, 1, 0};
        OnRocketCollision(here + toward * CollisionRadius);
    }
}

void Rocket::OnRocketCollision(engine::Vec3 point) {
    if (!CollisionFlash) return;
    engine::SceneObject* flash =
        CollisionFlash.Instantiate(point, GetTransform().Rotation(), nullptr);
    GetScene().Destroy(*flash, 2);
}

// ---------------------------------------------------------------- RocketEmitter

Rocket* RocketEmitter::EmitRocket(engine::Vec3 pos, engine::SceneObject*) {
    if (!RocketTemplate) return nullptr;
    if (!seeded_) {
        engine::RandomState fork = engine::Random::GetState();
        random_ = engine::RandomState(fork.NextUInt() ^ 0xe317u);
        seeded_ = true;
    }
    Rocket* rocket = RocketTemplate.Instantiate(pos, engine::Quat{}, nullptr);
    engine::SceneObject* goal = nullptr;
    if (!targets.empty()) {
        // Target, colour and seed are drawn in that order from the emitter's stream, and an empty
        // list skips its draw, so reordering changes every later rocket of a seeded run.
        goal = targets[static_cast<std::size_t>(
                           random_.Range(0, static_cast<int>(targets.size())))]
                   .Get();
    }
    engine::Color color{1, 1, 1, 1};
    if (!colors.empty()) {
        color = colors[static_cast<std::size_t>(
            random_.Range(0, static_cast<int>(colors.size())))];
    }
    // An empty or dead target entry drops the drawn colour too, and Start then aims the rocket at
    // the camera in white.
    if (goal) rocket->SetTarget(*goal, color);
    rocket->SetRandomSeed(random_.NextUInt());
    rocket->emitter_ = this;
    // Dead entries are dropped at each launch, so the list does not grow with the number ever
    // fired.
    std::erase_if(rockets_, [](const engine::Ref<Rocket>& r) { return !r; });
    if (rockets_.capacity() == 0) rockets_.reserve(16);
    rockets_.emplace_back(rocket);
    return rocket;
}

void RocketEmitter::Start() {
    StartRoutine(EmitRoutine());
}

// The wait also follows the fifth rocket, so a cycle lasts 5 + 5 * 0.5 = 7.5 seconds: rockets
// leave at about 5, 5.5, 6, 6.5 and 7 seconds, then from 12.5.
engine::Routine RocketEmitter::EmitRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(5);
        for (int k = 0; k < 5; ++k) {
            EmitRocket(GetTransform().Position(), nullptr);
            co_await engine::WaitSeconds(0.5);
        }
    }
}

}  // namespace Tundrix_Engine
