/*
 * Converts a Level to and from a line-based text form and checks whether a hand-made level makes
 * sense as a field. Parse turns text into a profile and gathers problems with their line numbers,
 * while Format writes text that uses the same words and letters. Validate and CountGroups work on
 * a Level already in memory and share the neighbour rule for square and shifted layouts. Parse
 * judges only the syntax, so star scores that do not rise or balls that hang from nothing get
 * through it and are found by Validate. No state is kept between calls; results go into the return
 * value or the caller's problem list.
 */
#include "levels/level_text.h"

#include "core/ball_kinds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace Tundrix_Engine {

namespace {

// Colour letters, by BallColor number; k for black, as b is blue.
constexpr std::array<char, kBallColorCount> kColorLetters = {'.', 'w', 'k', 'g', 'a',
                                                             'r', 'b', 'y', 'v'};

// The position of a word is the number of its ColorGrouping value: Parse casts the index to the
// enum and Format indexes with the enum, so the order here must follow the enum.
constexpr std::array<std::string_view, kColorGroupingCount> kGroupingWords = {"none", "nochain",
                                                                              "random"};

// Also strips a carriage return, so text with CRLF line ends reads the same as text with LF. The
// result is a view into `s`; a string of blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits at runs of spaces and tabs, so indents and double blanks give no empty words. The words
// are views into `s` and last only as long as its text does.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // After trailing blanks both indexes stand at the end, and there is no word to add.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a number: "12x" stops before the end and is refused, as are an empty
// word, a leading plus sign and a value too large for int. A minus sign is accepted.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return v;
}

std::optional<bool> ParseYesNo(std::string_view s) {
    if (s == "yes") return true;
    if (s == "no") return false;
    return std::nullopt;
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

bool IsIn(const std::vector<BallType>& types, BallType t) {
    return std::find(types.begin(), types.end(), t) != types.end();
}

// Both conditions matter: the kind must be one of `types` and the cell must hold a colour, so a
// colourless ball of a coloured kind belongs to no group.
bool IsColoredBall(const Level& level, int c, int r, const std::vector<BallType>& types) {
    const BallType t = level.GetBall(c, r);
    return t != BallType::None && IsIn(types, t) && level.GetColor(c, r) != BallColor::None;
}

// The cells that touch (c, r): the four orthogonal ones in a square layout, the six of a
// honeycomb in a shifted one (odd rows stand half a cell to the right). Returns how many of
// `out` were filled; cells outside the grid are left out.
std::size_t Neighbours(const Level& level, int c, int r, std::array<std::pair<int, int>, 6>& out) {
    std::array<std::pair<int, int>, 6> all{};
    std::size_t count = 0;
    all[count++] = {c - 1, r};
    all[count++] = {c + 1, r};
    for (int dr : {-1, 1}) {
        if (!level.Shifted) {
            all[count++] = {c, r + dr};
        } else {
            // In a shifted layout, cell (5, 3) in an odd row touches columns 5 and 6 of rows 2 and
            // 4, while cell (5, 4) in an even row touches columns 4 and 5 of rows 3 and 5. The
            // relation holds in both directions, which the flood fills below depend on.
            const int left = r % 2 == 1 ? c : c - 1;
            all[count++] = {left, r + dr};
            all[count++] = {left + 1, r + dr};
        }
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const auto [nc, nr] = all[k];
        // Dropping outside cells here lets callers pass the results to Cell and to the level's
        // getters without a bounds check of their own.
        if (nc < 0 || nc >= Level::MAX_COLS || nr < 0 || nr >= Level::MAX_ROWS) continue;
        out[kept++] = all[k];
    }
    return kept;
}

// Columns lie one after another, as in the Level grids: cell (2, 3) is element 3 + 2 × 20 = 43.
// Using r × 12 + c instead would mix up the cells.
std::size_t Cell(int c, int r) {
    return static_cast<std::size_t>(r + c * Level::MAX_ROWS);
}

}  // namespace

// The kind's number is its index in kBallKinds; a number outside the table gives '?' instead of
// reading past the end.
char LevelText::KindLetter(BallType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kBallKinds.size() ? kBallKinds[i].letter : '?';
}

