/*
 * Keeps players and their scores in two SQLite tables and answers ranked queries over them. A
 * database call hands a lambda to Run; the lambda builds its Statements on Db() and returns a
 * SQLite code, which becomes success or a logged warning. Since a lambda may be run again on a
 * replaced database, it asks for Db() inside and must not build on results of its first run.
 * Prepare is handed to the SqliteStore to set up the tables on a connection. Ranking is done in
 * SQL through the shared kRanked prefix, and C++ only chooses which positions to fetch.
 */
#include "platform/leaderboard_store.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/prefs/sqlite_files.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace engine::platform {

namespace {


// STRICT tables: a value is an integer and a date is a tick count, never a text that looks
// like one.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  name TEXT NOT NULL,"
    "  local INTEGER NOT NULL DEFAULT 0"
    ") STRICT;"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  board TEXT NOT NULL,"
    "  player TEXT NOT NULL,"
    "  value INTEGER NOT NULL,"
    "  at INTEGER NOT NULL"
    ") STRICT;"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (board, player, at);";

// Every row of the span is an entry, ranked. ?1 board, ?2 first tick of the span, ?3 the local
// player, ?4 1 for the social collection.
constexpr const char* kRanked =
    "WITH ranked AS ("
    "  SELECT s.player AS player, p.name AS name, s.value AS value, s.at AS at,"
    "         RANK() OVER (ORDER BY s.value DESC) AS rank,"
    "         ROW_NUMBER() OVER (ORDER BY s.value DESC, s.at ASC, s.id ASC) AS pos"
    "  FROM scores s JOIN players p ON p.id = s.player"
    "  WHERE s.board = ?1 AND s.at >= ?2 AND (?4 = 0 OR s.player = ?3)"
    ") ";

// Older versions filled a fresh install with made-up rivals (ids "seed-..."), never local;
// they go with their rows, and the table that remembered the seeding with them.
constexpr const char* kDropInvented =
    "DELETE FROM scores WHERE player IN "
    "  (SELECT id FROM players WHERE local = 0 AND id LIKE 'seed-%');"
    "DELETE FROM players WHERE local = 0 AND id LIKE 'seed-%';"
    "DROP TABLE IF EXISTS seeded;";

// One prepared statement, finalised on scope exit.
class Statement {
  public:
    // A failed prepare leaves s_ null and its code in rc_. Binds then do nothing and Step returns
    // that code, so callers can chain calls and check only the end.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    Statement(sqlite3* db, const std::string& sql) : Statement(db, sql.c_str()) {}
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The first failure of prepare or a bind, or SQLITE_OK.
    int Status() const { return rc_; }
    // Parameters count from 1, as SQLite numbers them, while result columns count from 0.
    Statement& Bind(int index, std::string_view text) {
        if (rc_ != SQLITE_OK) return *this;
        // SQLite takes the length as an int here. A longer text would change its length in the
        // cast, so it becomes an error that Step hands back.
        if (text.size() > static_cast<std::size_t>(INT_MAX)) {
            rc_ = SQLITE_TOOBIG;
            return *this;
        }
        // An empty view may hold a null pointer, which SQLite would bind as NULL and not as text.
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the statement
        // runs.
        rc_ = sqlite3_bind_text(s_, index, text.empty() ? "" : text.data(),
                                static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t v) {
        if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(s_, index, v);
        return *this;
    }
    // Steps once; SQLITE_ROW, SQLITE_DONE or the failure.
    int Step() {
        // After a failed bind the parameter would still be NULL, so the statement must not run at
        // all.
        if (rc_ != SQLITE_OK) return rc_;
        const int rc = sqlite3_step(s_);
        if (!SqliteSucceeded(rc)) rc_ = rc;
        return rc;
    }
    // Steps to the end.
    int Run() {
        // Starting from SQLITE_ROW makes the loop step at least once. An INSERT, UPDATE or DELETE
        // that worked ends in SQLITE_DONE, not SQLITE_OK.
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) rc = Step();
        return rc;
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
    std::string Text(int column) const {
        // The text is fetched before its byte count, because this call settles the UTF-8 form that
        // the count refers to. The pointer lasts only until the next step, hence the copy; a NULL
        // column gives an empty string.
        const unsigned char* t = sqlite3_column_text(s_, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(s_, column)))
                 : std::string();
    }

