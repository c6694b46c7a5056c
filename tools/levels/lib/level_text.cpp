/*
 * Reads a level from text, writes it back and checks whether its layout holds together. Parse
 * strips comments and blanks and feeds lines to LevelReader, which notes problems and carries on,
 * so one pass reports many of them; a Level comes out only if it added none. Format writes the
 * same keys, words and letters, drawn from the tables the reader uses. Validate runs LevelChecker
 * over a finished Level, whose hanging check walks the grid by the same neighbour rule as
 * CountGroups.
 */
#include "tools/levels/lib/level_text.h"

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

// The position of a word is its ColorGrouping number: the reader casts the index it finds and
// Format indexes with the value, so the order must follow the enum.
constexpr std::array<std::string_view, kColorGroupingCount> kGroupingWords = {"none", "nochain",
                                                                              "random"};

// Drops carriage returns too, so text with Windows line ends reads the same. The result is a view
// into the caller's text, empty if there is nothing but blanks.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits at runs of spaces and tabs, so columns may be spaced freely. The words are views, valid
// only as long as the text they came from.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // `j` stops just past the word; it equals `i` only when trailing blanks ended the text,
        // and then there is no word to add.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // The whole word must be a number that fits an int: "12x", "+5" and an empty word all give
    // nothing. "-5" passes here and is left to CheckStars.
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

bool IsColoredBall(const Level& level, int c, int r, const std::vector<BallType>& types) {
    const BallType t = level.GetBall(c, r);
    // A ball of a coloured kind whose colour is missing does not count, so it neither starts nor
    // joins a group.
    return t != BallType::None && IsIn(types, t) && level.GetColor(c, r) != BallColor::None;
}

// The cells that touch (c, r): the four orthogonal ones in a square layout, the six of a
// honeycomb in a shifted one (odd rows stand half a cell to the right). Returns how many of
// `out` were filled; cells outside the grid are left out.
std::size_t Neighbours(const Level& level, int c, int r, std::array<std::pair<int, int>, 6>& out) {
    // Candidates are gathered first without regard to the edges, four or six of them, and cut to
    // the grid below.
    std::array<std::pair<int, int>, 6> all{};
    std::size_t count = 0;
    all[count++] = {c - 1, r};
    all[count++] = {c + 1, r};
    for (int dr : {-1, 1}) {
        if (!level.Shifted) {
            all[count++] = {c, r + dr};
        } else {
            // Cell (3, 1) touches columns 3 and 4 in rows 0 and 2, while (3, 2) touches columns 2
            // and 3 in rows 1 and 3. The rule works both ways: if one cell lists another, that one
            // lists it back.
            const int left = r % 2 == 1 ? c : c - 1;
            all[count++] = {left, r + dr};
            all[count++] = {left + 1, r + dr};
        }
    }
    std::size_t kept = 0;
    // In a square layout the corner (0, 0) has four candidates and keeps two. Entries of `out`
    // past the returned count are not written, so callers must stop there.
    for (std::size_t k = 0; k < count; ++k) {
        const auto [nc, nr] = all[k];
        if (nc < 0 || nc >= Level::MAX_COLS || nr < 0 || nr >= Level::MAX_ROWS) continue;
        out[kept++] = all[k];
    }
    return kept;
}

// One index per grid cell, counted down each column: column 2, row 3 is 2 * MAX_ROWS + 3. The
// flood fills use it for their marks and need (c, r) to be inside the grid, as Neighbours ensures.
std::size_t Cell(int c, int r) {
    return static_cast<std::size_t>(r + c * Level::MAX_ROWS);
}

}  // namespace

char LevelText::KindLetter(BallType type) {
    const auto i = static_cast<std::size_t>(type);
    // A number outside the kind table gives '?' instead of reading past its end.
    return i < kBallKinds.size() ? kBallKinds[i].letter : '?';
}

