/*
 * Draws small scenes with sprites and reads single pixels back to see where each sprite landed, in
 * what colour and in front of what. Tests place sprites in world units, turn world points into
 * pixels with Project and compare the colour found there with a tolerance. Where the colour cannot
 * tell how a sprite was drawn, the statistics of the last frame do: plain copies, geometry calls
 * and the use of the tint cache. An unchanged frame is not drawn again, so tests that alter
 * something between frames also check that the change causes a redraw.
 */
#include "engine/render/sprite_renderer.h"

#include "tests/engine/render/render_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using render_test::kBackground;
using render_test::Near;
using render_test::PixelAt;
using render_test::Show;

constexpr Color32 kRed{255, 0, 0};
constexpr Color32 kBlue{0, 0, 255};
constexpr Color32 kWhite{255, 255, 255};

class SpriteRendererTest : public render_test::RenderFixture {};

TEST_F(SpriteRendererTest, LandsOnTheProjectedPixels) {
    // 20 px at 20 px a unit: one world unit square, centred on its position.
    AddSprite("red", {1, 2, 0}, kRed);
    engine::Image frame = DrawFrame();
    ASSERT_EQ(frame.Width(), 540);
    ASSERT_EQ(frame.Height(), 960);
    Vec2 centre = Project({1, 2, 0});
    // The square spans x 0.5..1.5 and y 1.5..2.5. Samples are taken one pixel inside the corners
    // and two outside, so rounding at the edge does not decide the result.
    Vec2 lo = Project({0.5f, 1.5f, 0});
    Vec2 hi = Project({1.5f, 2.5f, 0});
    EXPECT_TRUE(Near(PixelAt(frame, centre), kRed)) << Show(PixelAt(frame, centre));
    EXPECT_TRUE(Near(PixelAt(frame, lo + Vec2{1, 1}), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, hi - Vec2{1, 1}), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, lo - Vec2{2, 2}), kBackground));
    EXPECT_TRUE(Near(PixelAt(frame, hi + Vec2{2, 2}), kBackground));
    // The middle of the frame must stay empty, which catches a sprite drawn at the origin instead
    // of at its position.
    EXPECT_TRUE(Near(PixelAt(frame, {270, 480}), kBackground));
    EXPECT_EQ(renderer->LastFrameStats().items, 1);
    EXPECT_EQ(renderer->LastFrameStats().copies, 1);  // an unrotated sprite is a plain copy
}

TEST_F(SpriteRendererTest, SizePivotAndScalePlaceTheQuad) {
    auto& sr = AddSprite("wide", {0, 0, 0}, kRed);
    sr.SetSize({3, 1});
    sr.Object().GetTransform().SetLocalScale({1, 2, 1});
    // The new sprite is 20 px at 20 px a unit, 1 × 1 by itself, but the size set above must
    // survive the change: the quad is 3 × 1, then 3 × 2 by the scale.
    sr.SetSprite(engine::Sprite::Create(sr.GetSprite()->GetTexture(), {0, 0, 20, 20}, {0, 0}, 20.0f,
                                        "corner pivot"));
    engine::Image frame = DrawFrame();
    // Pivot at the bottom-left: the quad spans x 0..3, y 0..2.
    EXPECT_TRUE(Near(PixelAt(frame, Project({2.9f, 1.9f, 0})), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, Project({0.1f, 0.1f, 0})), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, Project({-0.1f, 1.0f, 0})), kBackground));
    EXPECT_TRUE(Near(PixelAt(frame, Project({1.0f, 2.1f, 0})), kBackground));
    // Size leaves the transform's scale out, so it is 3 × 1 and not 3 × 2. ResetSize goes back to
    // the sprite's own 20 / 20 = 1 unit.
    EXPECT_EQ(sr.Size(), Vec2(3, 1));
    sr.ResetSize();
    EXPECT_EQ(sr.Size(), Vec2(1, 1));
}

