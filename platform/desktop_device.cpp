/*
 * Gives the game its desktop answers for sharing, opening links, vibration and screenshots, using
 * SDL, the renderer and an optional on-screen notice. Sharing puts text on the clipboard and tells
 * the player through a notice whether that worked. Opened links and the current notice are state
 * that outlives the call: Pump must run regularly to spot failed link handlers, count the notice
 * down and keep the controller list current. Vibration plays on whatever controllers that list
 * holds.
 */
#include "platform/desktop_device.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "platform/notice_view.h"
#include "platform/platform_text.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace engine::platform {

DeviceBridge* DeviceBridge::current_ = nullptr;

// The newest bridge wins: a second one takes over as the live instance after a warning.
DeviceBridge::DeviceBridge() {
    if (current_) Debug::LogWarning("device: a second device bridge replaces the live one");
    current_ = this;
}

DeviceBridge::~DeviceBridge() {
    // Only the live bridge clears the pointer. If B has replaced A, destroying A leaves B
    // reachable.
    if (current_ == this) current_ = nullptr;
}

DesktopDevice::DesktopDevice(DesktopDeviceSettings settings) : settings_(std::move(settings)) {
    // The limits are put in range once here, because Vibrate casts them to unsigned SDL types
    // without checking again.
    settings_.maxVibrationMilliseconds =
        std::max<std::int64_t>(1, settings_.maxVibrationMilliseconds);
    settings_.lowFrequencyStrength = std::clamp(settings_.lowFrequencyStrength, 0.0f, 1.0f);
    settings_.highFrequencyStrength = std::clamp(settings_.highFrequencyStrength, 0.0f, 1.0f);
    // Failure here is not fatal: controllerSubsystem_ stays false, so RefreshControllers keeps the
    // list empty and Vibrate does nothing.
    if (settings_.controllers) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            controllerSubsystem_ = true;
            RefreshControllers();
        } else {
            Debug::LogWarningf("device: no game controller support (%s); vibration is off",
                               SDL_GetError());
        }
    }
    if (settings_.present) presenter_ = std::make_unique<NoticePresenter>();
}

