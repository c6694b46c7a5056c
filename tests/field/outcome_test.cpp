// A level's result is final: once lost it is not won by the balls still falling under its
// dialog, once won it is not lost, nothing scores after it, and play does not go live again
// under its dialog.
#include "levels/game_manager.h"
#include "tests/field/field_fixture.h"

namespace field_test {
namespace {

class Outcome : public FieldWorld {
  protected:
    Outcome() {
        Balls::LevelCleared.Add([this] { ++cleared; }, this);
        Balls::LevelLost.Add([this] { ++lost; }, this);
    }
    ~Outcome() override {
        Balls::LevelCleared.RemoveOwner(this);
        Balls::LevelLost.RemoveOwner(this);
    }
    // A campaign field in play: a holder with three coloured balls hanging from it.
    std::vector<Ball*> CampaignInPlay() {
        Balls::Mode = GameMode::Levels;
        Make({0, 2}, BallColor::None, BallType::Anchor);
        std::vector<Ball*> coloured = Line({-1, 1}, {BallColor::Red, BallColor::Blue, BallColor::Red});
        Balls::Playing = true;
        Balls::Active = true;
        return coloured;
    }
    void KillAll(const std::vector<Ball*>& balls) {
        for (Ball* b : balls) b->Kill(0);
        Frames(10);
    }
    int cleared = 0;
    int lost = 0;
};

TEST_F(Outcome, ALostLevelIsNotWonByWhatFallsAfterIt) {
    const std::vector<Ball*> coloured = CampaignInPlay();
    Balls::SetScore(70);
    Balls::LoseLevel();
    Balls::LoseLevel();  // a second ball reaching the gun
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(Balls::Active);
    EXPECT_FALSE(Balls::Playing);

    KillAll(coloured);
    ASSERT_TRUE(field->ColoredBalls().empty());
    EXPECT_EQ(cleared, 0) << "the lost level was completed";
    EXPECT_FALSE(ui->LevelCompleted->Active());
    EXPECT_EQ(Balls::Outcome, Balls::LevelOutcome::Lost);
    EXPECT_EQ(Balls::Score(), 70) << "balls scored after the loss";
}

TEST_F(Outcome, AWonLevelIsNotLostAfterwards) {
    const std::vector<Ball*> coloured = CampaignInPlay();
    KillAll(coloured);
    EXPECT_EQ(cleared, 1);
    Balls::LoseLevel();
    EXPECT_EQ(lost, 0);
    EXPECT_FALSE(ui->LevelFailed->Show()) << "the failed dialog came up over a won level";
    EXPECT_EQ(Balls::Outcome, Balls::LevelOutcome::Cleared);
}

// Play goes live a frame after a level starts. A loss in that frame was undone by it, and a
// dialog or panel closing over a lost level switched play on under the game-over dialog.
TEST_F(Outcome, PlayNeverGoesLiveAgainUnderTheDialog) {
    ASSERT_NE(GameManager::i(), nullptr);
    Frames(1);
    Balls::Mode = GameMode::Endless;
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_EQ(Balls::Outcome, Balls::LevelOutcome::None);
    Balls::LoseLevel();
    Frames(5);
    EXPECT_FALSE(Balls::Active);
    Balls::Resume();
    EXPECT_FALSE(Balls::Active);

    // The next level starts undecided.
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_EQ(Balls::Outcome, Balls::LevelOutcome::None);
    Frames(2);
    EXPECT_TRUE(Balls::Active);
}

}  // namespace
}  // namespace field_test
