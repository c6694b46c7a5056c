// Calibration: what real play says about a level. Each level is played a number of times by
// both strengths of the built-in player (level_play.h); the results give the win rates, the
// shots used, star scores drawn from the careful player's won runs, and the play checks of
// the validator: a level must not fall apart untouched, no first shot may take more than a
// third of its coloured balls, and the careful player must be able to win it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "levels/level.h"
#include "tools/levels/lib/level_play.h"

namespace Tundrix_Engine {

struct StrengthStats {
    int runs = 0;
    int wins = 0;
    int lost = 0;               // runs where the field reached the gun
    double medianShots = 0;     // over won runs (all runs when none was won)
    std::vector<int> wonScores;  // sorted
    double WinRate() const { return runs ? static_cast<double>(wins) / runs : 0; }
};

struct LevelCalibration {
    int num = 0;
    int budget = 0;
    StrengthStats careful, casual;
    std::array<int, 3> proposed{};  // star scores from play; all 0 when nothing was won
    std::array<int, 3> shipped{};   // the level's own
};

// Stars from won runs: one star for nearly any careful clear (its 10th percentile, or the
// casual player's typical clear when that is lower), two for a typical careful clear (the
// median) and three for the careful player's better runs (the 75th percentile); rounded to
// tens and rising by at least ten. Zeros when the careful player never won.
std::array<int, 3> ProposeStars(const std::vector<int>& carefulWon, const std::vector<int>& casualWon);

// The games of calibration: `runs` per strength per level, seeded by RunSeed.
std::vector<PlayJob> CalibrationJobs(const std::vector<std::shared_ptr<Level>>& levels, int runs);
// Reads the results of CalibrationJobs back into one entry per level.
std::vector<LevelCalibration> Summarise(const std::vector<std::shared_ptr<Level>>& levels,
                                        const std::vector<PlayJob>& jobs,
                                        const std::vector<PlayResult>& results);

// The play checks of one level, with the jobs that answer them.
struct PlayCheck {
    std::vector<PlayJob> jobs;
    // Problems in words, from the results of `jobs` (in order).
    std::vector<std::string> Problems(const Level& level, const std::vector<PlayResult>& results,
                                      std::size_t first) const;
};
// `aimStep` degrees between the first shots tried (none when not positive); `games` careful
// games.
PlayCheck PlayChecks(const Level& level, std::size_t index, float aimStep, int games);

// The table written and read by calibrate and plot: one line per level, tab-separated, with
// a header line.
std::string FormatTable(const std::vector<LevelCalibration>& rows);
std::vector<LevelCalibration> ParseTable(const std::string& text);

// The difficulty curve: win rate (top) and shots used against the move budget (bottom) for
// both strengths, level by level, packs marked. False when the picture cannot be written.
bool PlotCurve(const std::vector<LevelCalibration>& rows, const std::string& pngPath,
               int packSize);

}  // namespace Tundrix_Engine
