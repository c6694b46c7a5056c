// The lightning balls: what sets them off, whom they strike and in what order, the limit,
// lightning spreading through the coloured lightning balls of a colour, and frozen ones.
#include "tests/balls/blast_fixture.h"

#include "engine/physics/colliders.h"

namespace blast_test {
namespace {

using LightningWorld = BlastWorld;

TEST_F(LightningWorld, LightningBallWithoutAColourTakesOneOfThePalette) {
    for (int k = 0; k < 20; ++k) {
        Ball& b = Make({static_cast<float>(k) * 3.0f, 0}, BallColor::None, BallType::Lightning);
        EXPECT_NE(b.BallColor(), BallColor::None);
    }
    Ball& asked = Make({0, 10}, BallColor::Blue, BallType::Lightning);
    EXPECT_EQ(asked.BallColor(), BallColor::Blue);
}

TEST_F(LightningWorld, AWallOnlyBouncesItTheFirstBallSetsItOff) {
    Ball& bolt = Make({0, 0}, BallColor::Red, BallType::Lightning);
    Ball& other = Make({10, 0}, BallColor::Blue);
    bolt.OnBallCollisionEnter(WallContact({0, 0}));
    EXPECT_FALSE(bolt.Destroying());
    bolt.OnBallCollisionEnter(ContactWith(other.Object(), {0.5f, 0}));
    EXPECT_TRUE(bolt.Destroying());
    EXPECT_TRUE(Joined(bolt, other));
    EXPECT_EQ(MarkEffect::Emitted, 1) << "a knock, whatever the colours; no chain check";
}

// The strikes: one ball of the colour every 0.2 s, in registration order, skipping base balls,
// other colours and plain lightning balls; then the ball itself goes.
TEST_F(LightningWorld, StrikesEveryBallOfItsColourInTurnButNotBasesOrPlainLightning) {
    Ball& bolt = Make({0, 0}, BallColor::Red, BallType::Lightning);
    Ball& first = Make({-6, 0}, BallColor::Red);
    Ball& blue = Make({-3, 0}, BallColor::Blue);
    Ball& base = Make({3, 0}, BallColor::Red);
    base.ConnectedWithBase = true;
    Ball& plain = Make({6, 0}, BallColor::Red, BallType::Lightning);
    Ball& second = Make({9, 0}, BallColor::Red);
    engine::Ref<Ball> rBolt(bolt), rFirst(first), rSecond(second), rBlue(blue), rBase(base),
        rPlain(plain);

    bolt.Kill(0.1f);
    // The first strike comes delay + 0.2 s after the kill; the struck ball dies 0.1 s later.
    Seconds(0.35);
    EXPECT_FALSE(first.Destroying());
    Seconds(0.1);
    EXPECT_TRUE(first.Destroying());
    EXPECT_FALSE(second.Destroying());
    Seconds(0.2);
    EXPECT_TRUE(second.Destroying());
    Seconds(0.5);
    EXPECT_TRUE(Gone(rFirst) && Gone(rSecond) && Gone(rBolt));
    EXPECT_TRUE(rBlue && rBase && rPlain);
    EXPECT_FALSE(blue.Destroying() || base.Destroying() || plain.Destroying());
    EXPECT_EQ(DestroyedOf(BallType::Simple), 2);
    EXPECT_EQ(bolts, 2) << "one bolt a strike";
}

TEST_F(LightningWorld, WithNothingToStrikeItGoes02sAfterItsDelay) {
    Ball& bolt = Make({0, 0}, BallColor::Red, BallType::LightningColored);
    Make({3, 0}, BallColor::Blue);
    engine::Ref<Ball> ref(bolt);
    bolt.Kill(0.3f);
    Seconds(0.45);
    EXPECT_TRUE(ref);
    Seconds(0.1);
    EXPECT_TRUE(Gone(ref));
}

TEST_F(LightningWorld, StopsAtItsLimitEvenWithTargetsLeft) {
    Ball& bolt = Make({0, 0}, BallColor::Red, BallType::Lightning);
    static_cast<ShortLightning&>(bolt).SetLimit(2);
    for (int k = 1; k <= 4; ++k) Make({static_cast<float>(k) * 3.0f, 0}, BallColor::Red);
    engine::Ref<Ball> ref(bolt);
    bolt.Kill(0);
    Seconds(1.5);
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(DestroyedOf(BallType::Simple), 2);
    EXPECT_EQ(bolts, 2);
}

// Lightning spreads along a colour: a struck coloured lightning ball strikes in turn, so every
// ball of the colour goes, however far apart, and each lightning ball strikes once per target.
TEST_F(LightningWorld, SpreadsThroughTheColouredLightningBallsOfAColour) {
    Ball& start = Make({0, 0}, BallColor::Green, BallType::LightningColored);
    Ball& relay = Make({10, 0}, BallColor::Green, BallType::LightningColored);
    std::vector<engine::Ref<Ball>> greens;
    for (int k = 0; k < 4; ++k) {
        greens.emplace_back(&Make({-10.0f - 3.0f * static_cast<float>(k), 5}, BallColor::Green));
    }
    Ball& red = Make({5, 5}, BallColor::Red);
    engine::Ref<Ball> rStart(start), rRelay(relay), rRed(red);

    start.Kill(0);
    Seconds(0.35);
    EXPECT_TRUE(relay.Destroying()) << "the first registered green is the relay";
    Seconds(3.0);
    EXPECT_TRUE(Gone(rStart) && Gone(rRelay));
    for (const auto& g : greens) EXPECT_TRUE(Gone(g));
    EXPECT_TRUE(rRed);
    EXPECT_EQ(DestroyedOf(BallType::Simple), 4) << "each green went once";
}

TEST_F(LightningWorld, FrozenColouredLightningDiesWithoutStriking) {
    Ball& bolt = Make({0, 0}, BallColor::Red, BallType::LightningColored);
    Ball& red = Make({5, 0}, BallColor::Red);
    engine::Ref<Ball> ref(bolt), rRed(red);
    bolt.Freeze();
    Seconds(0.6);
    ASSERT_TRUE(bolt.Frozen());
    EXPECT_TRUE(bolt.DestroyEffectTemplate == pool->FrozenBallEffect);
    bolt.OnBallCollisionEnter(WallContact({0, 0}));
    Seconds(0.5);
    EXPECT_TRUE(Gone(ref));
    EXPECT_FALSE(red.Destroying());

    // A plain lightning ball shows the freezing and never freezes.
    Ball& plain = Make({0, 10}, BallColor::Blue, BallType::Lightning);
    const int before = MarkEffect::Emitted;
    plain.Freeze();
    Seconds(0.6);
    EXPECT_FALSE(plain.Frozen());
    EXPECT_EQ(MarkEffect::Emitted, before + 1);
}

TEST_F(LightningWorld, CrashedLightningStillStrikesFromWhereItLies) {
    Ball& bolt = Make({0, 0}, BallColor::Red, BallType::LightningColored);
    Ball& neighbour = Make({1, 0}, BallColor::Blue);
    Ball& red = Make({6, 0}, BallColor::Red);
    ASSERT_TRUE(Joined(bolt, neighbour));
    bolt.Crash();
    Frames(2);
    EXPECT_TRUE(bolt.Crashed());
    EXPECT_TRUE(bolt.Joints.Empty());
    EXPECT_TRUE(bolt.DestroyEffectTemplate == pool->CrashedBallEffect);
    Seconds(0.4);
    EXPECT_TRUE(red.Destroying());
}

}  // namespace
}  // namespace blast_test
