/*
 * Couples a Box2D world to the scene: transforms moved by game code are pulled into bodies, the
 * world is stepped, and simulated poses are written back. Contacts that begin during the step are
 * queued and reach components after the write-back, once bodies may be created or destroyed again.
 * Version numbers on transforms tell the engine's own writes from game moves, both in the step and
 * when draw offsets between two steps are worked out. Overlap and ray queries read the same world,
 * and the static entry points forward to whichever world is current.
 */
#include "engine/physics/physics.h"

#include "engine/base/log.h"
#include "engine/physics/contact.h"
#include "engine/physics/world_state.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace engine {

namespace detail {

namespace {

// Smallest radius a scaled circle gets: an object tweened to scale 0 keeps a valid shape.
constexpr float kMinRadius = 1e-4f;
// Transform moves smaller than this are rounding, not teleports.
constexpr float kTeleportTolerance = 1e-5f;

}  // namespace

// ---------------------------------------------------------------- FixtureBuilder

void FixtureBuilder::AddCircle(Vec2 center, float radius) {
    b2CircleShape shape;
    shape.m_p = ToB2(Scaled(center));
    // A circle cannot become an ellipse, so the larger axis wins and mirroring is ignored: radius
    // 0.5 under scale (2, -3) becomes 1.5. The centre is still scaled by each axis on its own.
    const float s = std::max(std::fabs(scale_.x), std::fabs(scale_.y));
    shape.m_radius = std::max(radius * s, kMinRadius);
    Add(shape);
}

void FixtureBuilder::AddEdge(Vec2 a, Vec2 b) {
    const Vec2 sa = Scaled(a);
    const Vec2 sb = Scaled(b);
    // Box2D cannot make a normal for a segment this short; an object scaled toward zero
    // simply loses it.
    if ((sb - sa).SqrMagnitude() < b2_linearSlop * b2_linearSlop) return;
    b2EdgeShape shape;
    shape.SetTwoSided(ToB2(sa), ToB2(sb));
    Add(shape);
}

void FixtureBuilder::Add(const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;  // only the spread: Rigidbody2D sets the mass itself
    def.friction = collider_.material_.friction;
    def.restitution = collider_.material_.restitution;
    def.isSensor = collider_.isTrigger_;
    def.filter = filter_;
    // The collider's address travels with the fixture, so contact and query callbacks, which are
    // handed fixtures, can find their way back to the component.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider_);
    // The collider keeps each fixture made for it. BeginContact uses the size of this list to
    // recognise colliders made of several pieces, and SayGoodbye removes entries that Box2D frees
    // itself.
    collider_.fixtures_.push_back(body_.CreateFixture(&def));
}

// ---------------------------------------------------------------- WorldState

WorldState::WorldState(Vec2 gravity) : world(ToB2(gravity)) {
    world.SetContactListener(this);
    world.SetDestructionListener(this);
    // A default definition makes a static body at the origin. It belongs to no scene object and
    // has no BodyRecord, which is why BodyCount subtracts one.
    b2BodyDef def;
    ground = world.CreateBody(&def);
    matrix_.fill(static_cast<std::uint16_t>(LayerMask::kAllBits));
    contacts_.reserve(64);
}

WorldState::~WorldState() {
    // The b2World frees every body, fixture and joint with it; the components that point at
    // them are told first, so a scene destroyed after the world finds nothing to free.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
    // A joint with a null user pointer belongs to no spring component and is passed over. The
    // springs are found through Box2D's own list, so each one joined in this world is reached.
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        if (auto* s = reinterpret_cast<SpringJoint2D*>(j->GetUserData().pointer)) {
            s->joint_ = nullptr;
            s->world_ = nullptr;
        }
    }
    // Springs still waiting for bodies are not in Box2D's joint list, so they have to be detached
    // separately.
    for (auto& ref : pendingJoints_) {
        if (SpringJoint2D* s = ref.Get()) {
            s->pending_ = false;
            s->world_ = nullptr;
        }
    }
    for (Collider* c : colliders_) {
        c->fixtures_.clear();
        c->host_ = nullptr;
        c->ownBody_ = nullptr;
        c->attachedBody_ = nullptr;
        c->world_ = nullptr;
    }
    for (auto& r : bodies_) {
        if (Rigidbody2D* rb = r->rigidbody) {
            rb->record_ = nullptr;
            rb->world_ = nullptr;
            rb->lockJoint_ = nullptr;
            rb->colliders_.clear();
        }
    }
}

