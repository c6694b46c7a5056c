// PlayGameServiceManager: the game service's sign-in and leaderboards, seen by the game only
// through its events.
#pragma once

#include "core/enums.h"
#include "core/singleton.h"
#include "engine/base/event.h"

namespace Tundrix_Engine {

class PlayGameServiceManager : public Singleton<PlayGameServiceManager> {
public:
    engine::Event<> SignetIn;
    engine::Event<> SignetOut;
    engine::Event<bool> EndlessScoreReported;
    engine::Event<bool> AdventureScoreReported;
    engine::Event<bool> LevelReported;
    engine::Event<int> MaxLevelLoaded;
    engine::Event<int> TotalScoreInited;

    static bool IsSignetIn();
    static void SetIsSignetIn(bool v);
    bool Authenticated() const { return authenticated; }

    void GetBestScore(GameMode mode);
    void GetMaxLevel();
    void ReportBestEndlessScore(int score);
    void ReportBestAdventureScore(int score);
    void ReportLevel(int maxLevel);

protected:
    bool authenticated = false;
};

}  // namespace Tundrix_Engine
