// The desktop leaderboards in SQLite: every game an entry with its date, ranks per time span,
// ties, records-only boards, the bound on a long history, the invented players of older
// versions dropped, and recovery from a damaged file.
#include "platform/leaderboard_store.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

// Tests LeaderboardStore directly, first on databases in memory and then on files in a temporary
// folder. The first fixture passes each game's date and each query's "now" itself, so ranks and
// time spans do not depend on the real clock, and it compares results as short text lines. The
// file tests first bring the path into some state, such as an older layout, damaged bytes or a
// link, and then construct a store on it. Opening, upgrading and falling back to memory all happen
// in that constructor, so the log must be captured before it runs.
DateTime At(int day, int hour, int minute = 0) {
    return *DateTime::FromParts(2024, 3, day, hour, minute);
}

// A store with the local player and no rows.
class LeaderboardStoreTest : public ::testing::Test {
  protected:
    // The first call creates the local profile under this name; the id it returns is what reports
    // and queries use from then on.
    void SetUp() override { me_ = store_.LocalPlayerId("Me"); }
    void Report(const std::string& player, std::int64_t value, DateTime at) {
        ASSERT_TRUE(store_.Report("board", player, value, at));
    }
    // "now" is an argument because the spans are measured back from it. The query is made for me_,
    // so playerEntry is about the local player whatever rows are listed.
    ScoreResult Query(LeaderboardTimeSpan span, DateTime now,
                      LeaderboardStart start = LeaderboardStart::TopScores, int rows = 10,
                      LeaderboardCollection collection = LeaderboardCollection::Public) {
        ScoreQuery q;
        q.leaderboardId = "board";
        q.timeSpan = span;
        q.start = start;
        q.rowCount = rows;
        q.collection = collection;
        return store_.Query(q, me_, now);
    }
    // "player:value:rank" for each row.
    static std::vector<std::string> Rows(const ScoreResult& r) {
        std::vector<std::string> out;
        for (const LeaderboardEntry& e : r.rows) {
            out.push_back(e.playerId + ":" + std::to_string(e.value) + ":" +
                          std::to_string(e.rank));
        }
        return out;
    }

    // Googletest builds a new fixture object for each test, so each one gets an empty database of
    // its own.
    LeaderboardStore store_{":memory:"};
    std::string me_;
};

using Lines = std::vector<std::string>;

TEST_F(LeaderboardStoreTest, RowsOfUnknownPlayersAreNotListed) {
    // Every listed row carries its player's name, so a row whose player has no profile (a
    // damaged or hand-edited file) stays out instead of showing a blank name.
    Report("ghost", 999, At(10, 12));
    // The lower value of the two. Its rank of 1 below shows that the hidden 999 is left out of the
    // ranking as well as out of the list.
    Report(me_, 5, At(10, 12));
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(10, 13));
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].playerName, "Me");
    EXPECT_EQ(r.rows[0].rank, 1);
}

TEST_F(LeaderboardStoreTest, EveryGameIsAnEntryOfItsOwnWithItsDate) {
    Report(me_, 120, At(10, 9));
    Report(me_, 300, At(10, 10));
    Report(me_, 200, At(10, 11));
    Report(me_, 300, At(10, 12));  // equals the best: a game of its own, sharing the rank
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(10, 13));
    ASSERT_TRUE(r.success);
    // A rank is one more than the number of better games: both 300s have none above them and get
    // 1, 200 has two above it and gets 3, and 120 gets 4.
    EXPECT_EQ(Rows(r), (Lines{me_ + ":300:1", me_ + ":300:1", me_ + ":200:3", me_ + ":120:4"}));
    std::vector<DateTime> dates;
    for (const LeaderboardEntry& e : r.rows) dates.push_back(e.date);
    EXPECT_EQ(dates, (std::vector<DateTime>{At(10, 10), At(10, 12), At(10, 11), At(10, 9)}))
        << "equal games in the order they were played";
    // Counts games, not players: four entries from one player.
    EXPECT_EQ(r.totalEntries, 4);
    ASSERT_TRUE(r.playerEntry);
    EXPECT_EQ(r.playerEntry->value, 300);
    EXPECT_EQ(r.playerEntry->rank, 1);
    EXPECT_EQ(r.playerEntry->date, At(10, 10)) << "the best, as first reached";
    EXPECT_EQ(r.playerEntry->playerName, "Me");
    EXPECT_EQ(store_.PlayerCount(), 1) << "nobody but the player";
}