DesktopDevice::~DesktopDevice() {
    presenter_.reset();
    // SDL may have been shut down by the frame loop already, closing the controllers.
    if (controllerSubsystem_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Handles are closed while their subsystem still runs. SDL counts subsystem starts, so
        // each quit here balances one successful start by this object.
        for (Controller& c : controllers_) SDL_GameControllerClose(c.handle);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (videoSubsystem_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- sharing

bool DesktopDevice::CopyToClipboard(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The clipboard belongs to the video subsystem; a headless renderer never starts it.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Debug::LogWarningf("device: no clipboard (%s); the text is not shared", SDL_GetError());
            return false;
        }
        // Remembers that the start was ours, so the destructor gives back exactly one; when video
        // was already running, it is left alone.
        videoSubsystem_ = true;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Debug::LogWarningf("device: cannot set the clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

void DesktopDevice::ShareText(const std::string& subject, const std::string& body) {
    // Pasted text has no subject line; the subject stands in only for an empty body.
    const std::string& text = body.empty() ? subject : body;
    const bool copied = CopyToClipboard(text);
    ShowNotice(std::string(Text(copied ? TextId::CopiedToClipboard : TextId::CopyFailed)));
}

void DesktopDevice::ShareImage(const std::string& imagePath, const std::string& subject,
                               const std::string& text) {
    // A missing picture only earns a warning; its path is still copied.
    if (!FileExists(imagePath)) {
        Debug::LogWarningf("device: the picture to share \"%s\" does not exist", imagePath.c_str());
    }
    // With text "Hi" and path "a.png" the clipboard gets "Hi", a line break, then "a.png"; with
    // neither text nor subject it gets the path alone.
    std::string clip = text.empty() ? subject : text;
    if (!clip.empty()) clip += '\n';
    clip += imagePath;
    const bool copied = CopyToClipboard(clip);
    ShowNotice(std::string(Text(copied ? TextId::CopiedToClipboard : TextId::CopyFailed)));
}

void DesktopDevice::ShowNotice(std::string text) {
    // There is one notice at a time: a new one replaces the old text and restarts the full
    // countdown, which Pump runs down.
    notice_ = std::move(text);
    noticeLeft_ = settings_.noticeSeconds;
    if (presenter_) presenter_->Show(notice_);
}

bool DesktopDevice::OpenURL(std::string_view url) {
    std::shared_ptr<UrlHandlerStatus> handler;
    if (!Application::OpenURL(url, &handler)) return false;
    // True means only that the link was handed over. When a handler status comes back, Pump
    // watches it for a later failure; the address is copied because the view may not outlive this
    // call.
    if (handler) openings_.push_back({std::string(url), std::move(handler), 0});
    return true;
}

void DesktopDevice::ReportUnopenable(std::string_view url) {
    Debug::Logf("device: \"%.*s\" cannot be opened here; the player is told",
                static_cast<int>(url.size()), url.data());
    ShowNotice(std::string(Text(TextId::CannotOpenPage)));
}

// ---- vibration

void DesktopDevice::RefreshControllers() {
    if (!controllerSubsystem_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // With the subsystem down the handles are no longer valid, so they are dropped without
        // being closed.
        controllers_.clear();
        return;
    }
    // Joystick state changes only when SDL looks; the frame loop's event poll does it, but a
    // caller without one (a tool, a test) must not see a stale list.
    SDL_GameControllerUpdate();
    for (auto it = controllers_.begin(); it != controllers_.end();) {
        if (SDL_GameControllerGetAttached(it->handle)) {
            ++it;
            continue;
        }
        Debug::Logf("device: game controller %d disconnected", it->instance);
        SDL_GameControllerClose(it->handle);
        it = controllers_.erase(it);
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        // A device index can shift when something is plugged in or out, while an instance id stays
        // with its device until it is removed, so both lists are keyed by id.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0) continue;
        const bool known =
            std::any_of(controllers_.begin(), controllers_.end(),
                        [&](const Controller& c) { return c.instance == id; }) ||
            std::find(notControllers_.begin(), notControllers_.end(), id) != notControllers_.end();
        if (known) continue;
        if (!SDL_IsGameController(i)) {
            notControllers_.push_back(id);
            continue;
        }
        SDL_GameController* handle = SDL_GameControllerOpen(i);
        if (!handle) {
            Debug::LogWarningf("device: cannot open game controller %d: %s", i, SDL_GetError());
            // A controller that fails to open is listed too; otherwise each Pump would retry it
            // and log the same warning every frame.
            notControllers_.push_back(id);
            continue;
        }
        const char* name = SDL_GameControllerName(handle);
        Debug::Logf("device: game controller \"%s\" connected%s", name ? name : "?",
                    SDL_GameControllerHasRumble(handle) ? "" : " (no rumble)");
        controllers_.push_back({id, handle});
    }
    // Forget joysticks that are gone, so the list stays as long as what is plugged in.
    std::erase_if(notControllers_, [&](std::int32_t id) {
        for (int i = 0; i < count; ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return false;
        }
        return true;
    });
}

void DesktopDevice::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    // Pump normally keeps the list fresh, so a new scan is made only when nothing is open.
    if (controllers_.empty()) RefreshControllers();
    if (controllers_.empty()) return;
    // The cap is applied in 64 bits before narrowing, so a huge request is shortened rather than
    // wrapped. With a cap of 500, a request for 2000 runs 500.
    const auto duration =
        static_cast<Uint32>(std::min(milliseconds, settings_.maxVibrationMilliseconds));
    // Strength 0 to 1 maps onto SDL's 16-bit motor range: 0.5 gives 32767 after truncation.
    const auto low = static_cast<Uint16>(settings_.lowFrequencyStrength * 65535.0f);
    const auto high = static_cast<Uint16>(settings_.highFrequencyStrength * 65535.0f);
    for (const Controller& c : controllers_) {
        // A controller without motors answers -1; nothing to tell the player.
        SDL_GameControllerRumble(c.handle, low, high, duration);
    }
}

// ---- screenshots

bool DesktopDevice::PrepareFolder(const std::string& path) {
    if (path.empty()) {
        Debug::LogWarning("device: a screenshot needs a file name");
        return false;
    }
    // "shots/a.png" needs the folder "shots"; a bare "a.png" has no parent, so there is nothing to
    // create.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() || CreateDirectories(parent);
}

bool DesktopDevice::SaveScreenshotPNG(const std::string& path) {
    Renderer* renderer = Renderer::Current();
    if (!renderer) {
        Debug::LogWarningf("device: no renderer; screenshot \"%s\" not taken", path.c_str());
        return false;
    }
    // The folder comes first: if it cannot be made, the renderer is not asked to write.
    return PrepareFolder(path) && renderer->SaveScreenshotPNG(path);
}

bool DesktopDevice::SaveScreenshotJPEG(const std::string& path, int quality) {
    Renderer* renderer = Renderer::Current();
    if (!renderer) {
        Debug::LogWarningf("device: no renderer; screenshot \"%s\" not taken", path.c_str());
        return false;
    }
    // Out-of-range quality is pulled in rather than refused: 0 becomes 1 and 150 becomes 100.
    return PrepareFolder(path) && renderer->SaveJPG(path, std::clamp(quality, 1, 100));
}

// ---- the frame

void DesktopDevice::Pump(float realDeltaSeconds) {
    RefreshControllers();
    // xdg-open finds no browser or no handler for the address: it exits with a failure
    // status, and the button that asked would otherwise do nothing visible.
    for (auto it = openings_.begin(); it != openings_.end();) {
        // Read once, so every test below judges the same value even if the handler finishes
        // meanwhile.
        const int exit = it->handler->exitStatus.load();
        if (exit == UrlHandlerStatus::kRunning) {
            // A negative frame time counts as zero. A handler still running past
            // handlerWatchSeconds is taken to have worked and falls through to the silent removal
            // below.
            it->watched += static_cast<double>(std::max(0.0f, realDeltaSeconds));
            if (it->watched <= settings_.handlerWatchSeconds) {
                ++it;
                continue;
            }
        } else if (exit != 0) {
            Debug::LogWarningf("device: the link handler for \"%s\" failed (exit status %d)",
                               it->url.c_str(), exit);
            // The address is copied out because erasing the entry destroys the string that the
            // report needs.
            const std::string url = it->url;
            it = openings_.erase(it);
            ReportUnopenable(url);
            continue;
        }
        // Reached on exit status 0 or when the watch time is over; the player is told nothing.
        it = openings_.erase(it);
    }
    // Runs after the link checks, so a notice raised by a failed link above already loses this
    // frame's time. At 0.5 seconds a call, a 2-second notice is hidden on the fourth.
    if (noticeLeft_ > 0) {
        noticeLeft_ -= static_cast<double>(std::max(0.0f, realDeltaSeconds));
        if (noticeLeft_ <= 0) {
            noticeLeft_ = 0;
            notice_.clear();
            if (presenter_) presenter_->Hide();
        }
    }
    if (presenter_) presenter_->Update(noticeLeft_, settings_.noticeSeconds);
}

}  // namespace engine::platform
