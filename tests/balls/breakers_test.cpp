// The breakers: the hammer's speed rules and what a hit does, cracked balls on any touch, rust
// that keeps no colour, bubbles on soft joints, and the hammer's double shatter.
#include "effects/camera_controller.h"
#include "tests/balls/kinds_fixture.h"

namespace kinds_test {
namespace {

using BreakWorld = KindsWorld;

// One row of the speed table: how fast the hammer moves at the touch, and which of the two balls
// is gone afterwards. No row expects both to go.
struct HammerCase {
    float speed;
    bool crashes;      // the ball hit is crashed
    bool breaksSelf;   // the hammer goes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HammerCase; without it a failing row would be printed as raw bytes.
void PrintTo(const HammerCase& k, std::ostream* os) {
    *os << "speed " << k.speed;
}

class HammerSpeedTest : public KindsWorld, public ::testing::WithParamInterface<HammerCase> {};

TEST_P(HammerSpeedTest, WhatAHitDoesAtThisSpeed) {
    const HammerCase& k = GetParam();
    Ball& hammer = Make({0, 0}, BallColor::None, BallType::Hammer);
    // Both balls are held through refs because either may be destroyed before the final checks ask
    // about it.
    engine::Ref<Ball> hammerRef(hammer);
    engine::Ref<Ball> hit(Make({10, 0}, BallColor::Red));
    hammer.SetVel({k.speed, 0});
    Touch(hammer, *hit);
    // The hit effect belongs to the crashing band only, above 2 and up to 50 inclusive: speed 2
    // gives none, 50 gives one, and 51 gives none although the hammer itself breaks.
    EXPECT_EQ(Count("HammerCollisionEffect"), k.speed > 2 && k.speed <= 50 ? 1 : 0);
    Seconds(0.3);
    EXPECT_EQ(Gone(hit), k.crashes);
    EXPECT_EQ(Gone(hammerRef), k.breaksSelf);
}

// The rows sit on the edges of the band: 2 still does nothing, 50 still crashes the ball hit, and
// 51 costs the hammer instead and leaves the other ball whole.
INSTANTIATE_TEST_SUITE_P(Speeds, HammerSpeedTest,
                         ::testing::Values(HammerCase{1.0f, false, false},
                                           HammerCase{2.0f, false, false},
                                           HammerCase{2.5f, true, false},
                                           HammerCase{50.0f, true, false},
                                           HammerCase{51.0f, false, true}));

TEST_F(BreakWorld, AHammerAtTenShakesAndVibratesAndSparesABaseItHits) {
    testing_support::FakeDeviceBridge device;
    engine::SceneObject& camObj = scene->CreateObject("Camera", &rig->GetTransform());
    auto& shaker = camObj.AddComponent<CameraShake>();
    rig->CameShaker = shaker;
    Frame();
    Ball& hammer = Make({0, 0}, BallColor::None, BallType::Hammer);
    Ball& base = Make({10, 0}, BallColor::Red);
    // Speed 10 lies inside the crashing band, so this flag alone is what keeps the ball from being
    // pushed and crashed.
    base.ConnectedWithBase = true;
    engine::Ref<Ball> baseRef(base);
    hammer.SetVel({10, 0});
    Touch(hammer, base);
    EXPECT_NEAR(shaker.shakeAmount, 0.05f, 1e-5f);
    EXPECT_NEAR(shaker.shakeDuration, 0.15f, 1e-5f);
    // Comparing the whole list also proves that the hit vibrates once, not repeatedly.
    EXPECT_EQ(device.vibrations, std::vector<std::int64_t>{30});
    EXPECT_EQ(Count("HammerCollisionEffect"), 1);
    EXPECT_FLOAT_EQ(base.Vel().x, 0.0f) << "not pushed";
    Seconds(0.3);
    EXPECT_FALSE(Gone(baseRef)) << "not crashed";
}

TEST_F(BreakWorld, AHammerPushesTheBallItCrashesAwayFromItself) {
    auto& hammer = static_cast<HammerBall&>(Make({0, 0}, BallColor::None, BallType::Hammer));
    // Set here so that the push threshold below does not hang on the default force.
    hammer.Force = 60;
    Ball& hit = Make({0, 10}, BallColor::Red);
    hammer.SetVel({0, 10});
    Touch(hammer, hit);
    // Read straight after the touch, before any frame passes, while the crashed ball can still be
    // asked. It lies straight above the hammer, so the push has no sideways part.
    EXPECT_GT(hit.Vel().y, 1.0f);
    EXPECT_NEAR(hit.Vel().x, 0.0f, 1e-4f);
}

TEST_F(BreakWorld, ACrackedBallBreaksOnItsFirstTouchEvenWithAWallAndAsABase) {
    Ball& cracked = Make({0, 0}, BallColor::Red, BallType::Crashed);
    // Being a base saves a ball from the hammer, but not a cracked ball from its own first touch.
    cracked.ConnectedWithBase = true;
    engine::Ref<Ball> ref(cracked);
    Touch(cracked, *wall);
    Seconds(0.1);
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(Count("CrashedBallEffect"), 1);
}

TEST_F(BreakWorld, RustKeepsNoColourWhateverPaintsItAndJoinsWithAKnock) {
    Ball& rust = Make({0, 0}, BallColor::None, BallType::Rust);
    Ball& brush = Make({10, 0}, BallColor::Red, BallType::Brush);
    rust.Brush(brush);
    rust.ChangeColor(BallColor::Blue);
    // Leaves time for a gradual recolouring to show, should either the brush or the direct change
    // have started one.
    Seconds(1);
    EXPECT_EQ(rust.BallColor(), BallColor::None);
    Ball& other = Make({20, 0}, BallColor::Red);
    Touch(rust, other);
    EXPECT_TRUE(Joined(rust, other));
    EXPECT_EQ(Count("BallCollisionEffect"), 1);
    EXPECT_EQ(Count("JoinEffect"), 0);
}

TEST_F(BreakWorld, EveryJointWithABubbleIsSoft) {
    Ball& bubble = Make({0, 0}, BallColor::None, BallType::Bubble);
    Ball& plain = Make({1, 0}, BallColor::Red);
    // Placing the balls one unit apart is enough to join them; no touch is simulated.
    ASSERT_TRUE(Joined(bubble, plain));
    EXPECT_FLOAT_EQ(bubble.Joints.Get(&plain)->Frequency(), 10.0f);
}

TEST_F(BreakWorld, TheHammersShatterThrowsASecondSetAtItsFullSpeed) {
    Ball& hammer = Make({0, 20}, BallColor::None, BallType::Hammer);
    hammer.SetVel({20, 0});
    auto* effect = static_cast<CrashedBallEffect*>(
        Effects::EmitEffect(fx->HammerBallEffect, engine::Vec3(hammer.Pos())));
    // Emitted by hand with the moving hammer as its source, so the shards take their speed from it
    // without a collision.
    effect->Emit(&hammer);
    int fast = 0;
    for (const auto& body : effect->bodies) {
        // Shards that are switched off are not part of this burst and must not be counted.
        if (!body->Object().ActiveSelf()) continue;
        // The second set's push is the unclamped velocity: at least half of 20 toward the viewer.
        if (body->Velocity().z <= -10.0f + 1e-3f && body->Velocity().x >= 30.0f - 1e-3f) ++fast;
        EXPECT_GT(effect->renderers[0]->GetColor().a, 0.0f) << "a colourless hammer still shows";
    }
    EXPECT_GE(fast, 3);
}

}  // namespace
}  // namespace kinds_test
