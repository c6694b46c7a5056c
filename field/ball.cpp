/*
 * Runs a ball from setup to burst: it waits in the gun or hangs in the field, flies when shot, is
 * tied to neighbours by springs and ends as an effect or a coin. The springs form a graph: each
 * joined pair shares one joint, listed in both balls' tables, so links are made by Join and undone
 * by Unjoin to keep the two sides in step. Chain, base and path searches walk those tables, using
 * marks, labels and buffers kept on the balls themselves. Init comes first, since it fetches the
 * body and renderer the rest works through. Delayed steps are coroutines.
 */
#include "field/ball.h"

#include "core/draw_order.h"
#include "core/journal.h"
#include "data/game_data.h"
#include "effects/effect.h"
#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "field/balls.h"
#include "field/sprites.h"
#include "levels/game_manager.h"

#include <algorithm>

namespace Tundrix_Engine {

namespace {

// Queries on the ball layer. A scene that forgot to name the layer still finds balls (every
// query below keeps only colliders that carry a Ball).
engine::LayerMask BallsMask() {
    const int layer = engine::LayerMask::NameToLayer("balls");
    return layer >= 0 ? engine::LayerMask::Only(layer) : engine::LayerMask::All();
}

// Compares live pointers one by one, which is enough for the short paths GetPathTo builds.
bool Contains(const BallStack& stack, const Ball* ball) {
    for (const engine::Ref<Ball>& b : stack) {
        if (b.Get() == ball) return true;
    }
    return false;
}

// The shared effect pool's templates, or an empty template without a pool.
Effects* Pool() {
    return Effects::i();
}

}  // namespace

// ---------------------------------------------------------------- BallJoints

const BallJoints::Entry* BallJoints::Find(const Ball* ball) const {
    if (!ball) return nullptr;
    // Get() answers only while the neighbour lives, so a dead entry never matches a new ball
    // that happens to reuse its address.
    for (const Entry& e : entries_) {
        if (e.first.Get() == ball) return &e;
    }
    return nullptr;
}

// Null has two meanings here: the balls are not joined, or the entry is there but its joint
// component is already gone.
engine::SpringJoint2D* BallJoints::Get(const Ball* ball) const {
    const Entry* e = Find(ball);
    return e ? e->second.Get() : nullptr;
}

// Does not look for an existing entry for the same ball; Join tests both tables before a joint is
// made, which keeps the entries unique.
void BallJoints::Add(Ball& ball, engine::SpringJoint2D& joint) {
    // Neighbours removed without unjoining (a field cleared at once) leave dead entries; drop
    // them here so the table stays as small as the ball's real neighbourhood.
    std::erase_if(entries_, [](const Entry& e) { return !e.first; });
    entries_.emplace_back(engine::Ref<Ball>(ball), engine::Ref<engine::SpringJoint2D>(joint));
}

bool BallJoints::Remove(const Ball* ball) {
    if (!ball) return false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first.Get() == ball) {
            // Erasing keeps the order of the remaining entries, on which the search order depends.
            // The iterator is invalid afterwards, so the loop must end here.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// A copy, so the caller may unjoin while walking it. Entries whose ball has died are copied too,
// so each key needs a check before use.
std::vector<engine::Ref<Ball>> BallJoints::Keys() const {
    std::vector<engine::Ref<Ball>> keys;
    keys.reserve(entries_.size());
    for (const Entry& e : entries_) keys.push_back(e.first);
    return keys;
}

// ---------------------------------------------------------------- Ball: properties

Ball::Ball() {
    // The search buffers are made with the ball, so that a chain check or a base search in
    // play does not reach for the heap.
    ballsInChain.reserve(24);
    path.reserve(16);
    wavedBalls.reserve(24);
}
Ball::~Ball() = default;

engine::Vec2 Ball::Pos() const {
    return GetTransform().Position().XY();
}

engine::Vec2 Ball::Vel() const {
    engine::Rigidbody2D* body = ballBody.Get();
    return body ? body->Velocity() : engine::Vec2{};
}

void Ball::SetVel(engine::Vec2 v) {
    if (engine::Rigidbody2D* body = ballBody.Get()) body->SetVelocity(v);
}

bool Ball::IsKinematic() const {
    engine::Rigidbody2D* body = ballBody.Get();
    // Until Init has fetched the body, the remembered flag answers.
    return body ? body->IsKinematic() : isKinematic;
}

void Ball::SetIsKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (engine::Rigidbody2D* body = ballBody.Get()) body->SetIsKinematic(kinematic);
}

// ---------------------------------------------------------------- Ball: overridable members

void Ball::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    Joints.Clear();
    // The body and renderer must be fetched before the calls below: SetIsKinematic acts on the
    // body, and SimpleBall's SetBallColor paints the renderer according to the style.
    ballBody = GetComponent<engine::Rigidbody2D>();
    ballRenderer = GetComponent<engine::SpriteRenderer>();
    gunBall = isGunBall;
    style = ballStyle;
    if (gunBall) SetIsKinematic(true);
    SetBallColor(color);
    // A gun ball is a trigger, so it notices field balls without pushing them. A field ball is
    // solid and joins whatever lies within 0.6 units at once, keeping the colour it was given.
    if (engine::CircleCollider2D* collider = BallCollider.Get()) collider->SetIsTrigger(gunBall);
    if (!gunBall) JoinNearBalls(0.6f, false);
}

