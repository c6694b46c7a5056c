#include "levels/game_manager.h"

#include "data/game_data.h"
#include "engine/audio/audio_system.h"
#include "engine/base/app.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "platform/device_bridge.h"
#include "services/play_game_service_manager.h"
#include "services/vibrator.h"

#include <cmath>
#include <filesystem>
#include <utility>

namespace Tundrix_Engine {

namespace {

void GameData_AccelStateChanged(bool value) { Balls::SetAccelActive(value); }

void GameData_AimStateChanged(bool value) {
    BallsGun::LaserEnabled = value;
}

}  // namespace

void GameManager::ApplyVolume() {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    if (!audio) return;
    const float volume =
        static_cast<float>(GameData::Volume()) / static_cast<float>(GameData::kMaxVolume);
    audio->SetMasterVolume(GameData::Muted() ? 0.0f : volume);
    audio->SetBusVolume(engine::AudioBus::Music, GameData::MusicOn() ? 1.0f : 0.0f);
    audio->SetBusVolume(engine::AudioBus::Effects, GameData::EffectsOn() ? 1.0f : 0.0f);
}

void GameManager::Start() {
    ApplyVolume();

    GameData::AccelStateChanged.Add(&GameData_AccelStateChanged, this);
    GameData::AimStateChanged.Add(&GameData_AimStateChanged, this);
    BallsGun::LaserEnabled = GameData::AimActive();

    if (PlayGameServiceManager* services = PlayGameServiceManager::i()) {
        services_ = services;
        services->SignetIn.Add([this] { SignetIn(); }, this);
        services->MaxLevelLoaded.Add([this](int maxLevel) { MaxLevelInited(maxLevel); }, this);
        services->TotalScoreInited.Add([this](int total) { TotalScoreInited(total); }, this);
    }

    // Again, now that the other managers have been looked up (and possibly made): one of them
    // may have touched the volume while starting.
    ApplyVolume();
    GameStarted.Raise();
}

void GameManager::OnDestroy() {
    GameData::AccelStateChanged.RemoveOwner(this);
    GameData::AimStateChanged.RemoveOwner(this);
    if (PlayGameServiceManager* services = services_.Get()) {
        services->SignetIn.RemoveOwner(this);
        services->MaxLevelLoaded.RemoveOwner(this);
        services->TotalScoreInited.RemoveOwner(this);
    }
    services_.Reset();
    Singleton<GameManager>::OnDestroy();
}

void GameManager::SignetIn() {
    PlayGameServiceManager* services = services_ ? services_.Get() : PlayGameServiceManager::i();
    if (!services) return;
    services->GetBestScore(GameMode::Adventure);
    services->GetBestScore(GameMode::Endless);
    services->GetMaxLevel();
}

void GameManager::MaxLevelInited(int maxLevel) {
    if (GameData::MaxLevel() < maxLevel) GameData::SetMaxLevel(maxLevel);
}

void GameManager::TotalScoreInited(int totalScore) {
    if (GameData::LastTotalScore() < totalScore) GameData::SetLastTotalScore(totalScore);
}

void GameManager::setTimeScale(float timeScale) {
    if (!std::isfinite(timeScale)) {
        engine::Debug::LogErrorf("[GameManager] time scale %f ignored",
                                 static_cast<double>(timeScale));
        return;
    }
    // The engine's setter moves the physics step with the scale (scale × 0.02 s).
    engine::Time::SetTimeScale(timeScale);
}

void GameManager::SetTimeScale(float scale, float duration, float delay) {
    StartRoutine(SetTimeScaleRoutine(scale, duration, delay));
}

engine::Routine GameManager::SetTimeScaleRoutine(float scale, float duration, float delay) {
    co_await engine::WaitSeconds(delay);
    setTimeScale(scale);
    co_await engine::WaitSeconds(duration);
    setTimeScale(1);
}

void GameManager::Vibrate(std::int64_t millisecods) {
    if (millisecods <= 0 || !GameData::VibroEnabled()) return;
    Vibrator::Vibrate(millisecods);
}

// ---------------------------------------------------------------- sharing and links

namespace {

// The JPEG quality a share is encoded at: the usual default of image encoders.
constexpr int kShareJpegQuality = 75;

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// `text` with every byte but the unreserved ones and those of `keep` as %XX; a space is %20,
// and a "+" is %20 too when `plusIsSpace`. Escaping works on bytes, so UTF-8 text comes out
// as its bytes' escapes and nothing of it can end a query value or start another one.
std::string Escape(std::string_view text, std::string_view keep, bool plusIsSpace) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || (plusIsSpace && c == '+')) {
            out += "%20";
        } else if (Unreserved(c) || keep.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

engine::platform::DeviceBridge* Device() {
    return engine::platform::DeviceBridge::Current();
}

}  // namespace

std::string GameManager::MyEscapeURL(std::string_view url) {
    return Escape(url, {}, false);
}

bool GameManager::OpenURL(const std::string& url) {
    engine::platform::DeviceBridge* device = Device();
    if (!device) {
        engine::Debug::LogWarning("[GameManager] no device services to open an address with");
        return false;
    }
    return device->OpenURL(url);
}

void GameManager::ShareText(const std::string& subject, const std::string& body) {
    if (engine::platform::DeviceBridge* device = Device()) {
        device->ShareText(subject, body);
    } else {
        engine::Debug::LogWarning("[GameManager] no device services to share with");
    }
}

std::string GameManager::StorePageAddress(std::string_view appId) const {
    if (StoreWebAddress.empty()) {
        engine::Debug::LogWarning("[GameManager] no store address is set");
        return {};
    }
    return StoreWebAddress + "/store/apps/details?id=" + MyEscapeURL(appId);
}

void GameManager::ShareGame() {
    ShareText(ProductName, StorePageAddress(engine::Application::Identifier()));
}

void GameManager::Like() {
    GoToApp(std::string(engine::Application::Identifier()));
}

void GameManager::GoToApp(const std::string& appId) {
    if (appId.empty()) {
        engine::Debug::LogWarning("[GameManager] no application to open the store page of");
        return;
    }
    const std::string deepLink = "market://details?id=" + MyEscapeURL(appId);
    if (OpenURL(deepLink)) return;
    // No store app takes the deep link here: the same page on the store's web site.
    const std::string page = StorePageAddress(appId);
    if (!page.empty() && OpenURL(page)) return;
    // Nothing took either: the player hears of it rather than a button that does nothing.
    if (engine::platform::DeviceBridge* device = Device()) {
        device->ReportUnopenable(page.empty() ? deepLink : page);
    }
}

void GameManager::GoToFacebook() {
    if (SocialPageAddress.empty()) {
        engine::Debug::LogWarning("[GameManager] no social-media page is set");
        return;
    }
    if (OpenURL(SocialPageAddress)) return;
    if (engine::platform::DeviceBridge* device = Device()) {
        device->ReportUnopenable(SocialPageAddress);
    }
}

void GameManager::SendEmail(const std::string& mail, const std::string& subject,
                            const std::string& body) {
    // The address keeps "@" and "+" (both are parts of addresses); a "?", "&", "#" or ","
    // in any part would add a header, a recipient or a fragment, so they are escaped.
    OpenURL("mailto:" + Escape(mail, "@+", false) + "?subject=" + Escape(subject, {}, true) +
            "&body=" + Escape(body, "+", false));
}

// ---------------------------------------------------------------- screenshot share

std::shared_ptr<engine::Texture> GameManager::GetScreenshot() {
    engine::Renderer* renderer = engine::Renderer::Current();
    if (!renderer) {
        engine::Debug::LogWarning("[GameManager] no screen to capture");
        return nullptr;
    }
    if (engine::platform::DeviceBridge* device = Device(); device && !ScreenshotFolder.empty()) {
        // Named by the date and time in a form without "/" or ":", which would make the name
        // a path into sub-folders or an invalid file name.
        device->SaveScreenshotPNG(ScreenshotFolder + "/" +
                                  engine::DateTime::Now().ToFileNameString() + ".png");
    }
    engine::Image image = renderer->Capture();
    if (image.Empty()) return nullptr;
    // The picture is shared as RGB: no pixel may be see-through.
    std::span<std::uint8_t> bytes = image.MutableBytes();
    for (std::size_t k = 3; k < bytes.size(); k += 4) bytes[k] = 255;
    return engine::Texture::Create(std::move(image), "screenshot");
}

void GameManager::ShareGameOver(const std::string& subject, const std::string& text) {
    if (shareProcessing) return;
    StartRoutine(ShareScreenshotRoutine(subject, text));
}

namespace {

// Clears the share flag however the share routine ends: at its end, or cut short when its
// owner goes away.
class ShareProcessingGuard {
  public:
    ShareProcessingGuard(engine::Ref<GameManager> owner, bool& flag) : owner_(owner), flag_(&flag) {
        *flag_ = true;
    }
    ~ShareProcessingGuard() {
        if (owner_) *flag_ = false;
    }
    ShareProcessingGuard(const ShareProcessingGuard&) = delete;
    ShareProcessingGuard& operator=(const ShareProcessingGuard&) = delete;

  private:
    engine::Ref<GameManager> owner_;
    bool* flag_;
};

}  // namespace

engine::Routine GameManager::ShareScreenshotRoutine(std::string subject, std::string text) {
    ShareProcessingGuard guard(*this, shareProcessing);
    co_await engine::EndOfFrame();
    std::shared_ptr<engine::Texture> shot = GetScreenshot();
    if (!shot) {
        engine::Debug::LogWarning("[GameManager] nothing drawn to share");
        co_return;
    }
    if (ShareFilePath.empty()) {
        engine::Debug::LogWarning("[GameManager] no share file is set");
        co_return;
    }
    const std::filesystem::path folder = std::filesystem::path(ShareFilePath).parent_path();
    if (!folder.empty() && !engine::CreateDirectories(folder.string())) co_return;
    if (!shot->GetImage().SaveJPG(ShareFilePath, kShareJpegQuality)) co_return;
    if (engine::platform::DeviceBridge* device = Device()) {
        device->ShareImage(ShareFilePath, subject, text);
    }
}

}  // namespace Tundrix_Engine
