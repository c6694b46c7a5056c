// The desktop game-services client: sign-in state, answers a few frames later, reports and
// loads through the database, and the failure switches.
#include "platform/local_game_services.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

// Runs LocalGameServices by calling Pump by hand, with no engine around it and an in-memory
// database behind it. A request only queues its answer; the callback runs inside a later Pump,
// after signInFrames or replyFrames calls. The helpers wrap a request, the exact wait and the
// answer into one call, while tests about timing pump for themselves. Nothing is reported or
// loaded before Activate and a finished sign-in, apart from games handed in through
// KeepSignedOutGame. The time is pinned to a Sunday afternoon and moved by tests that need several
// days.
class LocalGameServicesTest : public ::testing::Test {
  protected:
    // A fresh copy each time, so a test can change one switch and hand the result to SetSettings.
    // It is static because client_ is built from it before SetUp runs.
    static LocalGameServicesSettings Settings() {
        LocalGameServicesSettings s;
        s.databasePath = ":memory:";
        s.playerName = "Tester";
        s.boards = {{"endless", "Endless"},
                    {"adventure", "Adventure"},
                    {"level", "Level", LeaderboardKeeps::Records}};
        // Both waits are longer than one frame, so a test can look at the frame just before the
        // answer is due.
        s.signInFrames = 5;
        s.replyFrames = 2;
        // With this off the open and closed state of the leaderboard screen can still be followed
        // through ShowingLeaderboardUI.
        s.present = false;
        return s;
    }
    void SetUp() override { DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 17, 15)); }
    void TearDown() override { DateTime::SetNowOverride(std::nullopt); }

    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) client_->Pump(1.0f / 60.0f);
    }
    // Activates, signs in and drains the answer.
    void SignIn() {
        client_->Activate();
        bool answered = false;
        // The callback writes to a local variable, so it has to run before this function returns;
        // the pumping below sees to that. A refused sign-in leaves answered false as well and
        // fails the assertion.
        client_->Authenticate([&](bool ok, const std::string&) { answered = ok; });
        Pump(Settings().signInFrames);
        ASSERT_TRUE(answered);
    }
    bool Report(std::int64_t value, const std::string& board) {
        // Empty until the callback runs, which tells a missing answer from the answer false. A
        // missing one fails the check and is then returned as false.
        std::optional<bool> ok;
        client_->ReportScore(value, board, [&](bool success) { ok = success; });
        Pump(Settings().replyFrames);
        EXPECT_TRUE(ok.has_value()) << "answered after the reply frames";
        return ok.value_or(false);
    }
    ScoreResult Load(ScoreQuery q) {
        std::optional<ScoreResult> got;
        // The result arrives by reference, so it is copied out to outlive the callback.
        client_->LoadScores(q, [&](const ScoreResult& r) { got = r; });
        Pump(Settings().replyFrames);
        EXPECT_TRUE(got.has_value());
        return got.value_or(ScoreResult{});
    }

    // Built but not activated, so that tests can try the client before activation.
    std::unique_ptr<LocalGameServices> client_ = std::make_unique<LocalGameServices>(Settings());
};

