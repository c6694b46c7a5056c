// Drivers for physics tests: a scene and a physics world stepped the way the frame loop
// steps them, plus builders for the objects most tests need (balls, walls).
#pragma once

#include "engine/base/scene.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace physics_test {

inline constexpr float kStep = 0.02f;

// One physics stage: FixedUpdate hooks, then the world step. Deferred destroys are flushed
// after each step, as the end of a frame would.
inline void StepPhysics(engine::Scene& scene, engine::PhysicsWorld& world, int steps = 1,
                        float dt = kStep) {
    for (int i = 0; i < steps; ++i) {
        scene.RunFixedUpdates();
        world.Step(dt);
        scene.FlushDestroyed();
    }
}

// A whole frame of the real loop at a fixed frame time: the fixed steps the accumulated game
// time allows, then updates, routines, late updates, the interpolation alpha, end of frame.
// Returns how many physics steps ran.
inline int RunFrame(engine::Scene& scene, engine::PhysicsWorld& world, double frameSeconds) {
    engine::TimeState& t = scene.Clock();
    t.BeginFrame(frameSeconds);
    t.fixedAccumulator += static_cast<double>(t.deltaTime);
    int steps = 0;
    const double fixed = static_cast<double>(t.fixedDeltaTime);
    while (fixed > 0 && t.fixedAccumulator + 1e-9 >= fixed) {
        scene.RunFixedUpdates();
        world.Step(t.fixedDeltaTime);
        t.fixedAccumulator -= fixed;
        t.fixedTime += fixed;
        ++steps;
    }
    scene.RunStartsAndUpdates();
    scene.ResumeRoutines();
    scene.RunLateUpdates();
    world.UpdateInterpolation(fixed > 0 ? static_cast<float>(t.fixedAccumulator / fixed) : 0.0f);
    scene.ResumeEndOfFrame();
    scene.FlushDestroyed();
    return steps;
}

// A scene plus a world with gravity (0, -10); the world is declared last, so it is destroyed
// before the scene (the other order has its own test).
class PhysicsTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    engine::PhysicsWorld world{{0.0f, -10.0f}};

    void Step(int steps = 1) { StepPhysics(scene, world, steps); }
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / kStep))); }

    // A dynamic ball: Rigidbody2D then CircleCollider2D, at `pos`.
    engine::SceneObject& Ball(const std::string& name, engine::Vec2 pos, float radius = 0.5f,
                              engine::Transform* parent = nullptr) {
        engine::SceneObject& o = scene.CreateObject(name, parent);
        o.GetTransform().SetPosition({pos, 0});
        o.AddComponent<engine::Rigidbody2D>();
        o.AddComponent<engine::CircleCollider2D>(radius);
        return o;
    }
    // A static wall: an edge collider on an object without a body.
    engine::SceneObject& Wall(const std::string& name, std::vector<engine::Vec2> points,
                              engine::Vec2 pos = {}) {
        engine::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition({pos, 0});
        o.AddComponent<engine::EdgeCollider2D>(std::move(points));
        return o;
    }
    static engine::Rigidbody2D& Body(engine::SceneObject& o) {
        auto* rb = o.GetComponent<engine::Rigidbody2D>();
        EXPECT_NE(rb, nullptr) << o.Name() << " has no Rigidbody2D";
        return *rb;
    }
    static engine::Vec2 Pos(const engine::SceneObject& o) {
        return o.GetTransform().Position().XY();
    }
};

}  // namespace physics_test
