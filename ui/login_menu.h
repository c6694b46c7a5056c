// The offer to sign in to the game service, made once per installation: the game service
// shows it at start-up while the player has never signed in.
#pragma once

#include "ui/menu.h"

namespace Tundrix_Engine {

class LoginMenu : public Menu {
  public:
    // The offer has been shown: the preference "LoginSuggested" (any number above 0), default
    // false; written as 1 or 0.
    static bool LoginSuggested();
    static void SetLoginSuggested(bool value);

    // The first time: the base show, then LoginSuggested = true; true. Every later time
    // nothing is shown and the result is false, whatever the player answered.
    bool Show() override;
    // Signs in, then Hide().
    void OnOkPressed();
    // Hide().
    void OnCancelPressed();
    // The back key declines the offer (OnCancelPressed).
    void OnBackPressed() override;
};

}  // namespace Tundrix_Engine
