// The two countdowns: the offer's circle in game seconds, and the alarm timer, whose
// remaining time comes from the calendar clock while it ticks in game seconds.
#include "engine/ui/label.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/timer.h"

#include <gtest/gtest.h>

namespace framework_test {
namespace {

// Runs both countdowns frame by frame and checks the fill or label they draw and how often they
// report their end, counted in `finished` and `alarmed`. Each test builds its timer under the
// fixture's root. The alarm tests also hold the calendar clock in `now`, and SetNow has to come
// before SetTimer because the stored end date is reckoned from it. Pass moves calendar and game
// time together, while tests of pausing or resuming move just one of them.
class TimerTest : public FrameworkTest {
  public:
    CircleTimer& MakeCircle(float seconds) {
        engine::SceneObject& o = engine::CreateUIObject("Circle", root->GetTransform(), {100, 100});
        ring = &o.AddComponent<engine::UISprite>();
        ring->SetFillMethod(engine::FillMethod::Radial360);
        CircleTimer& t = o.AddComponent<CircleTimer>();
        t.Seconds = seconds;
        t.timerSprite = *ring;
        t.OnFinished.Add([this] { ++finished; });
        return t;
    }
    // Without a parent the alarm hangs on the root; a parent lets a test switch the timer off and
    // on along with its screen.
    Timer& MakeAlarm(engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine::CreateUIObject(
            "Alarm", parent ? parent->GetTransform() : root->GetTransform(), {200, 60});
        label = &o.AddComponent<engine::Label>();
        Timer& t = o.AddComponent<Timer>();
        t.timerLabel = *label;
        t.Alarmed.Add([this] { ++alarmed; });
        return t;
    }
    // Moves the calendar clock on by `seconds` and runs the game as long.
    void Pass(double seconds) {
        now = now.AddSeconds(seconds);
        // The calendar jumps the whole way before the frames run, so every tick inside Seconds
        // already reads the final time.
        engine::DateTime::SetNowOverride(now);
        Seconds(seconds);
    }
    void SetNow(engine::DateTime at) {
        now = at;
        engine::DateTime::SetNowOverride(now);
    }

