// AddScoreEffect: the floating "+30" next to the score on the play screen. It pops up from
// nothing with a springy scale, drifts upwards, fades and removes itself.
#pragma once

#include "engine/base/scene.h"

#include <string_view>

namespace Tundrix_Engine {

class AddScoreEffect : public engine::Component {
  public:
    // Canvas units in one unit of the popup's motion: the interface is 540 units across, and
    // a unit of 100 makes the rise read like the field's 0.25 rows a second.
    static constexpr float kCanvasUnitsPerUnit = 100.0f;
    // The rise speed Emit sets, in units per second.
    static constexpr float kMoveSpeed = 0.25f;
    // The nudge to the right Emit gives, in units.
    static constexpr float kNudge = 0.05f;
    // Seconds of the pop-in's scale tween.
    static constexpr float kPopSeconds = 0.25f;

    // Units per second the popup rises; Emit sets it to kMoveSpeed.
    float moveSpeed = 0;
    // Seconds from Emit until the popup destroys itself (template value).
    float LifeTime = 0.9f;
    // The last seconds of LifeTime, over which it fades out (template value).
    float FadeTime = 0.3f;

    // Shows `text` ("+30", "+120 X 4"): from scale 0 it springs to full size in 0.25 s,
    // nudged a little to the right; then rises, fades over the end of LifeTime and is
    // destroyed.
    void Emit(std::string_view text);
    // Destroys the popup's object; a kept popup (Keep) is only hidden, for its owner to show
    // again with the next Emit.
    void Destroy();
    // Hidden rather than destroyed at the end of its life: the owner reuses it.
    bool Keep = false;

    // Seconds since Emit (0 before it).
    float Age() const { return age_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    bool emitted_ = false;
    float age_ = 0;
};

}  // namespace Tundrix_Engine
