// A headless interface world for tests: a software renderer of a chosen screen size, scripted
// input, a scene with a camera (for the background colour) and one canvas, and a frame
// driver that runs the frame loop's stages in order.
#pragma once

#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace ui_test {

inline constexpr engine::Color32 kBackground{10, 20, 30, 255};
inline constexpr float kFrameTime = 1.0f / 60.0f;

inline engine::TexturePtr SolidTexture(int w, int h, engine::Color32 c) {
    return engine::Texture::Create(engine::Image(w, h, c), "solid");
}

inline engine::SpritePtr SolidSprite(int w, int h, engine::Color32 c) {
    return engine::Sprite::FromTexture(SolidTexture(w, h, c));
}

// The pixel of `image` (rows top-down) that contains game screen point `s` (bottom-left).
inline engine::Color32 PixelAt(const engine::Image& image, engine::Vec2 s) {
    int x = static_cast<int>(std::floor(s.x));
    int y = static_cast<int>(std::floor(static_cast<float>(image.Height()) - s.y));
    return image.GetPixel(x, y);
}

inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string Show(engine::Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Pixels of the screen box [x0, x1) × [y0, y1) (bottom-left origin) for which `pred` holds.
inline int CountPixels(const engine::Image& image, int x0, int y0, int x1, int y1,
                       const std::function<bool(engine::Color32)>& pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pred(
                    PixelAt(image, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}))) {
                ++n;
            }
        }
    }
    return n;
}

inline bool NotBackground(engine::Color32 c) {
    return !Near(c, kBackground, 8);
}

// The smallest screen box holding every pixel that is not background; {0,0,0,0} if none.
inline engine::ScreenRect InkBounds(const engine::Image& image) {
    int x0 = image.Width(), y0 = image.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (!NotBackground(image.GetPixel(x, y))) continue;
            const int sy = image.Height() - 1 - y;  // bottom-left rows
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, sy);
            y1 = std::max(y1, sy);
        }
    }
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

class UIWorld {
  public:
    UIWorld(int width, int height) {
        engine::RendererConfig config;
        config.headless = true;
        config.width = width;
        config.height = height;
        renderer = std::make_unique<engine::Renderer>(config);
        input = std::make_unique<engine::Input>(false);
        scene = std::make_unique<engine::Scene>();
        engine::SceneObject& cam = scene->CreateObject("Main Camera");
        cam.GetTransform().SetPosition({0, 0, -15});
        cam.AddComponent<engine::Camera>().SetBackgroundColor(kBackground.ToColor());
        canvasObject = &scene->CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
    }
    ~UIWorld() {
        scene.reset();
        input.reset();
        renderer.reset();
    }

    engine::Transform& Root() { return canvasObject->GetTransform(); }

    // One frame in the frame loop's order (without physics), drawn.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene->Clock().BeginFrame(kFrameTime);
            input->BeginFrame(kFrameTime);
            scene->RunStartsAndUpdates();
            scene->ResumeRoutines();
            scene->RunLateUpdates();
            renderer->Draw(*scene);
            scene->ResumeEndOfFrame();
            scene->FlushDestroyed();
        }
    }
    engine::Image Shot() {
        Frame();
        return renderer->Capture();
    }

    void Inject(engine::InputEventKind kind, engine::Vec2 at = {}) {
        engine::InputEvent e;
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        input->Inject(e);
    }
    // Each runs the frame in which the event applies.
    void Press(engine::Vec2 at) {
        Inject(engine::InputEventKind::PointerDown, at);
        Frame();
    }
    void Move(engine::Vec2 to) {
        Inject(engine::InputEventKind::PointerMove, to);
        Frame();
    }
    void Release() {
        Inject(engine::InputEventKind::PointerUp);
        Frame();
    }
    void Tap(engine::Vec2 at) {
        Press(at);
        Release();
    }
    // Drags from `from` to `to` in `steps` frames, then waits `restFrames` before releasing.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps, int restFrames = 0) {
        Press(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Move(from + (to - from) * t);
        }
        Frame(restFrames);
        Release();
    }

    // A plain element of `size` at `position` under `parent` (the canvas by default).
    engine::SceneObject& Element(const std::string& name, engine::Vec2 size,
                                 engine::Vec2 position = {}, engine::Transform* parent = nullptr) {
        return engine::CreateUIObject(name, parent ? *parent : Root(), size, position);
    }
    // A solid-colour sprite element.
    engine::UISprite& Solid(const std::string& name, engine::Vec2 size, engine::Vec2 position,
                            engine::Color32 color, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = Element(name, size, position, parent);
        auto& s = o.AddComponent<engine::UISprite>();
        s.SetColor(color.ToColor());
        return s;
    }
    // A solid button that counts its clicks into `clicks`.
    engine::Button& CountingButton(const std::string& name, engine::Vec2 size,
                                   engine::Vec2 position, int& clicks,
                                   engine::Transform* parent = nullptr) {
        engine::UISprite& s = Solid(name, size, position, {200, 200, 200, 255}, parent);
        auto& b = s.Object().AddComponent<engine::Button>();
        b.OnClick.Add([&clicks] { ++clicks; });
        return b;
    }

    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<engine::Scene> scene;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

class UITest : public ::testing::Test {
  protected:
    UITest() { Reset(540, 960); }

    // A fresh world on a screen of `width` × `height` pixels.
    void Reset(int width, int height) {
        world.reset();
        world = std::make_unique<UIWorld>(width, height);
    }

    std::unique_ptr<UIWorld> world;
};

}  // namespace ui_test