void Ball::Electricity() {
    if (Destroyed) return;
    StartRoutine(ElectricityRoutine());
}

engine::Routine Ball::ElectricityRoutine() {
    co_await engine::WaitSeconds(0.1);
    // The ball may have been destroyed during the wait, so the test made in Electricity is
    // repeated.
    if (Destroyed) co_return;
    if (Effects* pool = Pool()) {
        if (Effect* e = InstantiateEffect(pool->LigthningBallEffect, Pos())) e->Emit(this);
    }
    Kill(0.1f);
}

// Shows only the process effect, parented to the ball so that it moves along. The frozen state
// itself is set by FreezeRoutine.
void Ball::Freeze() {
    if (frozen || Destroyed) return;
    if (Effects* pool = Pool()) {
        if (Effect* e = InstantiateEffect(pool->FreezeProcessEffect, GetTransform())) e->Emit(this);
    }
}

void Ball::Crash() {
    if (Destroyed) return;
    StartRoutine(CrashRoutine());
}

// The joints go one frame before Kill is called, so the ball hangs loose for a moment. A frozen
// ball keeps the destroy effect it already has.
engine::Routine Ball::CrashRoutine() {
    co_await engine::NextFrame();
    ClearJoints();
    if (!frozen) {
        if (Effects* pool = Pool()) DestroyEffectTemplate = pool->CrashedBallEffect;
    }
    co_await engine::NextFrame();
    Kill(0.01f);
}

void Ball::Explode(float delay) {
    engine::CircleCollider2D* collider = BallCollider.Get();
    // The collider doubles as the "still whole" test: ClearJoints destroys it, so a ball already
    // coming apart is not exploded again. A trigger collider marks a ball still in the gun.
    if (!collider || collider->IsDestroying() || collider->IsTrigger()) return;
    StartRoutine(ExplodeRoutine(delay));
}

engine::Routine Ball::ExplodeRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    ClearJoints();
    if (!frozen) {
        if (Effects* pool = Pool()) DestroyEffectTemplate = pool->ExplodedBallEffect;
    }
    co_await engine::NextFrame();
    Kill(0.01f);
}

void Ball::Brush(Ball& ball) {
    if (Destroyed) return;
    if (Effects* pool = Pool()) {
        if (Effect* e = InstantiateEffect(pool->BrushProcessEffect, GetTransform())) e->Emit(&ball);
    }
    // The fade runs without a chain check at its end, unlike the one ChangeColor starts.
    BrushColorFade(ball.ballColor);
}

void Ball::BrushColorFade(Tundrix_Engine::BallColor destColor) {
    StartRoutine(ColorFadeRoutine(destColor, false));
}

// The base version does nothing; SimpleBall overrides it with the actual burst. A ball type
// without its own Kill therefore survives Crash, Explode and Electricity.
void Ball::Kill(float delay) {
    (void)delay;
}

