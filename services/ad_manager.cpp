/*
 * Runs the game's advertisements from SDK start-up to shutdown. Start() hands the SDK its privacy
 * and retry settings and initialises it; once the SDK reports success, each kind switched on in
 * the scene values subscribes its handlers and begins loading. The static operations find the live
 * manager, and whatever needs the SDK goes through Sdk(), which yields nothing until that success,
 * so earlier calls simply fall through. Full-screen kinds live in the SDK and are loaded again as
 * they are used up, while the banner and native views are created and owned here. LastTimeShow,
 * RewardedAdShowed and CurrRewardType link the operations to the callbacks that arrive later.
 */
#include "services/ad_manager.h"

#include "engine/base/log.h"
#include "engine/render/renderer.h"

#include <string>

namespace Tundrix_Engine {

namespace {

using engine::platform::AdError;
using engine::platform::AdReward;
using engine::platform::AdsSdk;

// The native panel's height in pixels; it spans the screen's width.
constexpr int kNativeHeight = 200;
// Without a renderer (a headless tool) the panel still gets the game screen's width.
constexpr int kDefaultScreenWidth = 540;

void LogEvent(const char* event) {
    engine::Debug::Logf("[AdManager] %s", event);
}

// The temporary string from ToString() lives until the whole call ends, so its c_str() stays valid
// while the line is formatted.
void LogFailure(const char* event, const AdError& error) {
    engine::Debug::LogWarningf("[AdManager] %s: %s", event, error.ToString().c_str());
}

}  // namespace

AdManager* AdManager::i() {
    return instance_.Get();
}

// ---------------------------------------------------------------- lifecycle

void AdManager::OnCreate() {
    if (AdManager* first = instance_.Get(); first && first != this) {
        // Only this component goes: the object it sits on may carry other managers.
        engine::Debug::LogWarning("[AdManager] a second manager removes itself");
        GetScene().Destroy(*this);
        // Returning here keeps the duplicate from overwriting instance_ or making its object
        // persistent.
        return;
    }
    instance_ = this;
    Object().SetPersistent(true);
}

void AdManager::Start() {
    // A duplicate that OnCreate() has marked for removal must not initialise the SDK a second time
    // if its Start() still runs.
    if (instance_.Get() != this) return;
    // The clock starts now even without an SDK, so pacing reads the same either way.
    LastTimeShow = engine::DateTime::Now();
    AdsSdk* sdk = AdsSdk::Current();
    if (!sdk) {
        engine::Debug::LogWarning("[AdManager] no advertising SDK: no advertisement this run");
        return;
    }
    // Stored before Initialize(), because Sdk() compares the live SDK with this pointer and the
    // initialisation handler already relies on it.
    sdk_ = sdk;
    // One of the two privacy paths runs, and it does so before Initialize(), so the SDK starts
    // with the answer in place.
    if (PrivacyDialog) {
        sdk->SetPrivacyDialogEnabled(true);
    } else {
        engine::platform::PrivacyFlags flags;
        flags.underAgeOfConsent = false;
        flags.consentToPersonalisedAds = true;
        flags.doNotSell = false;
        sdk->SetPrivacyFlags(flags);
    }
    // With automatic retry on, the load-failed handlers of these two kinds need not call Load()
    // themselves.
    sdk->Interstitial().SetAutoRetry(true);
    sdk->RewardedVideo().SetAutoRetry(true);
    // Subscribed before Initialize(), so an answer given inside that call is still heard. The
    // second argument names the owner under which RemoveOwner(this) later finds the handler.
    sdk->Initialized.Add([this](bool ok, const AdError& e) { OnSdkInitializedEvent(ok, e); }, this);
    sdk->Initialize();
}

// Handlers go first and views second: the lambdas hold a bare `this`, and Unsubscribe() still
// needs nativeAdView to clear its events. The pointer comparison avoids touching sdk_ when that
// SDK is no longer the current one. In a manager that never got an SDK, sdk_ is null and the first
// step is skipped.
void AdManager::OnDestroy() {
    // An SDK that went first took our handlers with it.
    if (sdk_ && AdsSdk::Current() == sdk_) Unsubscribe(*sdk_);
    if (bannerAdView) bannerAdView->Destroy();
    if (nativeAdView) nativeAdView->Destroy();
    bannerAdView.reset();
    nativeAdView.reset();
    sdk_ = nullptr;
    sdkReady_ = false;
}

// The comparison with Current() is made on each call, so callers should fetch the pointer afresh
// and not keep it. The condition groups as (sdkReady_ && Current() == sdk_) ? sdk_ : nullptr.
AdsSdk* AdManager::Sdk() const {
    return sdkReady_ && AdsSdk::Current() == sdk_ ? sdk_ : nullptr;
}

void AdManager::Unsubscribe(AdsSdk& sdk) {
    sdk.Initialized.RemoveOwner(this);
    // Walks the kinds by number, which relies on the AdKind values running from 0 to kAdKindCount
    // - 1 without gaps. It covers every kind whether or not its subscribed flag is set.
    for (int k = 0; k < engine::platform::kAdKindCount; ++k) {
        engine::platform::FullScreenAd& ad = sdk.Ad(static_cast<engine::platform::AdKind>(k));
        ad.Loaded.RemoveOwner(this);
        ad.LoadFailed.RemoveOwner(this);
        ad.Opened.RemoveOwner(this);
        ad.OpenFailed.RemoveOwner(this);
        ad.Closed.RemoveOwner(this);
    }
    // Earned is not among the events cleared through the common FullScreenAd type, so the two
    // rewarding kinds are handled by name.
    sdk.RewardedVideo().Earned.RemoveOwner(this);
    sdk.RewardedInterstitial().Earned.RemoveOwner(this);
    if (nativeAdView) {
        nativeAdView->Loaded.RemoveOwner(this);
        nativeAdView->LoadFailed.RemoveOwner(this);
    }
}

void AdManager::OnSdkInitializedEvent(bool success, const AdError& error) {
    engine::Debug::Logf("[AdManager] SDK initialised: success %s, error %s",
                        success ? "true" : "false", error.ToString().c_str());
    if (!success) {
        engine::Debug::LogWarning(
            "[AdManager] the SDK failed to initialise: no advertisement this run");
        return;
    }
    // Must be set before the requests below: each of them starts with Sdk(), which returns nullptr
    // while this is false. On failure it stays false, and so the operations keep doing nothing.
    sdkReady_ = true;
    if (ShowAdOpenAd) RequestAppOpen();
    if (ShowInterstitialAd) InitializeInterstitial();
    if (ShowRewardedAd) InitializeRewardedAds();
    if (ShowBannerAd) RequestBanner();
    if (ShowRewardedInterstitialAd) RequestRewardedInterstitial();
    if (ShowNativeAd) RequestNative();
}

// ---------------------------------------------------------------- operations

void AdManager::ShowBanner() {
    AdManager* m = i();
    if (!m || !m->ShowBannerAd) return;
    if (!m->bannerAdView) m->RequestBanner();
    // Still empty when the SDK is not ready or could not create a view. The call is not remembered
    // for later.
    if (!m->bannerAdView) return;
    m->bannerAdView->Show();
}

void AdManager::HideBanner() {
    AdManager* m = i();
    if (!m || !m->bannerAdView) return;
    m->bannerAdView->Hide();
    // The view is discarded and not kept hidden, so the next ShowBanner() creates and loads a new
    // one.
    m->bannerAdView->Destroy();
    m->bannerAdView.reset();
}

void AdManager::ShowInterstitial(float delay) {
    AdManager* m = i();
    if (!m || !m->ShowInterstitialAd) return;
    // Each call starts its own routine, and the decision whether to show is taken only after the
    // delay.
    m->StartRoutine(m->ShowInterstitialRoutine(delay));
}

engine::Routine AdManager::ShowInterstitialRoutine(float delay) {
    co_await engine::WaitRealSeconds(delay);
    // Checked after the wait, so a reward earned during the delay cancels this request too. The
    // flag is cleared before the SDK or the loaded state is looked at, so one payout uses up
    // exactly one request, even one that had nothing to show. LastTimeShow stays as it was.
    if (RewardedAdShowed) {
        RewardedAdShowed = false;
        engine::Debug::Log("[AdManager] interstitial skipped: a rewarded video just paid out");
        co_return;
    }
    AdsSdk* sdk = Sdk();
    if (!sdk || !sdk->Interstitial().IsLoaded()) co_return;
    const engine::DateTime now = engine::DateTime::Now();
    // Strictly more than the limit is needed, measured at the end of the delay. With
    // MaxDeltaTimeSec = 30 and the last show at 0 s, a request at 25 s with a delay of 3 is
    // dropped at 28 s, while a delay of 6 shows at 31 s.
    if ((now - LastTimeShow).TotalSeconds() > static_cast<double>(MaxDeltaTimeSec)) {
        // Stamped before Show(), so a second routine that resumes shortly afterwards is held back,
        // and an attempt that fails to open still counts towards the pacing.
        LastTimeShow = now;
        sdk->Interstitial().Show();
    }
}

void AdManager::ShowRewarded(RewardType rewardType) {
    AdManager* m = i();
    if (!m) return;
    AdsSdk* sdk = m->Sdk();
    if (!sdk || !sdk->RewardedVideo().IsLoaded()) return;
    // Set before Show(), because the earned handler reads it to tell listeners which reward to
    // grant.
    m->CurrRewardType = rewardType;
    sdk->RewardedVideo().Show();
}

bool AdManager::IsRewardReady() {
    AdManager* m = i();
    if (!m || !m->ShowRewardedAd) return false;
    AdsSdk* sdk = m->Sdk();
    return sdk && sdk->RewardedVideo().IsLoaded();
}

void AdManager::ShowRIV() {
    AdManager* m = i();
    if (!m || !m->ShowRewardedInterstitialAd) return;
    AdsSdk* sdk = m->Sdk();
    // CurrRewardType is left alone, since this kind raises no AdRewarded.
    if (sdk && sdk->RewardedInterstitial().IsLoaded()) sdk->RewardedInterstitial().Show();
}

// ---------------------------------------------------------------- requests

void AdManager::RequestBanner() {
    // The old view goes before the SDK is checked, so a call without a ready SDK ends with no
    // banner at all.
    if (bannerAdView) {
        bannerAdView->Destroy();
        bannerAdView.reset();
    }
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    bannerAdView = sdk->CreateBanner(BannerAdPosition);
    if (bannerAdView) bannerAdView->Load();
}

void AdManager::RequestNative() {
    if (nativeAdView) {
        // Handlers are dropped before Destroy(), so the outgoing view cannot call back into the
        // manager while it is torn down.
        nativeAdView->Loaded.RemoveOwner(this);
        nativeAdView->LoadFailed.RemoveOwner(this);
        nativeAdView->Destroy();
        nativeAdView.reset();
    }
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    const engine::Renderer* renderer = engine::Renderer::Current();
    const int width = renderer ? renderer->ScreenWidth() : kDefaultScreenWidth;
    nativeAdView = sdk->CreateNative(engine::platform::AdPosition::Top, width, kNativeHeight);
    if (!nativeAdView) return;
    // Every request makes a new view with its own events, so these handlers are added each time
    // and need no subscribed flag.
    nativeAdView->Loaded.Add([this] { OnNativeAdLoadedEvent(); }, this);
    nativeAdView->LoadFailed.Add([this](const AdError& e) { OnNativeAdLoadFailedEvent(e); }, this);
    nativeAdView->Load();
}

// Each kind subscribes before it loads: an SDK that answered inside Load() would otherwise
// speak to nobody.
void AdManager::InitializeInterstitial() {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    engine::platform::RetryingAd& ad = sdk->Interstitial();
    // The interstitial object belongs to the SDK and outlives this call; without the flag, a
    // repeated set-up would add every handler again.
    if (!interstitialSubscribed_) {
        interstitialSubscribed_ = true;
        ad.Loaded.Add([this] { OnInterstitialAdLoadedEvent(); }, this);
        ad.LoadFailed.Add([this](const AdError& e) { OnInterstitialAdLoadFailedEvent(e); }, this);
        ad.Opened.Add([this] { OnInterstitialAdOpenedEvent(); }, this);
        ad.OpenFailed.Add([this](const AdError& e) { OnInterstitialAdOpenFailedEvent(e); }, this);
        ad.Closed.Add([this] { OnInterstitialAdClosedEvent(); }, this);
    }
    ad.Load();
}

void AdManager::InitializeRewardedAds() {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    engine::platform::RewardedVideoAd& ad = sdk->RewardedVideo();
    // The flag matters most here: with Earned subscribed twice, one watched video would raise
    // AdRewarded twice and listeners would act on the reward twice.
    if (!rewardedSubscribed_) {
        rewardedSubscribed_ = true;
        ad.Loaded.Add([this] { OnRewardAdLoadedEvent(); }, this);
        ad.LoadFailed.Add([this](const AdError& e) { OnRewardAdLoadFailedEvent(e); }, this);
        ad.Opened.Add([this] { OnRewardAdOpenedEvent(); }, this);
        ad.OpenFailed.Add([this](const AdError& e) { OnRewardAdOpenFailedEvent(e); }, this);
        ad.Closed.Add([this] { OnRewardAdClosedEvent(); }, this);
        ad.Earned.Add([this](const AdReward& r) { OnRewardAdEarnedEvent(r); }, this);
    }
    ad.Load();
}

void AdManager::RequestAppOpen() {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    engine::platform::RetryingAd& ad = sdk->AppOpen();
    // Retry is switched on here and not in Start(), so it is set only when an app-open
    // advertisement is actually wanted.
    ad.SetAutoRetry(true);
    if (!appOpenSubscribed_) {
        appOpenSubscribed_ = true;
        ad.Loaded.Add([this] { OnAppOpenAdLoadedEvent(); }, this);
        ad.LoadFailed.Add([this](const AdError& e) { OnAppOpenAdLoadFailedEvent(e); }, this);
        ad.Opened.Add([this] { OnAppOpenAdOpenedEvent(); }, this);
        ad.OpenFailed.Add([this](const AdError& e) { OnAppOpenAdOpenFailedEvent(e); }, this);
        ad.Closed.Add([this] { OnAppOpenAdClosedEvent(); }, this);
    }
    ad.Load();
}

void AdManager::ShowAppOpen() {
    if (!ShowAdOpenAd) return;
    // No IsLoaded() check is made, because the call comes from the loaded handler.
    if (AdsSdk* sdk = Sdk()) sdk->AppOpen().Show();
}

// No automatic retry is switched on for this kind; its load-failed handler calls Load() itself.
void AdManager::RequestRewardedInterstitial() {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    engine::platform::RewardedAd& ad = sdk->RewardedInterstitial();
    if (!rewardedInterstitialSubscribed_) {
        rewardedInterstitialSubscribed_ = true;
        ad.Loaded.Add([this] { OnRewardedInterstitialAdLoadedEvent(); }, this);
        ad.LoadFailed.Add([this](const AdError& e) { OnRewardedInterstitialAdLoadFailedEvent(e); },
                          this);
        ad.Opened.Add([this] { OnRewardedInterstitialAdOpenedEvent(); }, this);
        ad.OpenFailed.Add([this](const AdError& e) { OnRewardedInterstitialAdOpenFailedEvent(e); },
                          this);
        ad.Closed.Add([this] { OnRewardedInterstitialAdClosedEvent(); }, this);
        ad.Earned.Add([this](const AdReward& r) { OnRewardedInterstitialAdEarnedEvent(r); }, this);
    }
    ad.Load();
}

// ---------------------------------------------------------------- interstitial

void AdManager::OnInterstitialAdLoadedEvent() {
    LogEvent("interstitial loaded");
}

void AdManager::OnInterstitialAdLoadFailedEvent(const AdError& error) {
    LogFailure("interstitial failed to load", error);
}

void AdManager::OnInterstitialAdOpenedEvent() {
    LogEvent("interstitial opened");
}

void AdManager::OnInterstitialAdOpenFailedEvent(const AdError& error) {
    LogFailure("interstitial failed to open", error);
    // Queues a replacement. LastTimeShow was already moved by the attempt, so the next
    // interstitial still waits out the full interval.
    if (AdsSdk* sdk = Sdk()) sdk->Interstitial().Load();
}

void AdManager::OnInterstitialAdClosedEvent() {
    LogEvent("interstitial closed");
    // ShowInterstitialRoutine() never loads anything itself, so the next advertisement has to be
    // requested here.
    if (AdsSdk* sdk = Sdk()) sdk->Interstitial().Load();
}

// ---------------------------------------------------------------- rewarded video

void AdManager::OnRewardAdLoadedEvent() {
    LogEvent("rewarded video loaded");
    RewardedAdLoaded.Raise();
}

void AdManager::OnRewardAdLoadFailedEvent(const AdError& error) {
    LogFailure("rewarded video failed to load", error);
    RewardedAdFailedToLoad.Raise();
}

void AdManager::OnRewardAdOpenedEvent() {
    LogEvent("rewarded video opened");
    RewardedAdOpened.Raise();
}

void AdManager::OnRewardAdOpenFailedEvent(const AdError& error) {
    LogFailure("rewarded video failed to open", error);
    // The reload is requested before the event is raised, so listeners run with the next video
    // already asked for. Closing follows the same order.
    if (AdsSdk* sdk = Sdk()) sdk->RewardedVideo().Load();
    RewardedAdOpenFailed.Raise();
}

void AdManager::OnRewardAdClosedEvent() {
    LogEvent("rewarded video closed");
    if (AdsSdk* sdk = Sdk()) sdk->RewardedVideo().Load();
    RewardedAdClosed.Raise();
}

void AdManager::OnRewardAdEarnedEvent(const AdReward& reward) {
    engine::Debug::Logf("[AdManager] rewarded video earned (%s x%d) for %s", reward.label.c_str(),
                        reward.amount, std::string(ToString(CurrRewardType)).c_str());
    // Set before the event, so that an interstitial requested by a listener is already subject to
    // the skip. Listeners receive only CurrRewardType; the SDK's label and amount go no further
    // than the log.
    RewardedAdShowed = true;
    AdRewarded.Raise(CurrRewardType);
}

// ---------------------------------------------------------------- app-open

void AdManager::OnAppOpenAdLoadedEvent() {
    // The app-open advertisement shows itself as soon as it has loaded, with no call from the
    // menus. Because Show() comes before the log line, an SDK that opens it at once logs "opened"
    // ahead of "loaded".
    ShowAppOpen();
    LogEvent("app-open advertisement loaded");
}

void AdManager::OnAppOpenAdLoadFailedEvent(const AdError& error) {
    LogFailure("app-open advertisement failed to load", error);
}

void AdManager::OnAppOpenAdOpenedEvent() {
    LogEvent("app-open advertisement opened");
}

void AdManager::OnAppOpenAdOpenFailedEvent(const AdError& error) {
    LogFailure("app-open advertisement failed to open", error);
}

// Unlike the interstitial, closing requests no successor: RequestAppOpen() is called from SDK
// initialisation, which makes this a start-up advertisement.
void AdManager::OnAppOpenAdClosedEvent() {
    LogEvent("app-open advertisement closed");
}

// ---------------------------------------------------------------- rewarded interstitial

void AdManager::OnRewardedInterstitialAdLoadedEvent() {
    LogEvent("rewarded interstitial loaded");
}

void AdManager::OnRewardedInterstitialAdLoadFailedEvent(const AdError& error) {
    LogFailure("rewarded interstitial failed to load", error);
    if (AdsSdk* sdk = Sdk()) sdk->RewardedInterstitial().Load();
}

void AdManager::OnRewardedInterstitialAdOpenedEvent() {
    LogEvent("rewarded interstitial opened");
}

void AdManager::OnRewardedInterstitialAdOpenFailedEvent(const AdError& error) {
    LogFailure("rewarded interstitial failed to open", error);
}

void AdManager::OnRewardedInterstitialAdClosedEvent() {
    LogEvent("rewarded interstitial closed");
    // ShowRIV() shows only what is already loaded, so the next one is requested as soon as this
    // one closes.
    if (AdsSdk* sdk = Sdk()) sdk->RewardedInterstitial().Load();
}

// The game grants nothing for a rewarded interstitial: only the log hears of it.
void AdManager::OnRewardedInterstitialAdEarnedEvent(const AdReward& reward) {
    engine::Debug::Logf("[AdManager] rewarded interstitial earned (%s x%d)", reward.label.c_str(),
                        reward.amount);
}

// ---------------------------------------------------------------- native

void AdManager::OnNativeAdLoadedEvent() {
    LogEvent("native advertisement loaded");
}

void AdManager::OnNativeAdLoadFailedEvent(const AdError& error) {
    LogFailure("native advertisement failed to load", error);
}

}  // namespace Tundrix_Engine
