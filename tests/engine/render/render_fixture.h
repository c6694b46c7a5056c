// A headless renderer, a scene with the game's camera (at z = −15, 60° vertical field of
// view, looking at the field plane) and helpers to read the drawn frame back.
#pragma once

#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace render_test {

inline constexpr engine::Color32 kBackground{10, 20, 30, 255};

inline engine::TexturePtr SolidTexture(int w, int h, engine::Color32 c,
                                       const std::string& name = "solid") {
    return engine::Texture::Create(engine::Image(w, h, c), name);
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

class RenderFixture : public ::testing::Test {
  protected:
    RenderFixture() {
        engine::RendererConfig config;
        config.headless = true;
        renderer = std::make_unique<engine::Renderer>(config);
        scene = std::make_unique<engine::Scene>();
        engine::SceneObject& camObj = scene->CreateObject("Main Camera");
        camObj.GetTransform().SetPosition({0, 0, -15});
        camera = &camObj.AddComponent<engine::Camera>();
        camera->SetBackgroundColor(kBackground.ToColor());
    }
    ~RenderFixture() override {
        scene.reset();
        renderer.reset();
    }

    // A sprite object whose sprite is `w` × `h` pixels of `c` at 20 pixels a unit.
    engine::SpriteRenderer& AddSprite(const std::string& name, engine::Vec3 pos, engine::Color32 c,
                                      int w = 20, int h = 20) {
        engine::SceneObject& obj = scene->CreateObject(name);
        obj.GetTransform().SetPosition(pos);
        auto& sr = obj.AddComponent<engine::SpriteRenderer>();
        sr.SetSprite(engine::Sprite::FromTexture(SolidTexture(w, h, c, name), 20.0f));
        return sr;
    }

    // Runs a frame's stages, draws it and reads it back.
    engine::Image DrawFrame() {
        testing_support::StepFrame(*scene);
        renderer->Draw(*scene);
        return renderer->Capture();
    }

    engine::Vec2 Project(engine::Vec3 world) const {
        return camera->WorldToScreenPoint(world).XY();
    }

    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Scene> scene;
    engine::Camera* camera = nullptr;
};

}  // namespace render_test
