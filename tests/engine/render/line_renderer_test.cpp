#include "engine/render/line_renderer.h"

#include "tests/engine/render/render_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using engine::Color32;
using engine::LineRenderer;
using engine::Vec2;
using engine::Vec3;
using render_test::kBackground;
using render_test::Near;
using render_test::PixelAt;
using render_test::Show;

class LineRendererTest : public render_test::RenderFixture {
  protected:
    LineRenderer& AddLine(std::vector<Vec3> points, float width) {
        auto& line = scene->CreateObject("line").AddComponent<LineRenderer>();
        line.SetPositions(points);
        line.SetWidth(width, width);
        return line;
    }
};

TEST_F(LineRendererTest, ColourRunsFromStartToEndAlongTheLength) {
    // Three points unevenly spaced: the colour follows length, not point index.
    auto& line = AddLine({{-4, 0, 0}, {-3, 0, 0}, {4, 0, 0}}, 0.5f);
    line.SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
    engine::Image frame = DrawFrame();
    struct Sample {
        float x, fraction;
    };
    for (Sample s :
         {Sample{-3.9f, 0.0125f}, Sample{-3.0f, 0.125f}, Sample{0, 0.5f}, Sample{3.9f, 0.9875f}}) {
        Color32 want = Color32::From(Color::Lerp({1, 0, 0, 1}, {0, 0, 1, 1}, s.fraction));
        Color32 got = PixelAt(frame, Project({s.x, 0, 0}));
        EXPECT_TRUE(Near(got, want, 6)) << s.x << ": " << Show(got) << " want " << Show(want);
    }
    EXPECT_TRUE(Near(PixelAt(frame, Project({0, 0.4f, 0})), kBackground));
    EXPECT_TRUE(Near(PixelAt(frame, Project({-4.2f, 0, 0})), kBackground));
}

// An untextured line's alpha blends it over what lies below (a translucent rope over the
// backdrop), whether or not anything blended was drawn before it in the frame; an opaque one
// covers.
TEST_F(LineRendererTest, ATranslucentLineBlendsOverWhatIsBelow) {
    AddSprite("under", {0, 0, 1}, {200, 40, 40, 255}, 200, 40);
    LineRenderer& glass = AddLine({{-4, 0, 0}, {4, 0, 0}}, 0.5f);
    glass.SetColors({0, 0, 1, 0.5f}, {0, 0, 1, 0.5f});
    LineRenderer& bare = AddLine({{-4, 2, 0}, {4, 2, 0}}, 0.5f);
    bare.SetColors({1, 1, 1, 0.25f}, {1, 1, 1, 0.25f});
    LineRenderer& solid = AddLine({{-4, -2, 0}, {4, -2, 0}}, 0.5f);
    solid.SetColors({0, 1, 0, 1}, {0, 1, 0, 1});
    for (int frame = 0; frame < 2; ++frame) {  // drawn whole, then again from the record
        const engine::Image image = DrawFrame();
        const Color32 overSprite = PixelAt(image, Project({0, 0, 0}));
        EXPECT_TRUE(Near(overSprite, {100, 20, 147, 255}, 4)) << Show(overSprite);
        const Color32 overBackground = PixelAt(image, Project({0, 2, 0}));
        EXPECT_TRUE(Near(overBackground, {71, 79, 86, 255}, 4)) << Show(overBackground);
        EXPECT_TRUE(Near(PixelAt(image, Project({0, -2, 0})), {0, 255, 0, 255}));
    }
}

TEST_F(LineRendererTest, WidthIsInWorldUnitsAndTapers) {
    auto& line = AddLine({{-4, 0, 0}, {4, 0, 0}}, 1);
    line.SetWidth(2.0f, 0.2f);
    engine::Image frame = DrawFrame();
    const Color32 white{255, 255, 255};
    // Near the start the half width is about 1, near the end about 0.1.
    EXPECT_TRUE(Near(PixelAt(frame, Project({-3.8f, 0.85f, 0})), white));
    EXPECT_TRUE(Near(PixelAt(frame, Project({3.8f, 0.3f, 0})), kBackground));
    EXPECT_TRUE(Near(PixelAt(frame, Project({3.8f, 0.0f, 0})), white));
}

