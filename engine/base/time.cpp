/*
 * Advances a clock of game and real seconds once per frame, and answers global time queries from
 * the current scene's clock. The scene is looked up on each call, so results follow a scene change
 * at once; with no scene, reads give the default values and the setters do nothing.
 */
#include "engine/base/time.h"

#include <algorithm>

#include "engine/base/scene.h"

namespace engine {

void TimeState::BeginFrame(double realSeconds) {
    ++frameCount;
    float real = static_cast<float>(std::max(0.0, realSeconds));
    unscaledDeltaTime = real;
    // The cap applies to real seconds before scaling: a one-second stall at scale 0.5 advances
    // game time by 1/6 s.
    deltaTime = std::min(real, maximumDeltaTime) * timeScale;
    realTime += realSeconds;
    time += static_cast<double>(deltaTime);
    // Smoothed over roughly the last ten frames of real time: fades that size their steps by
    // it keep working while the game is paused.
    smoothDeltaTime += (real - smoothDeltaTime) * 0.1f;
}

void TimeState::SetTimeScale(float scale) {
    timeScale = std::max(0.0f, scale);
    // Overwrites any step given earlier to SetFixedDeltaTime; scale 0.5 gives 0.01 s.
    fixedDeltaTime = timeScale * kBaseFixedStep;
}

namespace {
const TimeState kDefaultTime;
const TimeState& Now() {
    Scene* s = Scene::Current();
    return s ? s->Clock() : kDefaultTime;
}
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = Now();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Now().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return Now().smoothDeltaTime; }
double Time::GameTime() { return Now().time; }
double Time::RealTime() { return Now().realTime; }
float Time::TimeScale() { return Now().timeScale; }
float Time::FixedDeltaTime() { return Now().fixedDeltaTime; }
std::uint64_t Time::FrameCount() { return Now().frameCount; }

void Time::SetTimeScale(float scale) {
    if (Scene* s = Scene::Current()) s->Clock().SetTimeScale(scale);
}
void Time::SetFixedDeltaTime(float step) {
    if (Scene* s = Scene::Current()) s->Clock().fixedDeltaTime = std::max(0.0f, step);
}

}  // namespace engine
