// The running score: its "+points" popups, the 11-frame count-up (also several at once, and
// across a reset), and the shots-left label's yellow and red.
#include "effects/add_score_effect.h"
#include "engine/ui/label.h"
#include "tests/ui/gameplay/gameplay_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameplay_test {
namespace {

// Drives the play display through Balls::AddScore and gun->SetMoves and reads its labels back.
// Balls::Score() changes at once, while the score label catches up over a count-up, and
// play->currScore is compared once that count-up has ended. Play() has to come before points are
// added or shots set, because it brings the display up in the mode under test. From there the
// tests step by exact frame counts, so one more or one fewer Frame() call shifts the expected
// texts.
class ScoreTest : public GameplayTest {
  public:
    std::string Shown() const { return play->ScoreText->Text(); }
    // Popups are looked up beneath the score label's own object, so one that has ended drops out
    // of the list. The tests index the result oldest first.
    std::vector<AddScoreEffect*> Popups() const {
        std::vector<AddScoreEffect*> out;
        play->ScoreText->Object().GetComponentsInChildren(out);
        return out;
    }
    // The score shown in each of the next `n` frames.
    std::vector<std::string> Watch(int n) {
        // The frame runs before the text is read, so the first entry is one step past what was on
        // show at the call.
        std::vector<std::string> seen;
        for (int k = 0; k < n; ++k) {
            Frame();
            seen.push_back(Shown());
        }
        return seen;
    }
};

TEST_F(ScoreTest, EachScoringEventPopsItsPointsUnderTheScore) {
    Play(GameMode::Endless);
    ASSERT_EQ(Balls::Score(), 0);
    Balls::AddScore(10, 1);
    std::vector<AddScoreEffect*> popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->Object().GetComponent<engine::Label>()->Text(), "+10");
    EXPECT_EQ(Balls::Score(), 10);

    // Three times 10 is added to the 10 already there, giving 40, while the popup names the
    // unmultiplied points and the factor. No frame has run since the first event, so its popup is
    // still in the list.
    Balls::AddScore(10, 3);
    popups = Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1]->Object().GetComponent<engine::Label>()->Text(), "+10 X 3");
    EXPECT_EQ(Balls::Score(), 40) << "the combo multiplies the points added";
    const engine::Vec3 score = play->ScoreText->GetTransform().Position();
    EXPECT_LT(popups[1]->GetTransform().Position().y, score.y) << "it rises toward the score";

    // Long enough for both popups to end and for the count-ups, ten more frames each, to settle.
    Seconds(1.2);
    EXPECT_TRUE(Popups().empty()) << "popups end their own lives";
    EXPECT_EQ(Shown(), "40");
}

TEST_F(ScoreTest, ACountUpTakesElevenFrames) {
    Play(GameMode::Endless);
    Balls::AddScore(100, 1);
    // Step 0 writes the start value inside AddScore itself. Each of the next ten frames adds a
    // tenth of the gap, here 10, so eleven writes lead from 0 to 100.
    EXPECT_EQ(Shown(), "0") << "the first step runs with the event";
    EXPECT_EQ(Watch(10), (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80",
                                                   "90", "100"}));
    EXPECT_EQ(play->currScore, 100);
}

TEST_F(ScoreTest, OverlappingCountUpsEndOnTheLatestScore) {
    Play(GameMode::Endless);
    Balls::AddScore(100, 1);
    Frames(3);
    ASSERT_EQ(Shown(), "30");
    // The second one starts from the 30 on show toward 150; both write every frame, the
    // second one last, and the first one's end (100) is overwritten in the same frame.
    Balls::AddScore(50, 1);
    // The gap is 150 - 30 = 120, so the later count-up moves 12 a frame: 42, 54 and on to 150 at
    // the tenth. The earlier one has seven steps left.
    const std::vector<std::string> seen = Watch(10);
    EXPECT_EQ(seen.back(), "150");
    for (const std::string& s : seen) EXPECT_GE(std::stoi(s), 30) << "never below the start";
    // A few spare frames show that no leftover count-up pulls the label off its final value.
    Frames(3);
    EXPECT_EQ(Shown(), "150");
    EXPECT_EQ(play->currScore, 150);
}

