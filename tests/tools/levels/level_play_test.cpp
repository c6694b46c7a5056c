// Levels played in the real headless game: the calibration runs, the play checks of the
// validator, the star scores drawn from play and the calibration table.
#include "tools/levels/lib/calibration.h"
#include "tools/levels/lib/level_play.h"
#include "tools/levels/lib/level_text.h"

#include <gtest/gtest.h>

#include <string>

namespace Tundrix_Engine {
namespace {

using tundrix_autoplay::Strength;

std::shared_ptr<Level> Parse(const std::string& head, const std::vector<std::string>& rows) {
    std::string text = head + "grid:\n";
    for (const std::string& r : rows) text += r + "\n";
    for (std::size_t i = rows.size(); i < 20; ++i) text += ".. .. .. .. .. .. .. .. .. .. .. ..\n";
    std::vector<LevelProblem> problems;
    std::optional<Level> level = LevelText::Parse(text, problems);
    for (const LevelProblem& p : problems) ADD_FAILURE() << p.line << ": " << p.message;
    if (!level) return nullptr;
    EXPECT_TRUE(LevelText::Validate(*level, Levels::DefaultColoredBallTypes()).empty());
    level->Num = 1;
    return std::make_shared<Level>(*level);
}

const std::string kAnchors = "A. A. A. A. A. A. A. A. A. A. A. A.";
const std::string kNone = ".. .. .. .. .. .. .. .. .. .. .. ..";

// A honeycomb row of pairs in three colours under a ceiling of anchors: six groups, 14 moves,
// and no shot can take more than a pair and itself.
std::shared_ptr<Level> Pairs() {
    return Parse("stars: 100 200 300\nlayout: shifted\n",
                 {kNone, "A. A. A. A. A. A. A. A. A. A. A. ..",
                  "Sr Sr Sb Sb Sy Sy Sr Sr Sb Sb Sy Sy"});
}

TEST(LevelPlay, TheCarefulPlayerClearsAPlainLevelAndRunsRepeatForAnyNumberOfWorkers) {
    std::vector<std::shared_ptr<Level>> levels = {Pairs()};
    ASSERT_TRUE(levels[0]);
    std::vector<PlayJob> jobs = CalibrationJobs(levels, 2);
    ASSERT_EQ(jobs.size(), 4u) << "two runs for each strength";
    const std::vector<PlayResult> alone = PlayAll(levels, jobs, 1, {});
    std::size_t reported = 0;
    const std::vector<PlayResult> forked =
        PlayAll(levels, jobs, 3, [&reported](std::size_t done, std::size_t) { reported = done; });
    EXPECT_EQ(reported, jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(alone[i].run.won, forked[i].run.won) << i;
        EXPECT_EQ(alone[i].run.shots, forked[i].run.shots) << i;
        EXPECT_EQ(alone[i].run.score, forked[i].run.score) << i;
        EXPECT_EQ(alone[i].run.frames, forked[i].run.frames) << i;
    }
    const PlayRun& careful = alone[0].run;
    EXPECT_TRUE(careful.won);
    EXPECT_EQ(careful.budget, 14);
    EXPECT_GT(careful.shots, 1);
    EXPECT_LE(careful.shots, careful.budget);
    EXPECT_GE(careful.score, 240) << "every ball scores";

    const std::vector<LevelCalibration> rows = Summarise(levels, jobs, alone);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].careful.runs, 2);
    EXPECT_EQ(rows[0].casual.runs, 2);
    EXPECT_GE(rows[0].careful.wins, 1);
    EXPECT_GT(rows[0].proposed[0], 0);
    const std::vector<LevelCalibration> back = ParseTable(FormatTable(rows));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].careful.wins, rows[0].careful.wins);
    EXPECT_EQ(back[0].proposed, rows[0].proposed);
    EXPECT_EQ(back[0].shipped, (std::array<int, 3>{100, 200, 300}));
}

// A block of one colour that a single shot bursts whole is refused; the row of pairs
// passes. Every shot of a coarse fan is tried for each colour.
TEST(LevelPlay, ThePlayChecksRefuseALevelThatOneShotClears) {
    std::vector<std::shared_ptr<Level>> levels = {
        Pairs(), Parse("stars: 100 200 300\n",
                        {kAnchors, "Sr Sr Sr Sr Sr Sr Sr Sr Sr Sr Sr Sr",
                         "Sr Sr Sr Sr Sr Sr Sr Sr Sr Sr Sr Sr", "Sb Sb Sb .. .. .. .. .. Sy Sy Sy .."})};
    ASSERT_TRUE(levels[0] && levels[1]);
    std::vector<PlayCheck> checks;
    std::vector<PlayJob> all;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        checks.push_back(PlayChecks(*levels[i], i, 40.0f, 1));
        all.insert(all.end(), checks.back().jobs.begin(), checks.back().jobs.end());
    }
    const std::vector<PlayResult> results = PlayAll(levels, all, 4, {});
    const std::vector<std::string> fair = checks[0].Problems(*levels[0], results, 0);
    EXPECT_TRUE(fair.empty()) << fair.front();
    const std::vector<std::string> block =
        checks[1].Problems(*levels[1], results, checks[0].jobs.size());
    ASSERT_FALSE(block.empty());
    EXPECT_NE(block[0].find("one shot takes too much"), std::string::npos) << block[0];
}

TEST(LevelPlay, StarsComeFromTheCarefulPlayersWonRuns) {
    struct Case {
        std::vector<int> careful, casual;
        std::array<int, 3> stars;
    };
    const Case cases[] = {
        // Ten careful wins: the 10th percentile, the median, the 75th percentile.
        {{500, 520, 540, 560, 580, 600, 620, 640, 660, 680}, {}, {510, 590, 640}},
        // A casual player's typical clear below the careful one's lowest sets the first star.
        {{500, 520, 540, 560, 580, 600, 620, 640, 660, 680}, {430, 450, 470}, {450, 590, 640}},
        // All wins alike: the stars still rise.
        {{600, 600, 600}, {}, {600, 610, 620}},
        // Never won: nothing to go by.
        {{}, {400}, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ProposeStars(c.careful, c.casual), c.stars);
}

}  // namespace
}  // namespace Tundrix_Engine
