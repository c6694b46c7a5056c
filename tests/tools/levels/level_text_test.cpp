// The authoring text form of levels: reading, writing, the checks a campaign level must pass
// and the group count the star scores are reasoned from.
#include "tools/levels/lib/level_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Tundrix_Engine {
namespace {

// The list is built on the first call and kept in a function static, so the returned reference
// stays valid for the whole run. Validate and CountGroups both take it as their second argument,
// so the tests judge levels by the same default list of coloured kinds.
const std::vector<BallType>& Colored() {
    static const std::vector<BallType> types = Levels::DefaultColoredBallTypes();
    return types;
}

// Twelve empty cells with the newline already included, so a test can add it to a finished grid as
// a row too many. Rows handed to Grid carry no newline, as Grid adds it.
std::string EmptyRow() {
    return ".. .. .. .. .. .. .. .. .. .. .. ..\n";
}

std::string Grid(const std::vector<std::string>& rows) {
    std::string out = "grid:\n";
    for (const std::string& r : rows) out += r + "\n";
    for (std::size_t i = rows.size(); i < 20; ++i) out += EmptyRow();
    return out;
}

// Turns each parse problem into a test failure but still returns, so the result may be empty.
// Callers check it with ASSERT_TRUE, or fall back as ValidLevel does, before they read the level.
std::optional<Level> ParseOk(const std::string& text) {
    std::vector<LevelProblem> problems;
    std::optional<Level> level = LevelText::Parse(text, problems);
    for (const LevelProblem& p : problems) ADD_FAILURE() << p.line << ": " << p.message;
    return level;
}

// Keeps the message texts alone, so that a wrong problem count can be printed readably.
std::vector<std::string> Messages(const std::vector<LevelProblem>& problems) {
    std::vector<std::string> out;
    for (const LevelProblem& p : problems) out.push_back(p.message);
    return out;
}

// Walks both enums by casting 0 to count - 1, so it relies on their values running without gaps. A
// set refuses a letter it already holds, which makes insert's second false for a duplicate;
// reading the letter back must then give the value it came from.
TEST(LevelTextLetters, EveryKindAndColourHasItsOwnLetter) {
    std::set<char> kinds, colors;
    for (int i = 0; i < kBallTypeCount; ++i) {
        const auto t = static_cast<BallType>(i);
        const char letter = LevelText::KindLetter(t);
        EXPECT_TRUE(kinds.insert(letter).second) << "kind letter " << letter << " used twice";
        EXPECT_EQ(LevelText::KindFromLetter(letter), t);
    }
    for (int i = 0; i < kBallColorCount; ++i) {
        const auto c = static_cast<BallColor>(i);
        const char letter = LevelText::ColorLetter(c);
        EXPECT_TRUE(colors.insert(letter).second) << "colour letter " << letter << " used twice";
        EXPECT_EQ(LevelText::ColorFromLetter(letter), c);
    }
    EXPECT_EQ(LevelText::KindLetter(BallType::None), '.');
    EXPECT_EQ(LevelText::ColorLetter(BallColor::None), '.');
    // A letter that names nothing has to differ from '.', which is the proper letter of None, so
    // the result here is empty and not None.
    EXPECT_FALSE(LevelText::KindFromLetter('?'));
    EXPECT_FALSE(LevelText::ColorFromLetter('x'));
}

// The text also carries what the parser must skip: a whole line of comment, a comment after the
// star scores, a blank line and the indent of the second row.
TEST(LevelTextParse, ReadsTheSwitchesAndTheGrid) {
    const std::optional<Level> level = ParseOk(
        "# A first level\n"
        "stars: 300 400 500   # one, two, three stars\n"
        "layout: shifted\n"
        "grouping: random\n"
        "floor: yes\n"
        "\n" +
        Grid({"Sr Sr Sg .. .. .. .. .. .. .. .. Sb", "  Sk .. .. .. .. .. .. .. .. .. Bb ..",
              "Yy .. .. .. .. .. .. .. .. .. .. Sw"}));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->FirstStarScore, 300);
    EXPECT_EQ(level->SecondStarScore, 400);
    EXPECT_EQ(level->ThirdStarScore, 500);
    EXPECT_TRUE(level->Shifted);
    EXPECT_EQ(level->ColorGrouping, ColorGrouping::Random);
    // The key "floor" fills AntimagnetFloof. Foldout has no key in this text and so keeps its
    // default.
    EXPECT_TRUE(level->AntimagnetFloof);
    EXPECT_FALSE(level->Foldout);
    EXPECT_EQ(level->GetBall(0, 0), BallType::Simple);
    EXPECT_EQ(level->GetColor(0, 0), BallColor::Red);
    EXPECT_EQ(level->GetColor(2, 0), BallColor::Green);
    EXPECT_EQ(level->GetColor(11, 0), BallColor::Blue);
    // Coordinates are column first, then row. The indent before Sk moves nothing: it is still
    // column 0 of row 1, and Bb further along is still column 10.
    EXPECT_EQ(level->GetColor(0, 1), BallColor::Black);
    EXPECT_EQ(level->GetBall(10, 1), BallType::Bomb);
    EXPECT_EQ(level->GetBall(0, 2), BallType::Detonator);
    EXPECT_EQ(level->GetColor(0, 2), BallColor::Yellow);
    EXPECT_EQ(level->GetColor(11, 2), BallColor::White);
    EXPECT_EQ(level->GetBall(1, 0), BallType::Simple);
    EXPECT_EQ(level->GetBall(3, 0), BallType::None);
    // Four balls in row 0, two in row 1 and two in row 2; empty cells are not counted.
    EXPECT_EQ(LevelText::CountBalls(*level), 8);
}

