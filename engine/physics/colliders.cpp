/*
 * Ties a component's shapes to a Box2D body and keeps the two in step. Enabling leads to Attach,
 * which picks the host body, registers with the world and builds fixtures; disabling or destroying
 * leads to Detach, which undoes this. A null host_ means unattached: Detach, ForgetHost and
 * Rebuild then return at once, so geometry can be set beforehand and is only stored. The circle
 * and edge setters check their input, store it and call Rebuild, which reaches their BuildShapes
 * through CreateFixtures.
 */
#include "engine/physics/colliders.h"

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using detail::IsFinite;

// ---------------------------------------------------------------- Collider

Collider::~Collider() = default;

void Collider::OnEnable() {
    AttachToObjectBody();
}

void Collider::OnDisable() {
    Detach();
}

void Collider::OnDestroy() {
    Detach();
}

void Collider::AttachToObjectBody() {
    if (Rigidbody2D* rb = GetComponent<Rigidbody2D>()) {
        // Without a record the Rigidbody2D has no body to carry shapes yet. Falling through to
        // Attach(nullptr) here would give the object a static body of its own beside the coming
        // one.
        if (rb->record_) {
            Attach(rb);
        } else {
            // The body is made when the Rigidbody2D is enabled; it adopts us then.
            Detach();
        }
        return;
    }
    Attach(nullptr);
}

void Collider::Attach(Rigidbody2D* rb) {
    if (!IsActiveAndEnabled() || IsDestroying()) return;
    if (rb) {
        // Already on this body: returning keeps the fixtures and their contacts, and avoids a
        // second entry in rb->colliders_.
        if (host_ && host_ == rb->record_) return;
        Detach();
        world_ = rb->world_;
        host_ = rb->record_;
        attachedBody_ = rb;
        rb->colliders_.push_back(this);
    } else {
        if (host_ && host_ == ownBody_) return;
        // Runs before the world lookup, so if there is no world the collider ends up fully
        // unattached, with host_ null.
        Detach();
        PhysicsWorld* pw = PhysicsWorld::Current();
        if (!pw) {
            Debug::LogWarningf("physics: no physics world; collider of \"%s\" is not simulated",
                               Object().Name().c_str());
            return;
        }
        world_ = &pw->State();
        b2BodyDef def;
        def.type = b2_staticBody;
        ownBody_ = world_->CreateBody(def, Object(), nullptr, this);
        host_ = ownBody_;
    }
    // CreateFixtures reads both world_ and host_, so they must be set by now; the mass is applied
    // last, once the new fixtures are on the body.
    world_->AddCollider(*this);
    CreateFixtures();
    if (attachedBody_) attachedBody_->ApplyMass();
}

void Collider::Detach() {
    if (!host_) return;
    // Fixtures go first, while host_ still leads to their body. An own static body is destroyed
    // only after that, and the pointers are cleared last because the steps between use them.
    DestroyFixtures();
    world_->RemoveCollider(*this);
    if (Rigidbody2D* rb = attachedBody_) {
        attachedBody_ = nullptr;
        std::erase(rb->colliders_, this);
        rb->ApplyMass();
    }
    if (ownBody_) {
        world_->DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    host_ = nullptr;
    world_ = nullptr;
}

// Unlike Detach, destroys no fixture and leaves the Rigidbody2D's colliders_ list and mass alone.
void Collider::ForgetHost() {
    if (!host_) return;
    // The fixtures go with the body; the destruction listener would find none of ours left.
    fixtures_.clear();
    world_->RemoveCollider(*this);
    host_ = nullptr;
    attachedBody_ = nullptr;
    world_ = nullptr;
}

void Collider::CreateFixtures() {
    appliedLayer_ = Object().Layer();
    detail::FixtureBuilder builder(*this, *host_->body, host_->scale,
                                   world_->FilterFor(appliedLayer_));
    BuildShapes(builder);
}

void Collider::DestroyFixtures() {
    b2Body* body = host_->body;
    for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
    fixtures_.clear();
}

// The collider stays registered with the world and on the same body; only the fixtures are
// replaced, so contacts on the old ones end.
void Collider::Rebuild() {
    if (!host_) return;
    DestroyFixtures();
    CreateFixtures();
    if (attachedBody_) attachedBody_->ApplyMass();
    // A resting body whose shape changed must look again at what it stands on.
    if (host_->body->GetType() != b2_staticBody) host_->body->SetAwake(true);
}

// Needs an attached collider, since world_ is used directly. Swaps the filter on the existing
// fixtures, without a rebuild.
void Collider::ApplyFilter() {
    appliedLayer_ = Object().Layer();
    const b2Filter filter = world_->FilterFor(appliedLayer_);
    for (b2Fixture* f : fixtures_) f->SetFilterData(filter);
}

void Collider::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
}

