// The paint kinds: the brush's burst and who it spares, painting without a chain check and the
// chain that a later join completes, the chameleon's colour cycle and its chains.
#include "tests/balls/kinds_fixture.h"

namespace kinds_test {
namespace {

using PaintWorld = KindsWorld;

TEST_F(PaintWorld, ABrushBouncesOffWallsAndBurstsOnABallWithoutJoiningIt) {
    Ball& brush = Make({0, 0}, BallColor::Red, BallType::Brush);
    Ball& other = Make({10, 0}, BallColor::Blue);
    Touch(brush, *wall);
    EXPECT_FALSE(brush.Destroying());
    Touch(brush, other);
    EXPECT_FALSE(Joined(brush, other));
    EXPECT_TRUE(brush.Destroying());
    EXPECT_EQ(Count("BrushBallEffect"), 1) << "the burst starts on the frame of the kill";
}

TEST_F(PaintWorld, TheBurstPaintsEveryBallInReachButTheBasesOneAFrame) {
    auto& brush = static_cast<BrushBall&>(Make({0, 0}, BallColor::None, BallType::Brush));
    const BallColor paint = brush.BallColor();
    ASSERT_NE(paint, BallColor::None) << "a colourless brush takes a field colour";
    const BallColor other = paint == BallColor::Blue ? BallColor::Green : BallColor::Blue;
    brush.BrushRadius = 1.0f;
    Ball& right = Make({1, 0}, other);
    Ball& left = Make({-1, 0}, other);
    Ball& base = Make({0, 1}, other);
    base.ConnectedWithBase = true;
    Ball& far = Make({5, 0}, other);
    engine::Ref<Ball> brushRef(brush);

    brush.Kill(3.0f);  // the delay is not waited for
    EXPECT_EQ(Count("BrushProcessEffect"), 1);
    Frame();
    EXPECT_EQ(Count("BrushProcessEffect"), 2);
    Seconds(1);
    EXPECT_TRUE(Gone(brushRef));
    EXPECT_EQ(right.BallColor(), paint);
    EXPECT_EQ(left.BallColor(), paint);
    EXPECT_EQ(base.BallColor(), other);
    EXPECT_EQ(far.BallColor(), other);
}

// Painting makes a same-coloured group but checks nothing; the ball that joins it next does,
// and the whole group goes.
TEST_F(PaintWorld, PaintingMakesAChainThatOnlyTheNextJoinBursts) {
    std::vector<engine::Ref<Ball>> line;
    for (float x : {2.0f, 3.0f, 4.0f}) line.emplace_back(Make({x, 0}, BallColor::Blue));
    auto& brush = static_cast<BrushBall&>(Make({0.9f, 0}, BallColor::Red, BallType::Brush));
    brush.BrushRadius = 3.0f;
    brush.Kill(0);
    Seconds(2);
    for (const auto& b : line) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->BallColor(), BallColor::Red);
        EXPECT_FALSE(b->Destroying()) << "painting triggers no chain check";
    }
    Ball& shot = Make({20, 0}, BallColor::Red);
    engine::Ref<Ball> shotRef(shot);
    Touch(shot, *line.back());
    Seconds(1.5);
    EXPECT_TRUE(Gone(shotRef));
    for (const auto& b : line) EXPECT_TRUE(Gone(b));
}

// A brush recolours the ball that parted two red pairs: they are one red group now, which only
// the next red join finds, and then it goes whole; what the paint did not reach stays.
TEST_F(PaintWorld, PaintThatJoinsTwoGroupsIntoOneChainGoesWholeWithTheNextJoin) {
    std::vector<engine::Ref<Ball>> reds;
    for (float x : {-2.0f, -1.0f, 1.0f, 2.0f}) reds.emplace_back(Make({x, 0}, BallColor::Red));
    Ball& middle = Make({0, 0}, BallColor::Blue);
    engine::Ref<Ball> middleRef(middle);
    Ball& untouched = Make({3, 0}, BallColor::Blue);
    ASSERT_TRUE(Joined(*reds[1], middle) && Joined(middle, *reds[2]));
    auto& brush = static_cast<BrushBall&>(Make({0, 1.0f}, BallColor::Red, BallType::Brush));
    brush.BrushRadius = 1.05f;  // the middle ball only
    brush.Kill(0);
    Seconds(1.5);
    ASSERT_TRUE(middleRef);
    EXPECT_EQ(middle.BallColor(), BallColor::Red);
    for (const auto& b : reds) EXPECT_FALSE(Gone(b)) << "painting triggers no chain check";

    Ball& shot = Make({-3.15f, 0}, BallColor::Red);  // just out of joining reach
    ASSERT_FALSE(Joined(shot, *reds.front()));
    Touch(shot, *reds.front());
    Seconds(1.5);
    for (const auto& b : reds) EXPECT_TRUE(Gone(b));
    EXPECT_TRUE(Gone(middleRef));
    EXPECT_EQ(untouched.BallColor(), BallColor::Blue);
    EXPECT_FALSE(untouched.Destroying());
}

