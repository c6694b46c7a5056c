// The desktop leaderboards: a SQLite database of the local player and of every reported score
// as a timestamped row. Every row is an entry: a board lists the finished games themselves,
// each with its date, ranked by SQL over the rows of the asked time span:
//   all time  every row;
//   weekly    rows of the last 7 × 24 hours (a rolling week: it never empties at once);
//   daily     rows since the local midnight that began today (what players call "today").
// Rows stamped in the future (the clock was set back) count in every span. Higher is better;
// equal values share a rank (competition ranking 1, 2, 2, 4) and are listed in the order they
// were reached. A board that keeps records (the highest level) stores a report only when it
// beats the player's best there, so replaying an old level adds no entry.
//
// Only real entries are kept: the made-up rivals that older versions seeded a fresh install
// with are deleted when such a database is opened; the player's own rows stay.
//
// Sizes are bounded: a player keeps at most kMaxRowsPerPlayer rows per board; beyond that the
// lowest (and, among equal, the oldest) go first. A damaged database file is moved aside and a
// fresh one made; when no file can be opened the store lives in memory until the game quits.
//
// Game thread only.
#pragma once

#include "engine/base/clock.h"
#include "engine/prefs/sqlite_store.h"
#include "platform/game_services.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine::platform {

// How a board keeps what is reported to it.
enum class LeaderboardKeeps : std::uint8_t {
    // Every report is an entry of its own (a finished game's score).
    EveryReport,
    // Only a report above the player's best on the board (a new highest level).
    Records,
};

// A leaderboard the desktop service knows: reports to other identifiers are refused like a
// phone service refuses them.
struct LeaderboardInfo {
    std::string id;
    std::string title;
    LeaderboardKeeps keeps = LeaderboardKeeps::EveryReport;
};

class LeaderboardStore {
  public:
    static constexpr int kMaxRowsPerPlayer = 1000;
    static constexpr std::size_t kMaxNameBytes = 32;
    static constexpr std::size_t kMaxBoardIdBytes = 128;

    // Opens or creates the database at `path` (parent folders made); ":memory:" keeps it in
    // memory.
    explicit LeaderboardStore(std::string path);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    const std::string& Path() const { return store_.Path(); }
    // The data lives in memory (asked for, or no file could be opened).
    bool InMemory() const { return store_.InMemory(); }

    // The id of the local player profile, made once (with `name`) on first use.
    std::string LocalPlayerId(std::string_view name);
    // Renames a player; the name is cleaned (control characters dropped, at most
    // kMaxNameBytes of UTF-8, "Player" when nothing is left).
    bool SetPlayerName(std::string_view playerId, std::string_view name);
    std::optional<std::string> PlayerName(std::string_view playerId);

    // Stores a row, or for a board that keeps records nothing when `value` does not beat the
    // player's best there (still true: the report was taken). False (logged) when it could not
    // be written.
    bool Report(std::string_view board, std::string_view playerId, std::int64_t value, DateTime at,
                LeaderboardKeeps keeps = LeaderboardKeeps::EveryReport);
    // The answer to `query` for `playerId` at `now`. `success` is false only when the
    // database could not be read.
    ScoreResult Query(const ScoreQuery& query, std::string_view playerId, DateTime now);

    // Rows stored for `board` (all players).
    int RowCount(std::string_view board);
    // Players stored (the local one and any others a database holds).
    int PlayerCount();

    // The cleaned form of a display name (see SetPlayerName).
    static std::string CleanName(std::string_view name);
    // The first tick of `span` at `now`.
    static DateTime SpanStart(LeaderboardTimeSpan span, DateTime now);

  private:
    // The tables on a checked connection.
    static SqliteOpen Prepare(sqlite3* db, std::string& reason);
    sqlite3* Db() const { return store_.Db(); }
    // Runs `body` (returns a SQLite result code); a damaged file is replaced and the body run
    // once more. Other failures are logged with `what`. True on success.
    template <class Body>
    bool Run(const char* what, Body&& body);

    SqliteStore store_;
};

}  // namespace engine::platform
