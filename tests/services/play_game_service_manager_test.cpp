// PlayGameServiceManager over the scripted game-services client: the start-up choice between a
// silent sign-in and the login offer, the sign-in rules, reports only while signed in, the
// loads and their events, and the flag that carries the choice to the next run.
#include "services/play_game_service_manager.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/prefs/preferences.h"
#include "levels/game_manager.h"
#include "scene/screen_wiring.h"
#include "tests/support/services_fixture.h"
#include "tests/support/platform_fakes.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

using engine::platform::LeaderboardCollection;
using engine::platform::LeaderboardEntry;
using engine::platform::LeaderboardTimeSpan;
using testing_support::FakeGameServices;

// The three names differ so that a recorded call shows which board was addressed.
constexpr const char* kEndless = "board.endless";
constexpr const char* kAdventure = "board.adventure";
constexpr const char* kLevel = "board.level";

// Counts the offers; the menu's own rules stay as they are.
class LoginProbe : public LoginMenu {
  public:
    int offers = 0;
    // The count goes up before the menu's own rules run, so an offer is counted even if those
    // rules then decide not to open the menu.
    bool Show() override {
        ++offers;
        return LoginMenu::Show();
    }
};

// A scene with the login offer and a manager started on it. The fake client answers only when
// told, so every test says when the service speaks.
class GameServicesTest : public services_test::EngineTest {
  protected:
    // The login object sits under the UI object and starts inactive, as a menu nobody has opened
    // yet. Pointing UIManager's LoginMenu at the probe puts it in the place where the manager's
    // offer arrives.
    GameServicesTest() {
        engine::SceneObject& uiObj = Scene().CreateObject("UI");
        ui = &uiObj.AddComponent<UIManager>();
        uiObj.AddComponent<scene::ScreenWiring>();
        engine::SceneObject& loginObj = Scene().CreateObject("Login", &uiObj.GetTransform());
        loginObj.SetActive(false);
        login = &loginObj.AddComponent<LoginProbe>();
        ui->LoginMenu = login.Get();
    }

    // The same preferences the manager reads. A flag meant to steer its start-up has to be stored
    // before Start is called.
    engine::Preferences& Prefs() { return engine_->Prefs(); }

    // The board names are set between adding the component and the frame that runs its start-up,
    // so they are in place before any board is used. That frame activates the client and then
    // either signs in or offers the login, depending on the stored flag.
    PlayGameServiceManager& Start() {
        PlayGameServiceManager& m =
            Scene().CreateObject("services").AddComponent<PlayGameServiceManager>();
        m.EndlessLeaderboardId = kEndless;
        m.AdventureLeaderboardId = kAdventure;
        m.LevelLeaderboardId = kLevel;
        Frames(1);
        return m;
    }
    // Started and signed in.
    PlayGameServiceManager& SignedIn() {
        // Meant for a run without a stored sign-in: Start then only makes the offer, and
        // Authenticate sends the one request that CompleteAuth answers. SignetIn has already been
        // raised when this returns, so a handler added afterwards does not hear it.
        PlayGameServiceManager& m = Start();
        m.Authenticate();
        games.CompleteAuth(true);
        return m;
    }

    // In place before any test calls Start, so the manager finds a client at its start-up. It
    // holds requests until a Complete call answers them, which lets a test look at the state in
    // between.
    FakeGameServices games;
    engine::Ref<UIManager> ui;
    engine::Ref<LoginProbe> login;
};

TEST_F(GameServicesTest, AFirstStartOffersTheLoginAndSignsNothingIn) {
    PlayGameServiceManager& m = Start();
    EXPECT_EQ(games.calls, std::vector<std::string>{"Activate"});
    EXPECT_EQ(login->offers, 1);
    EXPECT_FALSE(m.Authenticated());
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());
    // The default of -1 tells a flag that was never stored from a stored 0.
    EXPECT_EQ(Prefs().GetInt("IsSignetIn", -1), -1) << "declining the offer stores nothing";
}

TEST_F(GameServicesTest, APlayerWhoSignedInBeforeIsSignedInSilently) {
    Prefs().SetInt("IsSignetIn", 1);
    PlayGameServiceManager& m = Start();
    EXPECT_EQ(games.calls, (std::vector<std::string>{"Activate", "Authenticate"}));
    EXPECT_EQ(login->offers, 0);

    int signedIn = 0;
    // Adding the handler after Start is early enough, because the silent sign-in is still waiting
    // for its answer.
    m.SignetIn.Add([&] { ++signedIn; });
    games.CompleteAuth(true);
    EXPECT_EQ(signedIn, 1);
    EXPECT_TRUE(m.Authenticated());
    EXPECT_EQ(Prefs().GetInt("IsSignetIn", 0), 1);
}

