// Queries: overlap circle/point into a caller's buffer, nearest ray hit, layer masks, layer
// names.
#include "engine/base/log.h"
#include "tests/engine/physics/physics_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Static circles (no Rigidbody2D) so nothing moves between queries.
Collider& Disc(Scene& scene, const char* name, Vec2 pos, int layer = 0, bool trigger = false) {
    SceneObject& o = scene.CreateObject(name);
    // No test here steps the world after creating a disc, so the queries have to see new colliders
    // and their positions without a physics step.
    o.GetTransform().SetPosition({pos, 0});
    o.SetLayer(layer);
    auto& c = o.AddComponent<CircleCollider2D>(0.5f);
    c.SetIsTrigger(trigger);
    return c;
}

// The set merges equal names, so a collider reported twice would go unnoticed here; tests that
// care compare the returned count or the pointers as well. With n at 0 the buffer is not read.
std::set<std::string> Names(Collider** found, int n) {
    std::set<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(found[i]->Object().Name());
    return out;
}

}  // namespace

TEST_F(PhysicsTest, OverlapCircleFillsAtMostTheBufferWithDistinctColliders) {
    // Centres run from x = 0 to 1.2, at most 0.7 from the query centre (0.5, 0), so all five discs
    // lie well inside radius 2.
    for (int i = 0; i < 5; ++i) Disc(scene, "disc", {static_cast<float>(i) * 0.3f, 0});
    // A polyline with three segments inside the circle counts once.
    Wall("zigzag", {{-0.5f, -0.5f}, {0, 0.5f}, {0.5f, -0.5f}, {1, 0.5f}});
    Collider* found[10] = {};
    // The array's own address cannot equal a collider's and is not null, so a stray write shows
    // even if it stores null. It is only compared, not dereferenced.
    Collider* sentinel = reinterpret_cast<Collider*>(&found);
    std::fill(std::begin(found), std::end(found), sentinel);

    // Six colliders match, but the result is the number written, so it stops at the capacity of 3.
    EXPECT_EQ(world.OverlapCircle({0.5f, 0}, 2, found, 3), 3);
    EXPECT_EQ(found[3], sentinel);  // nothing written past the capacity
    // Pointers are compared because the five discs share one name.
    std::set<Collider*> distinct(found, found + 3);
    EXPECT_EQ(distinct.size(), 3u);

    // Five discs plus one polyline make 6; reporting the polyline once per segment would give 8.
    EXPECT_EQ(world.OverlapCircle({0.5f, 0}, 2, found, 10), 6);
    EXPECT_EQ(Names(found, 6).count("zigzag"), 1u);
    EXPECT_EQ(world.OverlapCircle({0.5f, 0}, 2, found, 0), 0);
    EXPECT_EQ(world.OverlapCircle({0.5f, 0}, 2, nullptr, 4), 0);
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 2, found, 10), 6);
}

TEST_F(PhysicsTest, OverlapCircleTestsTheRealShapesNotTheirBoxes) {
    // Each of these has a box overlapping the query circle's box, but only some touch it.
    Disc(scene, "diagonal-miss", {1.3f, 1.3f});   // centres 1.84 apart, radii sum 1.5
    // The query radius 1.1 plus the disc's 0.5 reaches 1.6, so a centre 1.4 away overlaps.
    Disc(scene, "side-hit", {1.4f, 0});           // 1.4 apart
    Wall("slant-miss", {{0.9f, 2}, {2, 0.9f}});   // the line x + y = 2.9 is 2.05 away
    // The nearest point of the line, (-0.75, -0.75), is the middle of the segment, so the 1.06 is
    // a real distance to the wall and falls within 1.1.
    Wall("slant-hit", {{-2, 0.5f}, {0.5f, -2}});  // x + y = -1.5 is 1.06 away
    Collider* found[8];
    const int n = world.OverlapCircle({0, 0}, 1.1f, found, 8);
    EXPECT_EQ(Names(found, n), (std::set<std::string>{"side-hit", "slant-hit"}));
}

TEST_F(PhysicsTest, QueriesFilterByLayerMaskAndTriggers) {
    ASSERT_TRUE(LayerMask::RegisterLayer("query-balls", 5));
    Disc(scene, "ball", {0, 0}, 5);
    Disc(scene, "wall", {0.5f, 0}, 2);
    Disc(scene, "zone", {-0.5f, 0}, 2, true);
    Collider* found[8];
    struct Case {
        const char* name;
        LayerMask mask;
        bool triggers;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"all", LayerMask::All(), true, {"ball", "wall", "zone"}},
        {"named layer", LayerMask::GetMask({"query-balls"}), true, {"ball"}},
        {"layer 2", LayerMask::Only(2), true, {"wall", "zone"}},
        {"no triggers", LayerMask::All(), false, {"ball", "wall"}},
        {"all but 5", ~LayerMask::Only(5), false, {"wall"}},
        {"none", LayerMask::None(), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three discs reach into this circle, so the mask and the trigger flag alone decide
        // the result. "all but 5" leaves only the wall: the mask drops the ball and the flag drops
        // the zone.
        const int n = world.OverlapCircle({0, 0}, 0.6f, found, 8, c.mask, c.triggers);
        EXPECT_EQ(Names(found, n), c.expected);
        // A ray along the row meets zone, ball, wall in that order: the nearest one the
        // filter lets through is hit.
        const char* nearest = nullptr;
        // The discs' left sides are at x = -1, -0.5 and 0, so this list is in the order the ray
        // enters them. An empty expected set leaves nearest null, which stands for no hit.
        for (const char* name : {"zone", "ball", "wall"}) {
            if (!nearest && c.expected.count(name)) nearest = name;
        }
        RaycastHit hit;
        const bool any = world.Raycast({-3, 0}, {1, 0}, 10, hit, c.mask, c.triggers);
        ASSERT_EQ(any, nearest != nullptr);
        if (any) {
            EXPECT_EQ(hit.collider->Object().Name(), nearest);
        }
    }
    // The layer is read live: a change counts before the next step.
    scene.Find("ball")->SetLayer(2);
    // The ball was the only collider on layer 5, so moving it empties that mask.
    EXPECT_EQ(world.OverlapCircle({0, 0}, 0.6f, found, 8, LayerMask::Only(5)), 0);
}

