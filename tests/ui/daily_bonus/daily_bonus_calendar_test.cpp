// Which day of the calendar a start shows: consecutive calendar days walk along it, a missed
// day starts over, the day after the seventh is the first again, a second start on one day
// shows nothing, each day shown pays its gift into the coin balance — across month ends, year ends and leap days, with a clock set back and with
// damaged preferences.
#include "engine/base/log.h"
#include "tests/ui/daily_bonus/daily_bonus_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace daily_bonus_test {
namespace {

struct StartStep {
    engine::DateTime now;
    int day;  // the day shown; 0 for none
};

struct CalendarCase {
    const char* name;
    std::vector<StartStep> starts;
};

TEST_F(DailyBonusTest, EachStartShowsTheDayItsDateGives) {
    const CalendarCase cases[] = {
        {"the first start ever", {{At(2024, 3, 1), 1}}},
        {"three days in a row", {{At(2024, 3, 1), 1}, {At(2024, 3, 2), 2}, {At(2024, 3, 3), 3}}},
        {"a missed day starts over", {{At(2024, 3, 1), 1}, {At(2024, 3, 3), 1}}},
        {"a missed week starts over",
         {{At(2024, 3, 1), 1}, {At(2024, 3, 2), 2}, {At(2024, 3, 12), 1}}},
        {"the seventh day is followed by the first",
         {{At(2024, 3, 1), 1},
          {At(2024, 3, 2), 2},
          {At(2024, 3, 3), 3},
          {At(2024, 3, 4), 4},
          {At(2024, 3, 5), 5},
          {At(2024, 3, 6), 6},
          {At(2024, 3, 7), 7},
          {At(2024, 3, 8), 1},
          {At(2024, 3, 9), 2}}},
        {"calendar days count, not hours",
         {{At(2024, 3, 5, 0, 1), 1},
          {At(2024, 3, 5, 23, 59, 59), 0},
          {At(2024, 3, 6, 0, 0), 2},
          {At(2024, 3, 7, 23, 59), 3},
          {At(2024, 3, 8, 0, 0, 1), 4}}},
        {"a 31-day month ends", {{At(2024, 1, 31), 1}, {At(2024, 2, 1), 2}}},
        {"a 30-day month ends", {{At(2024, 4, 30), 1}, {At(2024, 5, 1), 2}}},
        {"February of a common year", {{At(2023, 2, 28), 1}, {At(2023, 3, 1), 2}}},
        {"a leap day is a day", {{At(2024, 2, 28), 1}, {At(2024, 2, 29), 2}, {At(2024, 3, 1), 3}}},
        {"skipping the leap day is a missed day", {{At(2024, 2, 28), 1}, {At(2024, 3, 1), 1}}},
        {"a century is no leap year", {{At(2100, 2, 28), 1}, {At(2100, 3, 1), 2}}},
        {"a year ends", {{At(2023, 12, 31, 23, 0), 1}, {At(2024, 1, 1, 1, 0), 2}}},
        {"a week across the new year",
         {{At(2024, 12, 28), 1},
          {At(2024, 12, 29), 2},
          {At(2024, 12, 30), 3},
          {At(2024, 12, 31), 4},
          {At(2025, 1, 1), 5},
          {At(2025, 1, 2), 6},
          {At(2025, 1, 3), 7},
          {At(2025, 1, 4), 1}}},
        // The clock set back: nothing today, and the calendar goes on from today's date,
        // keeping the streak, instead of waiting for the date that lies ahead.
        {"the clock set back",
         {{At(2024, 3, 10), 1},
          {At(2024, 3, 11), 2},
          {At(2024, 3, 8), 0},
          {At(2024, 3, 8), 0},
          {At(2024, 3, 9), 3}}},
    };
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Preferences::Current()->DeleteAll();
        for (std::size_t k = 0; k < c.starts.size(); ++k) {
            const StartStep& s = c.starts[k];
            SCOPED_TRACE("start " + std::to_string(k + 1) + " on " + s.now.ToString());
            const std::string before = StoredDate();
            const int dayBefore = GameData::DailyBonusDay();
            const bool back =
                GameData::GetDate(DailyBonus::kLastStartDateKey).Date() > s.now.Date();
            EXPECT_EQ(StartOn(s.now), s.day);
            if (s.day > 0) {
                EXPECT_EQ(GameData::DailyBonusDay(), s.day);
                EXPECT_EQ(StoredDate(), DateText(s.now));
                ExpectCalendar(s.day);
            } else {
                EXPECT_EQ(GameData::DailyBonusDay(), dayBefore) << "a day without a bonus keeps it";
                // A second start the same day stores nothing; a date ahead of the clock is
                // brought back to now.
                EXPECT_EQ(StoredDate(), back ? DateText(s.now) : before);
            }
        }
    }
}

TEST_F(DailyBonusTest, ADamagedDateCountsAsLongPast) {
    struct Damage {
        const char* text;
        int day;  // after day 3 shown on the date the text holds
    };
    const Damage damages[] = {
        {"2024:3:7:9:5:3", 4},  // sound: yesterday, so the calendar goes on
        {"", 1},
        {"yesterday", 1},
        {"2024:3:7", 1},
        {"2024:3:7:9:5:3:0", 1},
        {"2024:3:x:9:5:3", 1},
        {"2024:13:7:9:5:3", 1},
        {"2023:2:29:9:5:3", 1},
        {"2024:3::9:5:3", 1},
    };
    const engine::DateTime today = At(2024, 3, 8, 9, 30);
    for (const Damage& d : damages) {
        SCOPED_TRACE(std::string("date text '") + d.text + "'");
        GameData::SetDailyBonusDay(3);
        StoreDate(d.text);
        EXPECT_EQ(StartOn(today), d.day);
        EXPECT_EQ(StoredDate(), DateText(today)) << "the damage is written over";
        ExpectCalendar(d.day);
    }
}

