/*
 * Mirrors a component's settings into a Box2D body and reads the simulated state back from it.
 * Each setting lives in a field, so it can be changed before the body exists; CreateBody copies
 * the fields into the definition, and later setters update both. A null record_ means there is no
 * body, and most methods branch on it. Box2D recomputes mass data when shapes, type or fixed
 * rotation change, so those paths must end in ApplyMass. Angles are degrees in the fields and
 * radians in Box2D.
 */
#include "engine/physics/rigidbody.h"

#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using detail::FromB2;
using detail::IsFinite;
using detail::ToB2;

namespace {

// Rotational inertia per unit mass of a body without area (no shapes, or only edges): that of
// a disc of radius 0.5, one field ball.
constexpr float kDefaultInertiaPerMass = 0.125f;

// No default case, so compilers can warn about an unhandled enumerator. The final return covers
// values outside the enum.
b2BodyType ToB2Type(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

bool Frozen(RigidbodyConstraints c, RigidbodyConstraints axis) {
    return HasAll(c, axis);
}

}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

// The first enable makes the body; later ones switch the existing body back on. If CreateBody gave
// up, record_ is still null and the next enable tries again.
void Rigidbody2D::OnEnable() {
    if (!record_) {
        CreateBody();
        return;
    }
    world_->SetBodyEnabled(*record_, true);
}

void Rigidbody2D::OnDisable() {
    if (record_) world_->SetBodyEnabled(*record_, false);
}

void Rigidbody2D::OnDestroy() {
    DestroyBody();
}

void Rigidbody2D::CreateBody() {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw) {
        Debug::LogWarningf("physics: no physics world; \"%s\" gets no body",
                           Object().Name().c_str());
        return;
    }
    std::vector<Rigidbody2D*> bodies;
    Object().GetComponents(bodies);
    // Only a component that already has a body counts, so the first one enabled wins. The loser
    // keeps a null record_ and behaves like a rigidbody outside the world.
    for (Rigidbody2D* other : bodies) {
        if (other != this && other->record_) {
            Debug::LogErrorf("physics: \"%s\" already has a Rigidbody2D; the second is ignored",
                             Object().Name().c_str());
            return;
        }
    }
    world_ = &pw->State();
    b2BodyDef def;
    def.type = ToB2Type(type_);
    def.linearVelocity = ToB2(velocity_);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = Frozen(constraints_, RigidbodyConstraints::FreezeRotation);
    def.bullet = detection_ == CollisionDetection::Continuous;
    record_ = world_->CreateBody(def, Object(), this, nullptr);
    record_->interpolate = interpolate_;

    // Colliders may come before this component in the object (their OnEnable then waited for
    // this body) or after it (they are adopted now, and their own OnEnable finds them done).
    std::vector<Collider*> colliders;
    Object().GetComponents(colliders);
    for (Collider* c : colliders) {
        if (c->IsActiveAndEnabled()) c->Attach(this);
    }
    // Must follow the attaching, since adding shapes changes the mass data. The constraints come
    // last because they take the body's current position as the one to hold.
    ApplyMass();
    ApplyConstraints();
}

void Rigidbody2D::DestroyBody() {
    if (!record_) return;
    // Box2D destroys a body's joints along with it, so the lock joint goes first, while world_ is
    // still set, and lockJoint_ is not left dangling.
    DestroyLockJoint();
    std::vector<Collider*> adopted;
    // Takes the list out of the member, so the colliders can be let go here and attached elsewhere
    // below without changing the list being walked. They must forget the host before its fixtures
    // die with the body.
    adopted.swap(colliders_);
    for (Collider* c : adopted) c->ForgetHost();
    detail::WorldState* w = world_;
    detail::BodyRecord* r = record_;
    // Cleared before the body is destroyed, so whatever runs during DestroyBody sees a rigidbody
    // without a body; a spring that tries to rejoin then waits.
    record_ = nullptr;
    world_ = nullptr;
    w->DestroyBody(r);
    // Only this component went: the colliders stay in the world as static shapes.
    for (Collider* c : adopted) {
        if (!c->IsDestroying() && c->IsActiveAndEnabled()) c->AttachToObjectBody();
    }
}

void Rigidbody2D::ApplyMass() {
    if (!record_) return;
    b2Body* b = record_->body;
    if (b->GetType() == b2_dynamicBody) {
        // Box2D derives mass from the shapes' areas on every fixture change; keep only how the
        // shapes spread it.
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        // Scales the shapes' inertia to the wanted mass: shapes giving mass 2 and inertia 0.5
        // become inertia 1 for mass_ 4.
        if (md.I > 0.0f && md.mass > 0.0f) {
            md.I *= mass_ / md.mass;
        } else {
            // Box2D takes inertia about the body's origin and subtracts mass times the squared
            // centre offset, so the offset is added here. Mass 2 centred on the origin gives 0.25.
            md.I = mass_ * (kDefaultInertiaPerMass + b2Dot(md.center, md.center));
        }
        md.mass = mass_;
        b->SetMassData(&md);
    }
    // Runs for kinematic and static bodies too, because a type change alters the mass the springs
    // see.
    RefreshSprings();
}

