// The level list's objects.
#include "scene/ui_screens.h"
#include "ui/level_list.h"

namespace scene {

void BuildLevelListScreen(const ScreenContext&, Tundrix_Engine::LevelListMenu&) {}

}  // namespace scene
