/*
 * Lets the back key close the page by passing it to Hide().
 */
#include "ui/help_menu.h"

namespace Tundrix_Engine {

void HelpMenu::OnBackPressed() {
    Hide();
}

}  // namespace Tundrix_Engine
