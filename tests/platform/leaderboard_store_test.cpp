// The desktop leaderboards in SQLite: bests and ranks per time span, ties, player-centred
// windows, the pruning that keeps the file small without changing any answer, and recovery
// from a damaged file.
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

DateTime At(int day, int hour, int minute = 0) {
    return *DateTime::FromParts(2024, 3, day, hour, minute);
}

// A store with the local player and no rows.
class LeaderboardStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { me_ = store_.LocalPlayerId("Me"); }
    void Report(const std::string& player, std::int64_t value, DateTime at) {
        ASSERT_TRUE(store_.Report("board", player, value, at));
    }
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

    LeaderboardStore store_{":memory:"};
    std::string me_;
};

using Lines = std::vector<std::string>;

TEST_F(LeaderboardStoreTest, RowsOfUnknownPlayersAreNotListed) {
    // Every listed row carries its player's name, so a row whose player has no profile (a
    // damaged or hand-edited file) stays out instead of showing a blank name.
    Report("ghost", 999, At(10, 12));
    Report(me_, 5, At(10, 12));
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(10, 13));
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].playerName, "Me");
    EXPECT_EQ(r.rows[0].rank, 1);
}

// Players other than the local one come only from seeding; the seed's own rows go to a
// board of their own so that "board" starts empty.
class RankedStoreTest : public LeaderboardStoreTest {
  protected:
    void SetUp() override {
        LeaderboardStoreTest::SetUp();
        store_.Seed({"seedboard", "Seed", 1, 2}, At(1, 0));
        ann_ = "seed-astrid";
        bob_ = "seed-mateo";
        cid_ = "seed-yuki";
        dee_ = "seed-oskar";
    }
    std::string ann_, bob_, cid_, dee_;
};

TEST_F(RankedStoreTest, ReportedScoresComeBackAsEachPlayersBest) {
    Report(me_, 120, At(10, 9));
    Report(me_, 300, At(10, 10));
    Report(me_, 200, At(10, 11));
    Report(ann_, 250, At(10, 9));
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(10, 12));
    ASSERT_TRUE(r.success);
    EXPECT_EQ(Rows(r), (Lines{me_ + ":300:1", ann_ + ":250:2"}));
    ASSERT_TRUE(r.playerEntry);
    EXPECT_EQ(r.playerEntry->value, 300);
    EXPECT_EQ(r.playerEntry->rank, 1);
    EXPECT_EQ(r.playerEntry->playerName, "Me");
    EXPECT_EQ(r.playerEntry->date, At(10, 10)) << "when the best was reached";
    EXPECT_EQ(r.rows[1].playerName, "Astrid");
    EXPECT_EQ(r.totalEntries, 2);
}

TEST_F(RankedStoreTest, SpansSeeOnlyTheirRows) {
    // Now: Sunday 17 March 2024, 15:00. The week reaches back to 10 March 15:00; the day to
    // 17 March 00:00.
    const DateTime now = At(17, 15);
    Report(me_, 900, At(1, 12));    // a month ago
    Report(me_, 500, At(10, 16));   // 6 days 23 hours ago: in the week
    Report(me_, 300, At(17, 0));    // the first moment of today
    Report(ann_, 800, At(10, 14));  // 7 days 1 hour ago: not in the week
    Report(ann_, 100, At(16, 23, 59));
    Report(bob_, 400, At(17, 14));

    struct Case {
        LeaderboardTimeSpan span;
        Lines rows;
    };
    const Case cases[] = {
        {LeaderboardTimeSpan::AllTime, {me_ + ":900:1", ann_ + ":800:2", bob_ + ":400:3"}},
        {LeaderboardTimeSpan::Weekly, {me_ + ":500:1", bob_ + ":400:2", ann_ + ":100:3"}},
        {LeaderboardTimeSpan::Daily, {bob_ + ":400:1", me_ + ":300:2"}},
    };
    for (const Case& c : cases) {
        const ScoreResult r = Query(c.span, now);
        EXPECT_EQ(Rows(r), c.rows) << TimeSpanName(c.span);
        EXPECT_EQ(r.totalEntries, static_cast<int>(c.rows.size()));
    }
    // Early on Monday the day holds nothing yet.
    const ScoreResult monday = Query(LeaderboardTimeSpan::Daily, At(18, 0, 1));
    EXPECT_TRUE(monday.success);
    EXPECT_TRUE(monday.rows.empty());
    EXPECT_FALSE(monday.playerEntry);
}