TEST_F(LeaderboardStoreTest, SpansSeeOnlyTheGamesOfTheirTime) {
    // Now: Sunday 17 March 2024, 15:00. The week reaches back to 10 March 15:00; the day to
    // 17 March 00:00.
    const DateTime now = At(17, 15);
    Report(me_, 900, At(1, 12));        // a month ago
    Report(me_, 800, At(10, 14));       // 7 days 1 hour ago: not in the week
    Report(me_, 500, At(10, 16));       // 6 days 23 hours ago: in the week
    Report(me_, 700, At(15, 15));       // two days ago: the week, not today
    Report(me_, 100, At(16, 23, 59));   // a minute before today
    Report(me_, 300, At(17, 0));        // the first moment of today
    Report(me_, 400, At(17, 14));

    struct Case {
        LeaderboardTimeSpan span;
        std::vector<std::int64_t> values;
    };
    // Values are listed best first. The week drops 900 and 800, which are older than its start;
    // the day keeps only the two games from midnight on.
    const Case cases[] = {
        {LeaderboardTimeSpan::AllTime, {900, 800, 700, 500, 400, 300, 100}},
        {LeaderboardTimeSpan::Weekly, {700, 500, 400, 300, 100}},
        {LeaderboardTimeSpan::Daily, {400, 300}},
    };
    for (const Case& c : cases) {
        const ScoreResult r = Query(c.span, now);
        std::vector<std::int64_t> values;
        std::vector<int> ranks, expectedRanks;
        for (const LeaderboardEntry& e : r.rows) {
            values.push_back(e.value);
            ranks.push_back(e.rank);
            // No two values are equal, so the ranks must run 1, 2, 3 and so on from the top of
            // each span. The rank was pushed just before, so the size is 1 for the first row.
            expectedRanks.push_back(static_cast<int>(ranks.size()));
        }
        EXPECT_EQ(values, c.values) << TimeSpanName(c.span);
        EXPECT_EQ(ranks, expectedRanks) << TimeSpanName(c.span) << ": ranked within the span";
        EXPECT_EQ(r.totalEntries, static_cast<int>(c.values.size())) << TimeSpanName(c.span);
        ASSERT_TRUE(r.playerEntry) << TimeSpanName(c.span);
        // The best of the span and not of all time: 700 for the week and 400 for the day, although
        // 900 exists.
        EXPECT_EQ(r.playerEntry->value, c.values.front()) << TimeSpanName(c.span);
    }
    // Early on Monday the day holds nothing yet.
    const ScoreResult monday = Query(LeaderboardTimeSpan::Daily, At(18, 0, 1));
    EXPECT_TRUE(monday.success);
    EXPECT_TRUE(monday.rows.empty());
    EXPECT_FALSE(monday.playerEntry);
    // A game stamped after now (the clock was set back) counts in every span.
    Report(me_, 50, At(20, 9));
    // A span has a start but no end, so 20 March passes for the day of the 17th. The list is then
    // 400, 300, 50, and the new game stands last.
    EXPECT_EQ(Query(LeaderboardTimeSpan::Daily, now).rows.back().value, 50);
}

