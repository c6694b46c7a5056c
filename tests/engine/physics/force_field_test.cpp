// Force fields: what each body in the circle feels through the world's steps, who is left out
// (kinematic, own, joined, other layers, outside), the axis and falloff shapes, and bad values.
#include "engine/base/log.h"
#include "engine/physics/force_field.h"
#include "tests/engine/physics/physics_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class ForceFieldTest : public PhysicsTest {
  protected:
    // Fields act from their first FixedUpdate, which comes after Start.
    void Steps(int n) {
        scene.RunStartsAndUpdates();
        Step(n);
    }
    ForceField2D& Field(Vec2 pos, float radius, float strength) {
        SceneObject& o = scene.CreateObject("field");
        o.GetTransform().SetPosition({pos, 0});
        auto& f = o.AddComponent<ForceField2D>();
        f.SetRadius(radius);
        f.SetStrength(strength);
        return f;
    }
    // A ball that only the field moves.
    Rigidbody2D& Free(const char* name, Vec2 pos) {
        Rigidbody2D& rb = Body(Ball(name, pos));
        rb.SetGravityScale(0);
        return rb;
    }
};

}  // namespace

TEST_F(ForceFieldTest, PushesAndPullsAlongTheLineFromTheCentreWithItsStrength) {
    struct Case {
        const char* name;
        float strength;
        float mass;
    };
    const Case cases[] = {{"push", 10, 1}, {"pull", -10, 1}, {"heavy push", 10, 4}};
    Rigidbody2D* balls[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each case far from the others.
        const Vec2 at{static_cast<float>(i) * 100.0f, 0};
        Field(at + Vec2(1, 1), 6, cases[i].strength);
        balls[i] = &Free(cases[i].name, at + Vec2(4, 5));  // 3-4-5 from the centre
        balls[i]->SetMass(cases[i].mass);
    }
    Steps(10);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        // Constant falloff: a = F / m for 0.2 s, along (0.6, 0.8).
        const float speed = cases[i].strength / cases[i].mass * 0.2f;
        EXPECT_NEAR(balls[i]->Velocity().x, 0.6f * speed, 1e-3f);
        EXPECT_NEAR(balls[i]->Velocity().y, 0.8f * speed, 1e-3f);
    }
}

TEST_F(ForceFieldTest, LeavesAloneWhatIsNotALooseDynamicBodyInTheCircle) {
    ForceField2D& field = Field({0, 0}, 3, 10);
    field.SetAffectsJoinedBodies(false);
    field.SetMask(LayerMask::Only(0) | LayerMask::Only(2));
    // The field's own body is in the circle and dynamic.
    auto& own = field.Object().AddComponent<Rigidbody2D>();
    field.Object().AddComponent<CircleCollider2D>(0.5f);
    own.SetGravityScale(0);

    Rigidbody2D& felt = Free("felt", {2, 0});
    Rigidbody2D& outside = Free("outside", {0, 3.4f});  // shape overlaps, centre out
    Rigidbody2D& kinematic = Free("kinematic", {-2, 0});
    kinematic.SetIsKinematic(true);
    Rigidbody2D& otherLayer = Free("other layer", {0, -2});
    otherLayer.Object().SetLayer(5);
    Rigidbody2D& joinedA = Free("joined a", {1, 1});
    Rigidbody2D& joinedB = Free("joined b", {1.5f, 1.8f});
    auto& spring = joinedA.Object().AddComponent<SpringJoint2D>();
    spring.SetConnectedBody(&joinedB);
    spring.SetDistance(Vec2::Distance({1, 1}, {1.5f, 1.8f}));
    // A position lock is not a joint: a locked body still feels the field on its free axis.
    Rigidbody2D& railed = Free("on a rail", {-1, -1});
    railed.SetConstraints(RigidbodyConstraints::FreezePositionY);
    // Two shapes, pushed once.
    Rigidbody2D& twoShapes = Free("two shapes", {-1.5f, 1.5f});
    twoShapes.Object().AddComponent<CircleCollider2D>(0.3f);

    Steps(10);
    EXPECT_NEAR(felt.Velocity().x, 2.0f, 1e-3f);
    // Pulled along x only as it slides out (the push turns flatter as it goes).
    EXPECT_LT(railed.Velocity().x, -1.4f);
    EXPECT_EQ(railed.Velocity().y, 0.0f);
    EXPECT_NEAR(twoShapes.Velocity().Magnitude(), 2.0f, 1e-3f);
    for (Rigidbody2D* rb : {&own, &outside, &kinematic, &otherLayer, &joinedA, &joinedB}) {
        SCOPED_TRACE(rb->Object().Name());
        EXPECT_EQ(rb->Velocity(), Vec2(0, 0));
    }
    EXPECT_EQ(joinedA.SpringJointCount(), 1);
    EXPECT_EQ(railed.SpringJointCount(), 0);

    // Cut loose, the pair feels it from the next step.
    spring.SetEnabled(false);
    Steps(1);
    EXPECT_GT(joinedA.Velocity().SqrMagnitude(), 0.0f);
    EXPECT_GT(joinedB.Velocity().SqrMagnitude(), 0.0f);
    EXPECT_EQ(joinedA.SpringJointCount(), 0);
}

