// The sign-in offer: made at the first start only, whatever the answer, and its two answers
// and the back key. The first-level hint's close button.
#include "services/play_game_service_manager.h"
#include "tests/ui/menus/menus_fixture.h"

#include <gtest/gtest.h>

namespace menus_test {
namespace {

// Launches the game with the offer not yet made, answers it by button or back key, and compares
// the service's state with the stored sign-in flag. FirstStart waits until the offer is fully
// shown; NextStart launches again on the kept preferences and does not wait, because whether the
// offer appears is what its callers check. Both fetch the login pointer anew, as each belongs to
// its own launch. The hint tests at the end use a plain fixture and a field in play.
class LoginTest : public MenusTest {
  protected:
    // A first start: the offer comes up over the main menu.
    void FirstStart() {
        Launch l;
        l.offerMade = false;
        l.keepPreferences = true;
        Start(l);
        login = ui()->LoginMenu.Get();
        ASSERT_TRUE(UntilShown(login)) << "the offer at the first start";
    }
    // The next start, on the same preferences.
    void NextStart() {
        Launch l;
        l.offerMade = false;  // whatever the store says
        l.keepPreferences = true;
        Start(l);
        login = ui()->LoginMenu.Get();
    }

    LoginMenu* login = nullptr;
};

TEST_F(LoginTest, TheOfferIsMadeOnceEvenWhenDeclined) {
    FirstStart();
    EXPECT_TRUE(LoginMenu::LoginSuggested());
    EXPECT_FALSE(login->Show()) << "not twice in one run";
    Click("LoginCancelButton");
    ASSERT_TRUE(Until([this] { return !login->Active(); }));
    // Nothing signals that a sign-in did not happen, so some frames pass to let a stray one show
    // itself before the checks.
    Frames(30);
    EXPECT_FALSE(PlayGameServiceManager::i()->Authenticated());
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());

    NextStart();
    Frames(60);
    EXPECT_FALSE(login->Active()) << "declined once, never offered again";
    EXPECT_FALSE(PlayGameServiceManager::i()->Authenticated());
}

TEST_F(LoginTest, AcceptingSignsInAndTheNextStartSignsInByItself) {
    FirstStart();
    Click("LoginOkButton");
    EXPECT_TRUE(login->InProcess);
    ASSERT_TRUE(Until([] { return PlayGameServiceManager::i()->Authenticated(); }, 120));
    // One more frame lets the main menu notice the service's new state, write the flag and switch
    // its buttons.
    Frame();
    EXPECT_TRUE(PlayGameServiceManager::IsSignetIn());
    EXPECT_FALSE(ui()->Main->SignInBtn->ActiveSelf());

    NextStart();
    // No button is pressed in this launch: the flag kept from the first one is enough to sign in.
    EXPECT_TRUE(Until([] { return PlayGameServiceManager::i()->Authenticated(); }, 120));
    EXPECT_FALSE(login->Active());
}

// Starts by hand because FirstStart would wait until the offer is fully in, and the press must
// come before that.
TEST_F(LoginTest, APressWhileTheOfferComesInDoesNothingHalfway) {
    Launch l;
    l.offerMade = false;
    l.keepPreferences = true;
    Start(l);
    login = ui()->LoginMenu.Get();
    ASSERT_TRUE(Until([] {
        return engine::Canvas::CanClick("LoginOkButton") == engine::Canvas::ClickResult::Clicked;
    }));
    // Guards the test itself: if the offer had already finished coming in, the press below would
    // be an ordinary one and prove nothing.
    ASSERT_TRUE(login->InProcess) << "caught while it grows in";
    Click("LoginOkButton");
    Frames(60);
    EXPECT_FALSE(PlayGameServiceManager::i()->Authenticated()) << "not signed in behind the offer";
    EXPECT_TRUE(login->Active()) << "the offer still asks";
    ASSERT_TRUE(UntilShown(login));
    Click("LoginOkButton");
    ASSERT_TRUE(Until([] { return PlayGameServiceManager::i()->Authenticated(); }, 120));
    EXPECT_TRUE(Until([this] { return !login->Active(); }));
}

TEST_F(LoginTest, TheBackKeyDeclinesWithoutAskingToQuit) {
    FirstStart();
    Back();
    EXPECT_TRUE(login->InProcess);
    ASSERT_TRUE(Until([this] { return !login->Active(); }));
    // One press must be used up by the offer and not reach the main menu beneath it, where back
    // opens the quit question.
    EXPECT_FALSE(ui()->Main->QuitDialog->Active());
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());
}

class HintTest : public MenusTest {};

TEST_F(HintTest, TheHintLeavesThePointerToTheFieldAndClosesOnItsButton) {
    Start();
    Play(GameMode::Endless);
    InfoMenu* info = ui()->Info.Get();
    ASSERT_TRUE(info->Show());
    ASSERT_TRUE(UntilShown(info));
    EXPECT_FALSE(engine::Canvas::ModalOpen()) << "the field stays playable under the hint";
    EXPECT_TRUE(Balls::Active);
    Click("InfoCloseButton");
    EXPECT_TRUE(info->InProcess);
    ASSERT_TRUE(Until([info] { return !info->Active(); }));

    // The pause dialog puts it away too.
    ASSERT_TRUE(info->Show());
    ASSERT_TRUE(UntilShown(info));
    ASSERT_TRUE(ui()->Pause->Show());
    // True straight after the pause is shown, with no press on the hint: its closing has already
    // begun.
    EXPECT_TRUE(info->InProcess);
}

TEST_F(HintTest, TheBackKeyPutsTheHintAwayAndPausesTheGameOnce) {
    Start();
    Play(GameMode::Endless);
    InfoMenu* info = ui()->Info.Get();
    PauseMenu* pause = ui()->Pause.Get();
    ASSERT_TRUE(info->Show());
    ASSERT_TRUE(UntilShown(info));
    Back();
    EXPECT_TRUE(info->InProcess) << "the hint goes";
    EXPECT_TRUE(pause->Active()) << "and the key pauses, as it does in play";
    ASSERT_TRUE(Until([info] { return !info->Active(); }));
    // The same press that opened the pause must not also be taken by it as a request to close, so
    // the dialog has to get through its whole show.
    ASSERT_TRUE(UntilShown(pause)) << "one press: the dialog that came up stays";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

}  // namespace
}  // namespace menus_test
