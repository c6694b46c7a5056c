// The engine a test runs on: no window, frames of exactly 1/60 s, a fixed seed, silent,
// no tilt sensor, preferences in memory and nothing drawn unless a test asks. Fixtures
// change what they need on top.
#pragma once

#include "engine/runtime/engine.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

inline engine::EngineConfig HeadlessEngine(std::uint64_t seed, int width = 540, int height = 960) {
    engine::EngineConfig c;
    c.headless = true;
    c.width = width;
    c.height = height;
    c.fixedFrameTime = 1.0 / 60.0;
    c.seed = seed;
    c.memoryPreferences = true;
    c.audio = engine::AudioOutput::Silent;
    c.tiltSensor = false;
    c.gameControllers = false;
    c.drawEveryFrame = false;
    return c;
}

// The same with `home` as the data folder and its "data" folder (made here) as the installed
// data, for tests that save fields or read level files.
inline engine::EngineConfig HeadlessEngineIn(const std::string& home, std::uint64_t seed) {
    engine::EngineConfig c = HeadlessEngine(seed);
    c.persistentDataPath = home;
    c.dataPath = home + "/data";
    std::error_code ec;
    std::filesystem::create_directories(c.dataPath, ec);
    return c;
}

}  // namespace testing_support
