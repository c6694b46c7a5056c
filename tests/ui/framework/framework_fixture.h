// A headless engine for the menu framework's tests: fixed 60 Hz frames, silent sound, an
// in-memory preferences store, and an interface root with a canvas and a UIManager whose
// fonts are the game's two faces. Menus made here hang under that root, hidden, each with a
// panel child.
#pragma once

#include "art/catalog.h"
#include "data/game_data.h"
#include "engine/base/clock.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "tests/support/engine_driver.h"
#include "tests/support/headless_engine.h"
#include "ui/menu.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace framework_test {

using namespace Tundrix_Engine;

inline constexpr double kFrame = 1.0 / 60.0;

inline engine::EngineConfig Headless(int width = 540, int height = 960) {
    return testing_support::HeadlessEngine(11, width, height);
}

// A menu that writes what happens to it into a shared log, in order.
class LoggedMenu : public Menu {
  public:
    std::vector<std::string>* log = nullptr;
    int backs = 0;

    void Watch(std::vector<std::string>& into) {
        log = &into;
        const std::string n = Object().Name();
        ShowStarted.Add([this, n] { Write(n + ".ShowStarted"); });
        ShowCompleted.Add([this, n] { Write(n + ".ShowCompleted"); });
        HideStarted.Add([this, n] { Write(n + ".HideStarted"); });
        HideCompleted.Add([this, n] { Write(n + ".HideCompleted"); });
        BackPressed.Add([this, n] { Write(n + ".BackPressed"); });
    }
    bool Show() override {
        const bool r = Menu::Show();
        Write(Object().Name() + (r ? ".Show" : ".Show refused"));
        return r;
    }
    bool Hide() override {
        const bool r = Menu::Hide();
        Write(Object().Name() + (r ? ".Hide" : ".Hide refused"));
        return r;
    }
    void OnBackPressed() override {
        ++backs;
        Write(Object().Name() + ".OnBackPressed");
    }

  private:
    void Write(const std::string& line) {
        if (log) log->push_back(line);
    }
};

class FrameworkTest : public ::testing::Test, public testing_support::EngineDriver {
  public:
    FrameworkTest() { Start(540, 960); }
    ~FrameworkTest() override { Stop(); }

    void Start(int width, int height) {
        Stop();
        engine_ = std::make_unique<engine::Engine>(Headless(width, height));
        scene = &engine_->GetScene();
        root = &scene->CreateObject("UI");
        canvas = &root->AddComponent<engine::Canvas>();
        ui = &root->AddComponent<UIManager>();
        ui->RootCanvas = *canvas;
        ui->Font = art::Catalog::FontPath(art::FontRole::Latin);
        ui->FontRus = art::Catalog::FontPath(art::FontRole::Cyrillic);
        GameData::LanguageChanged.Clear();
        GameData::SetLanguage(10);
    }
    void Stop() {
        engine::DateTime::SetNowOverride(std::nullopt);
        if (!engine_) return;
        engine_.reset();
        scene = nullptr;
        GameData::LanguageChanged.Clear();
    }

    // A hidden menu of type M named `name` under the root, with a child "Panel".
    template <class M = LoggedMenu>
    M& MakeMenu(const std::string& name) {
        engine::SceneObject& o = scene->CreateObject(name, &root->GetTransform());
        engine::EnsureRect(o).Stretch();
        M& m = o.AddComponent<M>();
        engine::SceneObject& panel = engine::CreateUIObject("Panel", o.GetTransform(), {300, 300});
        m.Panel = panel;
        o.SetActive(false);
        if constexpr (std::is_base_of_v<LoggedMenu, M>) m.Watch(log);
        return m;
    }

    // The frame in which the back key goes down.
    void Back() {
        Inject(engine::InputEventKind::Back);
        Frame();
    }
    static float Scale(const engine::SceneObject& o) { return o.GetTransform().LocalScale().x; }

    engine::Scene* scene = nullptr;
    engine::SceneObject* root = nullptr;
    engine::Canvas* canvas = nullptr;
    UIManager* ui = nullptr;
    std::vector<std::string> log;
};

}  // namespace framework_test
