// Bodies and their transforms: teleports, parents, activation, body types, constraints, mass,
// component order, interpolation and bad values.
#include "engine/base/log.h"
#include "tests/engine/physics/physics_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using physics_test::PhysicsTest;

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsZ) {
    SceneObject& ball = Ball("ball", {0, 0});
    // With gravity and angular drag off the sums below are exact: 50 steps of 0.02 s make one
    // second, so a speed of 1 takes x from 5 to 6 and 90 degrees per second take the turn from 30
    // to 120.
    Body(ball).SetGravityScale(0);
    Body(ball).SetAngularDrag(0);
    // Only the transform is written. The body has no velocity yet, so after one step it must
    // report just the placement given here.
    ball.GetTransform().SetPosition({5, 6, -2});
    ball.GetTransform().SetRotation(Quat::FromZ(30));
    Step();
    EXPECT_NEAR(Body(ball).Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(Body(ball).Position().y, 6.0f, 1e-5f);
    EXPECT_NEAR(Body(ball).Rotation(), 30.0f, 1e-3f);

    // While it moves, physics writes x, y and the turn; the depth is the game's.
    Body(ball).SetVelocity({1, 0});
    Body(ball).SetAngularVelocity(90);
    Step(50);
    const Vec3 p = ball.GetTransform().Position();
    EXPECT_NEAR(p.x, 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.z, -2.0f);
    EXPECT_NEAR(ball.GetTransform().Rotation().ZDegrees(), 120.0f, 0.1f);
}

TEST_F(PhysicsTest, MovingAParentMovesTheBodiesBelowIt) {
    SceneObject& field = scene.CreateObject("field");
    field.GetTransform().SetPosition({10, 0, 0});
    // The position passed to Ball is in world space: 11 under a parent at 10 leaves a local x of
    // 1, which the last checks read back.
    SceneObject& ball = Ball("ball", {11, 0}, 0.5f, &field.GetTransform());
    Body(ball).SetGravityScale(0);
    Step();
    EXPECT_NEAR(Body(ball).Position().x, 11.0f, 1e-5f);

    // Nothing writes the ball's own transform here, yet its world y goes from 0 to -4; the body
    // has to follow a change made higher in the hierarchy.
    field.GetTransform().Translate({0, -4, 0});
    Step();
    EXPECT_NEAR(Body(ball).Position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(Body(ball).Position().y, -4.0f, 1e-5f);
    // The write-back goes through the parent: the local position is what it should be.
    EXPECT_NEAR(ball.GetTransform().LocalPosition().x, 1.0f, 1e-5f);
    // Had the write-back stored the world position (11, -4) as the local one, the parent's offset
    // would count twice and the ball would sit at (21, -8).
    EXPECT_NEAR(ball.GetTransform().LocalPosition().y, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ShapesFollowTheObjectScale) {
    Wall("floor", {{-5, 0}, {5, 0}});
    SceneObject& ball = Ball("ball", {0, 3});
    // The unscaled radius is 0.5, so a scale of 2 makes it 1 and the ball rests with its centre at
    // y = 1.
    ball.GetTransform().SetLocalScale({2, 2, 1});
    Seconds(1.5f);
    EXPECT_NEAR(Pos(ball).y, 1.0f, 0.05f);
    // The radius drops to 0.25 while the centre is still near 1, so the ball is left hanging and
    // has to fall about 0.75. A shape that kept its old size, or a body that slept through the
    // change, would stay up.
    ball.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    Seconds(1);
    EXPECT_NEAR(Pos(ball).y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, DeactivatingTakesTheBodyOutAndReactivatingPutsItBackAtTheTransform) {
    Wall("floor", {{-5, 0}, {5, 0}});
    SceneObject& holder = scene.CreateObject("holder");
    SceneObject& ball = Ball("ball", {0, 0.5f}, 0.5f, &holder.GetTransform());
    Seconds(0.5f);
    Collider* found[4];
    // The return value is the number of colliders found and 4 is the room in the array. The probe
    // lies at the resting ball's centre, which gives a baseline of 1 for the check after
    // deactivation.
    ASSERT_EQ(world.OverlapPoint({0, 0.5f}, found, 4), 1);
    // Kept for an exact comparison: while the body is out of the simulation, nothing may write the
    // transform, not even by a rounding error.
    const float restingY = Pos(ball).y;

    holder.SetActive(false);  // through the parent
    EXPECT_FALSE(Body(ball).IsSimulated());
    EXPECT_EQ(world.OverlapPoint({0, 0.5f}, found, 4), 0);
    Seconds(1);
    EXPECT_EQ(Pos(ball).y, restingY);  // not falling while out

    // The transform moves while the body is out. The checks after SetActive run before any step,
    // so the body must be at (3, 4) as soon as that call returns, not at the place where it left
    // the simulation.
    ball.GetTransform().SetPosition({3, 4, 0});
    holder.SetActive(true);
    EXPECT_TRUE(Body(ball).IsSimulated());
    EXPECT_NEAR(Body(ball).Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(Body(ball).Position().y, 4.0f, 1e-5f);
    Seconds(1.5f);
    // Landing on the floor at x = 3 shows that the collider came back along with the body; a body
    // alone would fall past.
    EXPECT_NEAR(Pos(ball).x, 3.0f, 0.05f);
    EXPECT_NEAR(Pos(ball).y, 0.5f, 0.05f);

    // A disabled component works the same way.
    Body(ball).SetEnabled(false);
    EXPECT_FALSE(Body(ball).IsSimulated());
    Body(ball).SetEnabled(true);
    EXPECT_TRUE(Body(ball).IsSimulated());
}

TEST_F(PhysicsTest, ChangingGravityWakesSleepingBodies) {
    Wall("floor", {{-5, 0}, {5, 0}});
    SceneObject& ball = Ball("ball", {0, 0.5f});
    // Three seconds at rest let the ball fall asleep. This is an ASSERT because the wake check
    // below would mean nothing for a ball that was awake all along.
    Seconds(3);
    ASSERT_TRUE(Body(ball).IsSleeping());

    // Box2D does not move sleeping bodies, so without being woken the ball would lie still under
    // the new gravity. The wake-up is checked before any step is run.
    world.SetGravity({0, 10});
    EXPECT_TRUE(Body(ball).IsAwake());
    Seconds(0.5f);
    // Half a second at 10 upwards lifts the ball by about 0.5 * 10 * 0.25 = 1.25 from its resting
    // height of 0.5, well past 1.
    EXPECT_GT(Pos(ball).y, 1.0f);
    EXPECT_EQ(world.Gravity(), Vec2(0, 10));
}

TEST_F(PhysicsTest, KinematicSwitchKeepsTheBodyAndIgnoresGravityAndHits) {
    SceneObject& ball = Ball("ball", {0, 0});
    Body(ball).SetMass(2);
    // Taken before the switch. The later check allows one more body, the hitter, so a switch that
    // left a second body behind would fail it.
    const int bodies = world.BodyCount();

    Body(ball).SetIsKinematic(true);
    EXPECT_TRUE(Body(ball).IsKinematic());
    Body(ball).SetVelocity({1, 0});
    SceneObject& hitter = Ball("hitter", {-3, 0});
    Body(hitter).SetGravityScale(0);
    // The centres start 3 apart and the balls touch at 1 apart. The hitter gains 6 - 1 = 5 per
    // second, so it arrives after about 0.4 s, inside the second simulated below.
    Body(hitter).SetVelocity({6, 0});
    Seconds(1);
    // A straight line: no gravity, and the hit does not push it.
    EXPECT_NEAR(Pos(ball).x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Pos(ball).y, 0.0f);
    // It still collides: the hitter is stopped down to the kinematic speed.
    EXPECT_LT(Pos(hitter).x, Pos(ball).x - 0.95f);
    // Touching balls have their centres 1 apart; the 0.95 above leaves room for a slight overlap,
    // and 1.01 here for a solver result just over the kinematic speed of 1.
    EXPECT_LE(Body(hitter).Velocity().x, 1.01f);
    EXPECT_EQ(world.BodyCount(), bodies + 1);

    Body(ball).SetIsKinematic(false);
    // The leftover speed of 1 has to be cleared first: the impulse of 4 on a mass of 2 adds 2, and
    // the check below expects that alone, not 3.
    Body(ball).SetVelocity({});
    Body(ball).AddForce({4, 0}, ForceMode::Impulse);
    EXPECT_NEAR(Body(ball).Velocity().x, 2.0f, 1e-4f);  // the mass of 2 survived the switch
    Seconds(0.5f);
    EXPECT_LT(Pos(ball).y, -0.5f);
}

TEST_F(PhysicsTest, FrozenAxesHoldWhenHit) {
    struct Case {
        const char* name;
        RigidbodyConstraints freeze;
        // What the case expects of each axis: true needs a clear movement, false needs the exact
        // starting value of 0.
        bool xMoves, yMoves, turns;
    };
    const Case cases[] = {
        {"rail (freeze y)", RigidbodyConstraints::FreezePositionY, true, false, true},
        {"freeze x", RigidbodyConstraints::FreezePositionX, false, true, true},
        {"freeze all", RigidbodyConstraints::FreezeAll, false, false, false},
        {"freeze rotation", RigidbodyConstraints::FreezeRotation, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& target = Ball("target", {0, 0});
        // Where y is free, gravity is off, so that any movement measured there has to come from
        // the shots.
        Body(target).SetGravityScale(c.yMoves ? 0.0f : 1.0f);  // gravity pulls on locked y
        Body(target).SetConstraints(c.freeze);
        // Hit off-centre and at an angle, hard, with friction: every axis gets a push.
        for (int i = 0; i < 3; ++i) {
            const float k = static_cast<float>(i);
            // The starts are (-2, 1.4), (-4, 2.4) and (-6, 3.4). With a slope of -15 / 30 all
            // three paths cross x = 0 at y = 0.4, above the target's centre, and the shots follow
            // each other about 2 / 30 s apart.
            SceneObject& shot = Ball("shot", {-2.0f - 2.0f * k, 1.4f + k});
            Body(shot).SetGravityScale(0);
            Body(shot).SetMass(5);
            Body(shot).SetVelocity({30, -15});
            // Friction comes first, restitution second. Without friction a hit on a circle pushes
            // straight through its centre and would not turn it.
            shot.GetComponent<Collider>()->SetMaterial({1.0f, 0.5f});
        }
        Seconds(1);
        const Vec2 p = Body(target).Position();
        if (c.xMoves) {
            EXPECT_GT(std::fabs(p.x), 0.05f);
        } else {
            EXPECT_FLOAT_EQ(p.x, 0.0f);
        }
        if (c.yMoves) {
            EXPECT_GT(std::fabs(p.y), 0.05f);
        } else {
            EXPECT_FLOAT_EQ(p.y, 0.0f);
        }
        if (c.turns) {
            EXPECT_GT(std::fabs(Body(target).Rotation()), 1.0f);
        } else {
            EXPECT_FLOAT_EQ(Body(target).Rotation(), 0.0f);
        }
        // The objects are gathered first and destroyed after the walk, so the scene does not
        // change under ForEachObject. The next case needs an empty world, or old shots could hit
        // its target.
        std::vector<SceneObject*> all;
        scene.ForEachObject([&](SceneObject& o) { all.push_back(&o); });
        for (SceneObject* o : all) scene.DestroyImmediate(*o);
        scene.FlushDestroyed();
    }
}

TEST_F(PhysicsTest, FrozenAxesHoldAgainstFastContinuousShotsIntoAWall) {
    // Time-of-impact sub-steps solve contacts without joints: a lock made of joints alone
    // gives way here (by more than half a unit in this setup).
    for (auto freeze : {RigidbodyConstraints::FreezeAll, RigidbodyConstraints::FreezePositionY}) {
        SCOPED_TRACE(static_cast<int>(freeze));
        SceneObject& target = Ball("target", {0, 0});
        Body(target).SetConstraints(freeze);
        // The target's right side is at 0.5, so only 0.05 separates it from the wall and the shots
        // from the left press it against something that cannot give.
        Wall("wall", {{0.55f, -3}, {0.55f, 3}});
        float drift = 0;
        for (int i = 0; i < 200; ++i) {
            if (i % 10 == 0) {
                // A new shot every 10 steps makes 20 in all. Their heights run from 0.3 down to
                // 0.3 - 0.06 * 19 = -0.84, so the hits move from above the target's centre to
                // below it.
                SceneObject& shot = Ball("shot", {-6, 0.3f - 0.06f * static_cast<float>(i / 10)});
                Body(shot).SetMass(20);
                Body(shot).SetGravityScale(0);
                // At a speed of 95 the shot covers about 1.9 units in one step, nearly twice its
                // own diameter; checked only at the end of steps, it could jump past the target.
                Body(shot).SetCollisionDetection(CollisionDetection::Continuous);
                Body(shot).SetVelocity({95, -3});
            }
            Step();
            const Vec2 p = Body(target).Position();
            // The worst value over all the steps is kept, so a body that gives way and is pulled
            // back is still caught. With only y frozen, x may change freely and is left out of the
            // measure.
            drift = std::max(
                drift, freeze == RigidbodyConstraints::FreezeAll ? p.Magnitude() : std::fabs(p.y));
        }
        // Compared with exact zero, not with a tolerance: a lock that gives way by any amount in
        // any step fails.
        EXPECT_EQ(drift, 0.0f);
        EXPECT_EQ(Pos(target).y, 0.0f);
        std::vector<SceneObject*> all;
        scene.ForEachObject([&](SceneObject& o) { all.push_back(&o); });
        for (SceneObject* o : all) scene.DestroyImmediate(*o);
    }
}

TEST_F(PhysicsTest, AFrozenBodyHoldsAgainstASpringAndAFreedOneFollows) {
    SceneObject& anchor = Ball("anchor", {0, 0});
    Body(anchor).SetConstraints(RigidbodyConstraints::FreezeAll);
    SceneObject& weight = Ball("weight", {0, -1});
    Body(weight).SetMass(10);
    auto& spring = weight.AddComponent<SpringJoint2D>();
    spring.SetConnectedBody(&Body(anchor));
    // The spring starts at its rest length, since the centres are 1 apart. What stretch appears
    // later comes from the weight hanging on it.
    spring.SetDistance(1);
    spring.SetFrequency(3);
    spring.SetDampingRatio(1);
    Seconds(2);
    EXPECT_EQ(Body(anchor).Position(), Vec2(0, 0));
    EXPECT_LT(Pos(weight).y, -1.1f);  // it does pull

    // The anchor is released where it stands. A lock left over from FreezeAll would hold it at 0,
    // while a free anchor falls with the weight.
    Body(anchor).SetConstraints(RigidbodyConstraints::None);
    Seconds(0.5f);
    EXPECT_LT(Pos(anchor).y, -0.5f);
}

TEST_F(PhysicsTest, ExplicitMassSurvivesShapeChanges) {
    SceneObject& ball = Ball("ball", {0, 0});
    Rigidbody2D& rb = Body(ball);
    rb.SetGravityScale(0);
    rb.SetMass(2);
    // An impulse of 4 changes the speed by 4 / mass: it measures the mass Box2D really uses.
    auto measured = [&] {
        // Cleared on each call, or the speed of the previous measurement would be added in. With a
        // mass of 2 the impulse gives a speed of 2, and 4 / 2 returns the mass.
        rb.SetVelocity({});
        rb.AddForce({4, 0}, ForceMode::Impulse);
        return 4.0f / rb.Velocity().x;
    };
    EXPECT_NEAR(measured(), 2.0f, 1e-4f);
    // Box2D can recompute a body's mass from its shapes when one is added, replaced or removed, so
    // the explicit mass has to win again after each of these changes.
    auto& extra = ball.AddComponent<CircleCollider2D>(1.0f, Vec2{1, 0});
    EXPECT_NEAR(measured(), 2.0f, 1e-4f);
    ball.GetComponent<CircleCollider2D>()->SetRadius(2);
    EXPECT_NEAR(measured(), 2.0f, 1e-4f);
    // Destroy only marks the component; the flush carries it out, so the measurement has to come
    // after both.
    scene.Destroy(extra);
    scene.FlushDestroyed();
    EXPECT_NEAR(measured(), 2.0f, 1e-4f);
    // Box2D's own fixed-rotation switch recomputes the mass data, so a freeze is measured just
    // like a shape change.
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    EXPECT_NEAR(measured(), 2.0f, 1e-4f);
    // This removes the last shape. Nothing is left to derive a mass from, so the 2 can only come
    // from the explicit setting.
    scene.Destroy(*ball.GetComponent<CircleCollider2D>());
    scene.FlushDestroyed();
    EXPECT_NEAR(measured(), 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, ComponentsWorkInAnyOrder) {
    Wall("floor", {{-5, 0}, {5, 0}});
    // Collider first, then the body, in a template: the body adopts the collider.
    Template<SceneObject> colliderFirst("ball", [](SceneObject& o) {
        o.AddComponent<CircleCollider2D>(0.5f);
        o.AddComponent<Rigidbody2D>().SetMass(2);
    });
    SceneObject* a = colliderFirst.Instantiate({-2, 2, 0});
    Seconds(1.5f);
    EXPECT_NEAR(Pos(*a).y, 0.5f, 0.05f);
    EXPECT_EQ(a->GetComponent<Collider>()->Body(), a->GetComponent<Rigidbody2D>());
    const int bodies = world.BodyCount();

    // At run time: a static collider, then a body added; then the body removed again.
    SceneObject& block = scene.CreateObject("block");
    block.GetTransform().SetPosition({2, 3, 0});
    auto& circle = block.AddComponent<CircleCollider2D>(0.5f);
    EXPECT_EQ(circle.Body(), nullptr);
    // A collider without a Rigidbody2D reports no body, yet the world counts one more, because it
    // stands on a static body of its own.
    EXPECT_EQ(world.BodyCount(), bodies + 1);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Pos(block).y, 3.0f);

    // The total must not change: the new dynamic body comes in and the collider's static one goes.
    // A static body left behind would show up as one extra.
    auto& rb = block.AddComponent<Rigidbody2D>();
    EXPECT_EQ(circle.Body(), &rb);
    EXPECT_EQ(world.BodyCount(), bodies + 1);  // its own static body went
    Seconds(1.5f);
    EXPECT_NEAR(Pos(block).y, 0.5f, 0.05f);

    scene.Destroy(rb);
    scene.FlushDestroyed();
    EXPECT_EQ(circle.Body(), nullptr);
    EXPECT_TRUE(circle.IsSimulated());
    // The block rests with its centre at 0.5 and its top at 1, so a ball of radius 0.5 dropped
    // onto it stops at 1.5. Reaching 0.5 would mean that the block had lost its collision along
    // with its body.
    SceneObject& dropped = Ball("dropped", {2, 3});
    Seconds(1.5f);
    EXPECT_NEAR(Pos(dropped).y, 1.5f, 0.05f);  // lands on the now static block
}

TEST_F(PhysicsTest, DrawnPositionAdvancesEvenlyWhileLogicSeesTheSimulatedOne) {
    SceneObject& ball = Ball("ball", {0, 0});
    SceneObject& sprite = scene.CreateObject("sprite", &ball.GetTransform());
    Body(ball).SetGravityScale(0);
    Body(ball).SetVelocity({3, 0});
    const double frame = 1.0 / 60.0;
    // One frame runs before the measuring starts, and the first pass of the loop only records a
    // position, as there is no earlier one to compare it with.
    physics_test::RunFrame(scene, world, frame);
    float lastDrawn = 0;
    bool hadStepless = false;
    for (int i = 0; i < 60; ++i) {
        const int steps = physics_test::RunFrame(scene, world, frame);
        hadStepless = hadStepless || steps == 0;
        // Logic reads the simulated position, unchanged by drawing.
        EXPECT_EQ(Pos(ball), Body(ball).Position());
        // What is drawn is the simulated position plus the offset. A step moves the ball 3 * 0.02
        // = 0.06, so the raw position jumps by 0.06 or not at all; the sum must advance by 3 / 60
        // = 0.05 in each frame.
        const float drawn = Pos(ball).x + DrawOffset(ball).x;
        EXPECT_EQ(DrawOffset(sprite), DrawOffset(ball));  // children draw with their body
        if (i > 0) {
            EXPECT_NEAR(drawn - lastDrawn, 3.0f / 60.0f, 1e-4f) << "frame " << i;
        }
        lastDrawn = drawn;
    }
    // Sixty frames cover one second but only about 50 steps, so some frames run none. Without such
    // a frame the even advance above would prove little.
    EXPECT_TRUE(hadStepless);  // 50 Hz under 60 Hz frames: the raw position would hitch

    // Moved by game code: drawn where it was put, until the next interpolation.
    ball.GetTransform().SetPosition({50, 0, 0});
    // Checked before another frame runs: an offset left from the old place would draw the ball
    // away from where the game has just put it.
    EXPECT_EQ(DrawOffset(ball), Vec3());
    physics_test::RunFrame(scene, world, frame);
    Body(ball).SetInterpolate(false);
    // Two frames last about 0.033 s, longer than a step of 0.02 s, so at least one step runs with
    // interpolation off. The ball is still moving, so an offset still being computed would show.
    physics_test::RunFrame(scene, world, frame);
    physics_test::RunFrame(scene, world, frame);
    EXPECT_EQ(DrawOffset(ball), Vec3());
}

TEST_F(PhysicsTest, BadValuesAreLoggedAndIgnored) {
    SceneObject& ball = Ball("ball", {0, 0});
    Rigidbody2D& rb = Body(ball);
    auto* circle = ball.GetComponent<CircleCollider2D>();
    // Comparisons with NaN are false, so a plain test such as "less than zero" does not catch it;
    // the setters have to look for it separately.
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* logged;
    };
    const Case cases[] = {
        {"mass", [&] { rb.SetMass(-1); }, "mass"},
        {"velocity",
         [&] {
             rb.SetVelocity({nan, 0});
         },
         "velocity"},
        {"drag", [&] { rb.SetDrag(-2); }, "drag"},
        {"force",
         [&] {
             rb.AddForce({nan, nan});
         },
         "force"},
        {"radius", [&] { circle->SetRadius(0); }, "radius"},
        {"material",
         [&] {
             circle->SetMaterial({-1, 3});
         },
         "clamped"},
        {"step", [&] { world.Step(nan); }, "step"},
        {"gravity",
         [&] {
             world.SetGravity({nan, 0});
         },
         "gravity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that a message from an earlier one cannot satisfy this
        // check.
        LogCapture capture;
        c.act();
        EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
    }
    EXPECT_FLOAT_EQ(rb.Mass(), 1.0f);
    EXPECT_FLOAT_EQ(circle->Radius(), 0.5f);
    // The material is clamped rather than dropped: a friction of -1 becomes 0 and a restitution of
    // 3 becomes 1, while the mass and radius above keep their earlier values.
    EXPECT_FLOAT_EQ(circle->Material().restitution, 1.0f);
    EXPECT_FLOAT_EQ(circle->Material().friction, 0.0f);
    // A NaN force or time step that had reached the body would spread to its y within these steps,
    // so this also checks that the values were kept out and not merely logged.
    Step(5);
    EXPECT_TRUE(std::isfinite(Pos(ball).y));
}

TEST(PhysicsWithoutWorld, BodiesWithoutAWorldWarnAndStayInert) {
    Scene scene;
    // The capture has to exist before the components are added, because the warning is looked for
    // right after AddComponent, with no step run.
    LogCapture capture;
    SceneObject& o = scene.CreateObject("lonely");
    auto& rb = o.AddComponent<Rigidbody2D>();
    auto& circle = o.AddComponent<CircleCollider2D>();
    EXPECT_TRUE(capture.Contains("no physics world"));
    EXPECT_FALSE(rb.IsSimulated());
    EXPECT_FALSE(circle.IsSimulated());
    // There is no simulated body to hold the velocity, so the component itself has to remember it
    // and give it back.
    rb.SetVelocity({1, 2});
    EXPECT_EQ(rb.Velocity(), Vec2(1, 2));
    EXPECT_EQ(DrawOffset(o), Vec3());
    Collider* out[2];
    // The static query has no world to ask and must answer with zero hits.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, out, 2), 0);
}
