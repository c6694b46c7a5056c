#include "balls/bombs.h"

#include "effects/camera_controller.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "field/sprites.h"
#include "levels/game_manager.h"

#include <array>

namespace Tundrix_Engine {

namespace {

// The blast sees at most as many colliders as the ball's own overlap buffer holds.
constexpr int kBlastCapacity = 32;

engine::LayerMask BallsMask() {
    const int layer = engine::LayerMask::NameToLayer("balls");
    return layer >= 0 ? engine::LayerMask::Only(layer) : engine::LayerMask::All();
}

}  // namespace

engine::Routine BlastRoutine(Ball& bomb, float radius, float explosionForce, float factor) {
    const engine::Vec2 center = bomb.Pos();
    if (Balls* balls = Balls::i()) balls->CreateBrokenWall(center);

    // The same rule as Ball::OverlapCircle (solid, with a body, carrying a Ball), but kept as
    // handles in the routine's own frame: the walk waits a frame between bursts, and a ball
    // may be gone by then. No list is made on the heap, so a chain of bombs costs no
    // allocation per blast.
    std::array<engine::Ref<Ball>, kBlastCapacity> victims;
    int count = 0;
    {
        const int n = engine::Physics2D::OverlapCircle(center, radius * 2.0f,
                                                       bomb.overlapCircleColliders.data(),
                                                       kBlastCapacity, BallsMask());
        for (int k = 0; k < n; ++k) {
            engine::Collider* c = bomb.overlapCircleColliders[static_cast<std::size_t>(k)];
            if (!c || c->IsTrigger() || !c->Body()) continue;
            Ball* b = c->GetComponent<Ball>();
            if (b && b != &bomb) victims[static_cast<std::size_t>(count++)] = b;
        }
        bomb.overlapCircleColliders.fill(nullptr);
    }

    for (int k = 0; k < count; ++k) {
        Ball* b = victims[static_cast<std::size_t>(k)].Get();
        if (!b || b->Destroyed || b->ConnectedWithBase) continue;
        const engine::Vec2 offset = b->Pos() - center;
        const float d = offset.Magnitude();
        // A ball on the bomb's very spot gets no push: there is no way to push it, and
        // dividing by its distance would give it an infinite one.
        if (d > 1e-5f) {
            const engine::Vec2 dir = offset / d;
            b->AddForceAtPosition(dir / d * explosionForce, center);
        }
        if (d < radius) {
            b->Explode(d * factor);
            // Nearer balls break first; the blast spreads over the next frames.
            co_await engine::NextFrame();
        }
    }
    GameManager::Vibrate(100);
    if (CameraController* camera = CameraController::i())
        camera->Shake(explosionForce * 0.08f, explosionForce * 0.02f);
    bomb.Destroy();
}

// ---------------------------------------------------------------- BombBall

void BombBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->BombBallEffect;
    // A colourless bomb still shows a colour where the game asks for one (the aim line, its
    // burst): white, the palette's colour of no colour. Left unset it would be transparent,
    // and the aim line of a bomb in the gun would not show.
    realColor = engine::Color{1, 1, 1, 1};
    Ball::Init(isGunBall, ballStyle, Tundrix_Engine::BallColor::None);
}

void BombBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    // Any first contact lights the fuse, a wall as well as a ball.
    Kill(2);
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    if (Ball* ball = other->GetComponent<Ball>()) Join(*ball);
}

void BombBall::Kill(float) {
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine());
}

engine::Routine BombBall::KillRoutine() {
    engine::SceneObject* sparks = Sparks.Get();
    if (sparks) sparks->SetActive(true);
    if (auto* fuse = GetComponent<engine::AudioSource>()) fuse->Play();
    const engine::Vec3 p0 = sparks ? sparks->GetTransform().LocalPosition() : engine::Vec3{};
    float f = 0;
    while (f <= 1.0f) {
        if (engine::SceneObject* s = Sparks.Get()) {
            const engine::SceneObject* target = SparksTarget.Get();
            const engine::Vec3 p1 = target ? target->GetTransform().LocalPosition() : p0;
            s->GetTransform().SetLocalPosition(p0 + (p1 - p0) * engine::Clamp01(f));
        }
        co_await engine::NextFrame();
        f += engine::Time::DeltaTime();
    }
    ClearJoints();
    EmitDestroyEffect();
    co_await engine::NextFrame();
    co_await BlastRoutine(*this, Radius, ExplosionForce, 0.011f);
}

// ---------------------------------------------------------------- BombColored

void BombColored::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->BombBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void BombColored::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    if (engine::SpriteRenderer* r = ballRenderer.Get()) r->SetColor(realColor);
}

void BombColored::OnBallCollisionEnter(const engine::Contact& col) {
    // Frozen, the base handling kills it 0.02 s after any contact.
    Ball::OnBallCollisionEnter(col);
    JoinOnContact(col);
}

void BombColored::Kill(float delay) {
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine(delay));
}

engine::Routine BombColored::KillRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    ClearJoints();
    EmitDestroyEffect();
    co_await engine::NextFrame();
    co_await BlastRoutine(*this, Radius, ExplosionForce, 0.01f);
}

void BombColored::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    StartRoutine(FreezeRoutine());
}

engine::Routine BombColored::FreezeRoutine() {
    co_await engine::WaitSeconds(0.5);
    if (Destroyed) co_return;
    if (engine::SpriteRenderer* r = ballRenderer.Get()) {
        if (Sprites* sprites = Sprites::i(); sprites && sprites->Frozen)
            r->SetSprite(sprites->Frozen);
    }
    // Its burst stays the bomb's: a frozen bomb still goes off.
    frozen = true;
}

// ---------------------------------------------------------------- BombBallEffect

void BombBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.1f, 1.2f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(emitBall);
    const engine::Vec2 v = emitBall ? emitBall->Vel() : engine::Vec2{};
    if (PS()) SetVelocity({v.x, v.y, 0});
    StartRoutine(PlaySoundRoutine(0.1f));
}

engine::Routine BombBallEffect::PlaySoundRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    const float pitch = engine::Random::Range(1.5f, 2.0f);
    if (engine::AudioSource* s = crashBallSound.Get()) {
        s->SetPitch(pitch);
        s->Play();
    }
}

}  // namespace Tundrix_Engine