std::optional<BallType> LevelText::KindFromLetter(char letter) {
    // The namespace qualifier picks the free function; without it the name would find this member
    // and call itself without end.
    return Tundrix_Engine::KindFromLetter(letter);
}

// A colour number outside the table gives '?', which ColorFromLetter does not know, so Parse
// refuses text that contains it.
char LevelText::ColorLetter(BallColor color) {
    const auto i = static_cast<std::size_t>(color);
    return i < kColorLetters.size() ? kColorLetters[i] : '?';
}

// Searches the table that ColorLetter indexes, so the two are inverses for the known colours. The
// letter '.' gives a real value, the first colour number, and not an empty result.
std::optional<BallColor> LevelText::ColorFromLetter(char letter) {
    for (std::size_t i = 0; i < kColorLetters.size(); ++i) {
        if (kColorLetters[i] == letter) return static_cast<BallColor>(i);
    }
    return std::nullopt;
}

// Appends to `problems` without clearing it and goes on after an error, so one call reports as
// many mistakes as it can. The level is returned only when this call added no problem.
std::optional<Level> LevelText::Parse(std::string_view text, std::vector<LevelProblem>& problems) {
    const std::size_t problemsBefore = problems.size();
    const auto problem = [&problems](int line, std::string message) {
        problems.push_back({line, std::move(message)});
    };

    Level level;
    bool seen[5] = {};  // stars, layout, grouping, floor, foldout
    bool inGrid = false;
    int gridRow = 0;
    int gridLine = 0;
    int lineNum = 0;

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the newline. For a last line without one this lands past the end of the text,
        // which ends the loop.
        pos = end + 1;
        ++lineNum;
        // A '#' starts a comment anywhere in a line, also behind a value or inside the grid, so it
        // can't serve as a cell letter.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = Trim(line);
        if (line.empty()) continue;

        if (inGrid) {
            if (gridRow >= Level::MAX_ROWS) {
                problem(lineNum, "the grid already has its " + std::to_string(Level::MAX_ROWS) +
                                     " rows; nothing may follow it");
                continue;
            }
            // A misplaced key is reported by itself and does not use up a grid row, so the rows
            // after it keep their numbers.
            if (line.find(':') != std::string_view::npos) {
                problem(lineNum, "keys come before \"grid:\", found " + Quoted(line));
                continue;
            }
            const std::vector<std::string_view> cells = Words(line);
            if (cells.size() != static_cast<std::size_t>(Level::MAX_COLS)) {
                problem(lineNum, "grid row " + std::to_string(gridRow) + " has " +
                                     std::to_string(cells.size()) + " cells instead of " +
                                     std::to_string(Level::MAX_COLS));
            }
            // A row of the wrong length is still read as far as it fits, so that bad cells in it
            // are reported in the same pass. With 14 words the first 12 are read; with 10 all of
            // them are.
            const int n = std::min(static_cast<int>(cells.size()), Level::MAX_COLS);
            for (int c = 0; c < n; ++c) {
                const std::string_view cell = cells[static_cast<std::size_t>(c)];
                std::optional<BallType> kind;
                std::optional<BallColor> color;
                // A cell of any other length leaves both values empty and falls into the same
                // message as an unknown letter.
                if (cell.size() == 2) {
                    kind = KindFromLetter(cell[0]);
                    color = ColorFromLetter(cell[1]);
                }
                if (!kind || !color) {
                    problem(lineNum, "cell " + Quoted(cell) + " (column " + std::to_string(c) +
                                         ") is not a kind letter followed by a colour letter");
                    continue;
                }
                level.SetBall(c, gridRow, *kind);
                level.SetColor(c, gridRow, *color);
            }
            // Counts a faulty row too; otherwise one bad row would shift the numbers in later
            // messages and add a false report of missing rows.
            ++gridRow;
            continue;
        }

        // Only the bare word with its colon opens the grid. Something like "grid: x" goes on to
        // the key handling and is reported there as an unknown key.
        if (line == "grid:") {
            inGrid = true;
            gridLine = lineNum;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            problem(lineNum, "expected \"key: value\" or \"grid:\", found " + Quoted(line));
            continue;
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        // Marks the key as seen before its value is judged, so a stars line with a bad value is
        // not reported as missing as well. On a repeat the first value stays and the second is not
        // read.
        const auto once = [&](int slot) {
            if (seen[slot]) {
                problem(lineNum, Quoted(key) + " is given twice");
                return false;
            }
            seen[slot] = true;
            return true;
        };
        if (key == "stars") {
            if (once(0)) {
                const std::vector<std::string_view> words = Words(value);
                std::optional<int> s[3];
                if (words.size() == 3) {
                    for (int i = 0; i < 3; ++i) s[i] = ParseInt(words[static_cast<std::size_t>(i)]);
                }
                // The three scores are taken together or not at all. Their sign and order are not
                // judged here; Validate does that.
                if (words.size() != 3 || !s[0] || !s[1] || !s[2]) {
                    problem(lineNum, "stars: expected three whole numbers, found " + Quoted(value));
                } else {
                    level.FirstStarScore = *s[0];
                    level.SecondStarScore = *s[1];
                    level.ThirdStarScore = *s[2];
                }
            }
        } else if (key == "layout") {
            if (once(1)) {
                if (value == "square") {
                    level.Shifted = false;
                } else if (value == "shifted") {
                    level.Shifted = true;
                } else {
                    problem(lineNum, "layout: expected square or shifted, found " + Quoted(value));
                }
            }
        } else if (key == "grouping") {
            if (once(2)) {
                const auto it = std::find(kGroupingWords.begin(), kGroupingWords.end(), value);
                if (it == kGroupingWords.end()) {
                    problem(lineNum,
                            "grouping: expected none, nochain or random, found " + Quoted(value));
                } else {
                    level.ColorGrouping =
                        static_cast<Tundrix_Engine::ColorGrouping>(it - kGroupingWords.begin());
                }
            }
        } else if (key == "floor" || key == "foldout") {
            if (once(key == "floor" ? 3 : 4)) {
                std::optional<bool> v = ParseYesNo(value);
                if (!v) {
                    problem(lineNum,
                            std::string(key) + ": expected yes or no, found " + Quoted(value));
                } else if (key == "floor") {
                    level.AntimagnetFloof = *v;
                } else {
                    level.Foldout = *v;
                }
            }
        } else {
            problem(lineNum, "unknown key " + Quoted(key));
        }
    }

    if (!seen[0]) problem(0, "the star scores are missing (\"stars: first second third\")");
    if (!inGrid) {
        problem(0, "the grid is missing (\"grid:\" followed by " + std::to_string(Level::MAX_ROWS) +
                       " rows)");
    } else if (gridRow < Level::MAX_ROWS) {
        problem(gridLine, "the grid has " + std::to_string(gridRow) + " rows instead of " +
                              std::to_string(Level::MAX_ROWS));
    }
    // Compares with the count at entry, so problems the caller had already collected, say from
    // another file, do not make this text fail.
    if (problems.size() != problemsBefore) return std::nullopt;
    return level;
}

