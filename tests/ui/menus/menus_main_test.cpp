// The main menu as a player uses it: the three ways to play, signing in and out, the links,
// and leaving the game with the quit button or the back key.
#include "engine/base/log.h"
#include "platform/local_game_services.h"
#include "services/play_game_service_manager.h"
#include "tests/support/platform_fakes.h"
#include "tests/ui/menus/menus_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace menus_test {
namespace {

// Presses the menu's buttons by name and reads the outcome from the game mode, the screens shown,
// the sign-in service, the recorded device calls and the quit request. A press takes effect at
// once, while dialogs and cross-fades need time, so the tests check the immediate state right
// after a click and wait with Until or UntilShown before the next step. Where nothing should
// happen, a few frames pass first in some tests, so that a late reaction would be caught.
class MainMenuTest : public MenusTest {};

TEST_F(MainMenuTest, EachPlayButtonChoosesItsModeAndCrossFadesToItsScreen) {
    struct Case {
        const char* button;
        GameMode mode;
        bool toLevelList;
    };
    const Case cases[] = {{"PlayButton", GameMode::Adventure, false},
                          {"EndlessButton", GameMode::Endless, false},
                          {"LevelsButton", GameMode::Levels, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case launches anew, since the one before it ended on another screen.
        Start();
        MainMenu* main = ui()->Main.Get();
        // Both arms are cast to Menu* because the two screens are of different classes and the
        // conditional needs one common type.
        Menu* target = c.toLevelList ? static_cast<Menu*>(ui()->LevelList.Get())
                                     : static_cast<Menu*>(ui()->Gameplay.Get());
        // Starts from a mode other than the expected one: Levels for the Endless button, Endless
        // for the other two. A button that set no mode would otherwise pass by luck.
        Balls::Mode = c.mode == GameMode::Endless ? GameMode::Levels : GameMode::Endless;
        Click(c.button);
        EXPECT_EQ(Balls::Mode, c.mode) << "the mode is set at the press";
        EXPECT_TRUE(ui()->Switching());
        // Half a second in, the black is still coming up: the menu waits under it.
        Seconds(0.5);
        EXPECT_TRUE(main->Active());
        EXPECT_FALSE(target->Active());
        ASSERT_TRUE(UntilShown(target));
        EXPECT_FALSE(main->Active());
    }
}

TEST_F(MainMenuTest, TheSignInButtonsFollowTheServiceAndTheFlagIsKept) {
    Start();
    MainMenu* main = ui()->Main.Get();
    ASSERT_TRUE(main->SignInBtn && main->SignOutBtn);
    EXPECT_TRUE(main->SignInBtn->ActiveSelf());
    EXPECT_FALSE(main->SignOutBtn->ActiveSelf());
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());

    Click("SignInButton");
    ASSERT_TRUE(Until([] { return PlayGameServiceManager::i()->Authenticated(); }, 120));
    // The service is already signed in here; the frame gives the menu its turn to see that and
    // swap the buttons.
    Frame();
    EXPECT_FALSE(main->SignInBtn->ActiveSelf());
    EXPECT_TRUE(main->SignOutBtn->ActiveSelf());
    EXPECT_TRUE(PlayGameServiceManager::IsSignetIn());

    // The menu writes the flag when the service's state changes and each time it comes up,
    // not every frame: a menu standing still leaves the store alone.
    engine_->Prefs().SetInt("IsSignetIn", 0);
    Frame();
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());
    // Switching the object off and on makes the menu come up again without a change in the
    // service, which separates the two occasions for writing the flag.
    main->Object().SetActive(false);
    main->Object().SetActive(true);
    Frame();
    EXPECT_TRUE(PlayGameServiceManager::IsSignetIn()) << "shown again, it writes what it sees";
    EXPECT_FALSE(main->SignInBtn->ActiveSelf());

    Click("SignOutButton");
    // Signing out is done within a single frame, so no wait is needed as there is for signing in.
    Frame();
    EXPECT_TRUE(main->SignInBtn->ActiveSelf());
    EXPECT_FALSE(main->SignOutBtn->ActiveSelf());
    EXPECT_FALSE(PlayGameServiceManager::IsSignetIn());
}

