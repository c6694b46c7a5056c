/*
 * Keeps a Box2D distance joint in line with the component's settings, whatever order the two
 * bodies appear in. TryJoin makes the joint or reports that a body is still absent, in which case
 * WaitForBodies queues the component with the world. Setters store their value first and then push
 * it through ApplyParameters, so values set before the joint exists take effect when it is made.
 * The joint's user data points back to the component, which is how Rigidbody2D finds its springs.
 */
#include "engine/physics/joints.h"

#include "engine/base/block_pool.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// The spring's upper length limit, never reached. Not FLT_MAX: Box2D turns the limit's bias
// into infinity, and for two bodies without mass (kinematic neighbours in a field's top row)
// zero times infinity poisons both bodies with NaN.
constexpr float kNoMaxLength = 1e6f;

// Constant initialisation makes the pool usable even from another file's static initialisers.
constinit BlockPool jointBlocks(sizeof(SpringJoint2D));

}  // namespace

void* SpringJoint2D::operator new(std::size_t bytes) { return jointBlocks.Take(bytes); }

void SpringJoint2D::operator delete(void* p, std::size_t bytes) noexcept {
    jointBlocks.Give(p, bytes);
}

void SpringJoint2D::Reserve(std::size_t count) { jointBlocks.Reserve(count); }

std::size_t SpringJoint2D::Waiting() { return jointBlocks.Waiting(); }

SpringJoint2D::~SpringJoint2D() = default;

void SpringJoint2D::OnEnable() {
    if (!TryJoin()) WaitForBodies();
}

void SpringJoint2D::OnDisable() {
    DestroyJoint();
}

void SpringJoint2D::OnDestroy() {
    DestroyJoint();
}

bool SpringJoint2D::Wanted() const {
    return IsActiveAndEnabled() && !IsDestroying() && connected_.Get() != nullptr;
}

// True also covers cases where waiting is pointless: already joined, not wanted, joined to itself,
// or bodies in two worlds. False means only that one of the bodies does not exist yet.
bool SpringJoint2D::TryJoin() {
    if (joint_ || !Wanted()) return true;
    Rigidbody2D* other = connected_.Get();
    Rigidbody2D* self = GetComponent<Rigidbody2D>();
    if (self == other) {
        if (!selfLogged_) {
            Debug::LogErrorf("physics: spring on \"%s\" is connected to its own body",
                             Object().Name().c_str());
            selfLogged_ = true;
        }
        return true;
    }
    if (!self || !self->record_ || !other->record_) return false;
    if (self->world_ != other->world_) {
        Debug::LogErrorf("physics: spring on \"%s\" joins bodies of two worlds; ignored",
                         Object().Name().c_str());
        return true;
    }
    world_ = self->world_;
    // Not b2DistanceJointDef::Initialize: that makes a rigid rod of the current distance.
    b2DistanceJointDef def;
    def.bodyA = self->record_->body;
    def.bodyB = other->record_->body;
    def.localAnchorA.SetZero();
    def.localAnchorB.SetZero();
    def.length = distance_;
    def.minLength = 0;
    def.maxLength = kNoMaxLength;
    def.collideConnected = enableCollision_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    joint_ = world_->world.CreateJoint(&def);
    // The definition carries no stiffness; it is computed here from the masses of the joined
    // bodies.
    ApplyParameters();
    return true;
}

// pending_ keeps the component from being queued twice. world_ is filled in here because TryJoin
// sets it only once both bodies exist.
void SpringJoint2D::WaitForBodies() {
    if (pending_) return;
    if (!world_) {
        PhysicsWorld* pw = PhysicsWorld::Current();
        if (!pw) return;
        world_ = &pw->State();
    }
    pending_ = true;
    world_->AddPendingJoint(*this);
}

