/*
 * Turns presses on the start screen into calls on the shared managers, keeps the sign-in buttons
 * in step with the game service and fills in the title's small widgets. Managers are looked up at
 * the moment of use, and a missing one is skipped. The play buttons store the mode in Balls::Mode,
 * then ask UIManager to switch panels. The back key and the power button meet in OnPowerPressed,
 * which quits at once only when no quit dialog is set. The sign-in state is polled in LateUpdate
 * and compared with shownSignetIn_.
 */
#include "ui/main_menu.h"

#include "effects/camera_controller.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "field/balls.h"
#include "levels/game_manager.h"
#include "platform/device_bridge.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "ui/help_menu.h"
#include "ui/ui_manager.h"

namespace Tundrix_Engine {

// ---------------------------------------------------------------- MainMenu

void MainMenu::OnCreate() {
    AdManager::HideBanner();
}

void MainMenu::Start() {
    AdManager::HideBanner();
}

// The banner, the field and the backdrop are reset before the base show is asked, so they change
// even when it refuses because the menu is already up or in transition.
bool MainMenu::Show() {
    AdManager::HideBanner();
    if (Balls* balls = Balls::i()) balls->Clear();
    if (GameManager* gm = GameManager::i()) {
        if (Background* back = gm->Background.Get()) back->SetDefaultColor();
    }
    return Menu::Show();
}

void MainMenu::OnEnable() {
    Menu::OnEnable();
    // An empty value equals neither true nor false, so the next LateUpdate applies the buttons'
    // state even if it is the same as when the menu was last up.
    shownSignetIn_.reset();
}

void MainMenu::LateUpdate() {
    Menu::LateUpdate();
    const PlayGameServiceManager* services = PlayGameServiceManager::i();
    // No service counts as signed out, which leaves the sign-in button showing.
    const bool signetIn = services && services->Authenticated();
    if (shownSignetIn_ == signetIn) return;
    SetSignInBtnState(signetIn);
    shownSignetIn_ = signetIn;
}

void MainMenu::SetSignInBtnState(bool signetIn) {
    if (engine::SceneObject* in = SignInBtn.Get()) in->SetActive(!signetIn);
    if (engine::SceneObject* out = SignOutBtn.Get()) out->SetActive(signetIn);
    if (PlayGameServiceManager::IsSignetIn() != signetIn) {
        PlayGameServiceManager::SetIsSignetIn(signetIn);
    }
}

void MainMenu::OnBackPressed() {
    if (InProcess) return;
    // A dialog or an overlay (settings, the sign-in offer, the leaderboards, an advertisement)
    // is modal and closes on this same key press; the menu must not also ask.
    if (engine::Canvas::ModalOpen()) return;
    if (const UIManager* ui = UIManager::Existing(); ui && ui->Switching()) return;
    OnPowerPressed();
}

void MainMenu::OnPowerPressed() {
    QuitMenu* quit = QuitDialog.Get();
    if (!quit) {
        OnQuitPressed();
        return;
    }
    // The dialog's object stays active through its hide transition too, so a press during that
    // time is dropped.
    if (!quit->Active()) quit->Show();
}

void MainMenu::OnHelpPressed() {
    if (HelpMenu* help = HelpDialog.Get(); help && !help->Active()) help->Show();
}

void MainMenu::OnPlayPressed() {
    // Set before the switch is requested, so that the play screen finds the new mode as it comes
    // up.
    Balls::Mode = GameMode::Adventure;
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(this, ui->Gameplay.Get());
}

void MainMenu::OnPlayEndlessPressed() {
    Balls::Mode = GameMode::Endless;
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(this, ui->Gameplay.Get());
}

void MainMenu::OnLevelsPressed() {
    Balls::Mode = GameMode::Levels;
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(this, ui->LevelList.Get());
}

void MainMenu::OnSettingsPressed() {
    if (UIManager* ui = UIManager::i()) {
        if (SettingsMenu* settings = ui->Settings.Get()) settings->Show();
    }
}

void MainMenu::OnLeaderboardPressed() {
    if (PlayGameServiceManager* services = PlayGameServiceManager::i()) services->ShowLeaderboard();
}

void MainMenu::OnSignInPressed() {
    if (PlayGameServiceManager* services = PlayGameServiceManager::i()) services->Authenticate();
}

void MainMenu::OnSignOutPressed() {
    if (PlayGameServiceManager* services = PlayGameServiceManager::i()) services->SignOut();
}

void MainMenu::OnSharePressed() {
    if (GameManager* gm = GameManager::i()) gm->ShareGame();
}

void MainMenu::OnLikePressed() {
    if (GameManager* gm = GameManager::i()) gm->Like();
}

void MainMenu::OnFacebookPressed() {
    if (GameManager* gm = GameManager::i()) gm->GoToFacebook();
}

// An empty address ends the press before the device is asked for, a missing device ends it next,
// and an address that OpenURL turns down is handed to ReportUnopenable.
void MainMenu::OnMoreGamesPressed() {
    if (MoreGamesAddress.empty()) {
        engine::Debug::LogWarning("[MainMenu] no address for the maker's games is set");
        return;
    }
    engine::platform::DeviceBridge* device = engine::platform::DeviceBridge::Current();
    if (!device) {
        engine::Debug::LogWarning("[MainMenu] no device services to open an address with");
        return;
    }
    if (!device->OpenURL(MoreGamesAddress)) device->ReportUnopenable(MoreGamesAddress);
}

void MainMenu::OnTundrixGoldPressed() {
    if (GameManager* gm = GameManager::i()) gm->GoToApp(TundrixGoldAppId);
}

void MainMenu::OnQuitPressed() {
    engine::Debug::Log("[MainMenu] quitting");
    engine::Application::Quit();
}

// ---------------------------------------------------------------- QuitMenu

void QuitMenu::OnBackPressed() {
    Hide();
}

void QuitMenu::OnQuitPressed() {
    engine::Debug::Log("[MainMenu] quitting");
    engine::Application::Quit();
}

void QuitMenu::OnCancelPressed() {
    Hide();
}

// ---------------------------------------------------------------- the artwork's widgets

std::string GameVersion::VersionLine() {
    return "v " + std::string(engine::Application::Version());
}

void GameVersion::Start() {
    if (engine::Label* l = VersionText.Get()) l->SetText(VersionLine());
}

void BallsGameTitle::Start() {
    if (Colors.empty()) return;
    const int count = static_cast<int>(Colors.size());
    auto draw = [this, count] {
        // Range must leave out its upper bound: with 4 colours the valid indices are 0 to 3, and
        // Colors[4] would be past the end.
        return Colors[static_cast<std::size_t>(engine::Random::Range(0, count))];
    };
    // Each ball and its second picture get separate draws, so their colours may differ. With 5
    // balls and 3 renderers, balls 3 and 4 have only the first picture coloured; an empty ball
    // reference does not stop its renderer from being coloured.
    for (std::size_t i = 0; i < Balls.size(); ++i) {
        if (engine::UISprite* ball = Balls[i].Get()) ball->SetColor(draw());
        if (i < Renderers.size()) {
            if (engine::UISprite* r = Renderers[i].Get()) r->SetColor(draw());
        }
    }
}

// Hiding comes before the range check, so a bad number leaves no old banner standing. With 3
// banners, 0 to 2 are accepted, while -1 and 3 are logged and show nothing.
void GameBanners::SetActiveBanner(int num) {
    for (auto& banner : Banners) {
        if (engine::SceneObject* b = banner.Get()) b->SetActive(false);
    }
    if (num < 0 || num >= static_cast<int>(Banners.size())) {
        engine::Debug::LogWarningf("[GameBanners] no banner %d of %zu", num, Banners.size());
        return;
    }
    if (engine::SceneObject* b = Banners[static_cast<std::size_t>(num)].Get()) b->SetActive(true);
}

void GameBanners::GoToApp(const std::string& appId) {
    if (GameManager* gm = GameManager::i()) gm->GoToApp(appId);
}

}  // namespace Tundrix_Engine
