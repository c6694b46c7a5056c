// The window path, which needs a real display: run with
//   SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 800x1400x24"
//       tests_engine_render --gtest_filter='Window*'
// and for full screen once more with a window manager running on that display (`openbox &`
// first, inside the xvfb-run command).
// (the X and GL driver libraries keep a few allocations to process exit, which the leak
// checker would report). Without a display (the default run selects SDL's dummy driver)
// these tests are skipped.
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/render_fixture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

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

// The X window's real place and size, as the X server has it (SDL's own idea of a full-screen
// window's size is what it asked for, granted or not).
SDL_Rect XGeometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Rect r{};
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return r;
    Display* display = info.info.x11.display;
    XWindowAttributes a{};
    XGetWindowAttributes(display, info.info.x11.window, &a);
    Window child = 0;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &r.x,
                          &r.y, &child);
    r.w = a.width;
    r.h = a.height;
    return r;
}

// Full screen and back, under whatever the display has: run once on a bare X server and once
// with a window manager. Either way the X window really covers the display, the game area is
// letterboxed in it, and leaving gives the window back at its size.
TEST_F(WindowTest, FullScreenCoversTheDisplayAndGivesTheWindowBack) {
    SDL_Window* window = SDL_RenderGetWindow(renderer->NativeRenderer());
    ASSERT_NE(window, nullptr);
    auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
    };
    settle();
    const SDL_Rect before = XGeometry(window);
    if (before.w == 0) GTEST_SKIP() << "not an X11 window";
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);

    ASSERT_TRUE(renderer->SetFullscreen(true));
    settle();
    renderer->OnWindowResized();
    EXPECT_TRUE(renderer->Fullscreen());
    const SDL_Rect full = XGeometry(window);
    EXPECT_EQ(full.w, display.w);
    EXPECT_EQ(full.h, display.h);
    EXPECT_EQ(full.x, display.x);
    EXPECT_EQ(full.y, display.y);
    EXPECT_EQ(renderer->GetLetterbox(), engine::Letterbox::Fit(display.w, display.h, 540, 960));

    ASSERT_TRUE(renderer->SetFullscreen(false));
    settle();
    renderer->OnWindowResized();
    EXPECT_FALSE(renderer->Fullscreen());
    const SDL_Rect back = XGeometry(window);
    EXPECT_EQ(back.w, before.w);
    EXPECT_EQ(back.h, before.h);
    EXPECT_EQ(renderer->GetLetterbox(), engine::Letterbox::Fit(before.w, before.h, 540, 960));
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
