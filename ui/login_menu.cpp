#include "ui/login_menu.h"

#include "engine/prefs/preferences.h"
#include "services/play_game_service_manager.h"

namespace Tundrix_Engine {

namespace {
constexpr const char* kSuggestedKey = "LoginSuggested";
}  // namespace

bool LoginMenu::LoginSuggested() {
    engine::Preferences* prefs = engine::Preferences::Current();
    return prefs && prefs->GetInt(kSuggestedKey, 0) > 0;
}

void LoginMenu::SetLoginSuggested(bool value) {
    // With no current Preferences the write is dropped, and LoginSuggested() goes on answering
    // false.
    if (engine::Preferences* prefs = engine::Preferences::Current()) {
        prefs->SetInt(kSuggestedKey, value ? 1 : 0);
    }
}

bool LoginMenu::Show() {
    if (LoginSuggested()) return false;
    Menu::Show();
    SetLoginSuggested(true);
    return true;
}

void LoginMenu::OnOkPressed() {
    // Refused while the offer is still coming in: signing in then would leave it up, asking
    // for what was already done.
    if (!Hide()) return;
    if (PlayGameServiceManager* services = PlayGameServiceManager::i()) services->Authenticate();
}

void LoginMenu::OnCancelPressed() {
    Hide();
}

void LoginMenu::OnBackPressed() {
    OnCancelPressed();
}

}  // namespace Tundrix_Engine
