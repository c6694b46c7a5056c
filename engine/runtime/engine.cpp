#include "engine/runtime/engine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <thread>

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preferences.h"
#include "engine/render/renderer.h"
#include "engine/runtime/quit_signals.h"

namespace engine {
namespace {

// A long stall (a debugger, a swapped-out machine) must not turn into a burst of physics
// steps: beyond this many steps in one frame the rest of the time is dropped.
constexpr int kMaxPhysicsStepsPerFrame = 8;

// After this many frames in a row that showed nothing new, a window's frames come at
// kStillFrameRate until one shows something or input arrives.
constexpr int kStillFramesBeforeSlowing = 30;
constexpr int kStillFrameRate = 30;

double Seconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Why no window can be opened here, or empty when a display may be there.
std::string NoDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string_view(driver) == "dummy") return "SDL_VIDEODRIVER is 'dummy'";
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return {};
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    if (!config_.persistentDataPath.empty()) Application::SetPersistentDataPath(config_.persistentDataPath);
    if (!config_.dataPath.empty()) Application::SetDataPath(config_.dataPath);
    if (config_.seed) {
        Random::InitState(*config_.seed);
    } else {
        Random::InitState(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    }

    // Saves interrupted by a kill leave their temporary files behind; this is the first moment
    // nothing of ours is writing.
    RemoveStaleTemporaryFiles(Application::PersistentDataPath());
    if (config_.memoryPreferences) {
        prefs_ = std::make_unique<Preferences>();
    } else {
        prefs_ = std::make_unique<Preferences>(Application::PersistentDataPath() + "/prefs.db");
    }
    AudioSettings audio;
    audio.output = config_.audio;
    // Opening the sound device and opening the window each take tens of milliseconds of
    // waiting on other processes: a window's engine does both at once. (Joined below, before
    // anything can use either.)
    std::jthread audioOpener;
    if (config_.headless) {
        audio_ = std::make_unique<AudioSystem>(audio);
    } else {
        audioOpener = std::jthread([this, audio] { audio_ = std::make_unique<AudioSystem>(audio); });
    }

    RendererConfig rc;
    const std::string noDisplay = config_.headless ? std::string() : NoDisplay();
    rc.headless = config_.headless || !noDisplay.empty();
    rc.width = config_.width;
    rc.height = config_.height;
    rc.title = config_.title;
    rc.vsync = config_.vsync;
    rc.choice = config_.renderer;
    // Anything but a stored 1 (a damaged value included) is the window.
    const int storedFullscreen = prefs_->GetInt(kFullscreenKey, 0);
    if (storedFullscreen != 0 && storedFullscreen != 1) {
        Debug::LogWarningf("engine: stored full-screen value %d is neither 0 nor 1; a window",
                           storedFullscreen);
    }
    fullscreenWanted_ = storedFullscreen == 1;
    rc.fullscreen = fullscreenWanted_;
    if (!rc.headless && prefs_->HasKey(kGlRendererKey)) {
        rc.rememberedGlRenderer = prefs_->GetString(kGlRendererKey);
    }
    renderer_ = std::make_unique<Renderer>(rc);
    probeKept_ = renderer_->Headless();
    if (audioOpener.joinable()) audioOpener.join();
    if (!config_.headless) {
        windowProblem_ = !noDisplay.empty() ? noDisplay : renderer_->WindowProblem();
    }

    input_ = std::make_unique<Input>(config_.tiltSensor, config_.gameControllers);
    input_->SetScreenMapper([this](float x, float y) {
        return renderer_->WindowToScreen(static_cast<int>(x), static_cast<int>(y));
    });
    input_->SetWindowEventHandler([this](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            renderer_->OnWindowResized();
        }
        // Frames that change nothing are not presented, so whatever the window system threw
        // away must be drawn again.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_RESTORED ||
             e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            renderer_->Invalidate();
        }
    });

    physics_ = std::make_unique<PhysicsWorld>();
    renderer_->SetDrawOffsetProvider(
        [this](const SceneObject& o) { return physics_->DrawOffset(o); });
    scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
    scene_.reset();  // components release bodies, sources and textures while modules live
    physics_.reset();
    input_.reset();
    renderer_.reset();
    audio_.reset();
    prefs_.reset();
    // The folders this engine was given were for it alone: the next engine (another test, a
    // second run in the same process) must not find a folder that may be gone by then.
    if (!config_.persistentDataPath.empty()) Application::SetPersistentDataPath({});
    if (!config_.dataPath.empty()) Application::SetDataPath({});
    current_ = nullptr;
}

