/*
 * Forces and torques become accelerations or velocity changes as they are added, using the mass,
 * inertia and rotation of that moment. Continuous modes pile up in two pending sums that Step
 * consumes and clears, while instant modes alter the velocities directly. Step then integrates
 * velocity first and moves the transform with the new velocity.
 */
#include "engine/render/rigidbody3d.h"

#include "engine/base/log.h"

#include <cmath>

namespace engine {

namespace {
constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
}

void Rigidbody3D::SetMass(float mass) {
    // The negated test also catches NaN, which a plain mass <= 0 would let through. Accepted
    // values below 1e-4 are raised to it, so divisions by mass_ stay finite for ordinary forces.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Debug::LogWarningf("Rigidbody3D %s: ignoring mass %g", Object().Name().c_str(),
                           static_cast<double>(mass));
        return;
    }
    mass_ = std::max(mass, 1e-4f);
}

void Rigidbody3D::SetInertiaSphere(float radius) {
    box_ = false;
    radius_ = std::max(std::fabs(radius), 1e-3f);
}

void Rigidbody3D::SetInertiaBox(Vec3 size) {
    box_ = true;
    boxSize_ = {std::max(std::fabs(size.x), 1e-3f), std::max(std::fabs(size.y), 1e-3f),
                std::max(std::fabs(size.z), 1e-3f)};
}

// Computed on demand, so a later SetMass or shape change needs no refresh. The defaults, mass 1
// and radius 0.5, give 0.4 * 0.25 = 0.1 on each axis; a unit box of mass 1 gives 2 / 12, about
// 0.167.
Vec3 Rigidbody3D::InertiaTensor() const {
    if (!box_) {
        float i = 0.4f * mass_ * radius_ * radius_;
        return {i, i, i};
    }
    const Vec3 s = boxSize_;
    const float k = mass_ / 12.0f;
    return {k * (s.y * s.y + s.z * s.z), k * (s.x * s.x + s.z * s.z), k * (s.x * s.x + s.y * s.y)};
}

void Rigidbody3D::AddForce(Vec3 force, ForceMode3D mode) {
    switch (mode) {
        case ForceMode3D::Force:
            pendingAcceleration_ += force / mass_;
            break;
        case ForceMode3D::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode3D::Impulse:
            velocity_ += force / mass_;
            break;
        case ForceMode3D::VelocityChange:
            velocity_ += force;
            break;
    }
}

Vec3 Rigidbody3D::ApplyInverseInertia(Vec3 worldTorque) const {
    Quat r = GetTransform().Rotation();
    // The moments are per body axis, so the torque is turned into the body frame, divided there,
    // and turned back.
    Vec3 local = r.Inverse() * worldTorque;
    Vec3 inertia = InertiaTensor();
    Vec3 alpha{local.x / inertia.x, local.y / inertia.y, local.z / inertia.z};
    return r * alpha;
}

void Rigidbody3D::AddWorldTorque(Vec3 torque, ForceMode3D mode) {
    switch (mode) {
        case ForceMode3D::Force:
            pendingAngularAcceleration_ += ApplyInverseInertia(torque);
            break;
        case ForceMode3D::Acceleration:
            pendingAngularAcceleration_ += torque;
            break;
        case ForceMode3D::Impulse:
            angularVelocity_ += ApplyInverseInertia(torque);
            break;
        case ForceMode3D::VelocityChange:
            angularVelocity_ += torque;
            break;
    }
}

void Rigidbody3D::AddTorque(Vec3 torque, ForceMode3D mode) {
    AddWorldTorque(torque, mode);
}

void Rigidbody3D::AddRelativeTorque(Vec3 torque, ForceMode3D mode) {
    AddWorldTorque(GetTransform().Rotation() * torque, mode);
}

void Rigidbody3D::FixedUpdate() {
    Step(GetScene().Clock().fixedDeltaTime);
}

void Rigidbody3D::Step(float dt) {
    if (kinematic_ || !(dt > 0)) {
        // Forces gathered while kinematic are dropped here, so they cannot burst out when the body
        // is released.
        pendingAcceleration_ = {};
        pendingAngularAcceleration_ = {};
        return;
    }
    Vec3 accel = pendingAcceleration_ + (useGravity_ ? kGravity : Vec3{});
    velocity_ += accel * dt;
    // This form of damping never reverses the velocity, however large drag_ * dt gets: drag 1 at
    // dt 0.02 scales by about 0.98.
    velocity_ *= 1.0f / (1.0f + drag_ * dt);
    angularVelocity_ += pendingAngularAcceleration_ * dt;
    angularVelocity_ *= 1.0f / (1.0f + angularDrag_ * dt);
    float speed = angularVelocity_.Magnitude();
    if (speed > maxAngularVelocity_) angularVelocity_ *= maxAngularVelocity_ / speed;
    pendingAcceleration_ = {};
    pendingAngularAcceleration_ = {};

    Transform& t = GetTransform();
    t.SetPosition(t.Position() + velocity_ * dt);
    float angle = angularVelocity_.Magnitude() * dt;
    // Without rotation there is no axis to turn about.
    if (angle > 0) {
        Quat spin = Quat::AngleAxis(angle * kRad2Deg, angularVelocity_);
        // The spin multiplies from the left because its axis is in world space; normalizing stops
        // rounding drift from building up over many steps.
        t.SetRotation((spin * t.Rotation()).Normalized());
    }
}

}  // namespace engine