// Writes what Parse reads, with the settings before the grid, because Parse refuses keys after
// "grid:". The heading becomes a comment and must be a single line, since only its start gets a
// '#'. Num is not written.
std::string LevelText::Format(const Level& level, std::string_view heading) {
    std::string out;
    if (!heading.empty()) out += "# " + std::string(heading) + "\n";
    out += "stars: " + std::to_string(level.FirstStarScore) + " " +
           std::to_string(level.SecondStarScore) + " " + std::to_string(level.ThirdStarScore) +
           "\n";
    out += std::string("layout: ") + (level.Shifted ? "shifted" : "square") + "\n";
    const auto g = static_cast<std::size_t>(level.ColorGrouping);
    // A grouping number outside the word table is written as "none", so the index never runs past
    // the table.
    out +=
        "grouping: " + std::string(g < kGroupingWords.size() ? kGroupingWords[g] : "none") + "\n";
    out += std::string("floor: ") + (level.AntimagnetFloof ? "yes" : "no") + "\n";
    // Left out when false, which is the value Parse keeps when the key is absent.
    if (level.Foldout) out += "foldout: yes\n";
    out += "grid:\n";
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        // Odd rows of a shifted layout stand half a cell to the right; the indent shows it.
        if (level.Shifted && r % 2 == 1) out += "  ";
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            if (c > 0) out += ' ';
            out += KindLetter(level.GetBall(c, r));
            out += ColorLetter(level.GetColor(c, r));
        }
        out += '\n';
    }
    return out;
}

