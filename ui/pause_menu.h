// The pause dialog.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class PauseMenu : public Menu {};

}  // namespace Tundrix_Engine
