// The main menu: the three modes, sign-in, leaderboards, sharing, settings.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class MainMenu : public Menu {};

}  // namespace Tundrix_Engine
