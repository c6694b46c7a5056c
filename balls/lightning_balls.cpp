/*
 * Takes the lightning balls from their trigger to their removal. Crashes, direct kills and, for
 * the plain kind, contact with a ball all lead to Kill, which starts one shared strike routine;
 * that routine picks targets one at a time, electrifies them and then removes the ball. The
 * destroying flag keeps a ball to a single strike routine, so Kill sets it before starting one.
 */
#include "balls/lightning_balls.h"

#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/contact.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "field/sprites.h"
#include "levels/game_manager.h"

namespace Tundrix_Engine {

namespace {

// The search starts again from the front of the registry on each call and takes the first match,
// not the nearest. A struck ball drops out once its Destroying is set or its reference is empty,
// which is how the strikes move on.
Ball* FindTarget(const Ball& self) {
    Balls* balls = Balls::i();
    if (!balls) return nullptr;
    for (const engine::Ref<Ball>& ref : balls->ColoredBalls()) {
        Ball* b = ref.Get();
        if (!b || b == &self) continue;
        if (b->BallColor() != self.BallColor() || b->Destroying()) continue;
        // A plain lightning ball is never struck: it would only strike back.
        if (b->BallType() == BallType::Lightning || b->ConnectedWithBase) continue;
        return b;
    }
    return nullptr;
}

// The strikes of both kinds: one target every 0.2 s while targets remain and `limit` allows,
// then the ball pushes its neighbours away and is removed. `limit` is the ball's own counter,
// which lives as long as this routine (the routine ends with the ball).
engine::Routine StrikeRoutine(Ball& self, int& limit, bool stopWhenFrozen, float delay) {
    co_await engine::WaitSeconds(delay);
    // Ice is looked at once, after the delay: freezing during the strikes does not stop them.
    if (!(stopWhenFrozen && self.Frozen())) {
        // The wait comes before each strike, so after Kill(0.1f) the first bolt comes about 0.1 +
        // 0.2 = 0.3 s later, and a limit of 100 allows about 20 s of strikes. Running out of
        // targets ends the loop sooner.
        while (limit-- > 0) {
            co_await engine::WaitSeconds(0.2);
            Ball* target = FindTarget(self);
            if (!target) break;
            // Taken before Electricity, so the bolt is skipped if that call leaves the target
            // gone.
            engine::Ref<Ball> targetRef(target);
            Effects* pool = Effects::i();
            Lightning* bolt = pool ? pool->EmitLightning() : nullptr;
            target->Electricity();
            if (bolt && targetRef) bolt->Emit(self, *targetRef, 6);
            GameManager::Vibrate(30);
        }
    }
    self.ClearJoints();
    self.EmitDestroyEffect();
    self.ForceBodies(2, 10);
    // Destroy stays last: the routine belongs to the ball, and the burst and the push still need
    // it.
    self.Destroy();
}

void Tint(engine::SpriteRenderer* r, engine::Color c) {
    if (r) r->SetColor(c);
}

}  // namespace

// ---------------------------------------------------------------- LightningBall

void LightningBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (color == Tundrix_Engine::BallColor::None) {
        if (Balls* balls = Balls::i()) color = balls->GetRandomColor();
    }
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->LigthningBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void LightningBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    Ball* ball = other->GetComponent<Ball>();
    if (!ball) return;
    // A refused join only costs the spark; the kill below runs either way. The count is tested
    // because GetContact(0) needs a point to exist.
    if (Join(*ball) && col.ContactCount() > 0) {
        if (Effects* pool = Effects::i()) {
            if (Effect* e = InstantiateEffect(pool->BallCollisionEffect, col.GetContact(0).point))
                e->Emit(this);
        }
    }
    // Only a ball sets it off; a wall just bounces it.
    Kill(0.1f);
}

void LightningBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    Tint(ballRenderer.Get(), realColor);
    Tint(ShadowRenderer.Get(), realColor);
}

void LightningBall::Crash() {
    if (Destroyed) return;
    StartRoutine(CrashRoutine());
}

engine::Routine LightningBall::CrashRoutine() {
    co_await engine::NextFrame();
    ClearJoints();
    // A frozen ball keeps the burst it already has.
    if (!frozen) {
        if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->CrashedBallEffect;
    }
    co_await engine::NextFrame();
    // Cracked, it still strikes, from where it lies.
    Kill(0.01f);
}

void LightningBall::Kill(float delay) {
    if (destroying) return;
    destroying = true;
    StartRoutine(StrikeRoutine(*this, limit, false, delay));
}

Ball* LightningBall::GetBallForDestroy() {
    return FindTarget(*this);
}

// ---------------------------------------------------------------- LightningColored

void LightningColored::Init(bool isGunBall, BallStyle ballStyle,
                            Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->LigthningBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void LightningColored::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    JoinOnContact(col);
}

void LightningColored::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    Tint(ballRenderer.Get(), realColor);
}

void LightningColored::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    StartRoutine(FreezeRoutine());
}

engine::Routine LightningColored::FreezeRoutine() {
    // The frozen flag stays unset through this wait. A ball frozen at 0 s and killed at 0.2 s with
    // a delay of 0.1 s is checked at 0.3 s, so it still strikes.
    co_await engine::WaitSeconds(0.5);
    // The ball may have been destroyed since Freeze made the same test.
    if (Destroyed) co_return;
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FrozenBallEffect;
    if (engine::SpriteRenderer* r = ballRenderer.Get()) {
        if (Sprites* sprites = Sprites::i(); sprites && sprites->Frozen)
            r->SetSprite(sprites->Frozen);
    }
    frozen = true;
}

void LightningColored::Crash() {
    if (Destroyed) return;
    StartRoutine(CrashRoutine());
}

engine::Routine LightningColored::CrashRoutine() {
    co_await engine::NextFrame();
    crashed = true;
    ClearJoints();
    // A frozen ball keeps its ice burst, and the kill below then ends it without a strike.
    if (!frozen) {
        if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->CrashedBallEffect;
    }
    co_await engine::NextFrame();
    Kill(0.01f);
}

void LightningColored::Kill(float delay) {
    if (destroying) return;
    destroying = true;
    // Frozen by the time the delay is over, it dies without striking.
    StartRoutine(StrikeRoutine(*this, limit, true, delay));
}

Ball* LightningColored::GetBallForDestroy() {
    return FindTarget(*this);
}

// ---------------------------------------------------------------- LightningBallEffect

void LightningBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    // The pitch is set before the base Emit, so it is in place for whatever that call plays.
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(emitBall);
}

}  // namespace Tundrix_Engine
