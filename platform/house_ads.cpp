/*
 * Simulates an advertisement provider with timers instead of a network. Each ad kind has a slot
 * that moves through loading, loaded and showing, while banner and native views register
 * themselves with the provider and run timers of their own. Pump drives it all: it advances every
 * timer first and then delivers queue_, so handlers run after the step's state changes are done.
 * One full-screen card at most is up at a time, and it can hold the game's time scale at zero
 * until it closes. Loads may be asked for before Initialize has finished, but one that ends before
 * then fails.
 */
#include "platform/house_ads.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "platform/house_ads_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::platform {

namespace {

// A stall (a debugger, a dragged window) must not run a countdown out in one frame.
constexpr double kMaxStepSeconds = 0.25;

// The whole text must be one finite number, and both range ends are allowed. For 0..1, "1" passes,
// while "1.5", "0.5x", "nan" and an empty text are logged and give nullopt, so the caller keeps
// its setting.
std::optional<double> ParseNumber(const char* name, const char* text, double low, double high) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v) || v < low || v > high) {
        Debug::LogWarningf("ads: %s=\"%s\" is not a number in %g..%g; ignored", name, text, low,
                           high);
        return std::nullopt;
    }
    return v;
}

AdError Error(int code, const char* message) {
    return AdError{code, message};
}

}  // namespace