// The whole start of a returning player: the game manager asks for both best scores and the
// highest level, and only a higher level from the service raises the stored one.
TEST_F(GameServicesTest, AfterSignInTheGameLoadsItsValuesBack) {
    Prefs().SetInt("IsSignetIn", 1);
    Prefs().SetInt("max_level", 9);
    PlayGameServiceManager& m = Start();
    Scene().CreateObject("game").AddComponent<GameManager>();
    // The game manager starts while the sign-in is still open, so it is ready when CompleteAuth
    // raises SignetIn and the three loads go out.
    Frames(1);
    int adventureBest = -1;
    m.BestAdventureScoreInited.Add(
        [&](const LeaderboardEntry& e, LeaderboardCollection c, LeaderboardTimeSpan s) {
            adventureBest = static_cast<int>(e.value);
            EXPECT_EQ(c, LeaderboardCollection::Public);
            EXPECT_EQ(s, LeaderboardTimeSpan::AllTime);
        });

    games.CompleteAuth(true);
    ASSERT_EQ(games.pendingLoads.size(), 3u);
    EXPECT_TRUE(games.Called("LoadScores board.adventure all time public player-centred 1"));
    EXPECT_TRUE(games.Called("LoadScores board.endless all time public player-centred 1"));
    EXPECT_TRUE(games.Called("LoadScores board.level all time public player-centred 1"));

    // The answers go to the adventure load, then the endless one, then the level one. The endless
    // board has no rows, which must not disturb the level load after it, and level 7 stays below
    // the stored 9.
    games.CompleteLoad(games.PlayerEntry(4200, 3));
    EXPECT_EQ(adventureBest, 4200);
    games.CompleteLoad(FakeGameServices::NoRows());
    games.CompleteLoad(games.PlayerEntry(7, 12));
    EXPECT_EQ(GameData::MaxLevel(), 9) << "a lower level from the service changes nothing";

    // The earlier loads are used up, so a new one is needed. Its 31 is above 9 and replaces the
    // stored level.
    m.GetMaxLevel();
    games.CompleteLoad(games.PlayerEntry(31, 2));
    EXPECT_EQ(GameData::MaxLevel(), 31);
}

TEST_F(GameServicesTest, AFailedSignInStoresAndRaisesNothing) {
    // With 0 stored, Start only offers the login and the Authenticate below sends the request.
    // With 1 stored, Start has already sent it and that call is ignored as a repeat. Either way
    // one request is open when the failure arrives. The flag must survive the failure: a kept 1
    // lets the next start try again by itself.
    for (int stored : {0, 1}) {
        Prefs().SetInt("IsSignetIn", stored);
        PlayGameServiceManager& m = Start();
        int signedIn = 0;
        m.SignetIn.Add([&] { ++signedIn; });
        m.Authenticate();
        games.CompleteAuth(false, "no connection");
        EXPECT_EQ(signedIn, 0);
        EXPECT_FALSE(m.Authenticated());
        EXPECT_EQ(Prefs().GetInt("IsSignetIn", -1), stored);
        // Nothing is left running: the player can try again.
        const int before = games.CountOf("Authenticate");
        m.Authenticate();
        EXPECT_EQ(games.CountOf("Authenticate"), before + 1);
        // The second attempt is answered and the manager destroyed, so the next pass starts with
        // no open request and no second manager in the scene.
        games.CompleteAuth(false);
        Scene().DestroyImmediate(m.Object());
    }
}

TEST_F(GameServicesTest, ARepeatedSignInIsRefusedWithAWarning) {
    PlayGameServiceManager& m = Start();
    {
        engine::LogCapture log;
        m.Authenticate();
        m.Authenticate();
        EXPECT_EQ(games.CountOf("Authenticate"), 1);
        EXPECT_TRUE(log.Contains("Ignoring repeated call to Authenticate()."));
    }
    games.CompleteAuth(true);
    // The first capture ended with its block, so the warning found here can only come from the
    // call made after the sign-in, not from the repeated call during it.
    engine::LogCapture log;
    m.Authenticate();
    EXPECT_EQ(games.CountOf("Authenticate"), 1) << "signed in already";
    EXPECT_TRUE(log.Contains("Ignoring repeated call to Authenticate()."));
}

