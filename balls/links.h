// The links: balls that join others at a distance or through a chain, and that effects do not
// destroy. None of them is coloured, so none has to be cleared from the field.
//   - ChainBall joins everything it touches, draws a chain segment to each neighbour, and goes
//     when its last joint is gone; bombs, hammers, freezing and paint leave it alone.
//   - DistanceBall joins with long, soft springs drawn as a bolt in the neighbour's colour.
//   - FixedDistanceBall is a distance ball that is also a holder (its template holds it still);
//     SliderDistanceBall is one that rides a slider rail.
#pragma once

#include "field/ball.h"

namespace Tundrix_Engine {

class ChainBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Chain; }
    float JointFrequency() const override { return 10.0f; }
    bool CanDestroy() const override { return false; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
    void Crash() override {}
    void Explode(float) override {}
    void Brush(Ball&) override {}
    void Kill(float delay) override;
    // No wall or ball handling of its own: it joins whatever ball it touches.
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) override;
    // Always true; the chain ball goes with its last joint.
    bool Unjoin(Ball& ball) override;
};

class DistanceBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Distance;
    }
    float JointLength() const override { return 2.0f; }
    float JointFrequency() const override { return 3.0f; }
    bool CanDestroy() const override { return false; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
    void Crash() override {}
    void Kill(float delay) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    // Each new joint is drawn as a bolt in the neighbour's colour.
    void AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) override;
};

class FixedDistanceBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::FixedDistance;
    }
    float JointLength() const override { return 2.0f; }
    float JointFrequency() const override { return 3.0f; }
    bool Electrified() const override { return true; }
    bool IsHolder() const override { return true; }
    bool CanDestroy() const override { return false; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
    void Crash() override {}
    void Kill(float delay) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) override;
};

class SliderDistanceBall : public FixedDistanceBall {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::SliderDistance;
    }
};

}  // namespace Tundrix_Engine
