// The pieces every platform service shares: the callback queue, the pump, the texts, and the
// scripted fakes other tests drive the game's code with.
#include "engine/base/app.h"
#include "engine/base/scene.h"
#include "engine/base/log.h"
#include "platform/callback_queue.h"
#include "platform/house_ads.h"
#include "platform/local_game_services.h"
#include "platform/platform_pump.h"
#include "platform/platform_text.h"
#include "tests/support/frame.h"
#include "tests/support/platform_fakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

// The platform services run inside whatever program sets the identity: the house cards
// promote that program's paid edition and its variables carry its prefix, never this game's.
TEST(PlatformIdentity, TheHouseCardsAndVariablesAreTheProgramsOwn) {
    // The identity, the text language and the environment belong to the whole process, so the test
    // collects its results in local strings and settings first, puts all three back, and checks
    // the results afterwards.
    const AppIdentity saved = Application::Identity();
    AppIdentity other = saved;
    other.name = "Snowfield";
    other.environmentPrefix = "SNOWFIELD";
    Application::SetIdentity(other);
    // German puts the brand inside translated sentences, so the checks cover both the language and
    // the name: the footer reads "Eine Snowfield-Aktion".
    SetTextLanguage(static_cast<int>(SystemLanguage::German));
    const std::string brand = HouseBrand();
    const std::string footer = HousePromotionLine();
    const std::string tagline = CreativeText(1, CreativeLine::Tagline);
    SetTextLanguage(std::nullopt);

    // The two prefixes ask for different failures, so each check can tell which variable was read:
    // SNOWFIELD_ADS_FAIL asks for failing shows, TUNDRIX_ADS_FAIL for a failing initialization.
    // The load delay "x" is not a number, which has to produce a log line.
    setenv("SNOWFIELD_ADS_FAIL", "show", 1);
    setenv("SNOWFIELD_ADS_LOAD_DELAY", "x", 1);
    setenv("SNOWFIELD_PLAYER_NAME", "Frost", 1);
    setenv("SNOWFIELD_GAMES_FAIL", "load", 1);
    setenv("TUNDRIX_ADS_FAIL", "init", 1);
    setenv("TUNDRIX_GAMES_FAIL", "signin", 1);
    // The capture has to exist before the settings are read, because the complaint about the bad
    // delay is logged during FromEnvironment.
    LogCapture log;
    const HouseAdsSettings ads = HouseAdsSettings::FromEnvironment();
    LocalGameServicesSettings base;
    const LocalGameServicesSettings games = LocalGameServicesSettings::FromEnvironment(base);
    for (const char* v : {"SNOWFIELD_ADS_FAIL", "SNOWFIELD_ADS_LOAD_DELAY",
                          "SNOWFIELD_PLAYER_NAME", "SNOWFIELD_GAMES_FAIL", "TUNDRIX_ADS_FAIL",
                          "TUNDRIX_GAMES_FAIL"}) {
        unsetenv(v);
    }
    // The restore comes before the checks because the last one calls HouseBrand() again and
    // expects the game's own brand. The Snowfield texts are already copied into strings, so it
    // does not change them.
    Application::SetIdentity(saved);

    EXPECT_EQ(brand, "Snowfield Gold");
    EXPECT_EQ(footer, "Eine Snowfield-Aktion");
    EXPECT_EQ(tagline, "Ohne Werbung spielen mit Snowfield Gold");
    EXPECT_TRUE(ads.failShows);
    EXPECT_FALSE(ads.failInitialization) << "another program's variable is not ours";
    EXPECT_TRUE(log.Contains("SNOWFIELD_ADS_LOAD_DELAY")) << "the bad value's line names it";
    EXPECT_EQ(games.playerName, "Frost");
    EXPECT_TRUE(games.failLoads);
    EXPECT_FALSE(games.failSignIn);
    EXPECT_EQ(HouseBrand(), "Tundrix Gold") << "the game's own identity is back";
}

