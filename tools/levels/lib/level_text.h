// The authoring text form of a level profile: a few "key: value" lines and a 20-line grid of
// two-letter cells (kind letter, colour letter), written by hand and turned into level files
// by the level tool; the game never reads them. tools/levels/README.md describes the form for
// designers.
#pragma once

#include "core/enums.h"
#include "levels/level.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tundrix_Engine {

// One thing wrong with a level text or a level, with the 1-based line it was found on (0 when
// it concerns the level as a whole).
struct LevelProblem {
    int line = 0;
    std::string message;
};

class LevelText {
  public:
    // The letter of a ball kind in a cell ('.' for an empty cell).
    static char KindLetter(BallType type);
    // The kind a letter stands for; none for a letter that names no kind.
    static std::optional<BallType> KindFromLetter(char letter);
    // The letter of a colour in a cell ('.' for none).
    static char ColorLetter(BallColor color);
    // The colour a letter stands for; none for a letter that names no colour.
    static std::optional<BallColor> ColorFromLetter(char letter);

    // Reads one level. Every problem found is appended to `problems` (the reader goes on past
    // the first, so a designer sees them all); the level is returned only when there is none.
    // Num, Dimension, BallsCount and LevelColors are not part of the text and stay zero/empty.
    static std::optional<Level> Parse(std::string_view text, std::vector<LevelProblem>& problems);

    // The text of a level. Parse(Format(level)) gives back every value a level file holds.
    // `heading`, when given, becomes a comment line at the top.
    static std::string Format(const Level& level, std::string_view heading = {});

    // What keeps a level from being a fair level of the campaign: no ball at all, a coloured
    // kind without a colour or another kind with one, a colour held by fewer than 3 balls,
    // star scores that are not positive and rising, a kind the game has no ball for, and a
    // ball standing in the wall (the 12th cell of a shifted odd row). `coloredTypes` are the
    // kinds that take a colour (Levels::coloredBallTypes). A ball must also hang from the top
    // row through touching balls, or it would fall when the level starts. Empty when the
    // level is fit.
    static std::vector<LevelProblem> Validate(const Level& level,
                                              const std::vector<BallType>& coloredTypes);

    // What the level checker takes from a kind's own flags (Ball::IsHolder, Ball::CanJoin):
    // a holder keeps what hangs from it up; a kind that takes no joints holds nothing and
    // hangs from nothing, it stands fixed by itself.
    static bool HoldsUp(BallType type);
    static bool TakesJoints(BallType type);

    // Balls in the level.
    static int CountBalls(const Level& level);
    // Same-colour groups of coloured balls joined as the field is built: neighbours are the
    // four orthogonal cells in a square layout and the six touching cells in a shifted one.
    // Uses the stored colours (grouping None).
    static int CountGroups(const Level& level, const std::vector<BallType>& coloredTypes);
};

}  // namespace Tundrix_Engine