// Joins the balls found within the radius and, with correctColor, takes a random colour that none
// of the coloured-in neighbours has, so that a new ball does not match the balls it touches.
void Ball::JoinNearBalls(float radius, bool correctColor) {
    // The seven colours a recoloured ball may take; Violet is what is left when every one of
    // them is taken by a neighbour. A fixed array: new lines recolour dozens of balls.
    static constexpr std::array<Tundrix_Engine::BallColor, 7> kCandidates = {
        Tundrix_Engine::BallColor::White, Tundrix_Engine::BallColor::Black,
        Tundrix_Engine::BallColor::Green, Tundrix_Engine::BallColor::Aqua,
        Tundrix_Engine::BallColor::Red,   Tundrix_Engine::BallColor::Blue,
        Tundrix_Engine::BallColor::Yellow};
    std::array<bool, kCandidates.size()> taken{};

    const int n = engine::Physics2D::OverlapCircle(Pos(), radius, overlapCircleColliders.data(), 6,
                                                   BallsMask());
    for (int k = 0; k < n; ++k) {
        engine::Collider* c = overlapCircleColliders[static_cast<std::size_t>(k)];
        if (!c) continue;
        Ball* other = c->GetComponent<Ball>();
        if (!other || other == this) continue;
        Join(*other);
        // A neighbour's colour counts as taken even when Join refused the link, because the aim is
        // to differ from what lies next to the ball.
        if (correctColor && Colored()) {
            for (std::size_t i = 0; i < kCandidates.size(); ++i) {
                if (kCandidates[i] == other->ballColor) taken[i] = true;
            }
        }
    }
    // The buffer holds raw pointers, so they are dropped at once rather than left to outlive their
    // colliders.
    overlapCircleColliders.fill(nullptr);
    if (!correctColor) return;

    int left = 0;
    for (bool t : taken) left += t ? 0 : 1;
    if (left == 0) {
        SetBallColor(Tundrix_Engine::BallColor::Violet);
        return;
    }
    // The pick is an index among the free colours only. With White and Green taken, left is 5; a
    // pick of 1 passes White, counts Black down to 0, passes Green and lands on Aqua.
    int pick = engine::Random::Range(0, left);
    for (std::size_t i = 0; i < kCandidates.size(); ++i) {
        if (taken[i]) continue;
        if (pick-- == 0) {
            SetBallColor(kCandidates[i]);
            return;
        }
    }
}

// Stores the colour and its RGBA value but paints nothing; SimpleBall's override does the
// painting. Without a Balls manager the value is white.
void Ball::SetBallColor(Tundrix_Engine::BallColor color) {
    ballColor = color;
    Balls* balls = Balls::i();
    const engine::Color32 rgba =
        balls ? balls->GetBallColor(color) : engine::Color32{255, 255, 255, 255};
    realColor = rgba.ToColor();
}

void Ball::EmitDestroyEffect() {
    // Placed in the world rather than under the ball, so the effect does not depend on the ball's
    // object, which is destroyed right after.
    if (Effect* e = InstantiateEffect(DestroyEffectTemplate, Pos())) e->Emit(this);
}

void Ball::OnBallCollisionEnter(const engine::Contact& col) {
    engine::SceneObject* other = col.gameObject;
    if (other && other->CompareTag("wall")) {
        // The speed is compared squared, so 10 means about 3.16 units per second. The vibration
        // grows with the square as well: s = 40 gives 3.
        const float s = Vel().SqrMagnitude();
        if (s > 10.0f) {
            if (Effects* pool = Pool(); pool && col.ContactCount() > 0) {
                if (Effect* e =
                        InstantiateEffect(pool->WallCollisionEffect, col.GetContact(0).point))
                    e->Emit(this);
            }
            GameManager::Vibrate(static_cast<int>(s * 0.075f));
        }
    } else if (other && other->CompareTag("ball") && moving) {
        // The first ball touched ends the flight: gravity returns and MoveRoutine stops steering.
        // A wall does not end it, so a shot can go on after a bounce.
        EndFlight();
    }
    // A frozen ball shatters on any contact.
    if (frozen) Kill(0.02f);
}

void Ball::OnBallTriggerEnter(engine::Collider& col) {
    if (!gunBall) return;
    Ball* other = col.GetComponent<Ball>();
    // Shots in flight, kinematic balls and balls already bursting cannot lose the level or pay a
    // coin.
    if (!other || other->Moving() || other->IsKinematic() || other->Destroying()) return;
    engine::Ref<Ball> otherRef(other);
    Ball* base = other->GetBaseBall();
    if (base) {
        engine::Ref<Ball> baseRef(base);
        // Join refuses a pair that is already joined, so a repeated trigger from the same ball
        // does not report the loss twice.
        if (!Join(*other)) return;
        // The field has reached the gun: the level is lost.
        Effects* pool = Pool();
        if (pool) {
            const engine::Vec2 mid = (Pos() + otherRef->Pos()) * 0.5f;
            if (Effect* e = InstantiateEffect(pool->JoinEffect, mid)) e->Emit(this);
            if (Lightning* bolt = pool->EmitJointLightning(); bolt && baseRef) {
                bolt->SetSortingOrder(draw_order::kLosingBolt);
                bolt->Emit(*this, *baseRef, 6);
            }
        }
        Balls::LoseLevel();
        return;
    }
    // A loose ball that falls onto the gun is collected.
    other->EmitCoin();
}

