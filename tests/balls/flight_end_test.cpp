// A shot's flight ends at its first touch of any ball of the field, holders included (those
// that take no joint, the fixed ones and the ones on rails): from then on gravity has it like
// any field ball. A trigger is not met: a shot goes through a flat antimagnet still in flight.
#include "tests/ui/gameplay/gameplay_fixture.h"

#include "engine/physics/rigidbody.h"
#include "field/ball.h"

namespace gameplay_test {
namespace {

TEST_F(GameplayTest, AShotsFlightEndsAtItsFirstTouchOfAHolder) {
    struct Case {
        BallType kind;
        bool met;  // the shot touches it (a trigger is flown through)
    };
    const Case cases[] = {
        {BallType::Anchor, true},         {BallType::Anchored, true},
        {BallType::Slider, true},         {BallType::FixedDistance, true},
        {BallType::SliderDistance, true}, {BallType::FixedFreeze, true},
        {BallType::Magnet, true},         {BallType::MagnetFlat, true},  // takes no joint
        {BallType::Antimagnet, true},  // refuses every joint and pushes loose balls away
        {BallType::AntimagnetFlat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        Build(540, 960, false);
        levels->levels[0] = OneBallLevel(c.kind, 5, 6, BallColor::Red);
        Play(GameMode::Levels, 1);
        Ball* holder = nullptr;
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (b && b->BallType() == c.kind) holder = b.Get();
        }
        ASSERT_NE(holder, nullptr);
        const engine::Vec2 at = holder->Pos();
        // Straight up into it from five units below, a little off its centre line.
        const engine::Vec2 origin = balls->GetTransform().Position().XY();
        Ball* shot = balls->CreateBall(at + engine::Vec2(0.3f, -5) - origin, BallType::Simple,
                                       BallColor::Blue);
        ASSERT_NE(shot, nullptr);
        engine::Ref<Ball> ref(shot);
        const float gravity = shot->BallBody()->GravityScale();
        ASSERT_GT(gravity, 0.0f);
        shot->Shot({0, 20});
        EXPECT_TRUE(shot->Moving());
        EXPECT_EQ(shot->BallBody()->GravityScale(), 0.0f) << "a shot flies straight";
        // A quarter of a second takes it the five units and a little beyond.
        Frames(18);
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->Moving(), !c.met);
        EXPECT_EQ(ref->BallBody()->GravityScale(), c.met ? gravity : 0.0f);
        if (!c.met) {
            EXPECT_GT(ref->Pos().y, at.y + 0.5f) << "through it";
        }
    }
}

}  // namespace
}  // namespace gameplay_test
