/*
 * Tests DateTime and TimeSpan as tick counts with calendar rules on top: building from parts,
 * reading fields, arithmetic, text and the current time. Expected values come from dates worked
 * out by hand, from the C library's calendar and from the limits of the types. Most tests build
 * their dates with D, so the validation in FromParts underlies the rest. The override for the
 * current time is shared state, and the test that sets it clears it again.
 */
#include "engine/base/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

using namespace engine;

namespace {

// An invalid date is recorded as a failure, and MinValue stands in so that the caller can go on.
// ASSERT is not available here because it needs a function returning void.
DateTime D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    auto t = DateTime::FromParts(y, mo, d, h, mi, s, ms);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime::MinValue());
}

void ExpectParts(DateTime t, int y, int mo, int d, int h, int mi, int s) {
    EXPECT_EQ(t.Year(), y);
    EXPECT_EQ(t.Month(), mo);
    EXPECT_EQ(t.Day(), d);
    EXPECT_EQ(t.Hour(), h);
    EXPECT_EQ(t.Minute(), mi);
    EXPECT_EQ(t.Second(), s);
}

}  // namespace

TEST(DateTime, FromPartsValidatesTheCalendar) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        bool valid;
    };
    // The cases sit on either side of each limit. 2000 is a leap year because it divides by 400,
    // while 2100 divides by 100 but not by 400. Years run from 1 to 9999, and second 60 is
    // refused, so leap seconds cannot be expressed.
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},  {2023, 2, 29, 0, 0, 0, 0, false},
        {2100, 2, 29, 0, 0, 0, 0, false}, {2000, 2, 29, 0, 0, 0, 0, true},
        {1, 1, 1, 0, 0, 0, 0, true},      {9999, 12, 31, 23, 59, 59, 999, true},
        {0, 12, 31, 0, 0, 0, 0, false},   {10000, 1, 1, 0, 0, 0, 0, false},
        {2024, 0, 1, 0, 0, 0, 0, false},  {2024, 13, 1, 0, 0, 0, 0, false},
        {2024, 4, 31, 0, 0, 0, 0, false}, {2024, 4, 0, 0, 0, 0, 0, false},
        {2024, 1, 1, 24, 0, 0, 0, false}, {2024, 1, 1, 0, 60, 0, 0, false},
        {2024, 1, 1, 0, 0, 60, 0, false}, {2024, 1, 1, 0, 0, 0, 1000, false},
        {2024, 1, 1, -1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).has_value(), c.valid)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s << "."
            << c.ms;
    }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 11), 30);
    // An impossible month or year gives 0 days instead of an error, so a caller can reject any day
    // number by comparing it with the result.
    EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(DateTime::DaysInMonth(0, 1), 0);
}

TEST(DateTime, FieldsAgreeWithTheSystemCalendarDayByDay) {
    // timegm is an independent implementation of the same calendar; walk across the 1900,
    // 2000 and 2100 century rules, checking every day's fields, weekday and day of year.
    for (int year : {1899, 1900, 1999, 2000, 2023, 2024, 2099, 2100}) {
        for (int yday = 0; yday < (DateTime::IsLeapYear(year) ? 366 : 365); ++yday) {
            std::tm tm{};
            tm.tm_year = year - 1900;
            tm.tm_mon = 0;
            tm.tm_mday = 1 + yday;  // timegm normalises the day into month and day
            const std::time_t secs = timegm(&tm);
            // secs is negative for the years before 1970, so this also checks ticks that lie
            // before the Unix epoch.
            const DateTime t =
                DateTime::FromTicks(DateTime::kUnixEpochTicks + secs * TimeSpan::kTicksPerSecond);
            // ASSERT stops at the first wrong day; a calendar that slips by one would otherwise
            // report a failure for every day that follows.
            ASSERT_EQ(t.Year(), tm.tm_year + 1900) << secs;
            ASSERT_EQ(t.Month(), tm.tm_mon + 1) << secs;
            ASSERT_EQ(t.Day(), tm.tm_mday) << secs;
            ASSERT_EQ(t.DayOfWeek(), tm.tm_wday) << secs;
            ASSERT_EQ(t.DayOfYear(), tm.tm_yday + 1) << secs;
            // Building the date again from its own fields must give the same ticks, which checks
            // FromParts and the getters against each other.
            ASSERT_EQ(D(t.Year(), t.Month(), t.Day()), t);
        }
    }
}

