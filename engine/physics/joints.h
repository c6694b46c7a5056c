// SpringJoint2D: a spring between the centres of this object's Rigidbody2D and another.
#pragma once

#include <cstddef>

#include "engine/base/handle.h"
#include "engine/base/scene.h"

class b2Joint;

namespace engine {

class Rigidbody2D;

namespace detail {
class WorldState;
}

// Pulls the two bodies' centres toward `Distance` apart, oscillating at `Frequency` Hz with
// `DampingRatio` (0 = no damping, 1 = critical). Frequency 0 makes a rigid link. The joint is
// made as soon as this object's Rigidbody2D and the connected one both have bodies (at the
// latest at the next step), and goes away when either end is destroyed, the component is
// disabled or destroyed, or the connected body is cleared. Nothing is derived automatically:
// the distance is what is set (default 1).
//
// The solver is implicit: at 0.02 s a 20 Hz spring without damping behaves as a stiff link;
// a visible wobble needs about 5 Hz or less.
class SpringJoint2D : public Component {
  public:
    SpringJoint2D() = default;
    ~SpringJoint2D() override;

    // Joints come from a pool: a ball that joins another in play makes one, and a chain
    // reaction throws balls into each other by the dozen. Reserve fills the pool before play.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;
    static void Reserve(std::size_t count);
    // Pooled joints waiting to be made.
    static std::size_t Waiting();

    Rigidbody2D* ConnectedBody() const { return connected_.Get(); }
    // nullptr removes the joint. Connecting a body to itself is logged and ignored.
    void SetConnectedBody(Rigidbody2D* body);

    // Rest length in world units; values below 0.005 are raised to it. Negative or
    // non-finite values are logged and ignored.
    float Distance() const { return distance_; }
    void SetDistance(float distance);
    // Hz; 0 is rigid. Negative or non-finite values are logged and ignored.
    float Frequency() const { return frequency_; }
    void SetFrequency(float hz);
    float DampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float ratio);
    // Whether the joined colliders still collide with each other (default false).
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    // True while the joint is in the world.
    bool IsJoined() const { return joint_ != nullptr; }
    // The current distance between the two centres (0 when not joined).
    float CurrentLength() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class detail::WorldState;
    friend class Rigidbody2D;

    // Makes the joint if it is wanted and both bodies exist; otherwise waits for the next
    // step. Returns true when nothing more is to be done.
    bool TryJoin();
    void DestroyJoint();
    // Box2D destroyed the joint with one of its bodies.
    void JointLost();
    void ApplyParameters();
    bool Wanted() const;
    void WaitForBodies();

    Ref<Rigidbody2D> connected_;
    detail::WorldState* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    float distance_ = 1;
    float frequency_ = 1;
    float dampingRatio_ = 0;
    bool enableCollision_ = false;
    bool pending_ = false;  // in the world's list of joints waiting for bodies
    bool selfLogged_ = false;
};

}  // namespace engine
