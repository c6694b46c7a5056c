// AdManager over the scripted advertising SDK: start-up, what each SDK callback turns into,
// interstitial pacing, the rewarded flow and its reward type, banners, and one manager only.
#include "services/ad_manager.h"

#include "engine/base/class_state.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "tests/support/services_fixture.h"
#include "tests/support/platform_fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::platform::AdKind;
using testing_support::FakeAdsSdk;

// All times in these tests are seconds counted from this fixed moment, so no result depends on the
// real clock.
const DateTime kStart = *DateTime::FromParts(2024, 3, 7, 9, 0, 0);

// Keeps two records for the tests to compare: the calls the manager made to the SDK, in sdk.calls,
// and the events it raised for the game, in events. SDK callbacks are fired by hand, so each test
// decides when an ad loads, opens or closes.
class AdManagerTest : public services_test::EngineTest {
  protected:
    AdManagerTest() {
        // The reset comes before the handlers are added, because the events are class-wide state
        // and resetting them afterwards would drop the handlers again.
        engine::ClassState::ResetAll();
        DateTime::SetNowOverride(kStart);
        AdManager::AdRewarded.Add(
            [this](RewardType t) { events.push_back("rewarded " + std::string(ToString(t))); },
            this);
        AdManager::RewardedAdLoaded.Add([this] { events.push_back("loaded"); }, this);
        AdManager::RewardedAdFailedToLoad.Add([this] { events.push_back("load failed"); }, this);
        AdManager::RewardedAdOpened.Add([this] { events.push_back("opened"); }, this);
        AdManager::RewardedAdOpenFailed.Add([this] { events.push_back("open failed"); }, this);
        AdManager::RewardedAdClosed.Add([this] { events.push_back("closed"); }, this);
    }
    ~AdManagerTest() override {
        // The engine belongs to the base class and would otherwise outlive sdk, a member of this
        // class, yet a manager that goes with its scene still calls the SDK to destroy its banner.
        // The reset then drops the handlers that captured this fixture.
        engine_.reset();
        engine::ClassState::ResetAll();
    }

    // A manager with every kind switched on unless `configure` says otherwise, started.
    AdManager& Make(const std::function<void(AdManager&)>& configure = {}) {
        AdManager& m = Scene().CreateObject("ads").AddComponent<AdManager>();
        m.ShowNativeAd = m.ShowAdOpenAd = m.ShowBannerAd = m.ShowInterstitialAd = m.ShowRewardedAd =
            m.ShowRewardedInterstitialAd = true;
        // The least number of seconds between interstitials. The pacing tests below count on 60: a
        // gap of 60 is refused, a gap of 61 passes.
        m.MaxDeltaTimeSec = 60;
        // Runs after the defaults, so it can override them, and before the frame in which the
        // manager starts and reads its settings.
        if (configure) configure(m);
        Frames(1);
        return m;
    }
    // A started manager whose SDK has reported success.
    AdManager& MakeInitialized(const std::function<void(AdManager&)>& configure = {}) {
        AdManager& m = Make(configure);
        sdk.FireInitialized(true);
        return m;
    }
    // A test takes sdk.calls.size() as its mark, acts, and gets back a copy of what was appended
    // since, without the start-up calls.
    std::vector<std::string> CallsSince(std::size_t mark) const {
        return {sdk.calls.begin() + static_cast<std::ptrdiff_t>(mark), sdk.calls.end()};
    }
    // A restart button at `secondsAfterStart` of the wall clock.
    void RestartAt(double secondsAfterStart) {
        // The clock is moved before the request, since the pacing compares this time with
        // LastTimeShow. The frames afterwards let the request, which has no delay, be carried out.
        DateTime::SetNowOverride(kStart + TimeSpan::FromSeconds(secondsAfterStart));
        AdManager::ShowInterstitial(0);
        Frames(2);
    }

    FakeAdsSdk sdk;
    std::vector<std::string> events;
};

