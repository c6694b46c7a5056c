#include "scene/services_scene.h"

#include "art/catalog.h"
#include "art/names.h"
#include "data/game_data.h"
#include "engine/audio/audio_source.h"
#include "engine/base/app.h"
#include "engine/base/class_state.h"
#include "engine/base/log.h"
#include "levels/game_manager.h"
#include "platform/desktop_device.h"
#include "platform/house_ads.h"
#include "platform/local_game_services.h"
#include "platform/platform_pump.h"
#include "platform/platform_text.h"
#include "scene/services_config.h"
#include "services/ad_manager.h"
#include "services/play_game_service_manager.h"
#include "services/screenshot_manager.h"
#include "services/sound_manager.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace scene {
namespace {

using namespace Tundrix_Engine;
namespace cfg = services_config;

// The boards' titles on the leaderboard screen, in the player's language when the screen is
// made: English, French, German, Italian, Russian, Spanish.
struct BoardTitles {
    // Views of string literals, so they stay valid for the whole run and can be handed out without
    // copying.
    std::string_view endless, adventure, level;
};
struct LanguageTitles {
    int language;
    BoardTitles titles;
};
// English must stay the first row, because TitlesFor falls back to front(). The size is spelled
// out: a new row needs a larger count, and a count larger than the rows would add entries with
// language 0 and empty titles.
constexpr std::array<LanguageTitles, 6> kBoardTitles = {{
    {10, {"Endless", "Adventure", "Highest level"}},
    {14, {"Sans fin", "Aventure", "Niveau record"}},
    {15, {"Endlos", "Abenteuer", "Höchstes Level"}},
    {21, {"Infinita", "Avventura", "Livello record"}},
    {30, {"Бесконечный", "Приключение", "Макс. уровень"}},
    {34, {"Sin fin", "Aventura", "Nivel récord"}},
}};

// Returns a reference into the static table, so callers may keep it. For example, 15 gives
// "Endlos" for the endless board, while 11 has no row and gives "Endless".
const BoardTitles& TitlesFor(int language) {
    for (const LanguageTitles& t : kBoardTitles) {
        if (t.language == language) return t.titles;
    }
    return kBoardTitles.front().titles;  // every other language reads English
}

// Copies the views into owned strings, so the result does not depend on where the title came from.
engine::platform::LeaderboardInfo Board(const cfg::Board& board, std::string_view title) {
    engine::platform::LeaderboardInfo info;
    info.id = std::string(board.id);
    info.title = std::string(title);
    info.keeps = board.recordsOnly ? engine::platform::LeaderboardKeeps::Records
                                   : engine::platform::LeaderboardKeeps::EveryReport;
    return info;
}

// Adds the one slash between the parts, so `relative` must not begin with its own. It only forms
// the path and creates no folder.
std::string InDataFolder(std::string_view relative) {
    return engine::Application::PersistentDataPath() + "/" + std::string(relative);
}

// Music is made by the art catalog's workers after the first screens' art: a loop is handed
// over only once it is made, so asking never holds up a frame.
SoundManager::ClipPtr MusicWhenMade(std::string_view name) {
    // Null covers both no catalog and a loop still in the making. The ready check has to come
    // before Clip, or the request could wait for the work to finish.
    const art::Catalog* art = art::Catalog::Current();
    if (!art || !art->IsReady(name)) return nullptr;
    return art->Clip(name);
}

}  // namespace

// ---------------------------------------------------------------- the stand-ins

void PlatformServices::Make(const ServicesOptions& options) {
    engine::platform::DesktopDeviceSettings deviceSettings;
    deviceSettings.present = options.present;
    deviceSettings.controllers = options.controllers;
    device_ = std::make_unique<engine::platform::DesktopDevice>(deviceSettings);

    engine::platform::LocalGameServicesSettings gamesSettings;
    // Only an empty path is replaced; ":memory:" passes through unchanged.
    gamesSettings.databasePath = options.leaderboardsPath.empty()
                                     ? InDataFolder(cfg::kLeaderboardsFile)
                                     : options.leaderboardsPath;
    gamesSettings.playerName = options.playerName;
    const BoardTitles& titles = TitlesFor(GameData::Language());
    gamesSettings.boards = {Board(cfg::kEndlessBoard, titles.endless),
                            Board(cfg::kAdventureBoard, titles.adventure),
                            Board(cfg::kLevelBoard, titles.level)};
    gamesSettings.present = options.present;
    // Comes after the fields are filled in, because they are the starting values handed to
    // FromEnvironment and its result replaces the whole struct.
    if (options.readEnvironment) {
        gamesSettings = engine::platform::LocalGameServicesSettings::FromEnvironment(gamesSettings);
    }
    games_ = std::make_unique<engine::platform::LocalGameServices>(gamesSettings);

    engine::platform::HouseAdsSettings adsSettings;
    adsSettings.present = options.present;
    // Tests whether a delay was given, not its value, so 0.0 counts. A negative delay becomes 0.
    // The initialisation delay is only ever lowered: if it were 1, a delay of 0.2 would make both
    // 0.2, while a delay of 3 would leave it at 1.
    if (options.adLoadDelaySeconds) {
        const double delay = std::max(0.0, *options.adLoadDelaySeconds);
        adsSettings.loadDelaySeconds = delay;
        adsSettings.initDelaySeconds = std::min(adsSettings.initDelaySeconds, delay);
    }
    if (options.readEnvironment) {
        adsSettings = engine::platform::HouseAdsSettings::FromEnvironment(adsSettings);
    }
    ads_ = std::make_unique<engine::platform::HouseAds>(adsSettings);
}