TEST_F(GameServicesTest, OnePressOnTheBoardSignsInAndThenShowsIt) {
    PlayGameServiceManager& m = Start();
    // Signed out, the press starts a sign-in and the wish for the board is remembered until the
    // answer comes.
    m.ShowLeaderboard();
    EXPECT_EQ(games.CountOf("Authenticate"), 1);
    EXPECT_FALSE(games.Called("ShowLeaderboardUI")) << "not before the sign-in ends";
    engine::LogCapture log;
    // The second press adds no second wish: after the sign-in the board is shown once.
    m.ShowLeaderboard();
    EXPECT_EQ(games.CountOf("Authenticate"), 1) << "a second press only warns";
    EXPECT_TRUE(log.Contains("Ignoring repeated call"));

    games.CompleteAuth(true);
    EXPECT_EQ(games.CountOf("ShowLeaderboardUI"), 1) << "the board the press asked for, once";
    m.ShowLeaderboard();
    EXPECT_EQ(games.CountOf("ShowLeaderboardUI"), 2) << "signed in: at once";

    // A sign-in that fails shows nothing, and a later sign-in of its own opens no board.
    m.SignOut();
    m.ShowLeaderboard();
    // A failed sign-in has to forget the remembered board. If it did not, the separate sign-in
    // after it would open the board and the count would reach 3 instead of staying at 2.
    games.CompleteAuth(false);
    m.Authenticate();
    games.CompleteAuth(true);
    EXPECT_EQ(games.CountOf("ShowLeaderboardUI"), 2);
}

TEST_F(GameServicesTest, ReportsGoOutOnlyWhileSignedInAndSignedOutGamesAreHandedToBeKept) {
    // Each case ties a board to the method that reports to it and, through a pointer to member, to
    // the event that announces the answer. The same steps then run for all three boards.
    struct Case {
        const char* board;
        std::function<void(PlayGameServiceManager&, int)> report;
        engine::Event<bool> PlayGameServiceManager::*event;
    };
    const std::vector<Case> cases = {
        {kEndless, [](PlayGameServiceManager& m, int v) { m.ReportBestEndlessScore(v); },
         &PlayGameServiceManager::EndlessScoreReported},
        {kAdventure, [](PlayGameServiceManager& m, int v) { m.ReportBestAdventureScore(v); },
         &PlayGameServiceManager::AdventureScoreReported},
        {kLevel, [](PlayGameServiceManager& m, int v) { m.ReportLevel(v); },
         &PlayGameServiceManager::LevelReported},
    };
    PlayGameServiceManager& m = Start();
    for (const Case& c : cases) {
        // The handler keeps a reference to this vector, which lives for one pass only. The
        // vector's address is given as the owner so that RemoveOwner can take the handler off at
        // the end of the pass; left in place, it could write to a vector that is gone.
        std::vector<bool> answers;
        (m.*c.event).Add([&](bool ok) { answers.push_back(ok); }, &answers);

        // Signed out, the value goes to KeepSignedOutGame under the same board name, and no report
        // is opened that could later be answered.
        c.report(m, 500);
        EXPECT_TRUE(games.pendingReports.empty()) << c.board << ": signed out, nothing sent";
        EXPECT_TRUE(games.Called(std::string("KeepSignedOutGame ") + c.board + " 500"))
            << c.board << ": the finished game is handed over to be kept";

        m.Authenticate();
        games.CompleteAuth(true);
        // The manager does not filter values by sign: both 0 and -5 are sent while signed in.
        c.report(m, 0);
        c.report(m, -5);
        EXPECT_TRUE(games.Called(std::string("ReportScore ") + c.board + " 0"))
            << "a score of 0 is still reported";
        EXPECT_TRUE(games.Called(std::string("ReportScore ") + c.board + " -5"));
        // Each answer raises the case's event once with its own result, so a refused report is
        // announced as false and not passed over in silence.
        games.CompleteReport(true);
        games.CompleteReport(false);
        EXPECT_EQ(answers, (std::vector<bool>{true, false})) << c.board;

        // This also puts the manager back into the signed-out state that the next pass begins
        // with.
        m.SignOut();
        c.report(m, 900);
        EXPECT_TRUE(games.pendingReports.empty()) << c.board << ": signed out again";
        EXPECT_TRUE(games.Called(std::string("KeepSignedOutGame ") + c.board + " 900"));
        EXPECT_FALSE(games.Called(std::string("KeepSignedOutGame ") + c.board + " 0"))
            << "signed in, the report is the one that keeps it";
        EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "no event signed out";
        (m.*c.event).RemoveOwner(&answers);
    }
}

