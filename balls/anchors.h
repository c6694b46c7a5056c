// The holders that hang a field: an anchor is a colourless ball fixed in place; an anchored
// ball is a coloured ball that is also a holder and goes with its same-colour chain. The base
// search counts both as bases, so a cluster joined to one does not fall, and the field manager
// counts them (a level whose last holder is gone falls, and the gun stops).
#pragma once

#include "effects/effect.h"
#include "field/ball.h"

namespace Tundrix_Engine {

class AnchorBall : public Ball {
public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Anchor; }
    bool Electrified() const override { return true; }
    bool IsHolder() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Kill(float delay) override;

protected:
    engine::Routine FreezeRoutine();
    engine::Routine PlainKillRoutine(float delay);
};

class AnchoredBall : public Ball {
public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Anchored;
    }
    bool Colored() const override { return true; }
    bool Electrified() const override { return true; }
    bool IsHolder() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void Freeze() override;
    void Crash() override;
    void Kill(float delay) override;

protected:
    engine::Routine FreezeRoutine();
    engine::Routine AnchoredCrashRoutine();
    engine::Routine PlainKillRoutine(float delay);
};

// The anchor ball's burst.
class AnchorBallEffect : public Effect {
public:
    void Emit(Ball* ball) override;
};

// The anchored ball's burst: its anchor falls away, tumbling toward the viewer.
class AnchoredBallEffect : public Effect {
public:
    engine::Ref<engine::Rigidbody3D> AnchorBody;  // template
    void Emit(Ball* ball) override;
};

}  // namespace Tundrix_Engine