TEST_F(LeaderboardStoreTest, ARecordsBoardKeepsEachNewBestWithTheDayItWasReached) {
    const auto record = [this](std::int64_t level, DateTime at) {
        // Report answers true for a value that adds no row too, as with the second 3 and the 2
        // below. True means the report was accepted, not that a row was written.
        ASSERT_TRUE(store_.Report("board", me_, level, at, LeaderboardKeeps::Records));
    };
    record(3, At(10, 9));
    record(3, At(11, 9));  // an old level played again
    record(2, At(12, 9));
    record(5, At(13, 9));
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(14, 0));
    // 3 is the first best, the second 3 only equals it, 2 is lower, and 5 beats it. That leaves
    // two rows, ranked like any others.
    EXPECT_EQ(Rows(r), (Lines{me_ + ":5:1", me_ + ":3:2"}));
    // Reaching the same level again on the 11th does not move the date; it stays the day the
    // record was set.
    EXPECT_EQ(r.rows[1].date, At(10, 9));
    EXPECT_TRUE(Query(LeaderboardTimeSpan::Daily, At(14, 0)).rows.empty())
        << "no new level today";
}

TEST_F(LeaderboardStoreTest, AnEmptyBoardAnswersNoRowsAndCentredWindowsStartAtTheBest) {
    // There is no game to centre on, and that must not turn the answer into a failure.
    const ScoreResult none =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::PlayerCentered, 3);
    EXPECT_TRUE(none.success);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_FALSE(none.playerEntry);
    EXPECT_EQ(none.totalEntries, 0);

    // Six games worth 10 to 60, an hour apart, the best one last.
    for (int i = 1; i <= 6; ++i) Report(me_, 10 * i, At(10, i));
    const ScoreResult centred =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::PlayerCentered, 3);
    // The window is centred on the player's best game, which has rank 1 and nothing above it. It
    // therefore starts at the top and still fills its three rows: 60, 50, 40.
    EXPECT_EQ(Rows(centred), (Lines{me_ + ":60:1", me_ + ":50:2", me_ + ":40:3"}));
}

TEST_F(LeaderboardStoreTest, RowCountIsClampedAndTopListsStopThere) {
    // Thirty games at the same moment with values 0 to 29. There must be at least
    // kMaxLeaderboardRows of them, or the full list checked below could not be filled.
    for (int i = 0; i < 30; ++i) Report(me_, i, At(10, 12));
    const ScoreResult one =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::TopScores, 0);
    // The result carries the query as it was carried out, so a request for 0 rows reads back as 1.
    EXPECT_EQ(one.query.rowCount, 1);
    EXPECT_EQ(Rows(one), Lines{me_ + ":29:1"});
    const ScoreResult many =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::TopScores, 1000);
    EXPECT_EQ(many.query.rowCount, kMaxLeaderboardRows);
    EXPECT_EQ(many.rows.size(), static_cast<std::size_t>(kMaxLeaderboardRows));
    // The clamp limits the rows returned, not the count of games on the board.
    EXPECT_EQ(many.totalEntries, 30);
}

TEST_F(LeaderboardStoreTest, ALongHistoryIsBoundedFromItsWeakestGames) {
    DateTime t = At(1, 0);
    // Fifty games over the limit, so exactly the values 0 to 49 have to go.
    const int games = LeaderboardStore::kMaxRowsPerPlayer + 50;
    for (int i = 0; i < games; ++i) {
        // 7919 is prime, so unless games is a multiple of it each remainder comes up once; with 10
        // games the values would start 0, 9, 8, 7. The order matters: if values only rose,
        // dropping the oldest games would look the same as dropping the weakest. The product stays
        // within an int up to about 271,000 games.
        Report(me_, (i * 7919) % games, t);  // every value once, in a scrambled order
        t = t.AddMinutes(1);
    }
    EXPECT_EQ(store_.RowCount("board"), LeaderboardStore::kMaxRowsPerPlayer);
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, t);
    ASSERT_TRUE(r.playerEntry);
    // The highest value, games - 1, survives wherever in the sequence it was played.
    EXPECT_EQ(r.playerEntry->value, games - 1);
    EXPECT_EQ(r.totalEntries, LeaderboardStore::kMaxRowsPerPlayer);
    // What went is the weakest games: the best ones are all still listed, in order.
    const ScoreResult top =
        Query(LeaderboardTimeSpan::AllTime, t, LeaderboardStart::TopScores, kMaxLeaderboardRows);
    ASSERT_EQ(top.rows.size(), static_cast<std::size_t>(kMaxLeaderboardRows));
    for (int i = 0; i < kMaxLeaderboardRows; ++i) {
        // Each value occurs once, so row i must hold exactly games - 1 - i; a gap would mean that
        // a strong game was dropped.
        EXPECT_EQ(top.rows[static_cast<std::size_t>(i)].value, games - 1 - i);
    }
}