TEST_F(ScoreTest, AResetDoesNotStopARunningCountUp) {
    Play(GameMode::Endless);
    Balls::AddScore(100, 1);
    Frames(4);
    ASSERT_EQ(Shown(), "40");
    play->ResetScore(0);
    EXPECT_EQ(Shown(), "0");
    EXPECT_EQ(Balls::Score(), 0);
    Frame();
    EXPECT_EQ(Shown(), "50") << "the count-up goes on writing its own values";
    // Steps six to ten need five of these frames. The label then rests at 100 although the field's
    // score was reset to 0.
    Frames(6);
    EXPECT_EQ(Shown(), "100");
    EXPECT_EQ(play->currScore, 100);
    // The next one starts from the value shown, toward the field's score.
    Balls::AddScore(10, 1);
    EXPECT_EQ(Shown(), "100");
    // The field's score is now 10 and the label stood at 100, so this count-up runs downward and
    // brings the two back together.
    Frames(10);
    EXPECT_EQ(Shown(), "10");
}

TEST_F(ScoreTest, NoPopupOrCountUpWhileTheScreenIsDown) {
    Play(GameMode::Endless);
    play->SetActive(false);
    Balls::AddScore(30, 1);
    EXPECT_EQ(Balls::Score(), 30);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Shown(), "0");
}

TEST_F(ScoreTest, ShotsLeftTurnRedAtSevenAndStayRed) {
    Play(GameMode::Levels, 2);
    engine::Label& shots = *play->BallsCountText;
    EXPECT_TRUE(play->BallsTextObj->ActiveSelf());
    EXPECT_FALSE(play->BestTextObj->ActiveSelf());
    EXPECT_EQ(shots.Text(), std::to_string(gun->Moves()));
    // Seven is the boundary: 8 is still yellow, 7 is red. The label follows SetMoves directly,
    // with no frame in between.
    gun->SetMoves(8);
    EXPECT_EQ(shots.Text(), "8");
    EXPECT_EQ(shots.GetColor(), kShotsYellow);
    gun->SetMoves(7);
    EXPECT_EQ(shots.Text(), "7");
    EXPECT_EQ(shots.GetColor(), kShotsRed);
    // The extra shots of the no-more-balls offer leave it red.
    gun->SetMoves(14);
    EXPECT_EQ(shots.Text(), "14");
    EXPECT_EQ(shots.GetColor(), kShotsRed);
    // The count is still 14 here, so it is the reset and not the number that clears the red.
    play->ResetScore(0);
    EXPECT_EQ(shots.GetColor(), kShotsYellow);

    // A shot uses a move and says so.
    gun->SetMoves(9);
    const engine::Vec2 aim = game->AimPoint(0);
    // A shot needs a gun that is ready, hence the bounded wait. Press and release then get a frame
    // each.
    FramesUntil([&] { return gun->CanShot(); }, 120);
    Inject(engine::InputEventKind::PointerDown, aim);
    Frame();
    Inject(engine::InputEventKind::PointerUp, aim);
    Frame();
    EXPECT_EQ(gun->Moves(), 8);
    EXPECT_EQ(shots.Text(), "8");
}

TEST_F(ScoreTest, OutsideTheCampaignTheBestScoreShowsAndShotCountsAreIgnored) {
    // Two different numbers, stored before Play(), show which mode's best score the label reads.
    GameData::SetBestEndlessScore(1234);
    GameData::SetBestAdventureScore(567);
    Play(GameMode::Endless);
    EXPECT_TRUE(play->BestTextObj->ActiveSelf());
    EXPECT_FALSE(play->BallsTextObj->ActiveSelf());
    EXPECT_EQ(play->BestScoreText->Text(), "1234");
    const std::string before = play->BallsCountText->Text();
    gun->SetMoves(3);
    EXPECT_EQ(play->BallsCountText->Text(), before);

    Play(GameMode::Adventure);
    EXPECT_EQ(play->BestScoreText->Text(), "567");
    EXPECT_TRUE(play->BestTextObj->ActiveSelf());
}

}  // namespace
}  // namespace gameplay_test
