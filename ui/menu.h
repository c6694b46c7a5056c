// Menu: the base of every screen and dialog. A menu is a scene object that is active while the
// screen is up; it shows and hides itself with a short transition, raises events at both ends,
// and reacts to the back key while active.
//
// States: hidden (object inactive), showing (active, InProcess), shown (active, not
// InProcess), hiding (active, InProcess). Show() is accepted only when hidden, Hide() only when
// shown; every other call is refused with false and changes nothing.
#pragma once

#include "engine/base/event.h"
#include "engine/base/handle.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <cstdint>

namespace engine {
class UISprite;
}

namespace Tundrix_Engine {

class Menu : public engine::Component {
  public:
    // Seconds the show transition lasts (scene value).
    float ShowDuration = 0.5f;
    // Seconds the hide transition lasts (scene value).
    float HideDuration = 0.5f;
    // The UISprite on the menu's own object fades in over the show transition and out over
    // the hide transition (scene value).
    bool FadeToBlack = false;
    // Raised when the back key goes down while the menu is active, before OnBackPressed().
    engine::Event<> BackPressed;
    // Raised at the end of the show transition, while InProcess is still set.
    engine::Event<> ShowCompleted;
    // Raised at the start of the show transition.
    engine::Event<> ShowStarted;
    // Raised at the start of the hide transition, after the panel's tween has started.
    engine::Event<> HideStarted;
    // Raised at the end of the hide transition, before the menu's object is deactivated.
    engine::Event<> HideCompleted;

  protected:
    float alpha = 0;

  public:
    // The inner panel that is scaled in and out; none scales nothing (scene value).
    engine::Ref<engine::SceneObject> Panel;
    // The panel's scale is tweened (spring in, ease-in-back out) rather than set at once.
    bool Animate = false;
    // A show or hide transition is running.
    bool InProcess = false;
    // The running transition is the hide (meaningful while InProcess).
    bool Hiding = false;

    // A stored value with a plain getter and setter; the transitions do not use it.
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    // Whether the menu's own object is active. Setting it switches the object at once,
    // without a transition and without events; a transition that was running stops and the
    // menu is no longer InProcess.
    bool Active() const;
    void SetActive(bool active);
    // Where the menu stands (hidden, showing, shown, hiding), for the state dump and tests.
    const char* StateName() const;

    // ---- overridable members, in slot order

    // Activates the menu and starts the show transition. False when refused: a transition
    // runs, or the menu's object is already active.
    virtual bool Show();
    // Starts the hide transition; the object is deactivated when it ends. False when
    // refused: a transition runs, or the menu's object is not active.
    virtual bool Hide();
    // Called by the back key while the menu is active, after BackPressed. Does nothing here.
    virtual void OnBackPressed() {}
    // Called by the close buttons bound in the scene. Calls Hide() here.
    virtual void OnClosePressed() { Hide(); }

  protected:
    void OnDisable() override;
    // The back key, after every other per-frame stage has run.
    void LateUpdate() override;

    // The transitions of duration `d` (seconds of game time).
    engine::Routine ShowRoutine(float d);
    engine::Routine HideRoutine(float d);
    // Moves `sprite`'s alpha from `from` to `to` over `d` seconds, one step a frame, reaching
    // `to` exactly in the frame in which the remaining time drops below 0.
    static engine::Routine AlphaRoutine(engine::Ref<engine::UISprite> sprite, float d, float from,
                                        float to);

  private:
    // The UISprite the fade drives: the one on the menu's own object, or nullptr.
    engine::UISprite* OwnSprite() const;

    // The frame in which the menu last came up. The back press that brought it up (a pause
    // dialog opened by the back key) is not also taken as a press for it.
    std::uint64_t shownFrame_ = UINT64_MAX;
};

}  // namespace Tundrix_Engine