void Engine::StepPhysics() {
    TimeState& t = scene_->Clock();
    t.fixedAccumulator += static_cast<double>(t.deltaTime);
    const double step = static_cast<double>(t.fixedDeltaTime);
    int steps = 0;
    // The step follows the time scale; at time scale 0 it is 0 and physics holds still.
    if (step > 0) {
        while (t.fixedAccumulator + 1e-9 >= step) {
            if (steps == kMaxPhysicsStepsPerFrame) {
                t.fixedAccumulator = 0;
                break;
            }
            scene_->RunFixedUpdates();
            physics_->Step(t.fixedDeltaTime);
            t.fixedTime += step;
            t.fixedAccumulator -= step;
            ++steps;
        }
        physics_->UpdateInterpolation(static_cast<float>(std::clamp(t.fixedAccumulator / step, 0.0, 1.0)));
    } else {
        physics_->UpdateInterpolation(0);
    }
    stats_.physicsSteps = steps;
}

void Engine::RunFrame() {
    const double start = Seconds();
    double dt = config_.fixedFrameTime;
    if (dt <= 0) dt = lastFrameStart_ < 0 ? 1.0 / 60.0 : std::max(0.0, start - lastFrameStart_);
    lastFrameStart_ = start;

    TimeState& t = scene_->Clock();
    t.BeginFrame(dt);
    input_->BeginFrame(static_cast<float>(dt));
    if (input_->QuitRequested()) quit_ = true;
    if (Input::ActionPressed(InputAction::Fullscreen)) SetFullscreenWanted(!fullscreenWanted_);
    StepPhysics();
    scene_->RunStartsAndUpdates();
    scene_->ResumeRoutines();
    scene_->RunLateUpdates();
    const double drawStart = Seconds();
    if (config_.drawEveryFrame) renderer_->Draw(*scene_);
    const double drawEnd = Seconds();
    // The probe answers a few frames in when the window was opened on the last launch's
    // answer; kept for the next launch.
    if (!probeKept_) {
        if (std::optional<std::string> gl = renderer_->TakeProbeAnswer()) {
            probeKept_ = true;
            if (!prefs_->HasKey(kGlRendererKey) || prefs_->GetString(kGlRendererKey) != *gl) {
                prefs_->SetString(kGlRendererKey, *gl);
            }
        }
    }
    scene_->ResumeEndOfFrame();
    scene_->FlushDestroyed();
    stats_.draw = drawEnd - drawStart;
    stats_.logic = (Seconds() - start) - stats_.draw;
}

void Engine::Draw() { renderer_->Draw(*scene_); }

void Engine::SetFullscreenWanted(bool on) {
    fullscreenWanted_ = on;
    prefs_->SetInt(kFullscreenKey, on ? 1 : 0);
    if (!renderer_->Headless() && !renderer_->SetFullscreen(on)) {
        Debug::LogWarningf("engine: the window stays %s", on ? "a window" : "full screen");
    }
}

bool Engine::QuitRequested() const {
    return quit_ || Application::QuitRequested() || QuitSignal() != 0;
}

