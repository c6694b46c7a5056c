// The level-completed screen: the star rating and its gaps, the count-up frame by frame, the
// shots left turned into points, the level's best and its badge, the unlock and its report,
// the buttons revealed one after another, and the refusals while the sequence runs.
#include "effects/camera_controller.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/platform_fakes.h"
#include "tests/ui/level_end/level_end_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace level_end_test {
namespace {

using Completed = LevelEndWorld;

// What the screen showed, frame by frame, while the score sequence ran.
struct Trace {
    // Neighbouring repeats are dropped, so a text held over many frames appears once, while a text
    // that came back later would be listed again.
    std::vector<std::string> scores;  // ScoreText, each change
    // The shown score in the frame each star came up, in order.
    std::vector<std::string> starAt;
    // Each name goes in once, in the frame the button is first seen up. Two buttons coming up in
    // the same frame would be listed in the order home, restart, next.
    std::vector<std::string> buttonsInOrder;
};

// Drives frames from a screen that has just been shown until its sequence ends, sampling the
// visible state after each frame. Call it right after Show(): the sequence must still be ahead, or
// the trace holds only the end state.
Trace RunSequence(LevelEndWorld& w) {
    Trace t;
    LevelCompletedMenu& m = *w.completed;
    int stars = 0;
    std::vector<std::string> seen;
    const std::pair<const char*, engine::Ref<engine::SceneObject>*> buttons[] = {
        {"home", &m.MainMenuBtn}, {"restart", &m.RestartBtn}, {"next", &m.NextLevelBtn}};
    auto sample = [&] {
        const std::string s = LevelEndWorld::TextOf(m.ScoreText);
        if (t.scores.empty() || t.scores.back() != s) t.scores.push_back(s);
        // A loop rather than a single test, so that two stars arriving between samples would each
        // get an entry, both with the same score text.
        while (m.Stars && m.Stars->StarsCount() > stars) {
            ++stars;
            t.starAt.push_back(s);
        }
        for (const auto& [name, ref] : buttons) {
            if (LevelEndWorld::Up(*ref) &&
                std::find(seen.begin(), seen.end(), name) == seen.end()) {
                seen.emplace_back(name);
                t.buttonsInOrder.emplace_back(name);
            }
        }
    };
    // Sampled before the first frame as well, to catch what Show() itself put on the screen.
    sample();
    // The limit of 1200 frames keeps a sequence that never ends from hanging the test; the loop
    // then just stops, and the caller's expectations have to notice.
    for (int f = 0; f < 1200 && m.processing; ++f) {
        w.Frame();
        sample();
    }
    w.Frames(40);  // the last tweens settle
    sample();
    return t;
}

// With limits 100, 200 and 300, a score below 0 rates 0, 0 to 99 rates 1, 100 to 199 rates 2, and
// only a score above 300 rates 3. The stretch from 200 to 300, both ends included, rates 0: that
// is the gap.
TEST_F(Completed, TheRatingHasItsGapAndTheStarsOnlyGrow) {
    LevelStars& stars = *completed->Stars;
    stars.Show(100, 200, 300);
    struct Case {
        int score;
        int rating;
    };
    for (const Case& k : {Case{-1, 0}, Case{0, 1}, Case{99, 1}, Case{100, 2}, Case{199, 2},
                          Case{200, 0}, Case{250, 0}, Case{300, 0}, Case{301, 3}}) {
        EXPECT_EQ(stars.GetStarsCount(k.score), k.rating) << k.score;
    }

    // One star per rated score at most, and a lower rating takes none away. Each new star,
    // and only a new star, gives the short buzz.
    completed->Show();
    Frames(2);
    // Created only after the screen has come up, so the buzzes compared below are those of the
    // UpdateState calls.
    testing_support::FakeDeviceBridge device;
    stars.Show(100, 200, 300);
    EXPECT_EQ(stars.StarsCount(), 0);
    // 301 rates 3, yet a single call adds a single star.
    stars.UpdateState(301);
    EXPECT_EQ(stars.StarsCount(), 1);
    // With one star up, 0 rates 1 and 250 falls in the gap and rates 0; neither is above the
    // count, so nothing changes.
    stars.UpdateState(0);
    stars.UpdateState(250);
    EXPECT_EQ(stars.StarsCount(), 1);
    // 150 rates 2, one more than is shown, so the second star comes; the same score again finds
    // two stars and adds none.
    stars.UpdateState(150);
    EXPECT_EQ(stars.StarsCount(), 2);
    stars.UpdateState(150);
    EXPECT_EQ(stars.StarsCount(), 2);
    // Both scores rate 3. The first call brings the last star and the second finds it there, which
    // is why three buzzes are expected and not four.
    stars.UpdateState(310);
    stars.UpdateState(400);
    EXPECT_EQ(stars.StarsCount(), 3);
    EXPECT_TRUE(Up(stars.Stars[0]) && Up(stars.Stars[1]) && Up(stars.Stars[2]));
    EXPECT_EQ(device.vibrations, (std::vector<std::int64_t>{30, 30, 30}));
    // Time for the stars to finish growing before their scale is compared with exactly 1.
    Seconds(0.6);
    for (const auto& s : stars.Stars) EXPECT_FLOAT_EQ(Scale(s.Get()), 1.0f);

    // Starting over hides them all again.
    stars.Show(10, 20, 30);
    EXPECT_EQ(stars.StarsCount(), 0);
    for (const auto& s : stars.Stars) EXPECT_FALSE(Up(s));
    EXPECT_EQ(stars.scoreStar3, 30);
}

// The shown score climbs in ten equal steps, here 250 / 10 = 25 a step, and the steps are what
// earns the stars. The final score falls in the gap, so the two stars stored at the end can only
// come from the values passed on the way.
TEST_F(Completed, TheCountUpRatesTenthsAndNeverTheFinalScore) {
    EndPlay(250, 0);
    ASSERT_TRUE(completed->Show());
    EXPECT_TRUE(completed->processing);
    EXPECT_FALSE(Balls::Active);
    const Trace t = RunSequence(*this);

    const std::vector<std::string> counted = {
        "Score: 0",   "Score: 25",  "Score: 50",  "Score: 75",  "Score: 100", "Score: 125",
        "Score: 150", "Score: 175", "Score: 200", "Score: 225", "Score: 250"};
    EXPECT_EQ(t.scores, counted);
    // Star 1 with the first counted value, star 2 at 100; 200 and 225 rate 0, 250 is never
    // rated.
    EXPECT_EQ(t.starAt, (std::vector<std::string>{"Score: 0", "Score: 100"}));
    EXPECT_EQ(GameData::GetLevelStars(1), 2);
    // The two lines are checked by scale and not by their active flag: a line that is not wanted
    // is kept at size 0.
    EXPECT_EQ(Scale(&completed->BallsText->Object()), 0.0f) << "no shots, no shots line";
    EXPECT_EQ(Scale(&completed->AddedScoreText->Object()), 0.0f);
    EXPECT_EQ(GameData::GetLevelBestScore(1), 250);
    EXPECT_TRUE(Up(completed->NewBest));
    EXPECT_EQ(TextOf(completed->BestScoreText), "Best: 250");
    EXPECT_EQ(TextOf(completed->LevelNumText), "Level 1");
    EXPECT_EQ(GameData::MaxLevel(), 2);
}

// Three shots left at 30 points each take 250 to 340. The count first reaches 250 as usual, then
// each shot adds its own step: 280, 310, 340.
TEST_F(Completed, ShotsLeftTurnIntoThirtyPointsEach) {
    EndPlay(250, 3);
    completed->Show();
    const Trace t = RunSequence(*this);

    const std::vector<std::string> tail(t.scores.end() - 4, t.scores.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"Score: 250", "Score: 280", "Score: 310", "Score: 340"}));
    // The bonus steps are rated too: 280 is still in the gap and brings nothing, and 310, after
    // the second shot, brings the third star.
    EXPECT_EQ(t.starAt, (std::vector<std::string>{"Score: 0", "Score: 100", "Score: 310"}));
    EXPECT_EQ(GameData::GetLevelStars(1), 3);
    // The shots are really spent: the game's own score and the gun's moves change, not just the
    // texts.
    EXPECT_EQ(Balls::Score(), 340);
    EXPECT_EQ(gun->Moves(), 0);
    EXPECT_EQ(TextOf(completed->AddedScoreText), "Bonus: +90");
    EXPECT_FLOAT_EQ(Scale(&completed->AddedScoreText->Object()), 1.0f);
    EXPECT_EQ(TextOf(completed->BallsText), "Shots left: 0");
    EXPECT_FLOAT_EQ(Scale(&completed->BallsText->Object()), 0.0f) << "the shots line goes";
    EXPECT_EQ(GameData::GetLevelBestScore(1), 340);
    // One entry for the whole sequence, carrying the level number in a and the score with the
    // bonus in b. An entry written before the shots were converted would hold 250.
    ASSERT_EQ(Journal::Count("level_completed"), 1);
    for (const JournalEntry& e : Journal::Entries()) {
        if (e.type != "level_completed") continue;
        EXPECT_EQ(e.a, 1);
        EXPECT_EQ(e.b, 340) << "the score the count ends on";
    }
}