void Ball::AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) {
    Joints.Add(ball, joint);
}

void Ball::ChangeColor(Tundrix_Engine::BallColor destColor) {
    if (style != BallStyle::Simple) {
        SetBallColor(destColor);
        return;
    }
    StartRoutine(ColorFadeRoutine(destColor, true));
}

// Fades the renderer over half a second, since t grows by 2 per second. The ball keeps its old
// ballColor until the fade ends, so a chain search made meanwhile still sees the old colour.
engine::Routine Ball::ColorFadeRoutine(Tundrix_Engine::BallColor destColor, bool checkChain) {
    if (!ballRenderer) co_return;
    const engine::Color from = realColor;
    Balls* balls = Balls::i();
    const engine::Color to =
        (balls ? balls->GetBallColor(destColor) : engine::Color32{255, 255, 255, 255}).ToColor();
    co_await engine::EndOfFrame();
    float t = 0;
    while (t <= 1.0f) {
        if (engine::SpriteRenderer* r = ballRenderer.Get()) {
            const float k = engine::Clamp01(t);
            r->SetColor(from + (to - from) * k);
        }
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime() * 2.0f;
    }
    // The last painted step usually falls short of the target; this sets the exact colour together
    // with the logical one, which the chain check below compares.
    SetBallColor(destColor);
    co_await engine::NextFrame();
    if (checkChain) CheckChain(0.1f);
}

bool Ball::Unjoin(Ball& ball) {
    // The joint is taken out before the entry goes, as the table is the only way to it. The two
    // balls then call each other: A removes its entry, B removes its own, and B's call back to A
    // finds nothing and returns false, which ends the recursion. B destroys the joint, and A then
    // sees it as being destroyed and leaves it.
    engine::Ref<engine::SpringJoint2D> joint(Joints.Get(&ball));
    if (!Joints.Remove(&ball)) return false;
    ball.Unjoin(*this);
    if (engine::SpringJoint2D* j = joint.Get(); j && !j->IsDestroying()) {
        // Off at once, so the spring no longer pulls in the physics steps left this frame.
        j->SetEnabled(false);
        GetScene().Destroy(*j);
    }
    return true;
}

// ---------------------------------------------------------------- Ball: other operations

void Ball::BeginFlight() {
    moving = true;
    // The aim line is straight, so a shot flies straight: gravity takes it only once it has
    // met the field (EndFlight).
    if (engine::Rigidbody2D* body = ballBody.Get()) {
        // Saved only while nothing is saved (−1), so a second BeginFlight cannot store the
        // flight's own 0 as the normal gravity.
        if (flightGravityScale < 0) flightGravityScale = body->GravityScale();
        body->SetGravityScale(0);
    }
}

void Ball::EndFlight() {
    moving = false;
    if (engine::Rigidbody2D* body = ballBody.Get(); body && flightGravityScale >= 0) {
        body->SetGravityScale(flightGravityScale);
    }
    // Marks the saved value as used; a further EndFlight then leaves the body's gravity alone.
    flightGravityScale = -1;
}

void Ball::Shot(engine::Vec2 force) {
    SetIsKinematic(false);
    BeginFlight();
    if (Balls* balls = Balls::i()) GetTransform().SetParent(&balls->GetTransform());
    SetVel(force);
    if (engine::CircleCollider2D* collider = BallCollider.Get()) collider->SetIsTrigger(false);
}

void Ball::Shot(const std::vector<engine::Vec3>& points, float shotStretch) {
    if (Balls* balls = Balls::i()) GetTransform().SetParent(&balls->GetTransform());
    SetIsKinematic(false);
    if (engine::CircleCollider2D* collider = BallCollider.Get()) collider->SetIsTrigger(false);
    // From here on the trigger handler no longer treats this as the gun's ball, so meeting the
    // field does not lose the level.
    gunBall = false;
    StartRoutine(MoveRoutine(points, shotStretch));
}