TEST(LevelTextParse, DefaultsAreASquareLevelWithStoredColours) {
    // Star scores and a grid are all a text must have. The grid may be wholly empty here, since
    // the rule that a level needs a ball belongs to Validate and not to Parse.
    const std::optional<Level> level = ParseOk("stars: 1 2 3\n" + Grid({}));
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->Shifted);
    EXPECT_EQ(level->ColorGrouping, ColorGrouping::None);
    EXPECT_FALSE(level->AntimagnetFloof);
}

// The level is deliberately one that Validate would refuse, with a negative star score and colours
// set without regard to kind. Format and Parse must carry such values unchanged, up to the largest
// 32-bit int.
TEST(LevelTextFormat, FormatThenParseGivesBackEveryStoredValue) {
    Level level;
    level.FirstStarScore = -5;
    level.SecondStarScore = 0;
    level.ThirdStarScore = 2147483647;
    level.Foldout = true;
    level.Shifted = true;
    level.AntimagnetFloof = true;
    level.ColorGrouping = ColorGrouping::NoChain;
    // Kind and colour run through their values separately, each wrapping at its own count, so
    // neighbouring cells differ and a swapped or dropped cell shows up in the comparison.
    for (int i = 0; i < Level::CELLS; ++i) {
        level.Balls[static_cast<std::size_t>(i)] = static_cast<BallType>(i % kBallTypeCount);
        level.Colors[static_cast<std::size_t>(i)] = static_cast<BallColor>(i % kBallColorCount);
    }
    const std::string text = LevelText::Format(level, "every kind");
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with the title as a comment.
    EXPECT_EQ(text.rfind("# every kind\n", 0), 0u);
    EXPECT_NE(text.find("\n  "), std::string::npos) << "odd rows of a shifted level are indented";
    const std::optional<Level> back = ParseOk(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Balls, level.Balls);
    EXPECT_EQ(back->Colors, level.Colors);
    EXPECT_EQ(back->FirstStarScore, level.FirstStarScore);
    EXPECT_EQ(back->SecondStarScore, level.SecondStarScore);
    EXPECT_EQ(back->ThirdStarScore, level.ThirdStarScore);
    EXPECT_EQ(back->Foldout, level.Foldout);
    EXPECT_EQ(back->Shifted, level.Shifted);
    EXPECT_EQ(back->AntimagnetFloof, level.AntimagnetFloof);
    EXPECT_EQ(back->ColorGrouping, level.ColorGrouping);
    // And the text of the text is the same text.
    EXPECT_EQ(LevelText::Format(*back, "every kind"), text);
}

