// The menu's four states, its transitions and events, and the back key.
#include "engine/base/tween.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/panels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace framework_test {
namespace {

using Strings = std::vector<std::string>;

// Menus are driven frame by frame and checked against a shared log, in which their events and
// calls appear as strings such as M.ShowStarted. Show and Hide start a transition, and InProcess
// stays true until its duration has run, so a test has to advance time before it reads the end
// state or asks for the opposite move. Several tests clear the log midway, so that what follows is
// compared on its own. The later tests turn to SetActive cutting a transition short, the delivery
// of the back key, and the lookup of menus by name.
TEST_F(FrameworkTest, ShowAndHideAreRefusedOutsideTheirState) {
    LoggedMenu& m = MakeMenu("M");
    EXPECT_FALSE(m.Hide()) << "a hidden menu cannot hide";
    EXPECT_TRUE(m.Show());
    EXPECT_FALSE(m.Show()) << "the second Show of one frame starts nothing";
    EXPECT_TRUE(m.InProcess);
    // Ten frames leave the show unfinished. The further 0.5 s below carries it past its end, which
    // is when InProcess clears and Hide is accepted.
    Frames(10);
    EXPECT_FALSE(m.Hide()) << "no hide while showing";
    EXPECT_TRUE(m.Active());
    Seconds(0.5);
    EXPECT_FALSE(m.InProcess);
    EXPECT_FALSE(m.Show()) << "a menu that is up cannot show again";
    EXPECT_TRUE(m.Hide());
    EXPECT_FALSE(m.Hide());
    EXPECT_FALSE(m.Show()) << "no show while hiding";
    Seconds(0.5);
    Frame();
    EXPECT_FALSE(m.Active());
    EXPECT_FALSE(m.InProcess);
    // Three shows and three hides were refused above. The counts of 2 and 1 below prove that none
    // of them raised a Started event.
    EXPECT_TRUE(m.Show()) << "hidden again: it may show";
    // Exactly one transition each way ran before the last show.
    EXPECT_EQ(std::count(log.begin(), log.end(), "M.ShowStarted"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "M.HideStarted"), 1);
}

TEST_F(FrameworkTest, EventsComeInOrderAndTheDurationApart) {
    LoggedMenu& m = MakeMenu("M");
    // The two durations differ, so a hide timed by ShowDuration, or the reverse, misses the
    // expected time by 0.25 s.
    m.ShowDuration = 0.5f;
    m.HideDuration = 0.25f;
    // If neither handler of a pair ran, both times would stay at -1 and their difference of 0
    // would fail the check, so a missing event cannot pass as a correct duration.
    double shownAt = -1, completedAt = -1, hideAt = -1, hiddenAt = -1;
    bool inProcessAtCompletion = false, activeAtHideCompleted = false;
    // The handlers hold references to locals of this test, so no transition may still be running
    // when the body returns.
    m.ShowStarted.Add([&] { shownAt = engine::Time::GameTime(); });
    m.ShowCompleted.Add([&] {
        completedAt = engine::Time::GameTime();
        inProcessAtCompletion = m.InProcess;
    });
    m.HideStarted.Add([&] { hideAt = engine::Time::GameTime(); });
    m.HideCompleted.Add([&] {
        hiddenAt = engine::Time::GameTime();
        activeAtHideCompleted = m.Object().ActiveSelf();
    });
    m.Show();
    FramesUntil([&] { return !m.InProcess; });
    m.Hide();
    FramesUntil([&] { return !m.Active(); });
    // ShowStarted and HideStarted come inside the calls (logged as they return).
    EXPECT_EQ(log, (Strings{"M.ShowStarted", "M.Show", "M.ShowCompleted", "M.HideStarted", "M.Hide",
                            "M.HideCompleted"}));
    // The tolerance is far below one frame of 1/60 s. That works because both durations are whole
    // numbers of frames: 0.5 s is 30 and 0.25 s is 15.
    EXPECT_NEAR(completedAt - shownAt, 0.5, 1e-3);
    EXPECT_NEAR(hiddenAt - hideAt, 0.25, 1e-3);
    EXPECT_TRUE(inProcessAtCompletion) << "ShowCompleted comes before InProcess clears";
    EXPECT_TRUE(activeAtHideCompleted) << "HideCompleted comes before the object goes";
}

TEST_F(FrameworkTest, PanelSpringsInAndShrinksOutWhenAnimated) {
    LoggedMenu& m = MakeMenu("M");
    m.Animate = true;
    engine::SceneObject& panel = *m.Panel;
    m.Show();
    // No frame has run yet, so Show itself must put the panel at 0; otherwise it would flash at
    // full size before the spring starts.
    EXPECT_EQ(Scale(panel), 0.0f);
    // The spring overshoots on its way and lands on 1.
    float highest = 0;
    // Thirty frames are 0.5 s. The peak is recorded on the way, because the overshoot has settled
    // by the time the loop ends.
    for (int k = 0; k < 30; ++k) {
        Frame();
        highest = std::max(highest, Scale(panel));
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_FLOAT_EQ(Scale(panel), 1.0f);
    m.Hide();
    EXPECT_FLOAT_EQ(Scale(panel), 1.0f);
    // Ease-in-back first pulls the other way: the panel grows a little before it shrinks.
    Frames(3);
    EXPECT_GT(Scale(panel), 1.0f);
    Frames(27);
    EXPECT_EQ(Scale(panel), 0.0f);
}

TEST_F(FrameworkTest, UnanimatedPanelIsFullSizeAtOnceAndEventsStillWait) {
    LoggedMenu& m = MakeMenu("M");
    m.Animate = false;
    m.ShowDuration = 0.4f;
    m.Show();
    EXPECT_EQ(Scale(*m.Panel), 1.0f) << "full size in the call that shows it";
    EXPECT_FALSE(engine::Tween::IsTweening(*m.Panel));
    // After 0.3 s of the 0.4 s duration the newest entry is still the one from the call. The next
    // 0.1 s reaches the end and brings the event.
    Seconds(0.3);
    EXPECT_EQ(log.back(), "M.Show");
    Seconds(0.1);
    EXPECT_EQ(log.back(), "M.ShowCompleted");
    m.Hide();
    EXPECT_EQ(Scale(*m.Panel), 0.0f);
    EXPECT_TRUE(m.Active()) << "the object stays for the hide's duration";
}

TEST_F(FrameworkTest, FadeToBlackRunsTheOwnSpriteAlphaBothWays) {
    LoggedMenu& m = MakeMenu("M");
    auto& sprite = m.Object().AddComponent<engine::UISprite>();
    // A starting alpha that is neither 0 nor 1 shows that the fade sets its own start value
    // instead of continuing from what the sprite had.
    sprite.SetAlpha(0.3f);
    m.FadeToBlack = true;
    m.Show();
    EXPECT_LT(sprite.Alpha(), 0.05f) << "the fade starts from 0";
    Seconds(0.25);
    const float mid = sprite.Alpha();
    EXPECT_GT(mid, 0.1f);
    EXPECT_LT(mid, 1.0f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(sprite.Alpha(), 1.0f);
    m.Hide();
    Seconds(0.25);
    EXPECT_LT(sprite.Alpha(), mid + 0.5f);
    EXPECT_GT(sprite.Alpha(), 0.0f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(sprite.Alpha(), 0.0f);
}

TEST_F(FrameworkTest, WritingActiveSkipsTheTransitionAndLeavesTheMenuUsable) {
    LoggedMenu& m = MakeMenu("M");
    m.Show();
    Frames(5);
    log.clear();
    m.SetActive(false);  // as the level-completed screen does to the dialogs under it
    EXPECT_FALSE(m.Active());
    EXPECT_FALSE(m.InProcess);
    // A full second outlasts the interrupted show, so a completion left pending by SetActive would
    // turn up in the log here.
    Seconds(1);
    EXPECT_TRUE(log.empty()) << "no events for a menu switched off";
    EXPECT_TRUE(m.Show()) << "a menu cut off mid-show shows again";
    m.SetActive(false);
    m.SetActive(true);
    EXPECT_TRUE(m.Active());
    Seconds(1);
    // Both entries come from the accepted Show. Switching the object off and on again wrote
    // nothing, and the cut show did not complete later.
    EXPECT_EQ(log, (Strings{"M.ShowStarted", "M.Show"}));
}

TEST_F(FrameworkTest, BackKeyReachesEveryActiveMenu) {
    LoggedMenu& play = MakeMenu("Play");
    LoggedMenu& pause = MakeMenu("Pause");
    LoggedMenu& hidden = MakeMenu("Hidden");
    play.Show();
    pause.Show();
    Seconds(1);
    log.clear();
    Back();
    EXPECT_EQ(play.backs, 1);
    EXPECT_EQ(pause.backs, 1) << "a dialog and the screen under it hear the same press";
    EXPECT_EQ(hidden.backs, 0);
    // BackPressed comes first, then the override, for each menu.
    for (const char* n : {"Play", "Pause"}) {
        auto event = std::find(log.begin(), log.end(), std::string(n) + ".BackPressed");
        auto call = std::find(log.begin(), log.end(), std::string(n) + ".OnBackPressed");
        // A missing override entry would leave call at end(), and the order check below would then
        // pass, so both entries are required first.
        ASSERT_NE(event, log.end());
        ASSERT_NE(call, log.end());
        EXPECT_LT(event, call);
    }
    Frame();
    EXPECT_EQ(play.backs, 1) << "one press, one call";
}

// The play screen opens its pause dialog on the back key; the dialog closes on it.
class OpensOnBack : public LoggedMenu {
  public:
    // Not owned, and null when there is nothing to open.
    Menu* dialog = nullptr;
    void OnBackPressed() override {
        LoggedMenu::OnBackPressed();
        if (dialog) dialog->Show();
    }
};
class ClosesOnBack : public LoggedMenu {
  public:
    void OnBackPressed() override {
        LoggedMenu::OnBackPressed();
        // Hide is refused during a show, so the press closes the dialog only once it is fully up.
        Hide();
    }
};

TEST_F(FrameworkTest, TheBackPressThatOpensADialogIsNotAlsoTheDialogs) {
    OpensOnBack& play = MakeMenu<OpensOnBack>("Play");
    play.Watch(log);
    ClosesOnBack& pause = MakeMenu<ClosesOnBack>("Pause");
    pause.Watch(log);
    play.dialog = &pause;
    pause.ShowDuration = 0;
    play.Show();
    Seconds(1);
    pause.Show();
    Seconds(0.1);
    pause.SetActive(false);  // the dialog was up before; it comes later in the frame's order
    Back();
    EXPECT_TRUE(pause.Active());
    EXPECT_EQ(pause.backs, 0);
    // Gives the zero-length show time to finish. While InProcess is still set, the Hide in the
    // dialog's back handler would be refused.
    Frames(2);
    Back();
    // The screen below hears this press too, but its Show is refused because the dialog is not
    // hidden.
    EXPECT_EQ(pause.backs, 1);
    EXPECT_EQ(log.back(), "Pause.Hide");
}

TEST_F(FrameworkTest, PanelsRegistersTheActiveMenusUnderItByName) {
    engine::SceneObject& holder = scene->CreateObject("Holder", &root->GetTransform());
    auto& panels = holder.AddComponent<Panels>();
    auto make = [&](const char* name, bool up) -> LoggedMenu& {
        engine::SceneObject& o = scene->CreateObject(name, &holder.GetTransform());
        LoggedMenu& m = o.AddComponent<LoggedMenu>();
        m.Watch(log);
        o.SetActive(up);
        return m;
    };
    LoggedMenu& a = make("A", true);
    LoggedMenu& b = make("B", true);
    make("Closed", false);
    LoggedMenu& twin = make("A", true);  // a later menu of the same name wins
    // Registration is checked after a frame has run. Three active menus share two names, hence the
    // two entries expected below.
    Frame();
    EXPECT_EQ(panels.menusDic.size(), 2u);
    EXPECT_EQ(panels.Find("A"), &twin);
    EXPECT_EQ(panels.Find("Closed"), nullptr) << "inactive menus are not registered";
    Seconds(1);
    log.clear();
    engine::LogCapture capture;
    // An unknown name is logged, and the registered menus are hidden all the same, so this call
    // leaves none of them up.
    panels.ShowPanel("Nowhere", true);
    EXPECT_TRUE(capture.Contains("Nowhere"));
    EXPECT_TRUE(std::find(log.begin(), log.end(), "B.Hide") != log.end());
    EXPECT_TRUE(std::find(log.begin(), log.end(), "A.Hide") != log.end());
    EXPECT_TRUE(std::find(log.begin(), log.end(), "A.ShowStarted") == log.end());
    Seconds(1);
    EXPECT_FALSE(b.Active());
    EXPECT_TRUE(a.Active()) << "the first A is no longer registered, so nothing hid it";
    panels.ShowPanel("B", false);
    EXPECT_TRUE(b.InProcess) << "without hiding the others, the named menu shows over them";
}

}  // namespace
}  // namespace framework_test
