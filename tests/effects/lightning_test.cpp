// The lightning bolt: vertex count, shape, the trailing far end, the fades and the pause.
#include "effects/lightning.h"

#include "effects/effects.h"
#include "engine/base/time.h"
#include "engine/render/line_renderer.h"
#include "tests/effects/effects_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace Tundrix_Engine;
using effects_test::EffectsWorld;
using effects_test::ProbeBall;

namespace {

// What the tests vary on a bolt; BoltTemplate fixes the frequency and the two widths for all of
// them.
struct BoltSettings {
    float amplitude = 0.3f;
    float fadeInSpeed = 8;
    float fadeOutSpeed = 8;
    Vec3 localPos;  // the template's own placement under the pool
};
// Each of these helpers changes one setting and keeps the other defaults, so a call shows at a
// glance what is special about its bolt.
BoltSettings Amplitude(float a) {
    BoltSettings s;
    s.amplitude = a;
    return s;
}
// A speed of 0 does not mean an endless fade: the bolt vanishes as soon as it notices that a ball
// is missing.
BoltSettings NoFadeOut() {
    BoltSettings s;
    s.fadeOutSpeed = 0;
    return s;
}
BoltSettings Placed(Vec3 local) {
    BoltSettings s;
    s.localPos = local;
    return s;
}

Template<Effect> BoltTemplate(const char* name, BoltSettings s) {
    // The settings are captured by value because the pool keeps the template after the caller's
    // copy is gone.
    return Template<Effect>(name, [s](SceneObject& o) {
        auto& line = o.AddComponent<LineRenderer>();
        // Two positions are the mark of a line no bolt has written to; the vertex count test looks
        // for them when a bolt does not start.
        line.SetPositionCount(2);
        auto& bolt = o.AddComponent<Lightning>();
        bolt.Line = &line;
        bolt.Amplitude = s.amplitude;
        bolt.Frequency = 0.5f;
        bolt.FadeInSpeed = s.fadeInSpeed;
        bolt.FadeOutSpeed = s.fadeOutSpeed;
        // The widths differ, so a mix-up of the two ends shows in the fade tests.
        bolt.StartWidth = 0.15f;
        bolt.EndWidth = 0.1f;
        o.GetTransform().SetLocalPosition(s.localPos);
    });
}

class LightningTest : public EffectsWorld {
  protected:
    // EmitLightning only makes the clone. Emit then ties it to the two balls and computes the
    // first points, so a test can read them before running a frame. The returned reference is good
    // only while the bolt lives; tests that outlast it hold a Ref.
    Lightning& Bolt(ProbeBall& a, ProbeBall& b, BoltSettings s = {}, int minBend = 6) {
        pool->LightningEffect = BoltTemplate("bolt", s);
        Lightning* bolt = pool->EmitLightning();
        EXPECT_NE(bolt, nullptr);
        bolt->Emit(a, b, minBend);
        return *bolt;
    }
    // The fraction f runs from 0 at a to 1 at b.
    static void ExpectOnLine(Vec3 p, Vec3 a, Vec3 b, float f) {
        Vec3 expected = a + (b - a) * f;
        EXPECT_NEAR(p.x, expected.x, 1e-5f);
        EXPECT_NEAR(p.y, expected.y, 1e-5f);
        EXPECT_NEAR(p.z, expected.z, 1e-5f);
    }
    // Moves the ball in one jump. Balls made without a velocity then stay where they are put, as
    // their bodies are weightless.
    static void Move(ProbeBall& ball, Vec2 to) { ball.GetTransform().SetPosition({to.x, to.y, 0}); }
};

}  // namespace

