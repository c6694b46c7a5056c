// A simple player for soak runs and demonstrations: whenever the gun is ready it fires its
// ball at the largest group of the same colour it can see in a straight line, like a
// careful beginner; when no straight line has been clear for a few seconds it fires straight
// up, so a run never waits on a gun that could shoot. It plays through the same scripted
// pointer input as a person would.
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
    // The frame since which the gun has been ready with nothing clear to aim at; -1: not.
    int blockedSince_ = -1;
};

}  // namespace tundrix_sim
