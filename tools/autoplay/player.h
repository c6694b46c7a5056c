// The built-in player: the soak runs, `tundrix-sim --autoplay` and the level tool's calibration
// all play with it. Whenever the gun is ready and the field has settled it looks over a fan of
// aims, a line every half degree (every degree for the casual player) across the whole aiming
// zone, bank shots off the side walls included; traces each through the gun's own aim line
// (the laser's path code, reflections and all), predicts what it would do (planner.h) and
// fires the aim it likes best by pressing, holding and releasing the pointer like a person
// with the aim line on. It plays on until the level ends or its shots are spent.
//
// Two strengths:
// - careful: weighs bursts, what they cut loose, special kinds set off and balls that would
//   rest near the gun; prefers an aim whose neighbours predict the same, so a small slip does
//   not spoil it; and swipes to the next ball when that one has the better shot.
// - casual: greedy (the biggest burst it sees now, no thought of what falls or of danger),
//   never swipes, and its hand shakes: the aim it fires is off by up to a few degrees.
// Both draw their random numbers from a stream of their own, so a seed repeats a game exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/random.h"
#include "tools/autoplay/planner.h"

namespace engine {
class Engine;
}

namespace tundrix_autoplay {

enum class Strength { Careful, Casual };

const char* StrengthName(Strength s);
std::optional<Strength> StrengthNamed(std::string_view name);

// The field of the game in play as the player sees it: the balls at rest (neither flying nor
// bursting), their joints, and the line near the gun below which a hanging ball is in danger.
FieldView ViewGameField();
// The screen point a finger touches to aim the gun `degrees` from straight up (negative to the
// left), measured from the aim line's own origin, deep inside the aiming zone.
engine::Vec2 AimTouch(float degrees);

class Player {
  public:
    // Fires at most `shots` balls, the first no earlier than `firstFrame`.
    Player(Strength strength, std::uint64_t seed, int shots, int firstFrame);

    // Called before every frame; presses, holds and releases over three frames per shot or
    // swipe.
    void BeforeFrame(engine::Engine& engine, int frame);

    int ShotsLeft() const { return left_; }
    int ShotsFired() const { return fired_; }
    int Swipes() const { return swipes_; }
    // A press, hold or release is under way.
    bool Pressing() const { return phase_ != Phase::Idle; }

  private:
    enum class Phase { Idle, AimHold, AimRelease, SwipeMove, SwipeRelease };
    struct Choice {
        float degrees = 0;
        float value = -1e9f;
        bool found = false;
    };

    // The best aim for the ball `shot`, over the fan.
    Choice Best(const ShotBall& shot);
    bool FieldSettled(int frame);

    Strength strength_;
    engine::RandomState random_;
    int left_;
    int fired_ = 0;
    int swipes_ = 0;
    int next_;
    Phase phase_ = Phase::Idle;
    engine::Vec2 touch_;
    // A swipe was made for the coming shot: the next plan takes the ball it brought.
    bool swiped_ = false;
    // The frame since which the gun has been ready while the field kept moving; -1: not.
    int waitingSince_ = -1;
    // The last frame a shot was seen in flight: its chain bursts a moment after it lands.
    int lastFlight_ = -1000;
    // Aims that promised a burst and burst nothing since the field last lost a ball: a person
    // who saw a shot fail tries another way rather than the same one again.
    std::vector<float> failed_;
    bool expectedBurst_ = false;
    float lastDegrees_ = 0;
    int coloredBefore_ = -1;
};

}  // namespace tundrix_autoplay