TEST_F(AdManagerTest, StartUpSetsPrivacyAndRetriesThenInitialises) {
    Make();
    // The whole list is compared, so the order counts: privacy flags and retry settings precede
    // Initialize, and nothing is loaded until the SDK reports success.
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{
                             "SetPrivacyFlags underAge=false consent=true doNotSell=false",
                             "SetAutoRetry interstitial true",
                             "SetAutoRetry rewarded video true",
                             "Initialize",
                         }));
    // Start-up counts as the last show, which is why the first interstitial has to wait out the
    // full gap too.
    EXPECT_EQ(AdManager::i()->LastTimeShow, kStart);
}

TEST(AdManagerPrivacy, TheSdksDialogReplacesTheDeclaredFlags) {
    services_test::TempHome home;
    // Declared outside the block so that it outlives the engine and the manager that calls it.
    FakeAdsSdk sdk;
    {
        engine::Engine engine(services_test::HeadlessConfig(home.Path()));
        AdManager& m = engine.GetScene().CreateObject("ads").AddComponent<AdManager>();
        m.PrivacyDialog = true;
        engine.RunFrame();
        EXPECT_TRUE(sdk.Called("SetPrivacyDialogEnabled true"));
        EXPECT_EQ(sdk.CountOf("Initialize"), 1);
        // The recorded call carries its arguments, so it is matched by its beginning, whatever the
        // flag values.
        for (const std::string& c : sdk.calls) EXPECT_FALSE(c.starts_with("SetPrivacyFlags")) << c;
    }
    engine::ClassState::ResetAll();
}

TEST_F(AdManagerTest, InitialisationLoadsTheEnabledKindsInOrder) {
    Make();
    // Marked between start-up and the success callback, so the list below holds just what that
    // callback sets off.
    const std::size_t mark = sdk.calls.size();
    sdk.FireInitialized(true);
    // App-open gets its retry setting here, ahead of its first load, while the other two got
    // theirs before Initialize. Banners and native ads are numbered separately, so both begin at
    // #1.
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{
                                    "SetAutoRetry app-open true",
                                    "Load app-open",
                                    "Load interstitial",
                                    "Load rewarded video",
                                    "CreateBanner top #1",
                                    "Banner #1 Load",
                                    "Load rewarded interstitial",
                                    "CreateNative top 540x200 #1",
                                    "Native #1 Load",
                                }));
    EXPECT_TRUE(sdk.banners.front()->loadCalled);
    EXPECT_FALSE(sdk.banners.front()->shown)
        << "a banner is made at start-up, shown only when asked";
}

TEST_F(AdManagerTest, SwitchedOffKindsAreNeverLoaded) {
    Make([](AdManager& m) {
        m.ShowNativeAd = m.ShowAdOpenAd = m.ShowBannerAd = m.ShowInterstitialAd = m.ShowRewardedAd =
            m.ShowRewardedInterstitialAd = false;
    });
    // Start-up itself makes calls even with all kinds off, so the mark is taken after it.
    const std::size_t mark = sdk.calls.size();
    sdk.FireInitialized(true);
    EXPECT_TRUE(CallsSince(mark).empty());
}

TEST_F(AdManagerTest, AFailedInitialisationLoadsNothingAndOffersNothing) {
    engine::LogCapture log;
    Make();
    const std::size_t mark = sdk.calls.size();
    sdk.FireInitialized(false, {engine::platform::ad_error::kInitializationFailed, "no network"});
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_TRUE(log.Contains("no network"));

    EXPECT_FALSE(AdManager::IsRewardReady());
    AdManager::ShowRewarded(RewardType::GetBalls);
    // 500 seconds is far beyond the 60-second gap, so pacing cannot be what keeps the interstitial
    // away.
    RestartAt(500);
    AdManager::ShowBanner();
    EXPECT_TRUE(CallsSince(mark).empty()) << "not even a banner is made";
    EXPECT_TRUE(events.empty());
}

