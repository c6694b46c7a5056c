// The advertising SDK as the game sees it: set-up (privacy, initialisation), one shared object
// per full-screen kind (interstitial, rewarded video, rewarded interstitial, app-open), banner
// views and native views. On a phone this sits on an advertising mediation SDK; on the desktop
// it is our own house-ad provider (platform/house_ads.h).
//
// Every callback is an engine::Event raised on the game thread from the SDK's Pump(), never
// from inside the call that caused it, so a handler may call back into the SDK freely. The
// events are public so that tests can raise any of them at will.
//
// Namespace engine::platform: below the game code, no game words.
#pragma once

#include "engine/base/event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::platform {

// Why an operation failed. Codes are the provider's own; the text is for the log.
struct AdError {
    int code = 0;
    std::string message;

    // "code 204: no fill" (or "no error" for code 0 with no message).
    std::string ToString() const;
};

// The codes the house provider reports; a phone SDK has its own numbering.
namespace ad_error {
inline constexpr int kNone = 0;
inline constexpr int kNotInitialized = 1;
inline constexpr int kNotReady = 2;
inline constexpr int kAlreadyShowing = 3;
inline constexpr int kDisplayFailed = 4;
inline constexpr int kInitializationFailed = 5;
inline constexpr int kNetwork = 6;
inline constexpr int kNoFill = 204;
}  // namespace ad_error

// What a rewarded advertisement pays; the game decides what it means.
struct AdReward {
    std::string label;
    int amount = 0;
};

// The user-privacy answers the game declares itself when it does not ask the SDK to show its
// own privacy dialog.
struct PrivacyFlags {
    bool underAgeOfConsent = false;
    bool consentToPersonalisedAds = true;
    bool doNotSell = false;
};

enum class AdKind : std::uint8_t { Interstitial, RewardedVideo, RewardedInterstitial, AppOpen };
inline constexpr int kAdKindCount = 4;

// Where a banner or native view sits: across the top or the bottom of the game screen.
enum class AdPosition : std::uint8_t { Top, Bottom };

class AdsSdk;

// One full-screen advertisement kind. At most one advertisement of a kind is loaded at a time.
class FullScreenAd {
  public:
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdKind Kind() const { return kind_; }
    // Starts loading. Ignored while a load runs, while one is loaded, and while one is on
    // screen; the answer is Loaded or LoadFailed.
    void Load();
    // An advertisement is loaded and not yet shown.
    bool IsLoaded() const;
    // Puts the loaded advertisement on screen: Opened, later Closed. Without one, or when it
    // cannot be shown, OpenFailed (and nothing is shown).
    void Show();

    Event<> Loaded;
    Event<const AdError&> LoadFailed;
    Event<> Opened;
    Event<const AdError&> OpenFailed;
    Event<> Closed;

  protected:
    FullScreenAd(AdsSdk& sdk, AdKind kind) : sdk_(&sdk), kind_(kind) {}
    ~FullScreenAd() = default;
    AdsSdk* sdk_;

  private:
    AdKind kind_;
};

// A kind whose SDK can load again by itself after a failed load.
class RetryingAd : public FullScreenAd {
  public:
    // When on, a failed load is followed by a new attempt after the provider's retry delay
    // (the LoadFailed event is raised for every failed attempt). Off by default.
    void SetAutoRetry(bool on);
    bool AutoRetry() const;

  protected:
    friend class AdsSdk;
    RetryingAd(AdsSdk& sdk, AdKind kind) : FullScreenAd(sdk, kind) {}
};

// The rewarded interstitial: pays like a rewarded video, has no automatic retry.
class RewardedAd : public FullScreenAd {
  public:
    // The user watched to the end: raised before Closed.
    Event<const AdReward&> Earned;

  protected:
    friend class AdsSdk;
    RewardedAd(AdsSdk& sdk, AdKind kind) : FullScreenAd(sdk, kind) {}
};

// The rewarded video: automatic retry and a reward.
class RewardedVideoAd : public RetryingAd {
  public:
    // The user watched to the end: raised before Closed.
    Event<const AdReward&> Earned;

