// The lightning balls: coloured balls that destroy every ball of their colour, one after
// another, with bolts. The plain one goes off when it touches a ball; the coloured one chains
// like a plain ball and strikes only when it is killed (unless it is frozen by then). A strike
// electrifies its target, which dies a moment later; a struck coloured lightning ball starts
// its own strikes, so lightning spreads through every one of the colour.
#pragma once

#include "effects/effect.h"
#include "field/ball.h"

namespace engine {
class SpriteRenderer;
}

namespace Tundrix_Engine {

class LightningBall : public Ball {
  public:
    // The glow under the ball, tinted with the ball (template).
    engine::Ref<engine::SpriteRenderer> ShadowRenderer;

    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Lightning;
    }
    bool Colored() const override { return true; }
    // A ball made without a colour takes a random one of the palette.
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void Crash() override;
    void Kill(float delay) override;

    // The next ball to strike: the first registered coloured ball of this colour that is not
    // this ball, not dying, not a plain lightning ball and not a fixed base ball; or none.
    Ball* GetBallForDestroy();
    // Strikes still allowed.
    int Limit() const { return limit; }

  protected:
    int limit = 100;
    engine::Routine CrashRoutine();
};

class LightningColored : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::LightningColored;
    }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Crash() override;
    void Kill(float delay) override;

    Ball* GetBallForDestroy();
    int Limit() const { return limit; }

  protected:
    int limit = 100;
    engine::Routine CrashRoutine();
    engine::Routine FreezeRoutine();
};

// A lightning ball's end, and the flash on a ball that electricity kills.
class LightningBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};

}  // namespace Tundrix_Engine
