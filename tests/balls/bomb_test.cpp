// The bombs: the fuse of the plain bomb, the coloured bomb's kill, the blast's reach (burst,
// push, untouched), and chain reactions of bombs.
#include "tests/balls/blast_fixture.h"

#include <cmath>

namespace blast_test {
namespace {

using BombWorld = BlastWorld;

TEST_F(BombWorld, PlainBombHasNoColourWhateverItIsAskedFor) {
    for (BallColor asked : {BallColor::None, BallColor::Red, BallColor::Violet}) {
        Ball& bomb = Make({0, static_cast<float>(asked) * 3.0f}, asked, BallType::Bomb);
        EXPECT_EQ(bomb.BallColor(), BallColor::None);
        bomb.SetBallColor(BallColor::Blue);
        bomb.ChangeColor(BallColor::Green);
        Frames(40);
        EXPECT_EQ(bomb.BallColor(), BallColor::None);
        EXPECT_FALSE(bomb.Colored());
        // It aims and bursts in white, not in the transparent colour of nothing.
        EXPECT_EQ(bomb.RealColor(), (engine::Color{1, 1, 1, 1}));
    }
}

// The fuse is lit by the first contact of any kind and burns about a second; a second contact
// changes nothing.
TEST_F(BombWorld, FirstContactLightsTheFuseAWallAsWellAsABall) {
    for (bool byWall : {true, false}) {
        Ball& bomb = Make({byWall ? -20.0f : 20.0f, 0}, BallColor::None, BallType::Bomb);
        Ball& other = Make({byWall ? -40.0f : 40.0f, 0}, BallColor::Red);
        auto& plain = static_cast<BombBall&>(bomb);
        engine::Ref<Ball> ref(bomb);
        ASSERT_TRUE(plain.Sparks.Get() == nullptr);  // test bodies carry no sparks; no harm
        EXPECT_FALSE(plain.FuseLit());
        bomb.OnBallCollisionEnter(byWall ? WallContact({0, 0}) : ContactWith(other.Object(), {0, 0}));
        EXPECT_TRUE(plain.FuseLit());
        if (!byWall) {
            EXPECT_TRUE(Joined(bomb, other)) << "a ball it touches is joined";
        }
        Seconds(0.5);
        bomb.OnBallCollisionEnter(WallContact({0, 0}));
        Seconds(0.4);
        EXPECT_TRUE(ref && !bomb.Destroyed) << (byWall ? "wall" : "ball");
        Seconds(0.3);
        EXPECT_TRUE(Gone(ref)) << (byWall ? "wall" : "ball");
    }
    EXPECT_EQ(DestroyedOf(BallType::Bomb), 2);
}

TEST_F(BombWorld, PlainBombCannotBeFrozen) {
    Ball& bomb = Make({0, 0}, BallColor::None, BallType::Bomb);
    bomb.Freeze();
    Seconds(1);
    EXPECT_FALSE(bomb.Frozen());
    EXPECT_EQ(MarkEffect::Emitted, 0) << "not even the freezing shows";
}

// The blast: within the radius the balls burst, nearer ones first; between the radius and
// twice it they are only pushed; base balls are neither pushed nor burst.
TEST_F(BombWorld, BlastBurstsInsideTheRadiusPushesOutsideAndSparesBases) {
    Ball& bomb = Make({0, 0}, BallColor::Red, BallType::BombColored);
    auto& colored = static_cast<BombColored&>(bomb);
    ASSERT_FLOAT_EQ(colored.Radius, 2.0f);
    Ball& near = Make({1.0f, 0}, BallColor::Blue);
    Ball& far = Make({0, -1.8f}, BallColor::Green);
    Ball& pushed = Make({-3.0f, 0}, BallColor::Yellow);
    Ball& base = Make({0, 1.5f}, BallColor::Blue);
    base.ConnectedWithBase = true;
    // The reach is a query of colliders: a ball touching the 2 × radius circle is inside it.
    Ball& beyond = Make({4.6f, 0}, BallColor::Green);
    engine::Ref<Ball> rNear(near), rFar(far), rPushed(pushed), rBase(base), rBeyond(beyond);

    bomb.Kill(0);
    Frame();  // joints cleared, the bang
    Frame();  // the blast walks the list
    EXPECT_GT(near.Vel().x, 0.5f) << "pushed away from the bomb";
    Seconds(0.5);
    EXPECT_TRUE(Gone(rNear));
    EXPECT_TRUE(Gone(rFar));
    ASSERT_TRUE(rPushed && rBase && rBeyond);
    EXPECT_FALSE(pushed.Destroying());
    EXPECT_LT(pushed.Vel().x, -0.5f) << "pushed away from the bomb";
    EXPECT_FALSE(base.Destroying());
    EXPECT_FLOAT_EQ(base.Vel().SqrMagnitude(), 0.0f);
    EXPECT_FLOAT_EQ(beyond.Vel().SqrMagnitude(), 0.0f);
    EXPECT_EQ(field->BrokenWallCount(), 1u);
    // The nearer ball went first.
    int nearAt = -1, farAt = -1;
    const auto& entries = Journal::Entries();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].type != "ball_destroyed") continue;
        if (entries[k].b == static_cast<int>(BallColor::Blue) && nearAt < 0) nearAt = static_cast<int>(k);
        if (entries[k].b == static_cast<int>(BallColor::Green) && farAt < 0) farAt = static_cast<int>(k);
    }
    EXPECT_LT(nearAt, farAt);
}

