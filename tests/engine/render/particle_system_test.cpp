/*
 * Checks how a particle system emits, ages, moves and draws its particles, in a scene and headless
 * renderer built afresh for each test. Particles come either from a direct Emit or, once Play is
 * called, from the rate and bursts as frames pass. Time moves in two ways as well: Simulate
 * advances one system by a given step, while StepFrame runs the whole scene and so obeys its clock
 * and time scale. Most results are read from the system's live particle array, and the last test
 * follows one particle through to the drawn pixels.
 */
#include "engine/render/particle_system.h"

#include "tests/engine/render/render_fixture.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Color32;
using engine::EmitParams;
using engine::ParticleSystem;
using engine::Vec3;
using render_test::Near;
using render_test::PixelAt;
using testing_support::StepFrame;
using testing_support::StepFrames;

// 1/60 has no exact binary form, so tests that step by it use loose bounds or run a frame past the
// time they wait for.
constexpr double kFrame = 1.0 / 60.0;

class ParticleSystemTest : public render_test::RenderFixture {
  protected:
    // A system that only emits when told to: no rate, no play on awake, point shape.
    ParticleSystem& AddQuietSystem(Vec3 pos = {}) {
        auto& obj = scene->CreateObject("sparks");
        obj.GetTransform().SetPosition(pos);
        auto& ps = obj.AddComponent<ParticleSystem>();
        // Setting this after AddComponent is early enough, because play on awake is not acted on
        // before the first frame step.
        ps.Main().playOnAwake = false;
        ps.Main().startLifetime = 1.0f;
        ps.Main().startSpeed = 0.0f;
        ps.Main().startSize = 0.5f;
        ps.Emission().rateOverTime = 0;
        ps.Shape().type = engine::EmitterShape::Point;
        return ps;
    }
};

// The two emits complement each other: position, colour, size, lifetime and rotation are each
// given in one and left to the system in the other, so both sources are checked for all five.
TEST_F(ParticleSystemTest, EmitParamsUseTheGivenValuesAndTheSystemForTheRest) {
    auto& ps = AddQuietSystem({5, 0, 0});
    ps.Main().simulationSpace = engine::SimulationSpace::World;
    // Equal ends leave the range a single possible value, so the size can be compared without
    // allowing for chance.
    ps.Main().startSize = engine::FloatRange(0.3f, 0.3f);
    ps.Main().startLifetime = 2.5f;
    ps.Main().startRotation = 15.0f;
    ps.SetStartColor({0, 1, 0, 1});

    EmitParams given;
    given.position = Vec3{1, 2, 3};
    given.velocity = Vec3{0, 4, 0};
    given.startColor = Color32{255, 0, 0, 128};
    ps.Emit(given);
    EmitParams sizeOnly;
    sizeOnly.startSize = 2.0f;
    sizeOnly.rotation = 90.0f;
    sizeOnly.startLifetime = 0.25f;
    ps.Emit(sizeOnly);

    ASSERT_EQ(ps.ParticleCount(), 2);
    const engine::Particle& a = ps.Particles()[0];
    EXPECT_EQ(a.position, Vec3(1, 2, 3));
    EXPECT_EQ(a.velocity, Vec3(0, 4, 0));
    EXPECT_EQ(Color32::From(a.color), Color32(255, 0, 0, 128));
    EXPECT_FLOAT_EQ(a.size, 0.3f);
    EXPECT_FLOAT_EQ(a.lifetime, 2.5f);
    EXPECT_FLOAT_EQ(a.rotation, 15.0f);
    const engine::Particle& b = ps.Particles()[1];
    EXPECT_EQ(b.position, Vec3(5, 0, 0));  // from the point shape at the object, in world space
    EXPECT_EQ(b.color, Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(b.size, 2.0f);
    EXPECT_FLOAT_EQ(b.rotation, 90.0f);
    EXPECT_FLOAT_EQ(b.lifetime, 0.25f);

    // Moves with its velocity and dies at the end of its lifetime.
    ps.Simulate(0.5f);
    // The second particle's 0.25 s lifetime ran out within the 0.5 s step, while the first has 2.5
    // s. The survivor rose from y 2 by 4 × 0.5 to y 4.
    ASSERT_EQ(ps.ParticleCount(), 1);
    EXPECT_NEAR(ps.Particles()[0].position.y, 4.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, RateAndBurstsEmitWhilePlaying) {
    // Frames of 1/64 s keep the sums exact, so the counts below are exact too.
    const double frame = 1.0 / 64.0;
    auto& ps = AddQuietSystem();
    // Far longer than the 65 frames run here, so no particle dies and the count equals the number
    // emitted.
    ps.Main().startLifetime = 100.0f;
    ps.Main().duration = 1.0f;
    ps.Emission().rateOverTime = 32;
    ps.Emission().bursts = {{0.0f, 5}, {0.5f, 3}};
    ps.Play();
    // The burst at 0.5 s falls exactly on the end of these 32 frames and is not counted yet: it
    // belongs to the step that starts at that time.
    StepFrames(*scene, 32, frame);  // the first half second: the start burst and 16
    EXPECT_EQ(ps.ParticleCount(), 5 + 16);
    StepFrames(*scene, 32, frame);  // the half-second burst and 16 more
    EXPECT_EQ(ps.ParticleCount(), 5 + 32 + 3);
    StepFrame(*scene, frame);  // the cycle restarted: its start burst again
    // One frame at 32 a second is worth only half a particle, so the rate adds nothing whole here
    // and the burst accounts for the full increase.
    EXPECT_EQ(ps.ParticleCount(), 5 + 32 + 3 + 5);
}

TEST_F(ParticleSystemTest, StopEndsEmissionButParticlesFinish) {
    auto& ps = AddQuietSystem();
    ps.Emission().rateOverTime = 60;
    ps.Play();
    StepFrames(*scene, 30, kFrame);
    const int alive = ps.ParticleCount();
    // Half a second at 60 a second gives about 30, so 20 leaves room for rounding.
    EXPECT_GT(alive, 20);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    StepFrame(*scene, kFrame);
    EXPECT_LE(ps.ParticleCount(), alive);  // no new ones
    EXPECT_GT(ps.ParticleCount(), 0);      // the old ones still live
    // With the frame above, 62 frames have passed since Stop, just over the 1 s lifetime, so even
    // the youngest particle is gone.
    StepFrames(*scene, 61, kFrame);        // a lifetime later
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PauseAndTimeScaleZeroFreezeEverything) {
    auto& ps = AddQuietSystem();
    ps.Main().startSpeed = 2.0f;
    ps.Emission().rateOverTime = 20;
    ps.Play();
    StepFrames(*scene, 10, kFrame);
    // Copies the particles, since a view of the live storage would change along with the system
    // and compare equal to itself.
    auto snapshot = [&ps] {
        std::vector<engine::Particle> v(ps.Particles().begin(), ps.Particles().end());
        return v;
    };
    // Exact comparison on purpose: a frozen particle must not drift at all. The size check also
    // catches emission that carried on.
    auto same = [](const std::vector<engine::Particle>& x, const std::vector<engine::Particle>& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!(x[i].position == y[i].position) || x[i].age != y[i].age) return false;
        }
        return true;
    };
    auto before = snapshot();
    // Two empty snapshots would compare equal, and the freeze checks below would then prove
    // nothing.
    ASSERT_FALSE(before.empty());

    ps.Pause();
    EXPECT_TRUE(ps.IsPaused());
    // Pausing is a state within playing, so both queries are true at once.
    EXPECT_TRUE(ps.IsPlaying());
    StepFrames(*scene, 20, kFrame);
    EXPECT_TRUE(same(before, snapshot()));
    ps.Play();  // resumes, does not restart
    EXPECT_FALSE(ps.IsPaused());

    // Set before any frame runs after the resume, so the old snapshot must still match. That also
    // shows Play did not clear the particles.
    scene->Clock().SetTimeScale(0);
    StepFrames(*scene, 20, kFrame);
    EXPECT_TRUE(same(before, snapshot()));
    scene->Clock().SetTimeScale(1);
    StepFrame(*scene, kFrame);
    EXPECT_FALSE(same(before, snapshot()));
}

