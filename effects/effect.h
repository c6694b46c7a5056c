// Effect: the base of every short-lived effect of the play field (a burst, a join, a wall hit,
// a bolt). An effect object is cloned from a template by the pool (Effects), started with
// Emit(ball), and destroys itself LifeTime seconds later — or at once when it is deactivated
// with the object it is attached to. Effects only present: nothing reads them back, and they
// never change a ball.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
class AudioSource;
class Rigidbody3D;
}  // namespace engine

namespace Tundrix_Engine {

class Ball;
class Effects;
class Wave;

class Effect : public engine::Component {
  public:
    // ---- fields, in declared order
    // The particle systems that take the ball's colour (template).
    std::vector<engine::Ref<engine::ParticleSystem>> Particles;

  protected:
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::AudioSource> audioSource;
    bool destroyed = false;

  public:
    // Seconds from Emit until the effect's object is destroyed (template).
    float LifeTime = 1;

  protected:
    engine::Ref<Ball> ball;

  public:
    // The name of the effect's object.
    const std::string& Name() const;
    // The particle system on the effect's own object, looked up on first use.
    engine::ParticleSystem* PS();
    // The sound source on the effect's own object, looked up on first use; may be none.
    engine::AudioSource* Sound();
    // World position of the effect's object.
    engine::Vec3 Pos() const;

    // Starts the effect for `ball`: remember it, play the sound, schedule the destruction.
    virtual void Emit(Ball* ball);

    // SetVelocity(PS(), velocity).
    void SetVelocity(engine::Vec3 velocity);
    // Gives `ps` the constant velocity over lifetime `vel`; a missing system is logged.
    static void SetVelocity(engine::ParticleSystem* ps, engine::Vec3 vel);
    // Gives `ps` the constant start colour `color`; a missing system is logged.
    static void SetStartColor(engine::ParticleSystem* ps, engine::Color color);
    // Colours every live system in Particles, in order; nothing when the list is empty.
    void SetStartColor(engine::Color color);

    // Made before play by the pool and handed out again after its lifetime, instead of being
    // destroyed (Effects::Prewarm).
    bool Pooled() const { return pooled; }

  protected:
    // Deactivated with its object or an ancestor (a ball it is attached to), the effect
    // destroys its object, once. A pooled effect is only ever deactivated by its pool.
    void OnDisable() override;

  private:
    friend class Effects;
    bool pooled = false;
    std::uint32_t use = 0;  // bumped each time the pool hands it out
    bool parking = false;  // its pool is putting it away
    std::size_t shelf = 0;  // which of the pool's shelves it belongs on
    // The particle systems of the clone, to restart them when it is handed out again.
    std::vector<engine::Ref<engine::ParticleSystem>> pooledSystems;
    // Its one-shot pulses (Wave), which switch their own objects off when done: each use turns
    // them back on.
    std::vector<engine::Ref<Wave>> pooledWaves;
};

// Two balls of different colours touch.
class BallCollision : public Effect {
  public:
    void Emit(Ball* ball) override;
};
// Two balls of one colour join.
class JoinCollision : public Effect {
  public:
    void Emit(Ball* ball) override;
};
class ElectricityEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};
// A ball starts to freeze (attached to it).
class FreezeProcessEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};
// A ball is being painted (attached to it); `fromBall` is the brush whose colour is applied.
class BrushProcessEffect : public Effect {
  public:
    void Emit(Ball* fromBall) override;
};
// A coin that flies off a collected ball, toward x = 0 and the viewer.
class Coin : public Effect {
  public:
    engine::Ref<engine::Rigidbody3D> Body;  // template
    void Emit(Ball* ball) override;
};
// The simple ball's burst, in its colour, drifting with its last motion.
class SimpleBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};
class ChameleonBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};

}  // namespace Tundrix_Engine
