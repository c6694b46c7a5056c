// How the built-in player thinks about a shot, apart from how it presses: a still picture of
// the field (where every ball is, its colour, what it is joined to, whether it hangs from a
// holder) and the outcome a path of the aim line would have on it — which ball the shot meets
// first, where it comes to rest, which chain bursts and what is cut loose with it.
//
// The prediction is the field's own rules on that picture: a shot joins the balls it comes to
// rest against, a same-coloured group of three or more bursts, and whatever no longer hangs
// from a holder through its joints falls. It does not run the physics, so a field that shakes
// itself into new joints surprises it as it would a person.
#pragma once

#include <vector>

#include "core/enums.h"
#include "engine/base/math.h"

namespace tundrix_autoplay {

struct FieldBall {
    engine::Vec2 pos;
    engine::Vec2 vel;
    Tundrix_Engine::BallColor color = Tundrix_Engine::BallColor::None;
    Tundrix_Engine::BallType kind = Tundrix_Engine::BallType::None;
    bool colored = false;  // takes part in same-colour chains
    bool base = false;     // holds the field up (a holder, a fixed ball)
    bool hanging = false;  // reaches a base through its joints
    std::vector<int> links;  // indices of the balls it is joined to
};

struct FieldView {
    std::vector<FieldBall> balls;
    float ballRadius = 0.5f;
    // Below this height a ball that still hangs from the field is about to reach the gun.
    float dangerY = -1e9f;
    int coloredCount = 0;  // coloured balls still hanging
};

// Marks which balls hang from a base through their joints (FieldBall::hanging) and counts the
// coloured ones; call after filling `balls`.
void MarkHanging(FieldView& view);

struct Prediction {
    bool meets = false;       // the path reaches a ball of the field
    int contact = -1;         // the first ball it meets
    engine::Vec2 landing;     // where the shot's centre stands when it meets it
    int bounces = 0;          // side-wall reflections on the way
    int touching = 0;         // balls the shot comes to rest against
    int group = 1;            // the shot's same-coloured group as it rests (the shot counted)
    int burst = 0;            // balls of the burst chain (the shot counted), 0 when none
    int dropped = 0;          // balls cut loose by the burst
    // For a pair that does not burst yet: what its burst would cut loose later.
    int wouldDrop = 0;
    int specials = 0;         // balls of a special kind in the burst
    bool danger = false;      // it rests low enough to threaten the gun
};

// Follows `path` (the aim line's points, the first being where the shot leaves the gun) with a
// ball of the field's radius and predicts what a shot of `color` does.
Prediction Predict(const FieldView& view, const std::vector<engine::Vec3>& path,
                   Tundrix_Engine::BallColor color);

}  // namespace tundrix_autoplay
