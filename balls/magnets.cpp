/*
 * Sets up the magnets and switches their force fields. Init makes the ball kinematic after the
 * base Init and turns the field on only outside the gun; Freeze hands FieldOff to the shared
 * freeze routine, and Kill uses the plain kill without a push. The flat antimagnet builds on the
 * same Init.
 */
#include "balls/magnets.h"

#include "balls/kind_routines.h"
#include "effects/effects.h"
#include "engine/physics/colliders.h"
#include "engine/physics/force_field.h"
#include "field/sprites.h"

namespace Tundrix_Engine {
namespace {

void FixedInit(Ball& ball) {
    if (Effects* pool = Effects::i()) ball.DestroyEffectTemplate = pool->AnchorBallEffect;
}

// The template's field pulls or pushes only from a magnet in the field, never from the gun.
void SwitchField(Ball& ball, bool on) {
    // A ball without a force field is left as it is.
    if (auto* field = ball.GetComponent<engine::ForceField2D>()) field->SetEnabled(on);
}

// Ice holds the field in: a frozen magnet no longer pulls or pushes.
void FieldOff(Ball& ball) {
    SwitchField(ball, false);
}

}  // namespace

void MagnetBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    FixedInit(*this);
    Ball::Init(isGunBall, ballStyle, color);
    SetIsKinematic(true);
    SwitchField(*this, !isGunBall);
}

void MagnetBall::Freeze() {
    Ball::Freeze();
    // A magnet that is already frozen starts no second freeze routine.
    if (Destroyed || frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::AnchorFrozen, .hook = &FieldOff});
}

void MagnetBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

void AntimagnetBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    FixedInit(*this);
    Ball::Init(isGunBall, ballStyle, color);
    SetIsKinematic(true);
    SwitchField(*this, !isGunBall);
}

void AntimagnetBall::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::AnchorFrozen, .hook = &FieldOff});
}

void AntimagnetBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

void AntimagnetBallFlat::Init(bool isGunBall, BallStyle ballStyle,
                              Tundrix_Engine::BallColor color) {
    AntimagnetBall::Init(isGunBall, ballStyle, color);
    // Added on top of the antimagnet's own Init, which has already made the ball kinematic and
    // switched its field.
    if (engine::CircleCollider2D* collider = BallCollider.Get()) collider->SetIsTrigger(true);
}

}  // namespace Tundrix_Engine