TEST(LeaderboardNames, AreCleanedAndBounded) {
    struct Case {
        std::string in, out;
    };
    // Blanks at the ends go, and control characters are taken out with nothing put in their place,
    // so "A\nd\ta\x7f" closes up to "Ada". If nothing is left the name becomes "Player", so a row
    // never has an empty one.
    const Case cases[] = {
        {"Ada", "Ada"},
        {"  Ada  ", "Ada"},
        {"", "Player"},
        {"   ", "Player"},
        {"A\nd\ta\x7f", "Ada"},
        {"Ж\xff\xfeура", "Жура"},  // stray bytes of a damaged text
        {std::string(40, 'x'), std::string(LeaderboardStore::kMaxNameBytes, 'x')},
        // A two-byte letter that would cross the limit is left out whole.
        {std::string(31, 'x') + "ё", std::string(31, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(LeaderboardStore::CleanName(c.in), c.out) << c.in;

    LeaderboardStore store(":memory:");
    const std::string me = store.LocalPlayerId("First");
    // The name given matters only when the profile is created. A later call returns the same id
    // and leaves the stored name alone.
    EXPECT_EQ(store.LocalPlayerId("Second"), me) << "one local profile";
    EXPECT_EQ(store.PlayerName(me), "First");
    // Renaming cleans the name by the same rules as CleanName.
    EXPECT_TRUE(store.SetPlayerName(me, "  Renamed\n"));
    EXPECT_EQ(store.PlayerName(me), "Renamed");
}

class LeaderboardFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so tests that run side by side do not
        // share a folder.
        dir_ = fs::temp_directory_path() /
               ("tundrix-leaderboards-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        fs::remove_all(dir_);
        // "sub" is not created here. A store opened on this path has to make the folder itself,
        // which the reopening test relies on.
        path_ = (dir_ / "sub" / "leaderboards.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    int DamagedCopies() const {
        int n = 0;
        // The folder has to exist by now, because the iterator throws when it cannot open it. Each
        // matching file name adds 1.
        for (const auto& e : fs::directory_iterator(dir_ / "sub")) {
            n += e.path().filename().string().find(".damaged-") != std::string::npos;
        }
        return n;
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(LeaderboardFileTest, ScoresSurviveReopening) {
    std::string me;
    {
        // The inner block closes this store before the next one opens, so the score can only come
        // from the file.
        LeaderboardStore store(path_);
        EXPECT_FALSE(store.InMemory());
        me = store.LocalPlayerId("Me");
        ASSERT_TRUE(store.Report("board", me, 77, At(10, 10)));
    }
    LeaderboardStore again(path_);
    // The profile is read back from the file, so the id is the same and the name "Other" is not
    // used.
    EXPECT_EQ(again.LocalPlayerId("Other"), me);
    ScoreQuery q;
    q.leaderboardId = "board";
    const ScoreResult r = again.Query(q, me, At(10, 11));
    ASSERT_TRUE(r.playerEntry);
    EXPECT_EQ(r.playerEntry->value, 77);
}

TEST_F(LeaderboardFileTest, AnOlderFileLosesItsInventedPlayersAndKeepsThePlayersGames) {
    // As an older version left it: made-up rivals with their rows, the table that remembered
    // the seeding, and the local player's own games among them.
    fs::create_directories(dir_ / "sub");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The local player has 1 in the last column of players and the invented ones have 0. Tables
    // and rows are written with plain SQL, because the store itself would create its present
    // layout.
    const char* old =
        "CREATE TABLE players (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,"
        "  local INTEGER NOT NULL DEFAULT 0) STRICT;"
        "CREATE TABLE scores (id INTEGER PRIMARY KEY, board TEXT NOT NULL, player TEXT NOT NULL,"
        "  value INTEGER NOT NULL, at INTEGER NOT NULL) STRICT;"
        "CREATE INDEX scores_by_board ON scores (board, player, at);"
        "CREATE TABLE seeded (board TEXT PRIMARY KEY NOT NULL) STRICT;"
        "INSERT INTO seeded VALUES ('board');"
        "INSERT INTO players VALUES ('p00c0ffee00c0ffee', 'Ada', 1);"
        "INSERT INTO players VALUES ('seed-astrid', 'Astrid', 0), ('seed-mateo', 'Mateo', 0);";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    // The invented scores stand above the player's own, so any row left behind would show at once
    // at the top of the list.
    const std::pair<const char*, std::int64_t> rows[] = {
        {"seed-astrid", 16000}, {"p00c0ffee00c0ffee", 700}, {"seed-mateo", 9000},
        {"p00c0ffee00c0ffee", 450}};
    for (const auto& [player, value] : rows) {
        // Dates are stored as the tick count of a DateTime.
        const std::string insert = "INSERT INTO scores (board, player, value, at) VALUES ('board', '" +
                                   std::string(player) + "', " + std::to_string(value) + ", " +
                                   std::to_string(At(9, 12).Ticks()) + ")";
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);

    LogCapture log;
    LeaderboardStore store(path_);
    EXPECT_TRUE(log.Contains("made-up players")) << log.Text();
    EXPECT_EQ(DamagedCopies(), 0) << "upgraded in place, not thrown away";
    // The id and the name "Ada" come from the old file; the name passed here is not used.
    const std::string me = store.LocalPlayerId("Someone else");
    EXPECT_EQ(me, "p00c0ffee00c0ffee");
    EXPECT_EQ(store.PlayerCount(), 1);
    ScoreQuery q;
    q.leaderboardId = "board";
    const ScoreResult r = store.Query(q, me, At(10, 0));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].value, 700);
    EXPECT_EQ(r.rows[0].playerName, "Ada");
    EXPECT_EQ(r.rows[1].value, 450);

    // Nothing is said, or lost, on the next start.
    LogCapture again;
    // The first store is still in scope, so the file is opened a second time beside it. The new
    // capture sees only what this start logs.
    LeaderboardStore reopened(path_);
    EXPECT_FALSE(again.Contains("made-up players"));
    EXPECT_EQ(reopened.RowCount("board"), 2);
}

TEST_F(LeaderboardFileTest, ADamagedFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* what;
        // Held with its length, since the second case has a zero byte inside: 16 bytes of SQLite's
        // file signature with its closing zero, then 100 bytes that make no valid header.
        std::string bytes;
    };
    // Not a database at all; and a database whose tables are not ours.
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"truncated header", std::string("SQLite format 3\0", 16) + std::string(100, '\x01')},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so the copy counted below is its own.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the store opens the file.
        std::ofstream(path_, std::ios::binary) << c.bytes;
        LogCapture log;
        LeaderboardStore store(path_);
        // The damaged file makes way for a new one at the same path; falling back to memory would
        // lose the scores at exit.
        EXPECT_FALSE(store.InMemory()) << c.what;
        EXPECT_TRUE(log.Contains("was damaged")) << c.what << ": " << log.Text();
        EXPECT_EQ(DamagedCopies(), 1) << c.what;
        const std::string me = store.LocalPlayerId("Me");
        EXPECT_TRUE(store.Report("board", me, 5, At(10, 10))) << c.what;
    }
}