TEST(LevelTextParse, MistakesAreReportedWithTheirLines) {
    // Each text holds a single mistake, and the parser must give no level and exactly one problem
    // for it, so a mistake must not set off further reports.
    struct Case {
        const char* what;
        std::string text;
        // Counted from 1. A mistake with no place of its own, such as missing star scores or a
        // missing grid, is reported at 0.
        int line;
        // A piece of the expected message, looked up with find, so the wording around it may
        // change freely.
        const char* message;
    };
    const std::string stars = "stars: 1 2 3\n";
    const std::vector<Case> cases = {
        {"no stars", Grid({}), 0, "star scores are missing"},
        {"two stars", "stars: 1 2\n" + Grid({}), 1, "three whole numbers"},
        {"stars not numbers", "stars: 1 2 x3\n" + Grid({}), 1, "three whole numbers"},
        {"stars given twice", stars + stars + Grid({}), 2, "given twice"},
        {"unknown key", stars + "colours: 4\n" + Grid({}), 2, "unknown key \"colours\""},
        {"no colon", stars + "layout square\n" + Grid({}), 2, "expected \"key: value\""},
        {"bad layout", stars + "layout: hex\n" + Grid({}), 2, "square or shifted"},
        {"bad grouping", stars + "grouping: chains\n" + Grid({}), 2, "none, nochain or random"},
        {"bad switch", stars + "floor: maybe\n" + Grid({}), 2, "yes or no"},
        {"no grid", stars, 0, "grid is missing"},
        {"unknown colour", stars + Grid({"Sx .. .. .. .. .. .. .. .. .. .. .."}), 3,
         "cell \"Sx\" (column 0)"},
        {"unknown kind", stars + Grid({".. .. .. .. .. .. .. .. .. .. .. ?r"}), 3,
         "cell \"?r\" (column 11)"},
        {"one-letter cell", stars + Grid({".. S .. .. .. .. .. .. .. .. .. .."}), 3,
         "cell \"S\" (column 1)"},
        {"11 cells", stars + Grid({".. .. .. .. .. .. .. .. .. .. .."}), 3,
         "has 11 cells instead of 12"},
        {"19 rows",
         stars + "grid:\n" +
             [] {
                 // Built by hand because Grid would pad a short list to twenty rows.
                 std::string s;
                 for (int i = 0; i < 19; ++i) s += EmptyRow();
                 return s;
             }(),
         2, "19 rows instead of 20"},
        {"21 rows", stars + Grid({}) + EmptyRow(), 23, "nothing may follow"},
        {"a key inside the grid", stars + "grid:\nlayout: shifted\n" + Grid({}).substr(6), 3,
         "keys come before \"grid:\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<LevelProblem> problems;
        EXPECT_FALSE(LevelText::Parse(k.text, problems));
        // Has to be an ASSERT, as problems[0] is read next. It ends the whole test, so the cases
        // after a failing one do not run.
        ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(Messages(problems));
        EXPECT_EQ(problems[0].line, k.line);
        EXPECT_NE(problems[0].message.find(k.message), std::string::npos) << problems[0].message;
    }
}

// Four mistakes in one text: too few star scores, an unknown layout, and the cells Sz and Zz. The
// parser has to go on past a bad key into the grid, and past a bad cell to the end of its row.
TEST(LevelTextParse, EveryMistakeIsReportedNotOnlyTheFirst) {
    std::vector<LevelProblem> problems;
    const std::string text =
        "stars: 1\nlayout: hex\n" + Grid({"Sz .. .. .. .. .. .. .. .. .. .. Zz"});
    EXPECT_FALSE(LevelText::Parse(text, problems));
    EXPECT_EQ(problems.size(), 4u) << testing::PrintToString(Messages(problems));
}

// A ceiling of anchors with two colours hanging from it.
Level ValidLevel() {
    // Three balls of each colour satisfy the rule on colour counts. Columns 6 to 11 of row 1 are
    // left free right under anchors, so a test can put balls there without breaking the hanging
    // rules.
    std::optional<Level> level =
        ParseOk("stars: 100 150 200\n" + Grid({"A. A. A. A. A. A. A. A. A. A. A. A.",
                                                "Sr Sr Sr Sb Sb Sb .. .. .. .. .. .."}));
    // If parsing failed, ParseOk has already recorded it; a blank level then lets the calling test
    // go on without reading an empty optional.
    return level.value_or(Level{});
}

TEST(LevelTextValidate, AFairLevelPasses) {
    EXPECT_TRUE(LevelText::Validate(ValidLevel(), Colored()).empty());
}

TEST(LevelTextValidate, EachRuleIsCheckedOnItsOwn) {
    // Each change breaks one rule of the valid level and must leave the others whole, because
    // exactly one problem is expected. That is why several changes set more cells or colours than
    // their rule alone would need.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(Level&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no ball", [](Level& l) { l.Clear(); }, "no ball"},
        {"coloured kind without colour", [](Level& l) { l.SetBall(6, 1, BallType::Simple); },
         "Simple needs a colour"},
        {"kind without colour given one",
         [](Level& l) {
             // Column 6 of row 1 has an anchor above it and a blue beside it, so nothing but the
             // colour is at fault.
             l.SetBall(6, 1, BallType::Anchor);
             l.SetColor(6, 1, BallColor::Red);
         },
         "Anchor takes no colour"},
        {"colour without ball", [](Level& l) { l.SetColor(9, 3, BallColor::Aqua); },
         "cell (column 9, row 3) has a colour but no ball"},
        {"colour of two balls",
         [](Level& l) {
             // The pair hangs from the reds above and its members touch each other, so each has
             // two neighbours. What remains is the count: two greens are too few, while the three
             // reds and three blues of the valid level pass.
             l.SetBall(0, 2, BallType::Simple);
             l.SetColor(0, 2, BallColor::Green);
             l.SetBall(1, 2, BallType::Simple);
             l.SetColor(1, 2, BallColor::Green);
         },
         "Green has only 2 balls"},
        {"equal star scores", [](Level& l) { l.SecondStarScore = l.FirstStarScore; },
         "positive and rising"},
        {"falling star scores", [](Level& l) { l.ThirdStarScore = 120; }, "positive and rising"},
        {"no first star score", [](Level& l) { l.FirstStarScore = 0; }, "positive and rising"},
        {"a rocket cell", [](Level& l) { l.SetBall(6, 1, BallType::Rocket); },
         "Rocket is not a ball"},
        {"a ball below a gap",
         [](Level& l) {
             // Row 2 stays empty, so this ball touches nothing. Red already has three balls in the
             // level, which keeps the colour count out of it.
             l.SetBall(1, 3, BallType::Simple);
             l.SetColor(1, 3, BallColor::Red);
         },
         "cell (column 1, row 3) hangs from nothing"},
        {"a ball on a single neighbour",
         [](Level& l) {
             // Adds a tail of reds in rows 2 to 4 of column 0. Rows 2 and 3 have a ball above and
             // one below; row 4 has just the one above, so it alone is reported.
             for (int r = 2; r < 5; ++r) {
                 l.SetBall(0, r, BallType::Simple);
                 l.SetColor(0, r, BallColor::Red);
             }
         },
         "cell (column 0, row 4) hangs by a single neighbour"},
        {"the wall cell of a shifted odd row",
         [](Level& l) {
             // Three yellows meet the colour count, and columns 9 and 10 are allowed. The cell at
             // column 11 is refused because an odd row stands half a cell to the right in this
             // layout.
             l.Shifted = true;
             for (int c = 9; c < 12; ++c) {
                 l.SetBall(c, 1, BallType::Simple);
                 l.SetColor(c, 1, BallColor::Yellow);
             }
         },
         "cell (column 11, row 1): the last cell of a shifted odd row"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh level for each case, so that changes do not add up.
        Level level = ValidLevel();
        k.change(level);
        const std::vector<LevelProblem> problems = LevelText::Validate(level, Colored());
        ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(Messages(problems));
        EXPECT_NE(problems[0].message.find(k.message), std::string::npos) << problems[0].message;
    }
}

// Balls hang from the anchors through any neighbour, whatever its colour; in a honeycomb the
// diagonal neighbours hold too.
TEST(LevelTextValidate, BallsHangThroughTouchingNeighbours) {
    std::optional<Level> level =
        ParseOk("stars: 100 150 200\n" +
                Grid({"A. A. A. .. A. A. A. .. .. .. .. ..", "Sr Sr Sr .. Sb Sb Sb .. .. .. .. ..",
                      ".. .. .. Sg .. .. .. .. .. .. .. ..",
                      ".. .. Sg Sg .. .. .. .. .. .. .. .."}));
    ASSERT_TRUE(level);
    // Square: the green balls stand under the gap in the first row.
    const std::vector<LevelProblem> square = LevelText::Validate(*level, Colored());
    // The greens at (3, 2), (2, 3) and (3, 3) touch one another and no held ball, and each gives
    // one problem. (3, 2) comes first, being in the highest row.
    ASSERT_EQ(square.size(), 3u) << testing::PrintToString(Messages(square));
    EXPECT_NE(square[0].message.find("column 3, row 2) hangs from nothing"), std::string::npos);
    // Honeycomb: (3, 2) stands under (2, 1), which holds all three.
    level->Shifted = true;
    // In the honeycomb (2, 3) and (3, 3) touch each other and (3, 2) as well, so none of the three
    // is left on a single neighbour either.
    EXPECT_TRUE(LevelText::Validate(*level, Colored()).empty());
}

// What a cluster may hang from follows the kinds' own flags: every holder that takes joints
// holds it (the magnet and the fixed-freeze ball too); a kind that refuses joints holds nothing,
// lets nothing hang through it, and itself stands fixed.
TEST(LevelTextValidate, ClustersHangFromHoldersAndNeverThroughBallsThatRefuseJoints) {
    struct Case {
        // The first three cells of row 0; nine empty ones are added to fill the row.
        const char* top;
        // Six means the three reds and three blues below the top row; the top row itself is not
        // reported.
        int problems;
    };
    // Letters are case-sensitive, so G and g, or M and m, are different kinds. The N kind carries
    // a colour letter, and three of them are enough for its green.
    const Case cases[] = {
        {"M. M. M.", 0}, {"Q. Q. Q.", 0}, {"J. J. J.", 0}, {"Ng Ng Ng", 0},
        {"G. G. G.", 6}, {"g. g. g.", 6}, {"m. m. m.", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        std::optional<Level> level = ParseOk(
            "stars: 100 150 200\n" + Grid({std::string(c.top) + " .. .. .. .. .. .. .. .. ..",
                                           "Sr Sr Sr .. .. .. .. .. .. .. .. ..",
                                           "Sb Sb Sb .. .. .. .. .. .. .. .. .."}));
        ASSERT_TRUE(level);
        const std::vector<LevelProblem> problems = LevelText::Validate(*level, Colored());
        EXPECT_EQ(static_cast<int>(problems.size()), c.problems)
            << testing::PrintToString(Messages(problems));
        // The count alone could hide a different complaint, such as one about the top row, so
        // every message is checked to be about hanging.
        for (const LevelProblem& p : problems) {
            EXPECT_NE(p.message.find("hangs from nothing"), std::string::npos) << p.message;
        }
    }
    // An antimagnet between an anchor and a cluster does not pass the hold on.
    std::optional<Level> through = ParseOk(
        "stars: 100 150 200\n" + Grid({"A. A. A. .. .. .. .. .. .. .. .. ..",
                                       "G. G. G. .. .. .. .. .. .. .. .. ..",
                                       "Sr Sr Sr .. .. .. .. .. .. .. .. ..",
                                       "Sb Sb Sb .. .. .. .. .. .. .. .. .."}));
    ASSERT_TRUE(through);
    // Again the three reds and three blues. The anchors do not help them through the G row, and
    // that row is not reported itself.
    EXPECT_EQ(LevelText::Validate(*through, Colored()).size(), 6u);
}

TEST(LevelTextValidate, OnlySlidersRideASliderRow) {
    // D and E may share row 0; the anchor beside them is the one cell at fault. The two full rows
    // below keep the colour counts and the hanging rules satisfied.
    std::optional<Level> level = ParseOk(
        "stars: 100 150 200\n" + Grid({"D. D. E. A. .. .. .. .. .. .. .. ..",
                                       "Sr Sr Sr Sr .. .. .. .. .. .. .. ..",
                                       "Sb Sb Sb Sb .. .. .. .. .. .. .. .."}));
    ASSERT_TRUE(level);
    const std::vector<LevelProblem> problems = LevelText::Validate(*level, Colored());
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(Messages(problems));
    EXPECT_NE(problems[0].message.find("cell (column 3, row 0): Anchor stands on the slider rail"),
              std::string::npos)
        << problems[0].message;
    // Replacing that one cell clears the level, which shows that nothing else in it was wrong.
    level->SetBall(3, 0, BallType::Slider);
    EXPECT_TRUE(LevelText::Validate(*level, Colored()).empty());
}

TEST(LevelTextValidate, TheLastCellOfASquareRowIsFine) {
    // The counterpart of the shifted case above: the same three cells, but in a square layout,
    // where column 11 of an odd row is an ordinary place. Violet is new to the level, so it takes
    // three balls to pass the colour count.
    Level level = ValidLevel();
    for (int c = 9; c < 12; ++c) {
        level.SetBall(c, 1, BallType::Simple);
        level.SetColor(c, 1, BallColor::Violet);
    }
    EXPECT_TRUE(LevelText::Validate(level, Colored()).empty());
}

// Neighbours: four in a square layout; six in a honeycomb, where odd rows stand half a cell
// to the right.
TEST(LevelTextGroups, NeighboursFollowTheLayout) {
    struct Case {
        const char* what;
        // Set on the level after parsing, so the texts need no layout line.
        bool shifted;
        std::vector<std::string> rows;
        int groups;
    };
    // In the shifted cases an odd row's column 0 stands at 0.5, between columns 0 and 1 of the
    // rows above and below, and touches both. Column 1 of an odd row stands at 1.5, too far from
    // column 0 above, hence two groups. A lone ball counts as a group, so red, blue, red in a row
    // makes three.
    const std::vector<Case> cases = {
        {"a row of one colour", false, {"Sr Sr Sr .. .. .. .. .. .. .. .. .."}, 1},
        {"colours apart", false, {"Sr Sb Sr .. .. .. .. .. .. .. .. .."}, 3},
        {"square diagonal does not touch",
         false,
         {"Sr .. .. .. .. .. .. .. .. .. .. ..", ".. Sr .. .. .. .. .. .. .. .. .. .."},
         2},
        {"square column touches",
         false,
         {"Sr .. .. .. .. .. .. .. .. .. .. ..", "Sr .. .. .. .. .. .. .. .. .. .. .."},
         1},
        {"odd row touches the cell up-right",
         true,
         {".. Sr .. .. .. .. .. .. .. .. .. ..", "Sr .. .. .. .. .. .. .. .. .. .. .."},
         1},
        {"odd row does not touch the cell up-left",
         true,
         {"Sr .. .. .. .. .. .. .. .. .. .. ..", ".. Sr .. .. .. .. .. .. .. .. .. .."},
         2},
        {"even row touches the cell down-left",
         true,
         {".. .. .. .. .. .. .. .. .. .. .. ..", "Sr .. .. .. .. .. .. .. .. .. .. ..",
          ".. Sr .. .. .. .. .. .. .. .. .. .."},
         1},
        {"uncoloured kinds form no group", false, {"B. B. B. .. .. .. .. .. .. .. .. .."}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::optional<Level> level = ParseOk("stars: 1 2 3\n" + Grid(k.rows));
        ASSERT_TRUE(level);
        level->Shifted = k.shifted;
        // CountGroups works on levels that Validate would refuse: these have no anchors and too
        // few balls of a colour.
        EXPECT_EQ(LevelText::CountGroups(*level, Colored()), k.groups);
    }
}

}  // namespace
}  // namespace Tundrix_Engine