// The points are taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first wait.
engine::Routine Ball::MoveRoutine(std::vector<engine::Vec3> points, float shotStretch) {
    BeginFlight();
    engine::Vec2 tracking = Pos();
    const float speed = shotStretch;
    for (const engine::Vec3& p : points) {
        const engine::Vec2 target = p.XY();
        // Steered once per point; the tracking point only decides when to turn.
        SetVel((target - Pos()).Normalized() * shotStretch);
        // The tracking point moves at the shot speed whatever the body does: a leg of 5 units at
        // speed 10 lasts half a second. The exact comparison relies on MoveTowards ending on the
        // target itself.
        while (!(tracking == target)) {
            tracking =
                engine::Vec2::MoveTowards(tracking, target, speed * engine::Time::DeltaTime());
            co_await engine::NextFrame();
            // EndFlight clears the flag when the ball meets another; steering on would drag it
            // away from there. After the last point the ball simply keeps its velocity, still in
            // flight.
            if (!moving) co_return;
        }
    }
}

void Ball::Destroy() {
    if (Balls* balls = Balls::i()) {
        balls->DestroyBall(*this);
    } else {
        GetScene().Destroy(Object());
    }
}

void Ball::AddForceAtPosition(engine::Vec2 force, engine::Vec2 pos) {
    if (engine::Rigidbody2D* body = ballBody.Get())
        body->AddForceAtPosition(force, pos, engine::ForceMode::Impulse);
}

Effect* Ball::InstantiateEffect(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos) {
    // An empty template gives null, as when the pool was missing at setup, so callers test the
    // result before Emit.
    if (!effectTemplate) return nullptr;
    return Effects::EmitEffect(effectTemplate, pos);
}

Effect* Ball::InstantiateEffect(const engine::Template<Effect>& effectTemplate) {
    return InstantiateEffect(effectTemplate, engine::Vec3(Pos()));
}

Effect* Ball::InstantiateEffect(const engine::Template<Effect>& effectTemplate,
                                engine::Transform& parent) {
    if (!effectTemplate) return nullptr;
    return Effects::EmitEffect(effectTemplate, engine::Vec3(Pos()), &parent);
}

void Ball::SetParticlesStartColor(engine::ParticleSystem* ps, engine::Color startColor) {
    (void)startColor;
    // The particles take the ball's own colour, whatever is passed in.
    if (ps) ps->SetStartColor(realColor);
}

void Ball::EmitCoin() {
    // The object may still get contacts before its destruction takes effect; the flag makes sure a
    // ball pays once.
    if (coinEmited) return;
    const engine::Vec2 v = Vel();
    SetVel({v.x, -v.y});
    coinEmited = true;
    Journal::Record("coin", static_cast<int>(BallType()), static_cast<int>(ballColor));
    // Earned like the score: balls that fall after the level is decided pay nothing.
    if (!Balls::LevelOver()) {
        if (const Balls* balls = Balls::i()) GameData::AddCoins(balls->CollectedBallCoins);
    }
    EmitDestroyEffect();
    Destroy();
}

bool Ball::Join(Ball& ball) {
    if (&ball == this) return false;
    if (!CanJoin() || !ball.CanJoin()) return false;
    if (Joints.ContainsKey(&ball) || ball.Joints.ContainsKey(this)) return false;
    // The longer rest length and the softer spring win, so the result does not depend on which
    // ball asks: lengths 0.5 and 0.7 give 0.7 either way.
    const float distance = std::max(JointLength(), ball.JointLength());
    const float frequency = std::min(JointFrequency(), ball.JointFrequency());
    return CreateJointWithBall(ball, distance, frequency) != nullptr;
}

engine::SpringJoint2D* Ball::CreateJointWithBall(Ball& ball, float distance, float frequency) {
    engine::Rigidbody2D* otherBody = ball.ballBody.Get();
    // ballBody is filled by Init, so a neighbour not yet initialised is asked for its body
    // directly.
    if (!otherBody) otherBody = ball.GetComponent<engine::Rigidbody2D>();
    if (!otherBody || !GetComponent<engine::Rigidbody2D>()) {
        engine::Debug::LogWarningf("[Ball] no body to join \"%s\" and \"%s\"",
                                   Object().Name().c_str(), ball.Object().Name().c_str());
        return nullptr;
    }
    // The component sits on this ball's object, but both tables refer to it, so either ball can
    // find and remove it.
    auto& joint = Object().AddComponent<engine::SpringJoint2D>();
    joint.SetFrequency(frequency);
    joint.SetDampingRatio(0);
    joint.SetEnableCollision(false);
    joint.SetDistance(distance);
    joint.SetConnectedBody(otherBody);
    AddBallJoint(ball, joint);
    ball.AddBallJoint(*this, joint);
    return &joint;
}

