// The window path, which needs a real display: run with
//   SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 800x1400x24"
//       tests_engine_render --gtest_filter='Window*'
// (the X and GL driver libraries keep a few allocations to process exit, which the leak
// checker would report). Without a display (the default run selects SDL's dummy driver)
// these tests are skipped.
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/render_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using engine::Color32;
using engine::Vec2;
using render_test::Near;
using render_test::PixelAt;
using render_test::Show;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::strcmp(driver, "dummy") == 0 || !std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display";
        }
        engine::RendererConfig config;
        config.vsync = false;
        renderer = std::make_unique<engine::Renderer>(config);
        if (renderer->Headless()) GTEST_SKIP() << "the window could not be opened";
    }

    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(WindowTest, ResizedWindowIsLetterboxedAndCapturedWithoutBars) {
    engine::Scene scene;
    auto& cam = scene.CreateObject("Main Camera");
    cam.GetTransform().SetPosition({0, 0, -15});
    cam.AddComponent<engine::Camera>().SetBackgroundColor({0, 0, 1, 1});
    renderer->AddOverlayPass([](engine::RenderContext& ctx) {
        ctx.FillRect({0, 0, 20, 20}, {1, 0, 0, 1});  // marks the game area's bottom-left
    });

    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 700, 900);
    for (int i = 0; i < 20; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    renderer->OnWindowResized();
    engine::Letterbox box = renderer->GetLetterbox();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer->NativeRenderer(), &w, &h);
    EXPECT_EQ(box, engine::Letterbox::Fit(w, h, 540, 960));
    EXPECT_EQ(renderer->ScreenWidth(), box.width);
    if (w == 700 && h == 900) {
        EXPECT_EQ(box.width, 506);  // 900 · 9 / 16
        EXPECT_EQ(renderer->WindowToScreen(box.x, 900), Vec2(0, 0));
    }

    renderer->Draw(scene);
    engine::Image shot = renderer->Capture();
    ASSERT_EQ(shot.Width(), box.width);
    ASSERT_EQ(shot.Height(), box.height);
    Color32 corner = PixelAt(shot, {5, 5});
    Color32 middle = PixelAt(shot, {static_cast<float>(box.width) / 2, 200});
    EXPECT_TRUE(Near(corner, {255, 0, 0})) << Show(corner);
    EXPECT_TRUE(Near(middle, {0, 0, 255})) << Show(middle);
}

}  // namespace

// A window opened on the last launch's answer does not wait for the probe: it draws with
// the renderer that answer implies, says so, and hands over this launch's answer once, when
// it comes, saying when the next launch will choose otherwise.
TEST(RememberedProbe, TheWindowOpensOnTheLastAnswerAndTheFreshOneFollows) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::strcmp(driver, "dummy") == 0 || !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display";
    }
    engine::LogCapture log;
    engine::RendererConfig config;
    config.vsync = false;
    config.rememberedGlRenderer = "softpipe (an earlier machine)";
    engine::Renderer renderer(config);
    if (renderer.Headless()) GTEST_SKIP() << "the window could not be opened";
    EXPECT_TRUE(renderer.Software());
    EXPECT_TRUE(log.Contains("at the last launch")) << log.Text();
    std::optional<std::string> fresh;
    for (int i = 0; i < 600 && !fresh; ++i) {
        fresh = renderer.TakeProbeAnswer();
        if (!fresh) SDL_Delay(10);
    }
    ASSERT_TRUE(fresh) << "the probe answers within its time limit";
    EXPECT_FALSE(renderer.TakeProbeAnswer()) << "handed over once";
    const bool gpu = !fresh->empty() && fresh->find("llvmpipe") == std::string::npos &&
                     fresh->find("softpipe") == std::string::npos;
    EXPECT_EQ(log.Contains("the next launch draws with the accelerated renderer"), gpu)
        << log.Text();
}