TEST_F(LightningTest, TwoVerticesPerUnitBetweenMinBendAndSixteen) {
    // The count is twice the distance, held between minBend and 16: 4.6 gives 9.2 and so 9
    // vertices, 1 gives 2 and is raised to 6, and 8.7 gives 17.4 and is cut to 16. With distance
    // and minBend both 0 there is nothing to draw.
    struct Case {
        float distance;
        int minBend;
        int vertices;
    };
    for (const Case& c : {Case{1, 6, 6}, Case{3.2f, 6, 6}, Case{4.6f, 6, 9}, Case{5, 6, 10},
                          Case{8.7f, 6, 16}, Case{30, 6, 16}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.distance));
        ProbeBall& a = MakeBall({0, -3});
        ProbeBall& b = MakeBall({0, -3 + c.distance});
        Lightning& bolt = Bolt(a, b, {}, c.minBend);
        Ref<Lightning> alive = bolt;
        EXPECT_EQ(bolt.VertexCount(), c.vertices);
        EXPECT_EQ(bolt.Line->PositionCount(), c.vertices == 0 ? 2 : c.vertices)
            << "a bolt that is not started keeps the template's line";
        // Two seconds: unlike the other effects, a bolt does not end by a lifetime.
        Frames(120);
        EXPECT_TRUE(alive) << "a bolt lives as long as both of its balls";
        scene.DestroyImmediate(alive->Object());
        scene.DestroyImmediate(a.Object());
        scene.DestroyImmediate(b.Object());
    }
}

TEST_F(LightningTest, WithoutAmplitudeTheInnerVerticesLieOnTheStraightLine) {
    ProbeBall& a = MakeBall({1, 2});
    ProbeBall& b = MakeBall({3, 2.5f});
    Lightning& bolt = Bolt(a, b, Amplitude(0));
    // The balls are about 2.06 apart, which would give only 4 vertices, so the default minBend of
    // 6 decides.
    ASSERT_EQ(bolt.VertexCount(), 6);
    // The far end starts at the start ball and has moved half way after the first update.
    const Vec3 s{1, 2, 0};
    // Half way from (1, 2) to (3, 2.5) is (2, 2.25).
    Vec3 far = s + (Vec3{3, 2.5f, 0} - s) * 0.5f;
    const auto& p = bolt.Points();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Spaced by 1/n: vertex 3 of 6 is half way to the far end.
        float f = i == 5 ? 1.0f : static_cast<float>(i) / 6.0f;
        // The last vertex is pinned to the far end instead of lying at 5/6, so the gap from 4/6 to
        // 1 is twice as wide as the others.
        ExpectOnLine(p[static_cast<std::size_t>(i)], s, far, f);
    }
    ExpectOnLine(p[3], s, far, 0.5f);
    // Forty halvings shrink the remaining distance by a factor of about 10^12, far below the
    // tolerance.
    Frames(40);  // the far end settles on the end ball
    far = {3, 2.5f, 0};
    for (int i = 0; i < 6; ++i) {
        float f = i == 5 ? 1.0f : static_cast<float>(i) / 6.0f;
        ExpectOnLine(bolt.Points()[static_cast<std::size_t>(i)], s, far, f);
    }
    // The line draws what the bolt computed.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bolt.Line->GetPosition(i), bolt.Points()[static_cast<std::size_t>(i)]);
    }
}

TEST_F(LightningTest, TheFarEndHalvesItsDistanceToAMovingBallEachFrame) {
    ProbeBall& a = MakeBall({0, 0});
    ProbeBall& b = MakeBall({4, 0});
    Lightning& bolt = Bolt(a, b, Amplitude(0));
    // The far end has to settle first, so that what follows measures only the later move.
    Frames(40);
    ASSERT_NEAR(bolt.Points().back().x, 4.0f, 1e-5f);
    Move(b, {4, 1});
    Frames(1);
    // The ball jumped up by 1, so the gap left after each frame is 0.5, then 0.25, and the far end
    // reads 0.5, then 0.75.
    EXPECT_NEAR(bolt.Points().back().y, 0.5f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(bolt.Points().back().y, 0.75f, 1e-5f);
    EXPECT_NEAR(bolt.Points().back().x, 4.0f, 1e-5f);
    EXPECT_EQ(bolt.Points().front(), (Vec3{0, 0, 0})) << "the start sits on the start ball";
}

TEST_F(LightningTest, JitterStaysWithinHalfAUnitOfTheLine) {
    ProbeBall& a = MakeBall({0, 0});
    ProbeBall& b = MakeBall({8, 0});  // long enough for the 0.5 cap to apply (8 × 0.3 > 0.5)
    Lightning& bolt = Bolt(a, b, Amplitude(0.3f));
    // Until the far end has settled on (8, 0) the bolt's axis is shorter than the one assumed
    // below.
    Frames(40);
    bool moved = false;
    // A copy, since a reference to the bolt's points would change along with them and never show a
    // difference.
    std::vector<Vec3> before = bolt.Points();
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const auto& p = bolt.Points();
        const std::size_t n = p.size();
        // Both ends are left out: they are pinned and do not jitter.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            // At this length the bolt has 16 vertices, so vertex 8 belongs at x = 4.
            Vec3 onLine = Vec3{8, 0, 0} * (static_cast<float>(i) / static_cast<float>(n));
            EXPECT_LE((p[i] - onLine).Magnitude(), 0.5f + 1e-3f);
            // One inner vertex changing in one frame is enough; the shape need not change in every
            // frame.
            moved = moved || !(p[i] == before[i]);
        }
        before = p;
    }
    EXPECT_TRUE(moved) << "a bolt with an amplitude flickers";
}

