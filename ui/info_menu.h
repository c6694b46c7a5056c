// The first level's hint.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class InfoMenu : public Menu {};

}  // namespace Tundrix_Engine
