#include "scene/screen_wiring.h"

#include "core/enums.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "services/play_game_service_manager.h"
#include "ui/daily_bonus.h"
#include "ui/menus.h"
#include "ui/ui_manager.h"

#include <vector>

namespace scene {

using namespace Tundrix_Engine;

namespace {

GameplayMenu* Gameplay() {
    UIManager* ui = UIManager::i();
    return ui ? ui->Gameplay.Get() : nullptr;
}

}  // namespace

void ScreenWiring::OnCreate() {
    Balls::LevelCleared.Add([this] { Balls_LevelCleared(); }, this);
    Balls::LevelLost.Add([this] { Balls_LevelLost(); }, this);
    Balls::ScoreReset.Add([this](int score) { Balls_ScoreReset(score); }, this);
    Balls::ScoreChanged.Add(
        [this](int previous, int score) { Balls_ScoreChanged(previous, score); }, this);
    Balls::ComboContinued.Add([this](int comboNum) { Balls_ComboContinued(comboNum); }, this);
    Balls::AdventureLevelStarted.Add(
        [this](int levelNum) { Balls_AdventureLevelStarted(levelNum); }, this);
    Balls::LevelLoaded.Add([this] { Balls_LevelLoaded(); }, this);
    BallsGun::MovesRanOut.Add([this] { BallsGun_MovesRanOut(); }, this);
    BallsGun::TutorialDismissed.Add([this] { BallsGun_TutorialDismissed(); }, this);
    GameManager::GameStarted.Add([this] { GameManager_GameStarted(); }, this);
    PlayGameServiceManager::LoginOffered.Add(
        [this](PlayGameServiceManager& services) { PlayGameServiceManager_LoginOffered(services); },
        this);
}

void ScreenWiring::OnDestroy() {
    Balls::LevelCleared.RemoveOwner(this);
    Balls::LevelLost.RemoveOwner(this);
    Balls::ScoreReset.RemoveOwner(this);
    Balls::ScoreChanged.RemoveOwner(this);
    Balls::ComboContinued.RemoveOwner(this);
    Balls::AdventureLevelStarted.RemoveOwner(this);
    Balls::LevelLoaded.RemoveOwner(this);
    BallsGun::MovesRanOut.RemoveOwner(this);
    BallsGun::TutorialDismissed.RemoveOwner(this);
    GameManager::GameStarted.RemoveOwner(this);
    PlayGameServiceManager::LoginOffered.RemoveOwner(this);
    StopWaitingForMenu();
}

// ---------------------------------------------------------------- the ends of a level

void ScreenWiring::Balls_LevelCleared() {
    UIManager* ui = UIManager::i();
    if (!ui) return;
    // Back at the main menu (the player left while the last balls were dying): no result.
    if (MainMenu* main = ui->Main.Get(); main && main->Active()) return;
    if (LevelCompletedMenu* menu = ui->LevelCompleted.Get()) menu->Show();
}

void ScreenWiring::Balls_LevelLost() {
    if (UIManager* ui = UIManager::i()) {
        if (LevelFailedMenu* failed = ui->LevelFailed.Get()) failed->Show();
    }
}

void ScreenWiring::BallsGun_MovesRanOut() {
    UIManager* ui = UIManager::i();
    if (!ui) return;
    // Extra shots are offered only when the rewarded video that pays for them is ready.
    if (NoMoreBallsMenu::CanShow()) {
        if (ui->NoMoreBalls) ui->NoMoreBalls->Show();
    } else if (ui->LevelFailed) {
        ui->LevelFailed->Show();
    }
}

// ---------------------------------------------------------------- the play display

void ScreenWiring::Balls_ScoreReset(int score) {
    if (GameplayMenu* menu = Gameplay()) menu->ResetScore(score);
}

void ScreenWiring::Balls_ScoreChanged(int /*previous*/, int score) {
    // The star bar follows the score only while a campaign level is in play.
    if (Balls::Mode != GameMode::Levels || !Balls::Active) return;
    Balls* balls = Balls::i();
    if (!balls) return;
    if (StarsProgress* stars = balls->Stars.Get()) stars->UpdateScore(score);
}

void ScreenWiring::Balls_ComboContinued(int comboNum) {
    if (GameplayMenu* menu = Gameplay()) menu->ShowCombo(comboNum);
}

void ScreenWiring::Balls_AdventureLevelStarted(int levelNum) {
    if (GameplayMenu* menu = Gameplay()) menu->ShowLevelNum(levelNum);
}

void ScreenWiring::Balls_LevelLoaded() {
    Balls* balls = Balls::i();
    if (!balls) return;
    StarsProgress* stars = balls->Stars.Get();
    if (!stars) return;
    // Only campaign levels have stars to earn.
    const bool levels = Balls::Mode == GameMode::Levels;
    stars->Object().SetActive(levels);
    if (levels && balls->CurrLevelProfile) {
        const Level& level = *balls->CurrLevelProfile;
        stars->Init(level.FirstStarScore, level.SecondStarScore, level.ThirdStarScore);
    }
}

void ScreenWiring::BallsGun_TutorialDismissed() {
    UIManager* ui = UIManager::i();
    if (!ui || !ui->Info) return;
    InfoMenu& info = *ui->Info;
    if (info.Active() && info.Enabled()) info.Hide();
}

// ---------------------------------------------------------------- start-up

void ScreenWiring::GameManager_GameStarted() {
    // The daily bonus, when it has a day to show, comes up in place of the main menu and
    // brings the main menu up when it closes.
    if (DailyBonus::OfferAtStartUp()) return;
    if (UIManager* ui = UIManager::i(); ui && ui->Main) ui->Main->Show();
}

void ScreenWiring::PlayGameServiceManager_LoginOffered(PlayGameServiceManager& services) {
    // The offer comes over the main menu: at the first start the daily bonus stands in the
    // main menu's place, and two dialogs at once would hide one under the other. The login
    // menu itself makes sure the offer comes once per installation.
    loginOfferedBy_ = services;
    if (!waitingForMenu_) OfferLoginWhenFree(nullptr);
}

void ScreenWiring::OfferLoginWhenFree(const Menu* settled) {
    StopWaitingForMenu();
    // A manager gone meanwhile has withdrawn its offer.
    PlayGameServiceManager* services = loginOfferedBy_.Get();
    UIManager* ui = UIManager::Existing();
    if (!ui || !services) {
        loginOfferedBy_.Reset();
        return;
    }
    if (services->Authenticated() || PlayGameServiceManager::IsSignetIn()) {
        loginOfferedBy_.Reset();
        return;
    }
    LoginMenu* login = ui->LoginMenu.Get();
    MainMenu* main = ui->Main.Get();
    auto wait = [this](Menu& menu, engine::Event<>& event) {
        waitingForMenu_ = true;
        waitedMenu_ = menu;
        const Menu* which = &menu;
        event.Add([this, which] { OfferLoginWhenFree(which); }, this);
    };
    // A menu raises the end of its transition while it still runs.
    if (main && !(main->Active() && (!main->InProcess || main == settled))) {
        wait(*main, main->ShowCompleted);
        return;
    }
    std::vector<Menu*> shown;
    Object().GetScene().FindObjectsOfType(shown);
    for (Menu* m : shown) {
        if (m == main || m == login || m == settled || !m->Active()) continue;
        // The play display is not a dialog; it is not up at the first start anyway.
        if (m == ui->Gameplay.Get()) continue;
        wait(*m, m->HideCompleted);
        return;
    }
    loginOfferedBy_.Reset();
    if (login) login->Show();
}

void ScreenWiring::StopWaitingForMenu() {
    if (Menu* m = waitedMenu_.Get()) {
        m->ShowCompleted.RemoveOwner(this);
        m->HideCompleted.RemoveOwner(this);
    }
    waitedMenu_.Reset();
    waitingForMenu_ = false;
}

}  // namespace scene