// Counts the cells of the grid itself and does not consult the BallsCount field.
int LevelText::CountBalls(const Level& level) {
    int n = 0;
    for (int c = 0; c < Level::MAX_COLS; ++c) {
        for (int r = 0; r < Level::MAX_ROWS; ++r) n += level.GetBall(c, r) != BallType::None;
    }
    return n;
}

// Counts connected patches of one colour with a flood fill started from each coloured ball not yet
// reached. Two balls of different kinds join when both kinds are in `coloredTypes` and their
// colours match. A lone ball counts as a group of one.
int LevelText::CountGroups(const Level& level, const std::vector<BallType>& coloredTypes) {
    std::array<bool, Level::CELLS> seen{};
    std::vector<std::pair<int, int>> stack;
    int groups = 0;
    for (int c0 = 0; c0 < Level::MAX_COLS; ++c0) {
        for (int r0 = 0; r0 < Level::MAX_ROWS; ++r0) {
            const std::size_t i0 = Cell(c0, r0);
            if (seen[i0] || !IsColoredBall(level, c0, r0, coloredTypes)) continue;
            ++groups;
            const BallColor color = level.GetColor(c0, r0);
            seen[i0] = true;
            stack.assign(1, {c0, r0});
            while (!stack.empty()) {
                const auto [c, r] = stack.back();
                stack.pop_back();
                std::array<std::pair<int, int>, 6> next{};
                const std::size_t count = Neighbours(level, c, r, next);
                for (std::size_t k = 0; k < count; ++k) {
                    const auto [nc, nr] = next[k];
                    const std::size_t ni = Cell(nc, nr);
                    if (seen[ni] || !IsColoredBall(level, nc, nr, coloredTypes) ||
                        level.GetColor(nc, nr) != color) {
                        continue;
                    }
                    // Marked when pushed, not when popped, so a cell reached from two sides enters
                    // the stack once.
                    seen[ni] = true;
                    stack.emplace_back(nc, nr);
                }
            }
        }
    }
    return groups;
}

