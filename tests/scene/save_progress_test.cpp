// What was played since the last refill survives the game being paused and closed, or left
// for the main menu: the field is saved then, as it stood at a moment with no shot in flight.
// The shipped game, Endless.
#include "tests/scene/play_fixture.h"

#include "field/save_system.h"
#include "ui/pause_menu.h"

namespace {

using namespace play_test;

class SaveProgress : public ShippedGame {
  protected:
    // A shot that lands (and bursts what it bursts) before this returns.
    void ShootAndLand(float degrees) {
        Shoot(degrees);
        FramesUntil([this] { return !InFlight(); }, 300);
        Seconds(1.5);  // the chain check, the burst, the fall
        FramesUntil([] { return Balls::Gun()->CanShot(); }, 60);
    }
    bool InFlight() {
        for (const auto& b : Field().AllBalls()) {
            if (b && b->Moving()) return true;
        }
        return false;
    }
    // The balls of the field as a save would keep them, and the score.
    std::pair<std::size_t, int> Kept() {
        const BallsData d = SaveSystem::MakeRecord(Field().AllBalls(), 0, Balls::Score());
        std::size_t n = 0;
        for (const auto& e : d.Balls) n += e ? 1u : 0u;
        return {n, d.Score};
    }
    std::pair<std::size_t, int> Restored() {
        return {Field().AllBalls().size(), Balls::Score()};
    }
};

TEST_F(SaveProgress, APausedGameClosedComesBackAsItWasPlayed) {
    Start(GameMode::Endless);
    const std::size_t atStart = Field().AllBalls().size();
    ShootAndLand(-20);
    ShootAndLand(25);
    const auto played = Kept();
    ASSERT_NE(played.first, atStart) << "the shots changed nothing";

    ASSERT_TRUE(UIManager::i()->Pause->Show());
    Seconds(0.5);
    Stop();
    Start(GameMode::Endless);
    EXPECT_EQ(Restored(), played);
}

TEST_F(SaveProgress, LeavingForTheMainMenuKeepsTheField) {
    Start(GameMode::Endless);
    ShootAndLand(15);
    const auto played = Kept();
    ASSERT_TRUE(UIManager::i()->Pause->Show());
    Seconds(0.5);
    UIManager::i()->Pause->OnMainMenuPressed();
    Seconds(1);
    ASSERT_FALSE(Balls::Playing);

    Balls::Playing = false;
    Balls::Mode = GameMode::Endless;
    ASSERT_TRUE(Field().LoadLevel());
    Frames(2);
    EXPECT_EQ(Restored(), played);
}

// Closed with a shot in the air: the field as it stood when that shot was fired, not a
// field missing a ball that was on its way.
TEST_F(SaveProgress, ClosedWithAShotInFlightComesBackAsBeforeThatShot) {
    Start(GameMode::Endless);
    ShootAndLand(-10);
    const auto beforeShot = Kept();
    Shoot(10);
    ASSERT_TRUE(InFlight());
    Stop();
    Start(GameMode::Endless);
    EXPECT_EQ(Restored(), beforeShot);
}

}  // namespace
