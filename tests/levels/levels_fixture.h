// Shared pieces of the level tests: a headless engine, temporary folders, and a data folder
// that Application::DataPath() points at for the length of a test.
#pragma once

#include "engine/base/app.h"
#include "engine/physics/physics.h"
#include "engine/runtime/engine.h"
#include "tests/support/headless_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace levels_test {

inline engine::EngineConfig HeadlessConfig() {
    return testing_support::HeadlessEngine(11);
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tundrix-levels-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The game's data folder moved into a temporary folder while the object lives.
class DataFolder : public TempDir {
  public:
    DataFolder() { engine::Application::SetDataPath(Path()); }
    ~DataFolder() { engine::Application::SetDataPath(""); }
    std::string LevelsDir() const { return Path() + "/Levels"; }
};

// A headless engine with the game's physics layers named as the scene names them.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : engine_(HeadlessConfig()) {
        engine::LayerMask::RegisterLayer("balls", 8);
        engine::LayerMask::RegisterLayer("walls", 9);
    }
    engine::Scene& Scene() { return engine_.GetScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.RunFrame();
    }

    engine::Engine engine_;
};

}  // namespace levels_test
