// The back key over an advertisement during play: it closes the card (when the card may
// close) and does nothing else; the play screen under the card must not open the pause
// dialog with the same press.
#include "tests/ui/level_end/level_end_fixture.h"
#include "ui/pause_menu.h"

#include <gtest/gtest.h>

namespace level_end_test {
namespace {

struct PlayUnderAnAd : LevelEndWorld {
    PlayUnderAnAd() : LevelEndWorld(WorldOptions{.present = true}) {}
};

TEST_F(PlayUnderAnAd, TheKeyThatClosesAnInterstitialDoesNotPauseTheGame) {
    PlayMode(GameMode::Endless);
    ASSERT_TRUE(Balls::Playing);
    auto& interstitial = Ads()->Interstitial();
    interstitial.Load();
    FramesUntil([&] { return interstitial.IsLoaded(); }, 900);
    ASSERT_TRUE(interstitial.IsLoaded());
    interstitial.Show();
    Frames(2);
    ASSERT_NE(Ads()->ShownCard(), nullptr);

    Back();  // too early: an interstitial closes after two seconds
    EXPECT_NE(Ads()->ShownCard(), nullptr);
    EXPECT_FALSE(ui->Pause->Active()) << "the press was the card's, even unused";

    Seconds(2.5);
    Back();
    EXPECT_EQ(Ads()->ShownCard(), nullptr);
    Frames(30);
    EXPECT_FALSE(ui->Pause->Active()) << "one press, one thing closed";

    Back();  // with nothing over play, the key pauses as always
    Frames(30);
    EXPECT_TRUE(ui->Pause->Active());
}

}  // namespace
}  // namespace level_end_test