TEST_F(PaintWorld, AColouredBrushPaintsWhenItGoesWithItsChain) {
    Ball& a = Make({0, 0}, BallColor::Red, BallType::BrushColored);
    Ball& b = Make({1, 0}, BallColor::Red);
    Ball& neighbour = Make({0, 1}, BallColor::Blue);
    engine::Ref<Ball> aRef(a);
    Touch(b, a);  // already joined: no new join
    a.Kill(0);
    Seconds(1);
    EXPECT_TRUE(Gone(aRef));
    EXPECT_EQ(neighbour.BallColor(), BallColor::Red);
}

// ---------------------------------------------------------------- the chameleon

// The colours a ball shows, one entry per change, with the frame each came at.
struct Shown {
    std::vector<BallColor> colours;
    std::vector<int> frames;
};

TEST_F(PaintWorld, AChameleonCyclesThroughItsNeighboursColoursOneSecondEach) {
    Make({1, 0}, BallColor::Red);
    Make({-1, 0}, BallColor::Blue);
    engine::Ref<Ball> chameleon(Make({0, 0}, BallColor::Green, BallType::Chameleon));
    Shown shown;
    shown.colours.push_back(chameleon->BallColor());
    shown.frames.push_back(0);
    for (int f = 1; f < 60 * 5; ++f) {
        Frame();
        ASSERT_TRUE(chameleon);
        if (chameleon->BallColor() != shown.colours.back()) {
            shown.colours.push_back(chameleon->BallColor());
            shown.frames.push_back(f);
        }
    }
    ASSERT_GE(shown.colours.size(), 4u);
    EXPECT_EQ(shown.colours[0], BallColor::Green);
    const BallColor first = shown.colours[1];
    const BallColor second = first == BallColor::Red ? BallColor::Blue : BallColor::Red;
    EXPECT_TRUE(first == BallColor::Red || first == BallColor::Blue);
    EXPECT_EQ(shown.colours[2], second);
    EXPECT_EQ(shown.colours[3], first);
    for (std::size_t k = 2; k < 4; ++k) {
        const int gap = shown.frames[k] - shown.frames[k - 1];
        EXPECT_GE(gap, 60) << "a fade lasts a second";
        EXPECT_LE(gap, 66);
    }
}

TEST_F(PaintWorld, AChameleonCompletesAGroupOfTheColourItTakes) {
    engine::Ref<Ball> a(Make({1, 0}, BallColor::Red));
    engine::Ref<Ball> b(Make({2, 0}, BallColor::Red));
    engine::Ref<Ball> chameleon(Make({0, 0}, BallColor::Green, BallType::Chameleon));
    Seconds(2);
    EXPECT_TRUE(Gone(chameleon));
    EXPECT_TRUE(Gone(a));
    EXPECT_TRUE(Gone(b));
}

TEST_F(PaintWorld, AChameleonJoiningItsOwnColourChecksForAChain) {
    engine::Ref<Ball> a(Make({10, 0}, BallColor::Red));
    engine::Ref<Ball> b(Make({11, 0}, BallColor::Red));
    engine::Ref<Ball> chameleon(Make({0, 0}, BallColor::Red, BallType::Chameleon));
    Touch(*chameleon, *a);
    EXPECT_EQ(Count("JoinEffect") + Count("BallCollisionEffect"), 0) << "no contact effect";
    Seconds(0.5);
    EXPECT_TRUE(Gone(a));
    EXPECT_TRUE(Gone(chameleon));
}

TEST_F(PaintWorld, AFrozenChameleonStopsCyclingAndShattersOnItsNextContact) {
    Make({1, 0}, BallColor::Red);
    Make({-1, 0}, BallColor::Blue);
    engine::Ref<Ball> chameleon(Make({0, 0}, BallColor::Green, BallType::Chameleon));
    chameleon->Freeze();
    // The fades already listed when it froze still run (at most two here, a second each).
    Seconds(3);
    ASSERT_TRUE(chameleon);
    ASSERT_TRUE(chameleon->Frozen());
    const BallColor settled = chameleon->BallColor();
    Seconds(3);
    EXPECT_EQ(chameleon->BallColor(), settled);
    Touch(*chameleon, *wall);
    Seconds(0.2);
    EXPECT_TRUE(Gone(chameleon));
    EXPECT_EQ(Count("FrozenBallEffect"), 1);
}

}  // namespace
}  // namespace kinds_test
