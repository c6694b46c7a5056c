// Shared pieces of the service tests: a headless engine over a temporary home folder, and a
// frame driver. The platform's scripted fakes come from tests/support/platform_fakes.h.
#pragma once

#include "engine/base/clock.h"
#include "engine/base/scene.h"
#include "engine/runtime/engine.h"
#include "tests/support/headless_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace services_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempHome {
  public:
    TempHome() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tundrix-services-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Headless, fixed 60 frames a second, silent; the home folder holds the preferences when
// `memoryPreferences` is off, so a second engine on the same home is the next run.
inline engine::EngineConfig HeadlessConfig(const std::string& home, bool memoryPreferences = true,
                                           bool drawEveryFrame = false) {
    engine::EngineConfig c = testing_support::HeadlessEngineIn(home, 5);
    c.memoryPreferences = memoryPreferences;
    c.drawEveryFrame = drawEveryFrame;
    return c;
}

class EngineTest : public ::testing::Test {
  protected:
    explicit EngineTest(bool drawEveryFrame = false)
        : engine_(std::make_unique<engine::Engine>(
              HeadlessConfig(home_.Path(), true, drawEveryFrame))) {}
    ~EngineTest() override {
        engine_.reset();
        engine::DateTime::SetNowOverride(std::nullopt);
    }

    engine::Scene& Scene() { return engine_->GetScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame();
    }
    // Frames until `seconds` have passed, and one more for the stage that reads them.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5) + 1); }

    TempHome home_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace services_test
