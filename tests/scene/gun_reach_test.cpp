// The field that comes down to the gun ends the game, wherever it comes down: beside the row
// as well as onto it, with the row empty or full, and when the gun steps up into a field that
// has fallen asleep. The shipped gun, collector zone and field.
#include "tests/scene/play_fixture.h"

#include "engine/physics/rigidbody.h"

namespace {

using namespace play_test;

class GunReach : public ShippedGame {
  protected:
    // A fixed ball at `base` (gun frame) with one ball hanging from it, a unit lower.
    Ball& HangBeside(engine::Vec2 base) {
        Ball& top = BallAt(AtGun(base), BallColor::Blue);
        top.SetIsKinematic(true);
        top.ConnectedWithBase = true;
        Ball& hanging = BallAt(AtGun(base - engine::Vec2{0, 1}), BallColor::Red);
        EXPECT_TRUE(hanging.Joints.ContainsKey(&top)) << "the ball must hang from the fixed one";
        return hanging;
    }
};

// A ball hanging beside the gun, level with the loaded ball's lower half: the row's balls
// (x -3 .. 3) cannot touch it and the old collector line, under the row's top, never met it,
// so the gun went on with the field already at its height.
TEST_F(GunReach, AFieldBallHangingBesideTheGunEndsTheGame) {
    Start(GameMode::Endless);
    ASSERT_FALSE(Gun().Row().empty());
    HangBeside({-4.2f, 2.3f});
    Frames(5);
    EXPECT_TRUE(FailedShown());
    EXPECT_FALSE(Balls::Playing);
    EXPECT_EQ(Journal::Count("coin"), 0) << "a hanging ball is no coin";
}

// The gun steps up a unit with every refill. A field at rest sleeps, and a fixed line carried
// into sleeping balls never touches them: the collector must still see the ball it now cuts.
TEST_F(GunReach, TheGunSteppingUpIntoASleepingFieldEndsTheGame) {
    Start(GameMode::Endless);
    Ball& hanging = HangBeside({-4.2f, 3.2f});  // its lowest point 0.2 above the collector
    engine::Rigidbody2D* body = hanging.BallBody();
    ASSERT_NE(body, nullptr);
    FramesUntil([&] { return body->IsSleeping(); }, 600);
    ASSERT_TRUE(body->IsSleeping()) << "the ball should have come to rest";
    ASSERT_FALSE(FailedShown());

    CameraController::i()->MoveUp(1);
    Seconds(1.5);
    EXPECT_TRUE(FailedShown());
    EXPECT_FALSE(Balls::Playing);
}

// A loose ball falling past the gun is still a coin, and the loaded ball, fired, does not
// cross the zone on its way up.
TEST_F(GunReach, ShotsAndLooseBallsPassTheZoneAsBefore) {
    Start(GameMode::Endless);
    Ball& loose = BallAt(AtGun({4.2f, 3.5f}), BallColor::Green);
    loose.SetVel({0, -5});
    Seconds(1);
    EXPECT_EQ(Journal::Count("coin"), 1);
    ASSERT_NE(Gun().BallForShot(), nullptr);
    const engine::Ref<Ball> fired(Gun().BallForShot());
    Shoot(0);
    EXPECT_EQ(Journal::Count("shot"), 1);
    Frames(3);
    ASSERT_TRUE(fired);
    EXPECT_TRUE(fired->Moving()) << "the fired ball was stopped at the gun";
    EXPECT_FALSE(fired->Destroying());
    EXPECT_EQ(Journal::Count("coin"), 1) << "the fired ball was taken for a coin";
    EXPECT_FALSE(FailedShown());
}

}  // namespace