  private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Runs several statements separated by semicolons and stops at the first failure. Success is
// SQLITE_OK here, unlike Statement::Run.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Bytes of the UTF-8 sequence led by `lead`, or 0 for a byte that cannot lead one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII characters, so they lead nothing.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    // 0xF5 to 0xF7 fit the mask too, but would encode values beyond U+10FFFF, the end of Unicode.
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Depends on the column order that the selects in Query share. pos is not part of an entry, so
// Query reads column 5 itself.
LeaderboardEntry EntryFrom(const Statement& s) {
    // Columns: player, name, value, at, rank, pos.
    LeaderboardEntry e;
    e.playerId = s.Text(0);
    e.playerName = s.Text(1);
    e.value = s.Int(2);
    e.date = DateTime::FromTicks(s.Int(3));
    e.rank = static_cast<int>(std::clamp<std::int64_t>(s.Int(4), 0, INT_MAX));
    return e;
}

}  // namespace

LeaderboardStore::LeaderboardStore(std::string path)
    : store_(std::move(path),
             {"leaderboards", "scores are kept in memory until the game quits",
              "started fresh leaderboards"},
             [](sqlite3* db, std::string& reason) { return Prepare(db, reason); }) {
    store_.Open();
}

LeaderboardStore::~LeaderboardStore() = default;

std::string LeaderboardStore::CleanName(std::string_view name) {
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::size_t n = SequenceLength(lead);
        // The length is checked before the loop reads the following bytes, so a sequence cut off
        // at the end of the name is refused without reading past it.
        bool valid = n > 0 && i + n <= name.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            valid = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        }
        if (!valid) {
            // Only one byte is skipped, so a good character behind a broken lead survives: of the
            // bytes C3 41 the first is dropped and "A" is kept.
            ++i;  // a stray byte of a damaged text
            continue;
        }
        const bool control = n == 1 && (lead < 0x20 || lead == 0x7F);
        if (!control) {
            // Whole characters are counted: with 31 bytes kept, a two-byte letter would make 33
            // and ends the name there. Stopping, and not skipping, keeps a later shorter character
            // from slipping in.
            if (out.size() + n > kMaxNameBytes) break;
            out.append(name.substr(i, n));
        }
        i += n;
    }
    // Surrounding spaces would make two names look alike.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "Player";
    // For "  Ada " the first letter is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters are
    // kept.
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    return out;
}

DateTime LeaderboardStore::SpanStart(LeaderboardTimeSpan span, DateTime now) {
    switch (span) {
        case LeaderboardTimeSpan::AllTime:
            return DateTime::MinValue();
        case LeaderboardTimeSpan::Weekly:
            // At 15:00 on a Wednesday the span begins at 15:00 the Wednesday before. The start
            // itself belongs to the span, as kRanked compares with >=.
            return now - TimeSpan(7 * TimeSpan::kTicksPerDay);
        case LeaderboardTimeSpan::Daily:
            return now.Date();
    }
    return DateTime::MinValue();
}

// ---- the tables on a checked connection

