// The offer of more shots: it comes up from the gun's last shot when a rewarded video is
// ready; a watched video (or the coins button, at its price) gives seven shots and play resumes once the
// dialog has gone; giving up or letting the countdown run out loses the level; home and
// restart leave it; and it stands aside for a completed level.
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "ui/bonus_panel.h"
#include "tests/ui/level_end/level_end_fixture.h"

#include <gtest/gtest.h>

namespace level_end_test {
namespace {

class MoreShots : public LevelEndWorld {
  public:
    explicit MoreShots(WorldOptions options = {}) : LevelEndWorld(options) {}

  protected:
    // Fires the last shot of level 1 with a video ready: the offer comes up.
    void LastShot() {
        ASSERT_TRUE(RewardReady());
        gun->SetMoves(1);
        FramesUntil([this] { return gun->CanShot(); }, 120);
        ASSERT_TRUE(gun->CanShot());
        gun->Shot(gun->AimScreenPoint(0));
        ASSERT_EQ(gun->Moves(), 0);
        ASSERT_TRUE(moreShots->Active()) << "the gun offers more shots";
        ASSERT_FALSE(failed->Active());
    }
    float Fill() const { return moreShots->Timer->timerSprite->FillAmount(); }
};

TEST_F(MoreShots, AWatchedVideoGivesSevenShotsAndPlayResumesOnceTheDialogIsGone) {
    LastShot();
    EXPECT_FALSE(Balls::Active);
    EXPECT_FALSE(Balls::Playing);
    Seconds(1);
    EXPECT_LT(Fill(), 1.0f) << "the countdown runs";
    EXPECT_TRUE(Up(moreShots->adsCaption));
    ASSERT_EQ(Click("MoreShotsButton"), engine::Canvas::ClickResult::Clicked);
    ASSERT_NE(Ads()->ShownCard(), nullptr);
    const float fillDuringVideo = Fill();
    Frames(120);
    EXPECT_FLOAT_EQ(Fill(), fillDuringVideo) << "the countdown waits for the video";
    WatchToTheEnd();

    EXPECT_TRUE(moreShots->getBalls);
    EXPECT_EQ(gun->Moves(), NoMoreBallsMenu::EXTRA_BALLS);
    EXPECT_TRUE(moreShots->InProcess) << "the dialog goes";
    EXPECT_FALSE(Balls::Active) << "not before it has gone";
    FramesUntil([this] { return !moreShots->Active(); }, 120);
    EXPECT_TRUE(Balls::Playing);
    EXPECT_TRUE(Balls::Active);
    EXPECT_FALSE(failed->Active());
    FramesUntil([this] { return gun->CanShot(); }, 120);
    EXPECT_TRUE(gun->CanShot()) << "the gun is loaded again";
    Seconds(12);
    EXPECT_FALSE(failed->Active()) << "the stopped countdown never fires";
}

TEST_F(MoreShots, TheCountdownRunningOutLosesTheLevel) {
    LastShot();
    Seconds(5);
    EXPECT_NEAR(Fill(), 0.5f, 0.03f);
    EXPECT_TRUE(moreShots->Active());
    EXPECT_FALSE(failed->Active());
    FramesUntil([this] { return failed->Active(); }, 600);
    EXPECT_TRUE(moreShots->Timer->stoped);
    EXPECT_TRUE(moreShots->InProcess) << "the offer goes as the level-failed screen comes";
    Seconds(1);
    EXPECT_FALSE(moreShots->Active());
    EXPECT_TRUE(failed->Active());
    EXPECT_TRUE(failed->LevelFailedText->Object().ActiveSelf());
    EXPECT_FALSE(Balls::Playing);
}

TEST_F(MoreShots, NoThanksLosesTheLevelAtOnceAndCoinsBuyTheShotsAtTheShownPrice) {
    LastShot();
    Seconds(1);
    ASSERT_EQ(Click("NoThanksButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_TRUE(moreShots->Timer->stoped);
    EXPECT_FALSE(moreShots->getBalls);
    EXPECT_TRUE(failed->Active());
    Seconds(1);
    EXPECT_FALSE(moreShots->Active());
    EXPECT_FALSE(Balls::Active);
    failed->SetActive(false);

    GameData::SetCoins(moreShots->BallsPrice + 4);
    PlayLevel(1);
    LastShot();
    Seconds(1);
    EXPECT_EQ(TextOf(moreShots->PriceText), "+7 for " + std::to_string(moreShots->BallsPrice));
    ASSERT_EQ(Click("MoreShotsForCoinsButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_EQ(gun->Moves(), NoMoreBallsMenu::EXTRA_BALLS);
    EXPECT_EQ(GameData::Coins(), 4);
    moreShots->OnGetMoreBallsForCoins();  // a second press while it goes changes nothing
    EXPECT_EQ(GameData::Coins(), 4) << "charged once";
    FramesUntil([this] { return !moreShots->Active(); }, 120);
    EXPECT_TRUE(Balls::Active);
    EXPECT_FALSE(failed->Active());
}

// The price is a number put into the caption's text: a language chosen in the settings after
// the screens were built must give that text in the new language, as it does to every label.
TEST_F(MoreShots, ThePriceIsShownInTheLanguageChosenDuringTheGame) {
    GameData::SetLanguage(kLanguageGerman);
    LastShot();
    Seconds(1);
    EXPECT_EQ(TextOf(moreShots->PriceText), "+7 für " + std::to_string(moreShots->BallsPrice));
}

TEST_F(MoreShots, ShotsTheBalanceDoesNotCoverAreDimmedInRedAndCannotBeBought) {
    GameData::SetCoins(moreShots->BallsPrice - 1);
    LastShot();
    Seconds(1);
    const engine::Label& caption = *moreShots->PriceText->label;
    EXPECT_EQ(caption.GetColor(), BonusButton::kUnaffordableColor);
    EXPECT_FALSE(moreShots->GetBallsForCoinsBtn->Interactable());
    EXPECT_NE(Click("MoreShotsForCoinsButton"), engine::Canvas::ClickResult::Clicked);
    moreShots->OnGetMoreBallsForCoins();
    EXPECT_EQ(gun->Moves(), 0);
    EXPECT_EQ(GameData::Coins(), moreShots->BallsPrice - 1);
    EXPECT_TRUE(moreShots->Active()) << "the offer stays; the video still buys the shots";

    // A coin that lands while the offer is up puts the shots in reach.
    GameData::AddCoins(1);
    EXPECT_TRUE(moreShots->GetBallsForCoinsBtn->Interactable());
    EXPECT_NE(caption.GetColor(), BonusButton::kUnaffordableColor);
    ASSERT_EQ(Click("MoreShotsForCoinsButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_EQ(gun->Moves(), NoMoreBallsMenu::EXTRA_BALLS);
    EXPECT_EQ(GameData::Coins(), 0);
}

TEST_F(MoreShots, HomeAndRestartLeaveTheOfferAndItsCountdownBehind) {
    LastShot();
    // Home just before the countdown ends: the countdown running out while the dialog goes
    // must not call the level lost over the main menu.
    Seconds(9.7);
    ASSERT_TRUE(moreShots->Active());
    ASSERT_EQ(Click("NoMoreBallsHomeButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_FALSE(Balls::Playing);
    FramesUntil([this] { return !ui->Switching(); }, 300);
    Seconds(1);
    EXPECT_FALSE(moreShots->Active());
    EXPECT_FALSE(ui->Gameplay->Active());
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_FALSE(failed->Active());

    PlayLevel(1);
    LastShot();
    Seconds(1);
    ASSERT_EQ(Click("NoMoreBallsRestartButton"), engine::Canvas::ClickResult::Clicked);
    EXPECT_TRUE(Balls::Playing);
    Seconds(1);
    EXPECT_FALSE(moreShots->Active());
    EXPECT_FALSE(failed->Active());
    SettleInPlay();
    EXPECT_TRUE(Balls::Active);
    EXPECT_GT(gun->Moves(), 0) << "the level starts over with its shots";
}

TEST_F(MoreShots, ARefusedShowChangesNothingAndACompletedLevelComesFirst) {
    LastShot();
    Seconds(3);
    const float fill = Fill();
    moreShots->getBalls = true;
    EXPECT_FALSE(moreShots->Show());
    EXPECT_TRUE(moreShots->getBalls);
    Frame();
    EXPECT_LE(Fill(), fill) << "the countdown was not started again";
    moreShots->getBalls = false;

    // The last shot clears the field while the offer is up: the level is won.
    EndPlay(150, 0);
    completed->Show();
    EXPECT_FALSE(moreShots->Active());
    EXPECT_FALSE(moreShots->Show()) << "no offer over a completed level";
    Seconds(12);
    EXPECT_FALSE(failed->Active());
    EXPECT_TRUE(completed->Active());
}

// A reward of another kind, or one that arrives with no offer up, grants nothing here.
TEST_F(MoreShots, OnlyItsOwnRewardGivesShots) {
    LastShot();
    Seconds(1);
    AdManager::AdRewarded.Raise(RewardType::SkipLevel);
    AdManager::AdRewarded.Raise(RewardType::GetGems);
    EXPECT_EQ(gun->Moves(), 0);
    EXPECT_TRUE(moreShots->Active());
    EXPECT_FALSE(moreShots->InProcess);
    AdManager::AdRewarded.Raise(RewardType::GetBalls);
    EXPECT_EQ(gun->Moves(), NoMoreBallsMenu::EXTRA_BALLS);
    FramesUntil([this] { return !moreShots->Active(); }, 120);

    gun->SetMoves(0);
    AdManager::AdRewarded.Raise(RewardType::GetBalls);
    EXPECT_EQ(gun->Moves(), 0) << "no offer is up";
    EXPECT_FALSE(moreShots->Active());
}

// With the advertisement cards on screen, as in the game.
class MoreShotsOnScreen : public MoreShots {
  public:
    MoreShotsOnScreen() : MoreShots(WorldOptions{.present = true}) {}
};

// The back key turns the offer down, except while the video it asked for is on screen: then
// the key closes the video (early, so without the shots) and the offer stays.
TEST_F(MoreShotsOnScreen, TheBackKeyClosesTheVideoFirstAndThenTurnsTheOfferDown) {
    LastShot();
    Seconds(1);
    ASSERT_EQ(Click("MoreShotsButton"), engine::Canvas::ClickResult::Clicked);
    ASSERT_NE(Ads()->ShownCard(), nullptr);
    Frames(30);
    Back();
    EXPECT_EQ(Ads()->ShownCard(), nullptr);
    Frames(10);
    EXPECT_TRUE(moreShots->Active());
    EXPECT_FALSE(moreShots->InProcess);
    EXPECT_FALSE(failed->Active());
    EXPECT_EQ(gun->Moves(), 0);

    Back();
    EXPECT_TRUE(moreShots->Timer->stoped);
    EXPECT_TRUE(failed->Active());
    Seconds(1);
    EXPECT_FALSE(moreShots->Active());
    EXPECT_TRUE(failed->Active()) << "one press leaves one screen";
    EXPECT_FALSE(ui->Main->Active());
    EXPECT_FALSE(Balls::Active);
}

}  // namespace
}  // namespace level_end_test
