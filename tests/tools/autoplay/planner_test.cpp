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

}  // namespace