SqliteOpen LeaderboardStore::Prepare(sqlite3* db, std::string& reason) {
    // IF NOT EXISTS lets this run on a filled database without touching its rows. It also accepts
    // an existing table with other columns, which is why the probe follows.
    int rc = Exec(db, kSchema);
    // Tables or an index of our names that do not fit ours: not our database.
    if ((rc & 0xFF) == SQLITE_ERROR) rc = SQLITE_NOTADB;
    if (rc != SQLITE_OK) {
        reason = std::string("schema: ") + sqlite3_errmsg(db);
        return SqliteDamaged(rc) ? SqliteOpen::Damaged : SqliteOpen::Failed;
    }
    // Tables of the same names without our columns: not our database.
    Statement probe(db,
                    "SELECT p.id, p.name, p.local, s.board, s.player, s.value, s.at "
                    "FROM players p, scores s LIMIT 0");
    // Preparing already resolves the column names, so a missing one shows here and the probe is
    // never stepped.
    if (probe.Status() != SQLITE_OK) {
        reason = std::string("schema: ") + sqlite3_errmsg(db);
        return SqliteOpen::Damaged;
    }
    const int before = sqlite3_total_changes(db);
    // The scores go first because their delete finds the invented players through the players
    // table; the other way round their rows would stay behind.
    rc = Exec(db, kDropInvented);
    if (rc != SQLITE_OK) {
        reason = std::string("dropping the invented players: ") + sqlite3_errmsg(db);
        return SqliteDamaged(rc) ? SqliteOpen::Damaged : SqliteOpen::Failed;
    }
    // The counter runs for the whole life of the connection, so only its growth since `before`
    // tells whether rows were deleted just now.
    if (sqlite3_total_changes(db) > before) {
        Debug::Log("leaderboards: the made-up players of an older version are gone");
    }
    return SqliteOpen::Ok;
}

// The body is passed on as it is and not moved, because the store may have to call it twice.
template <class Body>
bool LeaderboardStore::Run(const char* what, Body&& body) {
    return store_.Run(body, [&](const char* error) {
        Debug::LogWarningf("leaderboards: cannot %s: %s", what, error);
    });
}

// ---- players

std::string LeaderboardStore::LocalPlayerId(std::string_view name) {
    std::string id;
    Run("read the local player", [&] {
        // Should several rows be marked local, the order by rowid picks the same one at each
        // start. With none, the step ends in SQLITE_DONE, which is no failure, and id stays empty.
        Statement s(Db(), "SELECT id FROM players WHERE local = 1 ORDER BY rowid LIMIT 1");
        const int rc = s.Step();
        if (rc == SQLITE_ROW) id = s.Text(0);
        return rc;
    });
    // A stored profile keeps its own name; `name` is used only when a profile has to be created.
    if (!id.empty()) return id;
    // Unique per installation, so that two installations' rows could be told apart.
    RandomState random(static_cast<std::uint64_t>(DateTime::Now().Ticks()) ^
                       reinterpret_cast<std::uintptr_t>(this));
    char buf[24];
    // One letter, sixteen hex digits and the closing zero take 18 of the 24 bytes.
    std::snprintf(buf, sizeof buf, "p%08x%08x", random.NextUInt(), random.NextUInt());
    id = buf;
    const std::string clean = CleanName(name);
    const bool stored = Run("create the local player", [&] {
        Statement s(Db(), "INSERT INTO players (id, name, local) VALUES (?1, ?2, 1)");
        s.Bind(1, id).Bind(2, clean);
        return s.Run();
    });
    if (!stored) Debug::LogWarning("leaderboards: the local player lives in memory only");
    return id;
}

bool LeaderboardStore::SetPlayerName(std::string_view playerId, std::string_view name) {
    const std::string clean = CleanName(name);
    return Run("rename a player", [&] {
        // Score rows hold only the player's id and get the name through the join, so changing this
        // one row renames their entries on the boards. An unknown id changes no row and still
        // counts as success.
        Statement s(Db(), "UPDATE players SET name = ?2 WHERE id = ?1");
        s.Bind(1, playerId).Bind(2, clean);
        return s.Run();
    });
}

// Empty both for an unknown id and for a failed read; only the latter is logged.
std::optional<std::string> LeaderboardStore::PlayerName(std::string_view playerId) {
    std::optional<std::string> name;
    Run("read a player", [&] {
        Statement s(Db(), "SELECT name FROM players WHERE id = ?1");
        s.Bind(1, playerId);
        const int rc = s.Step();
        if (rc == SQLITE_ROW) name = s.Text(0);
        return rc;
    });
    return name;
}