void SpringJoint2D::DestroyJoint() {
    if (joint_) {
        // Read before the joint is destroyed, since the joint cannot be asked afterwards.
        // Refiltering one body is enough: a pair is looked at again when either proxy has been
        // touched.
        b2Body* b = joint_->GetBodyB();
        const bool keptApart = !joint_->GetCollideConnected();
        world_->world.DestroyJoint(joint_);  // wakes both bodies
        joint_ = nullptr;
        // Box2D looks for new pairs only among proxies that moved: two bodies resting against
        // each other would never start to collide. Refiltering touches the proxies and keeps
        // existing contacts (no new begin for them).
        if (keptApart) {
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
    }
    // While the component is queued, world_ stays set even though there is no joint.
    if (!pending_) world_ = nullptr;
}

// The joint is already gone, so only the pointer is cleared; calling DestroyJoint here would
// destroy it twice. If the connection is still wanted, the component queues for new bodies.
void SpringJoint2D::JointLost() {
    joint_ = nullptr;
    if (Wanted()) {
        WaitForBodies();
    } else if (!pending_) {
        world_ = nullptr;
    }
}

void SpringJoint2D::ApplyParameters() {
    if (!joint_) return;
    auto* j = static_cast<b2DistanceJoint*>(joint_);
    j->SetLength(distance_);
    if (frequency_ > 0) {
        // Order matters: Box2D clamps the minimum to the maximum.
        j->SetMaxLength(kNoMaxLength);
        j->SetMinLength(0);
        float stiffness = 0;
        float damping = 0;
        // Stiffness grows with the reduced mass and the square of the frequency: two bodies of
        // mass 1 at 1 Hz have reduced mass 0.5 and get about 0.5 * 6.28 * 6.28 = 19.7. A mass
        // change therefore needs this run again.
        b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, j->GetBodyA(),
                          j->GetBodyB());
        j->SetStiffness(stiffness);
        j->SetDamping(damping);
    } else {
        j->SetStiffness(0);
        j->SetDamping(0);
        // Equal limits make the link rigid. The minimum must drop first because Box2D keeps the
        // maximum at or above it: going from 2 to 1 without this line, the maximum would stay 2
        // and the link could vary between 1 and 2.
        j->SetMinLength(0);
        j->SetMaxLength(distance_);
        j->SetMinLength(distance_);
    }
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

void SpringJoint2D::SetConnectedBody(Rigidbody2D* body) {
    if (body && body == GetComponent<Rigidbody2D>()) {
        Debug::LogErrorf("physics: spring on \"%s\" cannot connect to its own body",
                         Object().Name().c_str());
        return;
    }
    // The same body without a joint falls through, so setting it again retries the join.
    if (connected_ == body && (joint_ || !body)) return;
    DestroyJoint();
    connected_ = body;
    if (!TryJoin()) WaitForBodies();
}

void SpringJoint2D::SetDistance(float distance) {
    if (!std::isfinite(distance) || distance < 0) {
        Debug::LogWarningf("physics: spring distance %g ignored", static_cast<double>(distance));
        return;
    }
    distance_ = distance;
    ApplyParameters();
}

void SpringJoint2D::SetFrequency(float hz) {
    if (!std::isfinite(hz) || hz < 0) {
        Debug::LogWarningf("physics: spring frequency %g ignored", static_cast<double>(hz));
        return;
    }
    frequency_ = hz;
    ApplyParameters();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
    if (!std::isfinite(ratio) || ratio < 0) {
        Debug::LogWarningf("physics: spring damping ratio %g ignored", static_cast<double>(ratio));
        return;
    }
    dampingRatio_ = ratio;
    ApplyParameters();
}

void SpringJoint2D::SetEnableCollision(bool enable) {
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    // Box2D fixes this when the joint is made.
    if (joint_) {
        DestroyJoint();
        if (!TryJoin()) WaitForBodies();
    }
}

float SpringJoint2D::CurrentLength() const {
    return joint_ ? static_cast<const b2DistanceJoint*>(joint_)->GetCurrentLength() : 0.0f;
}

}  // namespace engine