TEST_F(MainMenuTest, TheLinkButtonsShareAndOpenTheirPages) {
    Start();
    // Records each device call as one line of text, the call's name followed by its argument, and
    // the expected strings below are written in that form.
    testing_support::FakeDeviceBridge device;
    const std::string store = "https://play.google.com/store/apps/details?id=";
    // The store addresses are built from the running application's own identifier, so the
    // expectations follow it if it changes.
    const std::string self(engine::Application::Identifier());
    struct Case {
        const char* button;
        std::string call;
    };
    const Case cases[] = {
        {"ShareGameButton", "ShareText Tundrix|" + store + self},
        {"LikeButton", "OpenURL market://details?id=" + self},
        {"GoldButton", "OpenURL market://details?id=org.tundrix.gold"},
        {"SocialButton", "OpenURL https://www.facebook.com/tundrixgame"},
        {"MoreGamesButton",
         "OpenURL https://play.google.com/store/apps/developer?id=Tundrix+Games"},
    };
    for (const Case& c : cases) {
        // Emptied before each press, so that the count of one below belongs to this button alone.
        device.calls.clear();
        Click(c.button);
        // Fatal on purpose: with no call recorded, reading the first element below would be out of
        // range.
        ASSERT_EQ(device.calls.size(), 1u) << c.button;
        EXPECT_EQ(device.calls[0], c.call) << c.button;
    }
    EXPECT_TRUE(Shown(ui()->Main.Get())) << "no link leaves the menu";

    // Where nothing takes a page, the player is told instead of the button doing nothing;
    // the store's pages are tried as a deep link and then on the web first.
    device.urlsOpen = false;
    // The share button is absent because it opens no page. For the two store buttons the address
    // reported is the web one, although the market link is tried first.
    const Case refused[] = {
        {"LikeButton", "ReportUnopenable " + store + self},
        {"GoldButton", "ReportUnopenable " + store + "org.tundrix.gold"},
        {"SocialButton", "ReportUnopenable https://www.facebook.com/tundrixgame"},
        {"MoreGamesButton",
         "ReportUnopenable https://play.google.com/store/apps/developer?id=Tundrix+Games"},
    };
    for (const Case& c : refused) {
        device.calls.clear();
        Click(c.button);
        ASSERT_FALSE(device.calls.empty()) << c.button;
        // Only the last call is compared, because the failed attempts to open a page come before
        // the report and their number differs between buttons.
        EXPECT_EQ(device.calls.back(), c.call) << c.button;
        EXPECT_EQ(std::count_if(device.calls.begin(), device.calls.end(),
                                [](const std::string& call) {
                                    // rfind with position 0 can match only at the start, so this
                                    // tests for a prefix. Counting the reports catches a second
                                    // one, which the check of the last call would miss.
                                    return call.rfind("ReportUnopenable", 0) == 0;
                                }),
                  1)
            << c.button << ": told once";
    }
}

TEST_F(MainMenuTest, TheHowToPlayPageOpensFromTheMenuAndCloses) {
    Start();
    HelpMenu* help = ui()->Main->HelpDialog.Get();
    ASSERT_NE(help, nullptr);
    Click("HelpButton");
    ASSERT_TRUE(UntilShown(help));
    std::vector<engine::Canvas::VisibleText> labels;
    engine::Canvas::CollectVisibleLabels(labels);
    const auto says = [&](const std::string& part) {
        // A topic may stand anywhere inside a label's text, so the page may hold them all in one
        // label or spread them over several.
        return std::any_of(labels.begin(), labels.end(), [&](const auto& l) {
            return l.text.find(part) != std::string::npos;
        });
    };
    for (const char* topic : {"Aim:", "Bank shots:", "Chains:", "Loose balls:", "Coins:",
                              "Boosters:", "Keys:"}) {
        EXPECT_TRUE(says(topic)) << topic;
    }
    Back();
    ASSERT_TRUE(Until([help] { return !help->Active(); }));
    EXPECT_FALSE(ui()->Main->QuitDialog->Active()) << "the back key closed the page only";
    Click("HelpButton");
    ASSERT_TRUE(UntilShown(help));
    Click("HelpCloseButton");
    ASSERT_TRUE(Until([help] { return !help->Active(); }));
    EXPECT_TRUE(Shown(ui()->Main.Get()));
}

