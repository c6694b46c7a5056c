// The two countdown widgets. CircleTimer empties a radial sprite over a fixed number of game
// seconds, then raises OnFinished (the deadline of the extra-balls offer). Timer counts down on
// a label to an alarm time kept in the preferences store, so the alarm survives restarts.
#pragma once

#include "engine/base/clock.h"
#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <cstdint>
#include <string>

namespace engine {
class Label;
class UISprite;
}  // namespace engine

namespace Tundrix_Engine {

class CircleTimer : public engine::Component {
  public:
    // Game seconds the countdown waits before the fill starts to run down.
    static constexpr float kStartDelay = 0.1f;

    // Length of the countdown in game seconds (scene value).
    float Seconds = 10.0f;
    // The radial sprite whose fill amount runs from 1 to 0 (scene value).
    engine::Ref<engine::UISprite> timerSprite;
    // Raised once when the time is up; not when the countdown is stopped.
    engine::Event<> OnFinished;
    // The countdown is stopped or finished.
    bool stoped = true;

    // Clears `stoped` and starts the countdown (ending one this timer started before).
    void StartTimer();
    // Sets `stoped`: a running countdown ends within two frames, the fill stays where it was
    // and OnFinished is not raised.
    void StopTimer();
    // The countdown itself, for a caller that starts it as its own routine after clearing
    // `stoped`. It always runs for the field Seconds, whatever `seconds` says.
    engine::Routine StartTimerRoutine(float seconds);

  private:
    engine::RoutineHandle running_;
};

class Timer : public engine::Component {
  public:
    // The preferences key of the alarm date.
    static constexpr const char* kAlarmKey = "alarm";

    // Shows the remaining minutes and seconds, "04:59" (scene value).
    engine::Ref<engine::Label> timerLabel;
    // When the alarm goes off, local time.
    engine::DateTime alarmTime;
    // A countdown has been started.
    bool Active = false;
    // Raised when a running countdown reaches zero.
    engine::Event<> Alarmed;

    // Sets the alarm `minutes` from now, stores it under "alarm" and starts the countdown.
    void SetTimer(std::int32_t minutes);
    // Whether at least two whole seconds remain until the stored alarm (reloads alarmTime).
    bool IsActive();

    // "mm:ss" of the minutes part (0..59) and seconds part of `remaining`: the hours of a
    // longer span are not shown.
    static std::string Format(engine::TimeSpan remaining);

  protected:
    // Reloads the alarm and restarts the countdown.
    void OnEnable() override;

  private:
    void StartCountdown();
    engine::Routine CountdownRoutine();
    engine::RoutineHandle running_;
};

}  // namespace Tundrix_Engine
