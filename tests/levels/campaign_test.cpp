// The campaign as the game loads it from its data folder at start-up.
#include "engine/base/app.h"
#include "core/ball_kinds.h"
#include "levels/level.h"
#include "tests/levels/levels_fixture.h"
#include "tools/levels/lib/level_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Tundrix_Engine {
namespace {

// Both tests start from a freshly loaded campaign, because the fixture is built anew before each
// test body. levels_ then holds the list and loaded_ the number that LoadAll returned.
class CampaignTest : public levels_test::EngineTest {
  protected:
    CampaignTest() {
        // Set before LoadAll, since level files are looked up under the data path in force at that
        // moment.
        engine::Application::SetDataPath("");  // the game's own data folder
        levels_ = Levels::i();
        loaded_ = levels_->LoadAll();
    }

    // Counts distinct colours, not cells, and leaves out None: cells of Red, Red, Blue and None
    // give 2.
    static int Colours(const Level& level) {
        std::set<BallColor> colors;
        for (BallColor c : level.Colors) {
            if (c != BallColor::None) colors.insert(c);
        }
        return static_cast<int>(colors.size());
    }

    Levels* levels_ = nullptr;
    int loaded_ = 0;
};

TEST_F(CampaignTest, EveryLevelLoadsAndIsFair) {
    ASSERT_GE(loaded_, 30);
    ASSERT_EQ(static_cast<int>(levels_->levels.size()), loaded_) << "no level file is damaged";
    for (const std::shared_ptr<Level>& level : levels_->levels) {
        SCOPED_TRACE(testing::Message() << "level " << level->Num);
        const std::vector<LevelProblem> problems =
            LevelText::Validate(*level, levels_->coloredBallTypes);
        for (const LevelProblem& p : problems) ADD_FAILURE() << p.message;
    }
}

// The special kinds a level holds: every kind but plain balls, the anchors and empty cells.
std::set<BallType> SpecialKinds(const Level& level) {
    std::set<BallType> kinds;
    for (BallType t : level.Balls) {
        if (t != BallType::None && t != BallType::Simple && t != BallType::Anchor) kinds.insert(t);
    }
    return kinds;
}

// Kinds come one a pack: the first four packs are plain, and a pack that brings a kind
// teaches it with its first level, which holds that kind alone (the mixed packs at the end
// bring none). No level may use a kind before the level that teaches it.
TEST_F(CampaignTest, SpecialKindsComeOneAPackEachTaughtByItsFirstLevel) {
    ASSERT_GE(loaded_, 30);
    const auto& all = levels_->levels;
    std::set<BallType> taught;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Level& level = *all[i];
        SCOPED_TRACE(testing::Message() << "level " << level.Num);
        const std::set<BallType> kinds = SpecialKinds(level);
        const std::size_t pack = i / 15;
        if (pack < 4) {
            EXPECT_TRUE(kinds.empty()) << "packs 1-4 are plain balls";
            continue;
        }
        const bool bringsAKind = std::any_of(kinds.begin(), kinds.end(),
                                             [&](BallType t) { return !taught.contains(t); });
        if (i % 15 == 0 && bringsAKind) {
            EXPECT_EQ(kinds.size(), 1u) << "a pack's first level teaches its new kind alone";
            taught.insert(kinds.begin(), kinds.end());
            continue;
        }
        for (BallType t : kinds) {
            EXPECT_TRUE(taught.contains(t))
                << KindOf(t).letter << " is used before a level teaches it";
        }
    }
}

TEST_F(CampaignTest, MixesLayoutsAndGroupingsAndGrowsHarder) {
    ASSERT_GE(loaded_, 30);
    std::set<bool> layouts;
    std::set<ColorGrouping> groupings;
    for (const std::shared_ptr<Level>& level : levels_->levels) {
        layouts.insert(level->Shifted);
        groupings.insert(level->ColorGrouping);
    }
    EXPECT_EQ(layouts.size(), 2u);
    EXPECT_EQ(groupings.size(), 3u);

    // The first levels teach with three colours; the last ten use more, on larger fields. The
    // campaign climbs slowly (three colours to eight over all its packs) and its first levels
    // were chosen by real play, some on full-width fields, so the margin is what its first
    // packs already show: more colours by far, more balls.
    const auto& all = levels_->levels;
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Colours(*all[i]), 3) << "level " << i + 1;
    double firstColours = 0, lastColours = 0, firstBalls = 0, lastBalls = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        firstColours += Colours(*all[i]);
        firstBalls += LevelText::CountBalls(*all[i]);
        lastColours += Colours(*all[all.size() - 1 - i]);
        lastBalls += LevelText::CountBalls(*all[all.size() - 1 - i]);
    }
    EXPECT_GE(lastColours, firstColours + 8);
    EXPECT_GT(lastBalls, firstBalls);
}

}  // namespace
}  // namespace Tundrix_Engine