TEST_F(LightningTest, FadesInOverFramesToFullWidth) {
    ProbeBall& a = MakeBall({0, 0});
    ProbeBall& b = MakeBall({3, 0});
    Lightning& bolt = Bolt(a, b);
    // The line is already invisible before the first frame, so a new bolt does not flash at full
    // width.
    EXPECT_FLOAT_EQ(bolt.Line->StartWidth(), 0.0f);
    EXPECT_FLOAT_EQ(bolt.Line->EndWidth(), 0.0f);
    float last = 0;
    int frames = 0;
    // The limit of 30 frames keeps a fade that never finishes from hanging the test.
    while (bolt.Line->StartWidth() < 0.15f && frames < 30) {
        Frames(1);
        ++frames;
        EXPECT_GE(bolt.Line->StartWidth(), last);
        last = bolt.Line->StartWidth();
    }
    // A step of (1/60) × 8 a frame: about eight frames.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 10);
    // Eight steps of 8/60 add up to about 1.07, so the last one has to be clamped for the width to
    // come out exact.
    EXPECT_FLOAT_EQ(bolt.Line->StartWidth(), 0.15f);
    EXPECT_FLOAT_EQ(bolt.Line->EndWidth(), 0.1f);
}

TEST_F(LightningTest, LosingABallFreezesTheShapeThinsStartThenEndAndDestroys) {
    ProbeBall& a = MakeBall({0, 0});
    ProbeBall& b = MakeBall({3, 1});
    Lightning& bolt = Bolt(a, b);
    Ref<Lightning> alive = bolt;
    Frames(20);  // fully faded in
    ASSERT_FLOAT_EQ(bolt.Line->StartWidth(), 0.15f);

    scene.Destroy(a.Object());  // removed at the end of this frame, as the field does it
    Frames(1);
    // Taken after the frame that removed the ball; from here on the points must not change at all.
    const std::vector<Vec3> shape = bolt.Points();
    Move(b, {-2, 5});  // the bolt no longer follows

    std::vector<std::pair<float, float>> widths;
    int frames = 0;
    while (alive && frames < 60) {
        Frames(1);
        ++frames;
        // The bolt may go during the frame just run, so it is checked again before it is read.
        if (!alive) break;
        EXPECT_TRUE(alive->FadingOut());
        EXPECT_EQ(alive->Points(), shape);
        for (int i = 0; i < alive->Line->PositionCount(); ++i) {
            EXPECT_EQ(alive->Line->GetPosition(i), shape[static_cast<std::size_t>(i)]);
        }
        widths.emplace_back(alive->Line->StartWidth(), alive->Line->EndWidth());
    }
    EXPECT_FALSE(alive) << "the bolt outlived its fade-out";
    // The ends thin one after the other. At the pace of the fade-in, about eight frames each, that
    // makes some sixteen, well inside the limits of 10 and 25.
    ASSERT_GE(widths.size(), 10u) << "the fade took no time";
    EXPECT_LE(widths.size(), 25u);
    bool startGone = false;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_LE(widths[i].first, widths[i - 1].first);
            EXPECT_LE(widths[i].second, widths[i - 1].second);
        }
        // The end only starts to thin once the start is gone.
        if (widths[i].second < 0.1f) {
            EXPECT_TRUE(startGone);
        }
        // Updated after the check, so in the frame where the start reaches 0 the end must still
        // have its full 0.1.
        startGone = startGone || widths[i].first == 0.0f;
    }
    EXPECT_TRUE(startGone);
}