std::vector<LevelProblem> LevelText::Validate(const Level& level,
                                              const std::vector<BallType>& coloredTypes) {
    std::vector<LevelProblem> problems;
    const auto problem = [&problems](std::string message) {
        problems.push_back({0, std::move(message)});
    };
    const auto cellName = [](int c, int r) {
        return "cell (column " + std::to_string(c) + ", row " + std::to_string(r) + ")";
    };

    // The one finding that ends the check early: the steps below walk all 240 cells and need both
    // grids at full size.
    if (level.Balls.size() != static_cast<std::size_t>(Level::CELLS) ||
        level.Colors.size() != static_cast<std::size_t>(Level::CELLS)) {
        problem("the grid does not have " + std::to_string(Level::CELLS) + " cells");
        return problems;
    }

    // Counts only balls that properly carry a colour, so a stray colour on an empty cell or on a
    // colourless kind does not help a colour reach its minimum.
    std::array<int, kBallColorCount> perColor{};
    int balls = 0;
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallType kind = level.GetBall(c, r);
            const BallColor color = level.GetColor(c, r);
            if (kind == BallType::None) {
                if (color != BallColor::None) {
                    problem(cellName(c, r) + " has a colour but no ball");
                }
                continue;
            }
            ++balls;
            if (KindOf(kind).made == KindTemplate::Never) {
                problem(cellName(c, r) + ": " + std::string(ToString(kind)) +
                        " is not a ball of the field");
            } else if (KindOf(kind).made == KindTemplate::ToMake) {
                problem(cellName(c, r) + ": " + std::string(ToString(kind)) +
                        " has no ball in the game yet (its template is still to be made)");
            }
            // The rule works both ways: a coloured kind must have a colour, and other kinds must
            // have none.
            const bool colored = IsIn(coloredTypes, kind);
            if (colored && color == BallColor::None) {
                problem(cellName(c, r) + ": " + std::string(ToString(kind)) + " needs a colour");
            } else if (!colored && color != BallColor::None) {
                problem(cellName(c, r) + ": " + std::string(ToString(kind)) + " takes no colour");
            } else if (colored) {
                ++perColor[static_cast<std::size_t>(color)];
            }
            if (level.Shifted && r % 2 == 1 && c == Level::MAX_COLS - 1) {
                problem(cellName(c, r) +
                        ": the last cell of a shifted odd row stands in the wall (odd rows "
                        "hold 11 balls)");
            }
        }
    }
    if (balls == 0) problem("the level has no ball");

    // Nothing fixes a level's balls but its holders (anchors and their kin): every ball must
    // hang from one through touching neighbours, or it falls as soon as the level starts. A
    // ball held by a single neighbour hangs, but swings like a pendulum into balls it was not
    // joined to, which joins them and can burst a chain nobody shot at.
    auto isHolder = [](BallType t) { return KindOf(t).holder; };
    // Flood fill from all holders at once: they are the starting points, and hanging then spreads
    // to any touching ball, whatever its kind or colour.
    std::array<bool, Level::CELLS> hangs{};
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            if (!isHolder(level.GetBall(c, r))) continue;
            hangs[Cell(c, r)] = true;
            stack.emplace_back(c, r);
        }
    }
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        stack.pop_back();
        std::array<std::pair<int, int>, 6> next{};
        const std::size_t count = Neighbours(level, c, r, next);
        for (std::size_t k = 0; k < count; ++k) {
            const auto [nc, nr] = next[k];
            if (hangs[Cell(nc, nr)] || level.GetBall(nc, nr) == BallType::None) continue;
            hangs[Cell(nc, nr)] = true;
            stack.emplace_back(nc, nr);
        }
    }
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallType kind = level.GetBall(c, r);
            if (kind == BallType::None) continue;
            if (!hangs[Cell(c, r)]) {
                problem(cellName(c, r) +
                        " hangs from nothing: no chain of touching balls "
                        "leads up to an anchor");
                // Skips the pendulum test, so a loose ball gets one message and not two.
                continue;
            }
            // A holder is fixed by itself and may stand alone or with a single neighbour.
            if (isHolder(kind)) continue;
            std::array<std::pair<int, int>, 6> next{};
            const std::size_t count = Neighbours(level, c, r, next);
            int touching = 0;
            for (std::size_t k = 0; k < count; ++k) {
                touching += level.GetBall(next[k].first, next[k].second) != BallType::None;
            }
            // Zero can't occur here, because a ball that is no holder was marked as hanging
            // through a neighbour. A ball below a lone anchor, with nothing else beside it, counts
            // 1 and is reported; a second ball touching it makes 2 and passes.
            if (touching == 1) {
                problem(cellName(c, r) + " hangs by a single neighbour and would swing");
            }
        }
    }
    // Starts at 1 because index 0 is the empty colour. A colour with no balls at all is fine; only
    // 1 or 2 are reported.
    for (std::size_t i = 1; i < perColor.size(); ++i) {
        if (perColor[i] > 0 && perColor[i] < 3) {
            problem(std::string(ToString(static_cast<BallColor>(i))) + " has only " +
                    std::to_string(perColor[i]) + (perColor[i] == 1 ? " ball" : " balls") +
                    "; a colour needs at least 3");
        }
    }
    // Equal scores fail as well: 100 100 200 is reported, 100 200 300 passes.
    if (level.FirstStarScore <= 0 || level.SecondStarScore <= level.FirstStarScore ||
        level.ThirdStarScore <= level.SecondStarScore) {
        problem("star scores " + std::to_string(level.FirstStarScore) + " " +
                std::to_string(level.SecondStarScore) + " " + std::to_string(level.ThirdStarScore) +
                " must be positive and rising");
    }
    return problems;
}

}  // namespace Tundrix_Engine
