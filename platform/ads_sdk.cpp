/*
 * Connects the shared advertisement objects to the provider that does the work. A request on an
 * object is forwarded, with the object's kind, to the virtual methods of the SDK that owns it, so
 * load and retry state is asked from the provider. Rewards travel the other way, through
 * RaiseEarned() to the object of that kind.
 */
#include "platform/ads_sdk.h"

#include "engine/base/log.h"

#include <cassert>

namespace engine::platform {

std::string AdError::ToString() const {
    // Code 0 with a message still prints as "code 0: text"; 204 without one gives "code 204".
    if (code == ad_error::kNone && message.empty()) return "no error";
    std::string text = "code " + std::to_string(code);
    if (!message.empty()) text += ": " + message;
    return text;
}

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::RewardedVideo:
            return "rewarded video";
        case AdKind::RewardedInterstitial:
            return "rewarded interstitial";
        case AdKind::AppOpen:
            return "app-open";
    }
    return "unknown";
}

void FullScreenAd::Load() {
    sdk_->LoadAd(kind_);
}
bool FullScreenAd::IsLoaded() const {
    return sdk_->AdLoaded(kind_);
}
void FullScreenAd::Show() {
    sdk_->ShowAd(kind_);
}

void RetryingAd::SetAutoRetry(bool on) {
    sdk_->SetAdAutoRetry(Kind(), on);
}
bool RetryingAd::AutoRetry() const {
    return sdk_->AdAutoRetry(Kind());
}

AdsSdk* AdsSdk::current_ = nullptr;

AdsSdk::AdsSdk() {
    if (current_) Debug::LogWarning("ads: a second advertising SDK replaces the live one");
    current_ = this;
}

AdsSdk::~AdsSdk() {
    // A replaced SDK destroyed later leaves its successor current.
    if (current_ == this) current_ = nullptr;
}

FullScreenAd& AdsSdk::Ad(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return interstitial_;
        case AdKind::RewardedVideo:
            return rewardedVideo_;
        case AdKind::RewardedInterstitial:
            return rewardedInterstitial_;
        case AdKind::AppOpen:
            return appOpen_;
    }
    // Without asserts, an invalid kind falls back to the interstitial object, since a reference
    // must be returned.
    assert(false && "AdsSdk::Ad: not a kind");
    return interstitial_;
}

void AdsSdk::RaiseEarned(AdKind kind, const AdReward& reward) {
    // The two rewarded classes each declare their own Earned, so Ad()'s FullScreenAd reference
    // cannot reach it.
    if (kind == AdKind::RewardedVideo) {
        rewardedVideo_.Earned.Raise(reward);
    } else if (kind == AdKind::RewardedInterstitial) {
        rewardedInterstitial_.Earned.Raise(reward);
    } else {
        assert(false && "AdsSdk::RaiseEarned: only rewarded kinds pay");
    }
}

}  // namespace engine::platform
