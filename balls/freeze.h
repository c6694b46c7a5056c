// The ice kinds. A freeze ball bursts when it joins a ball and freezes everything in reach; a
// coloured freeze ball chains like a plain ball and bursts when it goes or when it is frozen; a
// nitrogen ball freezes whatever is joined to it and bursts on touching a ball; a fixed-freeze
// ball is a base that freezes whatever is joined to it; a block of ice shatters on any contact
// unless it hangs from a base. A frozen ball of any kind shatters on its next contact, so the
// blasts turn a part of the field brittle.
//
// The shatter effect lives here too: every frozen ball goes with its ice variant, every crashed
// ball with the plain one.
#pragma once

#include "effects/effect.h"
#include "field/ball.h"

#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace Tundrix_Engine {

class FreezeBall : public Ball {
  public:
    FreezeBall();
    float Radius = 1.5f;  // template
    float ExplosionForce = 5;
    engine::Ref<engine::SceneObject> Trace;  // template: the icy trail

    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Freeze; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
    void Crash() override { Kill(0); }
    void Explode(float delay) override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor) override {}
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void ChangeColor(Tundrix_Engine::BallColor) override {}

  protected:
    engine::Routine KillRoutine();
    BallStack blastTargets;
};

class FreezeColored : public Ball {
  public:
    FreezeColored();
    float Radius = 1.5f;  // template
    float ExplosionForce = 5;

    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::FreezeColored;
    }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override { Kill(0.02f); }
    void Crash() override { Kill(0.01f); }
    void Explode(float delay) override { Kill(delay); }
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine KillRoutine();
    BallStack blastTargets;
};

class NitrogenBall : public Ball {
  public:
    NitrogenBall();
    float FreezeRadius = 1.5f;  // template
    float ExplosionForce = 3;
    engine::Ref<engine::SceneObject> Trace;  // template

    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Nitrogen;
    }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
    void Crash() override { Kill(0); }
    void Explode(float delay) override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor) override {}
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) override;
    void ChangeColor(Tundrix_Engine::BallColor) override {}

  protected:
    engine::Routine KillRoutine();
    BallStack blastTargets;
};

// A base of ice. Whether its body is pinned in place is the template's choice (FixedInPlace);
// pinned, it holds up what hangs from it the way an anchor does.
class FixedFreezeBall : public Ball {
  public:
    bool FixedInPlace = true;  // template

    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::FixedFreeze;
    }
    bool Electrified() const override { return true; }
    bool IsHolder() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) override;
};

// The block of ice.
class FrozenBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Frozen; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Crash() override;
    void Kill(float delay) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine FrozenCrashRoutine();
};

// ---------------------------------------------------------------- effects

// The shatter: a handful of the template's fragments fly on in the ball's direction and toward
// the viewer, spinning, in the ball's colour.
class CrashedBallEffect : public Effect {
  public:
    // One renderer and one body per fragment, parallel; the fragments start inactive.
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    std::vector<engine::Ref<engine::Rigidbody3D>> bodies;

  protected:
    engine::Color ballColor;
    engine::Vec2 ballVel;

  public:
    engine::Ref<engine::AudioSource> CrashSound;  // template, optional

    void Emit(Ball* ball) override;
    // How many fragments the last Emit threw (at least 3, fewer than the template has).
    int Thrown() const { return thrown; }

  protected:
    // A pooled clone comes back with its fragments where the last throw left them: every
    // fragment goes back home, inactive and still, before a new throw.
    void ResetFragments();
    // Throws the first `count` fragments with velocity `vel` and an impulse of `impulse`
    // scaled by a random 0.5..1 each; `tint` also colours them and caps their spin.
    void Throw(int count, engine::Vec2 vel, engine::Vec3 impulse, bool tint);
    int thrown = 0;
    std::vector<engine::Vec3> homes;  // each fragment's local position in the template
};

// The ice variant: the same shatter with ice fragments.
class FrozenBallEffect : public CrashedBallEffect {};

class FreezeBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};

class NitrogenBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};

}  // namespace Tundrix_Engine
