/*
 * Implements two kinds of holder ball and their burst effects. Init, freezing and crashing choose
 * the effect template ahead of time; Kill then starts a timed routine that clears the joints,
 * waits a frame, emits the effect and destroys the ball. The destroying flag lets a single Kill
 * through, and frozen decides whether a crash may replace the template.
 */
#include "balls/anchors.h"

#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/contact.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "field/sprites.h"

namespace Tundrix_Engine {
namespace {

// Sets the sprite named by the state table, when the scene has one.
void ShowStateSprite(engine::SpriteRenderer* r, const Sprites::SpriteRef& sprite) {
    // A null renderer or an empty sprite reference leaves the current picture in place.
    if (r && sprite) r->SetSprite(sprite);
}

}  // namespace

// ---------------------------------------------------------------- AnchorBall

void AnchorBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->AnchorBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
    // Comes after Ball::Init so that the base setup can't undo it.
    SetIsKinematic(true);  // fixed in place from its first frame
}

void AnchorBall::SetBallColor(Tundrix_Engine::BallColor color) {
    // The base call goes first because the tint is read from realColor afterwards.
    Ball::SetBallColor(color);
    if (engine::SpriteRenderer* r = ballRenderer.Get()) r->SetColor(realColor);
}

void AnchorBall::Freeze() {
    Ball::Freeze();
    // Checked after the base call, so the guard sees any state that call changed.
    if (frozen || Destroyed) return;
    StartRoutine(FreezeRoutine());
}

engine::Routine AnchorBall::FreezeRoutine() {
    // Until the wait ends this routine leaves template and sprite alone, so a burst within that
    // half second doesn't get the frozen effect from here.
    co_await engine::WaitSeconds(0.5);
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FrozenBallEffect;
    if (Sprites* s = Sprites::i()) ShowStateSprite(ballRenderer.Get(), s->AnchorFrozen);
    frozen = true;
}

void AnchorBall::Kill(float delay) {
    if (destroying) return;
    // Set before the routine starts, so the first delay wins: Kill(0.5) followed by Kill(0) still
    // waits half a second.
    destroying = true;
    StartRoutine(PlainKillRoutine(delay));
}

engine::Routine AnchorBall::PlainKillRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    ClearJoints();
    co_await engine::NextFrame();
    // The effect is emitted while the ball still exists, so Destroy has to stay last.
    EmitDestroyEffect();
    Destroy();
}

// ---------------------------------------------------------------- AnchoredBall

void AnchoredBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->AnchoredBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void AnchoredBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    if (engine::SpriteRenderer* r = ballRenderer.Get()) r->SetColor(realColor);
}

void AnchoredBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    // Anchored, it still joins and bursts like the plain ball.
    JoinOnContact(col);
}

void AnchoredBall::Freeze() {
    Ball::Freeze();
    if (frozen || Destroyed) return;
    StartRoutine(FreezeRoutine());
}

engine::Routine AnchoredBall::FreezeRoutine() {
    co_await engine::WaitSeconds(0.5);
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FrozenBallEffect;
    if (Sprites* s = Sprites::i()) ShowStateSprite(ballRenderer.Get(), s->Frozen);
    frozen = true;
}

void AnchoredBall::Crash() {
    if (Destroyed) return;
    StartRoutine(AnchoredCrashRoutine());
}

engine::Routine AnchoredBall::AnchoredCrashRoutine() {
    // A frozen ball keeps its frozen burst even when it crashes.
    if (!frozen) {
        if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->CrashedBallEffect;
    }
    co_await engine::NextFrame();
    // If a Kill is already pending, this call returns at once and the earlier delay stands.
    Kill(0);
}

void AnchoredBall::Kill(float delay) {
    if (destroying) return;
    destroying = true;
    StartRoutine(PlainKillRoutine(delay));
}

engine::Routine AnchoredBall::PlainKillRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    ClearJoints();
    co_await engine::NextFrame();
    EmitDestroyEffect();
    Destroy();
}

// ---------------------------------------------------------------- effects

void AnchorBallEffect::Emit(Ball* b) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    // The pitch is set ahead of the base Emit, so a sound started there already has it.
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(b);
}

void AnchoredBallEffect::Emit(Ball* b) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(b);
    engine::Rigidbody3D* body = AnchorBody.Get();
    // The child search is a fallback for an unset reference; with no body at all, the base burst
    // still plays without the tumbling.
    if (!body) body = GetComponentInChildren<engine::Rigidbody3D>();
    if (!body) return;
    body->AddRelativeTorque({engine::Random::Range(-100.0f, 100.0f),
                             engine::Random::Range(-100.0f, 100.0f),
                             engine::Random::Range(-100.0f, 100.0f)});
    // Replaces the body's linear velocity rather than adding to it, so earlier motion doesn't
    // carry over: a slight sideways drift, an upward toss and a push along negative z.
    body->SetVelocity({engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(3.0f, 5.0f),
                       engine::Random::Range(-5.0f, -2.0f)});
}

}  // namespace Tundrix_Engine
