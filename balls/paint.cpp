#include "balls/paint.h"

#include "balls/kind_routines.h"
#include "effects/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/contact.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "field/sprites.h"

#include <array>

namespace Tundrix_Engine {
namespace {

constexpr std::size_t kBurstCapacity = 32;

// The paint burst of both brush kinds: every ball in reach but the brush itself and the bases
// is painted, one a frame, in the order the query found them. A child of the brush's kill
// routine, so it ends with the brush.
engine::Routine PaintWalk(Ball& brush, BallStack& targets) {
    for (const engine::Ref<Ball>& target : targets) {
        Ball* other = target.Get();
        if (!other || other == &brush || other->ConnectedWithBase) continue;
        other->Brush(brush);
        co_await engine::NextFrame();
    }
}

}  // namespace

// ---------------------------------------------------------------- BrushBall

BrushBall::BrushBall() {
    paintTargets.reserve(kBurstCapacity);
}

void BrushBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->BrushBallEffect;
    // A paint without a colour would paint nothing: it takes one of the field's.
    if (color == Tundrix_Engine::BallColor::None) {
        if (Balls* balls = Balls::i()) color = balls->GetRandomColor();
    }
    Ball::Init(isGunBall, ballStyle, color);
}

void BrushBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    SetParticlesStartColor(PS.Get(), realColor);
    if (engine::SpriteRenderer* shadow = ShadowRenderer.Get()) shadow->SetColor(realColor);
}

void BrushBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (other && other->CompareTag(Object().Tag())) Kill(0);
}

void BrushBall::Kill(float delay) {
    (void)delay;  // the burst starts on the frame of the kill
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine());
}

engine::Routine BrushBall::KillRoutine() {
    ClearJoints();
    EmitDestroyEffect();
    OverlapCircle(BrushRadius, paintTargets);
    co_await PaintWalk(*this, paintTargets);
    Destroy();
}

// ---------------------------------------------------------------- BrushColored

BrushColored::BrushColored() {
    paintTargets.reserve(kBurstCapacity);
}

void BrushColored::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->BrushBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void BrushColored::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    if (engine::SpriteRenderer* r = ballRenderer.Get()) r->SetColor(realColor);
}

void BrushColored::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    JoinOnContact(col);
}

void BrushColored::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    // Frozen, it still goes with its splash of paint.
    StartFreezeRoutine({.sprite = &Sprites::Frozen, .frozenBurst = false});
}

void BrushColored::Kill(float delay) {
    (void)delay;
    if (destroying) return;
    destroying = true;
    StartRoutine(KillRoutine());
}

engine::Routine BrushColored::KillRoutine() {
    ClearJoints();
    EmitDestroyEffect();
    OverlapCircle(BrushRadius, paintTargets);
    co_await PaintWalk(*this, paintTargets);
    Destroy();
}

// ---------------------------------------------------------------- ChameleonBall

void ChameleonBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->SimpleBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
    StartRoutine(ChangeColorCycleRoutine());
}

void ChameleonBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    if (engine::SpriteRenderer* r = ballRenderer.Get()) r->SetColor(realColor);
}

void ChameleonBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    Ball* ball = other->GetComponent<Ball>();
    if (!ball || !Join(*ball)) return;
    if (ball->BallColor() == ballColor) CheckChain(0.1f);
}

engine::Routine ChameleonBall::ChangeColorCycleRoutine() {
    // The neighbours' colours, each once, in the order of the joint table; at most one entry
    // per colour, so a fixed array.
    std::array<Tundrix_Engine::BallColor, 9> colors{};
    while (!frozen && !destroying) {
        std::size_t count = 0;
        for (const BallJoints::Entry& e : Joints.Entries()) {
            const Ball* b = e.first.Get();
            if (!b) continue;
            const Tundrix_Engine::BallColor c = b->BallColor();
            bool seen = false;
            for (std::size_t k = 0; k < count; ++k) seen = seen || colors[k] == c;
            if (!seen && count < colors.size()) colors[count++] = c;
        }
        co_await engine::NextFrame();
        for (std::size_t k = 0; k < count; ++k) co_await ChangeColorRoutine(colors[k]);
        co_await engine::NextFrame();
    }
}

engine::Routine ChameleonBall::ChangeColorRoutine(Tundrix_Engine::BallColor destColor) {
    const engine::Color from = realColor;
    Balls* balls = Balls::i();
    const engine::Color to =
        (balls ? balls->GetBallColor(destColor) : engine::Color32{255, 255, 255, 255}).ToColor();
    co_await engine::EndOfFrame();
    float t = 0;
    // Twice as slow as a plain recolouring: the player has time to see what it will become.
    while (t <= 1.0f) {
        if (engine::SpriteRenderer* r = ballRenderer.Get()) {
            r->SetColor(from + (to - from) * engine::Clamp01(t));
        }
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
    }
    SetBallColor(destColor);
    CheckChain(0);
}

void ChameleonBall::Freeze() {
    Ball::Freeze();
    if (Destroyed || frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::Frozen});
}

void ChameleonBall::Kill(float delay) {
    StartPlainKill(*this, delay, false);
}

// ---------------------------------------------------------------- BrushBallEffect

void BrushBallEffect::Emit(Ball* emitBall) {
    const float pitch = engine::Random::Range(1.0f, 1.1f);
    if (engine::AudioSource* s = Sound()) s->SetPitch(pitch);
    Effect::Emit(emitBall);
    if (!emitBall) return;
    const engine::Color paint = emitBall->RealColor();
    if (engine::ParticleSystem* blobs = BlobsPS.Get()) blobs->SetStartColor(paint);
    if (engine::ParticleSystem* brush = BrushPS.Get()) brush->SetStartColor(paint);
    // The template's other layers that take the ball's colour follow the paint as well.
    SetStartColor(paint);
}

}  // namespace Tundrix_Engine
