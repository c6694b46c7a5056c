// Spring joints: a spring and not a rod, joined bodies not colliding, cleanup whichever end
// goes first (and at teardown in either order), and a full joined field that holds.
#include "engine/base/log.h"
#include "tests/engine/physics/physics_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Lengths of a spring sampled after every step.
template <class StepFn>
std::vector<float> Sample(SpringJoint2D& s, int steps, StepFn step) {
    // Entry i is the length after i + 1 steps, so the length before the first step is not in the
    // result. MeanPeriod can still use it, as it needs only the differences between times.
    std::vector<float> out;
    for (int i = 0; i < steps; ++i) {
        step();
        out.push_back(s.CurrentLength());
    }
    return out;
}

// Seconds between successive upward crossings of `level`, averaged.
float MeanPeriod(const std::vector<float>& v, float level, float dt) {
    // Works on the sampled curve: finds where it rises through the level, places that moment
    // between two samples, and averages the gaps. Counting upward crossings alone gives one per
    // full swing; counting both ways would give half the period.
    std::vector<float> crossings;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] < level && v[i] >= level) {
            // Linear interpolation inside the step. With level 1 and samples 0.9 then 1.1, f is
            // 0.5, so the crossing falls half a step after the earlier sample. The condition above
            // makes v[i] greater than v[i - 1], so the division is never by zero.
            const float f = (level - v[i - 1]) / (v[i] - v[i - 1]);
            crossings.push_back((static_cast<float>(i - 1) + f) * dt);
        }
    }
    // One crossing spans no whole period. The 0 returned here is far outside the tolerance of the
    // test that calls this, so a spring that does not swing fails there.
    if (crossings.size() < 2) return 0;
    // The gaps between neighbours add up to last minus first, so the crossings in between drop
    // out: three crossings at 0.75, 1.75 and 2.75 s give 2.0 / 2 = 1 s.
    return (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
}

}  // namespace

// Runs the same overlapping pair twice, with only the collision flag different, and tells the
// cases apart by the distance at which the pair comes to rest.
TEST_F(PhysicsTest, JoinedBodiesDoNotCollideUnlessAsked) {
    struct Case {
        const char* name;
        bool collide;
    };
    for (Case c : {Case{"default", false}, Case{"enabled at run time", true}}) {
        SCOPED_TRACE(c.name);
        SceneObject& a = Ball("a", {0, 0});
        SceneObject& b = Ball("b", {0.5f, 0});  // overlapping by half
        // Without gravity only the spring and a possible contact act on the pair, so the final
        // distance shows which of them won.
        for (auto* o : {&a, &b}) Body(*o).SetGravityScale(0);
        auto& spring = a.AddComponent<SpringJoint2D>();
        spring.SetConnectedBody(&Body(b));
        // The rest length equals the starting distance, so the spring itself has no reason to move
        // the balls. A change in distance must come from a collision.
        spring.SetDistance(0.5f);
        spring.SetFrequency(2);
        ASSERT_TRUE(spring.IsJoined());
        // The joint has already been through a step when the flag is turned on, so this covers
        // changing a live joint, which must also stay joined.
        Step();
        if (c.collide) spring.SetEnableCollision(true);
        EXPECT_TRUE(spring.IsJoined());
        Seconds(1);
        const float d = Vec2::Distance(Pos(a), Pos(b));
        if (c.collide) {
            // Half overlap at 0.5 apart means the balls touch at about 1. The contact pushes them
            // out to there while the soft 2 Hz spring pulls back towards 0.5, hence a bound
            // slightly under 1.
            EXPECT_GT(d, 0.9f);
        } else {
            EXPECT_NEAR(d, 0.5f, 1e-3f);
        }
        // Both cases use the same scene and the same positions, so a ball left behind would
        // disturb the next case.
        scene.DestroyImmediate(a);
        scene.DestroyImmediate(b);
    }
}

