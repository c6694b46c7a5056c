// The player's picture of a shot: which ball a path meets first, what bursts, what falls, and
// when a resting ball threatens the gun. Fields are drawn by hand: a ceiling holder and a few
// balls hanging from it in a square grid one unit apart.
#include "tools/autoplay/planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tundrix_autoplay::FieldBall;
using tundrix_autoplay::FieldView;
using tundrix_autoplay::Predict;
using tundrix_autoplay::Prediction;
using Tundrix_Engine::BallColor;
using Tundrix_Engine::BallType;

constexpr BallColor R = BallColor::Red, B = BallColor::Blue, Y = BallColor::Yellow;

struct Fixture {
    FieldView view;
    int Add(float x, float y, BallColor c, std::vector<int> links, bool base = false,
            BallType kind = BallType::Simple) {
        FieldBall b;
        b.pos = {x, y};
        b.color = base ? BallColor::None : c;
        b.kind = base ? BallType::Anchor : kind;
        b.colored = !base;
        b.base = base;
        const int i = static_cast<int>(view.balls.size());
        for (int l : links) view.balls[static_cast<std::size_t>(l)].links.push_back(i);
        b.links = std::move(links);
        view.balls.push_back(b);
        return i;
    }
    Prediction Shoot(std::vector<engine::Vec2> path, BallColor c) {
        tundrix_autoplay::MarkHanging(view);
        std::vector<engine::Vec3> p;
        for (engine::Vec2 v : path) p.push_back({v.x, v.y, 0});
        return Predict(view, p, c);
    }
};

// Anchor at (0,10); red at (0,9) and (0,8); blue at (0,7) hangs only through them; a yellow
// column beside them on an anchor of its own at (1,10).
Fixture Column() {
    Fixture f;
    const int a = f.Add(0, 10, BallColor::None, {}, true);
    const int r1 = f.Add(0, 9, R, {a});
    const int r2 = f.Add(0, 8, R, {r1});
    f.Add(0, 7, B, {r2});
    const int a2 = f.Add(1, 10, BallColor::None, {}, true);
    const int y1 = f.Add(1, 9, Y, {a2});
    f.Add(1, 8, Y, {y1});
    return f;
}

TEST(Planner, AShotUnderAPairOfItsColourBurstsItAndDropsWhatHungFromIt) {
    // Straight up under the column: it meets the blue ball first, so red bursts nothing.
    Fixture f = Column();
    Prediction p = f.Shoot({{0, 0}, {0, 20}}, R);
    ASSERT_TRUE(p.meets);
    EXPECT_EQ(p.contact, 3) << "the lowest ball of the column";
    EXPECT_NEAR(p.landing.y, 6.0f, 1e-4f) << "edges touch: centres a diameter apart";
    EXPECT_EQ(p.burst, 0);

    // Blue under blue makes a pair only.
    p = f.Shoot({{0, 0}, {0, 20}}, B);
    EXPECT_EQ(p.group, 2);
    EXPECT_EQ(p.burst, 0);

    // With the blue ball gone, red under the red pair bursts three and nothing falls; a
    // blue hanging below the pair is cut loose by the same shot from the side.
    Fixture g = Column();
    g.view.balls[3].pos = {-1, 8};  // the blue now hangs beside the lower red, left of it
    p = g.Shoot({{0, 0}, {0, 20}}, R);
    EXPECT_EQ(p.burst, 3);
    EXPECT_EQ(p.dropped, 1) << "the blue hung only from the reds";
}

TEST(Planner, ThePathMeetsWhateverItGrazesFirst) {
    Fixture f = Column();
    // Aimed to pass just left of the yellow column's foot (x = 1, y = 8): a ball's width of
    // reach catches the yellow before the path would come near anything else.
    Prediction p = f.Shoot({{1.9f, 0}, {1.9f, 20}}, Y);
    ASSERT_TRUE(p.meets);
    EXPECT_EQ(p.contact, 6);
    EXPECT_EQ(p.burst, 3) << "two yellows and the shot";
    // Far enough to the side it meets nothing at all.
    EXPECT_FALSE(f.Shoot({{3.5f, 0}, {3.5f, 20}}, Y).meets);
}

