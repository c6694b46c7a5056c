// tundrix: the game in a window. Without a display it says why and ends: drawing offscreen is
// for the headless runner and the tests, not for a player who would see nothing.
#include "app/identity.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/quit_signals.h"
#include "platform/house_art.h"
#include "scene/game_scene.h"
#include "ui/daily_bonus.h"
#include "ui/main_menu.h"
#include "ui/ui_manager.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Logs once how long after launch the first screen stood complete (shown, not still coming
// in): the art is painted at start-up, and this is the wait a player sees.
class StartScreenClock : public engine::Component {
  public:
    Clock::time_point launched;
    const art::Catalog* art = nullptr;

    void LateUpdate() override {
        if (done_) return;
        if (firstFrameMs_ < 0) firstFrameMs_ = SinceLaunch();
        const Tundrix_Engine::UIManager* ui = Tundrix_Engine::UIManager::Existing();
        if (!ui) return;
        const Tundrix_Engine::Menu* first = nullptr;
        for (const Tundrix_Engine::Menu* m :
             {static_cast<const Tundrix_Engine::Menu*>(ui->Main.Get()),
              static_cast<const Tundrix_Engine::Menu*>(
                  Object().GetScene().FindObjectOfType<Tundrix_Engine::DailyBonus>())}) {
            if (m && m->Active() && !m->InProcess) first = m;
        }
        if (!first) return;
        done_ = true;
        // Said once; the clock has nothing more to do in the frames of play.
        SetEnabled(false);
        const double ms = SinceLaunch();
        if (art) {
            const art::CatalogStats s = art->Stats();
            engine::Debug::Logf(
                "first frame %.0f ms after launch, start screen (%s) up at %.0f ms; art so far: %d "
                "of %d sprites, %d of "
                "%d sounds (%d kept from the last launch), %.0f ms of painting on %d workers",
                firstFrameMs_, first->Object().Name().c_str(), ms, s.madeSprites, s.sprites,
                s.madeClips, s.clips, s.fromCache, s.generateSeconds * 1000.0, s.threads);
        } else {
            engine::Debug::Logf("first frame %.0f ms after launch, start screen (%s) up at %.0f ms",
                                firstFrameMs_, first->Object().Name().c_str(), ms);
        }
    }

  private:
    double SinceLaunch() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
    }

    bool done_ = false;
    double firstFrameMs_ = -1;
};

}  // namespace

int main() {
    const Clock::time_point launched = Clock::now();
    Tundrix_Engine::SetGameIdentity();
    // The art is painted in large scratch pictures on several threads at start-up. With the
    // threshold fixed, each of those is mapped on its own and handed back to the system when
    // freed; left to adapt, glibc raises it after the first few and keeps the rest in the heap
    // for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    engine::QuitOnSignals();
    // Whether OpenGL here is a GPU takes a moment to learn; it is asked while the art paints.
    engine::Renderer::StartAcceleratorProbe();
    int status = 0;
    {
        // The art is painted on background workers; they start before the window and the
        // sound device open, which take a while of their own.
        scene::SceneOptions options;
        // Painting everything takes seconds of CPU; a later launch of the same build reads
        // what the first one painted.
        options.art.cacheFolder = engine::Application::CachePath();
        options.art.cacheStamp = engine::Application::BuildStamp();
        auto art = std::make_unique<art::Catalog>(options.art);
        engine::EngineConfig config;
        // A fixed seed deals the same colours every launch: for comparing the two renderers'
        // pictures of the same screens, and for reproducing what a player reports.
        if (const char* seed = std::getenv("TUNDRIX_SEED")) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(seed, &end, 10);
            if (end && *end == '\0' && end != seed) {
                config.seed = value;
            } else {
                engine::Debug::LogWarningf("TUNDRIX_SEED=%s is not a whole number; ignored", seed);
            }
        }
        engine::Engine engine(std::move(config));
        if (!engine.WindowProblem().empty()) {
            std::fprintf(stderr,
                         "tundrix: no window can be opened (%s). The game needs a graphical "
                         "session: run it from a desktop, or set DISPLAY or WAYLAND_DISPLAY.\n",
                         engine.WindowProblem().c_str());
            return 1;
        }
        scene::GameScene game(engine, options, std::move(art));
        auto& clock =
            engine.GetScene().CreateObject("StartScreenClock").AddComponent<StartScreenClock>();
        clock.launched = launched;
        clock.art = &game.Art();
        engine.RunFrame();
        game.AfterFirstFrame();
        // The house promotions' pictures take longer than a frame to paint: they are painted
        // beside the first screens, not in the frame a banner first shows.
        std::jthread housePictures(engine::platform::PaintHousePictures);
        status = engine.Run();
        game.Close();
    }
    // Closed by a signal: report it the way a shell reports a process the signal killed.
    return engine::ExitStatusAfterSignals(status);
}