TEST_F(LocalGameServicesTest, SignInTakesItsFramesAndSignOutIsImmediate) {
    // Constructing the client is enough to make it the current one; Activate has not been called
    // yet.
    EXPECT_EQ(GameServicesClient::Current(), client_.get());
    client_->Activate();
    EXPECT_FALSE(client_->IsAuthenticated());
    EXPECT_EQ(client_->LocalUserName(), "");
    std::vector<std::string> answers;
    client_->Authenticate([&](bool ok, const std::string&) { answers.push_back(ok ? "a" : "-"); });
    // A second request while the first runs gets the same answer, once.
    client_->Authenticate([&](bool ok, const std::string&) { answers.push_back(ok ? "b" : "-"); });
    // Four of the five frames: nobody has been answered. The fifth, below, answers both requests
    // in the order they were made.
    Pump(Settings().signInFrames - 1);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(client_->IsAuthenticated());
    Pump();
    EXPECT_EQ(answers, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(client_->IsAuthenticated());
    EXPECT_EQ(client_->LocalUserName(), "Tester");
    EXPECT_FALSE(client_->LocalUserId().empty());

    client_->SignOut();
    // No Pump in between: signing out takes effect in the call itself, and the user id is empty at
    // once.
    EXPECT_FALSE(client_->IsAuthenticated());
    EXPECT_EQ(client_->LocalUserId(), "");
}

TEST_F(LocalGameServicesTest, SignOutDuringSignInCallsItOff) {
    client_->Activate();
    std::optional<bool> answer;
    client_->Authenticate([&](bool ok, const std::string&) { answer = ok; });
    // Two of the five sign-in frames, so the request is still under way when it is called off.
    Pump(2);
    client_->SignOut();
    // Longer than the sign-in had left to run, so a late success would still be caught.
    Pump(Settings().signInFrames + Settings().replyFrames);
    // An empty optional does not equal false, so this also proves that the waiting callback was
    // answered and not dropped.
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(client_->IsAuthenticated());
}

TEST_F(LocalGameServicesTest, NothingWorksBeforeActivation) {
    std::optional<bool> answer;
    client_->Authenticate([&](bool ok, const std::string&) { answer = ok; });
    // The refusal comes after the reply wait, not the longer sign-in wait, and like other answers
    // it comes through the Pump.
    Pump(Settings().replyFrames);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(client_->IsAuthenticated());
}

TEST_F(LocalGameServicesTest, EveryReportedGameComesBackInTheNextLoadAndNothingElse) {
    SignIn();
    EXPECT_TRUE(Report(4200, "endless"));
    EXPECT_TRUE(Report(3000, "endless")) << "a lower game is an entry too";
    ScoreQuery q;
    q.leaderboardId = "endless";
    const ScoreResult r = Load(q);
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.rows.size(), 2u) << "the two games, and no made-up rivals";
    EXPECT_EQ(r.totalEntries, 2);
    EXPECT_EQ(r.rows[0].value, 4200);
    EXPECT_EQ(r.rows[1].value, 3000);
    EXPECT_EQ(r.rows[1].rank, 2);
    for (const LeaderboardEntry& e : r.rows) {
        EXPECT_EQ(e.playerId, client_->LocalUserId());
        EXPECT_EQ(e.playerName, "Tester");
    }
    ASSERT_TRUE(r.playerEntry);
    EXPECT_EQ(r.playerEntry->value, 4200);
    EXPECT_EQ(r.playerEntry->rank, 1);
    // The other boards stay empty until something is played there.
    q.leaderboardId = "adventure";
    const ScoreResult adventure = Load(q);
    EXPECT_TRUE(adventure.success);
    EXPECT_TRUE(adventure.rows.empty());
    EXPECT_EQ(client_->Store().PlayerCount(), 1);
}

// A player who never signed in still finds every game they finished on the boards, each with
// the time it was played, as soon as they sign in; and the boards' own rules still apply.
TEST_F(LocalGameServicesTest, GamesFinishedSignedOutAreOnTheBoardsAfterSignInWithTheirDates) {
    client_->Activate();
    const DateTime sunday = *DateTime::FromParts(2024, 3, 17, 15);
    EXPECT_TRUE(client_->KeepSignedOutGame(700, "endless"));
    EXPECT_TRUE(client_->KeepSignedOutGame(4, "level"));
    EXPECT_TRUE(client_->KeepSignedOutGame(3, "level")) << "taken, though not a record";
    {
        LogCapture log;
        EXPECT_FALSE(client_->KeepSignedOutGame(5, "nonsense"));
        EXPECT_TRUE(log.Contains("unknown leaderboard"));
    }
    const DateTime monday = *DateTime::FromParts(2024, 3, 18, 9);
    DateTime::SetNowOverride(monday);
    EXPECT_TRUE(client_->KeepSignedOutGame(250, "endless"));
    EXPECT_FALSE(client_->IsAuthenticated()) << "keeping a game signs nobody in";
    EXPECT_FALSE(Load({"endless"}).success) << "the boards are shown to a signed-in player";

    // Later than both games, so a game stamped at sign-in would carry a date that neither check
    // below accepts.
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 18, 20));
    SignIn();
    ScoreQuery q{"endless"};
    const ScoreResult endless = Load(q);
    ASSERT_EQ(endless.rows.size(), 2u);
    EXPECT_EQ(endless.rows[0].value, 700);
    EXPECT_EQ(endless.rows[0].date, sunday) << "stamped when it was played, not at sign-in";
    EXPECT_EQ(endless.rows[1].value, 250);
    EXPECT_EQ(endless.rows[1].date, monday);
    EXPECT_EQ(endless.rows[1].playerId, client_->LocalUserId());
    q.timeSpan = LeaderboardTimeSpan::Daily;
    ASSERT_EQ(Load(q).rows.size(), 1u) << "Sunday's game is not today's";
    q = ScoreQuery{"level"};
    const ScoreResult level = Load(q);
    ASSERT_EQ(level.rows.size(), 1u) << "the level board keeps records only";
    EXPECT_EQ(level.rows[0].value, 4);
    // The game refused for its unknown board left no row behind.
    EXPECT_EQ(client_->Store().RowCount("nonsense"), 0);

    // Signed in, reports go the usual way; signed out again, games are kept again.
    EXPECT_TRUE(Report(900, "endless"));
    client_->SignOut();
    EXPECT_TRUE(client_->KeepSignedOutGame(10, "endless"));
    // 700 and 250 kept before the sign-in, 900 reported during it and 10 kept after it make four
    // rows.
    EXPECT_EQ(client_->Store().RowCount("endless"), 4);

    // The failure switch covers keeping too.
    LocalGameServicesSettings s = Settings();
    s.failReports = true;
    // Settings can be changed on a running client. The store and its four rows stay as they are.
    client_->SetSettings(s);
    EXPECT_FALSE(client_->KeepSignedOutGame(11, "endless"));
    EXPECT_EQ(client_->Store().RowCount("endless"), 4);
}

