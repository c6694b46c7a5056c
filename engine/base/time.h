// Game time and real time. Frame time is real time × time scale; a time scale of 0 halts
// game-time waits, tweens and physics but not frames or real-time waits. Physics runs at a
// fixed step that follows the time scale (time scale × 0.02 s), so it keeps 50 steps per real
// second at any game speed.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr float kBaseFixedStep = 0.02f;

struct TimeState {
    double time = 0;          // game seconds since the scene started
    double realTime = 0;      // real seconds since the scene started
    double fixedTime = 0;     // game seconds simulated by physics
    float deltaTime = 0;      // game seconds of the current frame
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 1.0f / 60.0f;
    float timeScale = 1;
    float fixedDeltaTime = kBaseFixedStep;
    float maximumDeltaTime = 1.0f / 3.0f;  // a stall never simulates more than this at once
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;

    // Starts a new frame that lasted `realSeconds`.
    void BeginFrame(double realSeconds);
    void SetTimeScale(float scale);
};

// Read access for game code; reads the current scene's clock.
class Time {
public:
    // Game seconds of this frame; the fixed step inside FixedUpdate.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    static double GameTime();
    static double RealTime();
    static float TimeScale();
    // Also sets the fixed physics step to scale × 0.02 s.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static std::uint64_t FrameCount();
};

}  // namespace engine