TEST_F(LightningTest, WithoutFadeOutTheBoltGoesInTheFrameItsBallIsMissing) {
    for (bool loseStart : {true, false}) {
        SCOPED_TRACE(loseStart ? "start ball" : "end ball");
        ProbeBall& a = MakeBall({0, 0});
        ProbeBall& b = MakeBall({2, 0});
        Lightning& bolt = Bolt(a, b, NoFadeOut());
        Ref<Lightning> alive = bolt;
        Frames(3);
        // Removed at once rather than at the end of a frame, so UpdatePoints can be called by hand
        // and the bolt inspected before it disappears.
        scene.DestroyImmediate((loseStart ? a : b).Object());
        // The next update sees the ball missing and ends the bolt at once.
        alive->UpdatePoints();
        EXPECT_FLOAT_EQ(alive->Line->StartWidth(), 0.0f);
        EXPECT_FLOAT_EQ(alive->Line->EndWidth(), 0.0f);
        // The object is only marked at this point; the next frame removes it, which is why alive
        // can still be read here.
        EXPECT_TRUE(alive->Object().IsDestroying());
        Frames(1);
        EXPECT_FALSE(alive);
        scene.DestroyImmediate((loseStart ? b : a).Object());
    }
    // Through the frame loop alone: the bolt is gone at the end of the first frame without it.
    ProbeBall& a = MakeBall({0, 0});
    ProbeBall& b = MakeBall({2, 0});
    Ref<Lightning> alive = Bolt(a, b, NoFadeOut());
    Frames(3);
    scene.DestroyImmediate(b.Object());
    Frames(1);
    EXPECT_FALSE(alive);
}

TEST_F(LightningTest, PauseFreezesTheShapeButNotARunningFade) {
    ProbeBall& a = MakeBall({0, 0});
    ProbeBall& b = MakeBall({6, 0});
    Lightning& bolt = Bolt(a, b, Amplitude(0.3f));
    Ref<Lightning> alive = bolt;
    Frames(20);
    Time::SetTimeScale(0);
    const std::vector<Vec3> shape = bolt.Points();
    Move(b, {6, 3});
    Frames(30);
    // The ball has moved to (6, 3) meanwhile, so this covers both the jitter and the trailing far
    // end.
    EXPECT_EQ(bolt.Points(), shape) << "paused, the bolt flickered or followed its ball";

    Time::SetTimeScale(1);
    scene.Destroy(a.Object());
    // Two frames are needed: the ball goes at the end of the first, and the second finds it
    // missing.
    Frames(2);  // the fade-out has started
    ASSERT_TRUE(alive);
    ASSERT_TRUE(alive->FadingOut());
    Time::SetTimeScale(0);
    // Longer than the 25 frames allowed for a whole fade in the test above.
    Frames(30);
    EXPECT_FALSE(alive) << "a running fade counts frames, so a pause does not hold it";
}

TEST_F(LightningTest, PoolClonesBoltsUnderItselfKeepingTheTemplatePlacement) {
    // Away from the origin, so that a local position mistaken for a world position would not
    // match.
    pool->GetTransform().SetPosition({1, 2, 0});
    pool->LightningEffect = BoltTemplate("lightning", {});
    pool->ChainSegment = BoltTemplate("chain", Placed({0, 0, -0.5f}));
    pool->JointLightning = BoltTemplate("joint", Placed({0.25f, 0, 0}));
    struct Case {
        const char* name;
        Vec3 local;
    };
    for (const Case& c : {Case{"lightning", {0, 0, 0}}, Case{"chain", {0, 0, -0.5f}},
                          Case{"joint", {0.25f, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        // A std::string makes the comparisons below compare text, not pointers.
        const std::string name = c.name;
        Lightning* bolt = name == "lightning" ? pool->EmitLightning()
                          : name == "chain"   ? pool->EmitChainSegment()
                                              : pool->EmitJointLightning();
        ASSERT_NE(bolt, nullptr);
        // The name tells which template was cloned, so a method reading the wrong slot is caught
        // here.
        EXPECT_EQ(bolt->Name(), c.name);
        EXPECT_EQ(bolt->GetTransform().Parent(), &pool->GetTransform());
        // Emit has not been called, so this is the placement the clone was given when it was made.
        EXPECT_EQ(bolt->GetTransform().LocalPosition(), c.local);
    }
}