TEST(Planner, ABankShotIsFollowedPastItsReflection) {
    Fixture f = Column();
    // Off a wall at x = 5: the first leg misses everything, the second comes back to the
    // yellow column from the right.
    Prediction p = f.Shoot({{0, 0}, {5, 4}, {1, 8}}, Y);
    ASSERT_TRUE(p.meets);
    EXPECT_EQ(p.contact, 6);
    EXPECT_GT(p.landing.x, 1.5f) << "it arrives from the wall's side";
}

TEST(Planner, SpecialsInTheBurstAndDangerNearTheGunAreSeen) {
    Fixture f;
    const int a = f.Add(0, 3, BallColor::None, {}, true);
    const int r = f.Add(0, 2, R, {a}, false, BallType::BombColored);
    f.Add(1, 2, R, {r});
    f.view.dangerY = 1.2f;
    Prediction p = f.Shoot({{0, -5}, {0, 20}}, R);
    EXPECT_EQ(p.burst, 3);
    EXPECT_EQ(p.specials, 1);
    EXPECT_FALSE(p.danger) << "a shot that bursts does not stay";
    p = f.Shoot({{0, -5}, {0, 20}}, B);
    EXPECT_TRUE(p.danger) << "a blue would rest at y = 1, its edge below the danger line";
}

// The special kinds on the field: what the shot sets off, by touch or with its burst, and what
// that takes. A row of six balls at y = 9, each hanging from the anchor above it and joined to
// its neighbours, the kind under test at x = 0; a blue hangs below the yellow at x = 1 and
// from nothing else.
struct Row {
    Fixture f;
    std::vector<int> balls;
    int blue = -1;
    Row(BallType kind, BallColor kindColor, float reach) {
        std::vector<int> anchors;
        for (int x = -2; x <= 3; ++x)
            anchors.push_back(f.Add(static_cast<float>(x), 10, BallColor::None, {}, true));
        const BallColor colours[] = {Y, B, R, Y, B, Y};
        for (std::size_t k = 0; k < 6; ++k) {
            std::vector<int> links = {anchors[k]};
            if (k > 0) links.push_back(balls.back());
            const bool special = k == 2;
            balls.push_back(f.Add(static_cast<float>(k) - 2, 9, special ? kindColor : colours[k],
                                  links, false, special ? kind : BallType::Simple));
        }
        FieldBall& s = f.view.balls[static_cast<std::size_t>(balls[2])];
        s.reach = reach;
        // The plain special kinds take part in no chain.
        s.colored = kind == BallType::Simple || kind == BallType::BombColored ||
                    kind == BallType::LightningColored;
        blue = f.Add(1.15f, 8, B, {balls[3]});
    }
    Prediction ShootUp(float x, BallColor c, BallType kind = BallType::Simple, float reach = 0) {
        tundrix_autoplay::MarkHanging(f.view);
        const std::vector<engine::Vec3> path = {{x, 0, 0}, {x, 20, 0}};
        return Predict(f.view, path, tundrix_autoplay::ShotBall{c, kind, reach});
    }
};

TEST(Planner, SpecialKindsAreSetOffByATouchOrWithTheirChainAndTakeWhatTheyReach) {
    struct Case {
        const char* what;
        BallType kind;
        BallColor kindColor;
        BallColor shot;
        int blasted, frozen, painted, specials, coloredGone;
    };
    // The shot comes straight up under x = 0 and meets the special; every reach is 0.6, so a
    // burst takes the balls a unit away (the anchor above and both neighbours).
    const Case cases[] = {
        // A plain bomb goes at a touch: the anchor, the blue and the yellow beside it; the
        // blue below that yellow falls.
        {"bomb at a touch", BallType::Bomb, BallColor::None, Y, 3, 0, 0, 1, 3},
        // A coloured bomb waits for its chain: touching it sets nothing off.
        {"coloured bomb without its chain", BallType::BombColored, R, Y, 0, 0, 0, 0, 0},
        // A plain lightning strikes its colour everywhere: three yellows, and the blue falls.
        {"lightning at a touch", BallType::Lightning, Y, R, 3, 0, 0, 1, 4},
        // Ice and paint take nothing at once but leave the neighbours brittle or recoloured.
        {"freeze at a touch", BallType::Freeze, BallColor::None, R, 0, 2, 0, 1, 0},
        {"brush at a touch", BallType::Brush, R, Y, 0, 0, 2, 1, 0},
    };
    for (const Case& c : cases) {
        Row row(c.kind, c.kindColor, 0.6f);
        const Prediction p = row.ShootUp(0, c.shot);
        ASSERT_TRUE(p.meets) << c.what;
        EXPECT_EQ(p.contact, row.balls[2]) << c.what;
        EXPECT_EQ(p.blasted, c.blasted) << c.what;
        EXPECT_EQ(p.frozen, c.frozen) << c.what;
        EXPECT_EQ(p.painted, c.painted) << c.what;
        EXPECT_EQ(p.specials, c.specials) << c.what;
        EXPECT_EQ(p.coloredGone, c.coloredGone) << c.what;
    }
}