TEST_F(RankedStoreTest, TiesShareARankAndListInTheOrderReached) {
    Report(ann_, 500, At(10, 12));
    Report(bob_, 700, At(10, 13));
    Report(me_, 500, At(10, 11));  // reached 500 before ann
    Report(cid_, 500, At(10, 14));
    Report(dee_, 100, At(10, 9));
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(11, 0));
    EXPECT_EQ(Rows(r), (Lines{bob_ + ":700:1", me_ + ":500:2", ann_ + ":500:2", cid_ + ":500:2",
                              dee_ + ":100:5"}));
    // A player who equals their own best later keeps the earlier date.
    Report(ann_, 500, At(10, 10));
    EXPECT_EQ(Rows(Query(LeaderboardTimeSpan::AllTime, At(11, 0)))[1], ann_ + ":500:2");
}

TEST_F(RankedStoreTest, PlayerCentredWindowsStayInsideTheBoard) {
    // Seven entries: values 70 down to 10; the local player's place varies.
    const std::string others[] = {ann_, bob_, cid_, dee_, "seed-lena", "seed-ravi"};
    struct Case {
        int myPlace;  // 1-based among 7
        int rows;
        int firstRank;
    };
    const Case cases[] = {
        {1, 3, 1}, {4, 3, 3}, {7, 3, 5}, {4, 4, 3}, {2, 5, 1}, {6, 5, 3}, {4, 25, 1}, {4, 1, 4},
    };
    for (const Case& c : cases) {
        LeaderboardStore store(":memory:");
        const std::string me = store.LocalPlayerId("Me");
        store.Seed({"seedboard", "Seed", 1, 2}, At(1, 0));
        int other = 0;
        for (int place = 1; place <= 7; ++place) {
            const std::string& who = place == c.myPlace ? me : others[other++];
            store.Report("board", who, 80 - 10 * place, At(10, 12));
        }
        ScoreQuery q;
        q.leaderboardId = "board";
        q.start = LeaderboardStart::PlayerCentered;
        q.rowCount = c.rows;
        const ScoreResult r = store.Query(q, me, At(11, 0));
        const int expectedRows = std::min(c.rows, 7);
        ASSERT_EQ(static_cast<int>(r.rows.size()), expectedRows)
            << "place " << c.myPlace << " rows " << c.rows;
        EXPECT_EQ(r.rows.front().rank, c.firstRank) << "place " << c.myPlace << " rows " << c.rows;
        const bool mine = std::any_of(r.rows.begin(), r.rows.end(),
                                      [&](const LeaderboardEntry& e) { return e.playerId == me; });
        EXPECT_TRUE(mine);
        ASSERT_TRUE(r.playerEntry);
        EXPECT_EQ(r.playerEntry->rank, c.myPlace);
    }
}

TEST_F(RankedStoreTest, APlayerWithoutAnEntryGetsNoCentredRowsButTheTopStillShows) {
    Report(ann_, 10, At(10, 12));
    const ScoreResult centred =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::PlayerCentered, 1);
    EXPECT_TRUE(centred.success);
    EXPECT_TRUE(centred.rows.empty());
    EXPECT_FALSE(centred.playerEntry);
    EXPECT_EQ(centred.totalEntries, 1);
    const ScoreResult top = Query(LeaderboardTimeSpan::AllTime, At(11, 0));
    EXPECT_EQ(Rows(top), Lines{ann_ + ":10:1"});
    EXPECT_FALSE(top.playerEntry);
}

TEST_F(RankedStoreTest, TheSocialCollectionHoldsOnlyTheLocalPlayer) {
    Report(ann_, 900, At(10, 12));
    Report(me_, 10, At(10, 12));
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, At(11, 0),
                                LeaderboardStart::TopScores, 10, LeaderboardCollection::Social);
    EXPECT_EQ(Rows(r), Lines{me_ + ":10:1"});
}