TEST_F(Completed, AHigherStoredBestKeepsItsPlaceAndShowsNoBadge) {
    // Stored before Show(), so the screen has an older result to compare with. Best score and
    // stars are kept apart: 250 does not beat 1000, but two stars beat one.
    GameData::SetLevelBestScore(1, 1000);
    GameData::SetLevelStars(1, 1);
    EndPlay(250, 0);
    completed->Show();
    RunSequence(*this);
    EXPECT_EQ(completed->levelBestScore, 1000);
    EXPECT_FALSE(Up(completed->NewBest));
    EXPECT_EQ(GameData::GetLevelBestScore(1), 1000);
    EXPECT_EQ(TextOf(completed->BestScoreText), "Best: 1000");
    EXPECT_EQ(GameData::GetLevelStars(1), 2) << "more stars than before are still stored";
}

TEST_F(Completed, TheButtonsComeOneAfterAnotherAndNextOnlyWhenThereIsOne) {
    struct Case {
        int level;
        std::vector<std::string> buttons;
    };
    // Level 1 has a successor. Level 3 is the last one here, so its sequence must end without the
    // next button.
    for (const Case& k : {Case{1, {"home", "restart", "next"}}, Case{3, {"home", "restart"}}}) {
        SCOPED_TRACE(k.level);
        PlayLevel(k.level);
        EndPlay(150, 0);
        completed->Show();
        for (const auto* b :
             {&completed->MainMenuBtn, &completed->RestartBtn, &completed->NextLevelBtn}) {
            EXPECT_FALSE(Up(*b)) << "hidden until everything is stored";
        }
        const Trace t = RunSequence(*this);
        EXPECT_EQ(t.buttonsInOrder, k.buttons);
        EXPECT_FALSE(completed->processing);
        // Both screens are put away by hand, since no button is pressed here and the next case has
        // to start from a closed screen.
        completed->SetActive(false);
        ui->Gameplay->SetActive(false);
    }
}