TEST(DateTime, KnownDatesAndTimeOfDay) {
    EXPECT_EQ(D(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
    // Weekdays count from Sunday as 0, the same as tm_wday.
    EXPECT_EQ(D(1, 1, 1).DayOfWeek(), 1);  // a Monday
    EXPECT_EQ(D(2024, 2, 29).DayOfWeek(), 4);
    EXPECT_EQ(D(9999, 12, 31).DayOfWeek(), 5);
    EXPECT_EQ(D(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(D(2023, 12, 31).DayOfYear(), 365);
    // 31 days of January, 29 of February and 1 make 61.
    EXPECT_EQ(D(2024, 3, 1).DayOfYear(), 61);

    const DateTime t = D(2024, 2, 29, 13, 45, 30, 250);
    ExpectParts(t, 2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(t.Millisecond(), 250);
    EXPECT_EQ(t.Date(), D(2024, 2, 29));
    EXPECT_DOUBLE_EQ(t.TimeOfDay().TotalHours(), 13.0 + 45.0 / 60 + 30.25 / 3600);

    ExpectParts(DateTime::MaxValue(), 9999, 12, 31, 23, 59, 59);
    EXPECT_EQ(DateTime::MaxValue().Millisecond(), 999);
    ExpectParts(DateTime::MinValue(), 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(DateTime(), DateTime::MinValue());
}

TEST(DateTime, AddingCrossesMonthAndYearEnds) {
    struct Case {
        DateTime start;
        double days;
        DateTime expected;
    };
    // Days may be fractional or negative: a quarter of a day before midnight on 1 January 2024 is
    // six hours earlier, 18:00 on 31 December 2023.
    const Case cases[] = {
        {D(2023, 12, 31), 1, D(2024, 1, 1)},         {D(2024, 2, 28), 1, D(2024, 2, 29)},
        {D(2024, 2, 28), 2, D(2024, 3, 1)},          {D(2023, 2, 28), 1, D(2023, 3, 1)},
        {D(2100, 2, 28), 1, D(2100, 3, 1)},          {D(2024, 3, 1), -1, D(2024, 2, 29)},
        {D(2024, 1, 1), 366, D(2025, 1, 1)},         {D(2024, 1, 31), 0.5, D(2024, 1, 31, 12)},
        {D(2024, 1, 1), -0.25, D(2023, 12, 31, 18)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.start.AddDays(c.days), c.expected)
            << c.start.ToString() << " + " << c.days << " days";
    }
    EXPECT_EQ(D(2024, 12, 31, 23).AddHours(25), D(2025, 1, 2));
    EXPECT_EQ(D(2025, 1, 1).AddSeconds(-1), D(2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(D(2024, 6, 30, 23, 59).AddMinutes(1.5), D(2024, 7, 1, 0, 0, 30));
    EXPECT_EQ(D(2024, 6, 1).AddMilliseconds(1500), D(2024, 6, 1, 0, 0, 1, 500));
    EXPECT_EQ(D(2024, 6, 1) + TimeSpan::FromHours(48), D(2024, 6, 3));
    EXPECT_EQ(D(2024, 6, 1) - TimeSpan::FromDays(1), D(2024, 5, 31));
}

TEST(DateTime, DifferencesGiveTimeSpans) {
    EXPECT_DOUBLE_EQ((D(2024, 3, 1) - D(2024, 2, 1)).TotalDays(), 29.0);
    EXPECT_DOUBLE_EQ((D(2023, 3, 1) - D(2023, 2, 1)).TotalHours(), 28.0 * 24);
    EXPECT_DOUBLE_EQ((D(2025, 1, 1) - D(2024, 1, 1)).TotalDays(), 366.0);
    EXPECT_DOUBLE_EQ((D(2101, 1, 1) - D(2100, 1, 1)).TotalDays(), 365.0);
    EXPECT_DOUBLE_EQ((D(2024, 1, 1, 0, 1) - D(2024, 1, 1)).TotalSeconds(), 60.0);
    EXPECT_DOUBLE_EQ((D(2024, 1, 1) - D(2024, 1, 1, 0, 0, 1)).TotalMilliseconds(), -1000.0);
    EXPECT_LT(D(2024, 1, 1), D(2024, 1, 2));
    EXPECT_GT(D(2024, 1, 1, 0, 0, 1), D(2024, 1, 1));

    // Each getter gives only what is left after the larger units, here 1 day, 2 hours, 3 minutes,
    // 4 seconds and 500 ms; the Total forms express the whole span in one unit.
    const TimeSpan span = D(2024, 1, 2, 2, 3, 4, 500) - D(2024, 1, 1);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 500);
    const TimeSpan back = -span;
    // Parts of a negative span are cut off towards zero and each carries the sign, so this is -1
    // day and -2 hours, not -2 days and some positive hours.
    EXPECT_EQ(back.Days(), -1);
    EXPECT_EQ(back.Hours(), -2);
    EXPECT_EQ(back.Seconds(), -4);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    // A tick is 100 nanoseconds, so 1.26 microseconds are 12.6 ticks. Cutting off the fraction
    // would give 12.
    EXPECT_EQ(TimeSpan::FromSeconds(1.26e-6).Ticks(), 13);  // rounded to the nearest tick
    EXPECT_EQ(TimeSpan::FromMilliseconds(2).Ticks(), 20000);
}

TEST(DateTime, ArithmeticClampsToTheRepresentableRange) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const double nan = std::nan("");
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(-1), DateTime::MinValue());
    // The extreme tick counts would overflow a plain 64-bit addition for some dates, and signed
    // overflow is undefined in C++, so the range has to be checked before adding.
    EXPECT_EQ(DateTime::MinValue().AddTicks(kMin), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().AddTicks(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue().AddTicks(kMax), DateTime::MaxValue());
    // A double this large does not fit in 64 bits, and converting it would be undefined, so it has
    // to be clamped while still a double. Infinity clamps the same way, and NaN counts as adding
    // nothing.
    EXPECT_EQ(DateTime::MinValue().AddDays(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(-1e300), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(std::numeric_limits<double>::infinity()),
              DateTime::MaxValue());
    EXPECT_EQ(D(2024, 1, 1).AddHours(nan), D(2024, 1, 1));
    EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromTicks(kMax), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(1), D(1, 1, 2));

    EXPECT_EQ(TimeSpan::FromDays(1e300).Ticks(), kMax);
    EXPECT_EQ(TimeSpan::FromDays(-1e300).Ticks(), kMin);
    EXPECT_EQ(TimeSpan::FromSeconds(nan).Ticks(), 0);
    EXPECT_EQ((TimeSpan(kMax) + TimeSpan(1)).Ticks(), kMax);
    EXPECT_EQ((TimeSpan(kMin) - TimeSpan(1)).Ticks(), kMin);
    // The lowest 64-bit value has no positive counterpart, so negating it gives the highest value
    // instead of overflowing.
    EXPECT_EQ((-TimeSpan(kMin)).Ticks(), kMax);
    // 9999 years of 365 days plus 2424 leap days make 3652059. MaxValue falls a fraction of a
    // second short of that, which the tolerance of about 0.09 seconds covers.
    EXPECT_NEAR((DateTime::MaxValue() - DateTime::MinValue()).TotalDays(), 3652059.0, 1e-6);
}

TEST(DateTime, TextFormsAndParsing) {
    // The 900 milliseconds are dropped from the text, not rounded up to the next second, so
    // parsing the text back gives the time without them.
    const DateTime t = D(2024, 2, 9, 7, 5, 3, 900);
    EXPECT_EQ(t.ToString(), "2024-02-09 07:05:03");
    EXPECT_EQ(t.ToFileNameString(), "2024-02-09_07-05-03");
    EXPECT_EQ(DateTime::MinValue().ToString(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "9999-12-31 23:59:59");

    EXPECT_EQ(DateTime::Parse(t.ToString()), D(2024, 2, 9, 7, 5, 3));
    EXPECT_EQ(DateTime::Parse("2024-02-29"), D(2024, 2, 29));
    // Parsing takes exactly two shapes, a date alone or a date with a full time, at fixed widths.
    // Missing zeros, a T separator, outer spaces, a sign or absent seconds are refused, as are
    // well-formed dates that are not in the calendar.
    for (const char* bad :
         {"", "2024-02-30 00:00:00", "2023-02-29", "2024-2-9", "2024-02-09T07:05:03", " 2024-02-09",
          "+024-02-09", "2024-02-09 24:00:00", "2024-02-09 07:05", "2024-02-09 07:05:03 ",
          "0000-01-01", "abcd-ef-gh"}) {
        EXPECT_FALSE(DateTime::Parse(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(DateTime, NowFollowsTheOverride) {
    const DateTime fixed = D(2030, 5, 6, 7, 8, 9);
    DateTime::SetNowOverride(fixed);
    EXPECT_EQ(DateTime::Now(), fixed);
    // The override applies to the whole process, so it is removed here before the real clock is
    // compared.
    DateTime::SetNowOverride(std::nullopt);

    // Back on the system clock: compare with the local time the C library reports.
    const std::time_t secs = std::time(nullptr);
    std::tm local{};
    localtime_r(&secs, &local);
    // The C library may report second 60 for a leap second, which FromParts refuses, so it is
    // capped at 59.
    const DateTime expected = D(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
    // The expected time is taken earlier and in whole seconds, so a small difference is normal;
    // five seconds leave room for a slow machine.
    EXPECT_LT(std::abs((DateTime::Now() - expected).TotalSeconds()), 5.0);
}
