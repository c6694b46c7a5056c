// The first campaign level's hint: how to aim, shoot and pop. The play screen shows it the
// first time level 1 is played, once per installation (a retry does not bring it back); the
// first shot, the bonus button, the back key, the pause dialog and its own
// button put it away. It does not hold the pointer: the field stays playable under it.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class InfoMenu : public Menu {
  public:
    // The hint has been shown on level 1: the preference "InfoShown" (any number above 0),
    // default false; written as 1 or 0.
    static bool InfoShown();
    static void SetInfoShown(bool value);

    // Hide().
    void OnClosePressed() override;
};

}  // namespace Tundrix_Engine