// Makes a body at the object's current world pose, together with the record that ties the two. A
// physics step must not be running, as Box2D refuses to create bodies while locked. The record is
// held by unique_ptr, so its address stays the same when the vector grows or is reordered; the
// body's user pointer and rigidbodyOf_ both depend on that.
BodyRecord* WorldState::CreateBody(b2BodyDef def, SceneObject& obj, Rigidbody2D* rb,
                                   Collider* owner) {
    assert(!world.IsLocked() && "bodies cannot be made during a physics step");
    auto up = std::make_unique<BodyRecord>();
    BodyRecord* r = up.get();
    r->object = &obj;
    r->transform = &obj.GetTransform();
    r->rigidbody = rb;
    r->ownerCollider = owner;
    const Transform& t = obj.GetTransform();
    const Vec3 p = t.Position();
    def.position = {p.x, p.y};
    def.angle = t.Rotation().ZDegrees() * kDeg2Rad;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(r);
    r->body = world.CreateBody(&def);
    r->z = p.z;
    r->scale = t.LossyScale();
    // Equal previous and current positions mean a new body has no draw offset until a step has
    // moved it.
    r->prev = r->curr = def.position;
    // The pose was just read, so the next step has nothing to pull unless the transform changes
    // again.
    r->syncedVersion = t.WorldVersion();
    r->moving = rb && def.type != b2_staticBody;
    r->index = bodies_.size();
    bodies_.push_back(std::move(up));
    // Bodies made for a lone collider stay out of the map, so DrawOffset looks past them to a
    // parent that has a rigidbody.
    if (rb) rigidbodyOf_[&obj] = r;
    return r;
}

// Frees the Box2D body and then the record itself, so the caller's pointer is dangling once this
// returns.
void WorldState::DestroyBody(BodyRecord* r) {
    assert(!world.IsLocked() && "bodies cannot be destroyed during a physics step");
    if (r->rigidbody) {
        auto it = rigidbodyOf_.find(r->object);
        // The entry is erased when it still leads to this record; if another record has taken over
        // the object, its entry stays.
        if (it != rigidbodyOf_.end() && it->second == r) rigidbodyOf_.erase(it);
    }
    // Joints still on the body go with it; the destruction listener tells their components.
    world.DestroyBody(r->body);
    // The last record fills the gap, so removal costs the same however many bodies there are. With
    // five records, removing index 1 moves record 4 there and sets its index to 1. The index is
    // copied first because the move assignment already frees the record behind r.
    const std::size_t i = r->index;
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

// Step neither pulls nor pushes a disabled body, so its transform may have moved a long way
// meanwhile. Enabling therefore takes over the current pose at once and levels prev with curr, or
// the object would be drawn sliding in from its old place.
void WorldState::SetBodyEnabled(BodyRecord& r, bool enabled) {
    if (enabled) {
        r.enabled = true;
        r.body->SetEnabled(true);
        PullTransform(r);
        r.prev = r.curr = r.body->GetPosition();
    } else {
        r.enabled = false;
        r.body->SetEnabled(false);
        r.drawOffset = {};
    }
}

void WorldState::AddCollider(Collider& c) {
    c.listIndex_ = colliders_.size();
    colliders_.push_back(&c);
}

// Removes in constant time by moving the last collider into the gap, so the order of the list is
// not kept. The moved collider's listIndex_ must follow, or its own removal would hit the wrong
// slot.
void WorldState::RemoveCollider(Collider& c) {
    const std::size_t i = c.listIndex_;
    assert(i < colliders_.size() && colliders_[i] == &c && "collider not in the world's list");
    colliders_[i] = colliders_.back();
    colliders_[i]->listIndex_ = i;
    colliders_.pop_back();
}

b2Filter WorldState::FilterFor(int layer) const {
    b2Filter f;
    f.categoryBits = static_cast<std::uint16_t>(1u << layer);
    f.maskBits = MaskOf(layer);
    f.groupIndex = 0;
    return f;
}

void WorldState::AddPendingJoint(SpringJoint2D& joint) {
    pendingJoints_.emplace_back(joint);
}

// Both rows are changed because Box2D lets two fixtures collide only if each one's mask accepts
// the other's category. Turning off layers 2 and 5 clears 0x0020 in row 2 and 0x0004 in row 5.
// With equal layers both references name the same row, which works too. Existing fixtures follow
// at the next step, through filtersDirty_.
void WorldState::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) {
        Debug::LogErrorf("physics: layer collision %d/%d ignored: layers are 0..15", a, b);
        return;
    }
    const auto bitA = static_cast<std::uint16_t>(1u << a);
    const auto bitB = static_cast<std::uint16_t>(1u << b);
    auto& ma = matrix_[static_cast<std::size_t>(a)];
    auto& mb = matrix_[static_cast<std::size_t>(b)];
    if (collide) {
        ma = static_cast<std::uint16_t>(ma | bitB);
        mb = static_cast<std::uint16_t>(mb | bitA);
    } else {
        ma = static_cast<std::uint16_t>(ma & ~bitB);
        mb = static_cast<std::uint16_t>(mb & ~bitA);
    }
    filtersDirty_ = true;
}

