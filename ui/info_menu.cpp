/*
 * Routes the hint's own close button to the menu's common Hide.
 */
#include "ui/info_menu.h"

namespace Tundrix_Engine {

void InfoMenu::OnClosePressed() {
    Hide();
}

}  // namespace Tundrix_Engine
