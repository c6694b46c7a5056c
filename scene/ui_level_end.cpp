// The level-end screens' objects.
#include "scene/ui_screens.h"
#include "ui/level_end_menus.h"

namespace scene {

void BuildLevelEndScreens(const ScreenContext&, Tundrix_Engine::LevelCompletedMenu&,
                          Tundrix_Engine::LevelFailedMenu&, Tundrix_Engine::NoMoreBallsMenu&) {}

}  // namespace scene