TEST(Planner, ABurstSetsOffTheColouredSpecialsInItAndOneSetsOffTheNext) {
    // A coloured lightning (yellow) is the middle of a yellow pair at x = 0..1: a yellow shot
    // under it bursts three, and the strike takes the other yellows of the row.
    Row row(BallType::LightningColored, Y, 0);
    Prediction p = row.ShootUp(0, Y);
    EXPECT_EQ(p.burst, 3);
    EXPECT_EQ(p.specials, 1);
    EXPECT_EQ(p.blasted, 2) << "the yellows at x = -2 and x = 3";
    // The blue under the yellow at x = 1 falls with it; both blues of the row stay.
    EXPECT_EQ(p.coloredGone, 5);

    // A plain bomb set off by a touch whose blast reaches a coloured bomb: that one goes too
    // and its own blast reaches further.
    Row chain(BallType::Bomb, BallColor::None, 0.6f);
    FieldBall& next = chain.f.view.balls[static_cast<std::size_t>(chain.balls[3])];
    next.kind = BallType::BombColored;
    next.reach = 0.6f;
    p = chain.ShootUp(0, R);
    EXPECT_EQ(p.specials, 2);
    EXPECT_EQ(p.blasted, 6) << "two anchors, x = -1, 1, 2 and the blue under x = 1";
}

TEST(Planner, KindsThatRefuseJointsTurnTheShotAwayAndTheGunsOwnKindGoesOffWhereItLands) {
    Row row(BallType::Antimagnet, BallColor::None, 0);
    row.f.view.balls[static_cast<std::size_t>(row.balls[2])].joins = false;
    Prediction p = row.ShootUp(0, R);
    EXPECT_TRUE(p.refused);
    EXPECT_EQ(p.burst, 0);

    // A bomb fired from the gun goes off on its first touch, whatever it meets.
    Row plain(BallType::Simple, R, 0);
    p = plain.ShootUp(0, BallColor::None, BallType::Bomb, 0.6f);
    EXPECT_EQ(p.specials, 1);
    EXPECT_EQ(p.burst, 0) << "a bomb takes part in no chain";
    EXPECT_EQ(p.blasted, 1) << "the red it lands under; the anchors are out of its reach";
    // A lightning from the gun strikes its own colour across the field.
    p = plain.ShootUp(0, B, BallType::Lightning);
    EXPECT_EQ(p.blasted, 3) << "both blues of the row and the one below";
}

TEST(Planner, ABallComesOffAWallARadiusFurtherInThanTheAimLine) {
    // The aim line touches a wall at x = 5 and comes back to (1, 9).
    const std::vector<engine::Vec3> aim = {{0, 0, 0}, {5, 5, 0}, {1, 9, 0}};
    const std::vector<engine::Vec3> path = tundrix_autoplay::BallPath(aim, 0.5f);
    ASSERT_EQ(path.size(), 4u) << "start, off the wall, the line's end, and on past it";
    EXPECT_NEAR(path[1].x, 4.5f, 1e-4f);
    EXPECT_NEAR(path[1].y, 5.0f, 1e-4f);
    EXPECT_NEAR(path[2].x, 1.0f, 1e-4f);
    // The last leg keeps the ball's own heading, from where it left the wall.
    const engine::Vec2 leg = (path[3].XY() - path[2].XY()).Normalized();
    const engine::Vec2 want = (engine::Vec2{1, 9} - engine::Vec2{4.5f, 5}).Normalized();
    EXPECT_NEAR(leg.x, want.x, 1e-3f);
    EXPECT_NEAR(leg.y, want.y, 1e-3f);
    // Straight up, nothing changes but the leg past the end.
    EXPECT_EQ(tundrix_autoplay::BallPath({{0, 0, 0}, {0, 20, 0}}, 0.5f).size(), 3u);
}

}  // namespace