void WorldState::RefreshFilters() {
    for (Collider* c : colliders_) c->ApplyFilter();
    filtersDirty_ = false;
}

// Runs one step in a fixed order: waiting joints and filters first, so that they count in this
// step, then pull, simulate, write back and deliver. A dt of 0 is accepted.
void WorldState::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0) {
        Debug::LogErrorf("physics: step of %g s ignored", static_cast<double>(dt));
        return;
    }
    // A nested step could append to contacts_ while DeliverContacts is walking it and holds
    // references into it.
    if (delivering_) {
        Debug::LogError("physics: step asked for from a contact handler; ignored");
        return;
    }
    if (!pendingJoints_.empty()) ResolvePendingJoints();
    if (filtersDirty_) RefreshFilters();

    // (1) Teleports: one version compare per body when nothing moved.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord& r = *bodies_[i];
        if (r.enabled && r.transform->WorldVersion() != r.syncedVersion) PullTransform(r);
    }
    // A layer change does not set filtersDirty_, so the layer last applied is compared with the
    // live one for each collider.
    for (Collider* c : colliders_) {
        if (c->appliedLayer_ != c->Object().Layer()) c->ApplyFilter();
    }

    // (2) Box2D calls BeginContact from inside; it only queues.
    world.Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);

    // (3) Write-back.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord& r = *bodies_[i];
        // A sleeping body does not move, so its transform is left alone and its version stays
        // unchanged.
        if (!r.moving || !r.enabled || !r.body->IsAwake()) continue;
        if (r.lockAxes) HoldLocks(r);
        PushTransform(r);
    }

    // (4) Handlers may create, join and destroy: the world is unlocked now.
    if (!contacts_.empty()) DeliverContacts();
}

// Takes the pose and scale of the transform into the body. The version is recorded even if nothing
// relevant changed, so the same change is not examined again at the next step.
void WorldState::PullTransform(BodyRecord& r) {
    const Transform& t = *r.transform;
    const Vec3 p = t.Position();
    const Quat q = t.Rotation();
    const Vec3 s = t.LossyScale();
    r.syncedVersion = t.WorldVersion();
    r.z = p.z;
    const b2Transform& xf = r.body->GetTransform();
    // Rotations are compared by cosine and sine further down, not by angle, so 370 and 10 degrees
    // count as the same pose and cause no teleport.
    const float angle = q.ZDegrees() * kDeg2Rad;
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    const bool moved = std::fabs(p.x - xf.p.x) > kTeleportTolerance ||
                       std::fabs(p.y - xf.p.y) > kTeleportTolerance ||
                       std::fabs(c - xf.q.c) > kTeleportTolerance ||
                       std::fabs(sn - xf.q.s) > kTeleportTolerance;
    if (moved) {
        r.body->SetTransform({p.x, p.y}, angle);
        // Box2D's SetTransform does not wake a body, and a sleeping one moved into mid-air would
        // stay there.
        if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
        // A teleport is not to be smoothed: with prev equal to curr the object appears at its new
        // place at once.
        r.prev = r.curr = r.body->GetPosition();
        r.drawOffset = {};
        // The lock follows the teleport. With the old lockPosition, HoldLocks would drag the body
        // back to where it had been locked.
        if (r.lockAxes && r.rigidbody) {
            r.lockPosition = r.body->GetPosition();
            r.rigidbody->ApplyLockJoint();
        }
    }
    // Box2D shapes have no scale of their own, so a new scale means new fixtures. The body already
    // has its new pose by now.
    if (!(s == r.scale)) {
        r.scale = s;
        RebuildShapes(r);
    }
}

