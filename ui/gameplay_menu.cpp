#include "ui/gameplay_menu.h"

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

// ---------------------------------------------------------------- StarsProgress

void StarsProgress::Init(int s1, int s2, int s3) {
    starScore1 = s1;
    starScore2 = s2;
    starScore3 = s3;
    inited = false;
    Clear();
    maxScore = static_cast<float>(s3);
    Value = 0;
    score1Achieved = score2Achieved = score3Achieved = false;
    inited = true;
}

void StarsProgress::Clear() {
    score1Achieved = score2Achieved = score3Achieved = false;
    Value = 0;
}

void StarsProgress::UpdateScore(int score) {
    if (!inited) return;
    // One star per score change, the first that applies.
    if (!score1Achieved && score >= starScore1) {
        score1Achieved = true;
    } else if (!score2Achieved && score >= starScore2) {
        score2Achieved = true;
    } else if (!score3Achieved && score >= starScore3) {
        score3Achieved = true;
    }
    Value = maxScore > 0 ? engine::Clamp01(static_cast<float>(score) / maxScore) : 0.0f;
}

int StarsProgress::StarsLit() const {
    return (score1Achieved ? 1 : 0) + (score2Achieved ? 1 : 0) + (score3Achieved ? 1 : 0);
}

// ---------------------------------------------------------------- GameplayMenu

bool GameplayMenu::Show() {
    Menu::Show();
    AdManager::HideBanner();
    ResetScore(0);
    switch (Balls::Mode) {
        case GameMode::Levels:
            if (auto* b = Balls::i(); b && b->CurrLevelProfile) {
                ShowLevelNum(b->CurrLevelProfile->Num);
            }
            break;
        case GameMode::Adventure:
            ShowLevelNum(GameData::CurrAdventureLevelNum());
            break;
        case GameMode::Endless:
            break;
    }
    if (auto* b = Balls::i()) b->LoadLevel();
    return true;
}

void GameplayMenu::ResetScore(int score) {
    currScore = score;
    Balls::SetScore(score);
}

void GameplayMenu::ShowLevelNum(int levelNum) { LastLevelNum = levelNum; }

void GameplayMenu::ShowCombo(int comboNum) { LastCombo = comboNum; }

}  // namespace Tundrix_Engine
