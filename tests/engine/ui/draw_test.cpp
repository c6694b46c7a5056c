// Drawing, read back from the renderer: where elements land, their order, what is not drawn,
// nine-slice corners, fill amounts (linear and radial), aspect, tint and alpha, rotation and
// clipping.
#include "engine/render/sprite_renderer.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace ui_test;

namespace {

// Places elements in the fixture's world, renders them with Shot and compares chosen pixels of the
// picture with expected colours. Positions are canvas units with y going up, measured from the
// bottom-left for top-level elements and from the parent for children. On the 540 × 960 screen a
// unit is one pixel; tests that also run at double size multiply by the factor before reading.
// Samples are taken just inside and just outside an expected edge, and some tests count pixels to
// find gaps or spills between the samples.
constexpr Color32 kRed{230, 30, 30, 255};
constexpr Color32 kGreen{30, 200, 60, 255};
constexpr Color32 kBlue{40, 60, 220, 255};
constexpr Color32 kYellow{240, 220, 20, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

// 30 × 30: 10-pixel corners red, edges green, centre blue.
SpritePtr NineSliceSprite() {
    Image image(30, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // The colour tells which piece a pixel came from: (5, 5) is a red corner, (5, 15) a
            // green edge, (15, 15) the blue centre. The pattern is symmetric, so it cannot reveal
            // a flipped image.
            const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            image.SetPixel(x, y, edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue));
        }
    }
    return Sprite::FromTexture(Texture::Create(std::move(image), "nine"));
}

// `at` is in pixels of the shot, not canvas units. The tolerance of 6 leaves room for rounding in
// blending, and a mismatch is reported without ending the test.
void ExpectPixel(const Image& shot, Vec2 at, Color32 want, const std::string& what) {
    Color32 got = PixelAt(shot, at);
    EXPECT_TRUE(Near(got, want, 6)) << what << " at (" << at.x << ", " << at.y << "): got "
                                    << Show(got) << ", want " << Show(want);
}

}  // namespace

TEST_F(UITest, SpritesLandOnTheirRectanglesPixels) {
    for (int factor : {1, 2}) {
        Reset(540 * factor, 960 * factor);
        // The position is the centre, so 100 × 50 at (100, 200) has its lower-left corner at (50,
        // 175).
        world->Solid("Red", {100, 50}, {100, 200}, kRed);
        const Image shot = world->Shot();
        const float k = static_cast<float>(factor);
        SCOPED_TRACE("screen x" + std::to_string(factor));
        // Canvas (50, 175)..(150, 225).
        ExpectPixel(shot, {50 * k + 0.5f, 175 * k + 0.5f}, kRed, "inner bottom-left");
        // Half a pixel from an edge is the centre of the last pixel on that side. At factor 2 the
        // right edge is x = 300, so 299.5 must be red and 300.5 background.
        ExpectPixel(shot, {150 * k - 0.5f, 225 * k - 0.5f}, kRed, "inner top-right");
        ExpectPixel(shot, {50 * k - 0.5f, 200 * k}, kBackground, "left of it");
        ExpectPixel(shot, {150 * k + 0.5f, 200 * k}, kBackground, "right of it");
        ExpectPixel(shot, {100 * k, 225 * k + 0.5f}, kBackground, "above it");
        // Counting over the whole picture catches what spot checks miss, such as a ragged edge or
        // a second copy: 5000 pixels at factor 1, 20000 at factor 2.
        EXPECT_EQ(CountPixels(shot, 0, 0, shot.Width(), shot.Height(),
                              [](Color32 c) { return Near(c, kRed, 6); }),
                  100 * 50 * factor * factor);
    }
}

TEST_F(UITest, ParentsDrawBeforeChildrenAndSiblingsInOrder) {
    UISprite& parent = world->Solid("Parent", {300, 300}, {270, 480}, kBlue);
    world->Solid("Child", {100, 100}, {0, 0}, kRed, &parent.GetTransform());
    world->Solid("First", {100, 100}, {300, 150}, kGreen);
    // Second covers x 300 to 400 and First 250 to 350, so 325 lies in both and 275 in First alone.
    world->Solid("Second", {100, 100}, {350, 150}, kYellow);
    // A canvas enabled earlier but with a higher sorting order draws above.
    SceneObject& top = world->scene->CreateObject("TopCanvas");
    top.AddComponent<Canvas>().SetSortingOrder(5);
    // Spans x 380 to 420, inside the parent's 120 to 420, so white there means the higher canvas
    // won and not that the spot was free.
    world->Solid("OnTop", {40, 40}, {400, 480}, kWhite, &top.GetTransform());
    // The world is drawn under every canvas.
    SceneObject& worldSprite = world->scene->CreateObject("WorldSprite");
    worldSprite.AddComponent<SpriteRenderer>().SetSprite(
        Sprite::FromTexture(SolidTexture(100, 100, kGreen), 10.0f));

    const Image shot = world->Shot();
    ExpectPixel(shot, {270, 480}, kRed, "child over parent");
    ExpectPixel(shot, {150, 480}, kBlue, "parent around the child");
    ExpectPixel(shot, {325, 150}, kYellow, "later sibling over earlier");
    ExpectPixel(shot, {275, 150}, kGreen, "earlier sibling where uncovered");
    ExpectPixel(shot, {400, 480}, kWhite, "higher sorting order");
    // This point is below the parent's bottom edge at 330 and above the siblings' top at 200,
    // which leaves the world sprite as the one thing to see.
    ExpectPixel(shot, {300, 300}, kGreen, "the world where no canvas draws");
}

