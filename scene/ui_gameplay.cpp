// The play display's objects.
#include "scene/ui_screens.h"
#include "ui/gameplay_menu.h"

namespace scene {

void BuildGameplayScreen(const ScreenContext&, Tundrix_Engine::GameplayMenu&) {}

}  // namespace scene