// Writes the simulated pose to the transform and shifts curr into prev, which gives
// UpdateInterpolation its two ends. Box2D knows no depth, so z comes from the value last pulled.
void WorldState::PushTransform(BodyRecord& r) {
    const b2Transform& xf = r.body->GetTransform();
    r.prev = r.curr;
    r.curr = xf.p;
    const Quat q = QuatFromRot(xf.q);
    Transform& t = *r.transform;
    // Without a parent, local and world pose are the same, so the conversion through the parent
    // can be left out.
    if (!t.Parent()) {
        t.SetLocalPosition({xf.p.x, xf.p.y, r.z});
        t.SetLocalRotation(q);
    } else {
        t.SetPosition({xf.p.x, xf.p.y, r.z});
        t.SetRotation(q);
    }
    // Our own write must not look like game code moving the object. Setting a position
    // leaves every ancestor clean, so any later move of one still bumps this version.
    r.syncedVersion = t.WorldVersion();
}

void WorldState::HoldLocks(BodyRecord& r) {
    // The lock joints hold in the main solve, but Box2D's time-of-impact sub-steps (fast
    // continuous shots) solve contacts without joints and can push a locked body off its
    // axis: put it back and drop the speed along the locked axes.
    b2Vec2 p = r.body->GetPosition();
    b2Vec2 v = r.body->GetLinearVelocity();
    bool moved = false;
    bool slowed = false;
    // Bit 1 of lockAxes pins x and bit 2 pins y, so 3 pins both. Position and speed are compared
    // before they are overwritten, which lets a body that kept to its axis skip the Box2D calls
    // below.
    if (r.lockAxes & 1u) {
        moved = moved || p.x != r.lockPosition.x;
        slowed = slowed || v.x != 0.0f;
        p.x = r.lockPosition.x;
        v.x = 0;
    }
    if (r.lockAxes & 2u) {
        moved = moved || p.y != r.lockPosition.y;
        slowed = slowed || v.y != 0.0f;
        p.y = r.lockPosition.y;
        v.y = 0;
    }
    if (moved) r.body->SetTransform(p, r.body->GetAngle());
    if (slowed) r.body->SetLinearVelocity(v);
}

void WorldState::RebuildShapes(BodyRecord& r) {
    if (Rigidbody2D* rb = r.rigidbody) {
        // Rebuild does not change the list, but copy anyway: it is short and this is rare.
        const std::vector<Collider*> list = rb->colliders_;
        for (Collider* c : list) c->Rebuild();
    } else if (r.ownerCollider) {
        r.ownerCollider->Rebuild();
    }
}

// An entry leaves the list when its component is gone or TryJoin says nothing more is to be done;
// the others wait for the next step. The last entry moves into the gap, so the index stays put and
// that entry is tried next.
void WorldState::ResolvePendingJoints() {
    for (std::size_t i = 0; i < pendingJoints_.size();) {
        SpringJoint2D* s = pendingJoints_[i].Get();
        if (s && !s->TryJoin()) {
            ++i;
            continue;
        }
        if (s) s->pending_ = false;
        pendingJoints_[i] = pendingJoints_.back();
        pendingJoints_.pop_back();
    }
}

