// The house-ad provider's rules, headless: load delays and failures, the cards' close and
// reward rules, the order callbacks arrive in, and the game's clock held while a card is up.
#include "platform/house_ads.h"

#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/base/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

// Drives a HouseAds provider by hand, one simulated frame at a time, and compares a text journal
// of its callbacks with the expected lines. A test builds the provider with Make, initialises it,
// calls Load or Show, and then pumps. Callbacks are delivered only from a pump, so a check for a
// new journal line needs a pump before it. Each simulated frame advances the scene clock first and
// the provider second, by the same step. Take empties the journal as it reads it, so the next
// check sees only what came later.
constexpr float kFrame = 1.0f / 60.0f;

// Writes every callback of the four kinds and the initialisation into one journal.
class HouseAdsTest : public ::testing::Test {
  protected:
    // With both delays at zero, one pump is enough to get an answer. The retry delay stays at one
    // second, so a retry cannot land in the same pump as the failure that caused it.
    static HouseAdsSettings Instant() {
        HouseAdsSettings s;
        s.initDelaySeconds = 0;
        s.loadDelaySeconds = 0;
        s.retryDelaySeconds = 1;
        s.present = false;
        return s;
    }

    // The old provider is destroyed before the new one is built. Assignment alone would build the
    // new one first and leave both alive for a moment, while a provider's destruction can still
    // change the game's time scale. The journal is not cleared here, so a test that calls Make
    // repeatedly has to empty it between rounds.
    void Make(HouseAdsSettings settings = Instant()) {
        ads_.reset();
        ads_ = std::make_unique<HouseAds>(settings);
        ads_->Initialized.Add([this](bool ok, const AdError& e) {
            journal_.push_back(std::string("init ") + (ok ? "ok" : "failed " + e.ToString()));
        });
        for (int i = 0; i < kAdKindCount; ++i) {
            // The cast needs the AdKind values to run from 0 to kAdKindCount - 1 without gaps.
            const auto kind = static_cast<AdKind>(i);
            FullScreenAd& ad = ads_->Ad(kind);
            const std::string name = AdKindName(kind);
            ad.Loaded.Add([this, name] { journal_.push_back(name + " loaded"); });
            ad.LoadFailed.Add([this, name](const AdError& e) {
                journal_.push_back(name + " load failed " + std::to_string(e.code));
            });
            ad.Opened.Add([this, name] { journal_.push_back(name + " opened"); });
            ad.OpenFailed.Add([this, name](const AdError& e) {
                journal_.push_back(name + " open failed " + std::to_string(e.code));
            });
            ad.Closed.Add([this, name] { journal_.push_back(name + " closed"); });
        }
        ads_->RewardedVideo().Earned.Add(
            [this](const AdReward& r) { journal_.push_back("rewarded video earned " + r.label); });
        ads_->RewardedInterstitial().Earned.Add([this](const AdReward& r) {
            journal_.push_back("rewarded interstitial earned " + r.label);
        });
    }