  protected:
    friend class AdsSdk;
    RewardedVideoAd(AdsSdk& sdk, AdKind kind) : RetryingAd(sdk, kind) {}
};

// A banner strip. Made by AdsSdk::CreateBanner; destroyed by Destroy() or by dropping it.
class BannerView {
  public:
    virtual ~BannerView() = default;
    // Fetches the banner's content; a banner that failed to load stays blank and invisible.
    virtual void Load() = 0;
    // Shows or hides the strip (a banner shows only once loaded).
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes it for good; later calls do nothing.
    virtual void Destroy() = 0;
    virtual bool IsVisible() const = 0;
    virtual AdPosition Position() const = 0;
};

// A native advertisement laid out by the SDK in a rectangle of the screen.
class NativeAdView {
  public:
    virtual ~NativeAdView() = default;
    virtual void Load() = 0;
    // Removes it for good; later calls do nothing.
    virtual void Destroy() = 0;

    Event<> Loaded;
    Event<const AdError&> LoadFailed;
};

// The SDK. The live instance is reachable through Current(): its constructor sets it, its
// destructor clears it.
class AdsSdk {
  public:
    AdsSdk();
    virtual ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    static AdsSdk* Current() { return current_; }

    // ---- set-up, before Initialize

    // Asks the SDK to show its own user-privacy dialog during initialisation (the build
    // configuration of a phone SDK).
    virtual void SetPrivacyDialogEnabled(bool enabled) = 0;
    // Declares the privacy answers instead of the dialog.
    virtual void SetPrivacyFlags(const PrivacyFlags& flags) = 0;
    // Starts the SDK; Initialized follows with the success flag and the error (code 0 on
    // success). A second call is ignored with a warning.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    Event<bool, const AdError&> Initialized;

    // ---- the shared objects of the full-screen kinds

    RetryingAd& Interstitial() { return interstitial_; }
    RewardedVideoAd& RewardedVideo() { return rewardedVideo_; }
    RewardedAd& RewardedInterstitial() { return rewardedInterstitial_; }
    RetryingAd& AppOpen() { return appOpen_; }
    FullScreenAd& Ad(AdKind kind);

    // ---- views

    // A banner of the adaptive size (the screen's width, a height that suits it) at
    // `position`, not yet loaded.
    virtual std::unique_ptr<BannerView> CreateBanner(AdPosition position) = 0;
    // A native view `widthPixels` × `heightPixels` at `position`, not yet loaded. Sizes
    // outside 1..8192 are logged and clamped.
    virtual std::unique_ptr<NativeAdView> CreateNative(AdPosition position, int widthPixels,
                                                       int heightPixels) = 0;

    // ---- for the frame loop

    // Advances the SDK by `realDeltaSeconds` of real time and delivers the callbacks that are
    // due. Called once per frame (PlatformPump does it).
    virtual void Pump(float realDeltaSeconds) = 0;
    // A full-screen advertisement is on screen: it takes all input until it closes.
    virtual bool ShowingFullScreen() const = 0;

  protected:
    friend class FullScreenAd;
    friend class RetryingAd;
    virtual void LoadAd(AdKind kind) = 0;
    virtual bool AdLoaded(AdKind kind) const = 0;
    virtual void ShowAd(AdKind kind) = 0;
    virtual void SetAdAutoRetry(AdKind kind, bool on) = 0;
    virtual bool AdAutoRetry(AdKind kind) const = 0;

    // Raises Earned on the kind's object (rewarded kinds only; asserted).
    void RaiseEarned(AdKind kind, const AdReward& reward);

  private:
    static AdsSdk* current_;
    RetryingAd interstitial_{*this, AdKind::Interstitial};
    RewardedVideoAd rewardedVideo_{*this, AdKind::RewardedVideo};
    RewardedAd rewardedInterstitial_{*this, AdKind::RewardedInterstitial};
    RetryingAd appOpen_{*this, AdKind::AppOpen};
};

// "interstitial", "rewarded video", "rewarded interstitial", "app-open".
const char* AdKindName(AdKind kind);

}  // namespace engine::platform