void Collider::SetMaterial(PhysicsMaterial material) {
    if (!std::isfinite(material.friction) || material.friction < 0 ||
        !std::isfinite(material.restitution) || material.restitution < 0 ||
        material.restitution > 1) {
        Debug::LogWarningf("physics: material friction %g restitution %g clamped",
                           static_cast<double>(material.friction),
                           static_cast<double>(material.restitution));
        // Finite values go to the nearest limit and non-finite ones to the default: friction -1
        // and restitution 1.5 become 0 and 1, while NaN in both gives 0.4 and 0.
        material.friction =
            std::isfinite(material.friction) ? std::max(material.friction, 0.0f) : 0.4f;
        material.restitution =
            std::isfinite(material.restitution) ? Clamp01(material.restitution) : 0.0f;
    }
    material_ = material;
    if (!host_) return;
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(material.friction);
        f->SetRestitution(material.restitution);
    }
    // Contacts mix the two materials when they are made; touching ones are re-mixed.
    for (b2ContactEdge* e = host_->body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // The list holds the contacts of the whole body, which may carry several colliders, and
        // this one can be on either side of a contact.
        if (detail::ColliderOf(c->GetFixtureA()) == this ||
            detail::ColliderOf(c->GetFixtureB()) == this) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

// ---------------------------------------------------------------- CircleCollider2D

CircleCollider2D::CircleCollider2D(float radius, Vec2 offset) {
    SetRadius(radius);
    SetOffset(offset);
}

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0) {
        Debug::LogWarningf("physics: circle radius %g ignored (needs > 0)",
                           static_cast<double>(radius));
        return;
    }
    radius_ = radius;
    Rebuild();
}

void CircleCollider2D::SetOffset(Vec2 offset) {
    if (!IsFinite(offset)) {
        Debug::LogWarning("physics: non-finite circle offset ignored");
        return;
    }
    offset_ = offset;
    Rebuild();
}

void CircleCollider2D::BuildShapes(detail::FixtureBuilder& builder) const {
    builder.AddCircle(offset_, radius_);
}

// ---------------------------------------------------------------- EdgeCollider2D

EdgeCollider2D::EdgeCollider2D(std::vector<Vec2> points) {
    SetPoints(std::move(points));
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    // One bad point rejects the whole list before anything is stored, so the old polyline stays.
    for (const Vec2& p : points) {
        if (!IsFinite(p)) {
            Debug::LogError("physics: edge points with a non-finite value ignored");
            return;
        }
    }
    if (points.size() < 2) {
        Debug::LogWarningf("physics: an edge needs two points, got %zu; it has no shape",
                           points.size());
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Compares squared lengths, which saves a square root. This loop only warns: points_ keeps
        // every point, so after (0,0), (0.001,0), (1,0) the second segment still starts at
        // (0.001,0).
        if ((points[i] - points[i - 1]).SqrMagnitude() < b2_linearSlop * b2_linearSlop) {
            Debug::LogWarningf("physics: edge segment %zu is too short and is dropped", i - 1);
        }
    }
    points_ = std::move(points);
    Rebuild();
}

void EdgeCollider2D::BuildShapes(detail::FixtureBuilder& builder) const {
    // Joins each point to the one before, so n points offer n - 1 segments to the builder.
    // Starting at 1 also makes empty and one-point lists add nothing.
    for (std::size_t i = 1; i < points_.size(); ++i) builder.AddEdge(points_[i - 1], points_[i]);
}

}  // namespace engine