TEST_F(AdManagerTest, InterstitialsArePacedByTheWallClock) {
    MakeInitialized();
    // Set once for the whole test: the same loaded state serves both shows below, so the clock
    // alone decides.
    sdk.SetLoaded(AdKind::Interstitial, true);

    RestartAt(30);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 0) << "not within a minute of start-up";
    RestartAt(60);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 0) << "exactly the minimum is not enough";
    RestartAt(61);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 1);
    EXPECT_EQ(AdManager::i()->LastTimeShow, kStart + TimeSpan::FromSeconds(61));
    RestartAt(71);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 1) << "ten seconds after the last one";
    // The gap runs from the last show and not from start-up: 71 - 61 = 10 is refused, 122 - 61 =
    // 61 is accepted.
    RestartAt(122);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 2);
}

TEST_F(AdManagerTest, ARequestWithoutALoadedInterstitialIsNotRemembered) {
    MakeInitialized();
    // 100 seconds satisfies the pacing, so the missing ad is the one reason nothing is shown.
    RestartAt(100);
    sdk.FireLoaded(AdKind::Interstitial);
    // If the request had been kept, these frames would have given it the chance to show the ad
    // that has just loaded.
    Frames(5);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 0);
    EXPECT_EQ(AdManager::i()->LastTimeShow, kStart) << "the clock moves only when one is shown";
    RestartAt(101);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 1);
}

TEST_F(AdManagerTest, InterstitialsSwitchedOffNeverShow) {
    MakeInitialized([](AdManager& m) { m.ShowInterstitialAd = false; });
    sdk.SetLoaded(AdKind::Interstitial, true);
    RestartAt(500);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 0);
}

TEST_F(AdManagerTest, TheDelayIsRealTimeAndIgnoresAPausedGame) {
    MakeInitialized();
    sdk.SetLoaded(AdKind::Interstitial, true);
    // Past the gap before the request is made, so that the delay alone is under test.
    DateTime::SetNowOverride(kStart + TimeSpan::FromSeconds(100));
    engine::Time::SetTimeScale(0);
    AdManager::ShowInterstitial(0.5f);
    // At 60 frames a second, 20 frames make 0.33 s, short of the 0.5 s delay. The next 20 bring it
    // to 0.67 s.
    Frames(20);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 0) << "a third of a second: still waiting";
    Frames(20);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 1) << "the paused game clock does not hold it";
    // The time scale is set through a static call and not on this engine, so it is put back before
    // the next test runs.
    engine::Time::SetTimeScale(1);
}

TEST_F(AdManagerTest, APaidOutRewardCancelsTheNextInterstitialOnly) {
    MakeInitialized();
    sdk.FireLoaded(AdKind::RewardedVideo);
    sdk.SetLoaded(AdKind::Interstitial, true);
    AdManager::ShowRewarded(RewardType::GetBalls);
    sdk.FireWatchedToTheEnd();
    EXPECT_TRUE(AdManager::i()->RewardedAdShowed);

    // 200 seconds is well past the gap, so the flag left by the reward is what cancels this one.
    RestartAt(200);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 0) << "the first restart after a reward is free";
    EXPECT_FALSE(AdManager::i()->RewardedAdShowed) << "and it clears the flag";
    // The cancelled request leaves the clock alone. Had it moved to 200, the request at 201 would
    // be one second into a new gap and be refused.
    EXPECT_EQ(AdManager::i()->LastTimeShow, kStart);
    RestartAt(201);
    EXPECT_EQ(sdk.CountOf("Show interstitial"), 1);
}