std::optional<BallType> LevelText::KindFromLetter(char letter) {
    // The namespace must be spelled out: the bare name would find this member again and recurse.
    return Tundrix_Engine::KindFromLetter(letter);
}

char LevelText::ColorLetter(BallColor color) {
    const auto i = static_cast<std::size_t>(color);
    return i < kColorLetters.size() ? kColorLetters[i] : '?';
}

// The reverse of ColorLetter by a search of the same table. '.' is entry 0, so a cell without a
// colour still has its two characters; a letter not in the table gives nothing.
std::optional<BallColor> LevelText::ColorFromLetter(char letter) {
    for (std::size_t i = 0; i < kColorLetters.size(); ++i) {
        if (kColorLetters[i] == letter) return static_cast<BallColor>(i);
    }
    return std::nullopt;
}

// ---- reading

namespace {

// What the reader has gathered so far; every problem it meets goes to `problems`.
class LevelReader {
  public:
    // Keeps a reference to the caller's list, which must outlive the reader.
    explicit LevelReader(std::vector<LevelProblem>& problems) : problems_(problems) {}

    // One line without its comment and outer spaces; blank lines never get here.
    void ReadLine(int lineNum, std::string_view line) {
        // There is no way back to keys: after "grid:" each line is taken as a grid row. Only the
        // exact line "grid:" switches; anything after the colon sends the line to ReadKey, which
        // does not know that key.
        if (inGrid_) {
            ReadGridRow(lineNum, line);
        } else if (line == "grid:") {
            inGrid_ = true;
            gridLine_ = lineNum;
        } else {
            ReadKey(lineNum, line);
        }
    }

    // What is missing once the text has ended.
    void Finish() {
        if (!seen_[kStars]) Problem(0, "the star scores are missing (\"stars: first second third\")");
        if (!inGrid_) {
            Problem(0, "the grid is missing (\"grid:\" followed by " +
                           std::to_string(Level::MAX_ROWS) + " rows)");
        } else if (gridRow_ < Level::MAX_ROWS) {
            // Points at the "grid:" line, since the missing rows have no line of their own.
            Problem(gridLine_, "the grid has " + std::to_string(gridRow_) + " rows instead of " +
                                   std::to_string(Level::MAX_ROWS));
        }
    }

    // Meant to be taken after Finish() and only if no problem was added; otherwise the level may
    // be partly filled.
    Level& Result() { return level_; }

  private:
    // The keys, each allowed once.
    enum Key { kStars, kLayout, kGrouping, kFloor, kFoldout, kKeyCount };

    void Problem(int line, std::string message) { problems_.push_back({line, std::move(message)}); }

    void ReadGridRow(int lineNum, std::string_view line) {
        // Rows past the last are reported and dropped here, before ReadCell could use a row number
        // outside the grid.
        if (gridRow_ >= Level::MAX_ROWS) {
            Problem(lineNum, "the grid already has its " + std::to_string(Level::MAX_ROWS) +
                                 " rows; nothing may follow it");
            return;
        }
        // A stray key is not counted as a row, so the rows after it keep their places.
        if (line.find(':') != std::string_view::npos) {
            Problem(lineNum, "keys come before \"grid:\", found " + Quoted(line));
            return;
        }
        const std::vector<std::string_view> cells = Words(line);
        if (cells.size() != static_cast<std::size_t>(Level::MAX_COLS)) {
            Problem(lineNum, "grid row " + std::to_string(gridRow_) + " has " +
                                 std::to_string(cells.size()) + " cells instead of " +
                                 std::to_string(Level::MAX_COLS));
        }
        // A row of the wrong width is still read as far as the grid reaches, so bad cells in it
        // are reported in the same pass; surplus cells are ignored.
        const int n = std::min(static_cast<int>(cells.size()), Level::MAX_COLS);
        for (int c = 0; c < n; ++c) ReadCell(lineNum, c, cells[static_cast<std::size_t>(c)]);
        // Counts even a faulty row, so later rows are not shifted up and Finish() does not also
        // call the grid short.
        ++gridRow_;
    }

