// The rockets of the shipped game: a cleared level sends them up while its result shows, a long
// combo sends a burst, and the next level takes the show away (the rockets still in the air
// burst where they are).
#include "tests/scene/play_fixture.h"

#include "balls/rockets.h"
#include "scene/celebration.h"

#include <vector>

namespace {

using namespace play_test;
using Tundrix_Engine::Rocket;

class Rockets : public ShippedGame {
  protected:
    int InFlight() {
        std::vector<Rocket*> rockets;
        Scene().FindObjectsOfType(rockets);
        return static_cast<int>(rockets.size());
    }
    scene::Celebration& Party() {
        auto* c = Scene().FindObjectOfType<scene::Celebration>(true);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // A chain of three red balls destroyed with the combo at `before`.
    void ChainWithCombo(int before) {
        Field().ComboNum = before;
        Tundrix_Engine::BallStack chain;
        for (int k = 0; k < 3; ++k) {
            chain.emplace_back(BallAt(AtGun({-3.0f + static_cast<float>(k), 6.0f})));
        }
        Field().DestroyChain(chain);
    }
};

TEST_F(Rockets, ALongComboSendsABurstAndAShortOneNone) {
    Start(GameMode::Endless);
    ChainWithCombo(3);
    Seconds(1.5);
    EXPECT_EQ(InFlight(), 0) << "a combo of four";
    ChainWithCombo(4);
    Frame();
    EXPECT_EQ(InFlight(), 1) << "the first at once";
    Seconds(1.1);
    EXPECT_EQ(InFlight(), 3) << "then the rest, half a second apart";
    Seconds(6);
    EXPECT_EQ(InFlight(), 0) << "every rocket reached its mark";
    EXPECT_EQ(Scene().Find("RocketExplosion"), nullptr) << "and none lost it";
}

TEST_F(Rockets, AClearedLevelHasItsShowUntilTheNextLevel) {
    Start(GameMode::Levels);
    Field().CompleteLevel();
    ASSERT_TRUE(Party().Show) << "the show starts with the result";
    Frame();
    EXPECT_GE(InFlight(), 1) << "the first at once";
    Seconds(2.2);
    EXPECT_GE(InFlight(), 3);
    // Long after the first burst (a rocket reaches its mark within seconds), the emitter's
    // own bursts still send rockets up: 5 s in, and again 5 s after that burst's last rocket
    // (12.5 s in).
    Seconds(10.8);
    EXPECT_GE(InFlight(), 1) << "the emitter's own bursts follow";

    // The next level: the show goes, and what still flies loses its mark and bursts.
    const int flying = InFlight();
    ASSERT_GE(flying, 1);
    Balls::LevelLoaded.Raise();
    EXPECT_FALSE(Party().Show);
    Frames(3);
    EXPECT_EQ(InFlight(), 0);
    EXPECT_NE(Scene().Find("RocketExplosion"), nullptr);
    Seconds(7);
    EXPECT_EQ(InFlight(), 0) << "no bursts after the show";
}

}  // namespace