// Cuts the ball out of the field: it unlinks all neighbours and gives up its collider, so it can
// no longer be hit or joined. Meant for a ball about to burst.
void Ball::ClearJoints() {
    // Front to back, each Unjoin taking its entry out: no copy of the keys, so a burst
    // allocates nothing.
    while (!Joints.Empty()) {
        Ball* b = Joints.Entries().front().first.Get();
        // Every pass must take one entry out or the loop would not end: Unjoin removes a live
        // neighbour's entry, RemoveFront one whose ball is gone.
        if (!b || !Unjoin(*b)) Joints.RemoveFront();
    }
    if (engine::CircleCollider2D* collider = BallCollider.Get();
        collider && !collider->IsDestroying()) {
        // Disabled at once, so that overlap queries and contacts stop before the destruction takes
        // effect.
        collider->SetEnabled(false);
        GetScene().Destroy(*collider);
    }
}

std::vector<Ball*> Ball::OverlapCircle(float radius) {
    const int n = engine::Physics2D::OverlapCircle(Pos(), radius, overlapCircleColliders.data(),
                                                   static_cast<int>(overlapCircleColliders.size()),
                                                   BallsMask());
    std::vector<Ball*> result;
    for (int k = 0; k < n; ++k) {
        engine::Collider* c = overlapCircleColliders[static_cast<std::size_t>(k)];
        // Triggers, such as gun balls, and colliders without a body are left out. The ball itself
        // is not filtered, so it can be in its own result.
        if (!c || c->IsTrigger() || !c->Body()) continue;
        if (Ball* b = c->GetComponent<Ball>()) result.push_back(b);
    }
    return result;
}

// The same query and filter as the overload above, but it refills the caller's stack of references
// instead of making a new vector.
void Ball::OverlapCircle(float radius, BallStack& out) {
    out.clear();
    const int n = engine::Physics2D::OverlapCircle(Pos(), radius, overlapCircleColliders.data(),
                                                   static_cast<int>(overlapCircleColliders.size()),
                                                   BallsMask());
    for (int k = 0; k < n; ++k) {
        engine::Collider* c = overlapCircleColliders[static_cast<std::size_t>(k)];
        if (!c || c->IsTrigger() || !c->Body()) continue;
        if (Ball* b = c->GetComponent<Ball>()) out.emplace_back(b);
    }
}

void Ball::ForceBodies(float radius, float stretch) {
    const engine::Vec2 center = Pos();
    const int n = engine::Physics2D::OverlapCircle(center, radius, overlapCircleColliders.data(),
                                                   16, BallsMask());
    for (int k = 0; k < n; ++k) {
        engine::Collider* c = overlapCircleColliders[static_cast<std::size_t>(k)];
        if (!c || c->IsTrigger()) continue;
        engine::Rigidbody2D* body = c->Body();
        if (!body) continue;
        const engine::Vec2 d = body->Position() - center;
        const float dist = d.Magnitude();
        // The direction is undefined at the centre and the division would blow up, so such a body
        // is skipped. Elsewhere the impulse is stretch / distance: with 5 it is 10 at half a unit
        // and 5 at one unit.
        if (dist < 0.00001f) continue;
        body->AddForce(d / dist * stretch / dist, engine::ForceMode::Impulse);
    }
    overlapCircleColliders.fill(nullptr);
}

Ball* Ball::ConvertTo(Tundrix_Engine::BallType ballType) {
    if (Effects* pool = Pool()) {
        if (Effect* e = InstantiateEffect(pool->BonusEffect, Pos())) e->Emit(this);
    }
    Balls* balls = Balls::i();
    if (!balls) return this;
    // The manager destroys this ball at once; nothing here may touch it afterwards.
    return balls->ConvertBall(*this, ballType);
}

// ---------------------------------------------------------------- Ball: graph searches

// Depth-first searches over the joints. A ball on the search's stack carries a mark, which
// answers "already visited?" without scanning the stack; the search takes its marks off when
// it is done.
struct BallGraphSearch {
    explicit BallGraphSearch(BallStack& stack) : out(stack), first(stack.size()) {}
    ~BallGraphSearch() {
        // Only the entries this search added carry its marks. Each search is a temporary, so the
        // marks are gone by the end of its statement, before the result is used.
        for (std::size_t i = first; i < out.size(); ++i) {
            if (Ball* b = out[i].Get()) b->searchMark = false;
        }
    }
    BallGraphSearch(const BallGraphSearch&) = delete;
    BallGraphSearch& operator=(const BallGraphSearch&) = delete;

