// The first campaign level's hint: how to aim, shoot and pop. The play screen shows it on
// level 1; the first shot, the bonus button, the back key, the pause dialog and its own
// button put it away. It does not hold the pointer: the field stays playable under it.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class InfoMenu : public Menu {
  public:
    // Hide().
    void OnClosePressed() override;
};

}  // namespace Tundrix_Engine
