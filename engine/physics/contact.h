// What a component hears in OnContactBegin: the two colliders, where they touch and how fast
// they met. Seen from the receiving side: `collider` is the other one.
#pragma once

#include "engine/base/math.h"

#include <cassert>

namespace engine {

class Collider;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
    Vec2 point;            // world position
    Vec2 normal;           // unit, from the other collider toward this one
    float separation = 0;  // negative when the shapes overlap
};

// Valid during the OnContactBegin call only: keep Refs, not these pointers.
struct Contact {
    Collider* collider = nullptr;           // the other collider
    Collider* otherCollider = nullptr;      // the receiving side's own collider
    Collider* thisCollider = nullptr;       // the same as otherCollider, named for what it is
    SceneObject* gameObject = nullptr;      // the other collider's object
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body, if any
    Rigidbody2D* otherRigidbody = nullptr;  // the receiving side's body, if any
    // Unit, from the other collider toward this one (the surface normal of the other).
    Vec2 normal;
    // The other body's velocity minus this body's, when the contact began.
    Vec2 relativeVelocity;

    ContactPoint2D points[2];
    int pointCount = 0;

    // World contact points: 1 or 2 (a circle touches at one).
    int ContactCount() const { return pointCount; }
    const ContactPoint2D& GetContact(int i) const {
        assert(i >= 0 && i < pointCount && "contact point index out of range");
        return points[i];
    }
};

}  // namespace engine