TEST_F(SpriteRendererTest, TintMultipliesThePixels) {
    struct Case {
        Color tint;
        Color32 expected;
    };
    // White times the tint gives 0.5 · 255 = 127.5, so 128, and 0.25 · 255 = 63.75, so 64. In the
    // last case green is 127.5 plus half of the background's green, about 138, and the frame
    // itself stays opaque.
    const Case cases[] = {
        {{1, 0, 0, 1}, {255, 0, 0, 255}},
        {{0.5f, 1, 0.25f, 1}, {128, 255, 64, 255}},
        // Half alpha over the background.
        {{0, 1, 0, 0.5f}, {5, 138, 15, 255}},
    };
    auto& sr = AddSprite("white", {0, 0, 0}, kWhite);
    for (const Case& c : cases) {
        sr.SetColor(c.tint);
        engine::Image frame = DrawFrame();
        Color32 got = PixelAt(frame, Project({0, 0, 0}));
        EXPECT_TRUE(Near(got, c.expected, 4)) << Show(got) << " for " << Show(c.expected);
    }
}

TEST_F(SpriteRendererTest, SortingOrderBeatsDepthAndNearerDrawsOverFarther) {
    // Two overlapping squares: `far` behind the field plane, `near` on it.
    auto& far = AddSprite("far", {0, 0, 5}, kRed);
    far.SetSize({3, 3});  // still covers the centre at its depth
    auto& near = AddSprite("near", {0, 0, 0}, kBlue);
    struct Case {
        int farOrder, nearOrder;
        Color32 onTop;
    };
    // The higher order is drawn later and ends on top; depth decides only between equal orders.
    // The last case has -3 above -5, so the orders compare as signed numbers and not by size.
    const Case cases[] = {{0, 0, kBlue}, {1, 0, kRed}, {0, 1, kBlue}, {-3, -5, kRed}};
    for (const Case& c : cases) {
        far.SetSortingOrder(c.farOrder);
        near.SetSortingOrder(c.nearOrder);
        engine::Image frame = DrawFrame();
        Color32 got = PixelAt(frame, {270, 480});
        EXPECT_TRUE(Near(got, c.onTop)) << c.farOrder << " vs " << c.nearOrder << ": " << Show(got);
    }
}

TEST_F(SpriteRendererTest, EqualKeysDrawInCreationOrder) {
    AddSprite("first", {0, 0, 0}, kRed);
    AddSprite("second", {0, 0, 0}, kBlue);
    AddSprite("third", {0.5f, 0, 0}, kWhite);
    engine::Image frame = DrawFrame();
    // The third square covers x 0..1 and the first two -0.5..0.5. At -0.4 the second must hide the
    // first, and at 0.4 the third must hide both.
    EXPECT_TRUE(Near(PixelAt(frame, Project({-0.4f, 0, 0})), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, Project({0.4f, 0, 0})), kWhite));
}

TEST_F(SpriteRendererTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    auto& sr = AddSprite("red", {0, 0, 0}, kRed);
    engine::SceneObject& parent = scene->CreateObject("parent");
    // With a parent, the sprite's object can be left active itself and still be switched off from
    // above.
    sr.Object().GetTransform().SetParent(&parent.GetTransform());
    const Vec2 at = Project({0, 0, 0});

    sr.SetEnabled(false);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), at), kBackground));
    sr.SetEnabled(true);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), at), kRed));
    parent.SetActive(false);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), at), kBackground));
    // Zero items means the sprite was left out before drawing, not drawn invisibly.
    EXPECT_EQ(renderer->LastFrameStats().items, 0);
    parent.SetActive(true);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), at), kRed));
    // The object goes only at the end of the next frame, so `sr` must not be used after that
    // frame.
    scene->Destroy(sr.Object());
    DrawFrame();  // destroyed at the end of this frame
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), at), kBackground));
}

