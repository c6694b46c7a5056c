#include "engine/ui/button.h"

#include "engine/base/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Button::OnCreate() {
    UIElement::OnCreate();
    Rect().SetPointerTarget(true);
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) pressed_ = false;
}

void Button::OnEnable() {
    shownAt_ = Time::RealTime();
}

void Button::OnDisable() {
    // A button hidden while held comes back unpressed.
    pressed_ = false;
    feedback_ = 1.0f;
}

void Button::Update() {
    // Real time: buttons answer while the game is paused.
    const float target = pressed_ ? pressedScale_ : 1.0f;
    // At a scale of 0.92 and a 0.02 s frame the step is 0.08 / 0.06 * 0.02, about 0.027, so a
    // press settles in about three frames; min and max below stop any overshoot.
    const float step =
        std::fabs(1.0f - pressedScale_) / kFeedbackSeconds * Time::UnscaledDeltaTime();
    if (feedback_ < target) {
        feedback_ = std::min(target, feedback_ + step);
    } else {
        feedback_ = std::max(target, feedback_ - step);
    }
}

bool Button::Guarding() const {
    return showGuard_ > 0.0f && Time::RealTime() - shownAt_ < static_cast<double>(showGuard_);
}

void Button::OnPointerDown(const PointerEvent&) {
    guarded_ = Guarding();
    // A guarded press gives no feedback either: nothing is going to happen.
    pressed_ = !guarded_;
}

void Button::OnPointerUp(const PointerEvent&, bool) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (guarded_) {
        guarded_ = false;
        return;
    }
    OnClick.Raise();
}

void Button::OnPointerCancel() {
    pressed_ = false;
}

}  // namespace engine
