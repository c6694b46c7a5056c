// GameManager: wires the settings and the game service's results into the game at start-up,
// and owns the time-scale operations and the device services (vibration, sharing, links,
// screenshots).
#pragma once

#include "core/singleton.h"
#include "engine/base/class_state.h"
#include "engine/base/event.h"
#include "engine/base/routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Texture;
}

namespace Tundrix_Engine {

class Background;
class PlayGameServiceManager;

class GameManager : public Singleton<GameManager> {
  public:
    engine::Ref<Tundrix_Engine::Background> Background;  // scene
    bool UnlockLevels = false;                           // scene

    // The game has started (end of Start: settings applied, the game service's events
    // heard): the first screen comes up (the scene wires it).
    static inline engine::ClassEvent<> GameStarted;

    // ---- scene values of the device services (sharing and links)

    // The game's name as the share sheet shows it.
    std::string ProductName;
    // The store's web address (scheme and host, no trailing slash), where app pages live
    // under "/store/apps/details?id=...".
    std::string StoreWebAddress;
    // The game's social-media page.
    std::string SocialPageAddress;
    // The screenshot share's picture file; replaced by every share.
    std::string ShareFilePath;
    // Where GetScreenshot also keeps each capture as a PNG named after its date and time.
    std::string ScreenshotFolder;

  protected:
    // A screenshot share is under way.
    bool shareProcessing = false;

  public:
    // The game service signed the player in: asks for the Adventure best score, the Endless
    // best score and the highest level, which come back through the handlers below.
    void SignetIn();
    // A highest level reported by the game service; only ever raises GameData::MaxLevel.
    void MaxLevelInited(int maxLevel);
    // A total score reported by the game service; only ever raises GameData::LastTotalScore.
    void TotalScoreInited(int totalScore);
    // After `delay` game seconds runs at `scale` for `duration` (scaled) seconds, then back
    // at 1.
    void SetTimeScale(float scale, float duration, float delay);
    // The time scale becomes `timeScale` (a negative one is 0) and the physics step
    // `timeScale` × 0.02 s. A non-finite value is logged and ignored.
    static void setTimeScale(float timeScale);
    // Vibrates for `millisecods` when vibration is on (GameData::VibroEnabled); otherwise
    // (and for a duration that is not positive) touches no device service at all.
    static void Vibrate(std::int64_t millisecods);

    // ---- sharing and links. Every address built from a text escapes that text, so no text
    // can change which address is opened. Nothing reports back: a share sheet, store link or
    // mail draft that fails is invisible to the game.

    // Offers plain text to the player's apps (the share sheet; the clipboard on a desktop).
    void ShareText(const std::string& subject, const std::string& body);
    // Shares the game: subject ProductName, body this app's page on the store's web site.
    void ShareGame();
    // Opens this app's own store page.
    void Like();
    // Opens the store app's page of `appId` ("market://details?id=..."); where no store app
    // takes that link (a desktop), the same page on the store's web site.
    void GoToApp(const std::string& appId);
    // Opens the game's social-media page.
    void GoToFacebook();
    // Opens a mail draft "mailto:{mail}?subject={subject}&body={body}". Each part is escaped
    // for its place; a "+" of the subject reads as a space (it arrives %20), one of the body
    // or the address stays a "+".
    void SendEmail(const std::string& mail, const std::string& subject, const std::string& body);
    // `url` escaped for use inside an address: every byte but letters, digits and "-_.~" as
    // %XX (UTF-8 bytes one by one), a space as %20 ("a b" gives "a%20b", "+" gives "%2B").
    static std::string MyEscapeURL(std::string_view url);
    // The store's web page of `appId`: StoreWebAddress + "/store/apps/details?id=" + the
    // escaped identifier.
    std::string StorePageAddress(std::string_view appId) const;
    // Starts the screenshot share (the current frame as a JPEG with `subject` and `text`)
    // unless one is under way; a second request meanwhile is ignored.
    void ShareGameOver(const std::string& subject, const std::string& text);
    // The last drawn frame as a new texture of the screen's size with opaque pixels; it is also
    // kept as a PNG named after the date and time in ScreenshotFolder. nullptr (logged) when
    // nothing has been drawn.
    std::shared_ptr<engine::Texture> GetScreenshot();

  public:
    // The sound settings to the mixer: the master volume from GameData::Muted and Volume, the
    // music and the effects groups on or off from MusicOn and EffectsOn. The settings' sound
    // controls call it after each change.
    static void ApplyVolume();

  protected:
    // Wires the settings and the game service into the game, then shows the main menu.
    void Start() override;
    // Drops every subscription made in Start.
    void OnDestroy() override;
    engine::Routine SetTimeScaleRoutine(float scale, float duration, float delay);
    // Waits for the frame to be drawn, writes it to ShareFilePath and shares that file.
    engine::Routine ShareScreenshotRoutine(std::string subject, std::string text);

  private:
    // Hands `url` to the platform; false when no platform took it.
    static bool OpenURL(const std::string& url);
    // The game-service manager subscribed to in Start, so the handlers can be removed
    // without a singleton lookup during teardown.
    engine::Ref<PlayGameServiceManager> services_;
};

}  // namespace Tundrix_Engine