    engine::UISprite* ring = nullptr;
    engine::Label* label = nullptr;
    int finished = 0;
    int alarmed = 0;
    // The tests' own copy of the clock: a change to it reaches the timer only through
    // SetNowOverride.
    engine::DateTime now;
};

TEST_F(TimerTest, CircleEmptiesOverItsSecondsAndFinishesOnce) {
    CircleTimer& t = MakeCircle(10);
    // A value the countdown would not set at its start, so the check below can tell an untouched
    // fill from a full one.
    ring->SetFillAmount(0.3f);
    t.StartTimer();
    Seconds(0.05);
    EXPECT_FLOAT_EQ(ring->FillAmount(), 0.3f) << "the fill waits 0.1 s before it starts";
    Seconds(0.1);
    EXPECT_NEAR(ring->FillAmount(), 1.0f, 0.01f);
    Seconds(5);
    // 5.15 s have run, 0.1 s of them waiting: 5.05 of 10 s are gone, which leaves about 0.495.
    EXPECT_NEAR(ring->FillAmount(), 0.5f, 0.02f);
    const int frames = FramesUntil([&] { return finished > 0; });
    EXPECT_EQ(finished, 1);
    EXPECT_LT(ring->FillAmount(), 0.01f);
    // 5.15 is the time run before the frames were counted; the end is due after the 0.1 s wait,
    // the 10 s and about two frames.
    EXPECT_NEAR(5.15 + frames * kFrame, 10.1 + 2 * kFrame, 0.05) << "a frame after 10 s";
    EXPECT_TRUE(t.stoped);
    Seconds(3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TimerTest, StoppedCircleKeepsItsFillAndStaysSilent) {
    CircleTimer& t = MakeCircle(10);
    t.StartTimer();
    Seconds(5.1);
    t.StopTimer();
    Frames(2);
    const float fill = ring->FillAmount();
    EXPECT_NEAR(fill, 0.5f, 0.02f);
    // Goes well past 10.1 s, when the countdown would have ended had the stop not held.
    Seconds(8);
    EXPECT_EQ(ring->FillAmount(), fill);
    EXPECT_EQ(finished, 0);

    // Restarted at once after a stop, only the new countdown runs: one finish, on time.
    t.StartTimer();
    Seconds(3);
    t.StopTimer();
    t.StartTimer();
    // The countdown stopped after 3 s would have ended 7.1 s into this wait and the new one ends
    // at 10.1 s, so a leftover would make the count 2.
    Seconds(10.3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TimerTest, CircleStandsStillWhileTheGameIsPaused) {
    CircleTimer& t = MakeCircle(2);
    t.StartTimer();
    Seconds(1.1);
    const float fill = ring->FillAmount();
    engine::Time::SetTimeScale(0);
    // Counted in frames because game time stands still; only about 1 s of the countdown was left.
    Frames(600);
    EXPECT_EQ(ring->FillAmount(), fill);
    EXPECT_EQ(finished, 0);
    engine::Time::SetTimeScale(1);
    Seconds(1.2);
    EXPECT_EQ(finished, 1);
}

TEST_F(TimerTest, CircleWithoutSecondsFinishesAtOnce) {
    CircleTimer& t = MakeCircle(0);
    engine::LogCapture capture;
    t.StartTimer();
    Seconds(0.3);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(capture.Contains("no countdown"));
}

TEST_F(TimerTest, AlarmCountsMinutesAndSecondsDownToTheEmptyText) {
    SetNow(*engine::DateTime::FromParts(2024, 3, 7, 9, 5, 3));
    Timer& t = MakeAlarm();
    t.SetTimer(5);
    EXPECT_TRUE(t.Active);
    EXPECT_EQ(GameData::GetDate("alarm"), *engine::DateTime::FromParts(2024, 3, 7, 9, 10, 3));
    EXPECT_EQ(label->Text(), "05:00");
    Pass(1);
    EXPECT_EQ(label->Text(), "04:59");
    Pass(1);
    EXPECT_EQ(label->Text(), "04:58");
    // 299 of the 300 seconds are now gone.
    Pass(297);
    EXPECT_EQ(label->Text(), "00:01");
    EXPECT_EQ(alarmed, 0);
    Pass(1);
    EXPECT_EQ(label->Text(), "");
    EXPECT_FALSE(t.Active);
    EXPECT_EQ(alarmed, 1);
}

TEST_F(TimerTest, AlarmAcrossMidnightAndBeyondAnHour) {
    SetNow(*engine::DateTime::FromParts(2023, 12, 31, 23, 58, 30));
    Timer& t = MakeAlarm();
    t.SetTimer(2);
    EXPECT_EQ(GameData::GetDate("alarm"), *engine::DateTime::FromParts(2024, 1, 1, 0, 0, 30));
    Pass(89);
    EXPECT_EQ(label->Text(), "00:31");
    Pass(31);
    EXPECT_EQ(alarmed, 1);

    SetNow(*engine::DateTime::FromParts(2024, 5, 1, 12, 0, 0));
    t.SetTimer(90);
    EXPECT_EQ(label->Text(), "30:00") << "the hour is not shown";
    Pass(1);
    EXPECT_EQ(label->Text(), "29:59");
    // 1801 s of the 5400 are gone: 3599 s remain, which is 59:59 with no hour to hide.
    Pass(1800);
    EXPECT_EQ(label->Text(), "59:59");
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TimerTest, AlarmTicksInGameTimeButReadsTheCalendar) {
    SetNow(*engine::DateTime::FromParts(2024, 6, 1, 8, 0, 0));
    Timer& t = MakeAlarm();
    t.SetTimer(1);
    Pass(10);
    EXPECT_EQ(label->Text(), "00:50");
    engine::Time::SetTimeScale(0);
    // Only the calendar moves, from 50 s left to 30; the later Seconds(1) allows a tick without
    // moving it further, hence 00:30.
    now = now.AddSeconds(20);
    engine::DateTime::SetNowOverride(now);
    Frames(120);
    EXPECT_EQ(label->Text(), "00:50") << "paused: the label is stale";
    engine::Time::SetTimeScale(1);
    Seconds(1);
    EXPECT_EQ(label->Text(), "00:30") << "resumed: the calendar's time";
    (void)t;
}

TEST_F(TimerTest, IsActiveNeedsTwoWholeSeconds) {
    SetNow(*engine::DateTime::FromParts(2024, 6, 1, 8, 0, 0));
    Timer& t = MakeAlarm();
    EXPECT_FALSE(t.IsActive()) << "no alarm stored";
    struct Case {
        double left;
        bool active;
    };
    for (const Case c : {Case{3, true}, Case{2, true}, Case{1.5, false}, Case{-60, false}}) {
        GameData::SaveDate("alarm", now);
        // The alarm stays at `now` and the clock is set back from it: 3 puts it three seconds
        // before the alarm, -60 a minute after.
        engine::DateTime::SetNowOverride(now.AddSeconds(-c.left));
        EXPECT_EQ(t.IsActive(), c.active) << c.left << " s left";
    }
}

TEST_F(TimerTest, ShownAgainTheAlarmResumesFromTheStore) {
    SetNow(*engine::DateTime::FromParts(2024, 6, 1, 8, 0, 0));
    engine::SceneObject& screen = engine::CreateUIObject("Screen", root->GetTransform(), {0, 0});
    Timer& t = MakeAlarm(&screen);
    t.SetTimer(3);
    Pass(5);
    screen.SetActive(false);
    now = now.AddSeconds(60);
    engine::DateTime::SetNowOverride(now);
    // No frame runs before the check, so this text must be replaced by the activation itself: 180
    // - 5 - 60 = 115 s, or 01:55.
    label->SetText("stale");
    screen.SetActive(true);
    EXPECT_EQ(label->Text(), "01:55");
    // An alarm that passed while the screen was away ends quietly.
    screen.SetActive(false);
    now = now.AddSeconds(600);
    engine::DateTime::SetNowOverride(now);
    // The text has to survive: a timer that finds its alarm in the past neither writes the label
    // nor raises Alarmed.
    label->SetText("gone");
    screen.SetActive(true);
    Seconds(2);
    EXPECT_EQ(label->Text(), "gone");
    EXPECT_EQ(alarmed, 0);
    // So does a fresh timer with nothing stored.
    GameData::SaveDate("alarm", engine::DateTime::MinValue());
    // The screen is already up, so it has to go off first for the timer to be shown again and read
    // the store.
    screen.SetActive(false);
    screen.SetActive(true);
    Seconds(2);
    EXPECT_EQ(alarmed, 0);
}

}  // namespace
}  // namespace framework_test
