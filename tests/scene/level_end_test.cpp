// The end of a game is final, on screen and on disk: a lost campaign level is not won by the
// balls still falling under its dialog, and a lost Endless or Adventure run does not come
// back when the game is closed on the game-over dialog and started again. The shipped game.
#include "tests/scene/play_fixture.h"

#include "data/game_data.h"

#include <filesystem>

namespace {

using namespace play_test;

class LevelEnd : public ShippedGame {
  protected:
    // The field reaches the gun the way it does in play: a ball hanging from a fixed one,
    // beside the loaded ball. Returns where the hanging ball was put.
    engine::Vec2 LoseByTheGun() {
        const engine::Vec2 at = AtGun({-4.2f, 1.3f});
        Ball& top = BallAt(at + engine::Vec2{0, 1}, BallColor::Blue);
        top.SetIsKinematic(true);
        top.ConnectedWithBase = true;
        BallAt(at, BallColor::Red);
        FramesUntil([this] { return FailedShown(); }, 30);
        EXPECT_TRUE(FailedShown());
        return at;
    }
    bool BallNear(engine::Vec2 at) {
        for (const auto& b : Field().AllBalls()) {
            if (b && engine::Vec2::Distance(b->Pos(), at) < 0.3f) return true;
        }
        return false;
    }
};

TEST_F(LevelEnd, ACampaignLevelLostIsNotWonByTheBallsThatFallAfter) {
    Start(GameMode::Levels);
    ASSERT_EQ(GameData::MaxLevel(), 1);
    LoseByTheGun();
    const int score = Balls::Score();
    // Everything coloured goes, as a burst under the dialog would take it.
    std::vector<engine::Ref<Ball>> coloured = Field().ColoredBalls();
    for (const auto& b : coloured) {
        if (b) b->Kill(0);
    }
    Seconds(2);
    ASSERT_TRUE(Field().ColoredBalls().empty());
    UIManager* ui = UIManager::i();
    EXPECT_FALSE(ui->LevelCompleted->Active()) << "\"Level complete!\" over a lost level";
    EXPECT_TRUE(FailedShown());
    EXPECT_EQ(GameData::MaxLevel(), 1) << "the next level was unlocked";
    EXPECT_EQ(GameData::GetLevelStars(1), 0);
    EXPECT_EQ(Balls::Score(), score);
    EXPECT_FALSE(Balls::Active);
}

// Closed on the game-over dialog before it has even counted the score: the next Endless
// game is a fresh one, and the record is kept.
TEST_F(LevelEnd, AnEndlessGameLostAndClosedOnItsDialogStartsFresh) {
    Start(GameMode::Endless);
    ASSERT_TRUE(std::filesystem::exists(SavePath(GameMode::Endless)));
    Balls::SetScore(130);
    const engine::Vec2 marker = LoseByTheGun();
    EXPECT_FALSE(std::filesystem::exists(SavePath(GameMode::Endless)))
        << "the lost field is still saved";
    Stop();

    Start(GameMode::Endless);
    EXPECT_FALSE(BallNear(marker)) << "the lost field came back";
    Seconds(1);
    EXPECT_FALSE(FailedShown()) << "lost again at once";
    EXPECT_TRUE(Balls::Playing);
    EXPECT_EQ(Balls::Score(), 0);
    EXPECT_EQ(GameData::BestEndlessScore(), 130) << "the record of the lost game";
}

TEST_F(LevelEnd, AnAdventureRunLostAndClosedOnItsDialogStartsAtLevelOne) {
    Start(GameMode::Adventure);
    ASSERT_EQ(Field().CurrAdventureLevelNum(), 1);
    // Cleared once, the run goes on to its second level.
    std::vector<engine::Ref<Ball>> coloured = Field().ColoredBalls();
    for (const auto& b : coloured) {
        if (b) b->Kill(0);
    }
    FramesUntil([this] { return Field().CurrAdventureLevelNum() == 2; }, 300);
    ASSERT_EQ(Field().CurrAdventureLevelNum(), 2);
    FramesUntil([] { return Balls::Active && Balls::Gun()->CanShot(); }, 120);
    const engine::Vec2 marker = LoseByTheGun();
    EXPECT_FALSE(std::filesystem::exists(SavePath(GameMode::Adventure)));
    Stop();

    Start(GameMode::Adventure);
    EXPECT_FALSE(BallNear(marker)) << "the lost field came back";
    EXPECT_EQ(Field().CurrAdventureLevelNum(), 1);
    Seconds(1);
    EXPECT_FALSE(FailedShown());
    EXPECT_TRUE(Balls::Playing);
}

}  // namespace
