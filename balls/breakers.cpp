/*
 * Gives four ball kinds their reactions to contact, crash, freeze and kill, and three of their
 * shatter effects their sound and fragments. Each Init chooses the destroy effect and then hands
 * over to Ball::Init. Contacts and crashes end in Kill, at once or a frame later; the hammer runs
 * its own kill routine while the other three share StartPlainKill. The effects set their pitch
 * first and then pass the ball on to the base Emit.
 */
#include "balls/breakers.h"

#include "balls/kind_routines.h"
#include "effects/camera_controller.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/contact.h"
#include "engine/render/sprite_renderer.h"
#include "field/sprites.h"
#include "levels/game_manager.h"

namespace Tundrix_Engine {
namespace {

void Tint(engine::SpriteRenderer* r, engine::Color c) {
    if (r) r->SetColor(c);
}

}  // namespace

// ---------------------------------------------------------------- HammerBall

void HammerBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    // It keeps no colour, but effects that take the ball's colour (its shatter) must show.
    realColor = engine::Color::White();
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->HammerBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

// The speed is read after the base handler has run and falls into three bands: above 50 the hammer
// dies, above 2 and up to 50 it strikes, and at 2 or less nothing more happens. At exactly 50 it
// still strikes and survives.
void HammerBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    const float s = Vel().Magnitude();
    if (s > BREAK_SPEED) {
        // Returning here means a hammer that breaks neither pushes nor crashes the ball it met.
        Kill(0.01f);
        return;
    }
    if (s <= HIT_SPEED) return;
    if (Effects* pool = Effects::i(); pool && col.ContactCount() > 0) {
        if (Effect* e = InstantiateEffect(pool->HammerCollisionEffect, col.GetContact(0).point))
            e->Emit(this);
    }
    if (CameraController* cam = CameraController::i()) cam->Shake(s * 0.005f, 0.15f);
    // The cast drops the fraction before the multiplication, so a speed of 20.9 gives 60, not 62.
    GameManager::Vibrate(static_cast<std::int64_t>(s) * 3);
    engine::SceneObject* other = col.gameObject;
    Ball* ball = other ? other->GetComponent<Ball>() : nullptr;
    // Walls and bases get this far, so they still cause the spark, shake and vibration, but they
    // are neither pushed nor crashed.
    if (!ball || ball->ConnectedWithBase) return;
    engine::Vec2 dir = ball->Pos() - Pos();
    const float d = dir.Magnitude();
    // Coinciding centres leave a zero direction, and so no push, instead of a division by zero.
    // With the default Force of 60 the push is 6.
    dir = d > 1e-5f ? dir / d : engine::Vec2{};
    ball->AddForceAtPosition(dir * Force * 0.1f, Pos());
    ball->Crash();
}

void HammerBall::Kill(float delay) {
    // The first kill wins: a later call cannot shorten or restart the delay already running.
    if (destroying) return;
    destroying = true;
    StartRoutine(HammerKillRoutine(delay));
}

engine::Routine HammerBall::HammerKillRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    ClearJoints();
    co_await engine::NextFrame();
    // The effect reads the ball's velocity and colour, so it is emitted while the ball still
    // exists, a frame before Destroy.
    EmitDestroyEffect();
    co_await engine::NextFrame();
    Destroy();
}

// ---------------------------------------------------------------- CrashedBall

void CrashedBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->CrashedBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void CrashedBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    // Tinting follows the base call so that it uses realColor as that call leaves it.
    Tint(ballRenderer.Get(), realColor);
}

void CrashedBall::OnBallCollisionEnter(const engine::Contact& col) {
    // Cracked through: any touch breaks it, a wall's too, base or no base.
    (void)col;
    Kill(0);
}

void CrashedBall::Crash() {
    if (Destroyed) return;
    StartRoutine(CrashedCrashRoutine());
}

engine::Routine CrashedBall::CrashedCrashRoutine() {
    // A ball already frozen keeps its current destroy effect instead of going back to the plain
    // one.
    if (!frozen) {
        if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->CrashedBallEffect;
    }
    co_await engine::NextFrame();
    Kill(0);
}

void CrashedBall::Freeze() {
    Ball::Freeze();
    if (frozen || Destroyed) return;
    StartFreezeRoutine({.sprite = &Sprites::Frozen});
}

void CrashedBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- RustBall

void RustBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->RustBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void RustBall::SetBallColor(Tundrix_Engine::BallColor color) {
    // Rust has no colour to give a chain, whatever it is asked to take.
    (void)color;
    Ball::SetBallColor(Tundrix_Engine::BallColor::None);
}

void RustBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    Ball* ball = other->GetComponent<Ball>();
    // A refused join ends the contact here, so the collision effect marks only joins that were
    // made.
    if (!ball || !Join(*ball)) return;
    if (Effects* pool = Effects::i(); pool && col.ContactCount() > 0) {
        if (Effect* e = InstantiateEffect(pool->BallCollisionEffect, col.GetContact(0).point))
            e->Emit(this);
    }
}

void RustBall::Freeze() {
    Ball::Freeze();
    if (frozen || Destroyed) return;
    StartFreezeRoutine({.sprite = &Sprites::RustFrozen});
}

void RustBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- BubbleBall

void BubbleBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    (void)color;
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->BubbleBallEffect;
    Ball::Init(isGunBall, ballStyle, Tundrix_Engine::BallColor::None);
}

void BubbleBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    Tint(ballRenderer.Get(), realColor);
}

void BubbleBall::OnBallCollisionEnter(const engine::Contact& col) {
    (void)col;
    if (!ConnectedWithBase) Kill(0);
}

void BubbleBall::Crash() {
    // Only contacts and crashes spare a base. Freeze and Explode go straight to Kill, so they pop
    // a base bubble too.
    if (ConnectedWithBase || Destroyed) return;
    StartRoutine(BubbleCrashRoutine());
}

engine::Routine BubbleBall::BubbleCrashRoutine() {
    co_await engine::NextFrame();
    Kill(0);
}

void BubbleBall::Freeze() {
    Ball::Freeze();
    Kill(0.02f);
}

void BubbleBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- effects

void HammerBallEffect::Emit(Ball* emitBall) {
    // The pitch is drawn even when there is no sound, so later random draws do not shift.
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    CrashedBallEffect::Emit(emitBall);
    const int count = static_cast<int>(bodies.size());
    // The base Emit has to run first, as it resets the fragments and stores ballVel. Both throws
    // count from fragment 0: if the first threw 4 and this draws 6, fragments 0 to 3 are thrown
    // again and 4 and 5 join them.
    const int second = count > 3 ? engine::Random::Range(3, count) : count;
    // For a ball moving at (6, 8) the first throw's impulse is clamped to (3, 3) with about -8.5
    // in depth, while this one is (6, 8, -10). Without a ball it is zero.
    const engine::Vec2 v = emitBall ? emitBall->Vel() : engine::Vec2{};
    // The second set flies at the hammer's full speed, not the clamped one of the first.
    Throw(second, ballVel, {v.x, v.y, -v.Magnitude()}, false);
}

void RustBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    CrashedBallEffect::Emit(emitBall);
}

void BubbleBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    // A bubble has no fragments to throw, so this goes to the plain Effect rather than the
    // shatter.
    Effect::Emit(emitBall);
}

}  // namespace Tundrix_Engine