// The power button asks first, as the back key does: a slip of the mouse must not end it.
TEST_F(MainMenuTest, ThePowerButtonAsksBeforeQuitting) {
    Start();
    QuitMenu* quit = ui()->Main->QuitDialog.Get();
    Click("QuitButton");
    EXPECT_FALSE(engine::Application::QuitRequested());
    ASSERT_TRUE(UntilShown(quit));
    Click("QuitNoButton");
    ASSERT_TRUE(Until([quit] { return !quit->Active(); }));
    EXPECT_FALSE(engine::Application::QuitRequested());
    Click("QuitButton");
    ASSERT_TRUE(UntilShown(quit));
    // The yes answer comes last, after every check that expects no quit request.
    Click("QuitYesButton");
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(MainMenuTest, TheBackKeyAsksBeforeQuittingAndAgainTakesTheQuestionBack) {
    Start();
    QuitMenu* quit = ui()->Main->QuitDialog.Get();
    ASSERT_NE(quit, nullptr);
    Back();
    EXPECT_TRUE(quit->Active());
    EXPECT_FALSE(engine::Application::QuitRequested());
    // The next press waits until the question is fully in, so that it tests closing a shown dialog
    // and not a press in the middle of its show.
    ASSERT_TRUE(UntilShown(quit));

    Back();
    EXPECT_TRUE(quit->InProcess) << "the second press closes the question";
    ASSERT_TRUE(Until([quit] { return !quit->Active(); }));
    EXPECT_TRUE(Shown(ui()->Main.Get()));
    EXPECT_FALSE(engine::Application::QuitRequested());

    Back();
    ASSERT_TRUE(UntilShown(quit));
    Click("QuitNoButton");
    ASSERT_TRUE(Until([quit] { return !quit->Active(); }));
    EXPECT_FALSE(engine::Application::QuitRequested());

    Back();
    ASSERT_TRUE(UntilShown(quit));
    Click("QuitYesButton");
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(MainMenuTest, TheBackKeyClosesADialogOverTheMenuWithoutAskingToQuit) {
    Start();
    QuitMenu* quit = ui()->Main->QuitDialog.Get();
    SettingsMenu* settings = ui()->Settings.Get();
    Click("SettingsButton");
    ASSERT_TRUE(UntilShown(settings));
    Back();
    EXPECT_TRUE(settings->InProcess);
    ASSERT_TRUE(Until([settings] { return !settings->Active(); }));
    EXPECT_FALSE(quit->Active());

    // Nor during a cross-fade: the screens are changing under the black.
    Click("LevelsButton");
    // Pressed straight after the click, while the switch is still running. The five frames that
    // follow give a wrongly opened question time to appear.
    Back();
    Frames(5);
    EXPECT_FALSE(quit->Active());
}

TEST_F(MainMenuTest, ShowingTheMenuClearsTheFieldAndHidesTheBanner) {
    Start();
    Play(GameMode::Endless);
    // Makes sure there is a field to clear; otherwise the empty field at the end would prove
    // nothing.
    ASSERT_FALSE(Balls::i()->AllBalls().empty());
    ui()->Pause->Show();
    ASSERT_TRUE(Until([this] { return VisibleBanners() == 1; }, 30)) << "the pause's banner";
    // Both screens are switched off directly, without the pause's own way out to the menu, so that
    // clearing the field and the banner is left to the main menu's Show.
    ui()->Gameplay->SetActive(false);
    ui()->Pause->SetActive(false);
    EXPECT_TRUE(ui()->Main->Show());
    Frame();
    EXPECT_EQ(VisibleBanners(), 0);
    EXPECT_TRUE(Balls::i()->AllBalls().empty());
    EXPECT_FALSE(Balls::Active);
}

}  // namespace
}  // namespace menus_test
