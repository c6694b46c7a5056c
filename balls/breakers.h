// The kinds about breaking. A hammer crashes every ball it hits hard enough and survives unless
// it hits at an extreme speed; a cracked ball breaks on its first contact with anything; a rust
// ball must be cleared but never chains, and breaks only to a crash, a blast, or a touch while
// frozen; a bubble hangs on soft joints and pops on its first contact unless it is a base.
#pragma once

#include "balls/freeze.h"
#include "effects/effect.h"
#include "field/ball.h"

namespace Tundrix_Engine {

class HammerBall : public Ball {
  public:
    float Force = 60;  // template: the push given to the ball it hits

    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Hammer; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor) override {}
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void ChangeColor(Tundrix_Engine::BallColor) override {}

    // Above this speed a hit breaks the hammer; at or below the lower one it does nothing.
    static constexpr float BREAK_SPEED = 50;
    static constexpr float HIT_SPEED = 2;

  protected:
    engine::Routine HammerKillRoutine(float delay);
};

class CrashedBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Crashed;
    }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Crash() override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine CrashedCrashRoutine();
};

class RustBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Rust; }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Crash() override { Kill(0.01f); }
    void Explode(float delay) override { Kill(delay); }
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
};

class BubbleBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Bubble; }
    float JointFrequency() const override { return 10.0f; }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Crash() override;
    void Explode(float delay) override { Kill(delay); }
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine BubbleCrashRoutine();
};

// ---------------------------------------------------------------- effects

// The hammer's shatter throws a second set of fragments at the hammer's own speed.
class HammerBallEffect : public CrashedBallEffect {
  public:
    void Emit(Ball* ball) override;
};

class RustBallEffect : public CrashedBallEffect {
  public:
    void Emit(Ball* ball) override;
};

class BubbleBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};

}  // namespace Tundrix_Engine
