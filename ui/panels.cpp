/*
 * Collects the menus below its object once, in Start(), and afterwards switches between them by
 * name. Lookups made before Start() find nothing, and menus added later are not picked up.
 */
#include "ui/panels.h"

#include "engine/base/log.h"
#include "ui/menu.h"

#include <vector>

namespace Tundrix_Engine {

void Panels::Start() {
    std::vector<Menu*> found;
    Object().GetComponentsInChildren(found, false);
    for (Menu* m : found) menusDic[m->Object().Name()] = engine::Ref<Menu>(m);
}

Menu* Panels::Find(std::string_view name) const {
    auto it = menusDic.find(std::string(name));
    // The result is also null when the entry exists but its Ref no longer yields a menu;
    // ShowPanel() then logs the name as unregistered.
    return it == menusDic.end() ? nullptr : it->second.Get();
}

void Panels::ShowPanel(std::string_view name, bool hidePreview) {
    if (hidePreview) {
        for (auto& [key, menu] : menusDic) {
            if (Menu* m = menu.Get()) m->Hide();
        }
    }
    if (Menu* m = Find(name)) {
        m->Show();
        return;
    }
    // The explicit length is needed because a string_view need not end in a null character.
    engine::Debug::LogWarningf("Panels: no menu named '%.*s' is registered",
                               static_cast<int>(name.size()), name.data());
}

}  // namespace Tundrix_Engine
