// The pause dialog over the play screen. The game freezes (time scale 0) once the dialog has
// come in, and runs again (time scale 1, play active) as soon as it is closed; its buttons
// resume, restart the level (with an interstitial) or leave for the main menu.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"
#include "ui/menu.h"

namespace Tundrix_Engine {

class PauseMenu : public Menu {
  public:
    // How dark the field behind the dialog gets.
    static constexpr float kShadowAlpha = 0.5f;

    // The button that skips to the next campaign level; shown only in Levels mode when the
    // level list treats every level as open (GameManager::UnlockLevels), a switch for trying
    // the levels out (scene value, may be empty).
    engine::Ref<engine::SceneObject> NextLevelBtn;

    // Refused (false) while the level-completed screen is up or when the base show is
    // refused. Otherwise darkens the field, hides the hint, stops play (Balls::Active) and
    // shows the banner.
    bool Show() override;
    // The base hide; when that is accepted, hides the banner, lifts the darkening, sets the
    // time scale to 1 and restarts play. A refused hide changes nothing.
    bool Hide() override;
    // Hide().
    void OnBackPressed() override;

    // ---- the buttons

    // Hide().
    void OnResumePressed();
    // Leaves the level for the main menu, also when the dialog's hide is refused (the dialog
    // is then put away at once, so that it cannot freeze the game over the main menu).
    void OnMainMenuPressed();
    // Nothing when the hide is refused. Otherwise a fresh field of the mode (a new run in
    // Adventure), loaded at once, and an interstitial when one is due.
    void OnRestartPressed();
    // The campaign level after the current one, without checking or raising the highest
    // unlocked level; nothing after the last.
    void NextLevelPressed();

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    // The show transition has ended: the game freezes.
    void PauseMenu_ShowCompleted();
};

}  // namespace Tundrix_Engine
