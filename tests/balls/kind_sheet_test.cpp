// The kind sheet on the game's own scene: every kind stands where the sheet put it, nothing
// bursts, freezes away or falls, so a picture of the field shows them all.
#include "tests/ui/gameplay/gameplay_fixture.h"

#include "field/ball.h"
#include "tools/levels/lib/kind_sheet.h"

#include <map>

namespace gameplay_test {
namespace {

TEST_F(GameplayTest, EveryKindOfTheSheetStillStandsAfterFiveSeconds) {
    const KindSheet sheet = MakeKindSheet();
    auto level = std::make_shared<Level>(sheet.level);
    level->Num = 1;
    levels->levels[0] = level;
    Play(GameMode::Levels, 1);
    Seconds(5);
    EXPECT_TRUE(Balls::Active) << "the level stopped";
    std::map<BallType, int> standing;
    for (const engine::Ref<Ball>& b : balls->AllBalls()) {
        if (b && !b->Destroying()) ++standing[b->BallType()];
    }
    // The detonator's ball is a bomb with a wider blast: it reports BallType::Bomb.
    std::map<BallType, int> placed;
    for (const SheetCell& cell : sheet.cells) {
        ++placed[cell.kind == BallType::Detonator ? BallType::Bomb : cell.kind];
    }
    for (const auto& [kind, n] : placed) {
        EXPECT_EQ(standing[kind], n) << ToString(kind);
    }
}

}  // namespace
}  // namespace gameplay_test
