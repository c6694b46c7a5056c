// Rigidbody2D: puts its object under the physics simulation. The colliders on the same
// object become its shapes.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <vector>

class b2Joint;

namespace engine {

namespace detail {
class WorldState;
struct BodyRecord;
}  // namespace detail

enum class BodyType : std::uint8_t {
    Dynamic,    // moved by forces, gravity, contacts and joints
    Kinematic,  // infinite mass: moved only by its velocity or by moving its transform
    Static,     // never moves unless its transform is moved
};

enum class ForceMode : std::uint8_t {
    Force,    // applied over the next step (newtons)
    Impulse,  // an instant change of momentum (newton-seconds)
};

// How a body touches bodies moving fast enough to cross each other in one step.
enum class CollisionDetection : std::uint8_t { Discrete, Continuous };

// Axes a body may not move or turn on, whatever hits or pulls it.
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = 3,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) |
                                             static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) &
                                             static_cast<std::uint8_t>(b));
}
// True when every flag of `flags` is set in `value`.
constexpr bool HasAll(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (value & flags) == flags;
}

// A simulated body. Created when the component is first enabled in an active object, at the
// object's world position and z-rotation, with the physics world current then; destroyed
// with the component. Deactivating the object (or disabling the component) takes the body
// out of the simulation; reactivating puts it back where the transform is then. Settings
// made before the body exists are kept and applied when it is made.
//
// Game code moves a body either through it (velocity, forces) or by moving its transform
// (a teleport, noticed at the next step). Units: positions in world units, angles in
// degrees, angular velocity in degrees per second.
class Rigidbody2D : public Component {
  public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    BodyType Type() const { return type_; }
    // Switching keeps the body, its colliders, joints and velocity.
    void SetType(BodyType type);
    bool IsKinematic() const { return type_ == BodyType::Kinematic; }
    // true: Kinematic; false: Dynamic.
    void SetIsKinematic(bool kinematic) {
        SetType(kinematic ? BodyType::Kinematic : BodyType::Dynamic);
    }

    // The body's position and z-rotation (what the last step produced; the transform's
    // until the body exists).
    Vec2 Position() const;
    float Rotation() const;

    // Linear velocity in units/s. No body moves more than 2 units in one step (100 units/s at
    // 0.02 s); faster speeds are cut. Frozen axes keep zero velocity.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise positive.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // Linear damping (per second); 0 keeps speed.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    // Angular damping (per second). Joined field balls keep their spin for ever without it,
    // and a spinning field never sleeps.
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // The body's mass, default 1, kept whatever colliders are added or removed (the shapes
    // decide only how it is spread). A non-positive or non-finite mass is logged and ignored.
    float Mass() const { return mass_; }
    void SetMass(float mass);

    // Applied at the centre of mass; wakes the body. Only dynamic bodies respond. Before the
    // body exists an impulse changes the starting velocity and a force is dropped.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    // Applied at a world point (so it may also spin the body); wakes the body.
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    RigidbodyConstraints Constraints() const { return constraints_; }
    // Frozen position axes stay where the body is when the freeze is set (or where it is
    // teleported to later); they hold under contacts and joints.
    void SetConstraints(RigidbodyConstraints constraints);

    // Whether the renderer draws the body between its last two steps (default on; applies to
    // dynamic and velocity-driven kinematic bodies, static ones never move).
    bool Interpolate() const { return interpolate_; }
    void SetInterpolate(bool on);

    CollisionDetection Detection() const { return detection_; }
    void SetCollisionDetection(CollisionDetection mode);

    // Spring joints (SpringJoint2D) holding this body now; position locks are not counted.
    int SpringJointCount() const;

    void WakeUp();
    void Sleep();
    // False without a body; a body out of the simulation is neither awake nor sleeping.
    bool IsAwake() const;
    bool IsSleeping() const;
    // True while the body exists and takes part in the simulation.
    bool IsSimulated() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class detail::WorldState;
    friend class Collider;
    friend class SpringJoint2D;

    void CreateBody();
    void DestroyBody();
    // Re-applies the explicit mass after Box2D recomputed it from the shapes.
    void ApplyMass();
    void ApplyConstraints();
    void ApplyLockJoint();
    void DestroyLockJoint();
    void RefreshSprings();
    void MaskFrozenVelocity();

    detail::WorldState* world_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
    std::vector<Collider*> colliders_;  // those whose shapes are on this body
    b2Joint* lockJoint_ = nullptr;

    BodyType type_ = BodyType::Dynamic;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetection detection_ = CollisionDetection::Discrete;
    bool interpolate_ = true;
    Vec2 velocity_;              // until the body exists
    float angularVelocity_ = 0;  // degrees/s, until the body exists
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float mass_ = 1;
};

}  // namespace engine
