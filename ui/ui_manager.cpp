#include "ui/ui_manager.h"

namespace Tundrix_Engine {

void UIManager::ShowPanel(Menu* fromPanel, Menu* toPanel) {
    StartRoutine(ShowPanelRoutine(engine::Ref<Menu>(fromPanel), engine::Ref<Menu>(toPanel)));
}

engine::Routine UIManager::ShowPanelRoutine(engine::Ref<Menu> from, engine::Ref<Menu> to) {
    // The black fade itself belongs to the interface layer; the order of the switch is kept:
    // the old screen hides, then the new one shows, once the black would be opaque.
    float t = 0;
    while (t <= 1) {
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime() * BlackSpeed;
    }
    if (Menu* f = from.Get()) f->Hide();
    if (Menu* n = to.Get()) n->Show();
}

}  // namespace Tundrix_Engine