TEST_F(PhysicsTest, SpringsOscillateAtTheirFrequencyAroundTheirDistance) {
    struct Case {
        const char* name;
        float hz;
        float expectedPeriod;
    };
    for (Case c : {Case{"2 Hz", 2, 0.5f}, Case{"1 Hz", 1, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // Anchored to a kinematic body, the moving ball alone sets the spring's mass.
        SceneObject& anchor = Ball("anchor", {0, 0});
        Body(anchor).SetIsKinematic(true);
        SceneObject& bob = Ball("bob", {1.5f, 0});
        Body(bob).SetGravityScale(0);
        auto& spring = bob.AddComponent<SpringJoint2D>();
        spring.SetConnectedBody(&Body(anchor));
        spring.SetDistance(1);
        spring.SetFrequency(5);
        spring.SetFrequency(c.hz);  // changed after the joint exists

        // At 0.02 s a step this is 3 s: about six swings at 2 Hz and three at 1 Hz, enough upward
        // crossings for MeanPeriod to average in both cases.
        const auto lengths = Sample(spring, 150, [&] { Step(); });
        const auto [lo, hi] = std::minmax_element(lengths.begin(), lengths.end());
        // Stretched by 0.5 and let go: swings through the rest length to about 0.5 short of
        // it (a rigid rod would stay at 1.5, or snap to 1 and stay).
        EXPECT_LT(*lo, 0.7f);
        EXPECT_GT(*hi, 1.4f);
        // The level is the rest length, so this also checks what the swing is centred on. The
        // tolerance is 6 % of the period: 0.03 s at 2 Hz, 0.06 s at 1 Hz. A spring still running
        // at the earlier 5 Hz would show 0.2 s and fail.
        EXPECT_NEAR(MeanPeriod(lengths, 1.0f, physics_test::kStep), c.expectedPeriod,
                    0.06f * c.expectedPeriod);
        scene.DestroyImmediate(anchor);
        scene.DestroyImmediate(bob);
    }
}

// Starts the bob 0.5 too far out and checks the approach from one side: it must close in on the
// rest length without swinging through it, and stay there.
TEST_F(PhysicsTest, DampedAndRigidSpringsSettleAtTheirDistance) {
    struct Case {
        const char* name;
        float hz;
        float damping;
        float afterHalfSecond;  // max deviation from the rest length
    };
    for (Case c :
         {Case{"critically damped", 2, 1, 0.25f}, Case{"frequency 0 is rigid", 0, 0, 0.01f}}) {
        SCOPED_TRACE(c.name);
        SceneObject& anchor = Ball("anchor", {0, 0});
        Body(anchor).SetIsKinematic(true);
        SceneObject& bob = Ball("bob", {1.5f, 0});
        Body(bob).SetGravityScale(0);
        auto& spring = bob.AddComponent<SpringJoint2D>();
        spring.SetConnectedBody(&Body(anchor));
        spring.SetFrequency(c.hz);
        spring.SetDampingRatio(c.damping);
        spring.SetDistance(1);
        const auto lengths = Sample(spring, 100, [&] { Step(); });
        // Index 25 is the sample after 26 steps, just past half a second. Earlier samples are
        // skipped because the bob is still on its way in.
        for (std::size_t i = 25; i < lengths.size(); ++i) {
            EXPECT_NEAR(lengths[i], 1.0f, c.afterHalfSecond) << "step " << i;
            // The deviation bound above would let the damped spring dip to 0.75. This one-sided
            // limit is what rules out a swing to the short side.
            EXPECT_GE(lengths[i], 0.99f) << "overshoot at step " << i;
        }
        // The damped case has a loose bound of 0.25 on the way, so its final length is held to the
        // tight one here.
        EXPECT_NEAR(lengths.back(), 1.0f, 0.01f);
        scene.DestroyImmediate(anchor);
        scene.DestroyImmediate(bob);
    }
}

// Removes one participant in each case and expects the world's joint count to drop to 0 and stay
// there, whether or not the joint component itself outlives the removal.
TEST_F(PhysicsTest, JointsGoAwayWithEitherEnd) {
    enum class Kill { ConnectedObject, OwnObject, ConnectedBodyOnly, OwnBodyOnly, Component };
    struct Case {
        const char* name;
        Kill kill;
    };
    const Case cases[] = {{"connected object", Kill::ConnectedObject},
                          {"own object", Kill::OwnObject},
                          {"connected Rigidbody2D", Kill::ConnectedBodyOnly},
                          {"own Rigidbody2D", Kill::OwnBodyOnly},
                          {"the joint component", Kill::Component}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& a = Ball("a", {0, 0});
        SceneObject& b = Ball("b", {1, 0});
        auto& spring = a.AddComponent<SpringJoint2D>();
        spring.SetConnectedBody(&Body(b));
        // A plain reference would dangle in the cases that destroy the component. The Ref can be
        // asked afterwards whether it is still there.
        Ref<SpringJoint2D> ref(spring);
        ASSERT_EQ(world.SpringJointCount(), 1);
        Step();
        switch (c.kill) {
            case Kill::ConnectedObject:
                scene.DestroyImmediate(b);
                break;
            case Kill::OwnObject:
                scene.DestroyImmediate(a);
                break;
            case Kill::ConnectedBodyOnly:
                scene.Destroy(Body(b));
                break;
            case Kill::OwnBodyOnly:
                scene.Destroy(Body(a));
                break;
            case Kill::Component:
                scene.Destroy(spring);
                break;
        }
        // Destroy only queues the removal, so the counts below are meaningful only after this
        // flush.
        scene.FlushDestroyed();
        EXPECT_EQ(world.SpringJointCount(), 0);
        // When only a body or the connected object goes, the component can survive, and then it
        // must report itself as not joined.
        if (SpringJoint2D* s = ref.Get()) {
            EXPECT_FALSE(s->IsJoined());
        }
        Step(5);  // a waiting joint must not come back or touch freed bodies
        EXPECT_EQ(world.SpringJointCount(), 0);
        // What is left differs by case, so both are looked up by name. The next case creates an
        // "a" and a "b" again and must not find old ones.
        if (SceneObject* o = scene.Find("a")) scene.DestroyImmediate(*o);
        if (SceneObject* o = scene.Find("b")) scene.DestroyImmediate(*o);
        scene.FlushDestroyed();
    }
}

// Joints made in play come from blocks reserved before it, and a removed joint's block
// serves the next one: a field's joins and unjoins never reach the heap.
TEST_F(PhysicsTest, JointsTakeReservedBlocksAndGiveThemBack) {
    SpringJoint2D::Reserve(8);
    // The count is taken as a baseline rather than assumed to be 8, since the store is static and
    // may already hold more blocks from earlier use.
    const std::size_t waiting = SpringJoint2D::Waiting();
    ASSERT_GE(waiting, 8u);
    SceneObject& a = Ball("a", {0, 0});
    SceneObject& b = Ball("b", {1, 0});
    auto& first = a.AddComponent<SpringJoint2D>();
    first.SetConnectedBody(&Body(b));
    auto& second = b.AddComponent<SpringJoint2D>();
    second.SetConnectedBody(&Body(a));
    // Connecting took one block for each of the two joints at once, before any step.
    EXPECT_EQ(SpringJoint2D::Waiting(), waiting - 2);
    Step();
    EXPECT_EQ(world.SpringJointCount(), 2);
    scene.Destroy(first);
    scene.DestroyImmediate(b);  // the second goes with its object
    scene.FlushDestroyed();
    EXPECT_EQ(world.SpringJointCount(), 0);
    // Both ways of removal, destroying the component and destroying its object, must return the
    // block, or the count would end below the baseline.
    EXPECT_EQ(SpringJoint2D::Waiting(), waiting);
    // Reserving what already waits takes nothing more.
    SpringJoint2D::Reserve(8);
    EXPECT_EQ(SpringJoint2D::Waiting(), waiting);
}

// Follows one joint through its states: waiting for its own body, joined, moved to another body,
// refused a bad one, and disconnected.
TEST_F(PhysicsTest, AJointWaitsForItsBodiesAndCanBeReconnected) {
    SceneObject& anchor = Ball("anchor", {0, 0});
    Body(anchor).SetIsKinematic(true);
    // The joint comes first in the template: its own body does not exist yet when it is
    // enabled.
    Template<SceneObject> hanging("hanging", [&](SceneObject& o) {
        o.AddComponent<SpringJoint2D>().SetConnectedBody(&Body(anchor));
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<CircleCollider2D>(0.5f);
    });
    SceneObject* ball = hanging.Instantiate({0, -1, 0});
    auto* spring = ball->GetComponent<SpringJoint2D>();
    Step();
    EXPECT_TRUE(spring->IsJoined());

    SceneObject& other = Ball("other", {3, 0});
    Body(other).SetIsKinematic(true);
    spring->SetConnectedBody(&Body(other));
    EXPECT_EQ(spring->ConnectedBody(), &Body(other));
    // Still one: the old joint is replaced, not kept beside the new one.
    EXPECT_EQ(world.SpringJointCount(), 1);

    LogCapture capture;
    // Connecting a body to itself is refused with a log line, and the previous connection stays in
    // place.
    spring->SetConnectedBody(ball->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(capture.Contains("own body"));
    EXPECT_EQ(spring->ConnectedBody(), &Body(other));

    spring->SetConnectedBody(nullptr);
    EXPECT_FALSE(spring->IsJoined());
    EXPECT_EQ(world.SpringJointCount(), 0);
    // A step is where a waiting joint could be made, so this checks that a disconnected one is not
    // brought back.
    Step();
    EXPECT_EQ(world.SpringJointCount(), 0);
}

namespace {

// Builds a small joined field with walls, some joints still waiting for a body.
void BuildJoinedClutter(Scene& scene) {
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = scene.CreateObject("ball");
        o.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        bodies.push_back(&o.AddComponent<Rigidbody2D>());
        o.AddComponent<CircleCollider2D>(0.5f);
        // The ball's own body was pushed just above, so size - 2 is the previous ball. Six balls
        // give a chain of five joints.
        if (i > 0) o.AddComponent<SpringJoint2D>().SetConnectedBody(bodies[bodies.size() - 2]);
    }
    SceneObject& wall = scene.CreateObject("wall");
    wall.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-5, -2}, {10, -2}});
    SceneObject& waiting = scene.CreateObject("waiting");
    // It has a connected body but no body of its own, so it adds nothing to the joint count and
    // tests the teardown of a joint that was never made.
    waiting.AddComponent<SpringJoint2D>().SetConnectedBody(bodies[0]);  // no own body
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Rigidbody2D>();
    // The sixth live joint, on a child object, so teardown also passes through the hierarchy and
    // across to a body in the chain.
    child.AddComponent<SpringJoint2D>().SetConnectedBody(bodies[3]);
}

}  // namespace

