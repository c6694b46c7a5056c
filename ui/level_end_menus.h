// The screens that end or interrupt play: level completed, level failed (game over), and
// the offer of more shots.
#pragma once

#include <memory>

#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "ui/menu.h"

namespace Tundrix_Engine {

class Level;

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