TEST_F(LocalGameServicesTest, AnswersComeOnlyThroughThePump) {
    SignIn();
    bool reported = false;
    bool loaded = false;
    client_->ReportScore(1, "level", [&](bool) { reported = true; });
    client_->LoadScores({"level"}, [&](const ScoreResult&) { loaded = true; });
    EXPECT_FALSE(reported);
    EXPECT_FALSE(loaded);
    // One of the two reply frames. Both requests were made in the same frame, so both answers are
    // due on the next one.
    Pump(Settings().replyFrames - 1);
    EXPECT_FALSE(reported);
    Pump();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(loaded);
}

TEST_F(LocalGameServicesTest, RequestsThatCannotSucceedAnswerFailure) {
    // Signed out.
    client_->Activate();
    LogCapture log;
    // The failure is an answer too: it arrives after the usual frames, and Report checks that it
    // does.
    EXPECT_FALSE(Report(10, "endless"));
    EXPECT_TRUE(log.Contains("not signed in"));
    ScoreQuery q{"endless"};
    EXPECT_FALSE(Load(q).success);

    // This calls Activate a second time, which the client accepts.
    SignIn();
    // An id the service does not know.
    EXPECT_FALSE(Report(10, "nonsense"));
    q.leaderboardId = "nonsense";
    const ScoreResult unknown = Load(q);
    EXPECT_FALSE(unknown.success);
    EXPECT_NE(unknown.error.find("unknown"), std::string::npos);

    // The failure switches.
    LocalGameServicesSettings s = Settings();
    s.failReports = true;
    s.failLoads = true;
    client_->SetSettings(s);
    EXPECT_FALSE(Report(10, "endless"));
    q.leaderboardId = "endless";
    EXPECT_FALSE(Load(q).success);
    EXPECT_TRUE(Load(q).rows.empty());
    // The switches act on requests made from now on, and nothing of the earlier failures lingers.
    s.failReports = s.failLoads = false;
    client_->SetSettings(s);
    EXPECT_TRUE(Report(10, "endless"));
    EXPECT_TRUE(Load(q).success);
}

TEST_F(LocalGameServicesTest, SignInCanBeToldToFail) {
    LocalGameServicesSettings s = Settings();
    s.failSignIn = true;
    client_->SetSettings(s);
    client_->Activate();
    std::optional<bool> answer;
    client_->Authenticate([&](bool ok, const std::string&) { answer = ok; });
    // A failing sign-in takes as long as one that succeeds.
    Pump(s.signInFrames);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(client_->IsAuthenticated());
}

TEST_F(LocalGameServicesTest, SpansFollowTheClock) {
    SignIn();
    Report(9000, "adventure");  // Sunday 15:00
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 18, 9));
    Report(100, "adventure");  // Monday 09:00
    ScoreQuery q{"adventure"};
    q.start = LeaderboardStart::PlayerCentered;
    // One row is enough, because the checks read playerEntry, the player's best game in the span.
    q.rowCount = 1;
    q.timeSpan = LeaderboardTimeSpan::Daily;
    // Monday 09:00: the day holds only the 100 just reported, while the week still reaches
    // Sunday's 9000.
    EXPECT_EQ(Load(q).playerEntry->value, 100);
    q.timeSpan = LeaderboardTimeSpan::Weekly;
    EXPECT_EQ(Load(q).playerEntry->value, 9000);
    // The week now starts on 17 March at 16:00. Sunday's game, at 15:00, is an hour too old, and
    // Monday's 100 becomes the best of the week.
    DateTime::SetNowOverride(*DateTime::FromParts(2024, 3, 24, 16));
    EXPECT_EQ(Load(q).playerEntry->value, 100) << "Sunday's row left the week";
    q.timeSpan = LeaderboardTimeSpan::AllTime;
    EXPECT_EQ(Load(q).playerEntry->value, 9000);
}

