// Tweens: scale, position and value animations driven by the scene every frame in game time
// (a time scale of 0 halts them). The first tween started in a scene installs one update hook
// there; the hook goes away with the scene.
//
// Rules every tween follows:
// - the start value of ScaleTo/MoveTo is read when the delay ends, so tweens queued with delays
//   chain; ScaleFrom jumps to `from` at once and animates back to the scale at the call;
// - a new scale tween on an object replaces its running scale tween, and a new move tween
//   (local or world) its running move tween; a replaced or stopped tween does not complete;
// - the last frame sets exactly the target, then the completion callback runs;
// - a tween whose object is destroyed ends silently;
// - a duration of 0 reaches the target in the first update after the delay, never inside the
//   starting call.
// Tween records are pooled: steady play does not allocate per frame. Game thread only.
#pragma once

#include "engine/base/math.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class SceneObject;

enum class Ease : std::uint8_t {
    Linear,
    // Quick start, exponential settle: 1 - 2^(-10 t).
    EaseOutExpo,
    // Overshoots the target a few times with shrinking swings, lands exactly on it.
    Spring,
    // Pulls back below the start, then accelerates to the target.
    EaseInBack,
    // Wobbles around the start, snaps across the middle, wobbles around the target.
    EaseInOutElastic,
    Default = EaseOutExpo,
};

// The eased progress for linear progress `t`: t <= 0 gives exactly 0, t >= 1 exactly 1.
// Between, the value may leave 0..1 (Spring, EaseInBack, EaseInOutElastic).
float EvaluateEase(Ease ease, float t);

// A weak handle to a started tween; stays valid (and not running) after the tween ends.
class TweenHandle {
  public:
    TweenHandle() = default;
    // Still waiting out its delay or animating.
    bool IsRunning() const;
    // Ends the tween where it is, without its completion callback. Harmless when ended.
    void Stop();
    explicit operator bool() const { return generation_ != 0; }

  private:
    friend class Tween;
    TweenHandle(std::uint32_t index, std::uint32_t generation)
        : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class Tween {
  public:
    using Callback = std::function<void()>;

    // Room for `count` tweens running at once, made before play: a chain reaction's score
    // popups each start one.
    static void Reserve(std::size_t count);

    // Animates the object's local scale to `target` over `duration` game seconds after
    // `delay`.
    static TweenHandle ScaleTo(SceneObject& obj, Vec3 target, float duration, float delay = 0,
                               Ease ease = Ease::Default, Callback onComplete = {});
    // Sets the local scale to `from` now and animates it back to the local scale it had.
    static TweenHandle ScaleFrom(SceneObject& obj, Vec3 from, float duration, float delay = 0,
                                 Ease ease = Ease::Default, Callback onComplete = {});
    // Animates the position to `target`: the local position with `local`, else the world one.
    static TweenHandle MoveTo(SceneObject& obj, Vec3 target, float duration, float delay = 0,
                              Ease ease = Ease::Default, bool local = false,
                              Callback onComplete = {});
    // Calls `onUpdate` every frame with the eased value from `from` to `to` (exactly `to` on
    // the last frame), in the current scene. Without a current scene nothing starts and the
    // handle is empty.
    static TweenHandle ValueTo(float from, float to, float duration, float delay, Ease ease,
                               std::function<void(float)> onUpdate, Callback onComplete = {});

    // Stops every tween on the object, without completion callbacks.
    static void Stop(SceneObject& obj);
    // Whether any tween on the object is running.
    static bool IsTweening(const SceneObject& obj);
    // Running tweens in all scenes, for diagnostics and tests.
    static std::size_t RunningCount();

  private:
    friend class TweenHandle;
};

}  // namespace engine