    static bool Visited(const Ball& b) { return b.searchMark; }
    void Visit(Ball& b) {
        // Marked before the search goes deeper; otherwise two joined balls would send it back and
        // forth without end.
        b.searchMark = true;
        out.emplace_back(&b);
    }

    // The order of the Joints tables decides the order of the result, and with it the order in
    // which a chain bursts.
    void Chain(const Ball& from, const Ball& origin) {
        // The origin is not added up front; it enters through the link back from its first
        // matching neighbour. A ball without a match thus gives an empty chain, and a matching
        // pair gives 2.
        for (const BallJoints::Entry& e : from.Joints.Entries()) {
            Ball* b = e.first.Get();
            if (!b) continue;
            if (b->BallColor() == origin.BallColor() && b->Colored() && !b->ConnectedWithBase &&
                !Visited(*b)) {
                Visit(*b);
                Chain(*b, origin);
            }
        }
    }

    // Returns from the level that found a base; the levels above go on with their neighbours,
    // so the last base found wins.
    void Base(const Ball& from, engine::Ref<Ball>& base) {
        for (const BallJoints::Entry& e : from.Joints.Entries()) {
            Ball* b = e.first.Get();
            if (!b || b->Destroyed || Visited(*b)) continue;
            Visit(*b);
            if (b->Electrified() || b->ConnectedWithBase || b->IsHolder()) {
                base = b;
                return;
            }
            Base(*b, base);
        }
    }

    void Linked(const Ball& from) {
        // No colour or state is tested: this collects the whole connected group. The starting ball
        // comes in through a neighbour, so a ball without links gives an empty stack.
        for (const BallJoints::Entry& e : from.Joints.Entries()) {
            Ball* b = e.first.Get();
            if (!b || Visited(*b)) continue;
            Visit(*b);
            Linked(*b);
        }
    }

    BallStack& out;
    const std::size_t first;
};

// The returned buffer is shared with GetBaseBall and GetLinkedBalls; the next of these searches on
// the same ball overwrites it.
BallStack& Ball::GetBallsChain() {
    ballsInChain.clear();
    BallGraphSearch(ballsInChain).Chain(*this, *this);
    return ballsInChain;
}

void Ball::CheckChain(float delay) {
    StartRoutine(CheckChainRoutine(delay));
}

engine::Routine Ball::CheckChainRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    if (destroying || !Object().ActiveInHierarchy()) co_return;
    BallStack& chain = GetBallsChain();
    // Three or more balls make a chain, this one included.
    if (chain.size() > 2) {
        if (Balls* balls = Balls::i()) balls->DestroyChain(chain);
    }
}

void Ball::StartFreezeRoutine(FrozenLook look) {
    StartRoutine(FreezeRoutine(look));
}

engine::Routine Ball::FreezeRoutine(FrozenLook look) {
    co_await engine::WaitSeconds(0.5);
    if (Destroyed) co_return;
    if (look.frozenBurst) {
        if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->FrozenBallEffect;
    }
    if (Sprites* sprites = Sprites::i(); sprites && look.sprite) {
        // The look names a member of Sprites, not a sprite, so the picture is looked up only now,
        // in the current Sprites object.
        const Sprites::SpriteRef& sprite = sprites->*look.sprite;
        if (engine::SpriteRenderer* r = ballRenderer.Get(); r && sprite) r->SetSprite(sprite);
    }
    frozen = true;
    if (look.hook) look.hook(*this);
}

Ball* Ball::GetBaseBall() {
    baseBall.Reset();
    ballsInChain.clear();
    BallGraphSearch(ballsInChain).Base(*this, baseBall);
    return baseBall.Get();
}

BallStack& Ball::GetLinkedBalls() {
    ballsInChain.clear();
    BallGraphSearch(ballsInChain).Linked(*this);
    return ballsInChain;
}