TEST_F(LeaderboardFileTest, ADatabaseWithForeignTablesIsMovedAside) {
    fs::create_directories(dir_ / "sub");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // A sound SQLite file, so opening it succeeds and the trouble lies only in the columns of its
    // scores table.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (x TEXT); INSERT INTO scores VALUES ('a')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    LeaderboardStore store(path_);
    EXPECT_TRUE(log.Contains("was damaged")) << log.Text();
    EXPECT_EQ(DamagedCopies(), 1);
    // A report needs a board, a player, a value and a date, which the foreign table could not
    // hold, so success means new tables are in place.
    EXPECT_TRUE(store.Report("board", store.LocalPlayerId("Me"), 5, At(10, 10)));
}

TEST_F(LeaderboardFileTest, AFolderThatCannotBeMadeKeepsTheBoardsInMemory) {
    fs::create_directories(dir_);
    // A plain file takes the folder's name, so creating the folder fails whatever rights the test
    // runs with.
    std::ofstream((dir_ / "sub").string()) << "a file where the folder should be";
    LogCapture log;
    LeaderboardStore store(path_);
    EXPECT_TRUE(store.InMemory());
    EXPECT_TRUE(log.Contains("kept in memory"));
    const std::string me = store.LocalPlayerId("Me");
    // The store stays usable in memory; only keeping the scores beyond this run is lost.
    EXPECT_TRUE(store.Report("board", me, 5, At(10, 10)));
}

