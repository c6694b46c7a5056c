/*
 * Runs the show and hide transitions shared by the menus and hands them the back key. Show() and
 * Hide() only check the state and start a routine; the routine sets InProcess, starts the optional
 * fade and panel tween, waits out the duration and raises the closing event. InProcess and the
 * object's active flag together decide which calls are accepted, so code that changes either must
 * keep them consistent.
 */
#include "ui/menu.h"

#include "engine/base/time.h"
#include "engine/base/tween.h"
#include "engine/input/input.h"
#include "engine/ui/ui_sprite.h"

#include <cmath>

namespace Tundrix_Engine {

namespace {
constexpr engine::Vec3 kZero{0, 0, 0};
constexpr engine::Vec3 kOne{1, 1, 1};
}  // namespace

bool Menu::Active() const {
    return Object().ActiveSelf();
}

void Menu::SetActive(bool active) {
    // Only a real change from inactive to active records the frame; activating a visible menu
    // again does not make it ignore a back press.
    if (active && !Object().ActiveSelf()) shownFrame_ = engine::Time::FrameCount();
    Object().SetActive(active);
}

bool Menu::Show() {
    if (InProcess || Object().ActiveSelf()) return false;
    // Collapsed before activation, so the panel cannot appear at full size before the routine
    // takes over its scale.
    if (engine::SceneObject* p = Panel.Get()) p->GetTransform().SetLocalScale(kZero);
    shownFrame_ = engine::Time::FrameCount();
    Object().SetActive(true);
    StartRoutine(ShowRoutine(ShowDuration));
    return true;
}

bool Menu::Hide() {
    if (InProcess || !Object().ActiveSelf()) return false;
    StartRoutine(HideRoutine(HideDuration));
    return true;
}

engine::UISprite* Menu::OwnSprite() const {
    return Object().GetComponent<engine::UISprite>();
}

const char* Menu::StateName() const {
    if (!Object().ActiveSelf()) return "hidden";
    if (!InProcess) return "shown";
    return Hiding ? "hiding" : "showing";
}

engine::Routine Menu::ShowRoutine(float d) {
    InProcess = true;
    Hiding = false;
    if (FadeToBlack) {
        if (engine::UISprite* s = OwnSprite()) {
            StartRoutine(AlphaRoutine(engine::Ref<engine::UISprite>(s), d, 0.0f, 1.0f));
        }
    }
    ShowStarted.Raise();
    if (engine::SceneObject* p = Panel.Get()) {
        if (Animate) {
            p->GetTransform().SetLocalScale(kZero);
            engine::Tween::ScaleTo(*p, kOne, d, 0, engine::Ease::Spring);
        } else {
            // A tween still running on the panel would overwrite the scale set next.
            engine::Tween::Stop(*p);
            p->GetTransform().SetLocalScale(kOne);
        }
    }
    co_await engine::WaitSeconds(d);
    ShowCompleted.Raise();
    InProcess = false;
}

engine::Routine Menu::HideRoutine(float d) {
    InProcess = true;
    Hiding = true;
    if (FadeToBlack) {
        if (engine::UISprite* s = OwnSprite()) {
            StartRoutine(AlphaRoutine(engine::Ref<engine::UISprite>(s), d, 1.0f, 0.0f));
        }
    }
    if (engine::SceneObject* p = Panel.Get()) {
        if (Animate) {
            p->GetTransform().SetLocalScale(kOne);
            engine::Tween::ScaleTo(*p, kZero, d, 0, engine::Ease::EaseInBack);
        } else {
            engine::Tween::Stop(*p);
            p->GetTransform().SetLocalScale(kZero);
        }
    }
    HideStarted.Raise();
    co_await engine::WaitSeconds(d);
    // Raised while InProcess is still set and the object still active, so a handler that calls
    // Show() on this same menu is refused.
    HideCompleted.Raise();
    InProcess = false;
    Object().SetActive(false);
}

engine::Routine Menu::AlphaRoutine(engine::Ref<engine::UISprite> sprite, float d, float from,
                                   float to) {
    if (engine::UISprite* s = sprite.Get()) s->SetAlpha(from);
    // A zero or broken duration would divide by nothing below: the fade is then a cut.
    if (!(d > 0.0f) || !std::isfinite(d)) {
        if (engine::UISprite* s = sprite.Get()) s->SetAlpha(to);
        co_return;
    }
    float r = d;
    // The step that brings r to 0 or below gives k = 1, which lands exactly on `to`.
    while (r >= 0.0f) {
        r -= engine::Time::DeltaTime();
        const float k = engine::Clamp01((d - r) / d);
        engine::UISprite* s = sprite.Get();
        if (!s) co_return;
        // Each step starts from the current alpha, not from `from`, so the fade runs ahead of a
        // straight line. With d = 0.5, frames of 0.1 s and a fade from 0 to 1, k is 0.2, 0.4, 0.6
        // and alpha becomes 0.2, 0.52, 0.808.
        const float a = s->Alpha();
        s->SetAlpha(a + k * (to - a));
        co_await engine::NextFrame();
    }
}

void Menu::OnDisable() {
    // Deactivation ends the transition routines where they stand; a menu left InProcess
    // would refuse every later Show().
    InProcess = false;
}

void Menu::LateUpdate() {
    if (!engine::Input::BackPressed()) return;
    if (shownFrame_ == engine::Time::FrameCount()) return;
    BackPressed.Raise();
    OnBackPressed();
}

}  // namespace Tundrix_Engine