namespace {

// Frame times for a measurement run: what share of frames fit in a 60 Hz frame.
class FrameTimes {
  public:
    explicit FrameTimes(const char* path) : path_(path ? path : "") {
        if (On()) frames_.reserve(60 * 60 * 10);
    }
    bool On() const { return !path_.empty(); }
    void Add(double work, double interval) {
        frames_.push_back({static_cast<float>(work * 1000.0), static_cast<float>(interval * 1000.0)});
    }
    ~FrameTimes() {
        if (!On() || frames_.empty()) return;
        std::vector<float> work, gap;
        for (const Frame& f : frames_) {
            work.push_back(f.work);
            if (f.interval > 0) gap.push_back(f.interval);
        }
        std::sort(work.begin(), work.end());
        std::sort(gap.begin(), gap.end());
        auto at = [](const std::vector<float>& v, double q) {
            return v.empty() ? 0.0f : v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
        };
        const auto within = static_cast<std::size_t>(
            std::upper_bound(work.begin(), work.end(), 16.7f) - work.begin());
        Debug::Logf("frame times: %zu frames; work median %.2f ms, 99 %% %.2f ms, 99.9 %% %.2f ms, "
                    "longest %.2f ms; %.3f %% within 16.7 ms; frame starts apart: median %.2f ms, "
                    "99.9 %% %.2f ms, longest %.2f ms",
                    work.size(), static_cast<double>(at(work, 0.5)), static_cast<double>(at(work, 0.99)),
                    static_cast<double>(at(work, 0.999)), static_cast<double>(work.back()),
                    100.0 * static_cast<double>(within) / static_cast<double>(work.size()),
                    static_cast<double>(at(gap, 0.5)), static_cast<double>(at(gap, 0.999)),
                    gap.empty() ? 0.0 : static_cast<double>(gap.back()));
        if (std::FILE* f = std::fopen(path_.c_str(), "w")) {
            std::fputs("work_ms,since_last_start_ms\n", f);
            for (const Frame& fr : frames_) {
                std::fprintf(f, "%.3f,%.3f\n", static_cast<double>(fr.work), static_cast<double>(fr.interval));
            }
            std::fclose(f);
        } else {
            Debug::LogWarningf("frame times: cannot write %s", path_.c_str());
        }
    }

  private:
    struct Frame {
        float work, interval;
    };
    std::string path_;
    std::vector<Frame> frames_;
};

}  // namespace

int Engine::Run() {
    FrameTimes times(Application::IdentityEnv("FRAME_TIMES"));
    double lastStart = -1;
    int stillFrames = 0;  // frames in a row that presented nothing, or scenery alone moving
    while (!QuitRequested()) {
        const double frameStart = Seconds();
        RunFrame();
        if (times.On()) {
            times.Add(Seconds() - frameStart, lastStart < 0 ? 0.0 : frameStart - lastStart);
            lastStart = frameStart;
        }
        int fps = renderer_->TargetFrameRate();
        const bool window = !renderer_->Headless();
        // Scenery moving by itself (the garland, the water) is no reason for the full rate.
        const bool calm = !renderer_->Presented() || renderer_->PresentedOnlyAmbient();
        stillFrames = window && calm ? stillFrames + 1 : 0;
        // A screen that has shown nothing new for a while, or only its scenery moving (a menu
        // at rest, a field at rest), is looked at half as often; game time is real time, so
        // nothing runs slower, and any input ends the wait at once.
        const bool still = stillFrames >= kStillFramesBeforeSlowing;
        // Vertical sync paces a window by itself, but only a frame that was presented at the
        // full rate; a frame that changed nothing, a slowed one, or an unsynced one waits out
        // its share here.
        const bool synced = window && renderer_->VSync() && renderer_->Presented() && !still;
        if (fps <= 0 && !renderer_->Presented()) fps = 60;
        if (still && (fps <= 0 || fps > kStillFrameRate)) fps = kStillFrameRate;
        if (fps > 0 && !synced) {
            const double left = 1.0 / fps - (Seconds() - frameStart);
            if (left > 0.0005) {
                if (still) {
                    SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0));
                } else {
                    std::this_thread::sleep_for(std::chrono::duration<double>(left));
                }
            }
        }
    }
    return 0;
}

}  // namespace engine
