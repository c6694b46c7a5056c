// The desktop device services. Sharing puts the text (and for a picture its file's path) on
// the system clipboard and shows a short notice on screen; links open with the desktop's
// handler; vibration is a game controller's rumble when one is connected (controllers may be
// plugged in and out at any time) and nothing otherwise; screenshots are the renderer's last
// frame.
#pragma once

#include "engine/base/app.h"
#include "platform/device_bridge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace engine::platform {

class NoticePresenter;

struct DesktopDeviceSettings {
    // How long the "copied" notice stays on screen, in real seconds.
    double noticeSeconds = 2;
    // Longer vibrations are cut to this (a rumble motor left on is no fun).
    std::int64_t maxVibrationMilliseconds = 2000;
    // Motor strengths 0..1 of a vibration.
    float lowFrequencyStrength = 0.55f;
    float highFrequencyStrength = 0.8f;
    // Draws the notice. Off, the notice is kept as state only (tests read NoticeText()).
    bool present = true;
    // How long a started link handler is watched, in real seconds: one that fails within it
    // (no browser, no handler for the address) gets the "cannot be opened" notice. A handler
    // still running then may be the browser itself, and is left alone.
    double handlerWatchSeconds = 10;
    // Looks for game controllers to rumble. Off, SDL's controller support is never started:
    // runs that read no device (the headless runner, the level tool) would otherwise ask SDL
    // for its joysticks, and poll its event queue, every frame.
    bool controllers = true;
};

class DesktopDevice final : public DeviceBridge {
  public:
    explicit DesktopDevice(DesktopDeviceSettings settings = {});
    ~DesktopDevice() override;

    // The live desktop bridge, or nullptr.
    static DesktopDevice* Current() {
        return dynamic_cast<DesktopDevice*>(DeviceBridge::Current());
    }

    // ---- DeviceBridge
    void ShareText(const std::string& subject, const std::string& body) override;
    void ShareImage(const std::string& imagePath, const std::string& subject,
                    const std::string& text) override;
    // Started handlers are watched (handlerWatchSeconds): a failing one is reported by
    // ReportUnopenable from a later Pump.
    bool OpenURL(std::string_view url) override;
    void ReportUnopenable(std::string_view url) override;
    void Vibrate(std::int64_t milliseconds) override;
    bool CanVibrate() const override { return !controllers_.empty(); }
    bool SaveScreenshotPNG(const std::string& path) override;
    bool SaveScreenshotJPEG(const std::string& path, int quality = 75) override;
    void Pump(float realDeltaSeconds) override;

    // The notice on screen now (empty when none) and its real seconds left.
    const std::string& NoticeText() const { return notice_; }
    double NoticeSecondsLeft() const { return noticeLeft_; }
    // Shows `text` as the notice for noticeSeconds (replacing one on screen).
    void ShowNotice(std::string text);
    // Game controllers open now.
    int ControllerCount() const { return static_cast<int>(controllers_.size()); }
    // Opens controllers plugged in and closes those pulled out since the last look (Pump
    // does this every frame; the first vibration after a plug-in does it too).
    void RefreshControllers();

  private:
    struct Controller {
        std::int32_t instance = -1;
        _SDL_GameController* handle = nullptr;
    };
    // Puts `text` on the clipboard; false (logged) when the system has no clipboard for us.
    bool CopyToClipboard(const std::string& text);
    bool PrepareFolder(const std::string& path);

    DesktopDeviceSettings settings_;
    bool controllerSubsystem_ = false;
    bool videoSubsystem_ = false;
    std::vector<Controller> controllers_;
    std::vector<std::int32_t> notControllers_;  // joysticks without a controller mapping
    std::string notice_;
    double noticeLeft_ = 0;
    struct Opening {
        std::string url;
        std::shared_ptr<UrlHandlerStatus> handler;
        double watched = 0;
    };
    std::vector<Opening> openings_;
    std::unique_ptr<NoticePresenter> presenter_;
};

}  // namespace engine::platform
