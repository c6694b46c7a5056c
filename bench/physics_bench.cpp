// Cost of one physics step of the full field: 240 balls in a 12 × 20 honeycomb, each joined
// to the balls within 1.05 by a 20 Hz undamped spring, the top row kinematic, gravity
// (0, -10). Measured through the engine (scene, components, PhysicsWorld::Step with its
// transform sync and contact delivery) and on bare Box2D with the same bodies, joints and
// settings. Every body is woken each iteration so neither field falls asleep.
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kCols = 12;
constexpr int kRows = 20;
constexpr float kRadius = 0.5f;
constexpr float kJoinDistance = 1.05f;
constexpr float kHz = 20.0f;
constexpr float kDamping = 0.0f;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 50;
// Defaults of the engine's bodies and colliders, repeated for the bare world.
constexpr float kAngularDamping = 0.05f;
constexpr float kFriction = 0.4f;
constexpr float kInertiaPerMass = 0.5f * kRadius * kRadius;
// The engine's spring upper limit (FLT_MAX gives NaN between two kinematic bodies).
constexpr float kNoMaxLength = 1e6f;

struct Slot {
    float x, y;
    bool kinematic;
};

std::vector<Slot> Layout() {
    std::vector<Slot> out;
    const float rowHeight = std::sqrt(3.0f) / 2.0f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            out.push_back({static_cast<float>(c) + (r % 2 ? 0.5f : 0.0f),
                           -static_cast<float>(r) * rowHeight, r == 0});
        }
    }
    return out;
}

template <class Fn>
int ForEachPair(const std::vector<Slot>& slots, Fn fn) {
    int n = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            const float d = std::hypot(slots[i].x - slots[j].x, slots[i].y - slots[j].y);
            if (d > kJoinDistance) continue;
            fn(i, j, d);
            ++n;
        }
    }
    return n;
}

void FieldStepEngine(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    engine::Scene scene;
    engine::PhysicsWorld world({0.0f, -10.0f});
    const std::vector<Slot> slots = Layout();
    std::vector<engine::Rigidbody2D*> bodies;
    for (const Slot& s : slots) {
        engine::SceneObject& o = scene.CreateObject("ball");
        o.GetTransform().SetPosition({s.x, s.y, 0});
        auto& rb = o.AddComponent<engine::Rigidbody2D>();
        rb.SetIsKinematic(s.kinematic);
        o.AddComponent<engine::CircleCollider2D>(kRadius);
        bodies.push_back(&rb);
    }
    const int joints = ForEachPair(slots, [&](std::size_t i, std::size_t j, float d) {
        auto& spring = bodies[i]->Object().AddComponent<engine::SpringJoint2D>();
        spring.SetConnectedBody(bodies[j]);
        spring.SetDistance(d);
        spring.SetFrequency(kHz);
        spring.SetDampingRatio(kDamping);
    });
    scene.RunStartsAndUpdates();  // started components get FixedUpdate, as in a real frame
    for (int i = 0; i < kSettleSteps; ++i) {
        scene.RunFixedUpdates();
        world.Step(kStep);
    }
    for (auto _ : state) {
        for (engine::Rigidbody2D* rb : bodies) rb->WakeUp();
        scene.RunFixedUpdates();
        world.Step(kStep);
    }
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["joints"] = joints;
    benchmark::DoNotOptimize(bodies.back()->Position());
}

void FieldStepBareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -10.0f));
    const std::vector<Slot> slots = Layout();
    std::vector<b2Body*> bodies;
    b2CircleShape circle;
    circle.m_radius = kRadius;
    for (const Slot& s : slots) {
        b2BodyDef def;
        def.type = s.kinematic ? b2_kinematicBody : b2_dynamicBody;
        def.position.Set(s.x, s.y);
        def.angularDamping = kAngularDamping;
        b2Body* b = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.0f;
        fd.friction = kFriction;
        b->CreateFixture(&fd);
        if (!s.kinematic) {
            b2MassData md;
            md.mass = 1.0f;
            md.center.SetZero();
            md.I = kInertiaPerMass;
            b->SetMassData(&md);
        }
        bodies.push_back(b);
    }
    const int joints = ForEachPair(slots, [&](std::size_t i, std::size_t j, float d) {
        b2DistanceJointDef def;
        def.bodyA = bodies[i];
        def.bodyB = bodies[j];
        def.length = d;
        def.minLength = 0.0f;
        def.maxLength = kNoMaxLength;
        b2LinearStiffness(def.stiffness, def.damping, kHz, kDamping, bodies[i], bodies[j]);
        world.CreateJoint(&def);
    });
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep, 8, 3);
    for (auto _ : state) {
        for (b2Body* b : bodies) b->SetAwake(true);
        world.Step(kStep, 8, 3);
    }
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["joints"] = joints;
    benchmark::DoNotOptimize(bodies.back()->GetPosition());
}

}  // namespace

BENCHMARK(FieldStepBareBox2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldStepEngine)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
