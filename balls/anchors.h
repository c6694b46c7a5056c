// The holders that hang a field, and the upper ball. An anchor is a colourless ball fixed in
// place; an anchored ball is a coloured ball that is also a holder and goes with its
// same-colour chain; a slider is a holder that rides a horizontal rail. The base search counts
// all three as bases, so a cluster joined to one does not fall, and the field manager counts
// them (a level whose last holder is gone falls, and the gun stops). How each body is held in
// place is its template's business (scene/ball_templates.cpp): the anchor makes itself
// kinematic, the others are held by their bodies' constraints.
#pragma once

#include "effects/effect.h"
#include "engine/physics/rigidbody.h"
#include "field/ball.h"

#include <optional>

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
    engine::Routine AnchoredCrashRoutine();
    // The template's hold, lifted while the ball waits in the gun and flies: it takes hold
    // where it lands.
    std::optional<engine::RigidbodyConstraints> heldConstraints;
};

// Rides its rail: the template leaves the body free along x only. Frozen, it stops sliding.
class SliderBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Slider; }
    bool Electrified() const override { return true; }
    bool IsHolder() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void Freeze() override;
    void Kill(float delay) override;
};

// A plain ball that joins whatever ball it touches and shows no colour; its template makes it
// float upward, so a cluster it belongs to is lifted rather than pulled down.
class UpperBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Upper; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void Freeze() override;
    void Kill(float delay) override;
};

// The anchor ball's burst (also the magnets').
class AnchorBallEffect : public Effect {
  public:
    void Emit(Ball* ball) override;
};

// The anchored ball's burst: its anchor falls away, tumbling toward the viewer.
class AnchoredBallEffect : public Effect {
  public:
    engine::Ref<engine::Rigidbody3D> AnchorBody;  // template
    void Emit(Ball* ball) override;

  private:
    // Where the anchor starts, kept from the first burst: a pooled clone's anchor fell and
    // spun the last time, and goes home before it falls again.
    bool homeKept = false;
    engine::Vec3 anchorHome;
    engine::Quat anchorTurn;
};

}  // namespace Tundrix_Engine
