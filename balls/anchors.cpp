/*
 * Gives the holder balls and the upper ball their own bursts, tints, freezing and landing on top
 * of what Ball does. The colour, collision and freeze overrides run Ball's version first and then
 * act on the state it leaves, such as realColor, moving, frozen and Destroyed, so that call has to
 * stay at the top. Kill and the freeze visuals go through shared routines, which the classes here
 * only parameterise with a sprite and sometimes a hook. The two effects at the end set their
 * sound's pitch before the base Emit, and the anchored one also throws a 3D anchor.
 */
#include "balls/anchors.h"

#include "balls/kind_routines.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/rigidbody3d.h"
#include "engine/render/sprite_renderer.h"
#include "field/sprites.h"

namespace Tundrix_Engine {
namespace {

// A null renderer is skipped, so callers can pass a handle's Get() unchecked.
void Tint(engine::SpriteRenderer* r, engine::Color color) {
    if (r) r->SetColor(color);
}

// A frozen slider no longer rides its rail, nor turns.
void LockBody(Ball& ball) {
    if (engine::Rigidbody2D* body = ball.BallBody())
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
}

// Ice is white whatever colour the upper ball stores.
void WhiteTint(Ball& ball) {
    Tint(ball.Renderer(), {1, 1, 1, 1});
}

}  // namespace

// ---------------------------------------------------------------- AnchorBall

void AnchorBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->AnchorBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
    SetIsKinematic(true);  // fixed in place from its first frame
}

void AnchorBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    // realColor is read only after the base call, so the tint follows the colour just set.
    Tint(ballRenderer.Get(), realColor);
}

void AnchorBall::Freeze() {
    Ball::Freeze();
    // A repeated freeze still reaches Ball::Freeze, but starts no second routine on a ball that is
    // already frozen or Destroyed.
    if (frozen || Destroyed) return;
    StartFreezeRoutine({.sprite = &Sprites::AnchorFrozen});
}

void AnchorBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- AnchoredBall

void AnchoredBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->AnchoredBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
    engine::Rigidbody2D* body = ballBody.Get();
    // One frozen axis is enough to count as a hold. With x, y and rotation frozen, all three are
    // stored and the body keeps rotation alone; a rotation the template leaves free stays free. A
    // ball created in the field keeps its constraints untouched.
    if (isGunBall && body &&
        (body->Constraints() & engine::RigidbodyConstraints::FreezePosition) !=
            engine::RigidbodyConstraints::None) {
        heldConstraints = body->Constraints();
        body->SetConstraints(body->Constraints() & engine::RigidbodyConstraints::FreezeRotation);
    }
}

void AnchoredBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    Tint(ballRenderer.Get(), realColor);
}

void AnchoredBall::OnBallCollisionEnter(const engine::Contact& col) {
    // Read before the base call, which may clear it: only a contact that turns moving from true to
    // false counts as the landing. A contact that leaves the ball moving keeps the hold stored for
    // a later one.
    const bool landing = moving;
    Ball::OnBallCollisionEnter(col);
    if (landing && !moving && heldConstraints) {
        if (engine::Rigidbody2D* body = ballBody.Get()) body->SetConstraints(*heldConstraints);
        // Emptied so that later contacts don't put the hold on again.
        heldConstraints.reset();
    }
    // Anchored, it still joins and bursts like the plain ball.
    JoinOnContact(col);
}

void AnchoredBall::Freeze() {
    Ball::Freeze();
    if (frozen || Destroyed) return;
    StartFreezeRoutine({.sprite = &Sprites::Frozen});
}

void AnchoredBall::Crash() {
    if (Destroyed) return;
    StartRoutine(AnchoredCrashRoutine());
}

engine::Routine AnchoredBall::AnchoredCrashRoutine() {
    // A ball already frozen keeps the burst it has; otherwise the crash burst replaces it before
    // Kill runs a frame later.
    if (!frozen) {
        if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->CrashedBallEffect;
    }
    co_await engine::NextFrame();
    Kill(0);
}

void AnchoredBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- SliderBall

void SliderBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->AnchoredBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void SliderBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    Tint(ballRenderer.Get(), realColor);
}

void SliderBall::Freeze() {
    Ball::Freeze();
    if (frozen || Destroyed) return;
    // The hook freezes the whole body, x included, which is the one direction the slider's
    // template leaves free.
    StartFreezeRoutine({.sprite = &Sprites::AnchorFrozen, .hook = &LockBody});
}

void SliderBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- UpperBall

void UpperBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    Ball::Init(isGunBall, ballStyle, color);
    // Set after Ball::Init, so this choice stands over any template the base picks.
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->SimpleBallEffect;
}

void UpperBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    Ball* ball = other->GetComponent<Ball>();
    // Colours are not compared here. The contact effect appears only when Join reports success, so
    // touching a ball it can't join shows nothing.
    if (!ball || !Join(*ball)) return;
    // Guards GetContact(0) below; the join above stands even without a contact point.
    if (col.ContactCount() == 0) return;
    if (Effects* pool = Effects::i()) {
        if (Effect* e = InstantiateEffect(pool->BallCollisionEffect, col.GetContact(0).point))
            e->Emit(this);
    }
}

void UpperBall::Freeze() {
    Ball::Freeze();
    if (frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::Frozen, .hook = &WhiteTint});
}

void UpperBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- effects

void AnchorBallEffect::Emit(Ball* b) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(b);
}

void AnchoredBallEffect::Emit(Ball* b) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(b);
    engine::Rigidbody3D* body = AnchorBody.Get();
    // Falls back to a 3D body among the children when the template names none. With neither, the
    // burst is just the base effect and its sound.
    if (!body) body = GetComponentInChildren<engine::Rigidbody3D>();
    if (!body) return;
    engine::Transform& anchor = body->GetTransform();
    // The pose is taken once, before the first throw moves the anchor. Taking it on each burst
    // would save wherever the last fall ended.
    if (!homeKept) {
        anchorHome = anchor.LocalPosition();
        anchorTurn = anchor.LocalRotation();
        homeKept = true;
    }
    anchor.SetLocalPosition(anchorHome);
    anchor.SetLocalRotation(anchorTurn);
    body->SetVelocity({});
    // Leftover spin is cleared before the new torque, or a reused clone would add the last tumble
    // to this one.
    body->SetAngularVelocity({});
    body->AddRelativeTorque({engine::Random::Range(-100.0f, 100.0f),
                             engine::Random::Range(-100.0f, 100.0f),
                             engine::Random::Range(-100.0f, 100.0f)});
    // Upward at 3 to 5, with a slight sideways drift of up to 1 either way; the negative z carries
    // it toward the viewer.
    body->SetVelocity({engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(3.0f, 5.0f),
                       engine::Random::Range(-5.0f, -2.0f)});
}

}  // namespace Tundrix_Engine
