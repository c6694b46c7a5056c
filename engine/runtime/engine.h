// The frame loop. One Engine owns one of each module (preferences, sound, drawing, input,
// physics) and the scene, wires them together and runs frames in a fixed order:
//   1 input, 2 physics steps (FixedUpdate, world step, contacts), 3 Start and Update,
//   4 routines, 5 LateUpdate, 6 draw, 7 end-of-frame routines, 8 destruction.
// Headless runs and tests give every frame the same length so that a seed and a script
// reproduce a run exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/base/scene.h"
#include "engine/render/renderer.h"

namespace engine {

class PhysicsWorld;
class Renderer;
class Input;
class Preferences;

struct EngineConfig {
    // No window: draw into an offscreen surface (also chosen when no display is available).
    bool headless = false;
    int width = 540;
    int height = 960;
    // The window's title; empty takes the program's name (Application::Identity()).
    std::string title{};
    bool vsync = true;
    // Which renderer draws a window (the environment variable <prefix>_RENDERER overrides it,
    // the prefix being the identity's environmentPrefix).
    RendererChoice renderer = RendererChoice::Auto;
    // Frames of exactly this many seconds (the runner and tests); 0 measures real time.
    double fixedFrameTime = 0;
    // Seed of the shared random stream; none seeds from the clock.
    std::optional<std::uint64_t> seed;
    // The user's data folder (preferences, saved fields); empty keeps the default. Given, it
    // holds for this engine's life and the default returns when the engine goes.
    std::string persistentDataPath;
    // The installed data folder (level files); empty keeps the default (the same rule).
    std::string dataPath;
    // Preferences in memory only (tests that must not touch the disk).
    bool memoryPreferences = false;
    // Draw every frame; a headless run may draw only when it needs a picture.
    bool drawEveryFrame = true;
    AudioOutput audio = AudioOutput::Device;
    bool tiltSensor = true;
    // Game controllers play (off in the runner and tests: a pad on the machine must not
    // change a scripted run).
    bool gameControllers = true;
};

// Where a frame's time went, in seconds of real time.
struct FrameStats {
    double logic = 0;  // everything but drawing
    double draw = 0;
    int physicsSteps = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }

    Scene& GetScene() { return *scene_; }
    PhysicsWorld& Physics() { return *physics_; }
    Renderer& GetRenderer() { return *renderer_; }
    Input& GetInput() { return *input_; }
    AudioSystem& Audio() { return *audio_; }
    Preferences& Prefs() { return *prefs_; }
    const EngineConfig& Config() const { return config_; }
    // Why a window was asked for (headless off) and none could be opened: drawing then goes
    // offscreen, where nobody sees it. Empty when a window is open or headless was asked for.
    const std::string& WindowProblem() const { return windowProblem_; }

    // Runs one frame. With a fixed frame time it lasts exactly that; otherwise the real time
    // since the previous frame.
    void RunFrame();
    // Draws the current state now (for a screenshot after frames that were not drawn).
    void Draw();
    // Runs frames until the window is closed, the game asks to quit or a quit signal came
    // (QuitOnSignals); paces frames to the renderer's target frame rate when vertical sync
    // does not. Returns the exit status.
    // Runs frames until quit. With the identity's FRAME_TIMES variable set (TUNDRIX_FRAME_TIMES
    // for the game), the time each frame took (its work,
    // drawing and presenting included) and the time between frame starts are kept, summed up
    // in one log line at the end, and written one frame a line to the file it names.
    int Run();
    bool QuitRequested() const;
    const FrameStats& LastFrame() const { return stats_; }

    // The preference that remembers whether the player wants the window over the whole screen.
    static constexpr const char* kFullscreenKey = "Fullscreen";
    // Whether the player wants the game over the whole screen: read from the preferences when
    // the engine starts (the window opens that way), switched by the full-screen action (F11,
    // Alt+Enter) and remembered at once. Headless there is no window to change; the wish is
    // still kept.
    bool FullscreenWanted() const { return fullscreenWanted_; }
    void SetFullscreenWanted(bool on);
    // The preference that keeps what OpenGL called itself at the last launch, so that a window
    // opens without waiting for the renderer's probe (RendererConfig::rememberedGlRenderer).
    static constexpr const char* kGlRendererKey = "GLRenderer";

private:
    void StepPhysics();

    static Engine* current_;
    EngineConfig config_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Scene> scene_;  // last: destroyed first, while every module still exists
    double lastFrameStart_ = -1;
    bool quit_ = false;
    std::string windowProblem_;
    FrameStats stats_;
    bool fullscreenWanted_ = false;
    bool probeKept_ = false;  // this launch's probe answer is in the preferences (or none comes)
};

}  // namespace engine