TEST_F(AdManagerTest, TheRewardNamesWhatTheVideoWasShownFor) {
    MakeInitialized();
    // The type changes on each pass and returns to the first one, so a type left over from the
    // previous video would be caught.
    for (RewardType type : {RewardType::SkipLevel, RewardType::GetBalls, RewardType::SkipLevel}) {
        events.clear();
        sdk.FireLoaded(AdKind::RewardedVideo);
        AdManager::ShowRewarded(type);
        EXPECT_EQ(AdManager::i()->CurrRewardType, type);
        // Reports the opening, the reward and the close in one go. The "loaded" at the head of the
        // list comes from FireLoaded above.
        sdk.FireWatchedToTheEnd();
        EXPECT_EQ(events,
                  (std::vector<std::string>{"loaded", "opened",
                                            "rewarded " + std::string(ToString(type)), "closed"}));
    }
    EXPECT_EQ(sdk.CountOf("Show rewarded video"), 3);
    // Every close loads the next video (besides the start-up load).
    EXPECT_EQ(sdk.CountOf("Load rewarded video"), 4);
}

TEST_F(AdManagerTest, AVideoClosedEarlyPaysNothing) {
    MakeInitialized();
    sdk.FireLoaded(AdKind::RewardedVideo);
    AdManager::ShowRewarded(RewardType::GetBalls);
    // Opened and closed with no reward reported in between, which is how the SDK tells of a viewer
    // who left early.
    sdk.FireOpened(AdKind::RewardedVideo);
    sdk.FireClosed(AdKind::RewardedVideo);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "closed"}));
    EXPECT_FALSE(AdManager::i()->RewardedAdShowed);
}

TEST_F(AdManagerTest, ShowRewardedWithoutAVideoDoesNothing) {
    MakeInitialized();
    // Set to the other type first, so the check below can tell that a refused request does not
    // overwrite it.
    AdManager::i()->CurrRewardType = RewardType::GetBalls;
    AdManager::ShowRewarded(RewardType::SkipLevel);
    EXPECT_FALSE(sdk.Called("Show rewarded video"));
    EXPECT_EQ(AdManager::i()->CurrRewardType, RewardType::GetBalls);
    EXPECT_TRUE(events.empty());
}

TEST_F(AdManagerTest, RewardReadinessNeedsTheSwitchButShowingDoesNot) {
    struct Case {
        bool enabled, loaded, ready;
    };
    MakeInitialized();
    // All four combinations: a reward is offered when the switch is on and a video is loaded, and
    // in no other case.
    for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                   Case{false, false, false}}) {
        AdManager::i()->ShowRewardedAd = c.enabled;
        sdk.SetLoaded(AdKind::RewardedVideo, c.loaded);
        EXPECT_EQ(AdManager::IsRewardReady(), c.ready) << c.enabled << c.loaded;
    }
    // The switch governs the offer and not the show: with it off and a video loaded, ShowRewarded
    // still goes through to the SDK.
    AdManager::i()->ShowRewardedAd = false;
    sdk.SetLoaded(AdKind::RewardedVideo, true);
    AdManager::ShowRewarded(RewardType::SkipLevel);
    EXPECT_TRUE(sdk.Called("Show rewarded video"));
}

// What each failure or close of the rewarded video turns into: state and events only.
TEST_F(AdManagerTest, RewardedFailuresRaiseTheirEventsAndReloadWhereDue) {
    // One SDK callback and what must follow from it: the events raised for the game, and how many
    // new loads are requested.
    struct Case {
        const char* name;
        std::function<void(FakeAdsSdk&)> fire;
        std::vector<std::string> events;
        int reloads;
    };
    // A video that is finished with, by closing or by failing to open, is replaced at once. A
    // failed load requests nothing itself; start-up has already switched on the SDK's own retry
    // for this kind.
    const std::vector<Case> cases = {
        {"load failed",
         [](FakeAdsSdk& s) { s.FireLoadFailed(AdKind::RewardedVideo); },
         {"load failed"},
         0},
        {"open failed",
         [](FakeAdsSdk& s) { s.FireOpenFailed(AdKind::RewardedVideo); },
         {"open failed"},
         1},
        {"closed", [](FakeAdsSdk& s) { s.FireClosed(AdKind::RewardedVideo); }, {"closed"}, 1},
        {"opened", [](FakeAdsSdk& s) { s.FireOpened(AdKind::RewardedVideo); }, {"opened"}, 0},
    };
    MakeInitialized();
    for (const Case& c : cases) {
        events.clear();
        // The fake's counts run on through the loop, so each case is measured as a difference.
        const int before = sdk.CountOf("Load rewarded video");
        // A fresh capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        c.fire(sdk);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(sdk.CountOf("Load rewarded video") - before, c.reloads) << c.name;
        EXPECT_TRUE(log.Contains("rewarded video")) << c.name << ": one log line names it";
        EXPECT_FALSE(AdManager::i()->RewardedAdShowed) << c.name;
    }
}