TEST_F(SpriteRendererTest, FlipsAndMirroringScaleSwapTheImage) {
    // Left half red, right half blue.
    engine::Image img(20, 20, kRed);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) img.SetPixel(x, y, kBlue);
    auto& sr = AddSprite("halves", {0, 0, 0}, kWhite);
    sr.SetSprite(engine::Sprite::FromTexture(engine::Texture::Create(img, "halves"), 20.0f));
    // The middle of the left half, which spans x -0.5..0, well away from the seam between the
    // colours.
    const Vec2 left = Project({-0.25f, 0, 0});
    struct Case {
        bool flipX;
        float scaleX;
        Color32 left;
    };
    // Flip and negative scale each mirror the picture, so both together cancel out and red is on
    // the left again.
    const Case cases[] = {{false, 1, kRed}, {true, 1, kBlue}, {false, -1, kBlue}, {true, -1, kRed}};
    for (const Case& c : cases) {
        sr.SetFlipX(c.flipX);
        sr.Object().GetTransform().SetLocalScale({c.scaleX, 1, 1});
        Color32 got = PixelAt(DrawFrame(), left);
        EXPECT_TRUE(Near(got, c.left)) << c.flipX << " " << c.scaleX << ": " << Show(got);
    }
}

TEST_F(SpriteRendererTest, RotatedAndTumblingSpritesGoThroughGeometry) {
    auto& sr = AddSprite("diamond", {0, 0, 0}, kRed, 40, 40);  // 2 × 2 units
    // At the 20 px a unit used here, 40 px make 2 units, so the unturned square reaches 1 unit
    // from the centre each way.
    sr.Object().GetTransform().SetRotation(engine::Quat::FromZ(45));
    engine::Image frame = DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().copies, 0);
    EXPECT_EQ(renderer->LastFrameStats().geometryCalls, 1);
    // A square turned 45° reaches √2 along the axes but not into the corners.
    EXPECT_TRUE(Near(PixelAt(frame, Project({1.3f, 0, 0})), kRed));
    // The turned square's edge is |x| + |y| = √2, about 1.41. This point has 0.9 + 0.9 = 1.8 and
    // is outside, although the unturned square would cover it.
    EXPECT_TRUE(Near(PixelAt(frame, Project({0.9f, 0.9f, 0})), kBackground));

    // Tilted 60° about x, the square is foreshortened to half its height.
    sr.Object().GetTransform().SetRotation(engine::Quat::AngleAxis(60, {1, 0, 0}));
    frame = DrawFrame();
    // The half height becomes 1 · cos 60° = 0.5. Sampling at 0.4 and 0.7 leaves room for the small
    // shift that perspective adds.
    EXPECT_TRUE(Near(PixelAt(frame, Project({0, 0.4f, 0})), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, Project({0, 0.7f, 0})), kBackground));
}

TEST_F(SpriteRendererTest, DrawOffsetMovesTheDrawingNotTheTransform) {
    auto& sr = AddSprite("ball", {0, 0, 0}, kRed);
    renderer->SetDrawOffsetProvider([](const engine::SceneObject& o) {
        return o.Name() == "ball" ? Vec3{2, 0, 0} : Vec3{};
    });
    engine::Image frame = DrawFrame();
    EXPECT_TRUE(Near(PixelAt(frame, Project({2, 0, 0})), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, Project({0, 0, 0})), kBackground));
    EXPECT_EQ(sr.GetTransform().Position(), Vec3(0, 0, 0));
    // No object changes here, so removing the provider must itself cause a new drawing, or the
    // next frame would still show the moved sprite.
    renderer->SetDrawOffsetProvider(nullptr);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), Project({0, 0, 0})), kRed));
}

TEST_F(SpriteRendererTest, BehindTheCameraIsNotDrawn) {
    // 400 px make 20 units, large enough to fill the middle of the frame if points behind the
    // camera were projected as though they lay in front.
    AddSprite("behind", {0, 0, -20}, kRed, 400, 400);
    engine::Image frame = DrawFrame();
    EXPECT_TRUE(Near(PixelAt(frame, {270, 480}), kBackground));
}

