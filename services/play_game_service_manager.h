// PlayGameServiceManager: the game service's sign-in and leaderboards, through the platform's
// game-services client (engine::platform::GameServicesClient). Its results reach the rest of
// the game only through its events; no report goes out while the player is not signed in
// (a client whose boards are on this machine still keeps the game), and nothing waits for an
// answer. Without a client the game plays on: sign-in never
// succeeds and every request is dropped with a log line.
#pragma once

#include "core/enums.h"
#include "core/singleton.h"
#include "engine/base/class_state.h"
#include "engine/base/event.h"
#include "platform/game_services.h"

#include <functional>
#include <string>

namespace Tundrix_Engine {

class PlayGameServiceManager : public Singleton<PlayGameServiceManager> {
  public:
    // ---- scene values: the service's identifiers of the three leaderboards
    std::string EndlessLeaderboardId;
    std::string AdventureLeaderboardId;
    std::string LevelLeaderboardId;

  protected:
    // A sign-in request is outstanding.
    bool authenticating = false;

  public:
    // ---- events, raised on the game thread when the service answers

    // After a successful sign-in.
    engine::Event<> SignetIn;
    // After SignOut.
    engine::Event<> SignetOut;
    // A report completed, with the service's success flag.
    engine::Event<bool> EndlessScoreReported;
    engine::Event<bool> AdventureScoreReported;
    engine::Event<bool> LevelReported;
    // GetMaxLevel found the player's value on the level leaderboard.
    engine::Event<int> MaxLevelLoaded;
    // GetBestScore found the player's all-time entry: the entry, the collection (public) and
    // the time span (all time).
    engine::Event<const engine::platform::LeaderboardEntry&,
                  engine::platform::LeaderboardCollection, engine::platform::LeaderboardTimeSpan>
        BestEndlessScoreInited;
    engine::Event<const engine::platform::LeaderboardEntry&,
                  engine::platform::LeaderboardCollection, engine::platform::LeaderboardTimeSpan>
        BestAdventureScoreInited;
    // The player's own entry of a span: value, rank.
    engine::Event<int, int> BestDailyScoreLoaded;
    engine::Event<int, int> BestWeeklyScoreLoaded;
    engine::Event<int, int> BestAllTimeScoreLoaded;
    // Never raised here; the game manager listens to it.
    engine::Event<int> TotalScoreInited;
    // The player has not signed in before: the login dialog is offered (ShowStartPanels). The
    // scene shows it over the main menu, waiting for the main menu when it is not up yet.
    static inline engine::ClassEvent<PlayGameServiceManager&> LoginOffered;

    // The player was signed in when last seen: the preference "IsSignetIn" (greater than 0),
    // written as 1 or 0. Decides whether the next start signs in by itself.
    static bool IsSignetIn();
    static void SetIsSignetIn(bool v);
    // The client's local user is signed in now.
    bool Authenticated() const;

    // Activates the client, then signs in silently when the player signed in before, or else
    // raises LoginOffered. Runs once, before the manager's first frame.
    void ShowStartPanels();
    // Signs in. Refused with the warning "Ignoring repeated call to Authenticate()." while
    // signed in or while a sign-in runs. Success stores IsSignetIn and raises SignetIn; a
    // failure changes nothing.
    void Authenticate();
    // Stores IsSignetIn = false, signs the client out and raises SignetOut.
    void SignOut();
    // Signed in: opens the service's leaderboard screen; otherwise starts a sign-in (or joins
    // the one running) and opens the screen when it succeeds. A failed sign-in shows nothing.
    void ShowLeaderboard();

    // Signed in: reports the value unchanged (the service keeps the best) and raises the
    // board's completion event with the success flag. Signed out: nothing is sent and no
    // event is raised; a client that keeps its boards on this machine keeps the game there.
    void ReportBestEndlessScore(int score);
    void ReportBestAdventureScore(int score);
    void ReportLevel(int maxLevel);

    // Loads the player's all-time entry on the mode's board; raises BestAdventureScoreInited
    // for Adventure, BestEndlessScoreInited otherwise. No rows: no event.
    void GetBestScore(GameMode mode);
    // Loads the player's all-time entry on the level board; raises MaxLevelLoaded.
    void GetMaxLevel();
    // The player's entry of the mode's board for the span; raises the span's event with
    // (value, rank). No rows: no event.
    void LoadBestAllTime(GameMode mode);
    void LoadBestWeekly(GameMode mode);
    void LoadBestDaily(GameMode mode);

    // The adventure board's identifier for Adventure, the endless board's for every other
    // mode.
    std::string GetLeaderboardId(GameMode mode) const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // The live client, or nullptr.
    static engine::platform::GameServicesClient* Client();
    enum class Board : int { Endless, Adventure, Level };
    const std::string& BoardId(Board board) const;
    void Report(Board board, int value);
    // Loads one row centred on the player from the public collection; `found` gets the
    // player's own entry when the load found rows, and is never called once this manager is
    // gone.
    void LoadPlayerEntry(Board board, engine::platform::LeaderboardTimeSpan span,
                         std::function<void(const engine::platform::LeaderboardEntry&)> found);

    // The leaderboard button asked for the running sign-in: its end opens the board.
    bool boardAfterSignIn_ = false;
};

}  // namespace Tundrix_Engine