TEST_F(ParticleSystemTest, PlayOnAwakeIsDecidedAfterSetUp) {
    auto& awake = scene->CreateObject("awake").AddComponent<ParticleSystem>();
    auto& quiet = scene->CreateObject("quiet").AddComponent<ParticleSystem>();
    quiet.Main().playOnAwake = false;  // set after adding, as template builders do
    // If the flag were read when the component was added, the quiet system would start here too.
    StepFrame(*scene, kFrame);
    EXPECT_TRUE(awake.IsPlaying());
    EXPECT_FALSE(quiet.IsPlaying());
}

TEST_F(ParticleSystemTest, NonLoopingCycleEndsOnceTheLastParticleDies) {
    auto& ps = AddQuietSystem();
    ps.Main().looping = false;
    ps.Main().duration = 0.5f;
    ps.Main().startLifetime = 0.5f;
    ps.Emission().rateOverTime = 20;
    ps.Play();
    // 31 frames are about 0.517 s, just past the 0.5 s cycle. Emission is over, but particles born
    // late in the cycle live on and keep the system playing until about 1 s, which the next 31
    // frames pass.
    StepFrames(*scene, 31, kFrame);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_GT(ps.ParticleCount(), 0);
    StepFrames(*scene, 31, kFrame);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsWithoutReallocating) {
    auto& ps = AddQuietSystem();
    ps.Main().maxParticles = 10;
    ps.Emit(25);
    EXPECT_EQ(ps.ParticleCount(), 10);
    const engine::Particle* storage = ps.Particles().data();
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    // Each batch outlives three steps of 0.3 s and dies in the fourth. The fourth Emit therefore
    // finds 9 alive and runs into the cap of 10, so the storage is tested through both deaths and
    // refills at the limit.
    for (int i = 0; i < 50; ++i) {
        ps.Emit(3);
        ps.Simulate(0.3f);
    }
    EXPECT_EQ(ps.Particles().data(), storage);

    engine::LogCapture log;
    ps.Main().maxParticles = -4;
    ps.Emit(1);
    // The corrected value is written back to the settings, not just applied to that one emit.
    EXPECT_EQ(ps.Main().maxParticles, 1);
    EXPECT_TRUE(log.Contains("max particles"));
}

