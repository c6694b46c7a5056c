// Contact and trigger delivery: after the step, to both objects, with the contact seen from
// each side; handlers that create and destroy; triggers; layers; two-sided edges.
#include "engine/base/log.h"
#include "tests/engine/physics/physics_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// One record per callback. Names and values are copied out of the contact, because a handler may
// destroy the objects before the test reads the log. For a trigger the contact fields keep their
// defaults.
struct Heard {
    std::string receiver;
    std::string other;
    bool trigger = false;
    Vec2 normal;
    Vec2 relativeVelocity;
    Vec2 point;
    int points = 0;
    bool ownColliderIsMine = false;
};

// Logs every contact and trigger its object hears; optional reactions run after logging.
class Listener : public Component {
  public:
    // The log belongs to the test and is shared by its listeners, so the order of entries is the
    // order of delivery. It has to stay alive while steps are run with them.
    explicit Listener(std::vector<Heard>& log) : log_(&log) {}
    std::function<void(Listener&, const Contact&)> onContact;
    std::function<void(Listener&, Collider&)> onTrigger;

  protected:
    void OnContactBegin(const Contact& c) override {
        Heard h;
        h.receiver = Object().Name();
        h.other = c.gameObject->Name();
        h.normal = c.normal;
        h.relativeVelocity = c.relativeVelocity;
        h.points = c.ContactCount();
        // The point is read only if there is one; otherwise it stays at its default.
        if (h.points > 0) h.point = c.GetContact(0).point;
        // Checks who is who in the contact: thisCollider sits on the receiver, otherCollider names
        // that same collider in spite of its name, and collider belongs to the other object, the
        // one in gameObject.
        h.ownColliderIsMine = &c.thisCollider->Object() == &Object() &&
                              c.otherCollider == c.thisCollider &&
                              &c.collider->Object() == c.gameObject;
        // Logged before the reaction runs, because a reaction may destroy this very object, and
        // log_ with it.
        log_->push_back(h);
        if (onContact) onContact(*this, c);
    }
    void OnTriggerBegin(Collider& other) override {
        Heard h;
        h.receiver = Object().Name();
        h.other = other.Object().Name();
        h.trigger = true;
        log_->push_back(h);
        if (onTrigger) onTrigger(*this, other);
    }

  private:
    std::vector<Heard>* log_;
};

// Gives the first record of that receiver, or null if it heard nothing. The pointer goes into the
// vector, so it holds only until the log grows again.
const Heard* Find(const std::vector<Heard>& log, const std::string& receiver) {
    for (const auto& h : log) {
        if (h.receiver == receiver) return &h;
    }
    return nullptr;
}