// Needs a body; ApplyMass returns before this call when there is none. Lock joints are in the same
// list but carry no user data, so the null check skips them.
void Rigidbody2D::RefreshSprings() {
    // Spring stiffness is derived from the joined masses.
    for (b2JointEdge* e = record_->body->GetJointList(); e; e = e->next) {
        if (auto* s = reinterpret_cast<SpringJoint2D*>(e->joint->GetUserData().pointer)) {
            s->ApplyParameters();
        }
    }
}

// Needs a body. Each call takes the current position as the new lock position and rebuilds the
// lock joint, so a frozen axis holds where the body is now, not where it was first frozen.
void Rigidbody2D::ApplyConstraints() {
    b2Body* b = record_->body;
    const bool fixRotation = Frozen(constraints_, RigidbodyConstraints::FreezeRotation);
    if (b->IsFixedRotation() != fixRotation) {
        b->SetFixedRotation(fixRotation);  // resets the mass data
        ApplyMass();
    }
    // Bit 1 is x and bit 2 is y, so 3 freezes both; ApplyLockJoint picks the joint type from this
    // value.
    std::uint8_t axes = 0;
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionX)) axes |= 1u;
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionY)) axes |= 2u;
    record_->lockAxes = axes;
    record_->lockPosition = b->GetPosition();
    ApplyLockJoint();
    MaskFrozenVelocity();
}

void Rigidbody2D::ApplyLockJoint() {
    DestroyLockJoint();
    if (!record_ || record_->lockAxes == 0) return;
    b2Body* b = record_->body;
    // Kinematic and static bodies are not pushed: the write-back holds their axes.
    if (b->GetType() != b2_dynamicBody) return;
    b2World& w = world_->world;
    if (record_->lockAxes == 3u) {
        // Pins the body's origin to the ground body and leaves it free to turn; rotation is frozen
        // separately through the fixed-rotation flag.
        b2RevoluteJointDef def;
        def.Initialize(world_->ground, b, b->GetPosition());
        lockJoint_ = w.CreateJoint(&def);
    } else {
        // A wheel joint without spring: the free axis slides, rotation stays free.
        const b2Vec2 freeAxis = record_->lockAxes == 1u ? b2Vec2(0, 1) : b2Vec2(1, 0);
        b2WheelJointDef def;
        def.Initialize(world_->ground, b, b->GetPosition(), freeAxis);
        def.stiffness = 0;
        def.damping = 0;
        def.enableMotor = false;
        def.enableLimit = false;
        lockJoint_ = w.CreateJoint(&def);
    }
}

void Rigidbody2D::DestroyLockJoint() {
    if (!lockJoint_) return;
    world_->world.DestroyJoint(lockJoint_);
    lockJoint_ = nullptr;
}

// Clears the frozen parts in the stored velocity and in the live body. The live angular velocity
// needs no line here, because SetFixedRotation has already zeroed it.
void Rigidbody2D::MaskFrozenVelocity() {
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionX)) velocity_.x = 0;
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionY)) velocity_.y = 0;
    if (Frozen(constraints_, RigidbodyConstraints::FreezeRotation)) angularVelocity_ = 0;
    if (!record_) return;
    b2Body* b = record_->body;
    b2Vec2 v = b->GetLinearVelocity();
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    b->SetLinearVelocity(v);
}

void Rigidbody2D::SetType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    if (!record_) return;
    record_->body->SetType(ToB2Type(type));
    record_->moving = type != BodyType::Static;
    // Box2D resets the mass data on a type change, so mass_ is put back. ApplyConstraints then
    // makes or drops the lock joint, which only dynamic bodies have.
    ApplyMass();
    ApplyConstraints();
}

// Reads the body rather than the transform, so between steps it can differ from a transform that
// game code has just moved.
Vec2 Rigidbody2D::Position() const {
    return record_ ? FromB2(record_->body->GetPosition()) : GetTransform().Position().XY();
}

float Rigidbody2D::Rotation() const {
    return record_ ? record_->body->GetAngle() * kRad2Deg : GetTransform().Rotation().ZDegrees();
}

