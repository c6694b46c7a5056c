// AdManager: the one place through which the game shows advertisements. It drives the
// advertising SDK (engine::platform::AdsSdk) for the banner, interstitials, rewarded videos,
// rewarded interstitials, the app-open and the native advertisement; it decides when an
// interstitial may appear, remembers which reward a rewarded video was shown for, and turns the
// SDK's callbacks into the game's own events.
//
// The operations are class-wide and act on the live instance, so both AdManager::ShowBanner()
// and AdManager::i()->ShowBanner() work; without a live instance (or without an SDK) they do
// nothing and IsRewardReady() is false. SDK failures are logged and otherwise only change the
// manager's state or raise its events; nothing is shown to the player.
#pragma once

#include "core/enums.h"
#include "engine/base/class_state.h"
#include "engine/base/clock.h"
#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"
#include "platform/ads_sdk.h"

#include <memory>

namespace Tundrix_Engine {

class AdManager : public engine::Component {
  public:
    // ---- scene values (read, never written by the code)

    // Asks the SDK for its own user-privacy dialog at start-up; off, the game declares the
    // privacy answers itself.
    bool PrivacyDialog = false;
    bool ShowNativeAd = false;
    bool ShowAdOpenAd = false;
    bool ShowBannerAd = false;
    bool ShowInterstitialAd = false;
    // Rewarded videos are loaded at start-up only when set; IsRewardReady consults it,
    // ShowRewarded does not.
    bool ShowRewardedAd = false;
    bool ShowRewardedInterstitialAd = false;
    engine::platform::AdPosition BannerAdPosition = engine::platform::AdPosition::Top;

  protected:
    // The current banner and native views, or empty.
    std::unique_ptr<engine::platform::BannerView> bannerAdView;
    std::unique_ptr<engine::platform::NativeAdView> nativeAdView;

  public:
    // Minimum whole seconds between two interstitials (and from start-up to the first).
    int MaxDeltaTimeSec = 0;
    // When the last interstitial was shown, or when the manager started.
    engine::DateTime LastTimeShow;
    // A rewarded video paid out; the next interstitial request is cancelled and clears it.
    bool RewardedAdShowed = false;
    // What the rewarded video now on screen was requested for.
    RewardType CurrRewardType = RewardType::GetBalls;

    // ---- class-wide events, raised on the game thread

    // The user earned a rewarded video's reward; the argument is CurrRewardType.
    static inline engine::ClassEvent<RewardType> AdRewarded;
    static inline engine::ClassEvent<> RewardedAdLoaded;
    static inline engine::ClassEvent<> RewardedAdFailedToLoad;
    static inline engine::ClassEvent<> RewardedAdOpened;
    static inline engine::ClassEvent<> RewardedAdOpenFailed;
    static inline engine::ClassEvent<> RewardedAdClosed;

    // The manager in charge, or nullptr.
    static AdManager* i();

    // ---- operations for the menus

    // With ShowBannerAd: makes a banner when there is none, then shows it (nothing when it
    // cannot be made). Two calls in a row show the same banner.
    static void ShowBanner();
    // Hides, destroys and forgets the current banner; nothing without one.
    static void HideBanner();
    // With ShowInterstitialAd: after `delay` real seconds shows a loaded interstitial when more
    // than MaxDeltaTimeSec seconds passed since LastTimeShow, unless a rewarded video paid out
    // since the last request (that request is then skipped and the flag cleared).
    static void ShowInterstitial(float delay);
    // Shows a loaded rewarded video for `rewardType`; without one nothing happens and
    // CurrRewardType stays as it was.
    static void ShowRewarded(RewardType rewardType);
    // ShowRewardedAd is set and a rewarded video is loaded.
    static bool IsRewardReady();
    // With ShowRewardedInterstitialAd, shows a loaded rewarded interstitial.
    static void ShowRIV();

  protected:
    // A second manager removes itself and leaves the first one in charge.
    void OnCreate() override;
    // Privacy, automatic retries, SDK initialisation; LastTimeShow = now.
    void Start() override;
    void OnDestroy() override;

    // ---- internal operations
    void RequestBanner();
    void RequestNative();
    void InitializeInterstitial();
    void InitializeRewardedAds();
    void RequestAppOpen();
    void ShowAppOpen();
    void RequestRewardedInterstitial();
    engine::Routine ShowInterstitialRoutine(float delay);

    // ---- SDK callbacks
    void OnSdkInitializedEvent(bool success, const engine::platform::AdError& error);

    void OnInterstitialAdLoadedEvent();
    void OnInterstitialAdLoadFailedEvent(const engine::platform::AdError& error);
    void OnInterstitialAdOpenedEvent();
    void OnInterstitialAdOpenFailedEvent(const engine::platform::AdError& error);
    void OnInterstitialAdClosedEvent();

    void OnRewardAdLoadedEvent();
    void OnRewardAdLoadFailedEvent(const engine::platform::AdError& error);
    void OnRewardAdOpenedEvent();
    void OnRewardAdOpenFailedEvent(const engine::platform::AdError& error);
    void OnRewardAdClosedEvent();
    void OnRewardAdEarnedEvent(const engine::platform::AdReward& reward);

    void OnAppOpenAdLoadedEvent();
    void OnAppOpenAdLoadFailedEvent(const engine::platform::AdError& error);
    void OnAppOpenAdOpenedEvent();
    void OnAppOpenAdOpenFailedEvent(const engine::platform::AdError& error);
    void OnAppOpenAdClosedEvent();

    void OnRewardedInterstitialAdLoadedEvent();
    void OnRewardedInterstitialAdLoadFailedEvent(const engine::platform::AdError& error);
    void OnRewardedInterstitialAdOpenedEvent();
    void OnRewardedInterstitialAdOpenFailedEvent(const engine::platform::AdError& error);
    void OnRewardedInterstitialAdClosedEvent();
    void OnRewardedInterstitialAdEarnedEvent(const engine::platform::AdReward& reward);

    void OnNativeAdLoadedEvent();
    void OnNativeAdLoadFailedEvent(const engine::platform::AdError& error);

  private:
    // The SDK this manager initialised, once it reported success and while it is still the
    // live one; nullptr otherwise.
    engine::platform::AdsSdk* Sdk() const;
    // Drops this manager's handlers from the SDK's events.
    void Unsubscribe(engine::platform::AdsSdk& sdk);

    static inline engine::Ref<AdManager> instance_;
    engine::platform::AdsSdk* sdk_ = nullptr;
    // The SDK reported a successful initialisation: only then is anything loaded or made.
    bool sdkReady_ = false;
    // Each kind's callbacks are subscribed once, however often its set-up runs.
    bool interstitialSubscribed_ = false;
    bool rewardedSubscribed_ = false;
    bool appOpenSubscribed_ = false;
    bool rewardedInterstitialSubscribed_ = false;
};

}  // namespace Tundrix_Engine
