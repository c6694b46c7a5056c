// The whole game scene for the tests of the menus outside play: headless fixed 60 Hz frames,
// silent sound, the platform's desktop stand-ins drawing nothing, preferences in memory (or
// in a home folder of the test's own, for tests of a second start), and helpers to press the
// menus' buttons and the back key the way a player does.
#pragma once

#include "data/game_data.h"
#include "engine/base/app.h"
#include "engine/base/class_state.h"
#include "engine/base/clock.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "field/balls.h"
#include "platform/house_ads.h"
#include "scene/game_scene.h"
#include "scene/services_scene.h"
#include "services/ad_manager.h"
#include "ui/menus.h"
#include "ui/text_localizer.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace menus_test {

using namespace Tundrix_Engine;

inline constexpr double kFrame = 1.0 / 60.0;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tundrix-menus-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

struct Launch {
    int width = 540;
    int height = 960;
    // The sign-in offer was made at an earlier start: the main menu comes up bare.
    bool offerMade = true;
    // Keep the preferences in the home folder, so that a second launch is the next start.
    bool keepPreferences = false;
    int language = kLanguageEnglish;
    // Paint the art. Behaviour does not need it and a test starts several times faster
    // without; the layout and the flags do.
    bool pictures = false;
};

class MenusTest : public ::testing::Test {
  public:
    ~MenusTest() override {
        Stop();
        engine::DateTime::SetNowOverride(std::nullopt);
    }

    // Builds the game and runs frames until the main menu is up.
    void Start(const Launch& launch = {}) {
        Stop();
        engine::EngineConfig c;
        c.headless = true;
        c.width = launch.width;
        c.height = launch.height;
        c.fixedFrameTime = kFrame;
        c.seed = 3;
        c.memoryPreferences = !launch.keepPreferences;
        c.audio = engine::AudioOutput::Silent;
        c.tiltSensor = false;
        c.gameControllers = false;
        c.drawEveryFrame = false;
        c.persistentDataPath = home.Path();
        // The installed data (the campaign's level files), whatever folder an earlier test of
        // this process pointed the game at.
        engine::Application::SetDataPath({});
        engine_ = std::make_unique<engine::Engine>(c);

        engine::Preferences& prefs = engine_->Prefs();
        if (launch.offerMade) prefs.SetInt("LoginSuggested", 1);
        // Today's daily bonus was collected already: the start goes to the main menu.
        GameData::SaveDate("last_start_date", engine::DateTime::Now());
        prefs.SetInt("Language", launch.language);

        scene::SceneOptions options;
        options.art.threads = launch.pictures ? 0 : -1;
        options.art.pictures = launch.pictures;
        options.art.sounds = false;
        options.art.music = false;
        options.services.present = false;
        options.services.leaderboardsPath = ":memory:";
        options.services.playerName = "Tester";
        options.services.adLoadDelaySeconds = 0.05;
        options.services.readEnvironment = false;
        game_ = std::make_unique<scene::GameScene>(*engine_, options);
        Frame();
        ASSERT_TRUE(Until([this] { return Shown(ui()->Main.Get()); })) << "no main menu";
    }

    // Ends the game; a clock set by the test stays set for the next start.
    void Stop() {
        engine::Application::CancelQuit();
        game_.reset();
        engine_.reset();
        engine::ClassState::ResetAll();
    }

    UIManager* ui() const { return UIManager::i(); }
    static bool Shown(const Menu* m) { return m && m->Active() && !m->InProcess; }

    void Frame() { engine_->RunFrame(); }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    bool Until(const std::function<bool()>& done, int limit = 900) {
        for (int k = 0; k < limit && !done(); ++k) Frame();
        return done();
    }
    // Until the cross-fade and every transition of `m` have ended with `m` up.
    bool UntilShown(const Menu* m) {
        return Until([this, m] { return Shown(m) && !ui()->Switching(); });
    }

    // Presses the button of that name as the pointer would, then runs one frame.
    void Click(const std::string& name) {
        ASSERT_EQ(engine::Canvas::Click(name), engine::Canvas::ClickResult::Clicked) << name;
        Frame();
    }
    // The frame in which the back key goes down.
    void Back() {
        engine::InputEvent e;
        e.kind = engine::InputEventKind::Back;
        engine_->GetInput().Inject(e);
        Frame();
    }

    // From the main menu into play in `mode`, through the menu's own button; until the
    // field is live.
    void Play(GameMode mode) {
        const char* button = mode == GameMode::Endless ? "EndlessButton" : "PlayButton";
        Click(button);
        ASSERT_TRUE(Until([this] { return Balls::Active && !ui()->Switching(); }))
            << "no play after " << button;
    }

    // Leaves the field for the main menu as the play screen's ways out do.
    void ToMainMenu() {
        Balls::Playing = false;
        Balls::Active = false;
        ui()->ShowPanel(ui()->Gameplay.Get(), ui()->Main.Get());
        ASSERT_TRUE(UntilShown(ui()->Main.Get()));
    }

    scene::PlatformServices* Platform() const {
        return engine_->GetScene().FindObjectOfType<scene::PlatformServices>(true);
    }
    int VisibleBanners() const {
        int n = 0;
        if (scene::PlatformServices* p = Platform(); p && p->Ads()) {
            p->Ads()->ForEachVisibleView(
                [&n](const engine::platform::HouseAds::ViewInfo& v) { n += v.native ? 0 : 1; });
        }
        return n;
    }

    TempFolder home;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<scene::GameScene> game_;
};

}  // namespace menus_test