void PlatformServices::Start() {
    // The event below reports only later changes, so the present language has to be set once by
    // hand.
    engine::platform::SetTextLanguage(GameData::Language());
    // The board tabs are the game's own words: they follow the language as its screens do (the
    // leaderboard screen is built anew each time it opens, from these titles).
    GameData::LanguageChanged.Add(
        [this](int language) {
            engine::platform::SetTextLanguage(language);
            // The text language above is set even when there is no game service to retitle.
            if (!games_) return;
            const BoardTitles& titles = TitlesFor(language);
            games_->SetBoardTitle(std::string(cfg::kEndlessBoard.id), std::string(titles.endless));
            games_->SetBoardTitle(std::string(cfg::kAdventureBoard.id), std::string(titles.adventure));
            games_->SetBoardTitle(std::string(cfg::kLevelBoard.id), std::string(titles.level));
        },
        this);
}

void PlatformServices::OnDestroy() {
    // The handler captures this object, so it goes before the members it uses are destroyed.
    GameData::LanguageChanged.RemoveOwner(this);
    // The advertisements go first: a card on screen gives the game its clock back.
    ads_.reset();
    games_.reset();
    device_.reset();
    engine::platform::SetTextLanguage(std::nullopt);
}

// ---------------------------------------------------------------- the facades

Services BuildServices(engine::Scene& scene, const ServicesOptions& options) {
    // The services may be built without the game around them (tests): their class-wide
    // events start without the last build's handlers either way.
    engine::ClassState::ResetAll();
    // Holds plain pointers to components that their scene objects keep; the caller must not delete
    // them.
    Services out;

    engine::SceneObject& platformObj = scene.CreateObject("Platform");
    platformObj.SetPersistent(true);
    out.platform = &platformObj.AddComponent<PlatformServices>();
    out.platform->Make(options);
    platformObj.AddComponent<engine::platform::PlatformPump>();

    engine::SceneObject& o = scene.CreateObject("Services");
    o.SetPersistent(true);

    const cfg::Ads adValues;
    // The values are assigned once AddComponent has returned, so code running inside that call
    // still sees the component's defaults.
    AdManager& ads = o.AddComponent<AdManager>();
    ads.PrivacyDialog = adValues.privacyDialog;
    ads.ShowNativeAd = adValues.showNativeAd;
    ads.ShowAdOpenAd = adValues.showAdOpenAd;
    ads.ShowBannerAd = adValues.showBannerAd;
    ads.ShowInterstitialAd = adValues.showInterstitialAd;
    ads.ShowRewardedAd = adValues.showRewardedAd;
    ads.ShowRewardedInterstitialAd = adValues.showRewardedInterstitialAd;
    ads.BannerAdPosition = adValues.bannerAtTop ? engine::platform::AdPosition::Top
                                                : engine::platform::AdPosition::Bottom;
    ads.MaxDeltaTimeSec = adValues.maxDeltaTimeSec;
    out.ads = &ads;

    PlayGameServiceManager& games = o.AddComponent<PlayGameServiceManager>();
    // The same constants name the boards in PlatformServices::Make; the identifiers must match for
    // scores to reach their board.
    games.EndlessLeaderboardId = std::string(cfg::kEndlessBoard.id);
    games.AdventureLeaderboardId = std::string(cfg::kAdventureBoard.id);
    games.LevelLeaderboardId = std::string(cfg::kLevelBoard.id);
    out.games = &games;

    ScreenshotManager& shots = o.AddComponent<ScreenshotManager>();
    shots.Folder = InDataFolder(cfg::kScreenshotFolder);
    out.screenshots = &shots;

    // Effects and music get separate sources, so each keeps its own volume and only the music
    // loops and plays on the music bus.
    engine::SceneObject& efxObj = scene.CreateObject("EffectsSound", &o.GetTransform());
    auto& efx = efxObj.AddComponent<engine::AudioSource>();
    efx.SetVolume(cfg::kEffectsVolume);
    engine::SceneObject& musicObj = scene.CreateObject("Music", &o.GetTransform());
    auto& music = musicObj.AddComponent<engine::AudioSource>();
    music.SetLoop(true);
    music.SetBus(engine::AudioBus::Music);
    music.SetVolume(cfg::kMusicVolume);

    SoundManager& sound = o.AddComponent<SoundManager>();
    sound.efxSource = efx;
    sound.musicSource = music;
    sound.MusicProvider = &MusicWhenMade;
    const art::Catalog* art = art::Catalog::Current();
    for (std::string_view name :
         {art::clip::kMusicMenu, art::clip::kMusicPlayCalm, art::clip::kMusicPlayBright}) {
        // A catalog made without music has none of them: nothing to wait for.
        if (art && art->HasClip(name)) sound.MusicNames.emplace_back(name);
    }
    // Without the menu loop StartMusic keeps its default, so it never names a clip absent from
    // MusicNames.
    if (art && art->HasClip(art::clip::kMusicMenu)) {
        sound.StartMusic = std::string(art::clip::kMusicMenu);
    }
    out.sound = &sound;
    return out;
}

// The screenshot folder comes from the same constant as ScreenshotManager's, so both use one
// directory.
void SetDeviceServiceValues(GameManager& gameManager) {
    gameManager.ProductName = std::string(cfg::kProductName);
    gameManager.StoreWebAddress = std::string(cfg::kStoreWebAddress);
    gameManager.SocialPageAddress = std::string(cfg::kSocialPageAddress);
    gameManager.ShareFilePath = InDataFolder(cfg::kShareFile);
    gameManager.ScreenshotFolder = InDataFolder(cfg::kScreenshotFolder);
}

}  // namespace scene
