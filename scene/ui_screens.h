// The builders of the game's screens, one per screen file (scene/ui_<screen>.cpp). The scene
// makes each screen's object (full-screen, inactive, with its menu component) under the
// interface root; a builder fills it with its panels, labels and buttons through the skin.
#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
namespace art {
class Catalog;
}
namespace Tundrix_Engine {
class UIManager;
class GameplayMenu;
class LevelCompletedMenu;
class LevelFailedMenu;
class NoMoreBallsMenu;
class LevelListMenu;
class MainMenu;
class PauseMenu;
class SettingsMenu;
class LanguageMenu;
class LoginMenu;
class InfoMenu;
}  // namespace Tundrix_Engine

namespace scene {

class UiSkin;

struct ScreenContext {
    engine::Scene& scene;
    engine::SceneObject& uiRoot;  // the interface root (Canvas, UIManager)
    const UiSkin& skin;
    const art::Catalog& art;
    Tundrix_Engine::UIManager& ui;
};

void BuildGameplayScreen(const ScreenContext& ctx, Tundrix_Engine::GameplayMenu& menu);
void BuildLevelEndScreens(const ScreenContext& ctx, Tundrix_Engine::LevelCompletedMenu& completed,
                          Tundrix_Engine::LevelFailedMenu& failed,
                          Tundrix_Engine::NoMoreBallsMenu& noMoreBalls);
void BuildLevelListScreen(const ScreenContext& ctx, Tundrix_Engine::LevelListMenu& menu);
void BuildMenuScreens(const ScreenContext& ctx, Tundrix_Engine::MainMenu& main,
                      Tundrix_Engine::PauseMenu& pause, Tundrix_Engine::SettingsMenu& settings,
                      Tundrix_Engine::LanguageMenu& language, Tundrix_Engine::LoginMenu& login,
                      Tundrix_Engine::InfoMenu& info);
// The daily bonus makes its own screen object under the interface root.
void BuildDailyBonusScreen(const ScreenContext& ctx);

}  // namespace scene