TEST_F(SpriteRendererTest, TintedCopiesAreMadeOncePerColour) {
    // A screen of balls in nine colours: after the first frame every copy is a cache hit.
    const Color32 tints[9] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                              {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
                              {255, 128, 0}, {128, 0, 255}, {128, 128, 128}};
    // One sprite for all the balls, so their copies can differ only by tint.
    auto ball = engine::Sprite::FromTexture(render_test::SolidTexture(20, 20, kWhite), 20.0f);
    for (int i = 0; i < 90; ++i) {
        auto& obj = scene->CreateObject("ball");
        // Column and tint both follow i % 9 and the row is i / 9, which gives ten balls of each
        // colour. All lie at one depth and so have one size on screen. Ball 0 is at (-4, -5) and
        // ball 89 at (4, 4), the two checked at the end.
        obj.GetTransform().SetPosition(
            {static_cast<float>(i % 9) - 4, static_cast<float>(i / 9) - 5, 0});
        auto& sr = obj.AddComponent<engine::SpriteRenderer>();
        sr.SetSprite(ball);
        sr.SetColor(tints[i % 9].ToColor());
    }
    DrawFrame();
    // Nine misses for 90 balls: a copy made for one ball already serves the others of its colour
    // within the same frame.
    EXPECT_EQ(renderer->LastFrameStats().tintCacheMisses, 9);
    // An unchanged frame is not drawn at all; this one must be, to use the cache.
    renderer->Invalidate();
    engine::Image frame = DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().tintCacheMisses, 0);
    EXPECT_EQ(renderer->LastFrameStats().tintCacheHits, 90);
    EXPECT_TRUE(Near(PixelAt(frame, Project({-4, -5, 0})), tints[0]));
    EXPECT_TRUE(Near(PixelAt(frame, Project({4, 4, 0})), tints[8]));
}

TEST_F(SpriteRendererTest, AFadeDoesNotGrowTheTintCache) {
    // A new tint every frame, more frames than the cache has entries: it must stay bounded,
    // and every frame must still show the right colour.
    auto& fading = AddSprite("fading", {0, 6, 0}, kWhite);
    for (int f = 0; f < 400; ++f) {
        float t = static_cast<float>(f) / 399.0f;
        fading.SetColor({1, 1 - t, t, 1});
        renderer->Draw(*scene);
        // Every frame is drawn, but only frames 0, 100, 200, 300 and 399 are read back and
        // checked.
        if (f % 100 == 0 || f == 399) {
            engine::Image frame = renderer->Capture();
            Color32 want = Color32::From({1, 1 - t, t, 1});
            Color32 got = PixelAt(frame, Project({0, 6, 0}));
            EXPECT_TRUE(Near(got, want, 2)) << f << ": " << Show(got);
        }
    }
    // Without a lower bound, a cache that stored nothing would pass the two limits below. Those
    // are 256 entries and 48 · 2^20 bytes.
    EXPECT_GT(renderer->LastFrameStats().tintCacheEntries, 100);  // the fade did use it
    EXPECT_LE(renderer->LastFrameStats().tintCacheEntries, 256);
    EXPECT_LE(renderer->LastFrameStats().tintCacheBytes, std::size_t{48} << 20);
}

TEST_F(SpriteRendererTest, TexturesFollowARendererReplacement) {
    auto& sr = AddSprite("red", {0, 0, 0}, kRed);
    DrawFrame();  // uploaded to the first renderer
    engine::RendererConfig config;
    config.headless = true;
    // The old renderer goes first, and its native textures with it. The sprite's texture object
    // lives on, so the new renderer has to upload the image again instead of using what the old
    // one held.
    renderer.reset();
    renderer = std::make_unique<engine::Renderer>(config);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), Project({0, 0, 0})), kRed));
    // A changed image is uploaded again.
    sr.GetSprite()->GetTexture()->SetImage(engine::Image(20, 20, kBlue));
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), Project({0, 0, 0})), kBlue));
}

TEST_F(SpriteRendererTest, NoCameraDrawsOnlyBlack) {
    AddSprite("red", {0, 0, 0}, kRed);
    // The background colour belongs to the camera, so without an enabled one the frame is black
    // and not kBackground.
    camera->SetEnabled(false);
    engine::Image frame = DrawFrame();
    EXPECT_TRUE(Near(PixelAt(frame, {270, 480}), Color32{0, 0, 0, 255}));
}

}  // namespace