    void ReadCell(int lineNum, int c, std::string_view cell) {
        std::optional<BallType> kind;
        std::optional<BallColor> color;
        // Any other length leaves both values empty and falls into the message below; the level's
        // cell is then not touched.
        if (cell.size() == 2) {
            kind = LevelText::KindFromLetter(cell[0]);
            color = LevelText::ColorFromLetter(cell[1]);
        }
        if (!kind || !color) {
            Problem(lineNum, "cell " + Quoted(cell) + " (column " + std::to_string(c) +
                                 ") is not a kind letter followed by a colour letter");
            return;
        }
        level_.SetBall(c, gridRow_, *kind);
        level_.SetColor(c, gridRow_, *color);
    }

    void ReadKey(int lineNum, std::string_view line) {
        // Splits at the first colon, so a further one stays part of the value.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            Problem(lineNum, "expected \"key: value\" or \"grid:\", found " + Quoted(line));
            return;
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        // Marks the key as soon as it appears, even if its value then proves wrong. A malformed
        // "stars" line is therefore not reported as missing too, and a second line for a key is
        // refused without changing the level.
        const auto once = [&](Key k) {
            if (seen_[k]) {
                Problem(lineNum, Quoted(key) + " is given twice");
                return false;
            }
            seen_[k] = true;
            return true;
        };
        if (key == "stars") {
            if (once(kStars)) ReadStars(lineNum, value);
        } else if (key == "layout") {
            if (once(kLayout)) ReadLayout(lineNum, value);
        } else if (key == "grouping") {
            if (once(kGrouping)) ReadGrouping(lineNum, value);
        } else if (key == "floor") {
            if (once(kFloor)) ReadYesNo(lineNum, key, value, level_.AntimagnetFloof);
        } else if (key == "foldout") {
            if (once(kFoldout)) ReadYesNo(lineNum, key, value, level_.Foldout);
        } else {
            Problem(lineNum, "unknown key " + Quoted(key));
        }
    }

    void ReadStars(int lineNum, std::string_view value) {
        const std::vector<std::string_view> words = Words(value);
        std::optional<int> s[3];
        if (words.size() == 3) {
            for (int i = 0; i < 3; ++i) s[i] = ParseInt(words[static_cast<std::size_t>(i)]);
        }
        // All three scores must read before one is stored. Whether they are positive and rising is
        // not asked here; that is CheckStars' part.
        if (words.size() != 3 || !s[0] || !s[1] || !s[2]) {
            Problem(lineNum, "stars: expected three whole numbers, found " + Quoted(value));
            return;
        }
        level_.FirstStarScore = *s[0];
        level_.SecondStarScore = *s[1];
        level_.ThirdStarScore = *s[2];
    }

    void ReadLayout(int lineNum, std::string_view value) {
        if (value == "square") {
            level_.Shifted = false;
        } else if (value == "shifted") {
            level_.Shifted = true;
        } else {
            Problem(lineNum, "layout: expected square or shifted, found " + Quoted(value));
        }
    }

    void ReadGrouping(int lineNum, std::string_view value) {
        const auto it = std::find(kGroupingWords.begin(), kGroupingWords.end(), value);
        if (it == kGroupingWords.end()) {
            Problem(lineNum, "grouping: expected none, nochain or random, found " + Quoted(value));
            return;
        }
        level_.ColorGrouping =
            static_cast<Tundrix_Engine::ColorGrouping>(it - kGroupingWords.begin());
    }

    // `out` is the level's own field and is written only for a valid word, so a wrong one leaves
    // the default.
    void ReadYesNo(int lineNum, std::string_view key, std::string_view value, bool& out) {
        const std::optional<bool> v = ParseYesNo(value);
        if (!v) {
            Problem(lineNum, std::string(key) + ": expected yes or no, found " + Quoted(value));
            return;
        }
        out = *v;
    }

