// The bombs: balls that blow up the balls around them. The plain bomb is colourless and lights
// its fuse on its first contact of any kind; the coloured bomb chains like a plain ball and
// goes off only when it is killed (its chain bursts, a blast, a crash, electricity, or any
// contact while frozen). Both share one blast: a push out to twice the radius, a staggered
// burst inside it, a mark on the back wall, a rumble and a camera shake.
#pragma once

#include "effects/effect.h"
#include "field/ball.h"

namespace Tundrix_Engine {

class BombBall : public Ball {
  public:
    // ---- template settings
    float Radius = 2.0f;          // world units: the burst; the push reaches twice as far
    float ExplosionForce = 5.0f;  // the push and the camera shake
    // The fuse's sparks, a child of the bomb kept inactive until the fuse is lit, and the
    // marker of the local point they reach when the fuse has burnt down. The fuse sound is
    // the sound source on the bomb's own object.
    engine::Ref<engine::SceneObject> Sparks;
    engine::Ref<engine::SceneObject> SparksTarget;

    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Bomb; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
    void Crash() override { Kill(0.01f); }
    // The delay is not consulted: a kill lights the fuse, which always burns about a second.
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor) override {}
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void ChangeColor(Tundrix_Engine::BallColor) override {}

    // The fuse is burning (or the bomb has gone off).
    bool FuseLit() const { return destroying; }

  protected:
    engine::Routine KillRoutine();
};

class BombColored : public Ball {
  public:
    // ---- template settings
    float Radius = 2.0f;
    float ExplosionForce = 5.0f;

    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::BombColored;
    }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Crash() override { Kill(0.01f); }
    void Explode(float delay) override { Kill(delay); }
    void Freeze() override;
    void Kill(float delay) override;
    // Always tinted, in either ball style: the bomb's shape already tells it apart.
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine KillRoutine(float delay);
    engine::Routine FreezeRoutine();
};

// The bombs' burst: the bang now, the debris a beat later.
class BombBallEffect : public Effect {
  public:
    engine::Ref<engine::AudioSource> crashBallSound;  // template
    void Emit(Ball* ball) override;

  protected:
    engine::Routine PlaySoundRoutine(float delay);
};

// The blast both bombs end with, run from the bomb's own routine (it ends with the bomb):
// pushes the balls within 2 × radius, bursts those within the radius after
// distance × factor seconds, one a frame, then rumbles, shakes the camera and removes the bomb.
engine::Routine BlastRoutine(Ball& bomb, float radius, float explosionForce, float factor);

}  // namespace Tundrix_Engine
