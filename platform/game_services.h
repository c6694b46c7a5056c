// The game-services client as the game sees it: sign-in of the local user, the service's own
// leaderboard screen, and leaderboards to load from and report to. On a phone this sits on
// the platform's game-services plugin; on the desktop it is a local player profile with the
// leaderboards in a SQLite database (platform/local_game_services.h).
//
// Every answer arrives through the callback passed with the request, on the game thread, from
// the client's Pump() a frame or more later, never inside the call that asked.
#pragma once

#include "engine/base/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

enum class LeaderboardTimeSpan : std::uint8_t { AllTime, Weekly, Daily };

// Public: everybody on the board. Social: the user and their friends (on the desktop there
// are no friends, so only the local user).
enum class LeaderboardCollection : std::uint8_t { Public, Social };

// Which rows a load returns: the best ones, or a window with the local user in the middle.
enum class LeaderboardStart : std::uint8_t { TopScores, PlayerCentered };

// The most rows one load returns.
inline constexpr int kMaxLeaderboardRows = 25;

struct LeaderboardEntry {
    // 1 for the best; entries with equal values share a rank (1, 2, 2, 4).
    int rank = 0;
    std::int64_t value = 0;
    std::string playerId;
    std::string playerName;
    // When the entry was reported.
    DateTime date;
};

struct ScoreQuery {
    std::string leaderboardId;
    LeaderboardTimeSpan timeSpan = LeaderboardTimeSpan::AllTime;
    LeaderboardCollection collection = LeaderboardCollection::Public;
    LeaderboardStart start = LeaderboardStart::TopScores;
    // 1..kMaxLeaderboardRows; other values are clamped.
    int rowCount = 10;
};

struct ScoreResult {
    // False when the service could not answer (signed out, unknown leaderboard, failure);
    // the rows are empty then.
    bool success = false;
    std::string error;
    // The query as answered (row count clamped).
    ScoreQuery query;
    // Best first. Empty when nobody has an entry in the span, and for a player-centred load
    // when the local user has none.
    std::vector<LeaderboardEntry> rows;
    // The local user's own (best) entry in the span, when there is one (whether or not it
    // falls among the rows).
    std::optional<LeaderboardEntry> playerEntry;
    // Entries in the span (on the desktop one per finished game).
    int totalEntries = 0;
};

class GameServicesClient {
  public:
    using AuthCallback = std::function<void(bool success, const std::string& message)>;
    using ScoresCallback = std::function<void(const ScoreResult& result)>;
    using ReportCallback = std::function<void(bool success)>;

    GameServicesClient();
    virtual ~GameServicesClient();
    GameServicesClient(const GameServicesClient&) = delete;
    GameServicesClient& operator=(const GameServicesClient&) = delete;

    // The live client (its constructor sets it, its destructor clears it), or nullptr.
    static GameServicesClient* Current() { return current_; }

    // Makes this client the game's social platform; once, at start-up. Nothing else works
    // before it (requests answer with failure).
    virtual void Activate() = 0;
    virtual bool IsActivated() const = 0;

    // The local user is signed in now.
    virtual bool IsAuthenticated() const = 0;
    // Stable identifier and display name of the local user; empty while signed out.
    virtual std::string LocalUserId() const = 0;
    virtual std::string LocalUserName() const = 0;

    // Signs the local user in; `done` gets the success flag and a message for the log.
    // Already signed in: answers success again.
    virtual void Authenticate(AuthCallback done) = 0;
    // Signs the local user out at once (no callback).
    virtual void SignOut() = 0;

    // Opens the service's own screen with every leaderboard. Needs a signed-in user.
    virtual void ShowLeaderboardUI() = 0;
    // The service's screen is up: it takes all input until it closes.
    virtual bool ShowingLeaderboardUI() const = 0;

    // Loads a window of a leaderboard; `done` gets the rows and the user's own entry.
    virtual void LoadScores(const ScoreQuery& query, ScoresCallback done) = 0;
    // Reports `value` for the local user; the service keeps the best. `done` gets whether the
    // report was stored.
    virtual void ReportScore(std::int64_t value, const std::string& leaderboardId,
                             ReportCallback done) = 0;

    // Keeps a finished game of the local user while nobody is signed in, for a client whose
    // boards live on this machine: the game is on the boards, with its date, once the user
    // signs in. A service that takes reports from a signed-in user only keeps nothing and
    // answers false. No callback: nothing in the game waits for it.
    virtual bool KeepSignedOutGame(std::int64_t value, const std::string& leaderboardId);

    // Advances the client by `realDeltaSeconds` and delivers the answers that are due; once
    // per frame (PlatformPump does it).
    virtual void Pump(float realDeltaSeconds) = 0;

  private:
    static GameServicesClient* current_;
};

// "all time", "weekly", "daily".
const char* TimeSpanName(LeaderboardTimeSpan span);

}  // namespace engine::platform
