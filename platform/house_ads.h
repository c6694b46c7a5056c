// The desktop advertising SDK: our own house-ad provider. It loads after a short delay,
// puts a full-screen card of ours on screen (an interstitial the player may close after two
// seconds; a rewarded card with a countdown that pays out when it runs to the end and may be
// closed early without reward), draws banner strips and native panels, and answers with the
// callbacks a phone SDK gives, failures included, so every path of the game's advertising
// code runs on the desktop.
//
// The rules live here and run headless; HouseAdsPresenter (house_ads_view.h) draws the cards
// and turns clicks and the back key into PressClose().
#pragma once

#include "engine/base/random.h"
#include "platform/ads_sdk.h"
#include "platform/callback_queue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::platform {

class HouseAdsPresenter;
class HouseBannerView;
class HouseNativeView;

struct HouseAdsSettings {
    // Seconds of real time from Initialize() to its answer.
    double initDelaySeconds = 0.25;
    // Seconds of real time from Load() to Loaded or LoadFailed; banners and native views too.
    double loadDelaySeconds = 1.5;
    // Seconds between a failed load and the automatic new attempt (kinds with auto retry on).
    double retryDelaySeconds = 5;
    // Initialisation answers with failure.
    bool failInitialization = false;
    // Every load answers LoadFailed (no fill).
    bool failLoads = false;
    // Every show of a loaded advertisement answers OpenFailed, and the advertisement is spent.
    bool failShows = false;
    // Besides the switches above, each load and each show fails with this chance (0..1): soak
    // runs see failures now and then. Drawn from the provider's own stream, so the game's
    // random numbers are not disturbed.
    float randomFailureRate = 0;
    std::uint64_t seed = 0x7ad5;
    // The interstitial and app-open cards offer their close control after this many seconds.
    double closeDelaySeconds = 2;
    // A rewarded card pays out when it has been on screen this long.
    double rewardSeconds = 5;
    // What a rewarded card pays.
    AdReward reward{"reward", 1};
    // Holds the game's clock (time scale 0) while a card is up, as a phone does when the
    // advertisement's screen covers the game's; the previous scale comes back on close.
    bool pauseGameWhileShowing = true;
    // Draws cards, banners and native views, and reads the pointer and the back key for the
    // card. Off, the provider is rules only (tests drive PressClose directly).
    bool present = true;

    // These defaults changed by the environment, for runs of the whole game (the names
    // start with the program's prefix, engine::AppIdentity::environmentPrefix):
    //   <prefix>_ADS_LOAD_DELAY   seconds (also the initialisation delay when shorter)
    //   <prefix>_ADS_FAIL         comma list of init, load, show
    //   <prefix>_ADS_FAILURE_RATE 0..1
    // A value that does not parse is logged and ignored.
    static HouseAdsSettings FromEnvironment(HouseAdsSettings base);
    static HouseAdsSettings FromEnvironment() { return FromEnvironment(HouseAdsSettings{}); }
};

// One of our house promotions: which picture and text a card, banner or native panel shows.
// The texts come from platform_text.h in the player's language.
inline constexpr int kHouseCreativeCount = 4;

class HouseAds final : public AdsSdk {
  public:
    explicit HouseAds(HouseAdsSettings settings = {});
    ~HouseAds() override;

    // The live house provider, or nullptr (another SDK, or none).
    static HouseAds* Current() { return dynamic_cast<HouseAds*>(AdsSdk::Current()); }

    const HouseAdsSettings& Settings() const { return settings_; }
    // Applies to the loads and shows that start afterwards.
    void SetSettings(const HouseAdsSettings& settings);

    // ---- AdsSdk
    void SetPrivacyDialogEnabled(bool enabled) override;
    void SetPrivacyFlags(const PrivacyFlags& flags) override;
    void Initialize() override;
    bool IsInitialized() const override { return initState_ == InitState::Done; }
    std::unique_ptr<BannerView> CreateBanner(AdPosition position) override;
    std::unique_ptr<NativeAdView> CreateNative(AdPosition position, int widthPixels,
                                               int heightPixels) override;
    void Pump(float realDeltaSeconds) override;
    bool ShowingFullScreen() const override { return card_.has_value(); }