// Works out how far back from its simulated place each body is to be drawn. With alpha 0.25,
// prev.x 1.0 and curr.x 1.4, k is 0.75 and the offset -0.3, so the object appears at 1.1. Alpha 1
// gives no offset, and a non-finite alpha is treated the same way. The transforms themselves are
// not touched.
void WorldState::UpdateInterpolation(float alpha) {
    if (!std::isfinite(alpha)) alpha = 1;
    const float k = 1.0f - Clamp01(alpha);
    anyDrawOffset_ = false;
    for (const auto& up : bodies_) {
        BodyRecord& r = *up;
        if (!r.rigidbody) continue;
        Vec3 off;
        // A version that differs from the synced one means the transform changed after the
        // write-back; the offset belongs to the old pose and would misplace the object.
        if (r.interpolate && r.moving && r.enabled && r.body->IsAwake() &&
            r.transform->WorldVersion() == r.syncedVersion) {
            off = {(r.prev.x - r.curr.x) * k, (r.prev.y - r.curr.y) * k, 0};
            anyDrawOffset_ = anyDrawOffset_ || off.x != 0.0f || off.y != 0.0f;
        }
        r.drawOffset = off;
    }
}

Vec3 WorldState::DrawOffset(const SceneObject& obj) const {
    // One flag spares every object the walk up its parents when no body has an offset.
    if (!anyDrawOffset_) return {};
    // The nearest body decides: a body's own position is simulated, so bodies further up
    // do not move it.
    for (const Transform* t = &obj.GetTransform(); t; t = t->Parent()) {
        auto it = rigidbodyOf_.find(&t->Object());
        if (it == rigidbodyOf_.end()) continue;
        const BodyRecord& r = *it->second;
        // The transform may also have changed since UpdateInterpolation ran, so the version is
        // tested again here.
        if (r.transform->WorldVersion() != r.syncedVersion) return {};
        return r.drawOffset;
    }
    return {};
}

// Box2D calls this while the world is locked, so it copies what the handlers will need and changes
// no body. The b2Contact may be gone by delivery, which is why no pointer to it is kept.
void WorldState::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* ca = ColliderOf(fa);
    Collider* cb = ColliderOf(fb);
    if (!ca || !cb) return;
    // A polyline is one fixture per segment: a ball rolling onto the next segment of the
    // same edge is not a new contact.
    if (ca->fixtures_.size() > 1 || cb->fixtures_.size() > 1) {
        // Walk the contacts of the side with fewer shapes: not a wall's, which touches a lot.
        b2Body* body = ca->fixtures_.size() <= cb->fixtures_.size() ? fa->GetBody() : fb->GetBody();
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            b2Contact* other = e->contact;
            // The contact being reported is already marked as touching and stands in this list, so
            // it must be skipped or it would count as its own predecessor.
            if (other == contact || !other->IsTouching()) continue;
            Collider* oa = ColliderOf(other->GetFixtureA());
            Collider* ob = ColliderOf(other->GetFixtureB());
            // Either order counts, since Box2D may have the two colliders swapped in the other
            // contact.
            if ((oa == ca && ob == cb) || (oa == cb && ob == ca)) return;
        }
    }
    QueuedContact q;
    q.a = ca;
    q.b = cb;
    q.sensor = fa->IsSensor() || fb->IsSensor();
    // Box2D computes no manifold for sensors, so points, normal and separations have a meaning
    // only for solid contacts.
    if (!q.sensor) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        q.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        q.normal = wm.normal;
        for (int i = 0; i < q.pointCount; ++i) {
            q.points[i] = wm.points[i];
            q.separations[i] = wm.separations[i];
        }
    }
    // This is B's velocity minus A's, read as the contact begins. For contacts found at the start
    // of a step the solver has not yet run, so the speed of approach is still in it.
    q.relativeVelocity = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
    contacts_.push_back(q);
}

void WorldState::DeliverContacts() {
    delivering_ = true;
    // Handlers cannot queue more (no step runs until this returns), so indexes stay valid.
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        // Side A is served completely before side B. If its handlers destroy either collider, the
        // Refs in the queue come up empty and side B hears nothing.
        DeliverSide(contacts_[i], true);
        DeliverSide(contacts_[i], false);
    }
    contacts_.clear();
    delivering_ = false;
}

