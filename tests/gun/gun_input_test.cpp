// The gun's reading of the pointer: where a touch aims and where it swipes, when a shot fires
// (at once, or on release with the aim laser), and where the ball goes.
#include "tests/gun/gun_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tundrix_Engine;
using engine::Vec2;
using gun_test::GunWorld;

namespace {

class GunInput : public GunWorld {
  protected:
    GunInput() { ReadyEndlessGun(); }

    int Fired() const { return static_cast<int>(field->AllBalls().size()); }
    // A point of the swipe zone under the loaded ball.
    Vec2 SwipePoint(float dx = 0) const {
        return {LoadedScreenPos().x + dx, ShotScreenPos().y + 20};
    }
};

}  // namespace

TEST_F(GunInput, TheGunSitsOnTheBottomEdgeOfTheScreen) {
    EXPECT_NEAR(ScreenOf(gun->GetTransform().Position()).y, 0, 0.5f);
    // The loaded ball waits at the shot position, above the centre of the gun.
    Vec2 loaded = LoadedScreenPos();
    EXPECT_NEAR(loaded.x, 270, 0.5f);
    EXPECT_NEAR(loaded.y, ShotScreenPos().y, 0.5f);
}

TEST_F(GunInput, OnlyATouchMoreThanFiftyPixelsAboveTheShotPositionFires) {
    struct Case {
        float above;
        bool laser;
        bool fires;
    };
    const Case cases[] = {
        {0, false, false},  {49, false, false}, {50, false, false}, {51, false, true},
        {400, false, true}, {49, true, false},  {51, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.above << (c.laser ? " laser" : " simple"));
        BallsGun::LaserEnabled = c.laser;
        Ball* loaded = gun->BallForShot();
        ASSERT_NE(loaded, nullptr);
        const int before = Fired();
        Vec2 s = ShotScreenPos();
        Press({s.x, s.y + c.above});
        Frame();
        Frame();  // held
        Release();
        Frame();
        EXPECT_EQ(Fired(), before + (c.fires ? 1 : 0));
        EXPECT_EQ(loaded->Moving(), c.fires);
        Settle();
    }
}

TEST_F(GunInput, WithoutTheLaserATouchFiresAtOnceTowardTheFinger) {
    Ball* loaded = gun->BallForShot();
    Vec2 s = ShotScreenPos();
    Vec2 touch = s + Vec2{120, 160};
    Press(touch);
    Frame();
    ASSERT_TRUE(loaded->Moving());
    Vec2 expected = (touch - s).Normalized() * gun->ShotStretch;
    EXPECT_NEAR(loaded->Vel().x, expected.x, 1e-3f);
    EXPECT_NEAR(loaded->Vel().y, expected.y, 1e-3f);
    EXPECT_FALSE(loaded->IsKinematic());
    EXPECT_EQ(loaded->GetTransform().Parent(), &field->GetTransform());
    ASSERT_EQ(field->AllBalls().size(), 1u);
    EXPECT_EQ(field->AllBalls()[0].Get(), loaded);
    // The gun lets go of it and loads the next.
    EXPECT_NE(gun->BallForShot(), loaded);
}

TEST_F(GunInput, WithTheLaserTheShotWaitsForTheReleaseAndFollowsThePath) {
    BallsGun::LaserEnabled = true;
    Ball* loaded = gun->BallForShot();
    Vec2 s = ShotScreenPos();
    Press(s + Vec2{-90, 300});
    Frame();
    EXPECT_TRUE(laser->Active());
    EXPECT_FALSE(loaded->Moving());
    EXPECT_EQ(Fired(), 0);
    // The line takes the loaded ball's colour.
    Frames(5);
    EXPECT_FALSE(loaded->Moving());
    ASSERT_GE(laser->Points.size(), 2u);
    const engine::Color want = loaded->RealColor();
    EXPECT_GT(laser->LaserColor().a, 0);
    EXPECT_NEAR(laser->LaserColor().r / laser->LaserColor().a, want.r, 1e-3f);
    const Vec2 first{laser->Points[0].x, laser->Points[0].y};

    Release();
    Frame();
    EXPECT_FALSE(laser->Active());
    EXPECT_TRUE(loaded->Moving());
    EXPECT_EQ(Fired(), 1);
    // It heads for the first point of the drawn path.
    Vec2 toFirst = (first - loaded->Pos()).Normalized();
    Vec2 v = loaded->Vel().Normalized();
    EXPECT_NEAR(v.x, toFirst.x, 0.05f);
    EXPECT_NEAR(v.y, toFirst.y, 0.05f);
}

