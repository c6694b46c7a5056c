// The offer to sign in to the game service.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class LoginMenu : public Menu {};

}  // namespace Tundrix_Engine
