// Frames per second of drawing a screen of balls: 300 sprites of 60 px in 9 tints, some
// rotated, moving a little every frame, through the real renderer.
//
//   render_bench                          headless, software renderer, 540 × 960
//   xvfb-run -a -s "-screen 0 800x1400x24" render_bench
//                                         also in a window (accelerated renderer if any)
//
// Arguments of each case: backend (0 offscreen, 1 window through OpenGL, 2 window software),
// tinted (0 all white, 1 nine colours), rotated balls per hundred, ball texture side in px
// (60 draws 1:1; 128 is scaled down to 60 on screen).
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int kBalls = 300;
constexpr float kBallPixels = 60.0f;

// A shaded white ball with a soft edge, so that tinting and blending do real work.
TexturePtr BallTexture(int side) {
    Image img(side, side);
    const float r = static_cast<float>(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - r) / r;
            float dy = (static_cast<float>(y) + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float alpha = Clamp01((1.0f - d) * r);  // one pixel of edge
            float light = Clamp01(
                1.0f - 0.5f * std::sqrt((dx + 0.35f) * (dx + 0.35f) + (dy + 0.35f) * (dy + 0.35f)));
            img.SetPixel(x, y, Color32::From({light, light, light, alpha}));
        }
    }
    return Texture::Create(std::move(img), "ball");
}

void DrawBalls(benchmark::State& state) {
    const int backend = static_cast<int>(state.range(0));
    const bool tinted = state.range(1) != 0;
    const int rotatedPerHundred = static_cast<int>(state.range(2));
    const int side = static_cast<int>(state.range(3));
    if (backend != 0 && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run for the window cases)");
        return;
    }
    Debug::SetQuiet(true);
    RendererConfig config;
    config.headless = backend == 0;
    config.choice = backend == 2   ? RendererChoice::Software
                    : backend == 1 ? RendererChoice::Accelerated
                                   : RendererChoice::Auto;
    config.vsync = false;
    config.resizable = false;
    Renderer renderer(config);
    if (backend != 0 && renderer.Headless()) {
        state.SkipWithError("the window could not be opened");
        return;
    }
    state.SetLabel(std::string(renderer.BackendName()) +
                   (renderer.Headless() ? " offscreen" : " window"));

    Scene scene;
    SceneObject& camObj = scene.CreateObject("Main Camera");
    camObj.GetTransform().SetPosition({0, 0, -15});
    Camera& camera = camObj.AddComponent<Camera>();
    camera.SetBackgroundColor({0.1f, 0.12f, 0.2f, 1});

    // Sized so a ball covers 60 screen pixels on the field plane.
    const float ppuOnScreen = camera.GetProjection().PixelsPerUnit(15.0f);
    auto sprite = Sprite::FromTexture(BallTexture(side),
                                      static_cast<float>(side) * ppuOnScreen / kBallPixels);
    const Color palette[9] = {{1, 0.2f, 0.2f},  {0.2f, 1, 0.3f}, {0.3f, 0.4f, 1},
                              {1, 0.9f, 0.2f},  {0.9f, 0.3f, 1}, {0.2f, 0.9f, 1},
                              {1, 0.55f, 0.1f}, {0.6f, 0.3f, 1}, {0.8f, 0.8f, 0.8f}};
    RandomState rng(42);
    std::vector<Transform*> balls;
    std::vector<Vec3> home;
    for (int i = 0; i < kBalls; ++i) {
        SceneObject& obj = scene.CreateObject("ball");
        Vec3 p{rng.Range(-4.3f, 4.3f), rng.Range(-7.8f, 7.8f), 0};
        obj.GetTransform().SetPosition(p);
        if (i % 100 < rotatedPerHundred) {
            obj.GetTransform().SetRotation(Quat::FromZ(rng.Range(5.0f, 85.0f)));
        }
        auto& sr = obj.AddComponent<SpriteRenderer>();
        sr.SetSprite(sprite);
        sr.SetColor(tinted ? palette[i % 9] : Color::White());
        balls.push_back(&obj.GetTransform());
        home.push_back(p);
    }

    int frame = 0;
    for (auto _ : state) {
        // A slow wobble: every transform changes, as when balls settle and fall.
        float phase = static_cast<float>(frame++) * 0.05f;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            float k = static_cast<float>(i);
            balls[i]->SetPosition(
                home[i] + Vec3{0.05f * std::sin(phase + k), 0.05f * std::cos(phase + k), 0});
        }
        renderer.Draw(scene);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const RenderStats& s = renderer.LastFrameStats();
    state.counters["copies"] = s.copies;
    state.counters["geometry"] = s.geometryCalls;
    state.counters["modulated"] = s.modulated;
    state.counters["cached"] = s.tintCacheEntries;
}

// The headline cases: nine tints, one ball in eight rotated, 1:1 art.
BENCHMARK(DrawBalls)
    ->ArgNames({"backend", "tinted", "rotated%", "px"})
    ->Args({0, 1, 12, 60})
    ->Args({1, 1, 12, 60})
    ->Args({2, 1, 12, 60})
    // What each cost is made of, offscreen.
    ->Args({0, 0, 0, 60})
    ->Args({0, 1, 0, 60})
    ->Args({0, 1, 100, 60})
    ->Args({0, 1, 12, 128})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // a GPU driver draws on its own threads: frames are wall-clock time
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