// A delay counts deliveries, not time: none or 0 means the next Deliver(), 3 means the third from
// now. "late" is posted first but due third, so it comes after a, b and c.
TEST(CallbackQueue, DeliversInDueOrderAndNeverInsideItsOwnDelivery) {
    CallbackQueue q;
    std::vector<std::string> got;
    q.Post([&] { got.push_back("late"); }, 3);
    q.Post([&] { got.push_back("a"); });
    q.Post([&] { got.push_back("b"); }, 0);  // means the next delivery too
    q.Post([&] {
        got.push_back("c");
        // Posted while delivering: waits for a later delivery even with no delay.
        q.Post([&] { got.push_back("posted inside"); });
    });
    q.Deliver();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
    q.Deliver();
    EXPECT_EQ(got.back(), "posted inside");
    // Two deliveries are over and "late" is due at the third, so it is the one callback left.
    EXPECT_EQ(q.Pending(), 1u);
    q.Deliver();
    EXPECT_EQ(got.back(), "late");
    EXPECT_EQ(q.Pending(), 0u);

    // A callback may clear the queue it runs from: the others of its batch still run, the
    // later ones are gone.
    got.clear();
    q.Post([&] {
        got.push_back("x");
        q.Clear();
    });
    q.Post([&] { got.push_back("y"); });
    q.Post([&] { got.push_back("never"); }, 2);
    q.Deliver();
    // "never" would have been due at this second delivery. Without this call the check would pass
    // even if Clear() had left it in the queue.
    q.Deliver();
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y"}));

    // A callback may deliver again: the inner delivery runs what is due by then, and the
    // outer batch goes on whole, once each, in posting order.
    got.clear();
    q.Post([&] {
        got.push_back("outer 1");
        q.Post([&] { got.push_back("inner"); });
        // This nested call counts as a delivery of its own, so "inner", posted a moment ago
        // without a delay, is due in it. "outer 2" and "outer 3" already belong to the outer batch
        // and must not run here, or they would come before their turn or twice.
        q.Deliver();
    });
    q.Post([&] { got.push_back("outer 2"); });
    q.Post([&] { got.push_back("outer 3"); });
    // The nested delivery uses up one of the three: the outer call is the first, the one inside
    // "outer 1" the second, and the Deliver() after the next check the third, which runs "after".
    q.Post([&] { got.push_back("after"); }, 3);
    q.Deliver();
    EXPECT_EQ(got, (std::vector<std::string>{"outer 1", "inner", "outer 2", "outer 3"}));
    q.Deliver();
    EXPECT_EQ(got.back(), "after");
    EXPECT_EQ(q.Pending(), 0u);
}

TEST(PlatformPump, PumpsTheLiveServicesOncePerFrameInRealTime) {
    Scene scene;
    testing_support::FakeAdsSdk ads;
    SceneObject& o = scene.CreateObject("Services");
    o.AddComponent<PlatformPump>();
    Time::SetTimeScale(0);  // a paused game still pumps
    // The count is exact, so a second pump within one frame would fail the test just as a missed
    // one would.
    testing_support::StepFrames(scene, 3);
    EXPECT_EQ(ads.pumps, 3);
    PumpPlatformServices(0.1f);  // or the frame loop does it
    EXPECT_EQ(ads.pumps, 4);
}

TEST(PlatformText, EveryTextExistsInTheSixLanguagesAndOthersReadEnglish) {
    // English has to stay first: its pass fills `english`, one entry per id, and the passes for
    // the other languages index into it.
    const SystemLanguage six[] = {SystemLanguage::English, SystemLanguage::French,
                                  SystemLanguage::German,  SystemLanguage::Italian,
                                  SystemLanguage::Russian, SystemLanguage::Spanish};
    std::vector<std::string> english;
    for (SystemLanguage lang : six) {
        SetTextLanguage(static_cast<int>(lang));
        EXPECT_EQ(TextLanguage(), static_cast<int>(lang));
        for (int id = 0; id < static_cast<int>(TextId::kCount); ++id) {
            const std::string_view t = Text(static_cast<TextId>(id));
            EXPECT_FALSE(t.empty()) << "text " << id << " in " << static_cast<int>(lang);
            if (lang == SystemLanguage::English) english.emplace_back(t);
            // The ad badge may read the same in another language, so for it the test asks no more
            // than that it is not empty.
            if (lang != SystemLanguage::English && id != static_cast<int>(TextId::AdBadge)) {
                EXPECT_NE(t, english[static_cast<std::size_t>(id)])
                    << "text " << id << " left in English";
            }
        }
        for (int c = 0; c < 4; ++c) {
            EXPECT_FALSE(CreativeText(c, CreativeLine::Headline).empty());
            EXPECT_FALSE(CreativeText(c, CreativeLine::Tagline).empty());
        }
        // The patterns keep their place for the number.
        EXPECT_NE(Text(TextId::RewardIn).find("{0}"), std::string_view::npos);
        EXPECT_NE(Text(TextId::PlayerLine).find("{0}"), std::string_view::npos);
    }
    // Japanese is not among the six. TextLanguage() then reports the language really used,
    // English, and not the one asked for.
    SetTextLanguage(static_cast<int>(SystemLanguage::Japanese));
    EXPECT_EQ(TextLanguage(), static_cast<int>(SystemLanguage::English));
    EXPECT_EQ(Text(TextId::Close), "Close");
    EXPECT_FALSE(TextLanguageIsCyrillic());
    SetTextLanguage(static_cast<int>(SystemLanguage::Russian));
    EXPECT_TRUE(TextLanguageIsCyrillic());
    EXPECT_EQ(Format(Text(TextId::RewardIn), "4"), "Награда через 4 с");
    SetTextLanguage(std::nullopt);
    // The creative index wraps around the four creatives, so -1 means the last one, 3. Both sides
    // are read in the same language, whichever applies after the reset.
    EXPECT_EQ(CreativeText(-1, CreativeLine::Headline), CreativeText(3, CreativeLine::Headline));
}