TEST_F(GameServicesTest, SigningOutIsStoredAndAnnounced) {
    // The successful sign-in has stored 1. Reading 0 afterwards shows that SignOut writes the
    // flag; a removed flag would read as -1.
    PlayGameServiceManager& m = SignedIn();
    int signedOut = 0;
    m.SignetOut.Add([&] { ++signedOut; });
    m.SignOut();
    EXPECT_EQ(signedOut, 1);
    EXPECT_TRUE(games.Called("SignOut"));
    EXPECT_FALSE(m.Authenticated());
    EXPECT_EQ(Prefs().GetInt("IsSignetIn", -1), 0);
}

TEST_F(GameServicesTest, BestScoresAreReadFromTheModesBoard) {
    PlayGameServiceManager& m = SignedIn();
    EXPECT_EQ(m.GetLeaderboardId(GameMode::Adventure), kAdventure);
    EXPECT_EQ(m.GetLeaderboardId(GameMode::Endless), kEndless);
    // Levels has no best-score board of its own and uses the endless one. The level board serves
    // GetMaxLevel and ReportLevel instead.
    EXPECT_EQ(m.GetLeaderboardId(GameMode::Levels), kEndless);

    std::vector<std::string> heard;
    m.BestEndlessScoreInited.Add([&](const LeaderboardEntry& e, auto, auto) {
        heard.push_back("endless " + std::to_string(e.value));
    });
    m.BestAdventureScoreInited.Add([&](const LeaderboardEntry& e, auto, auto) {
        heard.push_back("adventure " + std::to_string(e.value));
    });
    // Because the mode maps to the endless board, the answer arrives through the endless event
    // even though Levels was asked for.
    m.GetBestScore(GameMode::Levels);
    EXPECT_TRUE(games.Called("LoadScores board.endless all time public player-centred 1"));
    games.CompleteLoad(games.PlayerEntry(80, 1));
    m.GetBestScore(GameMode::Adventure);
    games.CompleteLoad(games.PlayerEntry(90, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"endless 80", "adventure 90"}));
}

TEST_F(GameServicesTest, EachSpanLoadRaisesItsOwnEventWithValueAndRank) {
    PlayGameServiceManager& m = SignedIn();
    std::vector<std::string> heard;
    // The inner handler outlives this call, so it copies the name pointer. It refers to heard
    // directly, which lives until the end of the test.
    auto listen = [&](engine::Event<int, int>& e, const char* name) {
        e.Add([&heard, name](int value, int rank) {
            heard.push_back(std::string(name) + " " + std::to_string(value) + "#" +
                            std::to_string(rank));
        });
    };
    listen(m.BestAllTimeScoreLoaded, "all");
    listen(m.BestWeeklyScoreLoaded, "week");
    listen(m.BestDailyScoreLoaded, "day");

    // The spans are asked for in a different order from the one the handlers were added in, so an
    // event raised for the wrong span shows up in the list. The event gives the value first and
    // the rank second: an entry of 10 at rank 4 is heard as "day 10#4".
    m.LoadBestDaily(GameMode::Adventure);
    EXPECT_TRUE(games.Called("LoadScores board.adventure daily public player-centred 1"));
    games.CompleteLoad(games.PlayerEntry(10, 4));
    m.LoadBestWeekly(GameMode::Endless);
    EXPECT_TRUE(games.Called("LoadScores board.endless weekly public player-centred 1"));
    games.CompleteLoad(games.PlayerEntry(20, 3));
    m.LoadBestAllTime(GameMode::Endless);
    games.CompleteLoad(games.PlayerEntry(30, 2));
    EXPECT_EQ(heard, (std::vector<std::string>{"day 10#4", "week 20#3", "all 30#2"}));
}

