// Internal to engine/physics: the Box2D world and the bookkeeping that ties bodies, fixtures
// and joints to components. Only the physics sources include this (and with it Box2D).
#pragma once

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/scene.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::detail {

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// The half-angle quaternion of a 2D rotation, from its cosine and sine without a call to
// a trigonometric function (this runs for every awake body every step).
inline Quat QuatFromRot(const b2Rot& r) {
    const float w = 1.0f + r.c;
    const float n = std::sqrt(w * w + r.s * r.s);
    if (n < 1e-6f) return {0, 0, 1, 0};  // half a turn
    return {0, 0, r.s / n, w / n};
}

inline bool IsFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// One Box2D body and the object it moves. Owned by the world; a Rigidbody2D or a collider's
// own static body points to it.
struct BodyRecord {
    b2Body* body = nullptr;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for a collider's own static body
    Collider* ownerCollider = nullptr;
    // The transform's WorldVersion when physics last wrote or read it: a different value
    // means game code moved the object.
    std::uint64_t syncedVersion = 0;
    float z = 0;  // kept on write-back
    Vec3 scale{1, 1, 1};
    // Positions after the last two steps, for drawing in between.
    b2Vec2 prev{0, 0};
    b2Vec2 curr{0, 0};
    Vec3 drawOffset;
    b2Vec2 lockPosition{0, 0};  // where frozen axes hold
    std::uint8_t lockAxes = 0;  // bit 0: x frozen, bit 1: y frozen
    bool enabled = true;
    bool moving = false;  // a non-static Rigidbody2D: its transform follows the body
    bool interpolate = false;
    std::size_t index = 0;  // in the world's body list
};

inline Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

// A contact or trigger overlap that began during a step, kept until the step is over.
struct QueuedContact {
    Ref<Collider> a;
    Ref<Collider> b;
    bool sensor = false;
    int pointCount = 0;
    b2Vec2 points[2];
    float separations[2] = {0, 0};
    b2Vec2 normal{0, 0};            // from a toward b
    b2Vec2 relativeVelocity{0, 0};  // b's velocity minus a's
};

// Turns a collider's object-local shapes into fixtures on a body.
class FixtureBuilder {
  public:
    FixtureBuilder(Collider& collider, b2Body& body, Vec3 scale, b2Filter filter)
        : collider_(collider), body_(body), scale_(scale), filter_(filter) {}

    void AddCircle(Vec2 center, float radius);
    void AddEdge(Vec2 a, Vec2 b);

  private:
    void Add(const b2Shape& shape);
    Vec2 Scaled(Vec2 p) const { return {p.x * scale_.x, p.y * scale_.y}; }

    Collider& collider_;
    b2Body& body_;
    Vec3 scale_;
    b2Filter filter_;
};

class WorldState final : public b2ContactListener, public b2DestructionListener {
  public:
    explicit WorldState(Vec2 gravity);
    ~WorldState() override;
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    // A body for `obj` placed at its transform; `rb` null makes a collider's static body.
    BodyRecord* CreateBody(b2BodyDef def, SceneObject& obj, Rigidbody2D* rb, Collider* owner);
    void DestroyBody(BodyRecord* record);
    // Takes the body out of or back into the simulation; back in, it starts from the
    // transform's current placement.
    void SetBodyEnabled(BodyRecord& record, bool enabled);

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    b2Filter FilterFor(int layer) const;

    void AddPendingJoint(SpringJoint2D& joint);

    void Step(float dt);
    void UpdateInterpolation(float alpha);
    Vec3 DrawOffset(const SceneObject& obj) const;

    void SetLayerCollision(int a, int b, bool collide);
    std::uint16_t MaskOf(int layer) const { return matrix_[static_cast<std::size_t>(layer)]; }

    b2World world;
    b2Body* ground = nullptr;  // static anchor for position locks

  private:
    // b2ContactListener: runs inside b2World::Step, where the world is locked.
    void BeginContact(b2Contact* contact) override;
    // b2DestructionListener: Box2D destroyed these with their body.
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    void PullTransform(BodyRecord& r);
    void PushTransform(BodyRecord& r);
    void HoldLocks(BodyRecord& r);
    void RebuildShapes(BodyRecord& r);
    void ResolvePendingJoints();
    void RefreshFilters();
    void DeliverContacts();
    void DeliverSide(const QueuedContact& q, bool sideA);

    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::unordered_map<const SceneObject*, BodyRecord*> rigidbodyOf_;
    std::vector<Collider*> colliders_;
    std::vector<Ref<SpringJoint2D>> pendingJoints_;
    std::vector<QueuedContact> contacts_;
    std::array<std::uint16_t, kPhysicsLayerCount> matrix_{};
    bool filtersDirty_ = false;
    bool anyDrawOffset_ = false;
    bool delivering_ = false;
};

}  // namespace engine::detail
