/*
 * Puts rigid bodies through known forces, torques and settings and compares the resulting
 * velocities, rotations and positions with values worked out by hand. The fixture hands out bodies
 * without gravity or angular drag, so what a test measures comes from what it switched on itself.
 * Tests that need time to pass call Step directly with a 0.02 s step, except the last one, where
 * the scene's fixed updates do the stepping.
 */
#include "engine/render/rigidbody3d.h"

#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::ForceMode3D;
using engine::Quat;
using engine::Rigidbody3D;
using engine::Vec3;

constexpr float kStep = 0.02f;

class Rigidbody3DTest : public ::testing::Test {
  protected:
    // Linear drag is left at its default, and the tests that expect a velocity to last rely on
    // that default not slowing the body.
    Rigidbody3D& AddBody(float mass = 1.0f) {
        auto& body = scene.CreateObject("debris").AddComponent<Rigidbody3D>();
        body.SetMass(mass);
        body.SetUseGravity(false);
        body.SetAngularDrag(0);
        return body;
    }
    engine::Scene scene;
};

void ExpectVec(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(Rigidbody3DTest, ForceModesScaleByMassAndActWhenTheyShould) {
    struct Case {
        ForceMode3D mode;
        Vec3 velocityAtOnce;     // right after AddForce((4, 0, 0))
        Vec3 velocityAfterStep;  // after one 0.02 s step
    };
    // With mass 2 and input 4, Impulse gives 4 / 2 = 2 and VelocityChange gives 4, both at once.
    // Force gives 4 / 2 · 0.02 = 0.04 and Acceleration 4 · 0.02 = 0.08, both only in the step.
    const Case cases[] = {
        {ForceMode3D::Impulse, {2, 0, 0}, {2, 0, 0}},
        {ForceMode3D::VelocityChange, {4, 0, 0}, {4, 0, 0}},
        {ForceMode3D::Force, {0, 0, 0}, {2 * kStep, 0, 0}},
        {ForceMode3D::Acceleration, {0, 0, 0}, {4 * kStep, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A new body for each case, or the velocity left by the previous mode would add to this
        // one.
        auto& body = AddBody(2.0f);
        body.AddForce({4, 0, 0}, c.mode);
        ExpectVec(body.Velocity(), c.velocityAtOnce);
        body.Step(kStep);
        ExpectVec(body.Velocity(), c.velocityAfterStep);
        // The position moves with the velocity already updated in this step; moving with the old
        // one would leave the two continuous modes at 0 here.
        ExpectVec(body.GetTransform().Position(), c.velocityAfterStep * kStep);
        body.Step(kStep);  // a continuous force lasts one step only
        ExpectVec(body.Velocity(), c.velocityAfterStep);
    }
}

TEST_F(Rigidbody3DTest, GravityAndDragOverOneSecond) {
    auto& falling = AddBody();
    falling.SetUseGravity(true);
    for (int i = 0; i < 50; ++i) falling.Step(kStep);
    // 50 steps of 0.02 s make one second. The distance fallen is 9.81 · 0.0004 · 1275 = 5.003, not
    // the 4.905 of the exact formula.
    EXPECT_NEAR(falling.Velocity().y, -9.81f, 1e-3f);
    // Semi-implicit Euler: the sum of the velocities after each step.
    EXPECT_NEAR(falling.GetTransform().Position().y, -9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);

    auto& slowed = AddBody();
    slowed.SetVelocity({10, 0, 0});
    slowed.SetDrag(1.0f);
    slowed.SetAngularVelocity({0, 0, 5});
    slowed.SetAngularDrag(2.0f);
    for (int i = 0; i < 50; ++i) slowed.Step(kStep);
    // Drag divides the velocity by 1 + drag · step instead of multiplying by 1 − drag · step: 10 /
    // 1.02^50 is about 3.715, while 10 · 0.98^50 would be 3.642.
    EXPECT_NEAR(slowed.Velocity().x, 10.0f / std::pow(1.02f, 50.0f), 1e-3f);
    EXPECT_NEAR(slowed.AngularVelocity().z, 5.0f / std::pow(1.04f, 50.0f), 1e-3f);
}

TEST_F(Rigidbody3DTest, TorqueGoesThroughTheInertia) {
    // Solid sphere of radius 0.5 and mass 1: I = 0.4 · 1 · 0.25 = 0.1.
    auto& sphere = AddBody();
    ExpectVec(sphere.InertiaTensor(), {0.1f, 0.1f, 0.1f}, 1e-6f);
    sphere.AddTorque({0, 0, 0.5f}, ForceMode3D::Impulse);
    // 0.5 / 0.1 = 5, which is also below the default cap of 7 on angular velocity.
    ExpectVec(sphere.AngularVelocity(), {0, 0, 5});

    // A 1 × 2 × 3 box of mass 12: I = (2² + 3², 1² + 3², 1² + 2²).
    auto& box = AddBody(12.0f);
    box.SetInertiaBox({1, 2, 3});
    ExpectVec(box.InertiaTensor(), {13, 10, 5}, 1e-4f);
    // Each torque equals the moment of its own axis, so every axis gains 1 · 0.02. The three
    // moments differ, so a swapped axis would show.
    box.AddTorque({13, 10, 5}, ForceMode3D::Force);
    box.Step(kStep);
    ExpectVec(box.AngularVelocity(), {kStep, kStep, kStep});
}

TEST_F(Rigidbody3DTest, RelativeTorqueIsInTheBodyFrame) {
    auto& body = AddBody();
    body.SetInertiaBox({1, 2, 3});
    body.GetTransform().SetRotation(Quat::AngleAxis(90, {0, 1, 0}));  // local z is world x
    body.AddRelativeTorque({0, 0, 1}, ForceMode3D::VelocityChange);
    ExpectVec(body.AngularVelocity(), {1, 0, 0});
    // An impulse about a world axis uses the moment of the body axis lying along it: the
    // body's z (I = (1 + 4) / 12) is now along world x.
    auto& other = AddBody();
    other.SetInertiaBox({1, 2, 3});
    other.GetTransform().SetRotation(Quat::AngleAxis(90, {0, 1, 0}));
    // 5/12 divided by the moment 5/12 gives 1. Using the body's x moment, 13/12, by mistake would
    // give about 0.38.
    other.AddTorque({5.0f / 12.0f, 0, 0}, ForceMode3D::Impulse);
    ExpectVec(other.AngularVelocity(), {1, 0, 0});
}

TEST_F(Rigidbody3DTest, AngularVelocityIsCappedAndTurnsTheTransform) {
    auto& body = AddBody();
    body.AddTorque({0, 0, 20}, ForceMode3D::VelocityChange);
    body.Step(kStep);
    EXPECT_NEAR(body.AngularVelocity().Magnitude(), 7.0f, 1e-4f);
    // The cap has to go up only for headroom; π/2 a second for 50 steps is a quarter turn. The
    // rotation is reset below because the step above already turned the body.
    body.SetMaxAngularVelocity(50);
    body.SetAngularVelocity({0, 0, engine::kPi / 2});
    body.GetTransform().SetRotation(Quat());
    for (int i = 0; i < 50; ++i) body.Step(kStep);
    EXPECT_NEAR(body.GetTransform().Rotation().ZDegrees(), 90.0f, 0.05f);
}

TEST_F(Rigidbody3DTest, KinematicBodiesIgnoreForces) {
    auto& body = AddBody();
    body.SetKinematic(true);
    body.SetUseGravity(true);
    body.AddForce({100, 0, 0}, ForceMode3D::Force);
    body.Step(kStep);
    EXPECT_EQ(body.GetTransform().Position(), Vec3());
    body.SetKinematic(false);
    // Gravity goes off again so that any velocity after the next step could only come from the
    // stored force.
    body.SetUseGravity(false);
    body.Step(kStep);  // the force given while kinematic is gone
    EXPECT_EQ(body.Velocity(), Vec3());
}

TEST_F(Rigidbody3DTest, StepsAtTheFixedStepAndRejectsBadMass) {
    auto& body = AddBody();
    body.SetVelocity({1, 0, 0});
    testing_support::StepFrame(scene);  // Start runs; FixedUpdate needs it
    scene.RunFixedUpdates();
    // Velocity 1 over exactly one fixed step; a second step would give 0.04.
    EXPECT_NEAR(body.GetTransform().Position().x, 0.02f, 1e-6f);
    scene.Clock().SetTimeScale(0);  // the fixed step is 0: nothing moves
    scene.RunFixedUpdates();
    EXPECT_NEAR(body.GetTransform().Position().x, 0.02f, 1e-6f);

    // The capture has to exist before the bad masses are set. NaN needs its own case because it
    // compares false with everything, so a plain `mass <= 0` test would let it through.
    engine::LogCapture log;
    body.SetMass(-3);
    body.SetMass(NAN);
    EXPECT_FLOAT_EQ(body.Mass(), 1.0f);
    EXPECT_TRUE(log.Contains("ignoring mass"));
}

}  // namespace
