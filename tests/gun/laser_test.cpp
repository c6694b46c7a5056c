// The aim laser: the path it casts and bounces, its colour and how it comes in, when it switches
// itself off; and the segment intersection test.
#include "tests/gun/gun_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tundrix_Engine;
using engine::Vec2;
using engine::Vec3;
using gun_test::Edge;
using gun_test::GunWorld;

namespace {

Vec2 XY(Vec3 p) {
    return {p.x, p.y};
}

void ExpectNear(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

class LaserPath : public GunWorld {
  protected:
    // A laser of its own at the origin, unknown to the gun.
    LaserPath() {
        engine::SceneObject& o = scene.CreateObject("AimLaser");
        line = &o.AddComponent<engine::LineRenderer>();
        aim = &o.AddComponent<Laser>();
        aim->LaserRenderer = *line;
    }
    Laser* aim = nullptr;
    engine::LineRenderer* line = nullptr;
};

// Two mirror walls at x = -2 and x = 2.
void Corridor(engine::Scene& scene) {
    Edge(scene, "left", {{-2, -10}, {-2, 60}});
    Edge(scene, "right", {{2, -10}, {2, 60}});
}

}  // namespace

TEST_F(LaserPath, BouncesBetweenMirrorsUpToTheReflectionLimit) {
    Corridor(scene);
    const Vec2 dir = Vec2{1, 1}.Normalized();
    struct Case {
        int maxReflections;
        std::vector<Vec2> hits;
    };
    const Case cases[] = {
        {0, {{2, 2}}},
        {2, {{2, 2}, {-2, 6}, {2, 10}}},
        {4, {{2, 2}, {-2, 6}, {2, 10}, {-2, 14}, {2, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxReflections);
        aim->MaxReflections = c.maxReflections;
        aim->UpdateRay(dir);
        ASSERT_EQ(aim->Points.size(), c.hits.size() + 1);
        ExpectNear(XY(aim->Points[0]), dir * 0.5f);
        for (std::size_t i = 0; i < c.hits.size(); ++i)
            ExpectNear(XY(aim->Points[i + 1]), c.hits[i]);
        // The line draws exactly the path.
        ASSERT_EQ(line->PositionCount(), static_cast<int>(aim->Points.size()));
        for (int i = 0; i < line->PositionCount(); ++i) {
            EXPECT_EQ(line->GetPosition(i), aim->Points[static_cast<std::size_t>(i)]);
        }
    }
}

TEST_F(LaserPath, ReflectsOffTheSurfaceNormal) {
    // Each mirror is met once; the reflected segment runs on to a plain wall far away, which
    // ends the path. Its direction must be d - 2(d.n)n.
    struct Case {
        const char* name;
        std::vector<Vec2> mirror;
        Vec2 normal;  // of the mirror, any sign
        Vec2 dir;
    };
    const Case cases[] = {
        {"vertical", {{3, -5}, {3, 20}}, {1, 0}, Vec2{0.6f, 0.8f}},
        {"slanted", {{-6, -1}, {6, 11}}, Vec2{1, -1}.Normalized(), Vec2{0, 1}},
        {"ceiling", {{-20, 6}, {20, 6}}, {0, 1}, Vec2{-0.28f, 0.96f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::EdgeCollider2D& mirror = Edge(scene, c.name, c.mirror);
        // A closed plain box far outside, so every reflected ray stops on something.
        engine::EdgeCollider2D& box =
            Edge(scene, "box", {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}, {-40, -40}}, "wall");
        aim->MaxReflections = 5;
        aim->UpdateRay(c.dir);
        ASSERT_EQ(aim->Points.size(), 3u);
        Vec2 d = (XY(aim->Points[1]) - XY(aim->Points[0])).Normalized();
        ExpectNear(d, c.dir);
        Vec2 expected = d - c.normal * (2 * Vec2::Dot(d, c.normal));
        ExpectNear((XY(aim->Points[2]) - XY(aim->Points[1])).Normalized(), expected);
        scene.DestroyImmediate(mirror.Object());
        scene.DestroyImmediate(box.Object());
    }
}

TEST_F(LaserPath, ABallEndsThePathAtItsSurface) {
    // A mirror floor under the ball: a bounce off the ball would come back down onto it.
    Edge(scene, "floor", {{-10, -3}, {10, -3}});
    engine::SceneObject& ballObj = scene.CreateObject("ball");
    ballObj.SetTag("ball");
    ballObj.GetTransform().SetPosition({0.3f, 6, 0});
    ballObj.AddComponent<engine::CircleCollider2D>(0.5f);
    // A trigger zone in the way does not stop the path.
    engine::SceneObject& zone = scene.CreateObject("zone");
    zone.GetTransform().SetPosition({0, 3, 0});
    zone.AddComponent<engine::CircleCollider2D>(1.0f).SetIsTrigger(true);

    aim->MaxReflections = 3;
    aim->UpdateRay({0, 1});
    ASSERT_EQ(aim->Points.size(), 2u);
    Vec2 end = XY(aim->Points[1]);
    EXPECT_NEAR(end.x, 0, 1e-4f);
    EXPECT_NEAR(Vec2::Distance(end, {0.3f, 6}), 0.5f, 1e-3f);
}

TEST_F(LaserPath, ARayThatMeetsNothingRunsOnForAWhile) {
    aim->UpdateRay({0, 1});
    ASSERT_EQ(aim->Points.size(), 2u);
    ExpectNear(XY(aim->Points[1]), {0, 0.5f + Laser::Infinity});

    // A mirror whose bounce meets nothing adds one long segment and stops.
    Edge(scene, "only", {{2, -10}, {2, 10}});
    const Vec2 dir = Vec2{1, 1}.Normalized();
    aim->UpdateRay(dir);
    ASSERT_EQ(aim->Points.size(), 3u);
    ExpectNear(XY(aim->Points[2]), Vec2{2, 2} + Vec2{-dir.x, dir.y} * 100);
}

TEST_F(LaserPath, ColourSetting) {
    engine::SceneObject& psObj = scene.CreateObject("ps");
    auto& ps = psObj.AddComponent<engine::ParticleSystem>();
    aim->PS = ps;

    aim->SetLaserColor({0, 0, 0, 0});
    EXPECT_EQ(ps.Main().startColor, (engine::Color{1, 1, 1, 1}));
    aim->SetLaserColor({0.2f, 0.4f, 1, 1});
    EXPECT_EQ(ps.Main().startColor, (engine::Color{0.2f, 0.4f, 1, 1}));

    line->SetColors({1, 1, 1, 1}, {1, 1, 1, 1});
    aim->SetActive(true);
    EXPECT_TRUE(aim->Active());
    EXPECT_EQ(aim->LaserColor().a, 0) << "switched on, the line starts transparent";
}

namespace {

// A gun world running at a frame rate of its own, with the laser's three strips.
class LaserClock : public GunWorld {
  public:
    explicit LaserClock(double frameTime) : GunWorld(frameTime) {
        engine::SceneObject& o = scene.CreateObject("AimLaser");
        edge = &o.AddComponent<engine::LineRenderer>();
        body = &o.AddComponent<engine::LineRenderer>();
        core = &o.AddComponent<engine::LineRenderer>();
        aim = &o.AddComponent<Laser>();
        aim->LaserRenderer = *body;
        aim->EdgeRenderer = *edge;
        aim->CoreRenderer = *core;
        aim->FadeInTime = 0.06f;
        Frame();
    }
    void TestBody() override {}

    struct Alphas {
        float body, edge, core;
    };
    // Presses high above the laser and reads the strips' opacity at each of `times` (game
    // seconds after the press, multiples of the frame time).
    std::vector<Alphas> Sample(engine::Color ball, const std::vector<double>& times,
                               double frameTime) {
        aim->SetLaserColor(ball);
        aim->SetActive(true);
        Press({270, 900});
        std::vector<Alphas> out;
        int done = 0;
        for (double t : times) {
            const int frames = static_cast<int>(std::lround(t / frameTime));
            Frames(frames - done);
            done = frames;
            EXPECT_TRUE(aim->Active());
            out.push_back({body->StartColor().a, edge->StartColor().a, core->StartColor().a});
        }
        return out;
    }

    Laser* aim = nullptr;
    engine::LineRenderer *edge = nullptr, *body = nullptr, *core = nullptr;
};

}  // namespace

TEST(LaserFade, ComesInByGameTimeTheSameAtThirtyAndSixtyFrames) {
    // The moments both rates reach: a frame at 30 a second is two at 60.
    const std::vector<double> times = {1.0 / 30, 2.0 / 30, 3.0 / 30, 6.0 / 30};
    const engine::Color ball{0.21f, 0.2f, 0.27f, 1};  // a dark ball, the hardest to see
    std::vector<LaserClock::Alphas> at30, at60;
    {
        LaserClock world(1.0 / 30);
        at30 = world.Sample(ball, times, 1.0 / 30);
        // The colour itself is the ball's from the first frame; only the opacity comes in.
        EXPECT_NEAR(world.body->StartColor().r, ball.r, 1e-6f);
        EXPECT_EQ(world.body->EndColor(), world.body->StartColor());
    }
    {
        LaserClock world(1.0 / 60);
        at60 = world.Sample(ball, times, 1.0 / 60);
    }
    ASSERT_EQ(at30.size(), times.size());
    ASSERT_EQ(at60.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(times[i]);
        EXPECT_NEAR(at30[i].body, at60[i].body, 1e-4f);
        EXPECT_NEAR(at30[i].edge, at60[i].edge, 1e-4f);
        EXPECT_NEAR(at30[i].core, at60[i].core, 1e-4f);
    }
    // Partly in after one frame at 30 a second, all in by 0.1 s of the press.
    EXPECT_GT(at30[0].body, 0.2f);
    EXPECT_LT(at30[0].body, 0.9f);
    for (std::size_t i = 2; i < times.size(); ++i) {
        EXPECT_NEAR(at30[i].body, 1.0f, 1e-5f);
        EXPECT_NEAR(at60[i].edge, Laser{}.EdgeColor.a, 1e-5f);
        EXPECT_NEAR(at60[i].core, Laser{}.CoreColor.a, 1e-5f);
    }
}

TEST_F(LaserPath, FollowsTheFingerAndMarksTheEnd) {
    Corridor(scene);
    engine::SceneObject& marker = scene.CreateObject("end");
    aim->EndPoint = marker;
    aim->SetActive(true);
    // The laser sits at the origin; aim up and to the right of it on screen.
    Vec2 origin = ScreenOf({0, 0, 0});
    Press(origin + Vec2{100, 100});
    Frame();
    ASSERT_TRUE(aim->Active());
    ASSERT_GE(aim->Points.size(), 2u);
    Vec2 d = (XY(aim->Points[1]) - XY(aim->Points[0])).Normalized();
    ExpectNear(d, Vec2{1, 1}.Normalized());
    EXPECT_EQ(marker.GetTransform().Position(), aim->Points.back());
}

TEST_F(LaserPath, SwitchesOffWhenTheFingerIsNotAboveIt) {
    Vec2 origin = ScreenOf({0, 0, 0});
    for (float dy : {0.0f, -40.0f}) {
        SCOPED_TRACE(dy);
        aim->SetActive(true);
        Press(origin + Vec2{30, dy});
        Frame();
        EXPECT_FALSE(aim->Active());
        EXPECT_FALSE(aim->Object().ActiveSelf());
        Release();
        Frame();
    }
}

TEST_F(LaserPath, SwitchedOnBeforeItsFirstFrameItStaysOn) {
    engine::SceneObject& o = scene.CreateObject("early");
    o.GetTransform().SetPosition({0, -5, 0});
    auto& early = o.AddComponent<Laser>();
    early.SetActive(true);
    Press(ScreenOf({0, 0, 0}));  // above the laser
    Frame();
    EXPECT_TRUE(early.Active());
    EXPECT_TRUE(o.ActiveSelf());
}

TEST_F(LaserPath, SwitchingOnForgetsTheOldPath) {
    Corridor(scene);
    aim->UpdateRay({0, 1});
    ASSERT_FALSE(aim->Points.empty());
    aim->SetActive(false);
    aim->SetActive(true);
    EXPECT_TRUE(aim->Points.empty());
}

TEST(LineLineIntersection, FindsCrossingsWithItsTolerance) {
    struct Case {
        const char* name;
        Vec2 p1, p2, p3, p4;
        bool crosses;
        Vec2 point;
    };
    const Case cases[] = {
        {"cross", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},
        {"reversed second", {0, 0}, {4, 4}, {4, 0}, {0, 4}, true, {2, 2}},
        {"off-centre", {-2, 1}, {6, 1}, {1, -3}, {1, 9}, true, {1, 1}},
        {"end touches", {0, 0}, {2, 0}, {2, -2}, {2, 2}, true, {2, 0}},
        {"far apart in x", {0, 0}, {1, 1}, {5, 0}, {6, 1}, false, {}},
        {"far apart in y", {0, 0}, {4, 0}, {0, 5}, {4, 9}, false, {}},
        {"parallel", {0, 0}, {4, 0}, {0, 0.5f}, {4, 0.5f}, false, {}},
        {"collinear", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false, {}},
        // The lines would meet at (5, 5), just past the end of the first: within tolerance.
        {"just short", {0, 0}, {4.96f, 4.96f}, {0, 10}, {10, 0}, true, {5, 5}},
        // Well past the end: no.
        {"too short", {0, 0}, {3, 3}, {0, 10}, {10, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 at{-99, -99};
        bool found = LineLineIntersection::LineIntersection(c.p1, c.p2, c.p3, c.p4, at);
        EXPECT_EQ(found, c.crosses);
        if (c.crosses) ExpectNear(at, c.point);
    }
}

TEST_F(GunWorld, IntersectionDemoMovesItsMarkerAndColoursTheLines) {
    auto point = [&](const char* name, Vec3 p) -> engine::SceneObject& {
        engine::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(p);
        return o;
    };
    engine::SceneObject& demo = scene.CreateObject("demo");
    auto& d = demo.AddComponent<LineLineIntersection>();
    d.L1_start = point("a", {0, 0, 0});
    d.L1_end = point("b", {4, 4, 0});
    d.L2_start = point("c", {0, 4, 0});
    engine::SceneObject& l2end = point("d", {4, 0, 0});
    d.L2_end = l2end;
    engine::SceneObject& cross = point("x", {9, 9, 2});
    d.CrossPoint = cross;
    auto& r1 = point("r1", {}).AddComponent<engine::LineRenderer>();
    auto& r2 = point("r2", {}).AddComponent<engine::LineRenderer>();
    d.lineRenderer1 = r1;
    d.lineRenderer2 = r2;

    Frame();
    EXPECT_EQ(cross.GetTransform().Position(), (Vec3{2, 2, 2}));
    EXPECT_EQ(r1.StartColor(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(r2.EndColor(), (engine::Color{1, 0, 0, 1}));
    ASSERT_EQ(r2.PositionCount(), 2);
    EXPECT_EQ(r2.GetPosition(1), (Vec3{4, 0, 0}));

    l2end.GetTransform().SetPosition({0, 10, 0});  // now beside the first line
    Frame();
    EXPECT_EQ(cross.GetTransform().Position(), (Vec3{2, 2, 2}));
    EXPECT_EQ(r1.StartColor(), (engine::Color{1, 1, 1, 1}));
}