// Tells the components of one side about the other, turning normal and velocity to that side's
// view. If A moves at (5, 0) into a resting B, the queue holds normal (1, 0) and velocity (-5, 0).
// A receives normal (-1, 0) and velocity (-5, 0), B receives (1, 0) and (5, 0). Each side thus
// sees a normal pointing toward itself and the other's velocity relative to its own.
void WorldState::DeliverSide(const QueuedContact& q, bool sideA) {
    const Ref<Collider>& selfRef = sideA ? q.a : q.b;
    const Ref<Collider>& otherRef = sideA ? q.b : q.a;
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    if (!self || !other) return;
    // The object gets its own Ref because a handler may destroy it, and the loop below has to
    // notice that without going through the collider.
    Ref<SceneObject> objRef(self->Object());

    Contact contact;
    if (!q.sensor) {
        const float sign = sideA ? -1.0f : 1.0f;  // Box2D's normal points from A to B
        const Vec2 n = FromB2(q.normal) * sign;
        contact.collider = other;
        contact.otherCollider = self;
        contact.thisCollider = self;
        contact.gameObject = &other->Object();
        contact.rigidbody = other->Body();
        contact.otherRigidbody = self->Body();
        contact.normal = n;
        contact.relativeVelocity = FromB2(q.relativeVelocity) * -sign;
        contact.pointCount = q.pointCount;
        for (int i = 0; i < q.pointCount; ++i) {
            contact.points[i] = {FromB2(q.points[i]), n, q.separations[i]};
        }
    }

    // Re-tested before every call: an earlier handler may have destroyed or deactivated
    // either object, or destroyed a collider the contact points at.
    for (std::size_t k = 0;; ++k) {
        SceneObject* obj = objRef.Get();
        if (!obj || obj->IsDestroying() || !obj->ActiveInHierarchy()) return;
        if (!selfRef || !otherRef) return;
        // The list is fetched again and indexed on every round, because a handler that adds a
        // component may reallocate it and would invalidate an iterator. Components appended
        // meanwhile are reached as well.
        const auto& comps = obj->Components();
        if (k >= comps.size()) return;
        Component& c = *comps[k];
        if (c.IsDestroying() || !c.IsActiveAndEnabled()) continue;
        if (q.sensor) {
            Scene::DeliverTrigger(c, *other);
        } else {
            Scene::DeliverContact(c, contact);
        }
    }
}

// Box2D calls this for joints that vanish along with a body, not for those destroyed directly. The
// component must drop its pointer here. Joints without a user pointer are no springs and have
// nobody to tell.
void WorldState::SayGoodbye(b2Joint* joint) {
    if (auto* s = reinterpret_cast<SpringJoint2D*>(joint->GetUserData().pointer)) s->JointLost();
}

// Fixtures that go down with their body are taken out of the collider's list, which would
// otherwise hold freed pointers.
void WorldState::SayGoodbye(b2Fixture* fixture) {
    if (Collider* c = ColliderOf(fixture)) std::erase(c->fixtures_, fixture);
}

}  // namespace detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld* PhysicsWorld::current_ = nullptr;

// The newest world becomes current and remembers the one before it, so a temporary world can cover
// another and hand back to it when destroyed.
PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : previous_(current_), state_(std::make_unique<detail::WorldState>(gravity)) {
    current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
    state_.reset();
    // A world covered by a newer one leaves current_ alone when it is destroyed.
    if (current_ == this) current_ = previous_;
}

