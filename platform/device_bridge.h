// The device services as the game sees them: sharing text or a picture, opening links,
// vibration and screenshots. On a phone this is the bridge to the system (share sheet,
// vibrator service); on the desktop it is DesktopDevice (platform/desktop_device.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::platform {

class DeviceBridge {
  public:
    DeviceBridge();
    virtual ~DeviceBridge();
    DeviceBridge(const DeviceBridge&) = delete;
    DeviceBridge& operator=(const DeviceBridge&) = delete;

    // The live bridge (its constructor sets it, its destructor clears it), or nullptr.
    static DeviceBridge* Current() { return current_; }

    // Offers `body` (with `subject` where the target has a subject line) to the user's apps.
    virtual void ShareText(const std::string& subject, const std::string& body) = 0;
    // Offers the picture file at `imagePath` with a text.
    virtual void ShareImage(const std::string& imagePath, const std::string& subject,
                            const std::string& text) = 0;
    // Opens an address with the system's default handler; true when it was handed over.
    virtual bool OpenURL(std::string_view url) = 0;
    // The game gave up opening `url` (every OpenURL it tried failed): tells the player in a
    // short notice that the page cannot be opened here, instead of the button doing nothing.
    virtual void ReportUnopenable(std::string_view url) = 0;
    // Vibrates for `milliseconds`, replacing a running vibration; nothing when the device
    // cannot vibrate or the duration is not positive.
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // A vibration would be felt now.
    virtual bool CanVibrate() const = 0;
    // Writes the last drawn frame as a PNG or JPEG file (quality 1..100), making missing
    // parent folders. False, with a log line, when nothing was drawn or the file cannot be
    // written.
    virtual bool SaveScreenshotPNG(const std::string& path) = 0;
    virtual bool SaveScreenshotJPEG(const std::string& path, int quality = 75) = 0;

    // Advances by `realDeltaSeconds`; once per frame (PlatformPump does it).
    virtual void Pump(float realDeltaSeconds) = 0;

  private:
    static DeviceBridge* current_;
};

}  // namespace engine::platform