TEST_F(GameServicesTest, LoadsWithoutAnEntryRaiseNothing) {
    PlayGameServiceManager& m = SignedIn();
    int raised = 0;
    m.BestAllTimeScoreLoaded.Add([&](int, int) { ++raised; });
    m.MaxLevelLoaded.Add([&](int) { ++raised; });

    m.LoadBestAllTime(GameMode::Endless);
    // The load itself succeeds here but has no row for the player. That must not be announced as a
    // score of 0.
    games.CompleteLoad(FakeGameServices::NoRows());
    m.GetMaxLevel();
    engine::platform::ScoreResult failed;
    failed.success = false;
    failed.error = "timeout";
    // Capturing starts just before the failed answer, so the error text in the log belongs to that
    // answer.
    engine::LogCapture log;
    games.CompleteLoad(failed);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(log.Contains("timeout"));
}

TEST_F(GameServicesTest, ABoardValueOutsideTheGamesRangeIsHeldAtItsEnd) {
    PlayGameServiceManager& m = SignedIn();
    std::vector<int> levels;
    m.MaxLevelLoaded.Add([&](int v) { levels.push_back(v); });
    m.GetMaxLevel();
    // 2 to the power of 40 is 1099511627776, far above the int limit of 2147483647. A plain cast
    // would keep its low 32 bits, which are all zero, and report level 0. The value is held at the
    // largest int instead, and its negative at the smallest.
    games.CompleteLoad(games.PlayerEntry(std::int64_t{1} << 40, 1));
    m.GetMaxLevel();
    games.CompleteLoad(games.PlayerEntry(-(std::int64_t{1} << 40), 1));
    EXPECT_EQ(levels,
              (std::vector<int>{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));
}

TEST_F(GameServicesTest, AnswersForAGoneManagerAreDropped) {
    PlayGameServiceManager& m = Start();
    m.Authenticate();
    // The request is still open when the manager goes, so the client answers a callback whose
    // owner no longer exists. The callback has to notice this before it touches the manager; a
    // stored 1 would show that it ran anyway.
    Scene().DestroyImmediate(m.Object());
    games.CompleteAuth(true);
    EXPECT_EQ(Prefs().GetInt("IsSignetIn", -1), -1) << "nobody was left to store it";
}

TEST(GameServicesWithoutClient, TheGamePlaysOffline) {
    // The folder is declared before the engine and so outlives it. No fake client is created here,
    // and each of the calls below has to return without one.
    services_test::TempHome home;
    engine::Engine engine(services_test::HeadlessConfig(home.Path()));
    PlayGameServiceManager& m =
        engine.GetScene().CreateObject("services").AddComponent<PlayGameServiceManager>();
    engine.RunFrame();
    m.Authenticate();
    m.ShowLeaderboard();
    m.ReportBestEndlessScore(10);
    m.GetBestScore(GameMode::Endless);
    m.SignOut();
    EXPECT_FALSE(m.Authenticated());
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());
}

// The choice carries across runs through the preferences file: signed in, the next start signs
// in by itself; signed out, it does not.
TEST(GameServicesAcrossRuns, TheSignedInFlagDecidesTheNextStart) {
    services_test::TempHome home;
    // Each call is one run of the game: a new client, engine and manager, with only the home
    // folder shared. The client is declared before the engine, so it is still there while the
    // engine shuts down.
    auto run = [&](const std::function<void(PlayGameServiceManager&, FakeGameServices&)>& play) {
        FakeGameServices games;
        engine::Engine engine(services_test::HeadlessConfig(home.Path(), false));
        PlayGameServiceManager& m =
            engine.GetScene().CreateObject("services").AddComponent<PlayGameServiceManager>();
        engine.RunFrame();
        // Read before play, because play may call Authenticate itself and the result must tell
        // only what the start-up did.
        const bool silent = games.Called("Authenticate");
        play(m, games);
        return silent;
    };
    EXPECT_FALSE(run([](PlayGameServiceManager& m, FakeGameServices& g) {
        m.Authenticate();  // the player accepts the offer
        g.CompleteAuth(true);
    }));
    // Signing out here comes while the silent sign-in is still unanswered, and it stores 0 all the
    // same. The third run therefore starts without signing in.
    EXPECT_TRUE(run([](PlayGameServiceManager& m, FakeGameServices&) { m.SignOut(); }));
    EXPECT_FALSE(run([](PlayGameServiceManager&, FakeGameServices&) {}));
}

}  // namespace
}  // namespace Tundrix_Engine
