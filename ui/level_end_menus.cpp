#include "ui/level_end_menus.h"

#include <algorithm>

#include "core/journal.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/time.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "levels/level.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "ui/ui_manager.h"

namespace Tundrix_Engine {
// ---------------------------------------------------------------- LevelCompletedMenu

namespace {
// The rating of a counted score: 1 below the first threshold, 2 up to the second, 3 above the
// third, 0 between the second and the third (a star once shown is never taken away).
int Rating(int v, int s1, int s2, int s3) {
    if (v >= 0 && v < s1) return 1;
    if (v >= s1 && v < s2) return 2;
    if (v > s3) return 3;
    return 0;
}
struct StarCounter {
    int s1, s2, s3;
    int count = 0;
    void Update(int v) {
        if (count < Rating(v, s1, s2, s3)) ++count;  // at most one star per counted value
    }
};
}  // namespace

bool LevelCompletedMenu::Show() {
    AdManager::ShowBanner();
    engine::Time::SetTimeScale(1);
    if (auto* ui = UIManager::i()) {
        if (auto* p = ui->Pause.Get(); p && p->Active()) p->SetActive(false);
        if (auto* n = ui->NoMoreBalls.Get(); n && n->Active()) n->SetActive(false);
    }
    if (!Menu::Show()) return true;
    if (auto* cam = CameraController::i()) cam->ShowShadow(0.5f);
    Balls* balls = Balls::i();
    if (!balls || !balls->CurrLevelProfile) return true;
    processing = true;
    completedLevelProfile = balls->CurrLevelProfile;
    const Level& level = *completedLevelProfile;
    Balls::Active = false;
    int levelBestScore = GameData::GetLevelBestScore(level.Num);
    // The count-up rates ten steps toward the score, then the shots left turn into 30 points
    // each, each rated again.
    StarCounter stars{level.FirstStarScore, level.SecondStarScore, level.ThirdStarScore};
    const int target = Balls::Score();
    for (int k = 0; k < 10; ++k) stars.Update(target * k / 10);
    if (BallsGun* gun = Balls::Gun()) {
        while (gun->Moves() > 0) {
            gun->SetMoves(gun->Moves() - 1);
            Balls::SetScore(Balls::Score() + 30);
            stars.Update(Balls::Score());
        }
    }
    GameData::SetLevelStars(level.Num, stars.count);
    if (levelBestScore < Balls::Score()) GameData::SetLevelBestScore(level.Num, Balls::Score());
    UnlockNextLevel(level);
    Journal::Record("level_completed", level.Num, Balls::Score());
    processing = false;
    return true;
}

void LevelCompletedMenu::UnlockNextLevel(const Level& currLevel) {
    if (GameData::MaxLevel() < currLevel.Num + 1) GameData::SetMaxLevel(currLevel.Num + 1);
    if (auto* gs = PlayGameServiceManager::i()) gs->ReportLevel(GameData::MaxLevel());
}

// ---------------------------------------------------------------- LevelFailedMenu

bool LevelFailedMenu::Show() {
    AdManager::ShowBanner();
    if (!Menu::Show()) return false;
    if (Balls* balls = Balls::i()) {
        if (Balls::Mode == GameMode::Endless) balls->CreateNewRandomBalls = true;
        if (Balls::Mode == GameMode::Adventure) balls->CreateNewAdventureBalls = true;
    }
    Balls::Playing = false;
    Balls::Active = false;
    if (auto* cam = CameraController::i()) cam->ShowShadow(0.5f);
    const int score = Balls::Score();
    if (Balls::Mode == GameMode::Endless) {
        if (score > GameData::BestEndlessScore()) GameData::SetBestEndlessScore(score);
        if (auto* gs = PlayGameServiceManager::i()) gs->ReportBestEndlessScore(score);
    } else if (Balls::Mode == GameMode::Adventure) {
        if (score > GameData::BestAdventureScore()) GameData::SetBestAdventureScore(score);
        if (auto* gs = PlayGameServiceManager::i()) gs->ReportBestAdventureScore(score);
        GameData::SetCurrAdventureLevelNum(1);
        GameData::SetCurrAdventureScore(0);
    }
    Journal::Record("level_failed", static_cast<int>(Balls::Mode), score);
    return true;
}

void LevelFailedMenu::UnlockNextLevel(const Level& currLevel) {
    if (GameData::MaxLevel() < currLevel.Num + 1) {
        GameData::SetMaxLevel(currLevel.Num + 1);
        if (auto* gs = PlayGameServiceManager::i()) gs->ReportLevel(GameData::MaxLevel());
    }
}

// ---------------------------------------------------------------- NoMoreBallsMenu

bool NoMoreBallsMenu::CanShow() { return AdManager::IsRewardReady(); }

bool NoMoreBallsMenu::Show() {
    if (auto* ui = UIManager::i(); ui && ui->LevelCompleted && ui->LevelCompleted->Active())
        return false;
    getBalls = false;
    bool r = Menu::Show();
    Balls::Active = false;
    return r;
}

}  // namespace Tundrix_Engine