Vec2 Rigidbody2D::Velocity() const {
    return record_ ? FromB2(record_->body->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!IsFinite(v)) {
        Debug::LogWarningf("physics: non-finite velocity for \"%s\" ignored",
                           Object().Name().c_str());
        return;
    }
    // Masked before storing, so a frozen axis does not pick up speed when a body is later created
    // from velocity_.
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (Frozen(constraints_, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    velocity_ = v;
    if (record_) record_->body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::AngularVelocity() const {
    return record_ ? record_->body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Debug::LogWarning("physics: non-finite angular velocity ignored");
        return;
    }
    if (Frozen(constraints_, RigidbodyConstraints::FreezeRotation)) degreesPerSecond = 0;
    angularVelocity_ = degreesPerSecond;
    if (record_) record_->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Debug::LogWarning("physics: non-finite gravity scale ignored");
        return;
    }
    gravityScale_ = scale;
    if (record_) {
        record_->body->SetGravityScale(scale);
        // A sleeping body is not integrated and would hang where it is until something else woke
        // it.
        record_->body->SetAwake(true);
    }
}

void Rigidbody2D::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Debug::LogWarningf("physics: drag %g ignored (needs >= 0)", static_cast<double>(drag));
        return;
    }
    drag_ = drag;
    if (record_) record_->body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Debug::LogWarningf("physics: angular drag %g ignored (needs >= 0)",
                           static_cast<double>(drag));
        return;
    }
    angularDrag_ = drag;
    if (record_) record_->body->SetAngularDamping(drag);
}

void Rigidbody2D::SetMass(float mass) {
    // Zero is refused as well, because AddForce divides by mass_ when there is no body.
    if (!std::isfinite(mass) || mass <= 0) {
        Debug::LogWarningf("physics: mass %g for \"%s\" ignored (needs > 0)",
                           static_cast<double>(mass), Object().Name().c_str());
        return;
    }
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    if (!IsFinite(force)) {
        Debug::LogWarning("physics: non-finite force ignored");
        return;
    }
    if (!record_) {
        // An impulse is an instant change of velocity, so it can be kept for the future body:
        // impulse 6 on mass 2 adds 3. A continuous force needs a step to act over and is dropped.
        if (mode == ForceMode::Impulse && type_ == BodyType::Dynamic) {
            velocity_ += force / mass_;
            MaskFrozenVelocity();
        }
        return;
    }
    b2Body* b = record_->body;
    if (mode == ForceMode::Force) {
        b->ApplyForceToCenter(ToB2(force), true);
    } else {
        b->ApplyLinearImpulseToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (!IsFinite(force) || !IsFinite(worldPoint)) {
        Debug::LogWarning("physics: non-finite force or point ignored");
        return;
    }
    if (!record_) {
        // Without a body the point is lost, so an off-centre impulse adds no spin.
        AddForce(force, mode);
        return;
    }
    b2Body* b = record_->body;
    if (mode == ForceMode::Force) {
        b->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    } else {
        b->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (!std::isfinite(torque)) {
        Debug::LogWarning("physics: non-finite torque ignored");
        return;
    }
    // Unlike a linear impulse, nothing is stored: the inertia needed to turn it into angular
    // velocity comes from the body.
    if (!record_) return;
    if (mode == ForceMode::Force) {
        record_->body->ApplyTorque(torque, true);
    } else {
        record_->body->ApplyAngularImpulse(torque, true);
    }
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints constraints) {
    // Setting the same constraints again returns here, so it does not move the position being
    // held.
    if (constraints == constraints_) return;
    constraints_ = constraints;
    if (record_) {
        ApplyConstraints();
    } else {
        MaskFrozenVelocity();
    }
}

void Rigidbody2D::SetInterpolate(bool on) {
    interpolate_ = on;
    if (record_) {
        record_->interpolate = on;
        // Clears the last offset, so the body is not drawn displaced from its simulated position.
        if (!on) record_->drawOffset = {};
    }
}

void Rigidbody2D::SetCollisionDetection(CollisionDetection mode) {
    detection_ = mode;
    // A Box2D bullet gets continuous collision against other moving bodies too; ordinary dynamic
    // bodies get it against static ones.
    if (record_) record_->body->SetBullet(mode == CollisionDetection::Continuous);
}

void Rigidbody2D::WakeUp() {
    if (record_) record_->body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D zeroes velocity and pending forces when a body is put to sleep, so it does not resume
    // its motion on waking.
    if (record_) record_->body->SetAwake(false);
}

bool Rigidbody2D::IsAwake() const {
    return record_ && record_->enabled && record_->body->IsAwake();
}

// Not the opposite of IsAwake: both are false when there is no body or it is disabled.
bool Rigidbody2D::IsSleeping() const {
    return record_ && record_->enabled && !record_->body->IsAwake();
}

int Rigidbody2D::SpringJointCount() const {
    if (!record_) return 0;
    int n = 0;
    for (const b2JointEdge* e = record_->body->GetJointList(); e; e = e->next) {
        // Springs store their component in the user data and lock joints store nothing. A spring
        // is in the joint lists of both its bodies, so each end counts it, whichever object holds
        // the component.
        n += e->joint->GetUserData().pointer != 0 ? 1 : 0;
    }
    return n;
}

bool Rigidbody2D::IsSimulated() const {
    return record_ && record_->enabled;
}

}  // namespace engine