TEST_F(UITest, InactiveAndDisabledElementsAreNotDrawn) {
    UISprite& parent = world->Solid("Parent", {200, 200}, {150, 300}, kBlue);
    world->Solid("Child", {50, 50}, {0, 0}, kRed, &parent.GetTransform());
    UISprite& off = world->Solid("Disabled", {50, 50}, {400, 300}, kGreen);
    // Two different switches: this turns off one component, while the next line turns off an
    // object together with its children. The child itself is not touched.
    off.SetEnabled(false);
    parent.Object().SetActive(false);
    const Image shot = world->Shot();
    ExpectPixel(shot, {150, 300}, kBackground, "child of an inactive parent");
    ExpectPixel(shot, {100, 300}, kBackground, "inactive parent");
    ExpectPixel(shot, {400, 300}, kBackground, "disabled sprite");

    parent.Object().SetActive(true);
    // The child comes back with its parent, without being switched on separately.
    ExpectPixel(world->Shot(), {150, 300}, kRed, "active again");
}

TEST_F(UITest, NineSliceCornersKeepTheirSize) {
    for (int factor : {1, 2}) {
        Reset(540 * factor, 960 * factor);
        // Two sizes: the corners stay 10 units whatever the rectangle.
        for (Vec2 size : {Vec2{200, 100}, Vec2{60, 300}}) {
            // The old panel has to go before the next size is drawn, and the fixture's two
            // pointers must be set again at once: elements made without a parent go under the
            // current canvas, and the old one no longer exists.
            world->scene->DestroyImmediate(*world->canvasObject);
            world->canvasObject = &world->scene->CreateObject("Canvas");
            world->canvas = &world->canvasObject->AddComponent<Canvas>();
            UISprite& s = world->Solid("Panel", size, {270, 480}, kWhite);
            s.SetSprite(NineSliceSprite());
            s.SetBorder({10, 10, 10, 10});
            const Image shot = world->Shot();
            const float k = static_cast<float>(factor);
            // lo and hi are the panel's opposite corners in pixels. For 200 × 100 at factor 1 they
            // are (170, 430) and (370, 530). They come out whole for both sizes and factors, so
            // the area is an exact pixel count.
            const Vec2 lo = Vec2{270 - size.x / 2, 480 - size.y / 2} * k;
            const Vec2 hi = Vec2{270 + size.x / 2, 480 + size.y / 2} * k;
            const std::string at =
                "x" + std::to_string(factor) + " " + std::to_string(static_cast<int>(size.x));
            // At factor 1, 9.5 is the centre of the corner's last pixel and 10.5 that of the first
            // pixel beyond it, so a corner stretched or shrunk by one pixel fails.
            ExpectPixel(shot, lo + Vec2{9.5f, 9.5f} * k, kRed, at + " corner inner pixel");
            ExpectPixel(shot, lo + Vec2{10.5f, 5} * k, kGreen, at + " bottom edge next to it");
            ExpectPixel(shot, lo + Vec2{5, 10.5f} * k, kGreen, at + " left edge above it");
            // Measured back from the far corner, which shows that the right and top borders keep
            // their size as well.
            ExpectPixel(shot, hi - Vec2{9.5f, 9.5f} * k, kRed, at + " top-right corner");
            ExpectPixel(shot, hi - Vec2{10.5f, 5} * k, kGreen, at + " top edge");
            ExpectPixel(shot, (lo + hi) * 0.5f, kBlue, at + " centre");
            // The pieces meet: no background pixel inside the rectangle.
            EXPECT_EQ(CountPixels(shot, static_cast<int>(lo.x), static_cast<int>(lo.y),
                                  static_cast<int>(hi.x), static_cast<int>(hi.y), NotBackground),
                      static_cast<int>((hi.x - lo.x) * (hi.y - lo.y)))
                << at;
        }
    }
}