    bool PrivacyDialogEnabled() const { return privacyDialog_; }
    const PrivacyFlags& Privacy() const { return privacy_; }

    // ---- the card on screen

    struct Card {
        AdKind kind = AdKind::Interstitial;
        int creative = 0;
        double elapsed = 0;  // real seconds on screen
    };
    // The card on screen, or nullptr.
    const Card* ShownCard() const { return card_ ? &*card_ : nullptr; }
    // Pays out at the end of its countdown (rewarded kinds).
    static bool IsRewardedKind(AdKind kind);
    // The close control is offered now: at once on rewarded cards (closing early forfeits the
    // reward), after closeDelaySeconds on the others.
    bool CloseAllowed() const;
    // Seconds until the close control appears (0 when it is there).
    double SecondsUntilClosable() const;
    // Seconds of the rewarded countdown left (0 for other cards or no card).
    double RewardSecondsLeft() const;
    // The player pressed the card's close control or the back key: closes the card when
    // CloseAllowed(). True when it closed. Closed follows at the next delivery; a rewarded card
    // closed this way pays nothing.
    bool PressClose();

    // ---- banners and native views on screen

    struct ViewInfo {
        AdPosition position = AdPosition::Top;
        int width = 0;   // pixels; 0 for a banner: the screen's width
        int height = 0;  // pixels; 0 for a banner: BannerHeight(screen width)
        int creative = 0;
        bool native = false;
    };
    // Calls `fn` for each loaded, shown view in creation order.
    void ForEachVisibleView(const std::function<void(const ViewInfo&)>& fn) const;
    // The adaptive banner height for a screen `screenWidth` pixels wide: about the share of
    // the width a phone's adaptive banner takes, within 50..150 pixels.
    static int BannerHeight(int screenWidth);

  protected:
    void LoadAd(AdKind kind) override;
    bool AdLoaded(AdKind kind) const override;
    void ShowAd(AdKind kind) override;
    void SetAdAutoRetry(AdKind kind, bool on) override;
    bool AdAutoRetry(AdKind kind) const override;

  private:
    friend class HouseBannerView;
    friend class HouseNativeView;

    enum class InitState : std::uint8_t { None, Waiting, Done, Failed };
    enum class SlotState : std::uint8_t { Idle, Loading, Loaded, Showing, RetryWait };
    struct Slot {
        SlotState state = SlotState::Idle;
        double timer = 0;  // seconds left in Loading or RetryWait
        bool autoRetry = false;
        int creative = 0;
        std::uint64_t order = 0;  // when its load began, among all kinds
    };

    Slot& SlotOf(AdKind kind) { return slots_[static_cast<std::size_t>(kind)]; }
    const Slot& SlotOf(AdKind kind) const { return slots_[static_cast<std::size_t>(kind)]; }
    void StartLoading(AdKind kind);
    void FinishLoading(AdKind kind);
    void Advance(double dt);
    void CloseCard(bool paid);
    // Whether the next load or show fails on its own (random failure rate).
    bool RandomFailure();
    int NextCreative() { return nextCreative_++ % kHouseCreativeCount; }
    void PauseGame();
    void ResumeGame();

    HouseAdsSettings settings_;
    RandomState random_;
    CallbackQueue queue_;
    InitState initState_ = InitState::None;
    double initTimer_ = 0;
    bool privacyDialog_ = false;
    PrivacyFlags privacy_;
    Slot slots_[kAdKindCount];
    std::optional<Card> card_;
    std::optional<float> savedTimeScale_;
    int nextCreative_ = 0;
    std::uint64_t loadOrder_ = 0;
    std::vector<HouseBannerView*> banners_;
    std::vector<HouseNativeView*> natives_;
    std::vector<HouseBannerView*> walkBanners_;  // Advance's copies, kept for their room
    std::vector<HouseNativeView*> walkNatives_;
    std::unique_ptr<HouseAdsPresenter> presenter_;
};

}  // namespace engine::platform