    std::vector<LevelProblem>& problems_;
    Level level_;
    // Indexed by Key; `once` sets the entries and Finish() looks at the one for stars.
    bool seen_[kKeyCount] = {};
    bool inGrid_ = false;
    // Rows taken so far, and so also the index of the row being read.
    int gridRow_ = 0;
    int gridLine_ = 0;
};

}  // namespace

std::optional<Level> LevelText::Parse(std::string_view text, std::vector<LevelProblem>& problems) {
    // The list may already hold problems from other texts, so only growth during this call makes
    // the parse fail.
    const std::size_t problemsBefore = problems.size();
    LevelReader reader(problems);
    int lineNum = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a newline ends at the text's end; `pos` then lands one past it and
        // the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are dropped, so the numbers match what an editor
        // shows, starting at 1.
        ++lineNum;
        // A '#' starts a comment anywhere in a line, in grid rows too, so it cannot serve as a
        // cell letter.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = Trim(line);
        if (!line.empty()) reader.ReadLine(lineNum, line);
    }
    reader.Finish();
    if (problems.size() != problemsBefore) return std::nullopt;
    // Result() gives a reference, so without the move the whole level would be copied.
    return std::move(reader.Result());
}

std::string LevelText::Format(const Level& level, std::string_view heading) {
    std::string out;
    // The heading becomes a comment that the reader skips. It must be a single line, since text
    // after a line break would be read as a key.
    if (!heading.empty()) out += "# " + std::string(heading) + "\n";
    out += "stars: " + std::to_string(level.FirstStarScore) + " " +
           std::to_string(level.SecondStarScore) + " " + std::to_string(level.ThirdStarScore) +
           "\n";
    out += std::string("layout: ") + (level.Shifted ? "shifted" : "square") + "\n";
    const auto g = static_cast<std::size_t>(level.ColorGrouping);
    // A grouping number outside the word list is written as "none" instead of indexing past the
    // end.
    out +=
        "grouping: " + std::string(g < kGroupingWords.size() ? kGroupingWords[g] : "none") + "\n";
    out += std::string("floor: ") + (level.AntimagnetFloof ? "yes" : "no") + "\n";
    // Written only when set, unlike the keys above; the reader accepts a text without it.
    if (level.Foldout) out += "foldout: yes\n";
    out += "grid:\n";
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        // Odd rows of a shifted layout stand half a cell to the right; the indent shows it.
        if (level.Shifted && r % 2 == 1) out += "  ";
        // Each row is written at full width, empty cells included, because the reader insists on
        // MAX_COLS cells. The indent of odd rows is lost again in its trimming.
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            if (c > 0) out += ' ';
            out += KindLetter(level.GetBall(c, r));
            out += ColorLetter(level.GetColor(c, r));
        }
        out += '\n';
    }
    return out;
}

int LevelText::CountBalls(const Level& level) {
    int n = 0;
    for (int c = 0; c < Level::MAX_COLS; ++c) {
        // Adds the comparison as 0 or 1. Anything that is not None counts, anchors included.
        for (int r = 0; r < Level::MAX_ROWS; ++r) n += level.GetBall(c, r) != BallType::None;
    }
    return n;
}

