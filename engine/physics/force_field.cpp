/*
 * Turns a circular area into per-step forces on bodies. FixedUpdate queries the current world for
 * colliders, reduces them to distinct eligible bodies and hands each the result of ForceAt. The
 * setters reject bad values and keep the old ones, so ForceAt can rely on a finite radius and a
 * unit axis.
 */
#include "engine/physics/force_field.h"

#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ForceField2D::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) {
        Debug::LogWarningf("physics: force field radius %g ignored", static_cast<double>(radius));
        return;
    }
    radius_ = radius;
}

void ForceField2D::SetStrength(float strength) {
    if (!std::isfinite(strength)) {
        Debug::LogWarning("physics: non-finite force field strength ignored");
        return;
    }
    strength_ = strength;
}

void ForceField2D::SetAxis(Vec2 axis) {
    const float m = axis.Magnitude();
    if (!std::isfinite(m) || m < 1e-6f) {
        Debug::LogWarning("physics: force field axis must be a finite, non-zero vector");
        return;
    }
    axis_ = axis / m;
}

// With radius 10, strength 10, Linear falloff, axis (1, 0) and offset (3, 4), AlongAxis measures
// distance 3, so k is 0.7 and the force (7, 0). The early return for radius 0 also protects the
// division by radius_.
Vec2 ForceField2D::ForceAt(Vec2 point) const {
    const Vec2 offset = point - GetTransform().Position().XY();
    if (radius_ <= 0 || offset.SqrMagnitude() > radius_ * radius_) return {};
    Vec2 dir;
    float distance = 0;
    if (direction_ == FieldDirection::Radial) {
        distance = offset.Magnitude();
        // At the very centre there is no way out: no force rather than a NaN.
        if (distance < 1e-6f) return {};
        dir = offset / distance;
    } else {
        const float along = Vec2::Dot(offset, axis_);
        distance = std::fabs(along);
        if (distance < 1e-6f) return {};
        dir = along > 0 ? axis_ : -axis_;
    }
    float k = 1;
    if (falloff_ == FieldFalloff::Linear) k = std::max(0.0f, 1.0f - distance / radius_);
    return dir * (strength_ * k);
}

void ForceField2D::FixedUpdate() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || radius_ <= 0 || strength_ == 0) return;
    const Vec2 centre = GetTransform().Position().XY();
    const Rigidbody2D* own = GetComponent<Rigidbody2D>();
    const int n = world->OverlapCircle(centre, radius_, found_.data(), kMaxBodies, mask_,
                                       /*includeTriggers=*/false);
    Collider** found = found_.data();
    for (int i = 0; i < n; ++i) {
        Rigidbody2D* body = found[i]->Body();
        if (!body || body == own || body->Type() != BodyType::Dynamic || !body->IsSimulated())
            continue;
        // A body with several shapes in the circle is pushed by its first one only.
        bool seen = false;
        // Compares with the earlier hits only, so the first collider of a body passes and later
        // ones are skipped.
        for (int j = 0; j < i && !seen; ++j) seen = found[j]->Body() == body;
        if (seen) continue;
        if (!affectsJoined_ && body->SpringJointCount() > 0) continue;
        const Vec2 f = ForceAt(body->Position());
        // AddForce wakes the body, so a zero force is not sent and a resting body can stay asleep.
        if (f.SqrMagnitude() > 0) body->AddForce(f, ForceMode::Force);
    }
    // Drops the pointers after use, so none outlives its collider in found_ between steps.
    std::fill(found, found + n, nullptr);
}

}  // namespace engine