TEST_F(RankedStoreTest, RowCountIsClampedAndTopListsStopThere) {
    for (int i = 0; i < 8; ++i) {
        Report(i == 0 ? me_ : "seed-" + std::string(i % 2 ? "emil" : "noor"), i, At(10, 12));
    }
    Report(ann_, 3, At(10, 12));
    Report(bob_, 4, At(10, 12));
    const ScoreResult one =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::TopScores, 0);
    EXPECT_EQ(one.query.rowCount, 1);
    EXPECT_EQ(one.rows.size(), 1u);
    const ScoreResult many =
        Query(LeaderboardTimeSpan::AllTime, At(11, 0), LeaderboardStart::TopScores, 1000);
    EXPECT_EQ(many.query.rowCount, kMaxLeaderboardRows);
    EXPECT_EQ(many.rows.size(), 5u) << "one row per player";
}

// Pruning must never change an answer: compare against every reported row kept in memory.
TEST_F(RankedStoreTest, PruningKeepsEveryAnswerOfEverySpan) {
    const std::string players[] = {me_, ann_, bob_, cid_};
    struct Row {
        std::string player;
        std::int64_t value;
        DateTime at;
    };
    std::vector<Row> all;
    RandomState random(42);
    DateTime t = At(1, 0);
    for (int i = 0; i < 400; ++i) {
        t = t.AddMinutes(random.Range(1, 400));
        const Row row{players[random.Range(0, 4)], random.Range(0, 1000), t};
        all.push_back(row);
        Report(row.player, row.value, row.at);
    }
    EXPECT_LT(store_.RowCount("board"), 120) << "beaten rows are gone";

    for (int probe = 0; probe < 6; ++probe) {
        const DateTime now = t.AddHours(-24.0 * probe * 5);
        for (auto span : {LeaderboardTimeSpan::AllTime, LeaderboardTimeSpan::Weekly,
                          LeaderboardTimeSpan::Daily}) {
            const DateTime start = LeaderboardStore::SpanStart(span, now);
            std::map<std::string, std::int64_t> best;
            for (const Row& r : all) {
                if (r.at < start) continue;
                auto [it, fresh] = best.emplace(r.player, r.value);
                if (!fresh) it->second = std::max(it->second, r.value);
            }
            const ScoreResult got = Query(span, now);
            ASSERT_EQ(got.rows.size(), best.size()) << TimeSpanName(span) << " probe " << probe;
            for (const LeaderboardEntry& e : got.rows) {
                EXPECT_EQ(e.value, best[e.playerId]) << TimeSpanName(span) << " probe " << probe;
            }
        }
    }
}

TEST_F(RankedStoreTest, ADecliningPlayerKeepsABoundedHistoryAndTheirBest) {
    DateTime t = At(1, 0);
    for (int i = 0; i < LeaderboardStore::kMaxRowsPerPlayer + 50; ++i) {
        Report(me_, 100000 - i, t);
        t = t.AddMinutes(1);
    }
    EXPECT_LE(store_.RowCount("board"), LeaderboardStore::kMaxRowsPerPlayer);
    const ScoreResult r = Query(LeaderboardTimeSpan::AllTime, t);
    ASSERT_TRUE(r.playerEntry);
    EXPECT_EQ(r.playerEntry->value, 100000);
}

TEST(LeaderboardSeed, AddsPlausiblePlayersOncePerBoard) {
    LeaderboardStore store(":memory:");
    const std::string me = store.LocalPlayerId("Me");
    const LeaderboardInfo board{"endless", "Endless", 1000, 9000};
    store.Seed(board, At(17, 15));
    const int rows = store.RowCount("endless");
    EXPECT_GE(rows, 8);
    store.Seed(board, At(20, 15));
    EXPECT_EQ(store.RowCount("endless"), rows) << "seeded once";

    ScoreQuery q;
    q.leaderboardId = "endless";
    q.rowCount = 25;
    const ScoreResult all = store.Query(q, me, At(17, 15));
    ASSERT_GE(all.rows.size(), 8u);
    for (const LeaderboardEntry& e : all.rows) {
        EXPECT_GE(e.value, 1000);
        EXPECT_LE(e.value, 9000);
        EXPECT_FALSE(e.playerName.empty());
    }
    // The spans differ on a fresh install: some players played this week, a few today.
    q.timeSpan = LeaderboardTimeSpan::Weekly;
    const auto weekly = store.Query(q, me, At(17, 15)).rows.size();
    q.timeSpan = LeaderboardTimeSpan::Daily;
    const auto daily = store.Query(q, me, At(17, 15)).rows.size();
    EXPECT_LT(weekly, all.rows.size());
    EXPECT_GT(weekly, 0u);
    EXPECT_LT(daily, weekly);
    EXPECT_GT(daily, 0u);
}

