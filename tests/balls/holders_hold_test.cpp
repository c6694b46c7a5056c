// Holders hold: on the game's own templates and scene, a cluster that hangs only from one kind
// of holder stays up with nobody touching the game, and one that merely rests against a ball
// that refuses joints falls.
#include "tests/ui/gameplay/gameplay_fixture.h"

#include "core/ball_kinds.h"
#include "field/ball.h"
#include "tools/levels/lib/level_text.h"

#include <algorithm>
#include <map>

namespace gameplay_test {
namespace {

// Row 2 of `holder` across columns 3..8, three rows of plain balls hanging under it, no two
// alike side by side.
std::shared_ptr<Level> HangingFrom(BallType holder) {
    auto level = GameplayTest::MakeLevel(1);
    level->Balls.assign(Level::CELLS, BallType::None);
    level->Colors.assign(Level::CELLS, BallColor::None);
    const BallColor colors[] = {BallColor::Red, BallColor::Blue, BallColor::Yellow};
    for (int c = 3; c <= 8; ++c) {
        level->SetBall(c, 2, holder);
        if (holder == BallType::Anchored) level->SetColor(c, 2, BallColor::Green);
        for (int r = 3; r <= 5; ++r) {
            level->SetBall(c, r, BallType::Simple);
            level->SetColor(c, r, colors[static_cast<std::size_t>((c + r) % 3)]);
        }
    }
    return level;
}

class HoldTest : public GameplayTest {
  protected:
    void Start(std::shared_ptr<Level> level) {
        levels->levels[0] = std::move(level);
        Play(GameMode::Levels, 1);
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (b) start[b.Get()] = b->Pos();
        }
    }
    std::map<Ball*, engine::Vec2> start;
};

TEST_F(HoldTest, AClusterHangingFromOneKindOfHolderStaysUpForTenSeconds) {
    struct Case {
        BallType holder;
        // How far a ball may sink below where it was built: contact-length springs barely
        // stretch; the distance kinds' springs are twice as long, so their cluster settles
        // to the springs' length and hangs there (and a rail lets it spread sideways).
        float settle;
    };
    const Case cases[] = {{BallType::Anchor, 0.35f},        {BallType::Anchored, 0.35f},
                          {BallType::Slider, 0.35f},        {BallType::Magnet, 0.35f},
                          {BallType::FixedDistance, 1.6f},  {BallType::SliderDistance, 1.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.holder));
        start.clear();
        Start(HangingFrom(c.holder));
        const std::size_t built = balls->AllBalls().size();
        ASSERT_EQ(built, 24u);
        Frames(600);
        EXPECT_TRUE(Balls::Active) << "the level stopped";
        ASSERT_EQ(balls->AllBalls().size(), built) << "balls fell or burst";
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            ASSERT_TRUE(b);
            const engine::Vec2 from = start[b.Get()];
            const engine::Vec2 now = b->Pos();
            EXPECT_LT(from.y - now.y, c.settle)
                << ToString(b->BallType()) << " built at (" << from.x << ", " << from.y
                << ") is at (" << now.x << ", " << now.y << ")";
            EXPECT_LT(b->Vel().Magnitude(), 0.3f) << "still moving";
            if (b->IsHolder()) {
                EXPECT_NEAR(now.y, from.y, 1e-3f) << "a holder itself sank";
            }
        }
        Balls::Playing = false;
    }
}

TEST_F(HoldTest, AClusterRestingOnBallsThatRefuseJointsFalls) {
    for (BallType refuser : {BallType::Antimagnet, BallType::MagnetFlat}) {
        SCOPED_TRACE(ToString(refuser));
        start.clear();
        Start(HangingFrom(refuser));
        Frames(120);
        int fell = 0;
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (!b || b->BallType() != BallType::Simple) continue;
            if (b->Pos().y < start[b.Get()].y - 1.0f) ++fell;
        }
        // Every plain ball is gone or well below where it stood.
        const int plainLeft = static_cast<int>(std::count_if(
            balls->AllBalls().begin(), balls->AllBalls().end(), [](const engine::Ref<Ball>& b) {
                return b && b->BallType() == BallType::Simple;
            }));
        EXPECT_EQ(fell, plainLeft);
        // The refusers themselves never move.
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (b && b->BallType() == refuser) {
                EXPECT_NEAR(b->Pos().y, start[b.Get()].y, 1e-4f);
            }
        }
        Balls::Playing = false;
    }
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

// The level checker's idea of a kind (what holds a cluster, what a cluster hangs through) is
// the kind's own: every ball the game makes answers IsHolder and CanJoin as the checker
// assumes.
TEST_F(HoldTest, TheLevelCheckerReadsEveryKindAsItsBallBehaves) {
    float x = -5;
    for (const BallKind& kind : kBallKinds) {
        if (kind.made != KindTemplate::Made) continue;
        SCOPED_TRACE(ToString(kind.type));
        Ball* ball = balls->CreateBall({x, -30}, kind.type,
                                       kind.colored ? BallColor::Red : BallColor::None);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(LevelText::HoldsUp(kind.type), ball->IsHolder());
        EXPECT_EQ(LevelText::TakesJoints(kind.type), ball->CanJoin());
        x += 1.5f;
    }
}

}  // namespace
}  // namespace gameplay_test
