// The magnet family: four fixed kinds, made kinematic when they are created, none coloured.
//   - MagnetBall is a holder: balls join it, and a cluster joined to it does not fall.
//   - AntimagnetBall refuses every joint and ignores every contact.
//   - The flat variants refuse joints and cannot be frozen; the flat antimagnet is also a
//     trigger, so balls pass through it and bursts and pushes do not see it.
// The pull or push on loose balls is the template's force field (engine::ForceField2D,
// scene/ball_templates.cpp); the code only switches it: on in the field, off in the gun and
// once the magnet has frozen.
#pragma once

#include "field/ball.h"

namespace Tundrix_Engine {

class MagnetBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Magnet; }
    bool IsHolder() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Kill(float delay) override;
};

class MagnetBallFlat : public MagnetBall {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::MagnetFlat;
    }
    bool CanJoin() const override { return false; }
    bool CanDestroy() const override { return false; }
    void Freeze() override {}
};

class AntimagnetBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::Antimagnet;
    }
    bool CanJoin() const override { return false; }
    bool CanDestroy() const override { return false; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Kill(float delay) override;
    void JoinNearBalls(float, bool) override {}
    // No wall effect, no vibration, and a frozen antimagnet does not shatter on contact.
    void OnBallCollisionEnter(const engine::Contact&) override {}
    void OnBallTriggerEnter(engine::Collider&) override {}
};

class AntimagnetBallFlat : public AntimagnetBall {
  public:
    Tundrix_Engine::BallType BallType() const override {
        return Tundrix_Engine::BallType::AntimagnetFlat;
    }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override {}
};

}  // namespace Tundrix_Engine