TEST_F(ParticleSystemTest, GravityVelocityOverLifetimeAndSimulationSpace) {
    auto& world = AddQuietSystem();
    world.Main().simulationSpace = engine::SimulationSpace::World;
    world.Main().gravityModifier = 0.5f;
    world.Main().startLifetime = 10.0f;
    world.SetVelocityOverLifetime({1, 0, 0});
    world.Emit(1);
    for (int i = 0; i < 100; ++i) world.Simulate(0.01f);
    const engine::Particle& p = world.Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);  // the added velocity moves, it does not accumulate
    // With velocity updated before position, the fall is 4.905 × 0.0001 × (1 + 2 + … + 100) =
    // 2.477, hence the factor 1.01. Updating position first would give 2.428, which is outside the
    // tolerance.
    EXPECT_NEAR(p.position.y, -0.5f * 4.905f * 1.01f, 2e-2f);

    // Moving the object carries local particles along but leaves world ones behind.
    auto& local = AddQuietSystem();
    local.Emit(1);
    // Removes the fallen particle, so index 0 below is one born at the origin.
    world.Clear();
    world.Emit(1);
    local.GetTransform().SetPosition({3, 0, 0});
    world.GetTransform().SetPosition({3, 0, 0});
    EXPECT_EQ(world.Particles()[0].position, Vec3(0, 0, 0));
    // A local particle's stored position is relative to the object, so it has to go through the
    // transform to be compared in world space.
    EXPECT_EQ(local.GetTransform().TransformPoint(local.Particles()[0].position), Vec3(3, 0, 0));
}

TEST_F(ParticleSystemTest, ShapesEmitWhereTheyShould) {
    struct Case {
        engine::EmitterShape type;
        engine::ConeAxis axis;
    };
    for (Case c : {Case{engine::EmitterShape::Circle, engine::ConeAxis::Up},
                   Case{engine::EmitterShape::Sphere, engine::ConeAxis::Up},
                   Case{engine::EmitterShape::Cone, engine::ConeAxis::Up},
                   Case{engine::EmitterShape::Cone, engine::ConeAxis::Forward}}) {
        auto& ps = AddQuietSystem();
        ps.Shape().type = c.type;
        ps.Shape().axis = c.axis;
        ps.Shape().radius = 2.0f;
        ps.Shape().angle = 30.0f;
        ps.Main().startSpeed = 1.0f;
        ps.Emit(200);
        for (const engine::Particle& p : ps.Particles()) {
            ASSERT_LE(p.position.Magnitude(), 2.0f + 1e-4f);
            ASSERT_NEAR(p.velocity.Magnitude(), 1.0f, 1e-4f);
            if (c.type == engine::EmitterShape::Circle) {
                ASSERT_EQ(p.position.z, 0.0f);
                ASSERT_EQ(p.velocity.z, 0.0f);
            }
            if (c.type == engine::EmitterShape::Cone) {
                Vec3 axis = c.axis == engine::ConeAxis::Up ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
                // The velocity has length 1, so its dot product with the axis is the cosine of the
                // angle between them. At least cos 30°, about 0.866, means within 30° of the axis.
                ASSERT_GE(Vec3::Dot(p.velocity, axis), std::cos(30.0f * engine::kDeg2Rad) - 1e-4f);
                // Cone particles start on the flat disc through the emitter, at right angles to
                // the axis.
                ASSERT_NEAR(Vec3::Dot(p.position, axis), 0.0f, 1e-5f);
            }
        }
    }
}

TEST_F(ParticleSystemTest, DrawsCameraFacingQuadsWithLifetimeCurves) {
    auto& ps = AddQuietSystem({0, 0, 0});
    ps.Main().startLifetime = 1.0f;
    ps.Main().startSize = 1.0f;
    ps.SizeOverLifetime().keys = {{0.0f, 2.0f}, {1.0f, 0.0f}};
    ps.ColorOverLifetime().keys = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}};
    ps.Emit(1);
    ps.Simulate(0.5f);                  // halfway: size 1 × 1, colour half red, half blue
    engine::Image frame = DrawFrame();  // the frame's own step moves time on by 1/60 s
    Color32 centre = PixelAt(frame, Project({0, 0, 0}));
    EXPECT_NEAR(centre.r, 125, 8);
    EXPECT_NEAR(centre.b, 130, 8);
    // This point is 0.57 from the centre, inside a square of half side about 0.48 but outside a
    // disc of that radius, so it shows the quad's corner is filled.
    EXPECT_TRUE(Near(PixelAt(frame, Project({0.4f, 0.4f, 0})), centre, 2));
    // Were the size curve stuck at its first key, the half side would be 1 and this point would be
    // covered.
    EXPECT_TRUE(Near(PixelAt(frame, Project({0.6f, 0, 0})), render_test::kBackground));
    EXPECT_EQ(renderer->LastFrameStats().geometryCalls, 1);
}

}  // namespace
