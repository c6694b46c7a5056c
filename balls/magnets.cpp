#include "balls/magnets.h"

#include "balls/kind_routines.h"
#include "effects/effects.h"
#include "engine/physics/colliders.h"
#include "field/sprites.h"

namespace Tundrix_Engine {
namespace {

void FixedInit(Ball& ball) {
    if (Effects* pool = Effects::i()) ball.DestroyEffectTemplate = pool->AnchorBallEffect;
}

}  // namespace

void MagnetBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    FixedInit(*this);
    Ball::Init(isGunBall, ballStyle, color);
    SetIsKinematic(true);
}

void MagnetBall::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::AnchorFrozen});
}

void MagnetBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

void AntimagnetBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    FixedInit(*this);
    Ball::Init(isGunBall, ballStyle, color);
    SetIsKinematic(true);
}

void AntimagnetBall::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::AnchorFrozen});
}

void AntimagnetBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

void AntimagnetBallFlat::Init(bool isGunBall, BallStyle ballStyle,
                              Tundrix_Engine::BallColor color) {
    AntimagnetBall::Init(isGunBall, ballStyle, color);
    if (engine::CircleCollider2D* collider = BallCollider.Get()) collider->SetIsTrigger(true);
}

}  // namespace Tundrix_Engine
