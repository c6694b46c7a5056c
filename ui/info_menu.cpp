/*
 * Keeps the hint's shown flag in the preferences under one key; without current preferences it
 * reads as false and a write is dropped. The close button just hides the hint.
 */
#include "ui/info_menu.h"

#include "engine/prefs/preferences.h"

namespace Tundrix_Engine {

namespace {
constexpr const char* kShownKey = "InfoShown";
}  // namespace

bool InfoMenu::InfoShown() {
    engine::Preferences* prefs = engine::Preferences::Current();
    return prefs && prefs->GetInt(kShownKey, 0) > 0;
}

void InfoMenu::SetInfoShown(bool value) {
    if (engine::Preferences* prefs = engine::Preferences::Current()) {
        prefs->SetInt(kShownKey, value ? 1 : 0);
    }
}

void InfoMenu::OnClosePressed() {
    Hide();
}

}  // namespace Tundrix_Engine
