// Layout: the canvas's size and scale on different screens, anchoring, stretching, pivots and
// the transform hierarchy (position, rotation, scale) in canvas units.
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace ui_test;

namespace {

// Compares where elements land on the screen with positions worked out by hand, to within a
// hundredth of a pixel. Rectangles are given by their bottom-left corner and size, with y pointing
// up. On a 540 x 960 screen canvas units equal pixels, while other screens multiply them by the
// canvas scale. Tests create elements through the fixture, change their UIRect or transform and
// read ScreenBounds. The last test instead compares the buttons the canvas reports with those
// bounds after a chain of changes.
void ExpectRect(const ScreenRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

}  // namespace

TEST_F(UITest, CanvasIs540UnitsWideOnEveryScreen) {
    struct Case {
        int w, h;
        float scale, height;
    };
    // The scale is screen width / 540, and the canvas height is screen height / scale. For 600 x
    // 1000 that is 1000 / (600 / 540) = 900.
    const Case cases[] = {
        {540, 960, 1.0f, 960.0f},    // the reference screen
        {1080, 1920, 2.0f, 960.0f},  // twice the pixels, same canvas
        {720, 1280, 720.0f / 540.0f, 960.0f},
        {600, 1000, 600.0f / 540.0f, 900.0f},  // not 9:16: the canvas is shorter
    };
    for (const Case& c : cases) {
        Reset(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_FLOAT_EQ(world->canvas->Scale(), c.scale);
        EXPECT_FLOAT_EQ(world->canvas->Size().x, 540.0f);
        EXPECT_NEAR(world->canvas->Size().y, c.height, 1e-3f);
        // A full-screen panel covers exactly the screen's pixels.
        SceneObject& panel = world->Element("Panel", {});
        // The panel is created with an empty size, so its extent comes from stretching to the
        // canvas with no margins.
        panel.GetComponent<UIRect>()->Stretch();
        ExpectRect(panel.GetComponent<UIRect>()->ScreenBounds(), 0, 0, static_cast<float>(c.w),
                   static_cast<float>(c.h), "full-screen panel");
    }
}

TEST_F(UITest, AnchorsPinElementsToTheParentsCornersAndEdges) {
    // Each case: an 80 × 40 element anchored (pivot alike) with a position offset, inside a
    // 400 × 300 panel whose bottom-left is at (70, 330) on the reference screen.
    SceneObject& panel = world->Element("Panel", {400, 300}, {270, 480});
    struct Case {
        Anchor anchor;
        Vec2 offset;
        float x, y;  // expected bottom-left of the element on the screen
    };
    // The element's own matching corner or edge is placed at the parent's, then moved by the
    // offset. For TopRight the panel's corner is (470, 630), so the element's left is 470 - 20 -
    // 80 = 370 and its bottom 630 - 20 - 40 = 570.
    const Case cases[] = {
        {Anchor::TopRight, {-20, -20}, 70 + 400 - 20 - 80, 330 + 300 - 20 - 40},
        {Anchor::TopLeft, {20, -20}, 70 + 20, 330 + 300 - 20 - 40},
        {Anchor::BottomLeft, {0, 0}, 70, 330},
        {Anchor::Bottom, {0, 10}, 70 + 200 - 40, 330 + 10},
        {Anchor::Right, {0, 0}, 70 + 400 - 80, 330 + 150 - 20},
        {Anchor::Center, {5, -5}, 70 + 200 - 40 + 5, 330 + 150 - 20 - 5},
    };
    for (const Case& c : cases) {
        SceneObject& e = world->Element("E", {80, 40}, c.offset, &panel.GetTransform());
        // Set after the position: the offset given at creation is kept and now counts from the new
        // anchor.
        e.GetComponent<UIRect>()->SetAnchor(c.anchor);
        // The temporary string lives until the end of this whole statement, so its c_str stays
        // valid during the call.
        ExpectRect(e.GetComponent<UIRect>()->ScreenBounds(), c.x, c.y, 80, 40,
                   ("anchor " + std::to_string(static_cast<int>(c.anchor))).c_str());
        world->scene->DestroyImmediate(e);
    }
}

TEST_F(UITest, TopRightButtonFollowsTheScreenCornerAtAnySize) {
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}, Vec2{600, 1000}}) {
        Reset(static_cast<int>(screen.x), static_cast<int>(screen.y));
        SceneObject& panel = world->Element("Panel", {});
        panel.GetComponent<UIRect>()->Stretch();
        SceneObject& pause = world->Element("Pause", {80, 80}, {-20, -20}, &panel.GetTransform());
        pause.GetComponent<UIRect>()->SetAnchor(Anchor::TopRight);
        const float k = world->canvas->Scale();
        // The far corner is 20 margin + 80 size = 100 units from the screen's corner. On 1080 x
        // 1920 the scale is 2, which puts the button at (880, 1720) with sides of 160 pixels.
        ExpectRect(pause.GetComponent<UIRect>()->ScreenBounds(), screen.x - 100 * k,
                   screen.y - 100 * k, 80 * k, 80 * k, "pause button");
    }
}