TEST_F(UITest, NineSliceSmallerThanItsCornersShrinksThem) {
    // Borders of 10 + 10 need 20 units where there are 12, so the corners must scale by 12 / 20,
    // to 6 each.
    UISprite& s = world->Solid("Tiny", {12, 12}, {100, 100}, kWhite);
    s.SetSprite(NineSliceSprite());
    s.SetBorder({10, 10, 10, 10});
    const Image shot = world->Shot();
    // Four 6 × 6 corners fill it; nothing spills outside.
    EXPECT_EQ(CountPixels(shot, 80, 80, 120, 120, NotBackground), 144);
    // The same 144 in red means the corners take the whole square from 94 to 106 and the green
    // edges and blue centre shrink to nothing.
    EXPECT_EQ(CountPixels(shot, 94, 94, 106, 106, [](Color32 c) { return Near(c, kRed, 6); }), 144);
}

TEST_F(UITest, RadialFillCoversTheSectorClockwiseFromTheTop) {
    struct Case {
        float fill;
        bool reversed;
        float degrees;  // from the top, clockwise
        bool inside;
    };
    // Angles sit on both sides of the sector's end: 0.25 ends at 90 degrees, 0.6 at 216 and 0.9 at
    // 324. Reversed, the sector grows the other way from the top, so 0.25 covers 270 to 360, and
    // 0.5 stops at 180, leaving 179 empty. Fills of 1 and 0 are tried right beside the top, where
    // a seam or a sliver would show.
    const Case cases[] = {
        {0.25f, false, 10, true},   {0.25f, false, 80, true},  {0.25f, false, 100, false},
        {0.25f, false, 350, false}, {0.6f, false, 135, true},  {0.6f, false, 210, true},
        {0.6f, false, 222, false},  {0.6f, false, 300, false}, {0.9f, false, 315, true},
        {0.9f, false, 330, false},  {0.25f, true, 350, true},  {0.25f, true, 280, true},
        {0.25f, true, 10, false},   {0.5f, true, 179, false},  {1.0f, false, 359, true},
        {0.0f, false, 1, false},
    };
    UISprite& s = world->Solid("Timer", {200, 200}, {270, 480}, kWhite);
    s.SetSprite(SolidSprite(8, 8, kWhite));
    s.SetFillMethod(FillMethod::Radial360);
    for (const Case& c : cases) {
        s.SetFillAmount(c.fill);
        s.SetFillReversed(c.reversed);
        const Image shot = world->Shot();
        const float r = c.degrees * kDeg2Rad;
        // Sine goes to x and cosine to y because the angle starts at the top and runs clockwise:
        // 90 degrees gives (340, 480). A radius of 70 stays well inside the 200-unit square.
        const Vec2 at{270 + 70 * std::sin(r), 480 + 70 * std::cos(r)};
        ExpectPixel(shot, at, c.inside ? kWhite : kBackground,
                    "fill " + std::to_string(c.fill) + (c.reversed ? " ccw " : " cw ") +
                        std::to_string(static_cast<int>(c.degrees)) + " deg");
    }
}

TEST_F(UITest, LinearFillShowsItsShareFromEitherEnd) {
    struct Case {
        FillMethod method;
        bool reversed;
        Vec2 filled, empty;  // offsets from the centre of a 200 × 100 sprite, fill 0.3
    };
    // A fill of 0.3 covers 60 of the 200 units across, from -100 to -40, so -45 is filled and -35
    // empty. Upwards it covers 30 of 100, from -50 to -20. Reversed cases mirror these.
    const Case cases[] = {
        {FillMethod::Horizontal, false, {-45, 0}, {-35, 0}},
        {FillMethod::Horizontal, true, {45, 0}, {35, 0}},
        {FillMethod::Vertical, false, {0, -25}, {0, -15}},
        {FillMethod::Vertical, true, {0, 25}, {0, 15}},
    };
    UISprite& s = world->Solid("Bar", {200, 100}, {270, 480}, kWhite);
    s.SetSprite(NineSliceSprite());
    for (const Case& c : cases) {
        for (bool sliced : {false, true}) {
            // An empty border turns slicing off. The fill must end at the same place either way,
            // since its share is of the whole rectangle and not of a single piece.
            s.SetBorder(sliced ? SliceBorder{10, 10, 10, 10} : SliceBorder{});
            s.SetFillMethod(c.method);
            s.SetFillReversed(c.reversed);
            s.SetFillAmount(0.3f);
            const Image shot = world->Shot();
            const std::string what = std::string(c.method == FillMethod::Horizontal ? "h" : "v") +
                                     (c.reversed ? " reversed" : "") + (sliced ? " sliced" : "");
            // The colour is left open because it depends on slicing: at (-45, 0) the plain image
            // is in its green edge (55 / 200 of 30 pixels is 8.25), while the sliced one is
            // already in its blue centre.
            EXPECT_TRUE(NotBackground(PixelAt(shot, Vec2{270, 480} + c.filled))) << what;
            ExpectPixel(shot, Vec2{270, 480} + c.empty, kBackground, what + " beyond the fill");
        }
    }
}