BallStack& Ball::GetPathTo(Ball& ball) {
    // 1. Distance labels from this ball, breadth first (the labels are the same in any order).
    for (const engine::Ref<Ball>& b : wavedBalls) {
        if (Ball* w = b.Get()) w->waveNum = 0;
    }
    wavedBalls.clear();
    waveNum = 1;
    wavedBalls.emplace_back(this);
    // The list grows while it is walked, so it is indexed; an iterator would not survive the
    // appends.
    for (std::size_t i = 0; i < wavedBalls.size(); ++i) {
        Ball* cur = wavedBalls[i].Get();
        if (!cur) continue;
        for (const BallJoints::Entry& e : cur->Joints.Entries()) {
            Ball* nb = e.first.Get();
            if (!nb || nb->waveNum != 0) continue;
            // Labels are steps from this ball plus one, with 0 for unvisited. In a row A–B–C
            // searched from A they are 1, 2, 3, and the walk below returns C, B, A.
            nb->waveNum = cur->waveNum + 1;
            wavedBalls.emplace_back(nb);
        }
    }

    // 2. Walk down the labels from `ball` until this ball is reached.
    path.clear();
    path.emplace_back(&ball);
    Ball* cur = &ball;
    bool descended = true;
    while (descended && !Contains(path, this)) {
        descended = false;
        for (const BallJoints::Entry& e : cur->Joints.Entries()) {
            Ball* nb = e.first.Get();
            // Each step goes to a label exactly one lower, which makes the path a shortest one. A
            // target that is not linked has label 0, so nothing qualifies and the path holds the
            // target alone.
            if (!nb || nb->waveNum != cur->waveNum - 1 || cur->waveNum <= 1) continue;
            if (Contains(path, nb)) continue;
            path.emplace_back(nb);
            cur = nb;
            descended = true;
            break;
        }
    }

    // 3. Clear the labels.
    for (const engine::Ref<Ball>& b : wavedBalls) {
        // The labels live on the balls, so any left behind would look like visited balls to a
        // search started from another one.
        if (Ball* w = b.Get()) w->waveNum = 0;
    }
    wavedBalls.clear();
    return path;
}

// ---------------------------------------------------------------- SimpleBall

void SimpleBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->SimpleBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void SimpleBall::SetBallColor(Tundrix_Engine::BallColor color) {
    Ball::SetBallColor(color);
    engine::SpriteRenderer* r = ballRenderer.Get();
    if (!r) return;
    // Simple balls share a picture and differ by tint; other styles show a figure sprite for the
    // colour.
    if (style == BallStyle::Simple) {
        r->SetColor(realColor);
        return;
    }
    if (Sprites::SpriteRef figure = Sprites::GetColorFigureSprite(color)) {
        r->SetSprite(figure);
    } else {
        // No figure for this colour: a tinted ball still tells the colours apart.
        r->SetColor(realColor);
    }
}

void Ball::JoinOnContact(const engine::Contact& col) {
    engine::SceneObject* other = col.gameObject;
    if (!other || !other->CompareTag(Object().Tag())) return;
    Ball* ball = other->GetComponent<Ball>();
    // Join succeeds once per pair, so further contacts between joined balls bring neither effects
    // nor another chain check.
    if (!ball || !Join(*ball)) return;
    if (col.ContactCount() == 0) return;
    const engine::Vec2 point = col.GetContact(0).point;
    Effects* pool = Effects::i();
    if (ball->BallColor() == ballColor) {
        if (pool) {
            if (Effect* e = InstantiateEffect(pool->JoinEffect, point)) e->Emit(this);
        }
        CheckChain(0.2f);
    } else if (pool) {
        if (Effect* e = InstantiateEffect(pool->BallCollisionEffect, point)) e->Emit(this);
    }
}

void SimpleBall::OnBallCollisionEnter(const engine::Contact& col) {
    // The base goes first, so a shot has left flight and regained its gravity before the spring is
    // attached.
    Ball::OnBallCollisionEnter(col);
    JoinOnContact(col);
}

void SimpleBall::Kill(float delay) {
    if (destroying || Destroyed) return;
    // Set before the delay, so that further Kill calls are ignored and a pending chain check gives
    // up.
    destroying = true;
    StartRoutine(KillRoutine(delay));
}

engine::Routine SimpleBall::KillRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    // The springs go first, so the push below is not held back by them. The ball's own collider
    // goes too, which keeps it out of ForceBodies.
    ClearJoints();
    co_await engine::NextFrame();
    // The neighbours are pushed away from the burst.
    ForceBodies(1, 5);
    EmitDestroyEffect();
    Destroy();
}

void SimpleBall::Freeze() {
    Ball::Freeze();
    // The base call leaves frozen unset, so this test still sees the state from before the freeze;
    // the flag is set half a second later by the routine.
    if (Destroyed || frozen) return;
    StartFreezeRoutine({.sprite = &Sprites::Frozen});
}

}  // namespace Tundrix_Engine