TEST_F(UITest, StretchLeavesMarginsWhateverThePivot) {
    SceneObject& panel = world->Element("Panel", {300, 200}, {270, 480});
    for (Vec2 pivot : {Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{1, 0.25f}}) {
        SceneObject& inner = world->Element("Inner", {}, {}, &panel.GetTransform());
        UIRect& r = *inner.GetComponent<UIRect>();
        r.SetPivot(pivot);
        // The margins are left, bottom, right and top. From the panel's corner (120, 380) they
        // give (130, 400), and the size loses 10 + 30 across and 20 + 40 up, whatever pivot was
        // set before.
        r.Stretch(10, 20, 30, 40);
        // Panel spans (120, 380) to (420, 580).
        ExpectRect(r.ScreenBounds(), 130, 400, 300 - 40, 200 - 60, "stretched");
        // The size is reported as the resulting 260 x 140, not the empty one the element was
        // created with.
        EXPECT_NEAR(r.Size().x, 260, 1e-3f);
        EXPECT_NEAR(r.Size().y, 140, 1e-3f);
        world->scene->DestroyImmediate(inner);
    }
}

TEST_F(UITest, ChildrenFollowTheParentsPivotRotationAndScale) {
    SceneObject& parent = world->Element("Parent", {200, 100}, {270, 480});
    SceneObject& child = world->Element("Child", {20, 10}, {50, 0}, &parent.GetTransform());
    UIRect& c = *child.GetComponent<UIRect>();
    // The child's offset counts from the parent's centre: 270 + 50 = 320.
    EXPECT_NEAR(c.ScreenCenter().x, 320, 1e-3f);
    EXPECT_NEAR(c.ScreenCenter().y, 480, 1e-3f);

    // A quarter turn counter-clockwise carries the child above the parent's pivot and turns
    // its rectangle upright.
    parent.GetTransform().SetLocalRotation(Quat::FromZ(90));
    EXPECT_NEAR(c.ScreenCenter().x, 270, 1e-3f);
    EXPECT_NEAR(c.ScreenCenter().y, 530, 1e-3f);
    // The centre is now (270, 530) and the 20 x 10 rectangle stands upright as 10 x 20, so its
    // corner is (270 - 5, 530 - 10).
    ExpectRect(c.ScreenBounds(), 265, 520, 10, 20, "rotated child");

    // Scale doubles the offset and the size.
    parent.GetTransform().SetLocalRotation({});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    // The offset of 50 becomes 100, putting the centre at (370, 480), and the doubled 40 x 20 size
    // puts the corner at (350, 470).
    ExpectRect(c.ScreenBounds(), 270 + 100 - 20, 480 - 10, 40, 20, "scaled child");

    // An object without a rectangle is a group: its children sit around its origin.
    SceneObject& group = world->scene->CreateObject("Group", &world->Root());
    group.GetTransform().SetLocalPosition({100, 100, 0});
    SceneObject& inGroup = world->Element("InGroup", {10, 10}, {5, 5}, &group.GetTransform());
    // The centre is 100 + 5 = 105 both ways, and half of the 10 unit size brings the corner back
    // to 100.
    ExpectRect(inGroup.GetComponent<UIRect>()->ScreenBounds(), 100, 100, 10, 10, "grouped");
}

TEST_F(UITest, PlacementIsInScreenPixelsOnALargerScreen) {
    Reset(1080, 1920);
    SceneObject& e = world->Element("E", {100, 50}, {270, 480});
    // The centre (270, 480) becomes (540, 960) in pixels, and the 200 x 100 pixel size puts the
    // corner at (440, 910).
    ExpectRect(e.GetComponent<UIRect>()->ScreenBounds(), 440, 910, 200, 100, "scaled by 2");
    Vec2 local;
    // The point lies 20 pixels right of the centre and 10 below it. Local coordinates are canvas
    // units from that centre, so the scale of 2 halves both.
    ASSERT_TRUE(e.GetComponent<UIRect>()->ScreenToLocal({540 + 20, 960 - 10}, local));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, -5, 1e-4f);
}

TEST_F(UITest, ScaledToNothingHasNoInverse) {
    SceneObject& e = world->Element("E", {100, 50}, {270, 480});
    e.GetTransform().SetLocalScale({0, 0, 1});
    Vec2 local;
    // A zero scale maps the whole element to one point, so no local position can be recovered. The
    // call must report this by returning false.
    EXPECT_FALSE(e.GetComponent<UIRect>()->ScreenToLocal({270, 480}, local));
    // Outside every canvas the size is still known.
    SceneObject& loose = world->scene->CreateObject("Loose");
    loose.AddComponent<UIRect>().SetSize(30, 40);
    EXPECT_NEAR(loose.GetComponent<UIRect>()->Size().x, 30, 1e-5f);
    // Without a canvas there is no screen placement to convert from, although the size is known.
    EXPECT_FALSE(loose.GetComponent<UIRect>()->ScreenToLocal({0, 0}, local));
}

