// The rocket ball, and the rockets: self-propelled homing decorations that fly in the 3D space
// in front of the field. A rocket is kicked up toward the camera, lights its engine a quarter
// second later and homes on its target; with a target ball it kills that ball on arrival. The
// rocket emitter fires bursts of rockets for as long as it exists.
#pragma once

#include "effects/effect.h"
#include "engine/base/random.h"
#include "engine/base/routine.h"
#include "field/ball.h"

#include <cstdint>
#include <vector>

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody3D;
class SpriteRenderer;
}  // namespace engine

namespace Tundrix_Engine {

// A coloured ball that joins on contact but takes no part in colour chains. The field manager
// has no template for it: it exists only where the scene places one.
class RocketBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Rocket; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void Freeze() override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;

  protected:
    engine::Routine FreezeRoutine();
    engine::Routine KillRoutine(float delay);
};

class RocketEmitter;

class Rocket : public engine::Component {
  public:
    // ---- fields, in order
    engine::Ref<engine::SceneObject> target;  // the point the rocket homes on
    float speed = 10;                         // template: thrust along the rocket's up axis
    float rotateSpeed = 200;                  // steering torque factor
    bool destroyed = false;
    engine::Ref<engine::Rigidbody3D> rb;
    engine::Template<engine::SceneObject> ExplosionEffect;  // template: where it dies untargeted
    bool engineActive = false;
    engine::Ref<engine::ParticleSystem> TrailPS;
    engine::Ref<engine::SpriteRenderer> RocketRenderer;  // template: shows the target's colour
    engine::Ref<Ball> targetBall;                        // killed on arrival; usually none
    engine::Ref<engine::AudioSource> Sound;
    // The flash at a collision point (template).
    engine::Template<engine::SceneObject> CollisionFlash;
    // The rocket's body is a sphere of this radius for its contacts. The 3D debris layer has
    // no colliders of its own, so the rockets of one emitter are what a rocket can touch: it
    // looks for them every physics step (template).
    float CollisionRadius = 0.3f;

    void SetTarget(engine::SceneObject& target, engine::Color color);
    void SetTarget(Ball* targetBall);
    // A 3D contact began at `point`: a flash there, kept 2 s; the rocket flies on.
    void OnRocketCollision(engine::Vec3 point);
    bool EngineActive() const { return engineActive; }
    // The stream the rocket's launch spin is drawn from. A decoration must not draw from the
    // game's stream, or a seeded game would play differently with rockets in the air: without
    // a seed the rocket forks its own from the game's at start-up, leaving the game's as it was.
    void SetRandomSeed(std::uint64_t seed);

  protected:
    void Start() override;
    void FixedUpdate() override;
    engine::Routine ActivateEngineRoutine(float delay);

  private:
    friend class RocketEmitter;
    // The rockets of the same emitter this one touches, so a contact flashes once, when it
    // begins.
    void FindContacts();
    engine::Ref<RocketEmitter> emitter_;
    std::vector<engine::Ref<Rocket>> touching_;
    engine::RandomState random_;
    bool seeded_ = false;
};

class RocketEmitter : public engine::Component {
  public:
    engine::Template<Rocket> RocketTemplate;     // template
    engine::Ref<engine::SceneObject> target;     // not used
    std::vector<engine::Ref<engine::SceneObject>> targets;  // template
    std::vector<engine::Color> colors;                      // template

    // A rocket at `pos` with a random entry of `targets` and of `colors` (`target` is not
    // used).
    Rocket* EmitRocket(engine::Vec3 pos, engine::SceneObject* target);
    // The rockets it has emitted that still fly (the ones a rocket of it can touch).
    const std::vector<engine::Ref<Rocket>>& Rockets() const { return rockets_; }

  protected:
    void Start() override;
    engine::Routine EmitRoutine();

  private:
    std::vector<engine::Ref<Rocket>> rockets_;
    // Its own stream, forked from the game's at the first rocket (see Rocket::SetRandomSeed).
    engine::RandomState random_;
    bool seeded_ = false;
};

class RocketBallEffect : public Effect {};

}  // namespace Tundrix_Engine
