// The self-running decorations: the curve smoother and the rope it draws, the water surface,
// and the wave pulse.
#include "effects/rope.h"
#include "effects/water_wave.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/effects/effects_fixture.h"

#include "engine/base/random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace effects_test {
namespace {

using namespace Tundrix_Engine;
using engine::Vec3;

// Takes an absolute tolerance of 1e-5 per axis, and being EXPECT checks the three axes are
// reported separately. A failure points at this helper rather than at the caller, which is why
// loops set a SCOPED_TRACE before calling it.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// ---------------------------------------------------------------- Curver

TEST(Curver, ThreePointsMakeAQuadraticThroughTheEnds) {
    const Vec3 a{0, 0, 0}, b{1, 2, 0}, c{3, 0, 1};
    const Vec3 in[] = {a, b, c};
    // Three inputs at smoothness 2 give 3 * 2 = 6 points, spread so that k / 5 runs from 0 to 1
    // and both ends are hit exactly. For k = 1, t is 0.2 and the weights are 0.64, 0.32 and 0.04,
    // which puts the point at (0.44, 0.64, 0.04).
    const std::vector<Vec3> out = Curver::MakeSmoothCurve(in, 2);
    ASSERT_EQ(out.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const float t = static_cast<float>(k) / 5.0f;
        const Vec3 q = a * ((1 - t) * (1 - t)) + b * (2 * (1 - t) * t) + c * (t * t);
        SCOPED_TRACE(k);
        ExpectNear(out[static_cast<std::size_t>(k)], q);
    }
    ExpectNear(out.front(), a);
    ExpectNear(out.back(), c);
}

TEST(Curver, SmoothnessIsAtLeastOneAndRoundsHalvesToEven) {
    const Vec3 in[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    struct Case {
        float smoothness;
        std::size_t points;
    };
    // The count is 4 inputs times the rounded smoothness: 0.3 is raised to 1 and gives 4, 2.6
    // becomes 3 and gives 12. The two halves pin the rounding between them: 2.5 goes down to 2 (8
    // points) and 3.5 goes up to 4 (16), where rounding halves up would give 12 for the first.
    for (const Case& c : {Case{0.3f, 4}, Case{1, 4}, Case{2.5f, 8}, Case{3.5f, 16},
                          Case{2.6f, 12}}) {
        SCOPED_TRACE(c.smoothness);
        EXPECT_EQ(Curver::MakeSmoothCurve(in, c.smoothness).size(), c.points);
    }
    // With one input there is nothing to blend, so the point is repeated as many times as the
    // smoothness asks; an empty input gives an empty curve.
    const Vec3 one[] = {{4, 5, 6}};
    const std::vector<Vec3> single = Curver::MakeSmoothCurve(one, 2);
    ASSERT_EQ(single.size(), 2u);
    ExpectNear(single[0], one[0]);
    ExpectNear(single[1], one[0]);
    EXPECT_TRUE(Curver::MakeSmoothCurve(std::span<const Vec3>{}, 2).empty());
}

// The curve is made several points at a time; each must be exactly the point that blending a
// copy of the input on its own gives, whatever the count of points (a partial last group,
// one point, a rope's thirteen links), and the buffers reused from a longer curve must not leak
// into a shorter one.
TEST(Curver, EveryPointIsExactlyTheOneBlendedOnItsOwn) {
    // Repeated linear blending: each pass over j replaces neighbours by their mix and leaves one
    // point fewer, until p[0] is the point on the curve. The input must hold at least one point,
    // because p.size() - 1 is unsigned and would wrap on an empty one.
    auto reference = [](const std::vector<Vec3>& in, std::size_t m) {
        std::vector<Vec3> out;
        const float last = static_cast<float>(m) - 1.0f;
        for (std::size_t k = 0; k < m; ++k) {
            // With m = 1 (one input at smoothness 1) last is 0, and dividing by it would make t a
            // NaN; the curve's start is used instead.
            const float t = last > 0 ? std::clamp(static_cast<float>(k) / last, 0.0f, 1.0f) : 0.0f;
            std::vector<Vec3> p = in;
            for (std::size_t j = p.size() - 1; j >= 1; --j) {
                // i must rise: p[i + 1] still holds the value of the pass before when p[i] is
                // written from it.
                for (std::size_t i = 0; i < j; ++i) p[i] = p[i] * (1.0f - t) + p[i + 1] * t;
            }
            out.push_back(p[0]);
        }
        return out;
    };
    engine::RandomState random(11);
    // Both buffers live outside the loops so that successive calls share them. The sizes shrink on
    // purpose, from 26 points to 13 and later from 39 to 2, so stale contents would show up.
    std::vector<Vec3> out;
    std::vector<float> work;
    for (std::size_t n : {13u, 1u, 2u, 3u, 5u, 9u}) {
        for (float smoothness : {2.0f, 1.0f, 3.0f}) {
            std::vector<Vec3> in(n);
            for (Vec3& p : in) p = {random.Range(-6.0f, 6.0f), random.Range(7.0f, 9.0f), 0.25f};
            Curver::MakeSmoothCurve(in, smoothness, out, work);
            const std::vector<Vec3> expected =
                reference(in, n * static_cast<std::size_t>(smoothness));
            SCOPED_TRACE(testing::Message() << n << " points, smoothness " << smoothness);
            ASSERT_EQ(out.size(), expected.size());
            for (std::size_t k = 0; k < out.size(); ++k) {
                // Exact equality, not a tolerance: the reference has to keep the form a * (1 - t)
                // + b * t, since an algebraically equal rewrite could round differently and fail
                // here.
                EXPECT_EQ(out[k].x, expected[k].x) << k;
                EXPECT_EQ(out[k].y, expected[k].y) << k;
                EXPECT_EQ(out[k].z, expected[k].z) << k;
            }
        }
    }
}

// ---------------------------------------------------------------- Rope

class RopeWorld : public EffectsWorld {
  protected:
    // Builds a straight rope that starts at rest: links stand 1 apart along x, which is also the
    // springs' length, and gravity is off. There is one joint fewer than there are links, as the
    // first has no predecessor.
    Rope& MakeRope(int links) {
        engine::SceneObject& o = scene.CreateObject("Rope");
        auto& line = o.AddComponent<engine::LineRenderer>();
        auto& rope = o.AddComponent<Rope>();
        rope.Line = line;
        engine::Rigidbody2D* previous = nullptr;
        for (int i = 0; i < links; ++i) {
            engine::SceneObject& link = scene.CreateObject("Link", &o.GetTransform());
            link.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
            auto& body = link.AddComponent<engine::Rigidbody2D>();
            body.SetGravityScale(0);
            // The two end links are kinematic, so the springs cannot drag them and the rope's ends
            // stay where they were placed.
            body.SetIsKinematic(i == 0 || i == links - 1);
            rope.Bodies.emplace_back(body);
            if (previous) {
                auto& spring = link.AddComponent<engine::SpringJoint2D>();
                spring.SetConnectedBody(previous);
                spring.SetDistance(1);
                spring.SetFrequency(5);
                rope.Joints.emplace_back(spring);
            }
            previous = &body;
        }
        return rope;
    }
};

TEST_F(RopeWorld, DrawsTwiceAsManyPointsAsLinksFromEndToEnd) {
    Rope& rope = MakeRope(4);
    Frames(1);
    engine::LineRenderer* line = rope.Line.Get();
    // The line gets 4 * 2 = 8 positions while Points() keeps one per link, so the last position,
    // index 7, lies on the link at x = 3.
    ASSERT_EQ(line->PositionCount(), 8);
    ExpectNear(line->GetPosition(0), {0, 0, 0});
    ExpectNear(line->GetPosition(7), {3, 0, 0});
    ASSERT_EQ(rope.Points().size(), 4u);
}

TEST_F(RopeWorld, TightensAndSlackensByItselfWithinOneToFiveSeconds) {
    Rope& rope = MakeRope(3);
    Frames(1);
    EXPECT_FALSE(rope.Shorted());
    // Its waits come from a stream of its own: a replay of the game draws the same numbers
    // with or without ropes on the screen.
    const engine::RandomState shared = engine::Random::GetState();
    int frames = 0;
    // The limit of six seconds at 60 frames each makes a rope that fails to tighten end in a
    // failed check instead of an endless loop.
    while (!rope.Shorted() && frames < 6 * 60) {
        Frames(1);
        ++frames;
    }
    // One second is 60 frames, but a frame already ran before counting began; the bounds leave a
    // little room on both sides for that and for frame rounding.
    EXPECT_GE(frames, 55);
    EXPECT_LE(frames, 5 * 60 + 2);
    for (const auto& j : rope.Joints) EXPECT_FLOAT_EQ(j->Distance(), 0.1f);
    EXPECT_EQ(engine::Random::GetState(), shared);
    // Short and Long set the lengths without moving the cycle on.
    rope.Long();
    // Shorted() tells the phase of the cycle, not the current joint length: it stays true although
    // Long() has just put the lengths back to 1.
    EXPECT_TRUE(rope.Shorted());
    for (const auto& j : rope.Joints) EXPECT_FLOAT_EQ(j->Distance(), 1.0f);
    frames = 0;
    while (rope.Shorted() && frames < 6 * 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(rope.Shorted());
    for (const auto& j : rope.Joints) EXPECT_FLOAT_EQ(j->Distance(), 1.0f);
}

// ---------------------------------------------------------------- WaterWave

class OpenWater : public WaterWave {
  public:
    // Lets a test report a contact directly, without having to steer a ball into the surface
    // through the physics.
    void Enter(engine::Collider& c) { OnTriggerBegin(c); }
};

class WaterWorld : public EffectsWorld {
  protected:
    // A surface of `columns` columns from x = -5 to 5, its object at y = 2.
    OpenWater& MakeWater(int columns) {
        engine::SceneObject& o = scene.CreateObject("Water");
        o.GetTransform().SetPosition({0, 2, 0});
        auto& line = o.AddComponent<engine::LineRenderer>();
        // The line's position count decides how many columns the water makes, so it has to be set
        // before the first frame runs.
        line.SetPositionCount(columns);
        auto& water = o.AddComponent<OpenWater>();
        water.line = line;
        // Added to the object's height of 2, this puts the resting surface at y = 2.25.
        water.DeltaY = 0.25f;
        engine::SceneObject& left = scene.CreateObject("Left", &o.GetTransform());
        left.GetTransform().SetPosition({-5, 2, 0});
        engine::SceneObject& right = scene.CreateObject("Right", &o.GetTransform());
        right.GetTransform().SetPosition({5, 2, 0});
        water.LeftTrigger = left;
        water.RightTrigger = right;
        return water;
    }
    // Set-up pushes the middle column, so tests that measure a splash flatten the surface first.
    // Column positions are left alone.
    static void Still(WaterWave& w) {
        for (WaterWave::WaterColumn& c : w.Columns()) c.Height = c.Speed = 0;
    }
};

TEST_F(WaterWorld, ColumnsSpanTheTriggersAndStartWithANudgeInTheMiddle) {
    OpenWater& water = MakeWater(11);
    Frames(1);
    ASSERT_EQ(water.Columns().size(), 11u);
    EXPECT_FLOAT_EQ(water.Columns().front().PosX, -5);
    EXPECT_FLOAT_EQ(water.Columns().back().PosX, 5);
    // Eleven columns over a width of 10 stand 1 apart, so column i is at -5 + i: index 7 is at 2
    // and the middle one, index 5, at 0.
    EXPECT_EQ(water.Columns()[7].IntPos, 2);
    // Set-up leaves the line transparent and has pushed the middle column.
    EXPECT_EQ(water.line->StartColor(), (engine::Color{0, 0, 0, 0}));
    EXPECT_NE(water.Columns()[5].Height, 0.0f);
}

TEST_F(WaterWorld, BallsSplashByTheirRiseAndFallingOnesByTheLeast) {
    OpenWater& water = MakeWater(11);
    Frames(1);
    struct Case {
        engine::Vec2 vel;
        float speed;
    };
    // The expected speeds are ten times the rise, held between 0.2 and 5 and turned downwards: 0.3
    // gives -3, 3 would give -30 but stops at -5, and the falling ball gets the least, -0.2.
    for (const Case& c : {Case{{0, 0.5f}, -5}, Case{{0, 3}, -5}, Case{{0, 0.3f}, -3},
                          Case{{0, -4}, -0.2f}}) {
        SCOPED_TRACE(c.vel.y);
        Still(water);
        ProbeBall& ball = MakeBall({1.2f, 2}, {1, 0, 0, 1}, c.vel);
        auto& collider = ball.Object().AddComponent<engine::CircleCollider2D>(0.5f);
        Frames(1);
        // The frame that brings the new ball into play can also stir the water or alter the ball's
        // velocity, so both are put back before the contact is reported by hand.
        Still(water);
        ball.SetVel(c.vel);
        water.Enter(collider);
        // The ball at x = 1.2 belongs to the column at x = 1, which is index 6.
        EXPECT_NEAR(water.Columns()[6].Speed, c.speed, 1e-5f);
        scene.Destroy(ball.Object());
    }
    // A flying shot, a fixed ball and a dying one stir nothing.
    Still(water);
    // Both balls sit at x = 0, where a column does stand, so a speed of zero means the ball was
    // ignored and not that the splash missed. No frame runs in between, so the columns' own motion
    // cannot blur the result.
    ProbeBall& fixed = MakeBall({0, 2}, {1, 0, 0, 1});
    auto& fixedCollider = fixed.Object().AddComponent<engine::CircleCollider2D>(0.5f);
    fixed.SetIsKinematic(true);
    water.Enter(fixedCollider);
    ProbeBall& dying = MakeBall({0, 2}, {1, 0, 0, 1}, {0, 1});
    auto& dyingCollider = dying.Object().AddComponent<engine::CircleCollider2D>(0.5f);
    dying.SetDestroying(true);
    water.Enter(dyingCollider);
    for (const WaterWave::WaterColumn& col : water.Columns()) EXPECT_EQ(col.Speed, 0.0f);
}

TEST_F(WaterWorld, ASplashWhereNoColumnStandsChangesNothing) {
    OpenWater& water = MakeWater(4);  // columns at -5, -1.67, 1.67, 5: none at 0 or 3
    Frames(1);
    Still(water);
    water.Splash(0.4f, 3);
    water.Splash(3.5f, 3);
    water.Splash(40, 3);
    for (const WaterWave::WaterColumn& col : water.Columns()) EXPECT_EQ(col.Speed, 0.0f);
    // The counterpart to the misses: 1.9 and the column at 1.67 fall on the same whole number, so
    // this one lands, with the force of 8 cut to 5.
    water.Splash(1.9f, 8);
    EXPECT_FLOAT_EQ(water.Columns()[2].Speed, -5);
}

TEST_F(WaterWorld, AStillSurfaceStaysFlatAndARippleSpreadsAndDiesAway) {
    OpenWater& water = MakeWater(21);
    Frames(1);
    Still(water);
    Frames(30);
    for (const Vec3& p : water.Points()) EXPECT_FLOAT_EQ(p.y, 2.25f);
    EXPECT_FLOAT_EQ(water.line->GetPosition(3).y, 2.25f);

    water.Splash(1);  // the middle, clamped to 1
    EXPECT_FLOAT_EQ(water.Columns()[10].Speed, -1);
    Frames(20);
    // Twenty-one columns stand 0.5 apart, so index 6 is four columns, or 2 units, from the splash
    // at index 10.
    EXPECT_NE(water.Columns()[6].Height, 0.0f);  // the neighbours took it up
    Frames(1500);
    for (const WaterWave::WaterColumn& col : water.Columns()) EXPECT_NEAR(col.Height, 0, 0.02f);
}

TEST_F(WaterWorld, SwitchingOnClearsTheColourAndFollowsTheObject) {
    OpenWater& water = MakeWater(5);
    Frames(1);
    // A visible colour is set first; otherwise the transparent one left from set-up would satisfy
    // the last check by itself.
    water.SetLineColor({0.2f, 0.5f, 1, 0.8f});
    EXPECT_EQ(water.line->EndColor(), (engine::Color{0.2f, 0.5f, 1, 0.8f}));
    water.SetActive(false);
    EXPECT_FALSE(water.Object().ActiveSelf());
    water.SetActive(true);
    EXPECT_TRUE(water.Active());
    EXPECT_TRUE(water.Object().ActiveSelf());
    EXPECT_EQ(water.line->StartColor(), (engine::Color{0, 0, 0, 0}));
}

// ---------------------------------------------------------------- Wave

class WaveWorld : public EffectsWorld {
  protected:
    Wave& MakeWave(float duration) {
        engine::SceneObject& o = scene.CreateObject("Wave");
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(engine::Sprite::FromTexture(engine::Texture::Create(engine::Image(4, 4))));
        auto& w = o.AddComponent<Wave>();
        w.Duration = duration;
        // Curve value times power gives the result: the width goes from 0.5 * 2 = 1 to 1.5 * 2 =
        // 3, while the ripple falls from 0.6 to 0 and the alpha from 1 to 0.
        w.ScaleProgress.keys = {{0, 0.5f}, {1, 1.5f}};
        w.ScalePower = {2, 2, 1};
        w.PropertyProgress.keys = {{0, 1}, {1, 0}};
        w.PropertyPower = 0.6f;
        w.AlphaProgress.keys = {{0, 1}, {1, 0}};
        return w;
    }
};

TEST_F(WaveWorld, GrowsRipplesAndFadesThenSwitchesItselfOff) {
    Wave& wave = MakeWave(1);
    auto* r = wave.GetComponent<engine::SpriteRenderer>();
    // The first update runs at time 0, so 30 more are needed to reach half of the one-second
    // duration.
    Frames(31);  // the 31st update runs at p = 0.5
    const float scale = 2 * 1.0f;
    EXPECT_NEAR(wave.GetTransform().LocalScale().x, scale, 1e-3f);
    engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    // The ripple is divided by the size, so a large pulse does not ripple harder.
    EXPECT_NEAR(block.GetFloat("_DisplacementPower"), 0.5f * 0.6f / scale, 1e-3f);
    EXPECT_NEAR(r->GetColor().a, 0.5f, 1e-3f);
    // That makes 71 frames in total, past the 60 the pulse lasts.
    Frames(40);
    EXPECT_FALSE(wave.Object().ActiveSelf());
    // Switched on again, it plays from the start.
    wave.Object().SetActive(true);
    // The clock is already back at 0 on activation, before a frame has run; the next frame then
    // draws the starting width, 0.5 * 2 = 1.
    EXPECT_EQ(wave.ElapsedTime(), 0.0f);
    Frames(1);
    EXPECT_NEAR(wave.GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_TRUE(wave.Object().ActiveSelf());
}

TEST_F(WaveWorld, WithNoDurationItSwitchesOffInItsFirstFrame) {
    // A duration of zero counts as already played out, so the pulse does not linger on the screen.
    Wave& wave = MakeWave(0);
    Frames(1);
    EXPECT_FALSE(wave.Object().ActiveSelf());
}

}  // namespace
}  // namespace effects_test