TEST_F(LocalGameServicesTest, TheLeaderboardScreenNeedsASignedInPlayer) {
    client_->Activate();
    LogCapture log;
    // Refused with a message in the log, and no screen is queued to open after the sign-in.
    client_->ShowLeaderboardUI();
    EXPECT_FALSE(client_->ShowingLeaderboardUI());
    EXPECT_TRUE(log.Contains("signed-in"));
    SignIn();
    client_->ShowLeaderboardUI();
    EXPECT_TRUE(client_->ShowingLeaderboardUI());
    client_->SignOut();
    EXPECT_FALSE(client_->ShowingLeaderboardUI()) << "signing out closes it";
}

TEST_F(LocalGameServicesTest, ThePlayerNameComesFromTheSettingAndStays) {
    LocalGameServicesSettings s = Settings();
    s.playerName = "";
    // The fixture's client goes first, so that only one client exists when the new one is made.
    client_.reset();
    auto fresh = std::make_unique<LocalGameServices>(s);
    fresh->Activate();
    fresh->Authenticate(nullptr);
    for (int i = 0; i < s.signInFrames; ++i) fresh->Pump(0.016f);
    EXPECT_EQ(fresh->LocalUserName(), SystemUserName()) << "the login name by default";
    // Without this the comparison above could pass with two empty names.
    EXPECT_FALSE(SystemUserName().empty());
    fresh->ReportScore(500, "endless", nullptr);

    // A new name is the name of every entry, the games played before it too.
    fresh->SetLocalPlayerName("  New\tName ");
    EXPECT_EQ(fresh->LocalUserName(), "NewName");
    EXPECT_EQ(fresh->PlayerName(), "NewName");
    fresh->ReportScore(600, "endless", nullptr);
    ScoreQuery q{"endless"};
    std::optional<ScoreResult> r;
    // Asked in the same frame as the second report, and the result must still hold both games: a
    // report made first is seen by a load made after it.
    fresh->LoadScores(q, [&](const ScoreResult& got) { r = got; });
    for (int i = 0; i < s.replyFrames; ++i) fresh->Pump(0.016f);
    ASSERT_TRUE(r && r->rows.size() == 2u);
    for (const LeaderboardEntry& e : r->rows) EXPECT_EQ(e.playerName, "NewName");
}

TEST(LocalGameServicesSetup, BadBoardListsAndTheEnvironment) {
    LocalGameServicesSettings s;
    s.databasePath = ":memory:";
    s.present = false;
    // Two entries survive. The one without an id is left out, the second "a" is left out with a
    // message, and "b" is kept although it has no title.
    s.boards = {{"a", "A"}, {"", "empty"}, {"a", "again"}, {"b", ""}};
    setenv("TUNDRIX_PLAYER_NAME", "Envy", 1);
    // A list split at commas. "report" turns on failReports alone; the unknown word is logged and
    // does not spoil the rest.
    setenv("TUNDRIX_GAMES_FAIL", "report,nope", 1);
    LogCapture log;
    const LocalGameServicesSettings env = LocalGameServicesSettings::FromEnvironment(s);
    // Cleared as soon as they have been read, so they do not reach other tests in this process.
    unsetenv("TUNDRIX_PLAYER_NAME");
    unsetenv("TUNDRIX_GAMES_FAIL");
    EXPECT_EQ(env.playerName, "Envy");
    EXPECT_TRUE(env.failReports);
    EXPECT_FALSE(env.failLoads);
    EXPECT_TRUE(log.Contains("nope"));
    LocalGameServices client(env);
    ASSERT_EQ(client.Boards().size(), 2u);
    EXPECT_EQ(client.Boards()[0].id, "a");
    EXPECT_EQ(client.Boards()[1].title, "b") << "an untitled board shows its id";
    EXPECT_TRUE(log.Contains("listed twice"));
}

}  // namespace
}  // namespace engine::platform