// Counts patches of touching balls of one colour by flood fill. Kinds within the list may mix in a
// patch; only the colour must agree. Two touching red balls and a third red one standing apart
// make 2 groups.
int LevelText::CountGroups(const Level& level, const std::vector<BallType>& coloredTypes) {
    std::array<bool, Level::CELLS> seen{};
    std::vector<std::pair<int, int>> stack;
    int groups = 0;
    for (int c0 = 0; c0 < Level::MAX_COLS; ++c0) {
        for (int r0 = 0; r0 < Level::MAX_ROWS; ++r0) {
            const std::size_t i0 = Cell(c0, r0);
            // A cell already reached belongs to a group counted earlier, so each group is counted
            // once, at its first cell in column order.
            if (seen[i0] || !IsColoredBall(level, c0, r0, coloredTypes)) continue;
            ++groups;
            const BallColor color = level.GetColor(c0, r0);
            seen[i0] = true;
            stack.assign(1, {c0, r0});
            while (!stack.empty()) {
                // The pair is copied out before the pop, which would leave a reference dangling.
                const auto [c, r] = stack.back();
                stack.pop_back();
                std::array<std::pair<int, int>, 6> next{};
                const std::size_t count = Neighbours(level, c, r, next);
                for (std::size_t k = 0; k < count; ++k) {
                    const auto [nc, nr] = next[k];
                    const std::size_t ni = Cell(nc, nr);
                    // A coloured neighbour of another colour is passed over without a mark, so it
                    // can still start its own group later.
                    if (seen[ni] || !IsColoredBall(level, nc, nr, coloredTypes) ||
                        level.GetColor(nc, nr) != color) {
                        continue;
                    }
                    // Marked when pushed, not when popped; otherwise a cell with several
                    // neighbours in the group could enter the stack more than once.
                    seen[ni] = true;
                    stack.emplace_back(nc, nr);
                }
            }
        }
    }
    return groups;
}

// ---- checking

namespace {

// Columns and rows count from 0, as in the reader's messages.
std::string CellName(int c, int r) {
    return "cell (column " + std::to_string(c) + ", row " + std::to_string(r) + ")";
}

// A level's checks, each adding what it finds to the same list in the order a designer reads
// them: the cells, whether the balls hang, the colours, the star scores.
class LevelChecker {
  public:
    // Holds references to both arguments, so the checker must not outlive them; Validate uses it
    // within a single expression.
    LevelChecker(const Level& level, const std::vector<BallType>& coloredTypes)
        : level_(level), coloredTypes_(coloredTypes) {}

    std::vector<LevelProblem> Run() {
        // Comes first because every later check reads the whole grid; with a wrong size this is
        // the only problem returned.
        if (level_.Balls.size() != static_cast<std::size_t>(Level::CELLS) ||
            level_.Colors.size() != static_cast<std::size_t>(Level::CELLS)) {
            Problem("the grid does not have " + std::to_string(Level::CELLS) + " cells");
            return std::move(problems_);
        }
        // Must run before CheckColourCounts, which reads the tally that CheckBall builds up here.
        CheckCells();
        CheckHanging();
        CheckSliderRows();
        CheckColourCounts();
        CheckStars();
        // Moves the list out of the checker, so Run() is good for one call.
        return std::move(problems_);
    }

  private:
    void Problem(std::string message) { problems_.push_back({0, std::move(message)}); }

    // Each ball: a kind the game makes, the colour its kind wants, and not in the wall.
    void CheckCells() {
        int balls = 0;
        for (int r = 0; r < Level::MAX_ROWS; ++r) {
            for (int c = 0; c < Level::MAX_COLS; ++c) {
                const BallType kind = level_.GetBall(c, r);
                if (kind == BallType::None) {
                    if (level_.GetColor(c, r) != BallColor::None) {
                        Problem(CellName(c, r) + " has a colour but no ball");
                    }
                    continue;
                }
                ++balls;
                CheckBall(c, r, kind);
            }
        }
        if (balls == 0) Problem("the level has no ball");
    }