TEST_F(AdManagerTest, TheOtherKindsReloadAsTheirCallbacksSay) {
    engine::LogCapture log;
    MakeInitialized();
    sdk.FireOpenFailed(AdKind::Interstitial, {4, "display failed"});
    sdk.FireClosed(AdKind::Interstitial);
    sdk.FireLoadFailed(AdKind::Interstitial);
    // The failed load adds nothing here: 1 at start-up, 1 for the open failure and 1 for the
    // close.
    EXPECT_EQ(sdk.CountOf("Load interstitial"), 3) << "start-up, open failure, close";
    EXPECT_TRUE(log.Contains("display failed")) << "failure lines carry the error";

    sdk.FireLoadFailed(AdKind::RewardedInterstitial);
    sdk.FireClosed(AdKind::RewardedInterstitial);
    sdk.FireOpenFailed(AdKind::RewardedInterstitial);
    // The reverse of the interstitial: here a failed load is requested again and a failed opening
    // is not. No retry setting is sent to the SDK for this kind, so the manager asks itself.
    EXPECT_EQ(sdk.CountOf("Load rewarded interstitial"), 3) << "start-up, load failure, close";
    sdk.FireEarned(AdKind::RewardedInterstitial);
    EXPECT_TRUE(events.empty()) << "a rewarded interstitial grants nothing";
    EXPECT_FALSE(AdManager::i()->RewardedAdShowed);

    sdk.FireLoaded(AdKind::AppOpen);
    // No frame runs in between: the show happens inside the loaded callback.
    EXPECT_EQ(sdk.CountOf("Show app-open"), 1) << "shown as soon as it has loaded";
    sdk.FireClosed(AdKind::AppOpen);
    EXPECT_EQ(sdk.CountOf("Load app-open"), 1) << "and never loaded again";
}

TEST_F(AdManagerTest, TheRewardedInterstitialShowsOnlyWhenEnabledAndLoaded) {
    MakeInitialized();
    AdManager::ShowRIV();
    EXPECT_FALSE(sdk.Called("Show rewarded interstitial"));
    sdk.FireLoaded(AdKind::RewardedInterstitial);
    // The ad is loaded by now, so the switch is the one thing that holds it back. Unlike
    // ShowRewarded, ShowRIV does respect its switch.
    AdManager::i()->ShowRewardedInterstitialAd = false;
    AdManager::ShowRIV();
    EXPECT_FALSE(sdk.Called("Show rewarded interstitial"));
    AdManager::i()->ShowRewardedInterstitialAd = true;
    AdManager::ShowRIV();
    EXPECT_TRUE(sdk.Called("Show rewarded interstitial"));
}

TEST_F(AdManagerTest, BannersAreMadeOnDemandAndDestroyedWhenHidden) {
    MakeInitialized(
        [](AdManager& m) { m.BannerAdPosition = engine::platform::AdPosition::Bottom; });
    // An assertion that ends the test, because front() is called on the banner list further down
    // and needs an element.
    ASSERT_EQ(sdk.bannersCreated, 1) << "the start-up banner";

    AdManager::ShowBanner();
    AdManager::ShowBanner();
    EXPECT_EQ(sdk.bannersCreated, 1) << "two shows in a row show the same banner";
    EXPECT_EQ(sdk.CountOf("Banner #1 Show"), 2);
    EXPECT_EQ(sdk.banners.front()->Position(), engine::platform::AdPosition::Bottom);

    // Hiding also destroys the banner and takes it off the fake's list, so front() must not be
    // used after this.
    AdManager::HideBanner();
    EXPECT_TRUE(sdk.Called("Banner #1 Hide"));
    EXPECT_TRUE(sdk.Called("Banner #1 Destroy"));
    EXPECT_TRUE(sdk.banners.empty()) << "forgotten";

    const std::size_t mark = sdk.calls.size();
    AdManager::HideBanner();
    EXPECT_TRUE(CallsSince(mark).empty()) << "hiding without a banner does nothing";

    AdManager::ShowBanner();
    // The number counts banners created, so #2 shows that a new one was made. It is loaded before
    // it is shown, as no start-up load has been done for it.
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"CreateBanner bottom #2",
                                                          "Banner #2 Load", "Banner #2 Show"}));
}

