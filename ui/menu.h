// Menu: the base of every screen and dialog. A menu is a scene object that is active while the
// screen is up; it shows and hides with a short transition, raises events at both ends, and
// reacts to the back key while active.
#pragma once

#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

namespace Tundrix_Engine {

class Menu : public engine::Component {
public:
    float ShowDuration = 0.5f;
    float HideDuration = 0.5f;
    bool FadeToBlack = false;
    engine::Event<> BackPressed;
    engine::Event<> ShowCompleted;
    engine::Event<> ShowStarted;
    engine::Event<> HideStarted;
    engine::Event<> HideCompleted;
protected:
    float alpha = 0;
public:
    engine::Ref<engine::SceneObject> Panel;
    bool Animate = false;
    bool InProcess = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    // Whether the menu's own object is active; setting it switches at once, without a
    // transition and without events.
    bool Active() const;
    void SetActive(bool active);

    // ---- overridable members, in slot order
    // False when refused (a transition runs, or the menu is already up).
    virtual bool Show();
    // False when refused (a transition runs, or the menu is not up).
    virtual bool Hide();
    virtual void OnBackPressed() {}
    virtual void OnClosePressed() { Hide(); }

protected:
    void LateUpdate() override;
    engine::Routine ShowRoutine(float d);
    engine::Routine HideRoutine(float d);
};

}  // namespace Tundrix_Engine