TEST(PhysicsTeardown, SceneAndWorldMayBeDestroyedInEitherOrder) {
    {
        auto scene = std::make_unique<Scene>();
        auto world = std::make_unique<PhysicsWorld>();
        BuildJoinedClutter(*scene);
        physics_test::StepPhysics(*scene, *world, 10);
        // Five joints in the chain and one on the child; the waiting one does not count.
        EXPECT_GE(world->SpringJointCount(), 6);
        scene.reset();  // components free their bodies and joints in a living world
        EXPECT_EQ(world->SpringJointCount(), 0);
        EXPECT_EQ(world->BodyCount(), 0);
        // Stepping the emptied world would expose a body or joint that still pointed at a
        // destroyed component.
        world->Step(physics_test::kStep);
    }
    {
        auto scene = std::make_unique<Scene>();
        auto world = std::make_unique<PhysicsWorld>();
        BuildJoinedClutter(*scene);
        physics_test::StepPhysics(*scene, *world, 10);
        world.reset();  // the components forget the world's bodies
        EXPECT_EQ(PhysicsWorld::Current(), nullptr);
        scene->ForEachObject([](SceneObject& o) {
            if (auto* rb = o.GetComponent<Rigidbody2D>()) {
                EXPECT_FALSE(rb->IsSimulated());
            }
        });
        // The components are now destroyed with no world left, so their cleanup must not reach for
        // the bodies it owned.
        scene.reset();
    }
}

