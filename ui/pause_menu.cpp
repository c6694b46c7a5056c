#include "ui/pause_menu.h"

#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "field/balls.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "services/ad_manager.h"
#include "ui/ui_manager.h"

namespace Tundrix_Engine {

void PauseMenu::OnCreate() {
    // Listening from creation rather than from the first frame: a dialog shown in the frame
    // it is first activated must still freeze the game when it has come in.
    ShowCompleted.Add([this] { PauseMenu_ShowCompleted(); }, this);
}

void PauseMenu::OnDestroy() {
    ShowCompleted.RemoveOwner(this);
}

void PauseMenu::PauseMenu_ShowCompleted() {
    GameManager::setTimeScale(0);
}

bool PauseMenu::Show() {
    UIManager* ui = UIManager::i();
    if (ui) {
        if (const LevelCompletedMenu* done = ui->LevelCompleted.Get(); done && done->Active()) {
            return false;
        }
    }
    if (!Menu::Show()) return false;
    // A pause may be the last the game sees of this field (the player closes it, or goes to
    // the main menu): what was played since the last refill is saved now.
    if (Balls* balls = Balls::i()) balls->SaveProgress();
    if (CameraController* camera = CameraController::i()) camera->ShowShadow(kShadowAlpha);
    if (ui) {
        if (InfoMenu* info = ui->Info.Get(); info && info->Active()) info->Hide();
    }
    Balls::Active = false;
    if (engine::SceneObject* next = NextLevelBtn.Get()) {
        const GameManager* gm = GameManager::i();
        next->SetActive(Balls::Mode == GameMode::Levels && gm && gm->UnlockLevels);
    }
    AdManager::ShowBanner();
    return true;
}

bool PauseMenu::Hide() {
    const bool r = Menu::Hide();
    if (r) {
        // Only with the dialog: a refused hide leaves the dialog, and its banner, up.
        AdManager::HideBanner();
        if (CameraController* camera = CameraController::i()) camera->HideShadow();
        GameManager::setTimeScale(1);
        Balls::Resume();
    }
    return r;
}

void PauseMenu::OnBackPressed() {
    Hide();
}

void PauseMenu::OnResumePressed() {
    Hide();
}

void PauseMenu::OnMainMenuPressed() {
    if (Balls* balls = Balls::i()) balls->SaveProgress();
    GameManager::setTimeScale(1);
    if (!Hide()) {
        // Refused during the dialog's own transition. Left up, the dialog would come in over
        // the main menu and freeze the game there, the cross-fade with it.
        SetActive(false);
        AdManager::HideBanner();
        if (CameraController* camera = CameraController::i()) camera->HideShadow();
    }
    // After the hide, which restarts play: the field is left, not resumed.
    Balls::Playing = false;
    Balls::Active = false;
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(ui->Gameplay.Get(), ui->Main.Get());
}

void PauseMenu::OnRestartPressed() {
    if (!Hide()) return;
    Balls::Playing = false;
    Balls* balls = Balls::i();
    if (!balls) return;
    if (Balls::Mode == GameMode::Endless) {
        balls->CreateNewRandomBalls = true;
    } else if (Balls::Mode == GameMode::Adventure) {
        balls->CreateNewAdventureBalls = true;
        // The new run counts up to its first level, numbered 1.
        GameData::SetCurrAdventureLevelNum(0);
    }
    balls->LoadLevel();
    AdManager::ShowInterstitial(0);
}

void PauseMenu::NextLevelPressed() {
    // As the other answers: nothing while the dialog is still coming in, or the next level
    // would start under a pause dialog left up.
    if (!Hide()) return;
    Balls* balls = Balls::i();
    Levels* levels = Levels::i();
    if (!balls || !levels || !balls->CurrLevelProfile) return;
    levels->Ready();
    // Level k is entry k - 1, so the entry at the current number is the next level.
    const int num = balls->CurrLevelProfile->Num;
    if (num < 0 || num >= static_cast<int>(levels->levels.size())) {
        engine::Debug::Logf("[PauseMenu] level %d is the last one", num);
        return;
    }
    // A damaged slot keeps its number but is never played: the next playable one is.
    std::shared_ptr<Level> next = levels->PlayableAfter(num);
    if (!next) {
        engine::Debug::Logf("[PauseMenu] no playable level after %d", num);
        return;
    }
    balls->CurrLevelProfile = std::move(next);
    // The play screen loads only a field that is not in play.
    Balls::Playing = false;
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(this, ui->Gameplay.Get());
}

}  // namespace Tundrix_Engine