// The fakes stand in for the real services behind the same Current() lookups.
TEST(PlatformFakes, RecordCallsAndFireCallbacksAtWill) {
    // Constructing a fake is enough to make it the one Current() returns; there is no separate
    // registration step.
    testing_support::FakeAdsSdk ads;
    testing_support::FakeGameServices games;
    testing_support::FakeDeviceBridge device;
    EXPECT_EQ(AdsSdk::Current(), &ads);
    EXPECT_EQ(GameServicesClient::Current(), &games);
    EXPECT_EQ(DeviceBridge::Current(), &device);

    std::vector<std::string> heard;
    ads.RewardedVideo().Loaded.Add([&] { heard.push_back("loaded"); });
    ads.RewardedVideo().Earned.Add(
        [&](const AdReward& r) { heard.push_back("earned " + r.label); });
    ads.RewardedVideo().Closed.Add([&] { heard.push_back("closed"); });
    ads.RewardedVideo().SetAutoRetry(true);
    ads.RewardedVideo().Load();
    EXPECT_FALSE(ads.RewardedVideo().IsLoaded()) << "nothing loads by itself";
    ads.FireLoaded(AdKind::RewardedVideo);
    EXPECT_TRUE(ads.RewardedVideo().IsLoaded());
    ads.RewardedVideo().Show();
    // One call plays the whole ending: Earned is raised before Closed, and the ad is used up, so
    // IsLoaded() turns false until another load.
    ads.FireWatchedToTheEnd();
    EXPECT_FALSE(ads.RewardedVideo().IsLoaded());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "earned reward", "closed"}));
    // The list is compared whole: it holds the calls made on the ad, in order, while IsLoaded()
    // and the Fire methods leave no entry.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"SetAutoRetry rewarded video true",
                                                   "Load rewarded video", "Show rewarded video"}));
    {
        // The handle keeps the banner alive. When it goes out of scope the fake's list loses the
        // banner, but the call log keeps its entries, which is why "Banner #1 Show" is still found
        // below.
        auto banner = ads.CreateBanner(AdPosition::Top);
        banner->Load();
        banner->Show();
        EXPECT_EQ(ads.banners.size(), 1u);
        EXPECT_TRUE(ads.banners[0]->IsVisible());
    }
    EXPECT_TRUE(ads.banners.empty());
    EXPECT_TRUE(ads.Called("Banner #1 Show"));

    std::optional<bool> signedIn;
    games.Activate();
    games.Authenticate([&](bool ok, const std::string&) { signedIn = ok; });
    // This asks whether the optional holds a value, not what the value is: no answer has come yet.
    // A plain bool could not tell that from a refused sign-in.
    EXPECT_FALSE(signedIn);
    games.CompleteAuth(true);
    EXPECT_EQ(signedIn, true);
    EXPECT_TRUE(games.IsAuthenticated());
    std::optional<int> rank;
    games.LoadScores({"endless", LeaderboardTimeSpan::AllTime, LeaderboardCollection::Public,
                      LeaderboardStart::PlayerCentered, 1},
                     [&](const ScoreResult& r) { rank = r.playerEntry->rank; });
    EXPECT_TRUE(games.Called("LoadScores endless all time public player-centred 1"));
    games.CompleteLoad(games.PlayerEntry(1200, 4));
    EXPECT_EQ(rank, 4);
    std::optional<bool> reported;
    games.ReportScore(0, "endless", [&](bool ok) { reported = ok; });
    // A failed report must still reach the callback. An empty optional does not equal false, so
    // the next check also fails if the callback never ran.
    games.CompleteReport(false);
    EXPECT_EQ(reported, false);
    EXPECT_TRUE(games.Called("ReportScore endless 0"));

    device.Vibrate(25);
    device.ShareText("Tundrix", "body");
    EXPECT_EQ(device.vibrations, (std::vector<std::int64_t>{25}));
    EXPECT_TRUE(device.Called("ShareText Tundrix|body"));
}

}  // namespace
}  // namespace engine::platform
