// The configuration of the game's platform services, in one place: the store and the pages
// the game links to, the other edition's identifier, the share and screenshot files, the
// leaderboards, and the advertising settings. The scene wires these into the services'
// components (scene/services_scene.cpp); game code reads them from there.
#pragma once

#include <cstdint>
#include <string_view>

namespace services_config {

// ---- identity and links

// The game's name in the share sheet's subject line.
inline constexpr std::string_view kProductName = "Tundrix";
// The store's web site: app pages live under "/store/apps/details?id=<identifier>".
inline constexpr std::string_view kStoreWebAddress = "https://play.google.com";
// The game's other edition, promoted on the main menu.
inline constexpr std::string_view kGoldAppId = "org.tundrix.gold";
// The developer's page on the store (all our games).
inline constexpr std::string_view kDeveloperPageAddress =
    "https://play.google.com/store/apps/developer?id=Tundrix+Games";
// The game's social-media page.
inline constexpr std::string_view kSocialPageAddress = "https://www.facebook.com/tundrixgame";
// Where players write to us.
inline constexpr std::string_view kSupportMail = "support@tundrix.org";

// ---- files, inside the persistent data folder

// The screenshot share's picture, replaced by every share.
inline constexpr std::string_view kShareFile = "share/tundrix_share.jpg";
// Screenshots taken to a folder, and the captures the screenshot share keeps.
inline constexpr std::string_view kScreenshotFolder = "screenshots";
// The desktop game service's leaderboards.
inline constexpr std::string_view kLeaderboardsFile = "leaderboards.db";

// ---- leaderboards

// The service's identifiers of the three boards. The score boards list every game; the level
// board lists the player's new highest levels as they were reached.
struct Board {
    std::string_view id;
    bool recordsOnly;
};
inline constexpr Board kEndlessBoard{"tundrix.endless.best", false};
inline constexpr Board kAdventureBoard{"tundrix.adventure.best", false};
inline constexpr Board kLevelBoard{"tundrix.campaign.level", true};

// ---- advertising

struct Ads {
    // The privacy answers are declared by the game; the SDK's own dialog stays off.
    bool privacyDialog = false;
    bool showNativeAd = false;
    // An advertisement before the first screen is more than a puzzle game should ask.
    bool showAdOpenAd = false;
    bool showBannerAd = true;
    bool showInterstitialAd = true;
    bool showRewardedAd = true;
    bool showRewardedInterstitialAd = false;
    // Where the banner strip sits: across the top of the screen, or the bottom.
    bool bannerAtTop = true;
    // At most one interstitial every ninety seconds, and none in the first ninety of a run.
    int maxDeltaTimeSec = 90;
};

// ---- sound

// The music plays under the effects: the loops are mastered as loud as the effects are.
inline constexpr float kMusicVolume = 0.45f;
inline constexpr float kEffectsVolume = 1.0f;

}  // namespace services_config
