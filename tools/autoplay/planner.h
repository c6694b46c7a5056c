// How the built-in player thinks about a shot, apart from how it presses: a still picture of
// the field (where every ball is, its colour, what it is joined to, whether it hangs from a
// holder) and the outcome a path of the aim line would have on it — which ball the shot meets
// first, where it comes to rest, which chain bursts and what is cut loose with it.
//
// The prediction is the field's own rules on that picture: a shot joins the balls it comes to
// rest against, a same-coloured group of three or more bursts, the special kinds it touches
// or bursts go off (a blast, a strike on a colour, ice, paint; one setting off the next), a
// kind that refuses joints turns the shot away, and whatever no longer hangs from a holder
// through its joints falls. It does not run the physics, so a field that shakes itself into new joints surprises
// it as it would a person.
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
    bool joins = true;       // takes joints: a shot that meets one that does not is turned away
    bool destroyable = true;  // blasts and strikes can take it
    bool frozen = false;     // shatters on its next contact
    // How far the ball's own burst reaches from its centre (a bomb's blast, ice, paint): the
    // kind's radius; 0 for the kinds without one.
    float reach = 0;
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
    int specials = 0;         // balls of a special kind set off (the shot's own kind counted)
    // Balls taken by what the specials set off (blasts, strikes), over the burst chain.
    int blasted = 0;
    int frozen = 0;           // hanging balls the ice reaches, left brittle
    int painted = 0;          // hanging balls the paint turns to another colour
    bool refused = false;     // the ball it meets takes no joint: the shot is turned away
    bool danger = false;      // it rests low enough to threaten the gun
    // Coloured balls gone with the shot (burst, blasted, struck and cut loose), the shot not
    // counted: the whole field's coloured count means the level is cleared.
    int coloredGone = 0;
};

// The ball in the gun: its colour, its kind and how far its own burst reaches.
struct ShotBall {
    Tundrix_Engine::BallColor color = Tundrix_Engine::BallColor::None;
    Tundrix_Engine::BallType kind = Tundrix_Engine::BallType::Simple;
    float reach = 0;
};

// Follows `path` (the aim line's points, the first being where the shot leaves the gun) with a
// ball of the field's radius and predicts what a shot of `shot` does.
Prediction Predict(const FieldView& view, const std::vector<engine::Vec3>& path,
                   const ShotBall& shot);
inline Prediction Predict(const FieldView& view, const std::vector<engine::Vec3>& path,
                          Tundrix_Engine::BallColor color) {
    return Predict(view, path, ShotBall{color, Tundrix_Engine::BallType::Simple, 0});
}

// The path a shot's centre takes when fired along `aim` (the aim line's points): one point per
// reflection, then the line's end and a point far past it. The shot is steered at each point
// of the line in turn, but a ball meets a wall with its edge: it slides along the wall until it
// is steered on, a radius off the wall where the line touched it, and heads for the next point
// from there, so it comes off a wall a radius further in than the line draws.
std::vector<engine::Vec3> BallPath(const std::vector<engine::Vec3>& aim, float radius);

}  // namespace tundrix_autoplay
