/*
 * Two countdowns run as routines: CircleTimer empties a sprite's fill by adding up frame times,
 * and Timer shows the time left until a stored moment of the clock. Because Timer works from that
 * saved moment, time spent hidden counts too. Both stop their earlier routine before starting
 * another, and both raise an event at the end of a completed countdown.
 */
#include "ui/timer.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"

#include <cmath>
#include <cstdio>

namespace Tundrix_Engine {

// ---------------------------------------------------------------- CircleTimer

void CircleTimer::StartTimer() {
    // Two countdowns of one timer would both run the fill and race to the finish.
    if (running_) StopRoutine(running_);
    // The routine polls this flag, and a finished countdown leaves it true, so it must be cleared
    // before the new one starts.
    stoped = false;
    running_ = StartRoutine(StartTimerRoutine(Seconds));
}

void CircleTimer::StopTimer() {
    // The routine sees the flag when it next resumes and ends without OnFinished; the sprite keeps
    // its last fill.
    stoped = true;
}

engine::Routine CircleTimer::StartTimerRoutine(float /*seconds*/) {
    float s = Seconds;
    // Written as a negation so that NaN, which fails every comparison, is caught along with zero
    // and negative values.
    if (!(s > 0.0f) || !std::isfinite(s)) {
        engine::Debug::LogWarningf("CircleTimer '%s': %g seconds is no countdown; it ends at once",
                                   Object().Name().c_str(), static_cast<double>(s));
        s = 0.0f;
    }
    co_await engine::WaitSeconds(kStartDelay);
    float f = 0;
    while (f <= 1.0f) {
        if (stoped) {
            co_await engine::NextFrame();
            co_return;
        }
        if (engine::UISprite* sprite = timerSprite.Get()) sprite->SetFillAmount(1.0f - f);
        co_await engine::NextFrame();
        // f is the share of time gone: with 10 seconds, a frame of 0.02 adds 0.002. For s = 0 the
        // 2.0 ends the loop after one full-circle frame and avoids dividing by zero.
        f = s > 0.0f ? f + engine::Time::DeltaTime() / s : 2.0f;
    }
    co_await engine::NextFrame();
    if (stoped) co_return;
    // Set before the event, so that a handler calling StartTimer() does not have its cleared flag
    // overwritten afterwards.
    stoped = true;
    OnFinished.Raise();
}

// ---------------------------------------------------------------- Timer

std::string Timer::Format(engine::TimeSpan remaining) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", remaining.Minutes(), remaining.Seconds());
    return text;
}

void Timer::SetTimer(std::int32_t minutes) {
    alarmTime = engine::DateTime::Now().AddMinutes(minutes);
    GameData::SaveDate(kAlarmKey, alarmTime);
    Active = true;
    StartCountdown();
}

bool Timer::IsActive() {
    alarmTime = GameData::GetDate(kAlarmKey);
    const engine::TimeSpan r = alarmTime - engine::DateTime::Now();
    // Whole seconds, cut off: 1.9 seconds left counts as 1 and is not active, 2.0 is.
    return r.Ticks() / engine::TimeSpan::kTicksPerSecond >= 2;
}

void Timer::OnEnable() {
    alarmTime = GameData::GetDate(kAlarmKey);
    Active = true;
    StartCountdown();
}

void Timer::StartCountdown() {
    if (running_) StopRoutine(running_);
    // A hidden timer starts counting when it is shown (OnEnable).
    if (!Object().ActiveInHierarchy()) return;
    running_ = StartRoutine(CountdownRoutine());
}

engine::Routine Timer::CountdownRoutine() {
    // An alarm already past ends here without Alarmed, so showing the timer again does not repeat
    // it.
    if ((alarmTime - engine::DateTime::Now()).Ticks() <= 0) co_return;
    for (;;) {
        const engine::TimeSpan r = alarmTime - engine::DateTime::Now();
        // The remainder is taken from the clock each round, so late wake-ups do not add up. Below
        // one second the countdown ends, and "00:00" is not shown.
        if (r.Ticks() < engine::TimeSpan::kTicksPerSecond) break;
        if (engine::Label* l = timerLabel.Get()) l->SetText(Format(r));
        co_await engine::WaitSeconds(1.0);
    }
    if (engine::Label* l = timerLabel.Get()) l->SetText("");
    Active = false;
    Alarmed.Raise();
}

}  // namespace Tundrix_Engine
