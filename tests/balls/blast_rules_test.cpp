// Rules the bomb and lightning kinds share with every ball, as tables over the kinds: the kill
// guard and the colour rules.
#include "tests/balls/blast_fixture.h"

namespace blast_test {
namespace {

using KindTables = BlastWorld;

// However often a ball is killed (a chain, a blast and a bolt may all reach it), it goes once.
TEST_F(KindTables, KillingTwiceRemovesOnce) {
    const BallType kinds[] = {BallType::Simple, BallType::Bomb, BallType::BombColored,
                              BallType::Lightning, BallType::LightningColored};
    float x = 0;
    for (BallType kind : kinds) {
        Journal::Clear();
        Ball& b = Make({x, 0}, BallColor::Red, kind);
        engine::Ref<Ball> ref(b);
        b.Kill(0.05f);
        EXPECT_TRUE(b.Destroying()) << ToString(kind);
        b.Kill(0);
        b.Kill(0.5f);
        Seconds(2.0);
        EXPECT_TRUE(Gone(ref)) << ToString(kind);
        EXPECT_EQ(DestroyedOf(kind), 1) << ToString(kind);
        x += 10;
    }
}

TEST_F(KindTables, ColourRulesOfEachKind) {
    struct Case {
        BallType kind;
        bool colored;
        BallColor fromRed;       // made asking for Red
        bool noneStaysNone;      // made asking for no colour
        bool takesNewColour;     // SetBallColor(Blue) recolours it
        bool mustBeCleared;      // listed among the balls that clear the field
    };
    const Case cases[] = {
        {BallType::Bomb, false, BallColor::None, true, false, false},
        {BallType::BombColored, true, BallColor::Red, true, true, true},
        {BallType::Lightning, true, BallColor::Red, false, true, true},
        {BallType::LightningColored, true, BallColor::Red, true, true, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        Ball& red = Make({x, 0}, BallColor::Red, c.kind);
        Ball& none = Make({x, 4}, BallColor::None, c.kind);
        const std::string name(ToString(c.kind));
        EXPECT_EQ(red.Colored(), c.colored) << name;
        EXPECT_EQ(red.BallColor(), c.fromRed) << name;
        EXPECT_EQ(none.BallColor() == BallColor::None, c.noneStaysNone) << name;
        red.SetBallColor(BallColor::Blue);
        EXPECT_EQ(red.BallColor() == BallColor::Blue, c.takesNewColour) << name;
        bool listed = false;
        for (const auto& r : field->ColoredBalls()) listed = listed || r.Get() == &red;
        EXPECT_EQ(listed, c.mustBeCleared) << name;
        x += 10;
    }
}

}  // namespace
}  // namespace blast_test
