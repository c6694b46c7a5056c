// Colliders: the shapes of an object for contacts, triggers and queries. A collider belongs to
// the Rigidbody2D on its own object; on an object without one it gets its own static body at
// the object's transform (walls). Shapes are given in the object's local space and follow its
// scale.
#pragma once

#include "engine/base/math.h"
#include "engine/base/scene.h"

#include <vector>

class b2Fixture;

namespace engine {

class Rigidbody2D;

namespace detail {
class WorldState;
class FixtureBuilder;
struct BodyRecord;
}  // namespace detail

// Surface response, mixed between two colliders as Box2D does: friction by geometric mean,
// restitution (bounciness) by maximum.
struct PhysicsMaterial {
    float friction = 0.4f;
    float restitution = 0.0f;  // 0 stops dead, 1 bounces back at full speed
};

// Base of every collider. Disabling the component removes its shapes from the simulation;
// destroying it at run time removes them and keeps the body.
class Collider : public Component {
  public:
    Collider() = default;
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerBegin) and lets everything pass through. As for
    // solid contacts, at least one of the two bodies must be dynamic: a static trigger zone
    // does not notice a kinematic body.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    const PhysicsMaterial& Material() const { return material_; }
    // Out-of-range values are logged and clamped (friction >= 0, restitution 0..1).
    void SetMaterial(PhysicsMaterial material);

    // The Rigidbody2D whose body carries this collider's shapes, or nullptr for a collider on
    // its own static body (or not in the simulation).
    Rigidbody2D* Body() const { return attachedBody_; }
    // True while the collider's shapes are in the world (a collider with no valid shape, or
    // whose object is inactive, has none).
    bool IsSimulated() const { return !fixtures_.empty(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Rebuilds the shapes after a change of geometry.
    void Rebuild();

  private:
    friend class detail::WorldState;
    friend class detail::FixtureBuilder;
    friend class Rigidbody2D;

    // Adds this collider's shapes, in its object's local space.
    virtual void BuildShapes(detail::FixtureBuilder& builder) const = 0;

    // Puts the shapes on `rb`'s body, or on an own static body when `rb` is null. Does
    // nothing while the collider is inactive or there is no world.
    void Attach(Rigidbody2D* rb);
    // Finds the body to attach to (the object's Rigidbody2D or an own static body).
    void AttachToObjectBody();
    // Takes the shapes out, and the own static body with them.
    void Detach();
    // Called when the host body is going away with the shapes still on it.
    void ForgetHost();
    void CreateFixtures();
    void DestroyFixtures();
    void ApplyFilter();

    detail::WorldState* world_ = nullptr;
    detail::BodyRecord* host_ = nullptr;     // the body carrying the shapes
    detail::BodyRecord* ownBody_ = nullptr;  // our static body, when there is no Rigidbody2D
    Rigidbody2D* attachedBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::size_t listIndex_ = 0;  // in the world's collider list while fixtures exist
    int appliedLayer_ = -1;
    bool isTrigger_ = false;
    PhysicsMaterial material_;
};

// A circle of `radius` around `offset` (object-local). The radius scales with the larger of
// the object's x and y scale.
class CircleCollider2D : public Collider {
  public:
    CircleCollider2D() = default;
    // Invalid values are logged and the defaults (0.5, no offset) kept.
    explicit CircleCollider2D(float radius, Vec2 offset = {});

    float Radius() const { return radius_; }
    // A non-positive or non-finite radius is logged and ignored.
    void SetRadius(float radius);
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);

  private:
    void BuildShapes(detail::FixtureBuilder& builder) const override;

    float radius_ = 0.5f;
    Vec2 offset_;
};

// An open polyline through object-local points, solid from both sides (a ball meets it from
// above or below alike). Segments shorter than Box2D can handle are dropped with a warning.
class EdgeCollider2D : public Collider {
  public:
    EdgeCollider2D() = default;
    explicit EdgeCollider2D(std::vector<Vec2> points);

    const std::vector<Vec2>& Points() const { return points_; }
    // Replaces the polyline (at run time too). Fewer than two points leave the collider
    // without shapes, with a warning.
    void SetPoints(std::vector<Vec2> points);

  private:
    void BuildShapes(detail::FixtureBuilder& builder) const override;

    std::vector<Vec2> points_;
};

}  // namespace engine
