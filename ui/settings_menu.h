// The settings dialog.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class SettingsMenu : public Menu {};

}  // namespace Tundrix_Engine