TEST_F(Completed, RestartAndNextAreRefusedWhileTheSequenceRuns) {
    EndPlay(250, 2);
    completed->Show();
    Seconds(1.5);
    // Makes sure that the calls below really land inside the sequence; if it had already ended,
    // they would be accepted and the test would prove nothing.
    ASSERT_TRUE(completed->processing);
    // The handlers are called directly, not through Click, so it is their own refusal that is
    // tested and not the state of the buttons.
    completed->RestartPressed();
    completed->NextLevelPressed();
    Frame();
    EXPECT_TRUE(completed->Active());
    EXPECT_FALSE(completed->InProcess) << "no hide started";
    EXPECT_EQ(balls->CurrLevelProfile->Num, 1);
    EXPECT_FALSE(ui->Gameplay->Active());

    FinishSequence();
    Seconds(0.6);
    ASSERT_EQ(Click("NextLevelButton"), engine::Canvas::ClickResult::Clicked);
    // Going to the next level takes a screen switch, and the balls become active only some time
    // later, hence two waits. A wait that runs out does not fail by itself; the expectations after
    // it do.
    FramesUntil([this] { return !ui->Switching(); }, 300);
    FramesUntil([] { return Balls::Active; }, 120);
    EXPECT_FALSE(completed->Active());
    EXPECT_TRUE(ui->Gameplay->Active());
    EXPECT_EQ(balls->CurrLevelProfile->Num, 2);
    EXPECT_TRUE(Balls::Playing);
    EXPECT_TRUE(Balls::Active);
}