// A link in place of leaderboards.db is refused with a word; the boards stay in memory and
// nothing outside the folder is read, written or created.
TEST_F(LeaderboardFileTest, ALinkInPlaceOfTheFileIsNeitherFollowedNorCreated) {
    fs::create_directories(dir_ / "sub");
    fs::create_directories(dir_ / "outside");
    const std::string target = (dir_ / "outside" / "boards.db").string();
    std::string me;
    {
        // A real database with a score of 500, closed at the end of the block so that its bytes
        // are final before they are compared.
        LeaderboardStore elsewhere(target);
        me = elsewhere.LocalPlayerId("Me");
        ASSERT_TRUE(elsewhere.Report("board", me, 500, At(10, 10)));
    }
    // Reads the whole file, so a change anywhere in it shows, not just a change in its rows.
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes(target);
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a link to a database elsewhere");
        // The dangling target does not exist. SQLite creates a missing file on a normal open, so
        // following this link would make one outside the folder.
        const fs::path linkTo =
            dangling ? dir_ / "outside" / "made-by-the-game.db" : fs::path(target);
        // Removes the link itself and not what it points to; in the first pass there is nothing to
        // remove, which is no error.
        fs::remove(path_);
        fs::create_symlink(linkTo, path_);
        engine::LogCapture log;
        {
            LeaderboardStore store(path_);
            EXPECT_TRUE(store.InMemory());
            ScoreQuery q;
            q.leaderboardId = "board";
            // Asked with the id from the linked database, whose 500 would come back if the link
            // had been followed.
            EXPECT_FALSE(store.Query(q, me, At(10, 11)).playerEntry) << "the linked file was read";
            EXPECT_TRUE(store.Report("board", store.LocalPlayerId("Me"), 7, At(10, 12)));
        }
        EXPECT_TRUE(log.Contains("link")) << log.Text();
        EXPECT_FALSE(fs::exists(dir_ / "outside" / "made-by-the-game.db"));
        // Compared after the store is closed, so anything written on closing would be noticed too.
        EXPECT_EQ(bytes(target), before) << "the linked file was written";
    }
}

}  // namespace
}  // namespace engine::platform