TEST_F(AdManagerTest, BannersSwitchedOffAreNeverMade) {
    MakeInitialized([](AdManager& m) { m.ShowBannerAd = false; });
    AdManager::ShowBanner();
    EXPECT_EQ(sdk.bannersCreated, 0);
}

TEST_F(AdManagerTest, ASecondManagerLeavesTheFirstInCharge) {
    AdManager& first = Make();
    AdManager& second = Scene().CreateObject("ads 2").AddComponent<AdManager>();
    // The second manager is destroyed within the next frames, which leaves the plain reference
    // dangling. The Ref turns false instead and can still be tested.
    engine::Ref<AdManager> secondRef(second);
    Frames(2);
    EXPECT_EQ(AdManager::i(), &first);
    EXPECT_FALSE(secondRef) << "the second one removed itself";
    // The second manager must not reach the SDK before it removes itself, or Initialize would be
    // counted twice.
    EXPECT_EQ(sdk.CountOf("Initialize"), 1);
}

TEST_F(AdManagerTest, AGoneManagerHearsNoMoreCallbacks) {
    AdManager& m = MakeInitialized();
    sdk.FireLoaded(AdKind::RewardedVideo);
    AdManager::ShowBanner();
    // The object is gone when this returns, so m must not be used from here on.
    Scene().DestroyImmediate(m.Object());
    EXPECT_EQ(AdManager::i(), nullptr);
    EXPECT_TRUE(sdk.Called("Banner #1 Destroy")) << "its banner went with it";

    // Drops the "loaded" recorded above, so that anything in the list afterwards came from a
    // callback that arrived too late.
    events.clear();
    sdk.FireWatchedToTheEnd();
    sdk.FireInitialized(true);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(AdManager::IsRewardReady());
    // These are static calls made while there is no instance, as game code may do after the scene
    // has gone. They have to return without showing anything.
    AdManager::ShowRewarded(RewardType::GetBalls);
    AdManager::ShowBanner();
    AdManager::ShowInterstitial(0);
    EXPECT_EQ(sdk.CountOf("Show rewarded video"), 0);
}

// No FakeAdsSdk is created here, so the manager starts and is used with no advertising SDK behind
// it. The calls have to come back without effect.
TEST(AdManagerWithoutSdk, EveryOperationIsSafe) {
    services_test::TempHome home;
    {
        engine::Engine engine(services_test::HeadlessConfig(home.Path()));
        AdManager& m = engine.GetScene().CreateObject("ads").AddComponent<AdManager>();
        m.ShowBannerAd = m.ShowInterstitialAd = m.ShowRewardedAd = true;
        engine.RunFrame();
        AdManager::ShowBanner();
        AdManager::HideBanner();
        AdManager::ShowInterstitial(0);
        AdManager::ShowRewarded(RewardType::GetBalls);
        AdManager::ShowRIV();
        // The interstitial request is carried out in a later frame, so one more is run before the
        // engine goes.
        engine.RunFrame();
        EXPECT_FALSE(AdManager::IsRewardReady());
    }
    // No reset has been called, so it is the manager's own destruction that clears the instance.
    EXPECT_EQ(AdManager::i(), nullptr);
}

}  // namespace
}  // namespace Tundrix_Engine