namespace {

// The game's full field: 12 × 20 balls in a honeycomb, each joined to the balls within
// 1.05, the top row kinematic.
struct Field {
    // Row by row from the top, so ball (r, c) is at r * kCols + c and the bottom row is the last
    // kCols entries. The pointers do not own; the scene does.
    std::vector<SceneObject*> balls;
    std::vector<SpringJoint2D*> springs;
    static constexpr int kCols = 12;
    static constexpr int kRows = 20;
};

Field BuildField(Scene& scene) {
    Field f;
    // With rows √3/2 apart and odd rows shifted by 0.5, a diagonal neighbour is sqrt(0.25 + 0.75)
    // = 1 away, the same as one in the row.
    const float rowHeight = std::sqrt(3.0f) / 2.0f;
    for (int r = 0; r < Field::kRows; ++r) {
        for (int c = 0; c < Field::kCols; ++c) {
            SceneObject& o = scene.CreateObject("ball");
            const float x = static_cast<float>(c) + (r % 2 ? 0.5f : 0.0f);
            o.GetTransform().SetPosition({x, -static_cast<float>(r) * rowHeight, 0});
            auto& rb = o.AddComponent<Rigidbody2D>();
            if (r == 0) rb.SetIsKinematic(true);
            o.AddComponent<CircleCollider2D>(0.5f);
            f.balls.push_back(&o);
        }
    }
    for (std::size_t i = 0; i < f.balls.size(); ++i) {
        // Starting at i + 1 visits each pair once, so no two balls get a second spring between
        // them.
        for (std::size_t j = i + 1; j < f.balls.size(); ++j) {
            const Vec2 a = f.balls[i]->GetTransform().Position().XY();
            const Vec2 b = f.balls[j]->GetTransform().Position().XY();
            const float d = Vec2::Distance(a, b);
            // Neighbours are 1 apart and the next nearest balls about 1.73, so 1.05 takes the
            // neighbours with room for rounding.
            if (d > 1.05f) continue;
            auto& s = f.balls[i]->AddComponent<SpringJoint2D>();
            s.SetConnectedBody(f.balls[j]->GetComponent<Rigidbody2D>());
            // The measured distance becomes the rest length, so the field starts without tension
            // and later stretch comes from the load.
            s.SetDistance(d);
            s.SetFrequency(20);
            s.SetDampingRatio(0);
            f.springs.push_back(&s);
        }
    }
    return f;
}

}  // namespace