TEST_F(GunInput, ReleasingTheLaserBelowTheAimingZoneGivesTheAimUp) {
    BallsGun::LaserEnabled = true;
    Ball* loaded = gun->BallForShot();
    Vec2 s = ShotScreenPos();
    Press(s + Vec2{0, 300});
    Frame();
    ASSERT_TRUE(laser->Active());
    // Down into the band between the laser and the aiming zone, then let go.
    Move(s + Vec2{0, 25});
    Frame();
    Release();
    Frame();
    EXPECT_FALSE(laser->Active());
    EXPECT_FALSE(loaded->Moving());
    EXPECT_EQ(Fired(), 0);
    EXPECT_TRUE(gun->CanShot());
}

TEST_F(GunInput, ASidewaysMoveOfMoreThanTenPixelsSwapsOncePerTouch) {
    Ball* loaded = gun->BallForShot();
    Ball* first = gun->Row().front().Get();
    Ball* last = gun->Row().back().Get();

    // Finger moves right: the first ball of the row comes to the gun.
    Press(SwipePoint());
    Frame();
    Move(SwipePoint(15));
    Frame();
    EXPECT_TRUE(gun->SwapInProcess());
    Move(SwipePoint(60));
    Frame();
    Move(SwipePoint(-60));
    Frame();
    Settle();
    EXPECT_EQ(gun->BallForShot(), first);
    EXPECT_EQ(gun->Row().back().Get(), loaded);
    // Still the same touch: no shot either.
    EXPECT_FALSE(gun->CanShot());
    Release();
    Frame();
    EXPECT_TRUE(gun->CanShot());

    // A new touch moving left brings the last ball of the row.
    Press(SwipePoint());
    Frame();
    Move(SwipePoint(-12));
    Frame();
    Settle();
    EXPECT_EQ(gun->BallForShot(), loaded);
    EXPECT_EQ(gun->Row().front().Get(), first);
    EXPECT_NE(last, nullptr);
    Release();
    Frame();
}

TEST_F(GunInput, SmallOrDistantMovesDoNotSwap) {
    struct Case {
        const char* name;
        float startDx;  // from the loaded ball, screen pixels
        float move;
    };
    const Case cases[] = {
        {"ten pixels", 0, 10},
        {"eight pixels left", 0, -8},
        // The finger ends more than 200 pixels from the ball.
        {"far to the left of the ball", -260, 40},
        {"far to the right of the ball", 250, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball* loaded = gun->BallForShot();
        Press(SwipePoint(c.startDx));
        Frame();
        Move(SwipePoint(c.startDx + c.move));
        Frame();
        Frame();
        EXPECT_FALSE(gun->SwapInProcess());
        Release();
        Frame();
        EXPECT_EQ(gun->BallForShot(), loaded);
        EXPECT_EQ(Fired(), 0);
    }
}

TEST_F(GunInput, ATouchThatFiredAndIsDraggedDownDoesNotSwap) {
    Vec2 s = ShotScreenPos();
    Press(s + Vec2{0, 200});
    Frame();
    ASSERT_EQ(Fired(), 1);
    Settle();
    Ball* loaded = gun->BallForShot();
    Move(SwipePoint(40));
    Frame();
    Move(SwipePoint(80));
    Frame();
    EXPECT_FALSE(gun->SwapInProcess());
    Settle();
    EXPECT_EQ(gun->BallForShot(), loaded);
    Release();
    Frame();
}

TEST_F(GunInput, NothingIsReadWhilePlayIsOff) {
    BallsGun::LaserEnabled = true;
    Vec2 s = ShotScreenPos();
    Press(s + Vec2{0, 300});
    Frame();
    ASSERT_TRUE(laser->Active());
    Balls::Active = false;
    Frame();
    EXPECT_FALSE(laser->Active());
    Release();
    Frame();
    EXPECT_EQ(Fired(), 0);

    BallsGun::LaserEnabled = false;
    Tap(s + Vec2{0, 300});
    EXPECT_EQ(Fired(), 0);
}

TEST_F(GunInput, AShotHidesTheTutorial) {
    ui->Info->SetActive(true);
    Tap(ShotScreenPos() + Vec2{0, 300});
    ASSERT_EQ(Fired(), 1);
    Frames(60);
    EXPECT_FALSE(ui->Info->Active());
}

TEST_F(GunInput, AnAimAngleGivesATouchThatFiresAtThatAngle) {
    EXPECT_EQ(gun->ShotScreenPos(), ShotScreenPos());
    for (float degrees : {0.0f, -30.0f, 45.0f, 70.0f}) {
        SCOPED_TRACE(degrees);
        Ball* loaded = gun->BallForShot();
        Tap(gun->AimScreenPoint(degrees));
        ASSERT_TRUE(loaded->Moving());
        Vec2 v = loaded->Vel().Normalized();
        float rad = degrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(v.x, std::sin(rad), 0.02f);
        EXPECT_NEAR(v.y, std::cos(rad), 0.02f);
        Settle();
    }
}
