#include "engine/base/log.h"
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine::Letterbox;
using engine::Vec2;

TEST(Letterbox, KeepsTheGameAspectCentredInAnyWindow) {
    struct Case {
        int outW, outH;
        Letterbox expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exact
        {1080, 1920, {0, 0, 1080, 1920}},   // exact, HiDPI
        {1080, 1080, {236, 0, 608, 1080}},  // square: bars left and right (607.5 rounds up)
        {1920, 1080, {656, 0, 608, 1080}},  // landscape
        {540, 1200, {0, 120, 540, 960}},    // taller than 9:16: bars top and bottom
        {541, 960, {0, 0, 540, 960}},       // one spare column: the bar is under a pixel
        {0, 960, {0, 0, 0, 0}},             // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        Letterbox box = Letterbox::Fit(c.outW, c.outH, 540, 960);
        EXPECT_EQ(box, c.expected);
    }
}

TEST(Letterbox, MapsWindowPixelsToScreenPointsFromTheBottomLeft) {
    Letterbox wide = Letterbox::Fit(1920, 1080, 540, 960);  // area at x 656, 608 × 1080
    EXPECT_EQ(wide.OutputToScreen(656, 1080), Vec2(0, 0));
    EXPECT_EQ(wide.OutputToScreen(656 + 608, 0), Vec2(608, 1080));
    EXPECT_EQ(wide.OutputToScreen(656 + 304, 540), Vec2(304, 540));
    // The bars map outside the area, so input can tell a click on them apart.
    EXPECT_LT(wide.OutputToScreen(10, 500).x, 0.0f);

    Letterbox tall = Letterbox::Fit(540, 1200, 540, 960);  // area at y 120
    EXPECT_EQ(tall.OutputToScreen(0, 120), Vec2(0, 960));
    EXPECT_EQ(tall.OutputToScreen(100, 1080), Vec2(100, 0));
    EXPECT_GT(tall.OutputToScreen(100, 50).y, 960.0f);
}

TEST(Letterbox, HeadlessScreenIsTheConfiguredSize) {
    engine::RendererConfig config;
    config.headless = true;
    config.width = 360;
    config.height = 640;
    engine::Renderer r(config);
    EXPECT_TRUE(r.Headless());
    EXPECT_EQ(r.ScreenWidth(), 360);
    EXPECT_EQ(r.ScreenHeight(), 640);
    EXPECT_EQ(r.WindowToScreen(0, 0), Vec2(0, 640));
    EXPECT_EQ(r.WindowToScreen(360, 640), Vec2(360, 0));
    EXPECT_EQ(r.WindowToScreen(90, 160), Vec2(90, 480));
}

TEST(Letterbox, UnusableScreenSizeFallsBackToTheDefault) {
    engine::LogCapture log;
    engine::RendererConfig config;
    config.headless = true;
    config.width = -5;
    engine::Renderer r(config);
    EXPECT_EQ(r.ScreenWidth(), 540);
    EXPECT_EQ(r.ScreenHeight(), 960);
    EXPECT_TRUE(log.Contains("not usable"));
}

TEST(Letterbox, DummyVideoDriverDrawsOffscreen) {
    // The test main selects SDL's dummy driver: a renderer asking for a window must still
    // come up, offscreen, at the configured size.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "run with a display";
    engine::Renderer r(engine::RendererConfig{});
    EXPECT_TRUE(r.Headless());
    EXPECT_STREQ(r.BackendName(), "software");
    EXPECT_EQ(r.ScreenWidth(), 540);
    EXPECT_EQ(engine::Renderer::Current(), &r);
}

}  // namespace