TEST_F(DailyBonusTest, ADateFarAheadDoesNotShutTheBonusOut) {
    // A date no clock would give, in a store that was damaged or written by a clock gone
    // wild: one day without a bonus, then the calendar runs again.
    StoreDate("9999:12:31:23:59:59");
    GameData::SetDailyBonusDay(5);
    {
        engine::LogCapture capture;
        EXPECT_EQ(StartOn(At(2024, 6, 1)), 0);
        EXPECT_TRUE(capture.Contains("DailyBonus")) << capture.Text();
    }
    EXPECT_EQ(StoredDate(), DateText(At(2024, 6, 1)));
    EXPECT_EQ(StartOn(At(2024, 6, 2)), 6);
}

TEST_F(DailyBonusTest, ADamagedDayStartsTheWeekOver) {
    const engine::DateTime yesterday = At(2024, 3, 7, 20, 0);
    const engine::DateTime today = At(2024, 3, 8, 8, 0);
    for (const int stored : {42, -5, 0, 7}) {
        SCOPED_TRACE("stored day " + std::to_string(stored));
        engine::Preferences::Current()->SetInt("daily_bonus_day", stored);
        GameData::SaveDate(DailyBonus::kLastStartDateKey, yesterday);
        EXPECT_EQ(StartOn(today), 1);
        ExpectCalendar(1);
    }
}

TEST_F(DailyBonusTest, AFixedDayIgnoresTheDates) {
    bonus->FixedDay = 4;
    GameData::SetDailyBonusDay(2);
    GameData::SaveDate(DailyBonus::kLastStartDateKey, At(2024, 3, 1));
    const std::string stored = StoredDate();
    for (const engine::DateTime now :
         {At(2024, 3, 1), At(2024, 3, 1, 18), At(2024, 2, 1), At(2024, 3, 2), At(2030, 1, 1)}) {
        SCOPED_TRACE(now.ToString());
        EXPECT_EQ(StartOn(now), 2) << "the stored day is not touched";
        ExpectCalendar(4);
        EXPECT_EQ(StoredDate(), stored);
    }
    // Up already: refused, and the calendar is left as it is.
    Day(4).Object().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(bonus->Show());
    EXPECT_FLOAT_EQ(Scale(Day(4).Object()), 0.5f);

    // A day beyond the calendar lights the last one, with a log line.
    bonus->FixedDay = 9;
    engine::LogCapture capture;
    StartOn(At(2024, 3, 1));
    EXPECT_TRUE(capture.Contains("day 9")) << capture.Text();
    ExpectCalendar(DailyBonus::kCalendarDays);
}

TEST_F(DailyBonusTest, ARefusedShowMovesNothing) {
    GameData::SetDailyBonusDay(2);
    GameData::SaveDate(DailyBonus::kLastStartDateKey, At(2024, 3, 1));
    const std::string stored = StoredDate();
    // The dialog's object is up already (switched on by other code): the show is refused.
    engine::DateTime::SetNowOverride(At(2024, 3, 2));
    bonus->SetActive(true);
    EXPECT_FALSE(bonus->Show());
    EXPECT_EQ(GameData::DailyBonusDay(), 2);
    EXPECT_EQ(StoredDate(), stored);
    // So the start that does show it later that day still shows the next day, not the one
    // after.
    EXPECT_EQ(StartOn(At(2024, 3, 2, 15)), 3);
}

TEST_F(DailyBonusTest, EachDayShownPaysItsGiftOnce) {
    GameData::SetCoins(5);
    ASSERT_EQ(StartOn(At(2024, 3, 1, 9)), 1);
    EXPECT_EQ(GameData::Coins(), 5 + Day(1).Count);
    EXPECT_EQ(StartOn(At(2024, 3, 1, 22)), 0);
    EXPECT_EQ(GameData::Coins(), 5 + Day(1).Count) << "a second start that day pays nothing";
    ASSERT_EQ(StartOn(At(2024, 3, 2, 8)), 2);
    const int paid = 5 + Day(1).Count + Day(2).Count;
    EXPECT_EQ(GameData::Coins(), paid);

    // A refused show and a try-out day pay nothing.
    engine::DateTime::SetNowOverride(At(2024, 3, 3));
    bonus->SetActive(true);
    EXPECT_FALSE(bonus->Show());
    bonus->FixedDay = 6;
    EXPECT_EQ(StartOn(At(2024, 3, 4)), 2);
    EXPECT_EQ(GameData::Coins(), paid);
}

TEST_F(DailyBonusTest, ALaterShowBringsEveryCardBack) {
    // Day 3, collected to the end: days 1 and 2 hidden, day 3 shrunk away.
    GameData::SetDailyBonusDay(2);
    GameData::SaveDate(DailyBonus::kLastStartDateKey, At(2024, 3, 1));
    ASSERT_EQ(StartOn(At(2024, 3, 2)), 3);
    FramesUntil([this] { return !bonus->Active(); }, 600);
    ASSERT_FALSE(bonus->Active());
    EXPECT_NEAR(Scale(Day(3).Object()), 0.0f, 1e-3f);
    // A missed day later, in the same run: the whole week again, every card whole.
    ASSERT_EQ(StartOn(At(2024, 3, 4)), 1);
    ExpectCalendar(1);
}

}  // namespace
}  // namespace daily_bonus_test