TEST_F(LineRendererTest, JointsAreMiteredWithoutCracks) {
    // An L turn: the outer corner near (3.5, −0.5) is covered only by a mitered joint,
    // not by either segment's own rectangle.
    AddLine({{-3, 0, 0}, {3, 0, 0}, {3, 3, 0}}, 1.0f);
    engine::Image frame = DrawFrame();
    const Color32 white{255, 255, 255};
    EXPECT_TRUE(Near(PixelAt(frame, Project({3.4f, -0.4f, 0})), white));
    EXPECT_TRUE(Near(PixelAt(frame, Project({3.0f, 0.0f, 0})), white));
    EXPECT_TRUE(Near(PixelAt(frame, Project({2.6f, 0.4f, 0})), white));
    EXPECT_TRUE(Near(PixelAt(frame, Project({2.0f, 1.5f, 0})), kBackground));
}

TEST_F(LineRendererTest, TextureStretchesOrTilesAlongTheLength) {
    // Green on the left half, yellow on the right, sampled without filtering.
    engine::Image img(16, 2, {0, 255, 0});
    for (int y = 0; y < 2; ++y)
        for (int x = 8; x < 16; ++x) img.SetPixel(x, y, {255, 255, 0});
    auto tex = engine::Texture::Create(img, "stripe");
    tex->SetFilter(engine::FilterMode::Point);
    auto& line = AddLine({{-2, 0, 0}, {2, 0, 0}}, 0.5f);
    line.SetTexture(tex);
    const Color32 green{0, 255, 0}, yellow{255, 255, 0};
    struct Case {
        engine::LineTextureMode mode;
        float x;
        Color32 want;
    };
    const Case cases[] = {
        // Stretched: green over the first half of the line, yellow over the second.
        {engine::LineTextureMode::Stretch, -1.75f, green},
        {engine::LineTextureMode::Stretch, -0.75f, green},
        {engine::LineTextureMode::Stretch, 0.75f, yellow},
        // Tiled every unit: green then yellow in every unit, four times.
        {engine::LineTextureMode::Tile, -1.75f, green},
        {engine::LineTextureMode::Tile, -1.25f, yellow},
        {engine::LineTextureMode::Tile, -0.75f, green},
        {engine::LineTextureMode::Tile, 1.25f, green},
        {engine::LineTextureMode::Tile, 1.75f, yellow},
    };
    for (const Case& c : cases) {
        line.SetTextureMode(c.mode);
        Color32 got = PixelAt(DrawFrame(), Project({c.x, 0, 0}));
        EXPECT_TRUE(Near(got, c.want))
            << static_cast<int>(c.mode) << " at " << c.x << ": " << Show(got);
    }
}

TEST_F(LineRendererTest, LocalSpaceFollowsTheObjectAndTheDrawOffset) {
    auto& line = AddLine({{0, 0, 0}, {1, 0, 0}}, 0.4f);
    line.SetUseWorldSpace(false);
    line.GetTransform().SetPosition({-2, 3, 0});
    line.GetTransform().SetRotation(engine::Quat::FromZ(90));  // now points up
    std::vector<Vec3> world;
    line.WorldPositions(world);
    ASSERT_EQ(world.size(), 2u);
    EXPECT_NEAR(world[1].x, -2.0f, 1e-5f);
    EXPECT_NEAR(world[1].y, 4.0f, 1e-5f);
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), Project({-2, 3.5f, 0})), {255, 255, 255}));

    renderer->SetDrawOffsetProvider([](const engine::SceneObject&) { return Vec3{1, 0, 0}; });
    engine::Image frame = DrawFrame();
    EXPECT_TRUE(Near(PixelAt(frame, Project({-1, 3.5f, 0})), {255, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(frame, Project({-2, 3.5f, 0})), kBackground));
}

TEST_F(LineRendererTest, PositionEditsAndDegenerateLines) {
    auto& line = AddLine({}, 0.5f);
    EXPECT_EQ(line.PositionCount(), 0);
    DrawFrame();  // nothing to draw, nothing breaks
    EXPECT_EQ(renderer->LastFrameStats().items, 0);

    line.SetPositionCount(3);
    line.SetPosition(0, {0, 0, 0});
    line.SetPosition(1, {0, 0, 0});  // a zero-length segment borrows its neighbour's direction
    line.SetPosition(2, {2, 0, 0});
    EXPECT_EQ(line.GetPosition(2), Vec3(2, 0, 0));
    EXPECT_TRUE(Near(PixelAt(DrawFrame(), Project({1, 0, 0})), {255, 255, 255}));

    engine::LogCapture log;
    line.SetPosition(7, {1, 1, 1});
    EXPECT_EQ(line.GetPosition(-1), Vec3());
    EXPECT_TRUE(log.Contains("no position 7"));

    // The same count again keeps the storage.
    const Vec3* before = line.Positions().data();
    const Vec3 next[3] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    line.SetPositions(next);
    EXPECT_EQ(line.Positions().data(), before);
}

}  // namespace