// ---- scores

bool LeaderboardStore::Report(std::string_view board, std::string_view playerId, std::int64_t value,
                              DateTime at, LeaderboardKeeps keeps) {
    if (board.empty() || board.size() > kMaxBoardIdBytes) {
        Debug::LogWarning("leaderboards: a report names no usable leaderboard; dropped");
        return false;
    }
    return Run("store a score", [&] {
        // Takes the write lock at once, so the check for a record, the insert and the trimming
        // work on one state and are kept or undone together. If this fails no transaction is open,
        // and there is nothing to roll back.
        int rc = Exec(Db(), "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        // A lambda of its own, so that its early returns still reach the single COMMIT or ROLLBACK
        // below, with its statements already finalised.
        auto step = [&]() -> int {
            if (keeps == LeaderboardKeeps::Records) {
                Statement best(Db(),
                               "SELECT 1 FROM scores WHERE board = ?1 AND player = ?2 "
                               "AND value >= ?3 LIMIT 1");
                // Looks for a row at least as high: with a best of 12, a report of 12 finds one
                // and adds nothing, while 13 finds none and is inserted.
                best.Bind(1, board).Bind(2, playerId).Bind(3, value);
                const int r = best.Step();
                if (r == SQLITE_ROW) return SQLITE_DONE;  // no record: nothing to add
                if (r != SQLITE_DONE) return r;
            }
            Statement insert(Db(),
                             "INSERT INTO scores (board, player, value, at) "
                             "VALUES (?1, ?2, ?3, ?4)");
            insert.Bind(1, board).Bind(2, playerId).Bind(3, value).Bind(4, at.Ticks());
            int r = insert.Run();
            if (r != SQLITE_DONE) return r;
            // A long history is cut from its weakest end, so the best games stay listed.
            Statement cap(Db(),
                          "DELETE FROM scores WHERE id IN ("
                          "  SELECT id FROM scores WHERE board = ?1 AND player = ?2"
                          "  ORDER BY value DESC, at DESC, id DESC LIMIT -1 OFFSET ?3)");
            // LIMIT -1 means no limit, so the OFFSET selects what lies behind the best 1000: of
            // 1001 rows one is deleted. The new row is counted too, and goes again at once if it
            // is the lowest of a full history.
            cap.Bind(1, board).Bind(2, playerId).Bind(3, std::int64_t{kMaxRowsPerPlayer});
            return cap.Run();
        };
        rc = step();
        if (SqliteSucceeded(rc)) {
            rc = Exec(Db(), "COMMIT");
            if (rc == SQLITE_OK) return SQLITE_DONE;
        }
        // Reached after a failed COMMIT too, which can leave the transaction open and make the
        // next BEGIN fail. The code returned is that of the first failure, not of the rollback.
        Exec(Db(), "ROLLBACK");
        return rc;
    });
}

ScoreResult LeaderboardStore::Query(const ScoreQuery& query, std::string_view playerId,
                                    DateTime now) {
    ScoreResult result;
    result.query = query;
    result.query.rowCount = std::clamp(query.rowCount, 1, kMaxLeaderboardRows);
    const int count = result.query.rowCount;
    // Worked out before the body, so a second run asks for the same span.
    const std::int64_t start = SpanStart(query.timeSpan, now).Ticks();
    // With 1 the ranking sees only the rows of the player asked for, so rank and total count among
    // their own games.
    const std::int64_t social = query.collection == LeaderboardCollection::Social ? 1 : 0;

    result.success = Run("read a leaderboard", [&] {
        // A first run may have stopped halfway, so a second one must not add to its rows.
        result.rows.clear();
        result.playerEntry.reset();
        result.totalEntries = 0;
        // The local player's best entry and the number of entries.
        std::int64_t playerPos = 0;
        // rank repeats for equal values, pos does not: 90, 80, 80, 70 have the ranks 1, 2, 2, 4
        // and the positions 1, 2, 3, 4. Windows are therefore cut by pos. The inner COUNT covers
        // the whole ranking, not only this player's rows.
        Statement own(Db(), std::string(kRanked) +
                               "SELECT player, name, value, at, rank, pos,"
                               "  (SELECT COUNT(*) FROM ranked) FROM ranked WHERE player = ?3"
                               "  ORDER BY pos LIMIT 1");
        own.Bind(1, query.leaderboardId).Bind(2, start).Bind(3, playerId).Bind(4, social);
        int rc = own.Step();
        if (rc == SQLITE_ROW) {
            result.playerEntry = EntryFrom(own);
            playerPos = own.Int(5);
            result.totalEntries = static_cast<int>(std::min<std::int64_t>(own.Int(6), INT_MAX));
        } else if (rc != SQLITE_DONE) {
            return rc;
        }
        // Without an entry the query above gave no row, and so no total either.
        if (!result.playerEntry) {
            Statement total(Db(), std::string(kRanked) + "SELECT COUNT(*) FROM ranked");
            total.Bind(1, query.leaderboardId).Bind(2, start).Bind(3, playerId).Bind(4, social);
            rc = total.Step();
            // COUNT gives one row even for an empty board, so a missing row can only be a failure.
            if (rc != SQLITE_ROW) return rc;
            result.totalEntries = static_cast<int>(std::min<std::int64_t>(total.Int(0), INT_MAX));
        }

        std::int64_t first = 1;
        if (query.start == LeaderboardStart::PlayerCentered) {
            // Nothing to centre on: a phone service answers no rows too.
            if (!result.playerEntry) return SQLITE_DONE;
            // For 10 rows around position 50 this gives 50 - 4 = 46, so 46 to 55. With 52 entries
            // the next line moves the start to 43, so the page stays full. With 6 entries it gives
            // -3, which the last line lifts to 1; that limit must therefore come last.
            first = playerPos - (count - 1) / 2;
            first = std::min<std::int64_t>(first, result.totalEntries - count + 1);
            first = std::max<std::int64_t>(first, 1);
        }
        Statement rows(Db(), std::string(kRanked) +
                                "SELECT player, name, value, at, rank, pos FROM ranked "
                                "WHERE pos >= ?5 ORDER BY pos LIMIT ?6");
        rows.Bind(1, query.leaderboardId)
            .Bind(2, start)
            .Bind(3, playerId)
            .Bind(4, social)
            .Bind(5, first)
            .Bind(6, std::int64_t{count});
        while ((rc = rows.Step()) == SQLITE_ROW) result.rows.push_back(EntryFrom(rows));
        return rc;
    });
    // Reading can fail after some rows have arrived; a failed result must not carry part of a
    // list.
    if (!result.success) {
        result.error = "the leaderboard database cannot be read";
        result.rows.clear();
        result.playerEntry.reset();
        result.totalEntries = 0;
    }
    return result;
}

// Gives 0 when the read fails as well as for an empty table.
int LeaderboardStore::PlayerCount() {
    int n = 0;
    Run("count players", [&] {
        Statement s(Db(), "SELECT COUNT(*) FROM players");
        const int rc = s.Step();
        if (rc == SQLITE_ROW) n = static_cast<int>(s.Int(0));
        return rc;
    });
    return n;
}

int LeaderboardStore::RowCount(std::string_view board) {
    int n = 0;
    Run("count rows", [&] {
        Statement s(Db(), "SELECT COUNT(*) FROM scores WHERE board = ?1");
        s.Bind(1, board);
        const int rc = s.Step();
        if (rc == SQLITE_ROW) n = static_cast<int>(s.Int(0));
        return rc;
    });
    return n;
}

}  // namespace engine::platform
