// A button: an element that takes the pointer, shrinks a little while held, and raises OnClick
// when released over itself. Its looks come from the sprites and labels on its object and
// under it; a button that is not interactable greys all of them and ignores the pointer (it
// still keeps presses away from the game).
#pragma once

#include "engine/base/event.h"
#include "engine/ui/ui_element.h"

#include <string>

namespace engine {

class Button : public UIElement {
  public:
    // The scale of a held button relative to its transform's scale.
    static constexpr float kPressedScale = 0.92f;
    // Seconds of real time the press feedback takes to settle.
    static constexpr float kFeedbackSeconds = 0.06f;

    // A sensible moment for ShowGuard(): long enough that a tap aimed at what was there
    // before lands in it, short enough that a deliberate press is not felt to be ignored.
    static constexpr float kShowGuardSeconds = 0.4f;

    // Raised on a click: a release over the button that was pressed, or Canvas::Click.
    Event<> OnClick;

    // Seconds of real time after the button comes into view (its object active in the
    // hierarchy) during which a press on it does nothing: a button that appears where another
    // just was must not take a tap meant for the other one. 0 (the default) guards nothing.
    float ShowGuard() const { return showGuard_; }
    void SetShowGuard(float seconds) { showGuard_ = seconds; }
    // Within the guard now: a press begun at this moment would click nothing.
    bool Guarding() const;

    // The name the button is found by: its object's name.
    const std::string& Name() const { return Object().Name(); }

    bool Interactable() const { return interactable_; }
    // Turning it off during a press cancels the press.
    void SetInteractable(bool interactable);

    // Held down on it now.
    bool Pressed() const { return pressed_; }
    float PressedScale() const { return pressedScale_; }
    void SetPressedScale(float scale) { pressedScale_ = scale; }
    // What a non-interactable button multiplies its subtree's colours by.
    Color DisabledTint() const { return disabledTint_; }
    void SetDisabledTint(Color tint) { disabledTint_ = tint; }

    float SubtreeScale() const override { return feedback_; }
    Color SubtreeTint() const override { return interactable_ ? Color::White() : disabledTint_; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool HandlesPress() const override { return interactable_; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event, bool inside) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerCancel() override;

  private:
    bool interactable_ = true;
    bool pressed_ = false;
    // The press now held began inside the guard after showing, and clicks nothing.
    bool guarded_ = false;
    float showGuard_ = 0.0f;
    double shownAt_ = 0.0;
    float feedback_ = 1.0f;
    float pressedScale_ = kPressedScale;
    Color disabledTint_{0.55f, 0.55f, 0.55f, 1.0f};
};

}  // namespace engine
