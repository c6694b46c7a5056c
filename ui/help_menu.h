// The "How to play" page, opened from the main menu: what a new player needs to know about
// aiming, bank shots, chains, loose balls, coins, boosters and the keys, one short paragraph
// each. It only reads; the close button and the back key put it away.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class HelpMenu : public Menu {
  public:
    // Hide(): the back key closes the page.
    void OnBackPressed() override;
};

}  // namespace Tundrix_Engine