TEST_F(PhysicsTest, AFullJoinedFieldHangsStill) {
    const Field f = BuildField(scene);
    ASSERT_EQ(f.balls.size(), 240u);
    // There are 220 springs along the rows and 19 * 23 = 437 between them, 657 in all. Those
    // between two kinematic balls of the top row count too.
    EXPECT_EQ(world.SpringJointCount(), static_cast<int>(f.springs.size()));
    std::vector<float> startY;
    for (SceneObject* b : f.balls) startY.push_back(Pos(*b).y);

    Seconds(4);

    float maxSag = 0;
    float bottomSag = 0;
    float maxSpeed = 0;
    for (std::size_t i = 0; i < f.balls.size(); ++i) {
        const Vec2 p = Pos(*f.balls[i]);
        // Must come before the maxima: std::max(maxSag, NaN) compares false and keeps the old
        // value, so a blown-up ball would otherwise pass unnoticed.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "ball " << i;
        const float sag = startY[i] - p.y;
        // The absolute value also catches a ball thrown upwards, which has a negative sag.
        maxSag = std::max(maxSag, std::fabs(sag));
        if (i >= f.balls.size() - Field::kCols) bottomSag = std::max(bottomSag, sag);
        maxSpeed = std::max(maxSpeed, Body(*f.balls[i]).Velocity().Magnitude());
    }
    float maxStretch = 0;
    for (SpringJoint2D* s : f.springs) {
        // Measured against each spring's own rest length, and in both directions, so compression
        // counts as well as stretch.
        maxStretch = std::max(maxStretch, std::fabs(s->CurrentLength() - s->Distance()));
    }
    EXPECT_LT(bottomSag, 0.4f);
    EXPECT_LT(maxSag, 0.4f);
    EXPECT_LT(maxStretch, 0.1f);
    EXPECT_LT(maxSpeed, 1.0f);
    // Puts the measured values in the test report, so a drift towards the limits can be seen while
    // the test still passes.
    RecordProperty("bottom_sag", std::to_string(bottomSag));
    RecordProperty("max_speed", std::to_string(maxSpeed));
}