TEST_F(BombWorld, BallOnTheBombsVerySpotBurstsWithoutAPush) {
    Ball& bomb = Make({0, 0}, BallColor::Red, BallType::BombColored);
    Ball& same = Make({0, 0}, BallColor::Blue);
    engine::Ref<Ball> ref(same);
    bomb.Kill(0);
    Frames(3);
    const engine::Vec2 v = same.Vel();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    Seconds(0.2);
    EXPECT_TRUE(Gone(ref));
}

// What a blast does to each kind it reaches.
TEST_F(BombWorld, BlastReachingEachKind) {
    struct Case {
        BallType kind;
        BallColor color;
        double goneBy;  // seconds after the blast by which it is gone
        int blasts;     // bombs that went off, the first included
    };
    const Case cases[] = {
        {BallType::Simple, BallColor::Red, 0.2, 1},
        {BallType::BombColored, BallColor::Blue, 0.3, 2},
        // A plain bomb reached by a blast lights its whole fuse.
        {BallType::Bomb, BallColor::None, 1.4, 2},
        // A lightning ball is killed and strikes; with nothing of its colour left it goes.
        {BallType::LightningColored, BallColor::Green, 0.6, 1},
        {BallType::Lightning, BallColor::Yellow, 0.6, 1},
        {BallType::Anchor, BallColor::None, 0.3, 1},
    };
    float x = 0;
    for (const Case& c : cases) {
        Journal::Clear();
        const std::size_t walls = field->BrokenWallCount();
        Ball& bomb = Make({x, 0}, BallColor::Red, BallType::BombColored);
        Ball& victim = Make({x + 1.2f, 0}, c.color, c.kind);
        engine::Ref<Ball> ref(victim);
        bomb.Kill(0);
        Seconds(c.goneBy * 0.4);
        if (c.kind == BallType::Bomb) {
            EXPECT_TRUE(ref) << "the fuse still burns";
        }
        Seconds(c.goneBy * 0.6 + 0.1);
        EXPECT_TRUE(Gone(ref)) << ToString(c.kind);
        EXPECT_EQ(field->BrokenWallCount() - walls, static_cast<std::size_t>(c.blasts))
            << ToString(c.kind);
        x += 12;
    }
}

// Two bombs in each other's reach: each goes off once, however often it is reached.
TEST_F(BombWorld, TwoBombsInReachEachExplodeOnce) {
    for (BallType second : {BallType::BombColored, BallType::Bomb}) {
        Journal::Clear();
        const float x = second == BallType::Bomb ? 30.0f : 0.0f;
        Ball& a = Make({x, 0}, BallColor::Red, BallType::BombColored);
        Ball& b = Make({x + 1.0f, 0}, BallColor::Red, second);
        engine::Ref<Ball> ra(a), rb(b);
        const std::size_t walls = field->BrokenWallCount();
        a.Kill(0);
        b.Kill(0.05f);  // killed again by the chain as well
        Seconds(2.0);
        EXPECT_TRUE(Gone(ra) && Gone(rb));
        EXPECT_EQ(DestroyedOf(BallType::BombColored) + DestroyedOf(BallType::Bomb), 2);
        EXPECT_EQ(field->BrokenWallCount() - walls, 2u) << ToString(second);
    }
}

TEST_F(BombWorld, FrozenColouredBombExplodesOnItsNextContact) {
    Ball& bomb = Make({0, 0}, BallColor::Red, BallType::BombColored);
    engine::Ref<Ball> ref(bomb);
    bomb.Freeze();
    Seconds(0.6);
    ASSERT_TRUE(bomb.Frozen());
    EXPECT_TRUE(bomb.DestroyEffectTemplate == pool->BombBallEffect) << "it still bursts as a bomb";
    bomb.OnBallCollisionEnter(WallContact({0, 0}));
    EXPECT_TRUE(bomb.Destroying());
    Seconds(0.1);
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(field->BrokenWallCount(), 1u);
}

// In a burst chain the coloured bomb goes off after the stagger the chain gives it, and its
// blast takes the balls around the chain.
TEST_F(BombWorld, ColouredBombInABurstChainGoesOffInTurn) {
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({1, 0}, BallColor::Red);
    Ball& bomb = Make({2, 0}, BallColor::Red, BallType::BombColored);
    Ball& bystander = Make({2, 1.0f}, BallColor::Blue);
    engine::Ref<Ball> rBomb(bomb), rBystander(bystander);
    ASSERT_TRUE(Joined(b, bomb));
    a.CheckChain(0);
    Frame();
    EXPECT_TRUE(bomb.Destroying());
    Seconds(0.6);
    EXPECT_TRUE(Gone(rBomb));
    EXPECT_TRUE(Gone(rBystander)) << "the chain's bomb blew up its neighbour";
    EXPECT_EQ(field->BrokenWallCount(), 1u);
}

TEST_F(BombWorld, CrashSetsBothBombsOff) {
    Ball& plain = Make({0, 0}, BallColor::None, BallType::Bomb);
    Ball& colored = Make({10, 0}, BallColor::Red, BallType::BombColored);
    engine::Ref<Ball> rp(plain), rc(colored);
    plain.Crash();
    colored.Crash();
    Seconds(0.2);
    EXPECT_TRUE(Gone(rc));
    EXPECT_TRUE(rp) << "the plain bomb's fuse burns its second";
    Seconds(1.0);
    EXPECT_TRUE(Gone(rp));
}

}  // namespace
}  // namespace blast_test