// The canvas keeps its layout while nothing it reads changes: after every kind of change, in
// the same frame and the next, what it routes and reports must be where the element now is.
TEST_F(UITest, TheKeptLayoutFollowsEveryKindOfChange) {
    SceneObject& parent = world->Element("Parent", {200, 100}, {270, 480});
    SceneObject& other = world->Element("Other", {100, 100}, {100, 200});
    int clicks = 0;
    Button& button = world->CountingButton("Button", {40, 20}, {-30, -15}, clicks,
                                           &parent.GetTransform());
    button.Object().GetComponent<UIRect>()->SetAnchor(Anchor::TopRight);
    UIRect& rect = *parent.GetComponent<UIRect>();
    Button* added = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    // The cases run in order and build on each other: each change starts from the state the
    // previous one left, so reordering them can alter what should be visible. The lambdas capture
    // by reference and run later, in the loop.
    const Case cases[] = {
        {"moved", [&] { parent.GetTransform().SetLocalPosition({250, 400, 0}); }, true},
        {"turned", [&] { parent.GetTransform().SetLocalRotation(Quat::FromZ(30)); }, true},
        {"scaled", [&] { parent.GetTransform().SetLocalScale({1.5f, 1.5f, 1}); }, true},
        {"resized", [&] { rect.SetSize(260, 140); }, true},
        {"pivot", [&] { rect.SetPivot(Anchor::BottomLeft); }, true},
        {"anchored", [&] { rect.SetAnchors({0.1f, 0.1f}, {0.1f, 0.1f}); }, true},
        {"faded out", [&] { rect.SetAlpha(0); }, false},
        {"faded in", [&] { rect.SetAlpha(1); }, true},
        {"parent hidden", [&] { parent.SetActive(false); }, false},
        {"parent shown", [&] { parent.SetActive(true); }, true},
        {"button off", [&] { button.SetEnabled(false); }, false},
        {"button on", [&] { button.SetEnabled(true); }, true},
        {"clipped away",
         [&] {
             // Clipping stays on from here. An offset of 200 beyond the parent's top right corner
             // puts the button outside it, and the next case must show it again with clipping
             // still active.
             rect.SetClipChildren(true);
             button.GetTransform().SetLocalPosition({200, 200, 0});
         },
         false},
        {"back inside", [&] { button.GetTransform().SetLocalPosition({-30, -15, 0}); }, true},
        {"moved to another parent",
         [&] { button.GetTransform().SetParent(&other.GetTransform(), false); }, true},
        {"pressed (it shrinks)", [&] { world->Press(button.Object().GetComponent<UIRect>()->ScreenCenter()); },
         true},
        {"released", [&] { world->Release(); }, true},
    };
    // Lets the canvas build a layout first, so that the first change already has to replace a kept
    // one.
    world->Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The first pass looks straight after the change, before a frame has run, and the second
        // after one frame. A layout refreshed only by the frame would fail the first pass.
        for (int frame = 0; frame < 2; ++frame) {
            std::vector<Canvas::VisibleButton> shown;
            Canvas::CollectVisibleButtons(shown);
            // Ends the test on a wrong count, because the first entry is read just below.
            ASSERT_EQ(shown.size(), c.shown ? 1u : 0u) << (frame ? "a frame later" : "at once");
            if (c.shown) {
                // The rectangle's own bounds are the reference, so the expected place needs no
                // numbers even with rotation, scale and the pressed button's shrinking combined.
                const ScreenRect now = button.Object().GetComponent<UIRect>()->ScreenBounds();
                ExpectRect(shown[0].bounds, now.x, now.y, now.width, now.height, c.what);
            }
            world->Frame();
        }
    }
    // Also shows that none of the earlier hiding, disabling or moving triggered a click.
    EXPECT_EQ(clicks, 1) << "the press and release between frames made one click";

    // A button made, and one destroyed, change what the canvas holds.
    added = &world->CountingButton("Added", {30, 30}, {400, 800}, clicks);
    std::vector<Canvas::VisibleButton> shown;
    Canvas::CollectVisibleButtons(shown);
    // The first button is still shown, and the new one must be counted without waiting for a
    // frame.
    EXPECT_EQ(shown.size(), 2u);
    world->scene->Destroy(added->Object());
    // Destroy is used here rather than DestroyImmediate, so a frame runs before the button is
    // expected to be gone.
    world->Frame();
    // The vector is reused, so it is emptied to keep the earlier result out of the second count.
    shown.clear();
    Canvas::CollectVisibleButtons(shown);
    EXPECT_EQ(shown.size(), 1u);
}
