// The screens the game logic talks to. The play screen, level-end screens and dialogs carry
// the members the field, gun and camera call; their full look and behaviour are built on
// the menu framework.
#pragma once

#include <memory>

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "ui/menu.h"

namespace Tundrix_Engine {

class Level;

class MainMenu : public Menu {};
class InfoMenu : public Menu {};
class PauseMenu : public Menu {};
class SettingsMenu : public Menu {};
class LevelListMenu : public Menu {};
class LanguageMenu : public Menu {};
class LoginMenu : public Menu {};

// The star bar of Levels mode.
class StarsProgress : public engine::Component {
public:
    int starScore1 = 0, starScore2 = 0, starScore3 = 0;
    bool score1Achieved = false, score2Achieved = false, score3Achieved = false;
    float maxScore = 0;
    bool inited = false;
    float Value = 0;  // the bar's fill, 0..1

    void Init(int starScore1, int starScore2, int starScore3);
    void UpdateScore(int score);
    void Clear();
    int StarsLit() const;
};

class GameplayMenu : public Menu {
public:
    int currScore = 0;
    int LastLevelNum = 0;  // the number ShowLevelNum last showed
    int LastCombo = 0;     // the combo ShowCombo was last told

    bool Show() override;
    void ResetScore(int currScore);
    void ShowLevelNum(int levelNum);
    void ShowCombo(int comboNum);
};

class LevelCompletedMenu : public Menu {
public:
    std::shared_ptr<Level> completedLevelProfile;
    bool processing = false;

    bool Show() override;
    void UnlockNextLevel(const Level& currLevel);
};

class LevelFailedMenu : public Menu {
public:
    bool Show() override;
    void UnlockNextLevel(const Level& currLevel);
};

class NoMoreBallsMenu : public Menu {
public:
    bool getBalls = false;
    // A rewarded advertisement is ready.
    static bool CanShow();
    bool Show() override;
};

}  // namespace Tundrix_Engine
