// The gun played from the keyboard or a game controller: the aim turns while a key is held and
// shows its line, the fire key shoots where the line points, the swipe keys turn the row, and
// the pointer takes the aim back.
#include "tests/gun/gun_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tundrix_Engine;
using engine::InputAction;
using engine::InputEventKind;
using engine::Vec2;
using gun_test::GunWorld;

namespace {

class GunKeys : public GunWorld {
  protected:
    GunKeys() { ReadyEndlessGun(); }

    int Fired() const { return static_cast<int>(field->AllBalls().size()); }
    void Action(InputAction a, bool down) {
        engine_->GetInput().Inject(
            {.kind = down ? InputEventKind::ActionDown : InputEventKind::ActionUp, .action = a});
    }
    // Holds `a` for `frames` frames, then lets go (one more frame).
    void Hold(InputAction a, int frames) {
        Action(a, true);
        Frames(frames);
        Action(a, false);
        Frame();
    }
    void Press(InputAction a) { Hold(a, 1); }
    // The direction the path leaves the gun in, as degrees from straight up.
    float PathDegrees() const {
        const Vec2 d = Vec2{laser->Points[1].x - laser->Points[0].x,
                            laser->Points[1].y - laser->Points[0].y}
                           .Normalized();
        return std::atan2(d.x, d.y) * 180.0f / 3.14159265f;
    }
};

}  // namespace

TEST_F(GunKeys, HeldKeysTurnTheAimShowingTheLineAndFireShootsWhereItPoints) {
    BallsGun::LaserEnabled = true;
    ASSERT_FALSE(laser->Active()) << "no line before the keys are touched";
    // A second of the right key: the turn is time, not frames, and stops at the limit.
    Hold(InputAction::AimRight, 30);
    EXPECT_TRUE(gun->KeyAiming());
    EXPECT_NEAR(gun->KeyAimDegrees(), gun->KeyAimDegreesPerSecond * 31 / 60.0f, 1.5f);
    EXPECT_TRUE(laser->Active()) << "the line shows while the keys aim, and stays after";
    ASSERT_GE(laser->Points.size(), 2u);
    EXPECT_NEAR(PathDegrees(), gun->KeyAimDegrees(), 0.5f);
    Frames(10);
    EXPECT_TRUE(laser->Active()) << "and stays when the key is let go";

    Hold(InputAction::AimLeft, 600);
    EXPECT_FLOAT_EQ(gun->KeyAimDegrees(), -gun->KeyAimMaxDegrees) << "never past the limit";
    Hold(InputAction::AimRight, 10);
    const float aim = gun->KeyAimDegrees();
    Frames(3);
    // The line takes the loaded ball's colour.
    Ball* loaded = gun->BallForShot();
    ASSERT_NE(loaded, nullptr);
    const engine::Color want = loaded->RealColor();
    EXPECT_GT(laser->LaserColor().a, 0);
    EXPECT_NEAR(laser->LaserColor().g / laser->LaserColor().a, want.g, 1e-3f);

    const Vec2 first{laser->Points[0].x, laser->Points[0].y};
    Action(InputAction::Fire, true);
    Frame();
    EXPECT_TRUE(loaded->Moving());
    EXPECT_EQ(Fired(), 1);
    const Vec2 toFirst = (first - loaded->Pos()).Normalized();
    const Vec2 v = loaded->Vel().Normalized();
    EXPECT_NEAR(v.x, toFirst.x, 0.05f);
    EXPECT_NEAR(v.y, toFirst.y, 0.05f);
    EXPECT_FALSE(laser->Active()) << "no line while the next ball loads";
    Frames(5);
    Action(InputAction::Fire, false);
    EXPECT_EQ(Fired(), 1) << "holding the key does not fire again";
    Settle();
    EXPECT_TRUE(laser->Active()) << "the line is back for the next ball, at the same aim";
    EXPECT_FLOAT_EQ(gun->KeyAimDegrees(), aim);
    EXPECT_NEAR(PathDegrees(), aim, 0.5f);
}

// Without the aim line (the player's setting) and without turning first, the fire key still
// shoots: straight where the keys left the aim.
TEST_F(GunKeys, FireWithoutTheLineOrATurnShootsAlongTheKeysAim) {
    for (bool line : {false, true}) {
        SCOPED_TRACE(line ? "line on" : "line off");
        BallsGun::LaserEnabled = line;
        Ball* loaded = gun->BallForShot();
        ASSERT_NE(loaded, nullptr);
        const float rad = gun->KeyAimDegrees() * 3.14159265f / 180.0f;
        Press(InputAction::Fire);
        ASSERT_TRUE(loaded->Moving());
        const Vec2 v = loaded->Vel().Normalized();
        EXPECT_NEAR(v.x, std::sin(rad), 0.02f);
        EXPECT_NEAR(v.y, std::cos(rad), 0.02f);
        EXPECT_FALSE(line ? false : laser->Active());
        Settle();
        Hold(InputAction::AimLeft, 20);
    }
}

TEST_F(GunKeys, SwipeKeysTurnTheRowEachWayOncePerPressAndTheGunFiresAfter) {
    BallsGun::LaserEnabled = true;
    for (InputAction a : {InputAction::SwipeNext, InputAction::SwipeBack}) {
        SCOPED_TRACE(static_cast<int>(a));
        Ball* loaded = gun->BallForShot();
        std::vector<Ball*> row;
        for (const auto& b : gun->Row()) row.push_back(b.Get());
        Action(a, true);
        Frame();
        EXPECT_TRUE(gun->SwapInProcess());
        Frames(40);  // held long past the swap: no second one
        Action(a, false);
        Frame();
        EXPECT_FALSE(gun->SwapInProcess());
        // Next brings the last of the row up, as a drag to the left does; back the first.
        Ball* expected = a == InputAction::SwipeNext ? row.back() : row.front();
        EXPECT_EQ(gun->BallForShot(), expected);
        EXPECT_NE(gun->BallForShot(), loaded);
        EXPECT_TRUE(gun->CanShot()) << "a key's swap does not wait for a touch to lift";
    }
    const int before = Fired();
    Press(InputAction::Fire);
    EXPECT_EQ(Fired(), before + 1);
}

TEST_F(GunKeys, ThePointerTakesTheAimBackAndNothingIsReadWhilePlayIsOff) {
    BallsGun::LaserEnabled = true;
    Hold(InputAction::AimRight, 20);
    ASSERT_TRUE(laser->Active());

    // A press in the field aims by the pointer again: the line follows it.
    const Vec2 s = ShotScreenPos();
    GunWorld::Press(s + Vec2{-150, 300});
    Frame();
    EXPECT_FALSE(gun->KeyAiming());
    EXPECT_TRUE(laser->Active());
    Frame();
    EXPECT_LT(PathDegrees(), -20.0f) << "the line points at the pointer, not the keys' aim";
    // Keys do nothing while the pointer holds the gun.
    Press(InputAction::Fire);
    EXPECT_EQ(Fired(), 0);
    Release();
    Frame();
    EXPECT_EQ(Fired(), 1);
    Settle();

    Balls::Active = false;
    Hold(InputAction::AimRight, 10);
    Press(InputAction::Fire);
    Press(InputAction::SwipeNext);
    EXPECT_EQ(Fired(), 1);
    EXPECT_FALSE(laser->Active());
    EXPECT_FALSE(gun->SwapInProcess());
}