    void CheckBall(int c, int r, BallType kind) {
        const std::string kindName(ToString(kind));
        // A wrong kind does not end the checks of the cell: colour and position are still looked
        // at, so one ball can earn several messages.
        if (KindOf(kind).made == KindTemplate::Never) {
            Problem(CellName(c, r) + ": " + kindName + " is not a ball of the field");
        } else if (KindOf(kind).made == KindTemplate::ToMake) {
            Problem(CellName(c, r) + ": " + kindName +
                    " has no ball in the game yet (its template is still to be made)");
        }
        const BallColor color = level_.GetColor(c, r);
        const bool colored = IsIn(coloredTypes_, kind);
        if (colored && color == BallColor::None) {
            Problem(CellName(c, r) + ": " + kindName + " needs a colour");
        } else if (!colored && color != BallColor::None) {
            Problem(CellName(c, r) + ": " + kindName + " takes no colour");
        } else if (colored) {
            // Only a coloured kind with a real colour is tallied, so stray colours cannot help a
            // colour reach its minimum of 3.
            ++perColor_[static_cast<std::size_t>(color)];
        }
        if (level_.Shifted && r % 2 == 1 && c == Level::MAX_COLS - 1) {
            Problem(CellName(c, r) +
                    ": the last cell of a shifted odd row stands in the wall (odd rows "
                    "hold 11 balls)");
        }
    }

    // Nothing fixes a level's balls but its holders (anchors and their kin): every ball must
    // hang from one through touching neighbours, or it falls as soon as the level starts. A
    // ball held by a single neighbour hangs, but swings like a pendulum into balls it was not
    // joined to, which joins them and can burst a chain nobody shot at. Hanging passes only
    // through balls that take joints; a kind that takes none (the antimagnets, the flat magnet)
    // stands by itself, fixed in place, and holds nothing up.
    void CheckHanging() {
        const std::array<bool, Level::CELLS> hangs = HangingCells();
        for (int r = 0; r < Level::MAX_ROWS; ++r) {
            for (int c = 0; c < Level::MAX_COLS; ++c) {
                const BallType kind = level_.GetBall(c, r);
                if (kind == BallType::None) continue;
                // Holders need nothing above them, and kinds without joints stand by themselves,
                // so neither is asked to hang.
                if (!LevelText::TakesJoints(kind) || LevelText::HoldsUp(kind)) continue;
                if (!hangs[Cell(c, r)]) {
                    Problem(CellName(c, r) +
                            " hangs from nothing: no chain of touching balls "
                            "leads up to an anchor");
                    // Moves on so that a loose ball is reported once and not also as hanging by a
                    // single neighbour.
                    continue;
                }
                // Any joint-taking neighbour counts, above or below. In a chain of anchor, ball,
                // ball the middle one touches two and passes, while the end one touches one and is
                // reported. A ball that hangs cannot have zero, as it was reached through a
                // neighbour.
                if (TouchingBalls(c, r) == 1) {
                    Problem(CellName(c, r) + " hangs by a single neighbour and would swing");
                }
            }
        }
    }

    // The cells reached from a holder through touching balls.
    std::array<bool, Level::CELLS> HangingCells() const {
        std::array<bool, Level::CELLS> hangs{};
        std::vector<std::pair<int, int>> stack;
        for (int r = 0; r < Level::MAX_ROWS; ++r) {
            for (int c = 0; c < Level::MAX_COLS; ++c) {
                const BallType kind = level_.GetBall(c, r);
                // All holders start the fill together, so one pass finds everything held by at
                // least one of them. A holder that takes no joints would hold nothing and is left
                // out.
                if (!LevelText::HoldsUp(kind) || !LevelText::TakesJoints(kind)) continue;
                hangs[Cell(c, r)] = true;
                stack.emplace_back(c, r);
            }
        }
        while (!stack.empty()) {
            const auto [c, r] = stack.back();
            stack.pop_back();
            std::array<std::pair<int, int>, 6> next{};
            const std::size_t count = Neighbours(level_, c, r, next);
            for (std::size_t k = 0; k < count; ++k) {
                const auto [nc, nr] = next[k];
                const BallType nextKind = level_.GetBall(nc, nr);
                // Balls without joints stop the fill: they are neither marked nor passed through.
                // The mark also keeps a cell from being pushed twice.
                if (hangs[Cell(nc, nr)] || nextKind == BallType::None ||
                    !LevelText::TakesJoints(nextKind))
                    continue;
                hangs[Cell(nc, nr)] = true;
                stack.emplace_back(nc, nr);
            }
        }
        return hangs;
    }

