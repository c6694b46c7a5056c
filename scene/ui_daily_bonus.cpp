// The daily bonus's objects.
#include "scene/ui_screens.h"

namespace scene {

void BuildDailyBonusScreen(const ScreenContext&) {}

}  // namespace scene
