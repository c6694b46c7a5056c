#include "balls/freeze.h"

#include "balls/kind_routines.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/contact.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"

#include <algorithm>

namespace Tundrix_Engine {
namespace {

// A blast list holds at most the 32 colliders of one overlap query.
constexpr std::size_t kBlastCapacity = 32;

// The trail stays behind where the ball burst and fades out by itself.
void LeaveTrace(engine::SceneObject* trace, bool stopEmitting) {
    if (!trace) return;
    if (auto* ps = trace->GetComponent<engine::ParticleSystem>()) {
        ps->Emission().rateOverTime = 0;
        if (stopEmitting) ps->Stop();
    }
    if (Balls* balls = Balls::i()) trace->GetTransform().SetParent(&balls->GetTransform());
    trace->GetScene().Destroy(*trace, 5);
}

// Whom a freeze blast spares: the burst ball itself, and the bases.
bool Spared(const Ball& self, const Ball* other) {
    return !other || other == &self || other->Destroyed || other->ConnectedWithBase;
}

// The walk of every freeze blast: each ball in reach is pushed away from the burst, then frozen
// a frame later, one ball a frame, in the order the query found them. Runs as a child of the
// burst ball's kill routine, so it ends with that ball.
engine::Routine FreezeWalk(Ball& self, BallStack& targets, float force) {
    for (const engine::Ref<Ball>& target : targets) {
        Ball* other = target.Get();
        if (Spared(self, other)) continue;
        engine::Vec2 dir = other->Pos() - self.Pos();
        const float d = dir.Magnitude();
        dir = d > 1e-5f ? dir / d : engine::Vec2{};
        if (d > 1e-5f) other->AddForceAtPosition(dir / d * force, self.Pos());
        co_await engine::NextFrame();
        if (Ball* still = target.Get()) still->Freeze();
    }
}

void EmitIfSet(Ball& ball, const engine::Template<Effect>& effect, const engine::Contact& col) {
    if (!effect || col.ContactCount() == 0) return;
    if (Effect* e = ball.InstantiateEffect(effect, col.GetContact(0).point)) e->Emit(&ball);
}

void TintSprite(engine::SpriteRenderer* r, engine::Color c) {
    if (r) r->SetColor(c);
}

}  // namespace

// ---------------------------------------------------------------- FreezeBall

FreezeBall::FreezeBall() {
    blastTargets.reserve(kBlastCapacity);
}

void FreezeBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    // It keeps no colour, but effects that take the ball's colour (its shatter) must show.
    realColor = engine::Color::White();
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FreezeBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void FreezeBall::Explode(float delay) {
    (void)delay;
    Kill(0);
}

void FreezeBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    Ball* ball = other ? other->GetComponent<Ball>() : nullptr;
    // Any ball sets it off, tagged or not; a wall only bounces it.
    if (!ball || !Join(*ball)) return;
    Kill(0.1f);
    if (Effects* pool = Effects::i()) EmitIfSet(*this, pool->BallCollisionEffect, col);
}

void FreezeBall::Kill(float delay) {
    (void)delay;  // the blast goes off next frame, whatever the delay asked for
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine());
}

engine::Routine FreezeBall::KillRoutine() {
    LeaveTrace(Trace.Get(), false);
    co_await engine::NextFrame();
    ClearJoints();
    EmitDestroyEffect();
    OverlapCircle(Radius, blastTargets);
    co_await FreezeWalk(*this, blastTargets, ExplosionForce);
    Destroy();
}

// ---------------------------------------------------------------- FreezeColored

FreezeColored::FreezeColored() {
    blastTargets.reserve(kBlastCapacity);
}

void FreezeColored::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FreezeBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void FreezeColored::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    TintSprite(ballRenderer.Get(), realColor);
}

void FreezeColored::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    JoinOnContact(col);
}

void FreezeColored::Kill(float delay) {
    (void)delay;  // in a chain it bursts at once, not at its place in the chain's stagger
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine());
}

engine::Routine FreezeColored::KillRoutine() {
    co_await engine::NextFrame();
    ClearJoints();
    EmitDestroyEffect();
    co_await engine::NextFrame();
    OverlapCircle(Radius, blastTargets);
    co_await FreezeWalk(*this, blastTargets, ExplosionForce);
    Destroy();
}

// ---------------------------------------------------------------- NitrogenBall

NitrogenBall::NitrogenBall() {
    blastTargets.reserve(kBlastCapacity);
}

void NitrogenBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    // It keeps no colour, but effects that take the ball's colour (its shatter) must show.
    realColor = engine::Color::White();
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->NigtogenBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void NitrogenBall::Explode(float delay) {
    (void)delay;
    Kill(0);
}

void NitrogenBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (other && other->CompareTag(Object().Tag())) Kill(0);
}

void NitrogenBall::AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) {
    Ball::AddBallJoint(ball, joint);
    ball.Freeze();
}

void NitrogenBall::Kill(float delay) {
    (void)delay;
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine());
}

engine::Routine NitrogenBall::KillRoutine() {
    LeaveTrace(Trace.Get(), true);
    co_await engine::NextFrame();
    ClearJoints();
    EmitDestroyEffect();
    OverlapCircle(FreezeRadius, blastTargets);
    co_await FreezeWalk(*this, blastTargets, ExplosionForce);
    Destroy();
}

// ---------------------------------------------------------------- FixedFreezeBall

void FixedFreezeBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FreezeBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
    // Pinned, it carries the weight of its cluster like an anchor: a base in the search that
    // fell under that weight would hold nothing up.
    if (FixedInPlace) SetIsKinematic(true);
}

void FixedFreezeBall::SetBallColor(Tundrix_Engine::BallColor color) {
    (void)color;
    Ball::SetBallColor(Tundrix_Engine::BallColor::None);
}

void FixedFreezeBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    if (Ball* ball = other->GetComponent<Ball>()) Join(*ball);
}

void FixedFreezeBall::AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) {
    Ball::AddBallJoint(ball, joint);
    ball.Freeze();
}

void FixedFreezeBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- FrozenBall

void FrozenBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FrozenBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void FrozenBall::OnBallCollisionEnter(const engine::Contact& col) {
    // No base handling: a block of ice never joins by itself and never slows a shot's flight.
    engine::SceneObject* other = col.gameObject;
    if (!other || ConnectedWithBase) return;
    if (other->CompareTag("wall") || other->CompareTag("ball")) Kill(0.02f);
}

void FrozenBall::Freeze() {
    Ball::Freeze();
    Kill(0.02f);
}

void FrozenBall::Crash() {
    if (Destroyed) return;
    StartRoutine(FrozenCrashRoutine());
}

engine::Routine FrozenBall::FrozenCrashRoutine() {
    co_await engine::NextFrame();
    Kill(0);
}

void FrozenBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- CrashedBallEffect

void CrashedBallEffect::ResetFragments() {
    if (homes.size() != bodies.size()) {
        homes.clear();
        for (const auto& body : bodies) {
            homes.push_back(body ? body->GetTransform().LocalPosition() : engine::Vec3{});
        }
    }
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        engine::Rigidbody3D* body = bodies[k].Get();
        if (!body) continue;
        body->Object().SetActive(false);
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->GetTransform().SetLocalPosition(homes[k]);
        body->GetTransform().SetLocalRotation(engine::Quat{});
    }
}

void CrashedBallEffect::Throw(int count, engine::Vec2 vel, engine::Vec3 impulse, bool tint) {
    for (int k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        engine::Rigidbody3D* body = bodies[i].Get();
        if (tint && body) body->SetMaxAngularVelocity(32);
        if (body) body->SetVelocity({vel.x, vel.y, 0});
        if (tint && i < renderers.size()) {
            if (engine::SpriteRenderer* r = renderers[i].Get()) r->SetColor(ballColor);
        }
        // The draws keep their order whatever is missing, so a run stays reproducible.
        const float t = engine::Random::Range(0.0f, 100.0f);
        const float r = engine::Random::Range(0.5f, 1.0f);
        if (!body) continue;
        body->Object().SetActive(true);
        body->AddRelativeTorque({0, 0, t});
        body->AddForce(impulse * r, engine::ForceMode3D::Impulse);
    }
}

void CrashedBallEffect::Emit(Ball* emitBall) {
    Effect::Emit(emitBall);
    ResetFragments();
    if (emitBall) {
        ballVel = emitBall->Vel();
        ballColor = emitBall->RealColor();
    }
    const int count = static_cast<int>(bodies.size());
    // A template is meant to carry more than three fragments; one with fewer throws them all.
    thrown = count > 3 ? engine::Random::Range(3, count) : count;
    const float vx = engine::Clamp(ballVel.x, -3.0f, 3.0f);
    const float vy = engine::Clamp(ballVel.y, -3.0f, 3.0f);
    const float back = -2.0f * engine::Vec2{vx, vy}.Magnitude();
    Throw(thrown, ballVel, {vx, vy, back}, true);
    if (engine::AudioSource* s = CrashSound.Get()) {
        s->SetPitch(engine::Random::Range(1.25f, 1.5f));
        s->Play();
    }
}

// ---------------------------------------------------------------- small effects

void FreezeBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(emitBall);
}

void NitrogenBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.0f, 1.1f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(emitBall);
}

}  // namespace Tundrix_Engine
