/*
 * Saves the screen as a PNG through the device bridge: it settles on a folder, builds a name from
 * the screen's size and the current time, and returns the path only when the bridge reports
 * success.
 */
#include "services/screenshot_manager.h"

#include "engine/base/app.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "platform/device_bridge.h"

namespace Tundrix_Engine {

std::string ScreenshotManager::FileName(const std::string& folder, int width, int height,
                                        std::int64_t ticks) {
    // Folder "shots", 540 by 960 and ticks 1234 give "shots/540x960_1234.png".
    return folder + "/" + std::to_string(width) + "x" + std::to_string(height) + "_" +
           std::to_string(ticks) + ".png";
}

std::string ScreenshotManager::MakeScreenshot() {
    engine::Renderer* renderer = engine::Renderer::Current();
    engine::platform::DeviceBridge* device = engine::platform::DeviceBridge::Current();
    // Both are needed: the renderer supplies the size for the name, the bridge writes the file.
    if (!renderer || !device) {
        engine::Debug::LogWarning("[ScreenshotManager] no screen to capture");
        return {};
    }
    // Works on a copy, so Folder stays empty and the fallback is chosen again, with its warning,
    // at each call.
    std::string folder = Folder;
    if (folder.empty()) {
        // A bare "/540x960_....png" would land in the root folder.
        folder = engine::Application::PersistentDataPath() + "/screenshots";
        engine::Debug::LogWarningf("[ScreenshotManager] no folder set; saving into %s",
                                   folder.c_str());
    }
    const std::string path = FileName(folder, renderer->ScreenWidth(), renderer->ScreenHeight(),
                                      engine::DateTime::Now().Ticks());
    if (!device->SaveScreenshotPNG(path)) return {};
    engine::Debug::Logf("[ScreenshotManager] saved %s", path.c_str());
    return path;
}

}  // namespace Tundrix_Engine