    void Pump(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            scene_.Clock().BeginFrame(dt);
            ads_->Pump(dt);
        }
    }
    // Pumps for `seconds` of real time in frames.
    void PumpSeconds(double seconds) { Pump(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Works only with settings that answer within one pump, as Instant's do. A failed assertion
    // leaves this helper but not the calling test. The clear drops the init and loaded lines, so
    // the test's journal starts with its own actions.
    void InitAndLoad(AdKind kind) {
        ads_->Initialize();
        Pump();
        ads_->Ad(kind).Load();
        Pump();
        ASSERT_TRUE(ads_->Ad(kind).IsLoaded());
        journal_.clear();
    }

    std::vector<std::string> Take() { return std::exchange(journal_, {}); }

    // Members are destroyed in reverse order, so the provider goes before the scene whose clock is
    // advanced along with it.
    Scene scene_;
    std::unique_ptr<HouseAds> ads_;
    std::vector<std::string> journal_;
};

using Journal = std::vector<std::string>;

TEST_F(HouseAdsTest, InitialisationAnswersOnThePumpOnceWithTheOutcome) {
    for (bool fail : {false, true}) {
        HouseAdsSettings s = Instant();
        s.failInitialization = fail;
        s.initDelaySeconds = 0.5;
        Make(s);
        ads_->Initialize();
        EXPECT_TRUE(journal_.empty()) << "never inside the call";
        // 24 frames make 0.4 s, short of the 0.5 s delay; the 12 frames after them bring the total
        // to 0.6 s.
        PumpSeconds(0.4);
        EXPECT_TRUE(journal_.empty()) << "not before the delay";
        PumpSeconds(0.2);
        EXPECT_EQ(Take(),
                  Journal{fail ? "init failed code 5: the provider refused to start" : "init ok"});
        EXPECT_EQ(ads_->IsInitialized(), !fail);
        LogCapture log;
        // A second call produces a log line and no callback, whether the first attempt succeeded
        // or failed.
        ads_->Initialize();
        Pump(3);
        EXPECT_TRUE(journal_.empty());
        EXPECT_TRUE(log.Contains("called again"));
    }
}

TEST_F(HouseAdsTest, LoadAnswersAfterItsDelay) {
    HouseAdsSettings s = Instant();
    s.loadDelaySeconds = 1.5;
    Make(s);
    ads_->Initialize();
    Pump();
    Take();
    ads_->Interstitial().Load();
    // 84 frames are 1.4 s of the 1.5 s delay. The next 12 frames take the total to 1.6 s, so the
    // answer must fall between the two checks.
    PumpSeconds(1.4);
    EXPECT_TRUE(journal_.empty());
    EXPECT_FALSE(ads_->Interstitial().IsLoaded());
    PumpSeconds(0.2);
    EXPECT_EQ(Take(), Journal{"interstitial loaded"});
    EXPECT_TRUE(ads_->Interstitial().IsLoaded());
    // Loading again while one is loaded changes nothing and answers nothing.
    ads_->Interstitial().Load();
    // Two seconds is longer than the load delay, so a second load, had one started, would have
    // answered by now.
    PumpSeconds(2);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(HouseAdsTest, LoadBeforeInitialisationFails) {
    Make();
    // Initialize is never called, and the load still gets its answer on a pump, as error 1,
    // instead of staying silent.
    ads_->RewardedVideo().Load();
    Pump();
    EXPECT_EQ(Take(), Journal{"rewarded video load failed 1"});
}

TEST_F(HouseAdsTest, FailedLoadsRetryByThemselvesOnlyWithAutoRetry) {
    HouseAdsSettings s = Instant();
    s.failLoads = true;
    s.retryDelaySeconds = 1;
    Make(s);
    ads_->Initialize();
    Pump();
    Take();
    // Retry is set for each kind separately: interstitial gets it and app-open does not, so the
    // two failures below part ways afterwards.
    ads_->Interstitial().SetAutoRetry(true);
    ads_->AppOpen().Load();
    ads_->Interstitial().Load();
    Pump();
    EXPECT_EQ(Take(), (Journal{"app-open load failed 204", "interstitial load failed 204"}));
    // 63 frames are 1.05 s, enough for one retry at the one-second delay but not for two.
    PumpSeconds(1.05);
    EXPECT_EQ(Take(), Journal{"interstitial load failed 204"}) << "one retry a second";
    // The provider fills again: the next retry succeeds; the kind without retry stays empty.
    s.failLoads = false;
    // New settings reach a running provider: the retry already waiting uses them when it fires.
    ads_->SetSettings(s);
    PumpSeconds(1.05);
    EXPECT_EQ(Take(), Journal{"interstitial loaded"});
    EXPECT_FALSE(ads_->AppOpen().IsLoaded());
    // Switching retry off stops a waiting retry.
    s.failLoads = true;
    ads_->SetSettings(s);
    ads_->RewardedVideo().SetAutoRetry(true);
    ads_->RewardedVideo().Load();
    Pump();
    // The first failure has already been delivered and a retry is waiting. Three seconds would
    // hold several retries, so the empty journal shows that the waiting one was dropped too.
    ads_->RewardedVideo().SetAutoRetry(false);
    Take();
    PumpSeconds(3);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(HouseAdsTest, ShowWithoutALoadedAdFailsToOpenAndShowsNothing) {
    Make();
    ads_->Initialize();
    Pump();
    Take();
    // The refusal shows in the state at once, as no card goes up, while its callback with error 2
    // waits for the pump.
    ads_->RewardedVideo().Show();
    EXPECT_FALSE(ads_->ShowingFullScreen());
    Pump();
    EXPECT_EQ(Take(), Journal{"rewarded video open failed 2"});
}

TEST_F(HouseAdsTest, AFailedShowSpendsTheAdvertisement) {
    HouseAdsSettings s = Instant();
    Make(s);
    InitAndLoad(AdKind::Interstitial);
    // Failing shows are switched on only after the load, so an advertisement really is there to be
    // spent. Compare error 3 for a card already on screen, which leaves the advertisement loaded.
    s.failShows = true;
    ads_->SetSettings(s);
    ads_->Interstitial().Show();
    Pump();
    EXPECT_EQ(Take(), Journal{"interstitial open failed 4"});
    EXPECT_FALSE(ads_->ShowingFullScreen());
    EXPECT_FALSE(ads_->Interstitial().IsLoaded()) << "the game must load a new one";
}

TEST_F(HouseAdsTest, InterstitialClosesOnlyAfterTwoSeconds) {
    Make();
    InitAndLoad(AdKind::Interstitial);
    ads_->Interstitial().Show();
    ASSERT_TRUE(ads_->ShowingFullScreen());
    EXPECT_FALSE(ads_->Interstitial().IsLoaded()) << "on screen is not loaded";
    Pump();
    EXPECT_EQ(Take(), Journal{"interstitial opened"});
    // With the frame pumped above, 115 frames or about 1.92 s have been pumped since Show, so
    // roughly 0.08 s remain. The tolerance of 0.02 s is a little more than one frame.
    PumpSeconds(1.9);
    EXPECT_FALSE(ads_->CloseAllowed());
    EXPECT_NEAR(ads_->SecondsUntilClosable(), 0.1, 0.02);
    EXPECT_FALSE(ads_->PressClose());
    EXPECT_TRUE(ads_->ShowingFullScreen());
    PumpSeconds(0.15);
    EXPECT_TRUE(ads_->CloseAllowed());
    // Nothing closes it by itself, however long it stays.
    PumpSeconds(30);
    EXPECT_TRUE(ads_->ShowingFullScreen());
    EXPECT_TRUE(journal_.empty());
    EXPECT_TRUE(ads_->PressClose());
    EXPECT_FALSE(ads_->ShowingFullScreen());
    EXPECT_TRUE(journal_.empty()) << "the close is told on the next pump";
    Pump();
    EXPECT_EQ(Take(), Journal{"interstitial closed"});
}

TEST_F(HouseAdsTest, RewardedCardPaysOnlyWhenTheCountdownRunsOut) {
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::RewardedInterstitial}) {
        Make();
        InitAndLoad(kind);
        ads_->Ad(kind).Show();
        Pump();
        const std::string name = AdKindName(kind);
        EXPECT_EQ(Take(), Journal{name + " opened"});
        // Five seconds earn the reward. After 295 frames, about 4.92 s, nothing is paid; 9 more
        // frames reach about 5.07 s, and the card then closes without a press, unlike an
        // interstitial.
        PumpSeconds(4.9);
        EXPECT_TRUE(journal_.empty()) << name;
        EXPECT_NEAR(ads_->RewardSecondsLeft(), 0.1, 0.02);
        EXPECT_TRUE(ads_->ShowingFullScreen());
        PumpSeconds(0.15);
        EXPECT_EQ(Take(), (Journal{name + " earned reward", name + " closed"}))
            << "earned first, then closed";
        EXPECT_FALSE(ads_->ShowingFullScreen());
    }
}

TEST_F(HouseAdsTest, RewardedCardClosedEarlyPaysNothing) {
    Make();
    InitAndLoad(AdKind::RewardedVideo);
    ads_->RewardedVideo().Show();
    // 270 frames are 4.5 s, half a second short of the reward. The 6 s pumped after the close
    // would cover a whole countdown, so a countdown that kept running would show up as an earned
    // line.
    PumpSeconds(4.5);
    Take();
    EXPECT_TRUE(ads_->CloseAllowed()) << "a rewarded card may be left at any time";
    EXPECT_TRUE(ads_->PressClose());
    PumpSeconds(6);
    EXPECT_EQ(Take(), Journal{"rewarded video closed"});
}

TEST_F(HouseAdsTest, ASecondCardCannotOpenOverTheFirst) {
    Make();
    InitAndLoad(AdKind::Interstitial);
    ads_->RewardedVideo().Load();
    Pump();
    Take();
    ads_->Interstitial().Show();
    // The second Show is refused while the first card is up, even though no pump has yet delivered
    // the first card's opened callback.
    ads_->RewardedVideo().Show();
    Pump();
    EXPECT_EQ(Take(), (Journal{"interstitial opened", "rewarded video open failed 3"}));
    EXPECT_TRUE(ads_->RewardedVideo().IsLoaded()) << "refused, not spent";
    EXPECT_EQ(ads_->ShownCard()->kind, AdKind::Interstitial);
}

TEST_F(HouseAdsTest, HandlersThatLoadAgainHearTheAnswerOnALaterPump) {
    Make();
    InitAndLoad(AdKind::RewardedVideo);
    int pumpOfLoaded = -1;
    int pump = 0;
    ads_->RewardedVideo().Closed.Add([this] { ads_->RewardedVideo().Load(); });
    ads_->RewardedVideo().Loaded.Add([&] { pumpOfLoaded = pump; });
    ads_->RewardedVideo().Show();
    // Show and PressClose both run before any pump, so the opened and closed callbacks wait
    // together and arrive in order in a single pump.
    ads_->PressClose();
    pump = 1;
    // The Closed handler calls Load during this pump. Even with a load delay of zero, the answer
    // must wait for the next one, so a handler that loads again cannot loop inside a single
    // delivery.
    Pump();
    EXPECT_EQ(Take(), (Journal{"rewarded video opened", "rewarded video closed"}));
    EXPECT_EQ(pumpOfLoaded, -1) << "no answer inside the handler's own delivery";
    pump = 2;
    Pump();
    EXPECT_EQ(Take(), Journal{"rewarded video loaded"});
    EXPECT_EQ(pumpOfLoaded, 2);
}

TEST_F(HouseAdsTest, TheGameClockHoldsWhileACardIsUp) {
    Make();
    InitAndLoad(AdKind::RewardedVideo);
    // A scale other than 1 lets the later check tell restoring the old value from resetting to the
    // default.
    Time::SetTimeScale(0.5f);
    ads_->RewardedVideo().Show();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    const double gameTime = Time::GameTime();
    PumpSeconds(2);
    EXPECT_EQ(Time::GameTime(), gameTime);
    // 120 and 186 frames make 5.1 s, and the card finishes its countdown although game time stood
    // still. It counts the step passed to Pump, not game time.
    PumpSeconds(3.1);
    EXPECT_FALSE(ads_->ShowingFullScreen());
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the previous scale is back";

    // A scale the game sets while the card is up is its own and stays.
    ads_->RewardedVideo().Load();
    Pump();
    ads_->RewardedVideo().Show();
    // Show saved 0.5 and set 0. Because the scale is no longer 0 at the close, the saved 0.5 must
    // not overwrite the game's 1.0.
    Time::SetTimeScale(1.0f);
    ads_->PressClose();
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    HouseAdsSettings s = Instant();
    s.pauseGameWhileShowing = false;
    Make(s);
    InitAndLoad(AdKind::Interstitial);
    ads_->Interstitial().Show();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(HouseAdsTest, DestroyingTheProviderMidCardGivesTheClockBack) {
    Make();
    InitAndLoad(AdKind::Interstitial);
    ads_->Interstitial().Show();
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    // No close is pressed, so giving back the scale held before Show falls to the provider's
    // destruction.
    ads_.reset();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(HouseAdsTest, RandomFailuresFollowTheRateAndTheSeed) {
    auto failures = [&](float rate, std::uint64_t seed) {
        HouseAdsSettings s = Instant();
        s.randomFailureRate = rate;
        s.seed = seed;
        Make(s);
        ads_->Initialize();
        Pump();
        int failed = 0;
        for (int i = 0; i < 200; ++i) {
            ads_->AppOpen().Load();
            Pump();
            // The first Take also holds the init line, so a failed initialisation would be counted
            // too. The exact 200 expected at rate 1 therefore also shows that the rate leaves
            // initialisation alone.
            for (const std::string& line : Take()) failed += line.find("failed") != line.npos;
            if (ads_->AppOpen().IsLoaded()) {
                ads_->AppOpen().Show();
                Pump();
                for (const std::string& line : Take()) failed += line.find("failed") != line.npos;
                ads_->PressClose();
                // If the show failed, no card is up and the wait is skipped. If a card refused the
                // early press, 2.1 s takes it past the two-second rule.
                if (ads_->ShowingFullScreen()) {
                    PumpSeconds(2.1);
                    ads_->PressClose();
                }
                Pump();
                Take();
            }
        }
        return failed;
    };
    EXPECT_EQ(failures(0, 1), 0);
    EXPECT_EQ(failures(1, 1), 200) << "every load fails, so nothing is ever shown";
    // At 0.2, about 40 of the 200 loads should fail. If the rate applies to shows as well, about
    // 32 of the remaining 160 follow, which makes 72, near the middle of the bounds.
    const int some = failures(0.2f, 7);
    EXPECT_GT(some, 30);
    EXPECT_LT(some, 110);
    EXPECT_EQ(failures(0.2f, 7), some) << "the same seed fails the same way";
}

TEST_F(HouseAdsTest, BannersShowOnlyWhenLoadedAndShownUntilDestroyed) {
    HouseAdsSettings s = Instant();
    s.loadDelaySeconds = 1;
    Make(s);
    ads_->Initialize();
    Pump();
    auto visible = [&] {
        int n = 0;
        ads_->ForEachVisibleView([&](const HouseAds::ViewInfo& v) {
            EXPECT_FALSE(v.native);
            EXPECT_EQ(v.position, AdPosition::Bottom);
            ++n;
        });
        return n;
    };
    std::unique_ptr<BannerView> banner = ads_->CreateBanner(AdPosition::Bottom);
    banner->Load();
    // Show before the load has finished is remembered: the banner appears when the load completes,
    // with no second call.
    banner->Show();
    EXPECT_EQ(visible(), 0) << "not loaded yet";
    PumpSeconds(1.1);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(visible(), 1);
    banner->Hide();
    EXPECT_EQ(visible(), 0);
    banner->Show();
    banner->Destroy();
    EXPECT_EQ(visible(), 0);
    banner->Show();  // a destroyed view stays gone
    EXPECT_FALSE(banner->IsVisible());

    s.failLoads = true;
    ads_->SetSettings(s);
    LogCapture log;
    std::unique_ptr<BannerView> blank = ads_->CreateBanner(AdPosition::Bottom);
    blank->Load();
    // The same order of calls with a failing load leaves nothing visible, and the failure is told
    // in the log.
    blank->Show();
    PumpSeconds(1.1);
    EXPECT_FALSE(blank->IsVisible());
    EXPECT_TRUE(log.Contains("banner load failed"));

    // A view may outlive its provider.
    ads_.reset();
    // Both banners are locals, so they are also destroyed after the provider; their destructors
    // must manage without it.
    blank->Show();
    EXPECT_FALSE(blank->IsVisible());
}

TEST_F(HouseAdsTest, NativeViewsAnswerUnlessDestroyedFirst) {
    Make();
    ads_->Initialize();
    Pump();
    int loaded = 0;
    std::unique_ptr<NativeAdView> kept = ads_->CreateNative(AdPosition::Top, 540, 200);
    std::unique_ptr<NativeAdView> dropped = ads_->CreateNative(AdPosition::Top, 540, 200);
    kept->Loaded.Add([&] { ++loaded; });
    dropped->Loaded.Add([&] { ++loaded; });
    kept->Load();
    dropped->Load();
    // Advanced and answered within one pump: destroy the second view from the first's
    // answer, before its own is delivered.
    kept->Loaded.Add([&] { dropped.reset(); });
    // With no load delay both views are ready in this pump, but the first one's handler destroys
    // the second before its turn. The count stays at 1, so an answer already due must not reach a
    // destroyed view.
    Pump();
    EXPECT_EQ(loaded, 1);
    int views = 0;
    // Show was never called on the native view; being loaded is enough for it to be listed.
    ads_->ForEachVisibleView([&](const HouseAds::ViewInfo& v) {
        EXPECT_TRUE(v.native);
        EXPECT_EQ(v.height, 200);
        ++views;
    });
    EXPECT_EQ(views, 1);

    LogCapture log;
    std::unique_ptr<NativeAdView> huge = ads_->CreateNative(AdPosition::Top, 0, 100000);
    EXPECT_TRUE(log.Contains("clamped"));
}

TEST_F(HouseAdsTest, SettingsComeFromTheEnvironment) {
    setenv("TUNDRIX_ADS_LOAD_DELAY", "0", 1);
    setenv("TUNDRIX_ADS_FAIL", "load,show,bogus", 1);
    setenv("TUNDRIX_ADS_FAILURE_RATE", "2", 1);
    LogCapture log;
    const HouseAdsSettings s = HouseAdsSettings::FromEnvironment();
    // The environment belongs to the whole process, so the variables are removed right after the
    // read and cannot reach later tests.
    unsetenv("TUNDRIX_ADS_LOAD_DELAY");
    unsetenv("TUNDRIX_ADS_FAIL");
    unsetenv("TUNDRIX_ADS_FAILURE_RATE");
    EXPECT_EQ(s.loadDelaySeconds, 0);
    EXPECT_EQ(s.initDelaySeconds, 0);
    EXPECT_TRUE(s.failLoads);
    EXPECT_TRUE(s.failShows);
    EXPECT_FALSE(s.failInitialization);
    // A rate of 2 is dropped in favour of 0, not clamped to 1, which would make every load fail.
    EXPECT_EQ(s.randomFailureRate, 0) << "out of range: ignored";
    EXPECT_TRUE(log.Contains("bogus"));
    EXPECT_TRUE(log.Contains("TUNDRIX_ADS_FAILURE_RATE"));
}

TEST(AdError, RendersItselfForTheLog) {
    EXPECT_EQ(AdError{}.ToString(), "no error");
    EXPECT_EQ((AdError{204, "no fill"}.ToString()), "code 204: no fill");
    // An empty message drops the colon as well as the text.
    EXPECT_EQ((AdError{7, ""}.ToString()), "code 7");
}

}  // namespace
}  // namespace engine::platform