// Counts contacts and triggers alike.
int CountFor(const std::vector<Heard>& log, const std::string& receiver) {
    int n = 0;
    for (const auto& h : log) n += h.receiver == receiver ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(PhysicsTest, LandingIsHeardByBothSidesAfterTheStepWithPointNormalAndSpeed) {
    std::vector<Heard> log;
    SceneObject& wall = Wall("wall", {{-5, 0}, {5, 0}});
    SceneObject& ball = Ball("ball", {0, 1.0f});
    // Without gravity the ball still has a speed of exactly 4 when it touches, which the relative
    // velocity is checked against.
    Body(ball).SetGravityScale(0);
    Body(ball).SetVelocity({0, -4});
    wall.AddComponent<Listener>(log);
    auto& ballEar = ball.AddComponent<Listener>(log);
    Vec2 transformInHandler;
    Vec2 bodyInHandler;
    ballEar.onContact = [&](Listener& self, const Contact&) {
        // The world is unlocked and the step's placement already written back.
        transformInHandler = self.GetTransform().Position().XY();
        bodyInHandler = self.GetComponent<Rigidbody2D>()->Position();
        // Box2D does not allow bodies to be created during its step, so this depends on delivery
        // waiting until the step is over. The spot is far from the wall and the ball, so it adds
        // no contact to the log.
        Ball("spawned", {20, 20});
    };

    // Stops at the first step that delivers anything, after 50 at most. The gap of 0.5 takes about
    // 0.125 s, some 7 steps. Both sides are told after the same step, so the log must already hold
    // two entries here.
    for (int i = 0; i < 50 && log.empty(); ++i) Step();

    ASSERT_EQ(log.size(), 2u);
    const Heard* b = Find(log, "ball");
    const Heard* w = Find(log, "wall");
    ASSERT_TRUE(b && w);
    EXPECT_EQ(b->other, "wall");
    EXPECT_EQ(w->other, "ball");
    EXPECT_TRUE(b->ownColliderIsMine && w->ownColliderIsMine);
    // Normal: out of the other collider toward the receiver.
    EXPECT_NEAR(b->normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(w->normal.y, -1.0f, 1e-4f);
    // Relative velocity: the other's minus the receiver's, when the contact began.
    EXPECT_NEAR(b->relativeVelocity.y, 4.0f, 1e-3f);
    // The ball hears 0 - (-4) = 4 and the wall -4 - 0 = -4. Velocities taken after the solver had
    // stopped the ball would give about zero.
    EXPECT_NEAR(w->relativeVelocity.y, -4.0f, 1e-3f);
    EXPECT_EQ(b->points, 1);
    EXPECT_NEAR(b->point.x, 0.0f, 1e-3f);
    // The ball moves 4 * 0.02 = 0.08 per step and may be found anywhere within that distance of
    // the edge, which the tolerance of 0.1 covers.
    EXPECT_NEAR(b->point.y, 0.0f, 0.1f);
    EXPECT_EQ(transformInHandler, bodyInHandler);
    EXPECT_NE(scene.Find("spawned"), nullptr);
    Step(10);  // the body made in the handler simulates
    EXPECT_LT(Pos(*scene.Find("spawned")).y, 20.0f);
}

TEST_F(PhysicsTest, HeadOnBallsSeeEachOtherFromTheirOwnSide) {
    std::vector<Heard> log;
    SceneObject& a = Ball("a", {-2, 0});
    SceneObject& b = Ball("b", {2, 0});
    for (auto* o : {&a, &b}) {
        Body(*o).SetGravityScale(0);
        o->AddComponent<Listener>(log);
    }
    Body(a).SetVelocity({5, 0});
    Body(b).SetVelocity({-5, 0});

    for (int i = 0; i < 50 && log.empty(); ++i) Step();

    ASSERT_EQ(log.size(), 2u);
    const Heard* ha = Find(log, "a");
    const Heard* hb = Find(log, "b");
    ASSERT_TRUE(ha && hb);
    // For a this is b's velocity minus its own, -5 - 5 = -10, and for b the reverse. The normals
    // point toward the receiver, so a, on the left, gets -1.
    EXPECT_NEAR(ha->relativeVelocity.x, -10.0f, 1e-3f);
    EXPECT_NEAR(hb->relativeVelocity.x, 10.0f, 1e-3f);
    EXPECT_NEAR(ha->normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hb->normal.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ha->point.x, 0.0f, 0.1f);
}

TEST_F(PhysicsTest, AnObjectDestroyedByAHandlerHearsNothingMore) {
    struct Case {
        const char* name;
        bool immediate;
    };
    for (Case c : {Case{"immediate", true}, Case{"deferred", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<Heard> log;
        SceneObject& a = Ball("a", {-1.2f, 0});
        SceneObject& b = Ball("b", {1.2f, 0});
        for (auto* o : {&a, &b}) {
            Body(*o).SetGravityScale(0);
            // Two components per object: the first removes the other object, so whichever
            // side hears first, the other side must hear nothing.
            auto& first = o->AddComponent<Listener>(log);
            o->AddComponent<Listener>(log);
            // Both objects carry this same reaction, so the test does not depend on which side is
            // told first.
            first.onContact = [&, immediate = c.immediate](Listener&, const Contact& contact) {
                if (immediate) {
                    scene.DestroyImmediate(*contact.gameObject);
                } else {
                    scene.Destroy(*contact.gameObject);
                }
            };
        }
        Body(a).SetVelocity({3, 0});
        Body(b).SetVelocity({-3, 0});

        for (int i = 0; i < 50 && log.empty(); ++i) Step();

        // Deferred: the survivor's second component hears too. Immediate: the contact names
        // a collider that no longer exists, so delivery stops there.
        ASSERT_EQ(log.size(), c.immediate ? 1u : 2u);
        // With a single entry front and back are the same record; in the deferred case this shows
        // that both entries came from the survivor.
        EXPECT_EQ(log.front().receiver, log.back().receiver);
        // Either way one object is left by now, and the deferred destruction needed no extra flush
        // from the test.
        EXPECT_EQ(scene.ObjectCount(), 1u);
        scene.ForEachObject([&](SceneObject& o) { scene.DestroyImmediate(o); });
        scene.FlushDestroyed();
    }
}

TEST_F(PhysicsTest, AHandlerDestroyingItsOwnObjectDropsItsLaterContactsOfTheSameStep) {
    // One ball hit from both sides in the same step: two contacts queued. The middle ball's
    // first handler destroys it, so the other contact (naming its collider) is dropped and
    // the second component on it hears nothing.
    std::vector<Heard> log;
    SceneObject& mid = Ball("mid", {0, 0});
    SceneObject& left = Ball("left", {-1.5f, 0});
    SceneObject& right = Ball("right", {1.5f, 0});
    for (auto* o : {&mid, &left, &right}) Body(*o).SetGravityScale(0);
    // Each outer ball has a gap of 0.5 to close at a speed of 10, which takes 0.05 s on both
    // sides. The symmetry is what puts both contacts in the same step.
    Body(left).SetVelocity({10, 0});
    Body(right).SetVelocity({-10, 0});
    // Added before the second listener on mid, so it reacts first and the other one should never
    // be reached.
    auto& killer = mid.AddComponent<Listener>(log);
    mid.AddComponent<Listener>(log);
    left.AddComponent<Listener>(log);
    right.AddComponent<Listener>(log);
    killer.onContact = [&](Listener& self, const Contact&) {
        scene.DestroyImmediate(self.Object());
    };

    for (int i = 0; i < 50 && log.empty(); ++i) Step();

    ASSERT_EQ(scene.Find("mid"), nullptr);
    // The one entry is the killer's own, logged before it destroyed the object; a second would
    // come from the other listener or the other contact.
    EXPECT_EQ(CountFor(log, "mid"), 1);
    // Whichever side of the first contact was told first, at most one of the outer balls
    // heard, and nobody heard the second contact.
    EXPECT_LE(CountFor(log, "left") + CountFor(log, "right"), 1);
    Step(20);  // and the world carries on
}

TEST_F(PhysicsTest, DeactivatedOrDisabledReceiversAreSkipped) {
    std::vector<Heard> log;
    SceneObject& a = Ball("a", {-1.2f, 0});
    SceneObject& b = Ball("b", {1.2f, 0});
    for (auto* o : {&a, &b}) Body(*o).SetGravityScale(0);
    auto& aEar = a.AddComponent<Listener>(log);
    auto& bEar = b.AddComponent<Listener>(log);
    auto& bMuted = b.AddComponent<Listener>(log);
    bMuted.SetEnabled(false);
    // If b is told first, bEar logs, bMuted is passed over as disabled and a is already inactive.
    // If a is told first, the whole of b is inactive. Both orders leave one entry.
    aEar.onContact = [&](Listener&, const Contact& c) { c.gameObject->SetActive(false); };
    bEar.onContact = [&](Listener&, const Contact& c) { c.gameObject->SetActive(false); };
    Body(a).SetVelocity({3, 0});
    Body(b).SetVelocity({-3, 0});

    for (int i = 0; i < 50 && log.empty(); ++i) Step();

    ASSERT_EQ(log.size(), 1u);  // the first to hear deactivates the other
    // The object is only switched off, not destroyed, so it can still be found by name.
    EXPECT_FALSE(scene.Find(log[0].other)->ActiveInHierarchy());
}

TEST_F(PhysicsTest, TriggersReportOverlapToBothSidesAndLetThingsThrough) {
    struct Case {
        const char* name;
        bool zoneIsTrigger;
        bool ballIsTrigger;
    };
    // One trigger in the pair is enough to make it an overlap without a push, whether it is the
    // fixed zone or the falling ball.
    for (Case c : {Case{"zone", true, false}, Case{"ball", false, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<Heard> log;
        SceneObject& zone = scene.CreateObject("zone");
        // The zone has no Rigidbody2D, so it stays at the origin, right in the path of the ball
        // falling from y = 3.
        zone.AddComponent<CircleCollider2D>(1.0f).SetIsTrigger(c.zoneIsTrigger);
        zone.AddComponent<Listener>(log);
        SceneObject& ball = Ball("ball", {0, 3});
        ball.GetComponent<CircleCollider2D>()->SetIsTrigger(c.ballIsTrigger);
        ball.AddComponent<Listener>(log);

        Seconds(1.5f);

        // One entry for each side: staying inside the zone and leaving it must add nothing.
        ASSERT_EQ(log.size(), 2u);
        for (const auto& h : log) EXPECT_TRUE(h.trigger) << h.receiver;
        EXPECT_EQ(Find(log, "ball")->other, "zone");
        EXPECT_EQ(Find(log, "zone")->other, "ball");
        EXPECT_LT(Pos(ball).y, -2.0f);  // fell through
        scene.DestroyImmediate(zone);
        scene.DestroyImmediate(ball);
    }
}

TEST_F(PhysicsTest, TurningATriggerSolidAtRunTimeStopsBalls) {
    std::vector<Heard> log;
    SceneObject& floor = Wall("floor", {{-5, 0}, {5, 0}});
    auto* edge = floor.GetComponent<EdgeCollider2D>();
    edge->SetIsTrigger(true);
    SceneObject& ball = Ball("ball", {0, 2});
    ball.AddComponent<Listener>(log);
    Seconds(1);
    EXPECT_LT(Pos(ball).y, -1.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].trigger);

    // The same drop is repeated with the edge now solid. The velocity gained in the first fall is
    // cleared, so the edge is the only thing that differs between the two runs.
    edge->SetIsTrigger(false);
    ball.GetTransform().SetPosition({0, 2, 0});
    Body(ball).SetVelocity({});
    Seconds(1.5f);
    EXPECT_NEAR(Pos(ball).y, 0.5f, 0.05f);
    // Just one new entry: neither the switch nor the teleport may report a contact by itself.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[1].trigger);
}

TEST_F(PhysicsTest, EdgesAreSolidFromBothSides) {
    struct Case {
        const char* name;
        float startY;
        float speedY;
        bool endsAbove;
    };
    for (Case c : {Case{"from above", 2, -8, true}, Case{"from below", -2, 8, false}}) {
        SCOPED_TRACE(c.name);
        SceneObject& wall = Wall("wall", {{-5, 0}, {5, 0}});
        SceneObject& ball = Ball("ball", {0, c.startY});
        Body(ball).SetGravityScale(0);
        Body(ball).SetVelocity({0, c.speedY});
        // The second value is a restitution of 1, so the ball keeps its speed. It covers the 1.5
        // to the edge in about 0.19 s and is well back on its starting side after one second.
        ball.GetComponent<Collider>()->SetMaterial({0.4f, 1.0f});
        Seconds(1);
        // Comparing the two truth values lets one line check both directions; a ball that got
        // through would end up with the opposite sign.
        EXPECT_EQ(Pos(ball).y > 0, c.endsAbove) << Pos(ball).y;
        EXPECT_EQ(Body(ball).Velocity().y > 0, c.endsAbove);  // bounced back
        scene.DestroyImmediate(wall);
        scene.DestroyImmediate(ball);
    }
}

TEST_F(PhysicsTest, TouchingTwoSegmentsOfOnePolylineIsOneContact) {
    // A polyline is a fixture per segment; landing in the V touches both arms in one step.
    std::vector<Heard> log;
    SceneObject& v = Wall("v", {{-2, 2}, {0, 0}, {2, 2}});
    v.AddComponent<Listener>(log);
    SceneObject& ball = Ball("ball", {0, 3});
    ball.AddComponent<Listener>(log);
    Seconds(1.5f);
    EXPECT_NEAR(Pos(ball).x, 0.0f, 1e-3f);
    // The arms rise at 45 degrees, so a centre 0.5 away from both lies 0.5 * sqrt(2), about 0.707,
    // above the corner.
    EXPECT_NEAR(Pos(ball).y, std::sqrt(2.0f) * 0.5f, 0.03f);  // resting on both arms
    // Two fixtures are touched, but both belong to one collider, and contacts are reported per
    // pair of colliders, so each side hears once.
    EXPECT_EQ(CountFor(log, "ball"), 1);
    EXPECT_EQ(CountFor(log, "v"), 1);
}

TEST_F(PhysicsTest, EdgePointsCanBeReplacedAtRunTime) {
    SceneObject& wall = Wall("wall", {{-5, 0}, {5, 0}});
    auto* edge = wall.GetComponent<EdgeCollider2D>();
    SceneObject& ball = Ball("ball", {0, 3});
    // The ball is still in the air above the old edge. Coming to rest at -4 + 0.5 = -3.5 shows the
    // new segment in place; a stop at 0.5 would mean that the old one had stayed.
    edge->SetPoints({{-5, -4}, {5, -4}});
    Seconds(2);
    EXPECT_NEAR(Pos(ball).y, -3.5f, 0.05f);

    LogCapture capture;
    // One point makes no segment. Besides the message, the collider leaves the simulation instead
    // of keeping its former points, so the ball resting on it falls again.
    edge->SetPoints({{0, 0}});
    EXPECT_TRUE(capture.Contains("two points"));
    EXPECT_FALSE(edge->IsSimulated());
    Seconds(1);
    EXPECT_LT(Pos(ball).y, -5.0f);
}

TEST_F(PhysicsTest, LayerMatrixAndRunTimeLayerChangesDecideWhatCollides) {
    // The pair is set as (3, 4) and read as (4, 3), so the matrix has to be symmetric. The check
    // on (3, 3) shows that a neighbouring entry was not touched.
    world.SetLayerCollision(3, 4, false);
    EXPECT_FALSE(world.GetLayerCollision(4, 3));
    EXPECT_TRUE(world.GetLayerCollision(3, 3));
    SceneObject& floor = Wall("floor", {{-5, 0}, {5, 0}});
    floor.SetLayer(4);
    SceneObject& ghost = Ball("ghost", {-2, 2});
    ghost.SetLayer(3);
    SceneObject& solid = Ball("solid", {2, 2});
    Seconds(1);
    EXPECT_LT(Pos(ghost).y, -1.0f);
    EXPECT_NEAR(Pos(solid).y, 0.5f, 0.05f);

    // Resting on the floor, the ball moves to the non-colliding layer: it drops at once.
    solid.SetLayer(3);
    // The ball already has a contact with the floor and may be asleep. Changing the layer has to
    // drop that contact and wake the ball, or it would stay where it is.
    Seconds(0.5f);
    EXPECT_LT(Pos(solid).y, -0.2f);

    // And the matrix can be changed back for existing colliders.
    world.SetLayerCollision(3, 4, true);
    // By now the ghost is far below the floor and falling fast, so it is put back and stopped
    // before the repeated drop.
    ghost.GetTransform().SetPosition({-2, 2, 0});
    Body(ghost).SetVelocity({});
    Seconds(1);
    EXPECT_NEAR(Pos(ghost).y, 0.5f, 0.05f);

    LogCapture capture;
    // The first index past the valid range, which ends at 15: the call must be answered with a
    // message.
    world.SetLayerCollision(16, 0, false);
    EXPECT_TRUE(capture.Contains("layers are 0..15"));
}

TEST_F(PhysicsTest, DestroyingAColliderKeepsTheBodyButStopsCollisions) {
    Wall("floor", {{-5, 0}, {5, 0}});
    SceneObject& ball = Ball("ball", {0, 2});
    Body(ball).SetMass(3);
    Seconds(1);
    // Resting on the floor shows that the collider worked before it was removed, so the fall below
    // has only one cause.
    ASSERT_NEAR(Pos(ball).y, 0.5f, 0.05f);
    const int bodies = world.BodyCount();

    // The component is destroyed, not the object. The flush makes the removal happen before the
    // next second is simulated.
    scene.Destroy(*ball.GetComponent<CircleCollider2D>());
    scene.FlushDestroyed();
    Seconds(1);

    EXPECT_LT(Pos(ball).y, -1.0f);
    EXPECT_TRUE(Body(ball).IsSimulated());
    // The body must outlive its last collider. The same count also rules out a static body made in
    // its place, and the explicit mass of 3 has to remain with no shapes left.
    EXPECT_EQ(world.BodyCount(), bodies);
    EXPECT_FLOAT_EQ(Body(ball).Mass(), 3.0f);
}