TEST_F(ForceFieldTest, TheForceAtAPointFollowsDirectionAndFalloff) {
    ForceField2D& field = Field({1, 0}, 2, -8);
    struct Case {
        const char* name;
        FieldDirection direction;
        FieldFalloff falloff;
        Vec2 point;
        Vec2 force;
    };
    const Case cases[] = {
        {"radial, constant", FieldDirection::Radial, FieldFalloff::Constant, {2, 0}, {-8, 0}},
        {"radial, linear, half way", FieldDirection::Radial, FieldFalloff::Linear, {1, 1}, {0, -4}},
        {"radial, linear, at the rim", FieldDirection::Radial, FieldFalloff::Linear, {3, 0}, {0, 0}},
        {"radial, outside", FieldDirection::Radial, FieldFalloff::Constant, {3.1f, 0}, {0, 0}},
        {"radial, at the centre", FieldDirection::Radial, FieldFalloff::Constant, {1, 0}, {0, 0}},
        // Along x: the height does not matter, only the side and the distance across.
        {"axis, right", FieldDirection::AlongAxis, FieldFalloff::Constant, {2, 1}, {-8, 0}},
        {"axis, left", FieldDirection::AlongAxis, FieldFalloff::Linear, {0.5f, -1}, {6, 0}},
        {"axis, on the line", FieldDirection::AlongAxis, FieldFalloff::Constant, {1, 1.5f}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.SetDirection(c.direction);
        field.SetFalloff(c.falloff);
        const Vec2 f = field.ForceAt(c.point);
        EXPECT_NEAR(f.x, c.force.x, 1e-4f);
        EXPECT_NEAR(f.y, c.force.y, 1e-4f);
    }

    // In the world, along the axis only: a body above and to the right drifts left, not down.
    field.SetDirection(FieldDirection::AlongAxis);
    field.SetFalloff(FieldFalloff::Constant);
    Rigidbody2D& rb = Free("ball", {1.8f, 1});
    Steps(5);
    EXPECT_NEAR(rb.Velocity().x, -0.8f, 1e-3f);
    EXPECT_EQ(rb.Velocity().y, 0.0f);
}

TEST_F(ForceFieldTest, ATurnedAxisIsNormalisedAndBadValuesAreRefused) {
    ForceField2D& field = Field({0, 0}, 2, 6);
    field.SetDirection(FieldDirection::AlongAxis);
    field.SetAxis({0, 3});
    EXPECT_EQ(field.Axis(), Vec2(0, 1));
    EXPECT_NEAR(field.ForceAt({1, -1}).y, -6.0f, 1e-5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture capture;
    field.SetRadius(-1);
    field.SetRadius(nan);
    field.SetStrength(std::numeric_limits<float>::infinity());
    field.SetAxis({0, 0});
    field.SetAxis({nan, 1});
    EXPECT_EQ(capture.Lines(), 5) << capture.Text();
    EXPECT_EQ(field.Radius(), 2.0f);
    EXPECT_EQ(field.Strength(), 6.0f);
    EXPECT_EQ(field.Axis(), Vec2(0, 1));

    // A ball resting on the field's very centre gets no force, and no NaN.
    field.SetDirection(FieldDirection::Radial);
    Rigidbody2D& rb = Free("centre", {0, 0});
    Steps(3);
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    EXPECT_TRUE(std::isfinite(rb.Position().x));
}
