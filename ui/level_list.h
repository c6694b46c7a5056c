// The campaign's level list: 40 packs of 15 levels.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class LevelListMenu : public Menu {};

}  // namespace Tundrix_Engine
