// The magnets' fields on the game's own templates: a fired ball's path bends toward a magnet
// and away from an antimagnet, the flat kinds speed up or slow down a ball crossing their row,
// and what is not loose (a magnet in the gun, a frozen one) pulls nothing.
#include "tests/ui/gameplay/gameplay_fixture.h"

#include "field/ball.h"

#include <cmath>
#include <limits>

namespace gameplay_test {
namespace {

class MagnetFieldTest : public GameplayTest {
  protected:
    Ball* Start(BallType kind) {
        levels->levels[0] = OneBallLevel(kind, 6, 8);
        Play(GameMode::Levels, 1);
        // The lowest of that kind (the level's keeper is an anchor at the top).
        Ball* found = nullptr;
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (b && b->BallType() == kind && (!found || b->Pos().y < found->Pos().y))
                found = b.Get();
        }
        if (found) return found;
        ADD_FAILURE() << "no " << ToString(kind) << " in the field";
        return nullptr;
    }

    struct Crossing {
        float vy = std::numeric_limits<float>::quiet_NaN();  // as it crossed the row
        float x = std::numeric_limits<float>::quiet_NaN();   // 4 units above the row
    };
    // Fires a blue ball straight up from 5 units below `at` and `dx` to its side, and reads
    // how fast it crosses `at`'s row and where it is once out of the field's reach.
    Crossing FireUpPast(engine::Vec2 at, float dx) {
        const engine::Vec2 origin = balls->GetTransform().Position().XY();
        Ball* shot = balls->CreateBall(at + engine::Vec2(dx, -5) - origin, BallType::Simple,
                                       BallColor::Blue);
        EXPECT_NE(shot, nullptr);
        if (!shot) return {};
        engine::Ref<Ball> ref(shot);
        shot->Shot({0, 20});
        Crossing out;
        for (int f = 0; f < 90 && ref; ++f) {
            Frame();
            if (!ref) break;
            if (std::isnan(out.vy) && ref->Pos().y >= at.y) out.vy = ref->Vel().y;
            if (ref->Pos().y >= at.y + 4) {
                out.x = ref->Pos().x;
                break;
            }
        }
        return out;
    }
};

TEST_F(MagnetFieldTest, AFiredBallBendsTowardAMagnetAndAwayFromAnAntimagnet) {
    struct Case {
        BallType kind;
        float dx;      // the shot's line, beside the kind
        int sideways;  // -1 drawn toward the kind (on the shot's side, +x), +1 away, 0 straight
        int speed;     // at the row: +1 faster than fired, -1 slower, 0 as fired
    };
    const Case cases[] = {
        {BallType::Anchor, 1.8f, 0, 0},  // no field: the control
        // Drawn in on the way up, held back on the way out.
        {BallType::Magnet, 1.8f, -1, +1},
        {BallType::Antimagnet, 1.8f, +1, -1},
        // The flat kinds act across their row only: nothing sideways.
        {BallType::MagnetFlat, 1.5f, 0, +1},
        {BallType::AntimagnetFlat, 1.5f, 0, -1},
        // Through the flat antimagnet itself: balls pass it, slowed on the way in.
        {BallType::AntimagnetFlat, 0.0f, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        SCOPED_TRACE(c.dx);
        Ball* fixed = Start(c.kind);
        ASSERT_NE(fixed, nullptr);
        const engine::Vec2 at = fixed->Pos();
        const Crossing cross = FireUpPast(at, c.dx);
        ASSERT_FALSE(std::isnan(cross.x)) << "the shot never left the field's reach";
        const float side = cross.x - (at.x + c.dx);
        if (c.sideways == 0) {
            EXPECT_NEAR(side, 0.0f, 1e-3f);
        } else {
            EXPECT_GT(side * static_cast<float>(c.sideways), 0.1f) << "moved " << side;
        }
        const float gained = cross.vy - 20.0f;
        if (c.speed == 0) {
            EXPECT_NEAR(gained, 0.0f, 0.05f);
        } else {
            EXPECT_GT(gained * static_cast<float>(c.speed), 0.2f) << "gained " << gained;
        }
        // The field never moves the fixed ball itself.
        EXPECT_EQ(fixed->Pos(), at);
        Balls::Playing = false;
    }
}

TEST_F(MagnetFieldTest, AFrozenMagnetAndOneInTheGunPullNothing) {
    {
        SCOPED_TRACE("frozen");
        Ball* magnet = Start(BallType::Magnet);
        ASSERT_NE(magnet, nullptr);
        magnet->Freeze();
        Seconds(0.6);
        ASSERT_TRUE(magnet->Frozen());
        const engine::Vec2 at = magnet->Pos();
        const Crossing cross = FireUpPast(at, 1.8f);
        EXPECT_NEAR(cross.x, at.x + 1.8f, 1e-3f);
        EXPECT_NEAR(cross.vy, 20.0f, 0.05f);
        Balls::Playing = false;
    }
    {
        SCOPED_TRACE("in the gun");
        Start(BallType::Anchor);
        Ball* inGun = balls->CreateBallGun({0, 0}, BallColor::None, BallType::Magnet);
        ASSERT_NE(inGun, nullptr);
        // A loose ball right beside the gun's magnet falls as any other.
        const engine::Vec2 origin = balls->GetTransform().Position().XY();
        Ball* loose = balls->CreateBall(inGun->Pos() + engine::Vec2(1.5f, 0) - origin,
                                        BallType::Simple, BallColor::Blue);
        ASSERT_NE(loose, nullptr);
        const float x = loose->Pos().x;
        Frames(6);
        EXPECT_NEAR(loose->Pos().x, x, 1e-3f);
    }
}

}  // namespace
}  // namespace gameplay_test