Vec2 PhysicsWorld::Gravity() const {
    return detail::FromB2(state_->world.GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    if (!detail::IsFinite(gravity)) {
        Debug::LogError("physics: non-finite gravity ignored");
        return;
    }
    state_->world.SetGravity(detail::ToB2(gravity));
    // Box2D leaves sleeping bodies asleep when gravity changes: they would hang in the air.
    for (b2Body* b = state_->world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
}

void PhysicsWorld::Step(float dt) {
    state_->Step(dt);
}

void PhysicsWorld::UpdateInterpolation(float alpha) {
    state_->UpdateInterpolation(alpha);
}

Vec3 PhysicsWorld::DrawOffset(const SceneObject& obj) const {
    return state_->DrawOffset(obj);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    state_->SetLayerCollision(a, b, collide);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) return false;
    // One row is enough, since SetLayerCollision changes both rows together and all of them start
    // out full.
    return LayerMask{state_->MaskOf(a)}.Contains(b);
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    if (layer < 0 || layer >= kPhysicsLayerCount) return LayerMask::None();
    return {state_->MaskOf(layer)};
}

int PhysicsWorld::BodyCount() const {
    return state_->world.GetBodyCount() - 1;
}  // not ground

int PhysicsWorld::SpringJointCount() const {
    int n = 0;
    for (b2Joint* j = state_->world.GetJointList(); j; j = j->GetNext()) {
        // Joints with a null user pointer are made for other purposes and are not counted.
        n += j->GetUserData().pointer != 0 ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- queries

namespace {

// Common filtering of the query callbacks. The object's layer is read live, so a layer set
// this frame already counts.
struct QueryFilter {
    // Tested against the layer of the collider's object, not against the filter bits stored in the
    // fixture.
    LayerMask mask;
    bool includeTriggers;

    Collider* Accept(b2Fixture* f) const {
        Collider* c = detail::ColliderOf(f);
        if (!c) return nullptr;
        if (!includeTriggers && f->IsSensor()) return nullptr;
        if (!mask.Contains(c->Object().Layer())) return nullptr;
        return c;
    }
};

// Fills a caller's buffer without duplicates (a polyline has a fixture per segment).
struct ResultBuffer {
    Collider** out;
    int capacity;
    int count = 0;

    // A linear search through the results so far; it needs no memory beyond the caller's buffer.
    bool Has(const Collider* c) const {
        for (int i = 0; i < count; ++i) {
            if (out[i] == c) return true;
        }
        return false;
    }
    // False once full: the query stops.
    bool Add(Collider* c) {
        // Writes before it compares, so capacity must be at least 1; both overlap queries return
        // early otherwise. With capacity 3 the third call stores its collider and returns false.
        out[count++] = c;
        return count < capacity;
    }
};

class CircleQuery final : public b2QueryCallback {
  public:
    CircleQuery(Vec2 center, float radius, QueryFilter filter, ResultBuffer& buffer)
        : filter_(filter), buffer_(buffer) {
        circle_.m_p = detail::ToB2(center);
        circle_.m_radius = radius;
        xf_.SetIdentity();
    }

    // Returning true asks the tree for the next fixture. A collider is recorded only after one of
    // its shapes passes the overlap test, so a segment that misses does not rule out a later
    // segment of the same polyline.
    bool ReportFixture(b2Fixture* f) override {
        Collider* c = filter_.Accept(f);
        if (!c || buffer_.Has(c)) return true;
        // The tree only knows fattened boxes: confirm against the real shapes.
        if (!b2TestOverlap(f->GetShape(), 0, &circle_, 0, f->GetBody()->GetTransform(), xf_)) {
            return true;
        }
        return buffer_.Add(c);
    }

  private:
    QueryFilter filter_;
    ResultBuffer& buffer_;
    b2CircleShape circle_;
    b2Transform xf_;
};

class PointQuery final : public b2QueryCallback {
  public:
    PointQuery(Vec2 point, QueryFilter filter, ResultBuffer& buffer)
        : point_(detail::ToB2(point)), filter_(filter), buffer_(buffer) {}

    bool ReportFixture(b2Fixture* f) override {
        Collider* c = filter_.Accept(f);
        // Box2D's edge shapes contain no point, so a collider made purely of edges is never found
        // here, even with the point lying on its line.
        if (!c || buffer_.Has(c) || !f->TestPoint(point_)) return true;
        return buffer_.Add(c);
    }

  private:
    b2Vec2 point_;
    QueryFilter filter_;
    ResultBuffer& buffer_;
};

class NearestRay final : public b2RayCastCallback {
  public:
    explicit NearestRay(QueryFilter filter) : filter_(filter) {}

    // Box2D reports fixtures in tree order, not by distance, so the first hit need not be the
    // nearest. Returning the fraction cuts the ray there: after a hit at 0.6, things beyond 0.6
    // are no longer looked for, while one at 0.3 can still replace it.
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider* c = filter_.Accept(f);
        if (!c) return -1.0f;  // as if it were not there
        if (fraction < best) {
            best = fraction;
            hitPoint = point;
            hitNormal = normal;
            hit = c;
        }
        return fraction;  // only nearer hits from now on
    }

    Collider* hit = nullptr;
    // Fractions along the ray lie between 0 and 1, so any accepted hit beats this start value.
    float best = 2.0f;
    b2Vec2 hitPoint{0, 0};
    b2Vec2 hitNormal{0, 0};

  private:
    QueryFilter filter_;
};

// Longest ray Box2D is asked to trace: an "infinite" distance stays finite.
constexpr float kMaxRayLength = 1e5f;

}  // namespace

// Fills results with distinct colliders in no particular order and returns how many there are. A
// count equal to capacity may mean that the search stopped early. Radius 0 is accepted.
int PhysicsWorld::OverlapCircle(Vec2 center, float radius, Collider** results, int capacity,
                                LayerMask mask, bool includeTriggers) const {
    if (!results || capacity <= 0) return 0;
    if (!detail::IsFinite(center) || !std::isfinite(radius) || radius < 0) {
        Debug::LogWarningf("physics: overlap circle of radius %g ignored",
                           static_cast<double>(radius));
        return 0;
    }
    ResultBuffer buffer{results, capacity};
    CircleQuery query(center, radius, {mask, includeTriggers}, buffer);
    // The box around the circle merely picks candidates; its corners reach beyond the circle, and
    // CircleQuery tests the real shapes.
    b2AABB box;
    box.lowerBound = {center.x - radius, center.y - radius};
    box.upperBound = {center.x + radius, center.y + radius};
    state_->world.QueryAABB(&query, box);
    return buffer.count;
}

int PhysicsWorld::OverlapPoint(Vec2 point, Collider** results, int capacity, LayerMask mask,
                               bool includeTriggers) const {
    if (!results || capacity <= 0 || !detail::IsFinite(point)) return 0;
    ResultBuffer buffer{results, capacity};
    PointQuery query(point, {mask, includeTriggers}, buffer);
    // The box is widened by Box2D's slop for the tree search alone; the final test uses the exact
    // point.
    b2AABB box;
    box.lowerBound = {point.x - b2_linearSlop, point.y - b2_linearSlop};
    box.upperBound = {point.x + b2_linearSlop, point.y + b2_linearSlop};
    state_->world.QueryAABB(&query, box);
    return buffer.count;
}

bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit,
                           LayerMask mask, bool hitTriggers) const {
    // Cleared before any early return, so a miss never leaves an older hit in the caller's struct.
    hit = {};
    const Vec2 dir = direction.Normalized();
    // The ray needs a usable unit direction. An infinite distance passes this test and is
    // shortened below; NaN has to be caught by name because it compares false with everything.
    if (!detail::IsFinite(origin) || !detail::IsFinite(dir) || dir.SqrMagnitude() == 0.0f ||
        std::isnan(distance) || distance <= 0) {
        return false;
    }
    const float length = std::min(distance, kMaxRayLength);
    NearestRay ray({mask, hitTriggers});
    const b2Vec2 p1 = detail::ToB2(origin);
    const b2Vec2 p2 = detail::ToB2(origin + dir * length);
    state_->world.RayCast(&ray, p1, p2);
    if (!ray.hit) return false;
    hit.point = detail::FromB2(ray.hitPoint);
    hit.normal = detail::FromB2(ray.hitNormal);
    hit.fraction = ray.best;
    // The direction has length 1, so the fraction scales directly to world units: 0.25 of a ray of
    // length 10 is 2.5. The shortened length must be used, as an infinite distance would give an
    // infinite result.
    hit.distance = ray.best * length;
    hit.collider = ray.hit;
    hit.rigidbody = ray.hit->Body();
    return true;
}

int Physics2D::OverlapCircle(Vec2 center, float radius, Collider** results, int capacity,
                             LayerMask mask, bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world there is nothing to hit, so the count is 0 and results is left as it was.
    return w ? w->OverlapCircle(center, radius, results, capacity, mask, includeTriggers) : 0;
}

int Physics2D::OverlapPoint(Vec2 point, Collider** results, int capacity, LayerMask mask,
                            bool includeTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapPoint(point, results, capacity, mask, includeTriggers) : 0;
}

bool Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit,
                        LayerMask mask, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        // Matches the member function, which also clears the hit on a miss.
        hit = {};
        return false;
    }
    return w->Raycast(origin, direction, distance, hit, mask, hitTriggers);
}

Vec3 DrawOffset(const SceneObject& obj) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world, objects are drawn exactly where their transforms put them.
    return w ? w->DrawOffset(obj) : Vec3{};
}

}  // namespace engine