HouseAdsSettings HouseAdsSettings::FromEnvironment(HouseAdsSettings s) {
    // The program's own names: <prefix>_ADS_LOAD_DELAY and so on.
    if (const char* v = Application::IdentityEnv("ADS_LOAD_DELAY")) {
        if (auto d = ParseNumber(Application::IdentityEnvName("ADS_LOAD_DELAY").c_str(), v, 0,
                                 600)) {
            s.loadDelaySeconds = *d;
            // Start-up may not take longer than a load: a load delay of 0 also makes the start
            // instant, while a delay of 5 leaves a start of 1 as it is. A load asked for together
            // with Initialize then still finds the provider ready.
            s.initDelaySeconds = std::min(s.initDelaySeconds, *d);
        }
    }
    if (const char* v = Application::IdentityEnv("ADS_FAILURE_RATE")) {
        if (auto r = ParseNumber(Application::IdentityEnvName("ADS_FAILURE_RATE").c_str(), v, 0,
                                 1)) {
            s.randomFailureRate = static_cast<float>(*r);
        }
    }
    if (const char* v = Application::IdentityEnv("ADS_FAIL")) {
        std::string_view list(v);
        while (!list.empty()) {
            // Without a comma `comma` is npos and substr takes the rest. Words must match exactly:
            // "load, show" sets failLoads but warns about " show", because the space is kept.
            // Empty words, as in "load,,show", are skipped silently.
            const std::size_t comma = list.find(',');
            const std::string_view word = list.substr(0, comma);
            if (word == "init") {
                s.failInitialization = true;
            } else if (word == "load") {
                s.failLoads = true;
            } else if (word == "show") {
                s.failShows = true;
            } else if (!word.empty()) {
                Debug::LogWarningf("ads: %s names \"%.*s\"; known: init, load, show",
                                   Application::IdentityEnvName("ADS_FAIL").c_str(),
                                   static_cast<int>(word.size()), word.data());
            }
            // Has to leave before the next line: npos + 1 wraps to 0, which would remove nothing
            // and repeat the last word forever.
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return s;
}

// ---- views

class HouseBannerView final : public BannerView {
  public:
    HouseBannerView(HouseAds& owner, AdPosition position, int creative)
        : owner_(&owner), position_(position), creative_(creative) {
        // The provider keeps a plain pointer, so this object must stay at its address until
        // Destroy takes it off the list.
        owner_->banners_.push_back(this);
    }
    ~HouseBannerView() override { Destroy(); }

    void Load() override {
        // A repeated call neither restarts the timer nor reloads a filled banner. After a failed
        // load both flags are false, so the game may call Load again; nothing retries by itself.
        if (!owner_ || loading_ || loaded_) return;
        loading_ = true;
        timer_ = owner_->settings_.loadDelaySeconds;
    }
    void Show() override {
        // Records the wish only. A banner shown before its load has finished appears as soon as
        // loaded_ turns true.
        if (owner_) shown_ = true;
    }
    void Hide() override { shown_ = false; }
    void Destroy() override {
        // A null owner_ means already destroyed or orphaned. That makes a second Destroy harmless,
        // and also the destructor of a view that outlives its provider.
        if (!owner_) return;
        std::erase(owner_->banners_, this);
        owner_ = nullptr;
        shown_ = false;
        loaded_ = false;
        loading_ = false;
    }
    bool IsVisible() const override { return owner_ && shown_ && loaded_; }
    AdPosition Position() const override { return position_; }

    void Advance(double dt) {
        // Also guards owner_ below: Destroy and Orphan clear loading_ together with owner_, so a
        // view still loading has its provider.
        if (!loading_) return;
        timer_ -= dt;
        if (timer_ > 0) return;
        loading_ = false;
        if (!owner_->IsInitialized()) {
            Debug::LogWarning("ads: banner load failed: the SDK is not initialised");
        } else if (owner_->settings_.failLoads || owner_->RandomFailure()) {
            Debug::LogWarning("ads: banner load failed: no fill");
        } else {
            loaded_ = true;
        }
    }
    HouseAds::ViewInfo Info() const { return {position_, 0, 0, creative_, false}; }
    // The provider went away first: the view stays inert.
    void Orphan() {
        owner_ = nullptr;
        shown_ = loaded_ = loading_ = false;
    }

  private:
    HouseAds* owner_;
    AdPosition position_;
    int creative_;
    bool loading_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    double timer_ = 0;
};

// Unlike the banner, which only logs a failed load, this view reports both outcomes through its
// Loaded and LoadFailed events. It has no show or hide: once loaded it counts as visible until
// destroyed.
class HouseNativeView final : public NativeAdView {
  public:
    HouseNativeView(HouseAds& owner, AdPosition position, int width, int height, int creative)
        : owner_(&owner), position_(position), width_(width), height_(height), creative_(creative) {
        owner_->natives_.push_back(this);
    }
    ~HouseNativeView() override { Destroy(); }

    void Load() override {
        if (!owner_ || loading_ || loaded_) return;
        loading_ = true;
        timer_ = owner_->settings_.loadDelaySeconds;
    }
    void Destroy() override {
        if (!owner_) return;
        std::erase(owner_->natives_, this);
        owner_ = nullptr;
        loaded_ = loading_ = false;
        // Answers still queued must not reach a view that is gone.
        alive_.reset();
    }

    void Advance(double dt) {
        if (!loading_) return;
        timer_ -= dt;
        if (timer_ > 0) return;
        loading_ = false;
        AdError error;
        if (!owner_->IsInitialized()) {
            error = Error(ad_error::kNotInitialized, "the SDK is not initialised");
        } else if (owner_->settings_.failLoads || owner_->RandomFailure()) {
            error = Error(ad_error::kNoFill, "no fill");
        }
        // The queued answer holds a bare `this`, so it carries a weak reference to alive_ as well.
        // Once Destroy or Orphan has reset alive_, lock() gives null and the view is not touched.
        std::weak_ptr<bool> alive = alive_;
        if (error.code == ad_error::kNone) {
            loaded_ = true;
            owner_->queue_.Post([this, alive] {
                if (alive.lock()) Loaded.Raise();
            });
        } else {
            owner_->queue_.Post([this, alive, error] {
                if (alive.lock()) LoadFailed.Raise(error);
            });
        }
    }
    bool Visible() const { return owner_ && loaded_; }
    HouseAds::ViewInfo Info() const { return {position_, width_, height_, creative_, true}; }
    void Orphan() {
        owner_ = nullptr;
        loaded_ = loading_ = false;
        alive_.reset();
    }

  private:
    HouseAds* owner_;
    AdPosition position_;
    int width_;
    int height_;
    int creative_;
    bool loading_ = false;
    bool loaded_ = false;
    double timer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- the provider

HouseAds::HouseAds(HouseAdsSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed) {
    if (settings_.present) presenter_ = std::make_unique<HouseAdsPresenter>(*this);
}

HouseAds::~HouseAds() {
    // The presenter was built with a reference to this provider, so it goes first, while
    // everything it could read still exists.
    presenter_.reset();
    // The card's pause must not outlive the provider.
    if (card_) ResumeGame();
    // Orphan rather than Destroy: Destroy erases the view from the very list being walked here,
    // which would invalidate the loop.
    for (HouseBannerView* b : banners_) b->Orphan();
    for (HouseNativeView* n : natives_) n->Orphan();
}

// Timers already running keep the length they started with, and random_ is not seeded again. The
// close delay and reward time are read afresh on each check, so they change a card already on
// screen.
void HouseAds::SetSettings(const HouseAdsSettings& settings) {
    const bool present = settings_.present;
    settings_ = settings;
    // The presenter is made once; switching drawing on and off later is not supported.
    settings_.present = present;
}

void HouseAds::SetPrivacyDialogEnabled(bool enabled) {
    privacyDialog_ = enabled;
}

void HouseAds::SetPrivacyFlags(const PrivacyFlags& flags) {
    privacy_ = flags;
}

void HouseAds::Initialize() {
    // A failed start is final too: the state does not go back to None, so another call cannot try
    // again.
    if (initState_ != InitState::None) {
        Debug::LogWarning("ads: Initialize() called again; ignored");
        return;
    }
    initState_ = InitState::Waiting;
    initTimer_ = settings_.initDelaySeconds;
    if (privacyDialog_) {
        // Our promotions use no personal data, so the dialog would have nothing to ask.
        Debug::Log("ads: house promotions use no personal data; no privacy dialog needed");
    }
}

bool HouseAds::IsRewardedKind(AdKind kind) {
    return kind == AdKind::RewardedVideo || kind == AdKind::RewardedInterstitial;
}

bool HouseAds::RandomFailure() {
    // The rate is tested first, so with a rate of 0 no random number is drawn and the sequence of
    // random_ stays where it was.
    return settings_.randomFailureRate > 0 && random_.Value() < settings_.randomFailureRate;
}

// Starts a load from Idle, or from RetryWait, where it cuts the waiting short. In the other states
// the request is dropped without an event, since an answer is pending or an ad is already there.
void HouseAds::LoadAd(AdKind kind) {
    Slot& slot = SlotOf(kind);
    if (slot.state == SlotState::Loading || slot.state == SlotState::Loaded ||
        slot.state == SlotState::Showing) {
        return;
    }
    StartLoading(kind);
}

void HouseAds::StartLoading(AdKind kind) {
    Slot& slot = SlotOf(kind);
    slot.state = SlotState::Loading;
    slot.timer = settings_.loadDelaySeconds;
    // A rising number per request; Advance sorts by it when several loads fall due in one step.
    slot.order = ++loadOrder_;
}

void HouseAds::FinishLoading(AdKind kind) {
    Slot& slot = SlotOf(kind);
    AdError error;
    // Checked when the load ends, not when it was asked for: with a start of 0.5 s and a load of 1
    // s begun together, the load succeeds.
    if (!IsInitialized()) {
        error = Error(ad_error::kNotInitialized, "the SDK is not initialised");
    } else if (settings_.failLoads) {
        error = Error(ad_error::kNoFill, "no fill");
    } else if (RandomFailure()) {
        error = Error(ad_error::kNetwork, "network error");
    }
    FullScreenAd& ad = Ad(kind);
    if (error.code == ad_error::kNone) {
        slot.state = SlotState::Loaded;
        slot.creative = NextCreative();
        queue_.Post([&ad] { ad.Loaded.Raise(); });
        return;
    }
    // Each failed attempt raises LoadFailed, also when another follows. Retries have no limit;
    // they go on until a load succeeds or auto retry is switched off.
    if (slot.autoRetry) {
        slot.state = SlotState::RetryWait;
        slot.timer = settings_.retryDelaySeconds;
    } else {
        slot.state = SlotState::Idle;
    }
    queue_.Post([&ad, error] { ad.LoadFailed.Raise(error); });
}

bool HouseAds::AdLoaded(AdKind kind) const {
    return SlotOf(kind).state == SlotState::Loaded;
}

void HouseAds::ShowAd(AdKind kind) {
    Slot& slot = SlotOf(kind);
    FullScreenAd& ad = Ad(kind);
    AdError error;
    if (slot.state != SlotState::Loaded) {
        error = Error(ad_error::kNotReady, "no advertisement is loaded");
    } else if (card_) {
        // The slot stays Loaded here, so this ad can still be shown once the other card has
        // closed.
        error = Error(ad_error::kAlreadyShowing, "another advertisement is on screen");
    } else if (settings_.failShows || RandomFailure()) {
        // A phone SDK spends an advertisement that failed to display (it expired, the view
        // could not be made): the game has to load a new one.
        slot.state = SlotState::Idle;
        error = Error(ad_error::kDisplayFailed, "the advertisement could not be displayed");
    }
    if (error.code != ad_error::kNone) {
        queue_.Post([&ad, error] { ad.OpenFailed.Raise(error); });
        return;
    }
    // State, card and pause are set before Opened is queued, so its handlers find the ad showing
    // and, if pausing is on, the clock stopped.
    slot.state = SlotState::Showing;
    card_ = Card{kind, slot.creative, 0};
    PauseGame();
    queue_.Post([&ad] { ad.Opened.Raise(); });
}

void HouseAds::SetAdAutoRetry(AdKind kind, bool on) {
    assert(kind != AdKind::RewardedInterstitial && "rewarded interstitials have no auto retry");
    Slot& slot = SlotOf(kind);
    slot.autoRetry = on;
    // Cancels a waiting retry only. A load under way runs on and, if it fails, ends in Idle.
    // Switching on starts no load.
    if (!on && slot.state == SlotState::RetryWait) slot.state = SlotState::Idle;
}

bool HouseAds::AdAutoRetry(AdKind kind) const {
    return SlotOf(kind).autoRetry;
}

bool HouseAds::CloseAllowed() const {
    return card_ && SecondsUntilClosable() <= 0;
}

double HouseAds::SecondsUntilClosable() const {
    // Rewarded kinds can be closed at any moment, at the price of the reward. For the others, a
    // delay of 5 s with 2 s elapsed leaves 3.
    if (!card_ || IsRewardedKind(card_->kind)) return 0;
    return std::max(0.0, settings_.closeDelaySeconds - card_->elapsed);
}

double HouseAds::RewardSecondsLeft() const {
    if (!card_ || !IsRewardedKind(card_->kind)) return 0;
    return std::max(0.0, settings_.rewardSeconds - card_->elapsed);
}

bool HouseAds::PressClose() {
    if (!CloseAllowed()) return false;
    // Closing by hand pays nothing; the reward comes only from Advance, when a rewarded card has
    // run its full time.
    CloseCard(false);
    return true;
}

// Needs a card on screen. The kind is copied out before the reset because the slot and the events
// still need it. The slot ends Idle even with auto retry on, so the game must load the next ad
// itself.
void HouseAds::CloseCard(bool paid) {
    const AdKind kind = card_->kind;
    card_.reset();
    SlotOf(kind).state = SlotState::Idle;
    // The game's clock runs again before its handlers hear of the close, so that whatever
    // they do with the time scale stands.
    ResumeGame();
    // Queued ahead of Closed, with the reward copied now, so a later SetSettings cannot alter what
    // was earned.
    if (paid) {
        const AdReward reward = settings_.reward;
        queue_.Post([this, kind, reward] { RaiseEarned(kind, reward); });
    }
    FullScreenAd& ad = Ad(kind);
    queue_.Post([&ad] { ad.Closed.Raise(); });
}

void HouseAds::PauseGame() {
    if (!settings_.pauseGameWhileShowing) return;
    savedTimeScale_ = Time::TimeScale();
    Time::SetTimeScale(0);
}

void HouseAds::ResumeGame() {
    // Goes by the saved scale, not by pauseGameWhileShowing: if that setting is switched off while
    // a card is up, the clock is still released. Nothing is saved when the card did not pause.
    if (!savedTimeScale_) return;
    // The game may have set a scale of its own meanwhile (a handler of Opened): keep it.
    if (Time::TimeScale() == 0) Time::SetTimeScale(*savedTimeScale_);
    savedTimeScale_.reset();
}

void HouseAds::Advance(double dt) {
    // Start-up is settled before the loads, so a load due in this same step already sees its
    // result.
    if (initState_ == InitState::Waiting) {
        initTimer_ -= dt;
        if (initTimer_ <= 0) {
            const bool ok = !settings_.failInitialization;
            initState_ = ok ? InitState::Done : InitState::Failed;
            const AdError error =
                ok ? AdError{}
                   : Error(ad_error::kInitializationFailed, "the provider refused to start");
            queue_.Post([this, ok, error] { Initialized.Raise(ok, error); });
        }
    }
    // Loads that answer in the same step answer in the order they were asked for.
    AdKind due[kAdKindCount];
    int dueCount = 0;
    for (int i = 0; i < kAdKindCount; ++i) {
        const auto kind = static_cast<AdKind>(i);
        Slot& slot = SlotOf(kind);
        if (slot.state != SlotState::Loading && slot.state != SlotState::RetryWait) continue;
        slot.timer -= dt;
        if (slot.timer > 0) continue;
        if (slot.state == SlotState::RetryWait) {
            // Gives the retry a fresh timer and a new order number, so it answers after loads
            // requested earlier.
            StartLoading(kind);
            // A zero load delay answers in this same step.
            if (slot.timer > 0) continue;
        }
        due[dueCount++] = kind;
    }
    // Slots were gathered by kind, not by request. If kind 2 was asked for with order 7 and kind 0
    // with order 8, the list 0, 2 becomes 2, 0.
    std::sort(due, due + dueCount,
              [&](AdKind a, AdKind b) { return SlotOf(a).order < SlotOf(b).order; });
    for (int i = 0; i < dueCount; ++i) FinishLoading(due[i]);
    if (card_) {
        // Counts the real time given to Pump, so the card's countdown runs on while the game's
        // time scale is zero.
        card_->elapsed += dt;
        if (IsRewardedKind(card_->kind) && card_->elapsed >= settings_.rewardSeconds) {
            CloseCard(true);
        }
    }
    // A view's answer may destroy views (through the queue only), so walk copies; the copies
    // keep their room from frame to frame, so a frame of play allocates nothing here.
    walkBanners_.assign(banners_.begin(), banners_.end());
    for (HouseBannerView* b : walkBanners_) b->Advance(dt);
    walkNatives_.assign(natives_.begin(), natives_.end());
    for (HouseNativeView* n : walkNatives_) n->Advance(dt);
}

void HouseAds::Pump(float realDeltaSeconds) {
    // A negative step counts as 0 and a stall of 1.5 s as 0.25 s.
    const double dt = std::clamp(static_cast<double>(realDeltaSeconds), 0.0, kMaxStepSeconds);
    if (presenter_) presenter_->Attach();
    Advance(dt);
    queue_.Deliver();
}

std::unique_ptr<BannerView> HouseAds::CreateBanner(AdPosition position) {
    return std::make_unique<HouseBannerView>(*this, position, NextCreative());
}

std::unique_ptr<NativeAdView> HouseAds::CreateNative(AdPosition position, int widthPixels,
                                                     int heightPixels) {
    // Keeps a bad size usable instead of failing: 0 becomes 1 and 10000 becomes 8192, each with a
    // warning.
    auto clampSide = [](int v, const char* what) {
        if (v >= 1 && v <= 8192) return v;
        Debug::LogWarningf("ads: native view %s %d is outside 1..8192; clamped", what, v);
        return std::clamp(v, 1, 8192);
    };
    return std::make_unique<HouseNativeView>(*this, position, clampSide(widthPixels, "width"),
                                             clampSide(heightPixels, "height"), NextCreative());
}

// Walks the live lists, so `fn` must not create or destroy views. The full-screen card is not
// among them.
void HouseAds::ForEachVisibleView(const std::function<void(const ViewInfo&)>& fn) const {
    for (const HouseBannerView* b : banners_) {
        if (b->IsVisible()) fn(b->Info());
    }
    for (const HouseNativeView* n : natives_) {
        if (n->Visible()) fn(n->Info());
    }
}

int HouseAds::BannerHeight(int screenWidth) {
    // A phone's adaptive banner is about 56 dp high on a 360 dp wide screen.
    return std::clamp(static_cast<int>(std::lround(screenWidth * 0.156)), 50, 150);
}

}  // namespace engine::platform
