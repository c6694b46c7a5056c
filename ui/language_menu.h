// The choice of the interface language.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class LanguageMenu : public Menu {};

}  // namespace Tundrix_Engine
