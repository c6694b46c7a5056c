// The play display: the running score, the best score or the shots left, the titles, the
// star bar of Levels mode, and the buttons over the field.
#pragma once

#include <memory>

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "ui/menu.h"

namespace Tundrix_Engine {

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

}  // namespace Tundrix_Engine
