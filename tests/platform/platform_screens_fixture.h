// A headless engine with the platform pump on a persistent object and a game button under our
// screens, for the tests of what the platform services draw and how they take input.
#pragma once

#include "engine/base/app.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "platform/platform_pump.h"
#include "platform/platform_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::platform {

class PlatformScreensTest : public ::testing::Test {
  protected:
    static EngineConfig Headless() {
        EngineConfig c;
        c.headless = true;
        c.fixedFrameTime = 1.0 / 60.0;
        c.seed = 3;
        c.memoryPreferences = true;
        c.audio = AudioOutput::Silent;
        c.tiltSensor = false;
        c.gameControllers = false;
        return c;
    }

    void SetUp() override {
        SetTextLanguage(static_cast<int>(SystemLanguage::English));
        Scene& scene = engine_.GetScene();
        SceneObject& services = scene.CreateObject("Services");
        services.SetPersistent(true);
        services.AddComponent<PlatformPump>();
        // The game's screen: one big button in the middle.
        SceneObject& ui = scene.CreateObject("GameUI");
        ui.AddComponent<Canvas>();
        SceneObject& b = CreateUIObject("GameButton", ui.GetTransform(), {300, 300}, {270, 480});
        b.AddComponent<UISprite>().SetColor(Color{0.2f, 0.6f, 0.3f, 1});
        b.AddComponent<Button>().OnClick.Add([this] { ++gameClicks_; });
    }
    void TearDown() override { SetTextLanguage(std::nullopt); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine_.RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // A press and a release at a screen point, a frame each.
    void Tap(Vec2 at) {
        engine_.GetInput().Inject(
            {InputEvent::kNextFrame, InputEventKind::PointerDown, at.x, at.y});
        Frames();
        engine_.GetInput().Inject({InputEvent::kNextFrame, InputEventKind::PointerUp, at.x, at.y});
        Frames();
    }
    void Back() {
        engine_.GetInput().Inject({InputEvent::kNextFrame, InputEventKind::Back});
        Frames();
    }
    std::vector<std::string> Texts() {
        std::vector<Canvas::VisibleText> labels;
        Canvas::CollectVisibleLabels(labels);
        std::vector<std::string> out;
        for (const auto& l : labels) out.push_back(l.text);
        return out;
    }
    bool Shows(const std::string& text) {
        for (const std::string& t : Texts()) {
            if (t == text) return true;
        }
        return false;
    }
    // Saves the last frame as `name`.png in the folder TUNDRIX_SCREENSHOT_DIR names, when it
    // is set: the pictures are for looking at, the tests check what they can by themselves.
    void SaveShot(const std::string& name) {
        const char* dir = std::getenv("TUNDRIX_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        engine_.GetRenderer().SaveScreenshotPNG(std::string(dir) + "/" + name + ".png");
    }

    Engine engine_{Headless()};
    int gameClicks_ = 0;
    const Vec2 gameButton_{270, 480};
};

}  // namespace engine::platform
