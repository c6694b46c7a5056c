// ScreenshotManager: saves the current frame as a PNG file into a folder, named after the
// screen's size and the moment it was taken.
#pragma once

#include "engine/base/scene.h"

#include <cstdint>
#include <string>

namespace Tundrix_Engine {

class ScreenshotManager : public engine::Component {
  public:
    // Scene value: the folder for screenshots (made when missing). Empty: "screenshots" in
    // the persistent data folder, with a warning.
    std::string Folder;

    // Saves the last drawn frame as "{Folder}/{width}x{height}_{ticks}.png": the screen's size
    // in pixels and the local time in 100 ns ticks since year 1. Returns the file's path, or
    // an empty text (logged) when there is no screen or the file could not be written.
    std::string MakeScreenshot();

    // The file name MakeScreenshot uses for a screen of `width` × `height` at `ticks`.
    static std::string FileName(const std::string& folder, int width, int height,
                                std::int64_t ticks);
};

}  // namespace Tundrix_Engine