TEST_F(Completed, RestartPlaysTheLevelAgainAndHomeLeavesPlay) {
    EndPlay(120, 0);
    completed->Show();
    FinishSequence();
    Seconds(0.6);
    ASSERT_EQ(Click("CompletedRestartButton"), engine::Canvas::ClickResult::Clicked);
    // Play may already be running while the old screen is still on its way out, so the screen is
    // checked only after a further 0.6 seconds.
    FramesUntil([] { return Balls::Active; }, 120);
    EXPECT_TRUE(ui->Gameplay->Active());
    EXPECT_EQ(balls->CurrLevelProfile->Num, 1);
    EXPECT_TRUE(Balls::Playing);
    Seconds(0.6);
    EXPECT_FALSE(completed->Active());

    EndPlay(120, 0);
    completed->Show();
    FinishSequence();
    Seconds(0.6);
    ASSERT_EQ(Click("CompletedHomeButton"), engine::Canvas::ClickResult::Clicked);
    Seconds(0.6);
    EXPECT_FALSE(completed->Active());
    EXPECT_FALSE(ui->Gameplay->Active());
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_FALSE(Balls::Playing);
    EXPECT_FALSE(Balls::Active);
}

// The level-completed menu reports the highest level in every case; the level-failed menu
// (a skipped level) only when it rose.
TEST_F(Completed, UnlockRaisesTheFrontierAndReportsIt) {
    ASSERT_TRUE(SignIn());
    PlayGameServiceManager* gs = PlayGameServiceManager::i();
    int reports = 0;
    // Counts successful reports only; a failed one adds nothing.
    gs->LevelReported.Add([&reports](bool ok) { reports += ok ? 1 : 0; });
    struct Case {
        bool byCompletion;
        int maxBefore;
        int level;
        int maxAfter;
        int reported;
    };
    // At the frontier, with 1 as the highest level, both menus raise it to 2 and report. With 3
    // already reached, finishing level 1 leaves 3 but still reports, while skipping it leaves 3
    // and reports nothing.
    for (const Case& k : {Case{true, 1, 1, 2, 1}, Case{true, 3, 1, 3, 1}, Case{false, 1, 1, 2, 1},
                          Case{false, 3, 1, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << k.byCompletion << " " << k.maxBefore);
        // The key is removed so that each case starts from its own highest level, whatever the one
        // before stored: the third case has to go from 3 back to 1.
        engine::Preferences::Current()->DeleteKey("max_level");
        GameData::SetMaxLevel(k.maxBefore);
        reports = 0;
        const Level& level = *LevelNumber(k.level);
        if (k.byCompletion) {
            completed->UnlockNextLevel(level);
        } else {
            failed->UnlockNextLevel(level);
        }
        Frames(10);
        EXPECT_EQ(GameData::MaxLevel(), k.maxAfter);
        EXPECT_EQ(reports, k.reported);
    }
}

TEST_F(Completed, ComingUpStopsTheOtherDialogsAtOnce) {
    ui->Pause->Show();
    Seconds(0.8);
    // Stopped time stands for the paused game. Show() has to set the scale back to 1 itself, which
    // is checked below before any frame has run.
    engine::Time::SetTimeScale(0);
    EndPlay(100, 0);
    moreShots->SetActive(true);
    completed->Show();
    EXPECT_FALSE(ui->Pause->Active());
    EXPECT_FALSE(moreShots->Active());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    FinishSequence();
    EXPECT_FALSE(ui->Gameplay->Active());

    // A second call while it is up changes nothing on the screen.
    Seconds(0.6);
    ASSERT_TRUE(Up(completed->NewBest));
    // The repeated call still returns true, unlike the failed screen's, but it must neither hide
    // the badge again nor write a second journal entry.
    EXPECT_TRUE(completed->Show());
    EXPECT_TRUE(Up(completed->NewBest));
    EXPECT_EQ(Journal::Count("level_completed"), 1);
}

// The last shot can clear the field while it flies, after the gun has called the level lost.
TEST_F(Completed, ACompletionAfterTheFailureWinsAndIsNotLostAgain) {
    EndPlay(220, 0);
    ASSERT_TRUE(failed->Show());
    Frames(5);
    completed->Show();
    EXPECT_FALSE(failed->Active());
    EXPECT_TRUE(completed->Active());
    EXPECT_FALSE(failed->Show()) << "a ball that reaches the gun now loses nothing";
    FinishSequence();
    EXPECT_FALSE(failed->Active());
    // 220 counts up in steps of 22, so 110 is the first value past 100 and brings the second star.
    // The failure shown first costs nothing: stars and unlock are stored as for any completion.
    EXPECT_EQ(GameData::GetLevelStars(1), 2);
    EXPECT_EQ(GameData::MaxLevel(), 2);
}

// The field stays dark and a banner stands only while a level-end screen is up; whichever
// way the player leaves, both go.
TEST_F(Completed, TheDarkAndTheBannerLastOnlyAsLongAsTheScreen) {
    CameraController* cam = CameraController::i();
    ASSERT_TRUE(cam && cam->Shadow);
    // Native views are left out of the count, so only banners are seen.
    auto banners = [this] {
        int n = 0;
        Ads()->ForEachVisibleView(
            [&n](const engine::platform::HouseAds::ViewInfo& v) { n += v.native ? 0 : 1; });
        return n;
    };
    auto dark = [cam] { return cam->Shadow->Object().ActiveSelf(); };
    // Both must be off before the first case, or the checks after leaving would say nothing about
    // the screens.
    ASSERT_EQ(banners(), 0);
    ASSERT_FALSE(dark());

    struct Case {
        const char* name;
        bool completedScreen;
        const char* leaveBy;
    };
    for (const Case& k : {Case{"completed, home", true, "CompletedHomeButton"},
                          Case{"completed, restart", true, "CompletedRestartButton"},
                          Case{"failed, home", false, "FailedHomeButton"},
                          Case{"failed, restart", false, "FailedRestartButton"}}) {
        SCOPED_TRACE(k.name);
        PlayLevel(1);
        EndPlay(150, 0);
        Menu& screen = k.completedScreen ? static_cast<Menu&>(*completed) : *failed;
        ASSERT_TRUE(screen.Show());
        // Only the completed screen has a sequence to wait for; its buttons are not there to click
        // before it ends.
        if (k.completedScreen) FinishSequence();
        Seconds(1);
        EXPECT_TRUE(dark());
        EXPECT_EQ(banners(), 1);
        ASSERT_EQ(Click(k.leaveBy), engine::Canvas::ClickResult::Clicked);
        Seconds(1);
        EXPECT_FALSE(screen.Active());
        EXPECT_FALSE(dark()) << "the field is lit again";
        EXPECT_EQ(banners(), 0) << "the banner went with the screen";
        // Back in play for the next case, wherever the button led.
        if (ui->Main->Active()) ui->Main->SetActive(false);
    }
}

// The back key: nothing while the sequence stores the result, the main menu afterwards.
TEST_F(Completed, TheBackKeyWaitsForTheButtonsAndThenLeadsHome) {
    EndPlay(250, 2);
    completed->Show();
    Seconds(1.5);
    ASSERT_TRUE(completed->processing);
    Back();
    EXPECT_TRUE(completed->Active());
    // The screen staying up is not enough: a hide that had just begun would also leave it active,
    // so the transition flag is checked as well.
    EXPECT_FALSE(completed->InProcess);
    EXPECT_FALSE(ui->Main->Active());

    FinishSequence();
    Seconds(0.6);
    Back();
    Seconds(0.6);
    EXPECT_FALSE(completed->Active());
    EXPECT_TRUE(ui->Main->Active());
    EXPECT_FALSE(ui->Gameplay->Active());
    EXPECT_FALSE(Balls::Playing);
    // Two shots take 250 past 280 to 310, which earns the third star.
    EXPECT_EQ(GameData::GetLevelStars(1), 3) << "stored before the way out opened";
    EXPECT_EQ(GameData::MaxLevel(), 2);
}

}  // namespace
}  // namespace level_end_test
