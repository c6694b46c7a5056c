// A light rigid body for decorative debris drawn in perspective (coins, shatter fragments, a
// falling anchor): gravity, drag, forces and torques integrated at the fixed step, moving its
// object's transform. No collisions; independent of the 2D physics.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"

namespace engine {

enum class ForceMode3D : std::uint8_t {
    Force,           // mass-scaled, acts over the next step
    Acceleration,    // acts over the next step, ignoring mass (and inertia for torques)
    Impulse,         // mass-scaled, changes the velocity at once
    VelocityChange,  // changes the velocity at once, ignoring mass (and inertia)
};

class Rigidbody3D : public Component {
  public:
    Rigidbody3D() = default;

    // Kept above 1e-4 (a non-positive mass is logged and ignored).
    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular damping per second: each step scales velocity by 1 / (1 + drag·dt).
    float Drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = std::max(0.0f, drag); }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    // Kinematic bodies ignore forces and do not move by themselves.
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool on) { kinematic_ = on; }
    // Radians a second; the angular velocity is clamped to it every step.
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radPerSecond) {
        maxAngularVelocity_ = std::max(0.0f, radPerSecond);
    }

    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v) { velocity_ = v; }
    // World axis × radians a second.
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 w) { angularVelocity_ = w; }

    void AddForce(Vec3 force, ForceMode3D mode = ForceMode3D::Force);
    // A torque about a world axis.
    void AddTorque(Vec3 torque, ForceMode3D mode = ForceMode3D::Force);
    // A torque about an axis of the body's own frame.
    void AddRelativeTorque(Vec3 torque, ForceMode3D mode = ForceMode3D::Force);

    // The rotational inertia of a solid sphere of `radius` (the default: 0.5) or of a box
    // of `size`, scaled by the mass.
    void SetInertiaSphere(float radius);
    void SetInertiaBox(Vec3 size);
    // Principal moments in the body frame, for the current mass and shape.
    Vec3 InertiaTensor() const;

    // One integration step of `dt` seconds (FixedUpdate runs it at the fixed step).
    void Step(float dt);

  protected:
    void FixedUpdate() override;

  private:
    // World angular acceleration (or velocity change) from a world torque, through the
    // body-frame inertia.
    Vec3 ApplyInverseInertia(Vec3 worldTorque) const;
    void AddWorldTorque(Vec3 torque, ForceMode3D mode);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    float maxAngularVelocity_ = 7.0f;
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Vec3 pendingAcceleration_;         // world, from Force/Acceleration since the last step
    Vec3 pendingAngularAcceleration_;  // world
    bool box_ = false;
    float radius_ = 0.5f;
    Vec3 boxSize_{1, 1, 1};
};

}  // namespace engine
