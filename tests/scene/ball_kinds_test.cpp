// The kind table against everything that reads it: the level source letters and the level
// checker, the art catalogue, and the ball the game scene builds for a kind through the field
// manager's template registry. A row that disagrees with any of them fails here.
#include "core/ball_kinds.h"

#include "art/catalog.h"
#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "field/balls.h"
#include "levels/level.h"
#include "scene/templates.h"
#include "scene/values.h"
#include "tests/support/headless_engine.h"
#include "tools/levels/lib/level_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

// A ceiling of anchors with three balls of `kind` under it, red when the kind takes a colour.
Level ThreeUnderAnchors(const BallKind& kind) {
    Level level;
    level.FirstStarScore = 100;
    level.SecondStarScore = 150;
    level.ThirdStarScore = 200;
    for (int c = 0; c < Level::MAX_COLS; ++c) level.SetBall(c, 0, BallType::Anchor);
    for (int c = 0; c < 3; ++c) {
        level.SetBall(c, 1, kind.type);
        level.SetColor(c, 1, kind.colored ? BallColor::Red : BallColor::None);
    }
    return level;
}

TEST(BallKinds, EveryRowAgreesWithWhatReadsIt) {
    engine::Engine engine(testing_support::HeadlessEngine(1));
    art::Catalog art({.threads = -1, .sounds = false});
    Balls& balls = engine.GetScene().CreateObject("Balls").AddComponent<Balls>();
    scene::SetBallTemplates(balls, art);
    const std::vector<BallType> colored = Levels::DefaultColoredBallTypes();

    for (const BallKind& kind : kBallKinds) {
        SCOPED_TRACE(std::string(ToString(kind.type)));
        EXPECT_EQ(KindOf(kind.type).type, kind.type);
        EXPECT_EQ(KindFromLetter(kind.letter), kind.type);
        EXPECT_EQ(LevelText::KindLetter(kind.type), kind.letter);
        EXPECT_EQ(std::count(colored.begin(), colored.end(), kind.type) == 1, kind.colored);
        if (kind.type == BallType::None) continue;
        EXPECT_TRUE(art.HasSprite(kind.sprite)) << kind.sprite;

        const std::vector<LevelProblem> problems =
            LevelText::Validate(ThreeUnderAnchors(kind), colored);
        if (kind.made == KindTemplate::Never) {
            EXPECT_EQ(kind.ballTemplate, nullptr);
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems[0].message.find("is not a ball of the field"), std::string::npos)
                << problems[0].message;
            continue;
        }
        ASSERT_NE(kind.ballTemplate, nullptr);
        const engine::Template<Ball>& tmpl = balls.*kind.ballTemplate;
        if (kind.made == KindTemplate::ToMake) {
            EXPECT_FALSE(tmpl) << "the scene builds a ball the table still calls to be made";
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems[0].message.find("has no ball in the game yet"), std::string::npos)
                << problems[0].message;
            engine::LogCapture log;
            EXPECT_EQ(balls.CreateBall({0, 3}, kind.type, BallColor::None), nullptr);
            EXPECT_TRUE(log.Contains("no template")) << log.Text();
            continue;
        }

        EXPECT_TRUE(problems.empty()) << problems.front().message;
        if (!tmpl) {
            ADD_FAILURE() << "the table calls the kind made, but the scene has no template";
            continue;
        }
        Ball* ball = balls.CreateBall({0, 3}, kind.type,
                                       kind.colored ? BallColor::Red : BallColor::None);
        ASSERT_NE(ball, nullptr);
        // The detonator is a bomb with a wider charge, and no class reports its number.
        EXPECT_EQ(ball->BallType(),
                  kind.type == BallType::Detonator ? BallType::Bomb : kind.type);
        EXPECT_EQ(ball->IsHolder(), kind.holder);
        const auto* look = ball->Object().GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->GetSprite(), art.SharedSprite(kind.sprite));
        engine.GetScene().DestroyImmediate(ball->Object());
    }
}

// The kinds the scene values hand out (the gun's bonus for each colour, Endless mode's special
// kinds) must each have a ball: the gun refuses a kind it cannot make and keeps a plain ball,
// and Endless would build a hole into its field.
TEST(BallKinds, EveryKindTheSceneHandsOutIsMade) {
    const scene_values::GunBonus bonus;
    std::vector<BallType> named = {bonus.white, bonus.black, bonus.green,  bonus.aqua,
                                   bonus.red,   bonus.blue,  bonus.yellow, bonus.violet};
    for (const scene_values::EndlessKind& k : scene_values::Field::endlessKinds) {
        named.push_back(k.kind);
        EXPECT_GT(k.weight, 0.0f) << ToString(k.kind) << " would never come";
    }
    for (BallType t : named) {
        EXPECT_EQ(KindOf(t).made, KindTemplate::Made) << ToString(t);
    }
}

}  // namespace
}  // namespace Tundrix_Engine
