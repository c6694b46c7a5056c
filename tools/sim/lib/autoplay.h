// A simple player for soak runs and demonstrations: whenever the gun is ready it fires its
// ball at the largest group of the same colour it can see in a straight line, like a
// careful beginner. It plays through the same scripted pointer input as a person would.
#pragma once

#include "engine/base/math.h"

namespace engine {
class Engine;
}

namespace tundrix_sim {

class Autoplayer {
public:
    // Fires at most `shots` balls, the first no earlier than `firstFrame`.
    Autoplayer(int shots, int firstFrame) : left_(shots), next_(firstFrame) {}

    // Called before every frame; presses, holds and releases over three frames per shot.
    void BeforeFrame(engine::Engine& engine, int frame);
    int ShotsLeft() const { return left_; }
    // A press, hold or release is under way.
    bool Pressing() const { return phase_ != 0; }

private:
    bool ChooseTarget(engine::Vec2& screen) const;

    int left_;
    int next_;
    int phase_ = 0;
    engine::Vec2 aim_;
};

}  // namespace tundrix_sim
