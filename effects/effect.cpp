#include "effects/effect.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/particle_system.h"
#include "engine/render/rigidbody3d.h"
#include "effects/effects.h"
#include "field/ball.h"

#include <cmath>

namespace Tundrix_Engine {

namespace {

// Degrees per radian, as the particle rotation of the brush stroke is defined.
constexpr float kRadToDegrees = 57.29578f;

// A template without the particle system its effect drives is a scene mistake; say so once per
// effect object rather than once a frame, and carry on without the particles.
void ReportMissingParticles(const Effect& effect) {
    engine::Debug::LogErrorf("[Effect] \"%s\" has no particle system; particles skipped",
                             effect.Name().c_str());
}

void SetRandomPitch(Effect& effect, float minPitch, float maxPitch) {
    // Drawn even without a source, so a silent template does not shift the random stream
    // that the rest of the effect (and the game) reads.
    float pitch = engine::Random::Range(minPitch, maxPitch);
    if (engine::AudioSource* sound = effect.Sound()) sound->SetPitch(pitch);
}

}  // namespace

const std::string& Effect::Name() const {
    return Object().Name();
}

engine::ParticleSystem* Effect::PS() {
    if (!ps) ps = GetComponent<engine::ParticleSystem>();
    return ps.Get();
}

engine::AudioSource* Effect::Sound() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    return audioSource.Get();
}

engine::Vec3 Effect::Pos() const {
    return GetTransform().Position();
}

void Effect::Emit(Ball* emitBall) {
    ball = emitBall;
    if (engine::AudioSource* sound = Sound()) sound->Play();
    if (!pooled || !Effects::ParkAfter(*this, LifeTime)) GetScene().Destroy(Object(), LifeTime);
}

void Effect::SetVelocity(engine::Vec3 velocity) {
    SetVelocity(PS(), velocity);
}

void Effect::SetVelocity(engine::ParticleSystem* system, engine::Vec3 vel) {
    if (!system) {
        engine::Debug::LogError("[Effect] SetVelocity without a particle system");
        return;
    }
    system->SetVelocityOverLifetime(vel);
}

void Effect::SetStartColor(engine::ParticleSystem* system, engine::Color color) {
    if (!system) {
        engine::Debug::LogError("[Effect] SetStartColor without a particle system");
        return;
    }
    system->SetStartColor(color);
}

void Effect::SetStartColor(engine::Color color) {
    for (const auto& p : Particles) {
        // An entry whose system was destroyed is skipped, not reported: the rest still colour.
        if (engine::ParticleSystem* system = p.Get()) SetStartColor(system, color);
    }
}

void Effect::OnDisable() {
    // An effect attached to a ball goes with it when the ball is deactivated or destroyed.
    // The object is queued rather than torn down here: this hook runs in the middle of the
    // hierarchy walk that deactivates it. Queuing an object already being destroyed is a no-op.
    if (destroyed || parking) return;
    destroyed = true;
    GetScene().Destroy(Object());
}

void BallCollision::Emit(Ball* emitBall) {
    SetRandomPitch(*this, 1.1f, 1.2f);
    Effect::Emit(emitBall);
}

void JoinCollision::Emit(Ball* emitBall) {
    SetRandomPitch(*this, 1.1f, 1.2f);
    Effect::Emit(emitBall);
    if (!emitBall) return;
    engine::Vec2 v = emitBall->Vel();
    engine::ParticleSystem* system = PS();
    if (!system) {
        ReportMissingParticles(*this);
        return;
    }
    SetVelocity(system, {0.5f * v.x, 0.5f * v.y, 0});
}

void ElectricityEffect::Emit(Ball* emitBall) {
    SetRandomPitch(*this, 1.1f, 1.2f);
    Effect::Emit(emitBall);
}

void FreezeProcessEffect::Emit(Ball* emitBall) {
    // The sound starts at the template's pitch; the new pitch is heard from the next moment on.
    Effect::Emit(emitBall);
    SetRandomPitch(*this, 1.1f, 1.2f);
    if (!emitBall) return;
    engine::ParticleSystem* system = PS();
    if (!system) {
        ReportMissingParticles(*this);
        return;
    }
    SetStartColor(system, emitBall->RealColor());
}

void BrushProcessEffect::Emit(Ball* fromBall) {
    Effect::Emit(fromBall);
    if (!fromBall) return;
    engine::Vec3 here = Pos();
    engine::Vec2 from = fromBall->Pos();
    float angle = std::atan2(from.y - here.y, from.x - here.x);
    engine::ParticleSystem* system = PS();
    if (!system) {
        ReportMissingParticles(*this);
        return;
    }
    // The stroke's sprite points up, so a brush on the right (angle 0) lays it at 90 degrees.
    engine::EmitParams params;
    params.rotation = angle * kRadToDegrees + 90.0f;
    params.startColor = engine::Color32::From(fromBall->RealColor());
    system->Emit(params);
}

void Coin::Emit(Ball* emitBall) {
    SetRandomPitch(*this, 1.1f, 1.2f);
    Effect::Emit(emitBall);
    // The draws keep their order whatever is missing, so a run stays reproducible.
    engine::Vec3 torque;
    torque.x = engine::Random::Range(-300.0f, 300.0f);
    torque.y = engine::Random::Range(-300.0f, 300.0f);
    torque.z = engine::Random::Range(-300.0f, 300.0f);
    float fallSpeed = emitBall ? emitBall->Vel().y : 0.0f;
    engine::Vec3 impulse;
    impulse.x = engine::Random::Range(-1.0f, 1.0f) - Pos().x;
    // A ball falling fast throws its coin higher: 8 units at rest up to 12 at full speed.
    impulse.y = engine::Random::Range(-2.0f, 2.0f) - engine::Clamp(fallSpeed, -12.0f, -8.0f);
    impulse.z = -engine::Random::Range(2.0f, 5.0f);
    // A template that forgot to wire its body still throws the coin if the object has one.
    engine::Rigidbody3D* body = Body ? Body.Get() : GetComponent<engine::Rigidbody3D>();
    if (!body) {
        engine::Debug::LogErrorf("[Coin] \"%s\" has no body; the coin stays put", Name().c_str());
        return;
    }
    // A coin from the pool starts from rest, as a new one would.
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->AddTorque(torque, engine::ForceMode3D::Force);
    body->AddForce(impulse, engine::ForceMode3D::Impulse);
}

void SimpleBallEffect::Emit(Ball* emitBall) {
    SetRandomPitch(*this, 0.9f, 1.1f);
    Effect::Emit(emitBall);
    if (!emitBall) return;
    SetStartColor(emitBall->RealColor());
    engine::ParticleSystem* system = PS();
    if (!system) {
        ReportMissingParticles(*this);
        return;
    }
    // The burst drifts on with the ball's last motion.
    engine::Vec2 v = emitBall->Vel();
    SetVelocity(system, {v.x, v.y, 0});
}

void ChameleonBallEffect::Emit(Ball* emitBall) {
    SetRandomPitch(*this, 1.1f, 1.2f);
    Effect::Emit(emitBall);
}

}  // namespace Tundrix_Engine
