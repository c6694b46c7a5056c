#include "art/canvas.h"

#include "art/glyphs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using art::Canvas;
using art::Vec2;
using engine::Color;

float TotalAlpha(const Canvas& c) {
    double sum = 0;
    for (const art::Px& p : c.Pixels()) sum += static_cast<double>(p.a);
    return static_cast<float>(sum);
}

// One-pixel anti-aliasing must neither grow nor shrink shapes: the covered area equals the
// geometric one, at small and large sizes and off the pixel grid.
TEST(Canvas, FilledAreaMatchesTheGeometry) {
    for (float r : {3.3f, 17.0f, 60.25f}) {
        Canvas c(140, 140);
        c.Fill(art::Circle({70.4f, 69.7f}, r), Color{1, 1, 1, 1});
        float area = engine::kPi * r * r;
        EXPECT_NEAR(TotalAlpha(c), area, area * 0.01f + 1.0f) << r;
    }
    Canvas box(64, 64);
    box.Fill(art::RoundBox({32, 32}, {20.5f, 10.0f}, 0.0f), Color{1, 1, 1, 1});
    EXPECT_NEAR(TotalAlpha(box), 41.0f * 20.0f, 1.0f);
}

// The fill skips 8 x 8 blocks that the distance bound proves empty. Every pixel must come out
// exactly as a plain per-pixel pass paints it, for shapes built from every combinator.
TEST(Canvas, BlockSkippingPaintsExactlyWhatAFullPassPaints) {
    const art::Sdf shapes[] = {
        art::GlyphShape(art::Glyph::Snowflake, {50, 45}, 70),
        art::GlyphShape(art::Glyph::Gear, {40, 60}, 50),
        art::Subtract(art::Circle({50, 50}, 40), art::Circle({62, 42}, 33)),
        art::Rotate(art::RoundBox({50, 50}, {30, 6}, 3), {50, 50}, 33),
        art::Arc({50, 50}, 30, 6, 300, 60),
        art::Polygon(art::HeartPoints({50, 52}, 70)),
    };
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
        Canvas fast(100, 100), slow(100, 100);
        fast.Fill(shapes[s], Color{0.2f, 0.6f, 0.9f, 1});
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                float d = shapes[s]({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                slow.Blend(x, y, Color{0.2f, 0.6f, 0.9f, 1}, engine::Clamp01(0.5f - d));
            }
        }
        EXPECT_EQ(fast.ToImage(), slow.ToImage()) << "shape " << s;
    }
}

TEST(Canvas, ImagesStoreStraightAlpha) {
    Canvas c(4, 4);
    c.Fill([](Vec2) { return -1.0f; }, Color{1, 0, 0, 0.5f});
    c.Blend(1, 1, Color{0, 0, 1, 1}, 0.5f);
    engine::Image img = c.ToImage();
    EXPECT_EQ(img.GetPixel(0, 0), (engine::Color32{255, 0, 0, 128}));
    // Half blue over half red: alpha 0.75, colour a third red and two thirds blue.
    engine::Color32 mixed = img.GetPixel(1, 1);
    EXPECT_EQ(mixed.a, 191);
    EXPECT_NEAR(mixed.r, 85, 1);
    EXPECT_NEAR(mixed.b, 170, 1);
    EXPECT_EQ(Canvas::FromImage(img).ToImage(), img);
}

// Shrinking averages areas with premultiplied colour: a red square half covered by a
// transparent margin keeps its red and halves its alpha, never bleeding dark fringes.
TEST(Canvas, ResizingAveragesAreasWithoutDarkFringes) {
    Canvas c(64, 64);
    c.Fill(art::RoundBox({16, 32}, {16, 32}, 0), Color{1, 0, 0, 1});
    Canvas small = c.Resized(2, 2);
    for (int y = 0; y < 2; ++y) {
        engine::Color32 left = small.ToImage().GetPixel(0, y);
        EXPECT_EQ(left, (engine::Color32{255, 0, 0, 255}));
        EXPECT_EQ(small.ToImage().GetPixel(1, y).a, 0);
    }
    Canvas odd = c.Resized(3, 5);
    EXPECT_NEAR(TotalAlpha(odd) * (64.0f * 64.0f) / 15.0f, TotalAlpha(c), 1.0f);
    engine::Color32 edge = odd.ToImage().GetPixel(1, 2);  // straddles the square's edge
    EXPECT_EQ(edge.r, 255);
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
}

TEST(Canvas, BlurKeepsTheTotalAndSpreadsIt) {
    Canvas c(80, 80);
    c.Fill(art::Circle({40, 40}, 10), Color{1, 1, 1, 1});
    Canvas b = c.Blurred(3.0f);
    EXPECT_NEAR(TotalAlpha(b), TotalAlpha(c), TotalAlpha(c) * 0.01f);
    EXPECT_LT(b.Get(40, 40).a, 1.0f);
    EXPECT_GT(b.Get(40, 53).a, 0.01f);  // beyond the old edge
    EXPECT_EQ(b.Get(2, 2).a, 0.0f);
}

TEST(Canvas, PolygonsAreInsideByTheEvenOddRuleInEitherWinding) {
    std::vector<Vec2> heart = art::HeartPoints({50, 50}, 80);
    std::vector<Vec2> reversed(heart.rbegin(), heart.rend());
    for (const auto& pts : {heart, reversed}) {
        EXPECT_LT(art::SdPolygon({50, 70}, pts), 0.0f);  // the body
        EXPECT_GT(art::SdPolygon({50, 20}, pts), 0.0f);  // the notch at the top
        EXPECT_GT(art::SdPolygon({5, 90}, pts), 0.0f);   // outside
        EXPECT_NEAR(art::SdPolygon({50, 50 + 38}, pts), art::SdPolygon({50, 50 + 38}, heart),
                    1e-4f);
    }
}

TEST(Canvas, HexColoursAndBadInput) {
    EXPECT_EQ(art::Hex("#FF8000"), (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(art::Hex("#00000080").a, 128.0f / 255.0f);
    for (const char* bad : {"FF8000", "#FF80", "#GG0000", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(art::Hex(bad), (Color{1, 0, 1, 1})) << (bad ? bad : "null");
    }
}

}  // namespace