TEST(LeaderboardNames, AreCleanedAndBounded) {
    struct Case {
        std::string in, out;
    };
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
    EXPECT_EQ(store.LocalPlayerId("Second"), me) << "one local profile";
    EXPECT_EQ(store.PlayerName(me), "First");
    EXPECT_TRUE(store.SetPlayerName(me, "  Renamed\n"));
    EXPECT_EQ(store.PlayerName(me), "Renamed");
}

class LeaderboardFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tundrix-leaderboards-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        path_ = (dir_ / "sub" / "leaderboards.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    int DamagedCopies() const {
        int n = 0;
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
        LeaderboardStore store(path_);
        EXPECT_FALSE(store.InMemory());
        me = store.LocalPlayerId("Me");
        ASSERT_TRUE(store.Report("board", me, 77, At(10, 10)));
    }
    LeaderboardStore again(path_);
    EXPECT_EQ(again.LocalPlayerId("Other"), me);
    ScoreQuery q;
    q.leaderboardId = "board";
    const ScoreResult r = again.Query(q, me, At(10, 11));
    ASSERT_TRUE(r.playerEntry);
    EXPECT_EQ(r.playerEntry->value, 77);
}

TEST_F(LeaderboardFileTest, ADamagedFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Not a database at all; and a database whose tables are not ours.
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"truncated header", std::string("SQLite format 3\0", 16) + std::string(100, '\x01')},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        std::ofstream(path_, std::ios::binary) << c.bytes;
        LogCapture log;
        LeaderboardStore store(path_);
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
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (x TEXT); INSERT INTO scores VALUES ('a')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    LeaderboardStore store(path_);
    EXPECT_TRUE(log.Contains("was damaged")) << log.Text();
    EXPECT_EQ(DamagedCopies(), 1);
    EXPECT_TRUE(store.Report("board", store.LocalPlayerId("Me"), 5, At(10, 10)));
}

TEST_F(LeaderboardFileTest, AFolderThatCannotBeMadeKeepsTheBoardsInMemory) {
    fs::create_directories(dir_);
    std::ofstream((dir_ / "sub").string()) << "a file where the folder should be";
    LogCapture log;
    LeaderboardStore store(path_);
    EXPECT_TRUE(store.InMemory());
    EXPECT_TRUE(log.Contains("kept in memory"));
    const std::string me = store.LocalPlayerId("Me");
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
        LeaderboardStore elsewhere(target);
        me = elsewhere.LocalPlayerId("Me");
        ASSERT_TRUE(elsewhere.Report("board", me, 500, At(10, 10)));
    }
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes(target);
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a link to a database elsewhere");
        const fs::path linkTo =
            dangling ? dir_ / "outside" / "made-by-the-game.db" : fs::path(target);
        fs::remove(path_);
        fs::create_symlink(linkTo, path_);
        engine::LogCapture log;
        {
            LeaderboardStore store(path_);
            EXPECT_TRUE(store.InMemory());
            ScoreQuery q;
            q.leaderboardId = "board";
            EXPECT_FALSE(store.Query(q, me, At(10, 11)).playerEntry) << "the linked file was read";
            EXPECT_TRUE(store.Report("board", store.LocalPlayerId("Me"), 7, At(10, 12)));
        }
        EXPECT_TRUE(log.Contains("link")) << log.Text();
        EXPECT_FALSE(fs::exists(dir_ / "outside" / "made-by-the-game.db"));
        EXPECT_EQ(bytes(target), before) << "the linked file was written";
    }
}

}  // namespace
}  // namespace engine::platform
