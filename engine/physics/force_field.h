// ForceField2D: an area that pushes or pulls the dynamic bodies in it, every physics step.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "engine/physics/physics.h"

#include <array>
#include <cstdint>

namespace engine {

class Collider;
class Rigidbody2D;

// Which way the field acts on a body at offset d from the field's centre.
enum class FieldDirection : std::uint8_t {
    Radial,     // along d: straight away from (or toward) the centre
    AlongAxis,  // along Axis() only, by the side of the line through the centre that the body
                // is on; a body on that line feels nothing
};

// How the strength changes with the distance measured in the field's direction.
enum class FieldFalloff : std::uint8_t {
    Constant,  // the full strength everywhere in the circle
    Linear,    // the full strength at the centre, nothing at the rim
};

// Every physics step, before the world steps (FixedUpdate), the field finds the bodies whose
// solid shapes overlap the circle of Radius() around its object (Box2D's broad phase, confirmed
// against the real shapes) and applies ForceAt(the body's centre) to each for that step, so a
// body feels the field while its centre is in the circle. Only dynamic bodies that are
// simulated feel it; the body the field's own object carries does not, and each body is pushed
// once however many shapes it has. A positive strength pushes away, a negative
// one pulls in. Nothing is allocated per step: at most kMaxBodies shapes are looked at.
class ForceField2D : public Component {
  public:
    static constexpr int kMaxBodies = 64;

    float Radius() const { return radius_; }
    // Negative or non-finite values are logged and ignored.
    void SetRadius(float radius);
    // Newtons at full strength; positive pushes, negative pulls. Non-finite is logged and
    // ignored.
    float Strength() const { return strength_; }
    void SetStrength(float strength);
    FieldDirection Direction() const { return direction_; }
    void SetDirection(FieldDirection direction) { direction_ = direction; }
    // The axis of FieldDirection::AlongAxis, in world space; kept normalised. A zero or
    // non-finite axis is logged and ignored.
    Vec2 Axis() const { return axis_; }
    void SetAxis(Vec2 axis);
    FieldFalloff Falloff() const { return falloff_; }
    void SetFalloff(FieldFalloff falloff) { falloff_ = falloff; }
    // The layers whose colliders feel the field (default: all).
    LayerMask Mask() const { return mask_; }
    void SetMask(LayerMask mask) { mask_ = mask; }
    // When false, a body held by a spring joint (not counting position locks) is left alone:
    // the field acts on loose bodies only. Default true.
    bool AffectsJoinedBodies() const { return affectsJoined_; }
    void SetAffectsJoinedBodies(bool affects) { affectsJoined_ = affects; }

    // The force the field gives a body whose centre is at `point` (world), whatever its
    // kind; zero outside the circle. What FixedUpdate applies.
    Vec2 ForceAt(Vec2 point) const;

  protected:
    void FixedUpdate() override;

  private:
    std::array<Collider*, kMaxBodies> found_{};
    float radius_ = 1;
    float strength_ = 0;
    FieldDirection direction_ = FieldDirection::Radial;
    FieldFalloff falloff_ = FieldFalloff::Constant;
    Vec2 axis_{1, 0};
    LayerMask mask_ = LayerMask::All();
    bool affectsJoined_ = true;
};

}  // namespace engine