TEST_F(UITest, PreserveAspectFitsAndCentresTheSprite) {
    UISprite& s = world->Solid("Icon", {200, 200}, {270, 480}, kWhite);
    // 40 × 20 fits a 200-unit square at scale 5, the smaller of 200 / 40 and 200 / 20.
    s.SetSprite(SolidSprite(40, 20, kRed));
    s.SetPreserveAspect(true);
    const Image shot = world->Shot();
    // 200 × 100 in the middle of the 200 × 200 rectangle.
    ExpectPixel(shot, {270 - 99, 480}, kRed, "left end");
    ExpectPixel(shot, {270, 480 + 49}, kRed, "top edge");
    ExpectPixel(shot, {270, 480 + 51}, kBackground, "above the fitted image");
    ExpectPixel(shot, {270, 480 - 51}, kBackground, "below it");
}

TEST_F(UITest, ColourAlphaAndGroupAlphaBlend) {
    UISprite& half = world->Solid("Half", {50, 50}, {100, 100}, kWhite);
    half.SetColor({1, 0, 0, 0.5f});
    UISprite& group = world->Solid("Group", {100, 100}, {300, 100}, kWhite);
    // Set on the rectangle and not on the sprite's colour, so it reaches the child too.
    group.Object().GetComponent<UIRect>()->SetAlpha(0.5f);
    world->Solid("InGroup", {20, 20}, {0, 0}, {255, 0, 0, 255}, &group.GetTransform());
    const Image shot = world->Shot();
    // Half of red 255 plus half of the background's red 10; the 10 and 15 are half of the
    // background's green and blue.
    const Color32 halfRed{static_cast<std::uint8_t>((255 + 10) / 2), 10, 15, 255};
    ExpectPixel(shot, {100, 100}, halfRed, "half-transparent red");
    // The group's white at half alpha, then the child's red at half alpha over it.
    const Color32 groupWhite{133, 138, 143, 255};
    ExpectPixel(shot, {330, 100}, groupWhite, "group alpha on the parent");
    // Parent and child are blended one after the other, not merged first: half of (255, 0, 0) plus
    // half of the parent's result (133, 138, 143) gives (194, 69, 71). The child takes the group's
    // 0.5 once.
    ExpectPixel(shot, {300, 100}, {194, 69, 71, 255}, "group alpha on the child");
}

TEST_F(UITest, RotatedElementsDrawRotated) {
    UISprite& bar = world->Solid("Bar", {200, 20}, {270, 480}, kWhite);
    bar.SetSprite(SolidSprite(8, 8, kGreen));
    // A quarter turn makes the bar 20 wide and 200 high, covering y 380 to 580. The point 90 above
    // the centre is now inside, and the one 90 to the right is outside.
    bar.GetTransform().SetLocalRotation(Quat::FromZ(90));
    // The same turn for an element left without a sprite of its own.
    UISprite& plain = world->Solid("Plain", {200, 20}, {270, 200}, kBlue);
    plain.GetTransform().SetLocalRotation(Quat::FromZ(90));
    const Image shot = world->Shot();
    ExpectPixel(shot, {270, 480 + 90}, kGreen, "along the turned bar");
    ExpectPixel(shot, {270 + 90, 480}, kBackground, "where the bar was");
    ExpectPixel(shot, {270, 200 - 90}, kBlue, "plain rectangle turned");
}

TEST_F(UITest, ClippingParentsCutTheirChildren) {
    UISprite& view = world->Solid("View", {200, 100}, {270, 480}, kBlue);
    view.Object().GetComponent<UIRect>()->SetClipChildren(true);
    // Reaches from x 70 to 470, well past the view's 170 to 370, so background at 375 can come
    // only from clipping.
    world->Solid("Wide", {400, 50}, {0, 0}, kRed, &view.GetTransform());
    const Image shot = world->Shot();
    ExpectPixel(shot, {270 + 95, 480}, kRed, "inside the clip");
    ExpectPixel(shot, {270 + 105, 480}, kBackground, "outside the clip");
    // y = 520 is above the child's top at 505 and below the view's at 530: the clip applies to
    // children and leaves the parent's own picture whole.
    ExpectPixel(shot, {270, 480 + 40}, kBlue, "the clipping parent itself");
}
