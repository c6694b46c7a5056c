#include "art/color_vision.h"

#include "art/palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using art::ColorVision;
using art::Lab;
using engine::Color;

// Reference pairs from Sharma, Wu and Dalal's CIEDE2000 test data: they exercise the hue
// wrap-around, the blue-region rotation term and near-neutral colours, where simple
// implementations go wrong.
TEST(ColorVision, DeltaE2000MatchesThePublishedTestData) {
    struct Case {
        Lab a, b;
        float expected;
    };
    const Case cases[] = {
        {{50.0f, 2.6772f, -79.7751f}, {50.0f, 0.0f, -82.7485f}, 2.0425f},
        {{50.0f, 0.0f, 0.0f}, {50.0f, -1.0f, 2.0f}, 2.3669f},
        {{50.0f, 2.49f, -0.001f}, {50.0f, -2.49f, 0.0009f}, 7.1792f},
        {{50.0f, 2.5f, 0.0f}, {73.0f, 25.0f, -18.0f}, 27.1492f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
        {{2.0776f, 0.0795f, -1.135f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(art::DeltaE2000(c.a, c.b), c.expected, 1e-3f);
        EXPECT_NEAR(art::DeltaE2000(c.b, c.a), c.expected, 1e-3f) << "not symmetric";
    }
}

TEST(ColorVision, LabOfReferenceColours) {
    Lab white = art::ToLab({1, 1, 1, 1});
    EXPECT_NEAR(white.l, 100.0f, 0.01f);
    EXPECT_NEAR(white.a, 0.0f, 0.01f);
    EXPECT_NEAR(white.b, 0.0f, 0.01f);
    EXPECT_NEAR(art::ToLab({0, 0, 0, 1}).l, 0.0f, 1e-4f);
    Lab red = art::ToLab({1, 0, 0, 1});
    EXPECT_NEAR(red.l, 53.24f, 0.05f);
    EXPECT_NEAR(red.a, 80.09f, 0.1f);
    EXPECT_NEAR(red.b, 67.20f, 0.1f);
}

TEST(ColorVision, SimulationKeepsGreysAndCollapsesTheConfusionAxes) {
    for (ColorVision v : art::kAllColorVisions) {
        SCOPED_TRACE(std::string(art::ToString(v)));
        for (float g : {0.0f, 0.2f, 0.5f, 1.0f}) {
            Color s = art::Simulate({g, g, g, 1}, v);
            EXPECT_NEAR(s.r, g, 2e-3f);
            EXPECT_NEAR(s.g, g, 2e-3f);
            EXPECT_NEAR(s.b, g, 2e-3f);
        }
    }
    // Red against green is the confusion of the two red-green dichromacies; blue against
    // green-grey is the tritan one. Each must shrink a lot under its own simulation only.
    const Color red{0.85f, 0.15f, 0.1f, 1}, green{0.35f, 0.6f, 0.1f, 1};
    const float normal = art::DeltaE2000(red, green);
    for (ColorVision v : {ColorVision::Protanopia, ColorVision::Deuteranopia}) {
        float seen = art::DeltaE2000(art::Simulate(red, v), art::Simulate(green, v));
        EXPECT_LT(seen, normal * 0.5f) << art::ToString(v);
    }
    EXPECT_GT(art::DeltaE2000(art::Simulate(red, ColorVision::Tritanopia),
                              art::Simulate(green, ColorVision::Tritanopia)),
              normal * 0.6f);
}

// The ball colours must stay apart for every player. The threshold is 15 CIEDE2000 units:
// about 2.3 is the smallest difference a viewer can see with two large patches side by side,
// and colours that must be named at a glance, on small moving balls under shading, need many
// times that; categorical palettes for charts aim for 10 to 20. 15 is the middle of that band,
// and the palette keeps every pair above 16.9 in all four visions, so a small tweak of one
// colour fails here before it confuses anyone.
TEST(ColorVision, EveryPairOfBallColoursStaysApartUnderEveryDeficiency) {
    constexpr float kThreshold = 15.0f;
    const auto& palette = art::BallPalette();
    for (ColorVision v : art::kAllColorVisions) {
        for (int i = 1; i <= 8; ++i) {
            for (int j = i + 1; j <= 8; ++j) {
                Color a = art::Simulate(palette[static_cast<std::size_t>(i)], v);
                Color b = art::Simulate(palette[static_cast<std::size_t>(j)], v);
                EXPECT_GE(art::DeltaE2000(a, b), kThreshold)
                    << art::ToString(v) << ": "
                    << Tundrix_Engine::ToString(static_cast<Tundrix_Engine::BallColor>(i)) << " vs "
                    << Tundrix_Engine::ToString(static_cast<Tundrix_Engine::BallColor>(j));
            }
        }
    }
}

TEST(ColorVision, BallColourLookupFallsBackToWhite) {
    EXPECT_EQ(art::BallColorValue(Tundrix_Engine::BallColor::None), (Color{1, 1, 1, 1}));
    EXPECT_EQ(art::BallColorValue(Tundrix_Engine::BallColor::Red), art::BallPalette()[5]);
    EXPECT_EQ(art::BallColorValue(static_cast<Tundrix_Engine::BallColor>(42)), (Color{1, 1, 1, 1}));
    EXPECT_EQ(art::BallColorValue(static_cast<Tundrix_Engine::BallColor>(-1)), (Color{1, 1, 1, 1}));
}

}  // namespace
