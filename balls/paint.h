// The kinds that change colours. A brush ball carries a paint but never chains: touching a
// ball, it bursts and paints everything in reach in its colour; a coloured brush chains like a
// plain ball and paints the same way when it goes. A chameleon keeps fading through the colours
// of its neighbours and checks for a chain after each, so it completes whichever group it
// passes through. Painting never checks for a chain by itself.
#pragma once

#include "effects/effect.h"
#include "field/ball.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
}

namespace Tundrix_Engine {

class BrushBall : public Ball {
  public:
    BrushBall();
    engine::Ref<engine::ParticleSystem> PS;               // template; takes the paint's colour
    float BrushRadius = 1.6f;                             // template
    engine::Ref<engine::SpriteRenderer> ShadowRenderer;  // template; the paint, tinted

    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Brush; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine KillRoutine();
    BallStack paintTargets;
};

class BrushColored : public Ball {
  public:
    BrushColored();
    float BrushRadius = 1.6f;  // template

    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::BrushColored;
    }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine KillRoutine();
    BallStack paintTargets;
};

class ChameleonBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Chameleon;
    }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Kill(float delay) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;

  protected:
    engine::Routine ChangeColorCycleRoutine();
    engine::Routine ChangeColorRoutine(Tundrix_Engine::BallColor destColor);

};

// The paint's splash, in the paint's colour.
class BrushBallEffect : public Effect {
  public:
    engine::Ref<engine::ParticleSystem> BlobsPS, BrushPS;  // template
    void Emit(Ball* ball) override;
};

}  // namespace Tundrix_Engine