    int TouchingBalls(int c, int r) const {
        std::array<std::pair<int, int>, 6> next{};
        const std::size_t count = Neighbours(level_, c, r, next);
        int touching = 0;
        for (std::size_t k = 0; k < count; ++k) {
            // Each true adds 1. Empty cells add nothing because TakesJoints is false for None.
            touching += LevelText::TakesJoints(level_.GetBall(next[k].first, next[k].second));
        }
        return touching;
    }

    // A slider row lays a rail across the whole field; a ball of another kind on that row would
    // stand on the rail in the sliders' way.
    void CheckSliderRows() {
        auto rides = [](BallType kind) {
            return kind == BallType::Slider || kind == BallType::SliderDistance;
        };
        for (int r = 0; r < Level::MAX_ROWS; ++r) {
            bool rail = false;
            // The whole row is scanned before judging, since a slider at the right end puts the
            // balls to its left on the rail as well.
            for (int c = 0; c < Level::MAX_COLS; ++c) rail = rail || rides(level_.GetBall(c, r));
            if (!rail) continue;
            for (int c = 0; c < Level::MAX_COLS; ++c) {
                const BallType kind = level_.GetBall(c, r);
                if (kind == BallType::None || rides(kind)) continue;
                Problem(CellName(c, r) + ": " + std::string(ToString(kind)) +
                        " stands on the slider rail of its row; only sliders ride it");
            }
        }
    }

    void CheckColourCounts() {
        // Starts at 1 to pass over the slot of no colour. A colour with no ball is simply unused
        // and fine; one or two balls are reported.
        for (std::size_t i = 1; i < perColor_.size(); ++i) {
            if (perColor_[i] > 0 && perColor_[i] < 3) {
                Problem(std::string(ToString(static_cast<BallColor>(i))) + " has only " +
                        std::to_string(perColor_[i]) + (perColor_[i] == 1 ? " ball" : " balls") +
                        "; a colour needs at least 3");
            }
        }
    }

    void CheckStars() {
        // Equal scores fail too: 100 200 200 is refused for its third. A positive first score and
        // two strict rises make all three positive.
        if (level_.FirstStarScore <= 0 || level_.SecondStarScore <= level_.FirstStarScore ||
            level_.ThirdStarScore <= level_.SecondStarScore) {
            Problem("star scores " + std::to_string(level_.FirstStarScore) + " " +
                    std::to_string(level_.SecondStarScore) + " " +
                    std::to_string(level_.ThirdStarScore) + " must be positive and rising");
        }
    }

    const Level& level_;
    const std::vector<BallType>& coloredTypes_;
    // Balls per colour, indexed by BallColor number and filled by CheckBall.
    std::array<int, kBallColorCount> perColor_{};
    std::vector<LevelProblem> problems_;
};

}  // namespace

bool LevelText::HoldsUp(BallType type) {
    // Holding is a flag in the kind table, so a new holder kind needs no change here.
    return KindOf(type).holder;
}

// Names the kinds that refuse joints, so a kind not listed counts as taking them. A new kind
// without joints must be added here, or the hanging check would let other balls hang through it.
bool LevelText::TakesJoints(BallType type) {
    return type != BallType::None && type != BallType::Antimagnet &&
           type != BallType::AntimagnetFlat && type != BallType::MagnetFlat;
}

// The caller says which kinds carry a colour, and the colour checks follow that list. An empty
// result means that no check found a problem.
std::vector<LevelProblem> LevelText::Validate(const Level& level,
                                              const std::vector<BallType>& coloredTypes) {
    return LevelChecker(level, coloredTypes).Run();
}

}  // namespace Tundrix_Engine