TEST_F(PhysicsTest, OverlapPointFindsAreasOnly) {
    Disc(scene, "disc", {0, 0});
    Wall("edge", {{-2, 0}, {2, 0}});
    Collider* found[4];
    // Argument order does not matter: Names reads the buffer in its body, after OverlapPoint has
    // filled it. The point lies on the edge as well as in the disc, yet only the disc counts.
    EXPECT_EQ(Names(found, world.OverlapPoint({0.2f, 0}, found, 4)),
              (std::set<std::string>{"disc"}));
    EXPECT_EQ(world.OverlapPoint({1.5f, 0}, found, 4), 0);  // on the edge: no area
    EXPECT_EQ(world.OverlapPoint({0, 0.6f}, found, 4), 0);
}

TEST_F(PhysicsTest, RaycastReturnsTheNearestHit) {
    Collider& first = Disc(scene, "first", {3, 0}, 1);
    Disc(scene, "second", {6, 0}, 2);
    Wall("wall", {{9, -2}, {9, 2}});
    struct Case {
        const char* name;
        Vec2 origin;
        Vec2 direction;
        float distance;
        LayerMask mask;
        const char* expected;  // nullptr: no hit
        Vec2 point;
        Vec2 normal;
    };
    // The discs' near sides are at 3 - 0.5 = 2.5 and 6 - 0.5 = 5.5, so a ray of length 2 falls
    // short. A ray starting inside a disc passes over that disc and hits the next one.
    const Case cases[] = {
        {"nearest", {0, 0}, {1, 0}, 20, LayerMask::All(), "first", {2.5f, 0}, {-1, 0}},
        {"unnormalised direction",
         {0, 0},
         {5, 0},
         20,
         LayerMask::All(),
         "first",
         {2.5f, 0},
         {-1, 0}},
        {"first layer skipped",
         {0, 0},
         {1, 0},
         20,
         ~LayerMask::Only(1),
         "second",
         {5.5f, 0},
         {-1, 0}},
        {"too short", {0, 0}, {1, 0}, 2, LayerMask::All(), nullptr, {}, {}},
        {"edge from behind", {12, 0}, {-1, 0}, 20, LayerMask::All(), "wall", {9, 0}, {1, 0}},
        {"from inside a shape", {3, 0}, {1, 0}, 20, LayerMask::All(), "second", {5.5f, 0}, {-1, 0}},
        {"zero direction", {0, 0}, {0, 0}, 20, LayerMask::All(), nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool any = world.Raycast(c.origin, c.direction, c.distance, hit, c.mask);
        EXPECT_EQ(any, c.expected != nullptr);
        EXPECT_EQ(static_cast<bool>(hit), any);
        // A miss has no collider to dereference, and its expected point and normal are only
        // placeholders.
        if (!any) continue;
        EXPECT_EQ(hit.collider->Object().Name(), c.expected);
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        const float dist = Vec2::Distance(c.origin, c.point);
        // Distance is in world units whatever the direction's length: direction (5, 0) still gives
        // 2.5, not 0.5.
        EXPECT_NEAR(hit.distance, dist, 1e-3f);
        // The fraction is relative to the ray's maximum length, so 2.5 of 20 gives 0.125.
        EXPECT_NEAR(hit.fraction, dist / c.distance, 1e-4f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, &first);
    // Discs have no Rigidbody2D, so a hit can carry a collider and a null body.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(LayerMaskNames, RegisterLookUpAndReject) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    ASSERT_TRUE(LayerMask::RegisterLayer("names-a", 7));
    EXPECT_EQ(LayerMask::NameToLayer("names-a"), 7);
    EXPECT_EQ(LayerMask::LayerToName(7), "names-a");
    ASSERT_TRUE(LayerMask::RegisterLayer("names-a", 8));  // a name names one layer
    EXPECT_EQ(LayerMask::NameToLayer("names-a"), 8);
    // Moving the name to layer 8 also clears it from layer 7, so both lookup directions stay in
    // agreement.
    EXPECT_EQ(LayerMask::LayerToName(7), "");
    EXPECT_EQ(LayerMask::NameToLayer("names-none"), -1);

    // Capturing starts here so that the line count covers only the three bad calls below: two
    // refused registrations and one unknown name.
    LogCapture capture;
    EXPECT_FALSE(LayerMask::RegisterLayer("names-b", 16));
    EXPECT_FALSE(LayerMask::RegisterLayer("", 3));
    // An unknown name is logged and adds no bit, while the known names in the same call still
    // count.
    EXPECT_EQ(LayerMask::GetMask({"names-a", "names-none"}), LayerMask::Only(8));
    EXPECT_TRUE(capture.Contains("names-none"));
    EXPECT_EQ(capture.Lines(), 3);
}
