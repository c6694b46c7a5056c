// Playing a level in the real game, headless and without art: the level tool's calibration and
// play checks. One run builds the game scene on a fresh engine, puts the profile in place of
// the campaign's first level and plays it with the built-in player (or a single given shot)
// until it is won, lost or out of moves. A run repeats exactly for its seed.
//
// The game's class-wide state allows one game per process at a time, so runs in parallel are
// separate processes (PlayAll forks them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "levels/level.h"
#include "tools/autoplay/player.h"

namespace Tundrix_Engine {

struct PlayRun {
    bool won = false;     // cleared within the move budget
    bool lost = false;    // the field reached the gun
    int shots = 0;        // shots fired
    int budget = 0;       // the level's move budget
    int score = 0;        // the score at the end
    int frames = 0;       // frames played
};

// One game of `level` by the player of `strength`.
PlayRun PlayLevel(const Level& level, tundrix_autoplay::Strength strength, std::uint64_t seed);

// What a level does on its own: the coloured balls it holds at the start of play and those
// still hanging after `seconds` without a touch.
struct StillRun {
    int before = 0;
    int after = 0;
};
StillRun LeaveAlone(const Level& level, float seconds);

// One first shot of `color` at `degrees` from straight up, watched for `seconds`: how many of
// the level's coloured balls it took (burst, fallen or collected).
struct FirstShot {
    int colored = 0;  // coloured balls at the start
    int taken = 0;
};
FirstShot TryFirstShot(const Level& level, BallColor color, float degrees, float seconds);

// A job for PlayAll: which level (an index into the list handed over) and how it is played.
struct PlayJob {
    std::size_t level = 0;
    enum class Kind { Game, Still, Shot } kind = Kind::Game;
    tundrix_autoplay::Strength strength = tundrix_autoplay::Strength::Careful;
    std::uint64_t seed = 1;
    BallColor color = BallColor::None;  // Shot
    float degrees = 0;                  // Shot
};
// A job's result in plain numbers: a Game's PlayRun, a Still's (before, after), a Shot's
// (colored, taken).
struct PlayResult {
    PlayRun run;
    int a = 0, b = 0;
};

// Runs every job, each in one of `workers` child processes (1: in this one), and calls
// `progress(done, total)` as results come in. Results are in job order and do not depend on
// how many workers ran them.
std::vector<PlayResult> PlayAll(const std::vector<std::shared_ptr<Level>>& levels,
                                const std::vector<PlayJob>& jobs, int workers,
                                const std::function<void(std::size_t, std::size_t)>& progress);

// The seed of run `run` of level `num` for a strength: the same on every machine and for any
// number of workers.
std::uint64_t RunSeed(int num, tundrix_autoplay::Strength strength, int run);

}  // namespace Tundrix_Engine
