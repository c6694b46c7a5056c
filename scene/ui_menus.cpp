// The main, pause, settings, language, login and hint menus' objects.
#include "scene/ui_screens.h"
#include "ui/menus.h"

namespace scene {

void BuildMenuScreens(const ScreenContext&, Tundrix_Engine::MainMenu&, Tundrix_Engine::PauseMenu&,
                      Tundrix_Engine::SettingsMenu&, Tundrix_Engine::LanguageMenu&,
                      Tundrix_Engine::LoginMenu&, Tundrix_Engine::InfoMenu&) {}

}  // namespace scene
