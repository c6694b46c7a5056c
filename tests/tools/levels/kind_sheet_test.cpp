// The kind sheet: a fair level by the checker's rules, one ball of every kind the game makes and
// none that it does not, no two kinds side by side but the long-jointed pair.
#include "tools/levels/lib/kind_sheet.h"

#include "core/ball_kinds.h"
#include "tools/levels/lib/level_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace Tundrix_Engine {
namespace {

TEST(KindSheet, HoldsEveryMadeKindOnceAndPassesTheChecker) {
    const KindSheet sheet = MakeKindSheet();
    const std::vector<LevelProblem> problems =
        LevelText::Validate(sheet.level, Levels::DefaultColoredBallTypes());
    for (const LevelProblem& p : problems) ADD_FAILURE() << p.line << ": " << p.message;

    std::map<BallType, int> seen;
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) ++seen[sheet.level.GetBall(c, r)];
    }
    for (const BallKind& k : kBallKinds) {
        if (k.type == BallType::None || k.type == BallType::Anchor) continue;
        SCOPED_TRACE(ToString(k.type));
        EXPECT_EQ(seen[k.type], k.made == KindTemplate::Made ? 1 : 0);
    }
    EXPECT_GT(seen[BallType::Anchor], 0);

    // The legend says where each stands, and no two kinds (anchors aside) touch, but the two
    // distance kinds, which hold each other.
    auto longJointed = [](BallType t) {
        return t == BallType::Distance || t == BallType::FixedDistance;
    };
    for (const SheetCell& a : sheet.cells) {
        EXPECT_EQ(sheet.level.GetBall(a.col, a.row), a.kind) << ToString(a.kind);
        for (const SheetCell& b : sheet.cells) {
            if (&a == &b || (longJointed(a.kind) && longJointed(b.kind))) continue;
            const int d = std::abs(a.col - b.col) + std::abs(a.row - b.row);
            EXPECT_GT(d, 1) << ToString(a.kind) << " touches " << ToString(b.kind);
        }
    }
}

}  // namespace
}  // namespace Tundrix_Engine
