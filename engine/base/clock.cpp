/*
 * Converts between calendar dates and counts of 100 ns ticks, and does clamped arithmetic on both.
 * Building goes one way: Parse checks the shape of the text, FromParts checks the ranges, and the
 * result is one tick count. Reading goes the other way: Civil divides the day number back into
 * year, month and day. Fractional amounts pass through ScaledTicks and sums through SaturatingAdd,
 * so out-of-range input ends at a limit instead of wrapping. The only shared state is the override
 * that Now consults before the system clock.
 */
#include "engine/base/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {
namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Days before each month, counted from 0; row 1 is for leap years. The thirteenth entry, the
// length of the year, lets DaysInMonth subtract neighbours for December and stops the month search
// in Civil.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
// Cycle lengths include their leap days: 400 * 365 + 97, 100 * 365 + 24 and 4 * 365 + 1.
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;

// Returns a reference to one process-wide value, so what SetNowOverride stores is what Now reads.
std::optional<DateTime>& NowOverride() {
    static std::optional<DateTime> value;
    return value;
}

// Days from 0001-01-01 to the start of `year`.
std::int64_t DaysBeforeYear(int year) {
    const std::int64_t y = year - 1;
    // Each full year adds 365 days, plus one per leap year already passed. For year 5, y is 4,
    // which gives 1460 + 1 = 1461.
    return y * 365 + y / 4 - y / 100 + y / 400;
}

// `amount` × `unit` as ticks, rounded to the nearest tick and kept inside the int64 range.
std::int64_t ScaledTicks(double amount, std::int64_t unit) {
    const double ticks = std::round(amount * static_cast<double>(unit));
    // 2^63 is exactly representable as a double; anything at or above it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // Converting a double outside the int64 range is undefined, so both ends are caught before the
    // cast. NaN would fail both tests and reach it, which is why callers check for NaN first.
    if (ticks >= kLimit) return kInt64Max;
    if (ticks <= -kLimit) return kInt64Min;
    return static_cast<std::int64_t>(ticks);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kInt64Max : kInt64Min;
    return r;
}

}  // namespace

TimeSpan TimeSpan::FromDays(double days) {
    return std::isnan(days) ? TimeSpan() : TimeSpan(ScaledTicks(days, kTicksPerDay));
}
TimeSpan TimeSpan::FromHours(double hours) {
    return std::isnan(hours) ? TimeSpan() : TimeSpan(ScaledTicks(hours, kTicksPerHour));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return std::isnan(minutes) ? TimeSpan() : TimeSpan(ScaledTicks(minutes, kTicksPerMinute));
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return std::isnan(seconds) ? TimeSpan() : TimeSpan(ScaledTicks(seconds, kTicksPerSecond));
}
TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return std::isnan(ms) ? TimeSpan() : TimeSpan(ScaledTicks(ms, kTicksPerMillisecond));
}

TimeSpan TimeSpan::operator+(TimeSpan o) const {
    return TimeSpan(SaturatingAdd(ticks_, o.ticks_));
}

TimeSpan TimeSpan::operator-(TimeSpan o) const {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(ticks_, o.ticks_, &r)) {
        // A difference overflows only when the signs differ: taking away a negative value runs
        // past the top, taking away a positive one past the bottom.
        return TimeSpan(o.ticks_ < 0 ? kInt64Max : kInt64Min);
    }
    return TimeSpan(r);
}

TimeSpan TimeSpan::operator-() const {
    // The minimum has no positive counterpart in int64, so negating it directly would overflow; it
    // becomes the maximum, one tick short.
    return TimeSpan(ticks_ == kInt64Min ? kInt64Max : -ticks_);
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The zero for a bad year or month also serves FromParts, where no day can then pass the range
// test. February 2024 gives 60 - 31 = 29.
int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const auto& table = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    return table[month] - table[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond) {
    // This must come before the table lookup below: it also rejects a month outside 1..12, which
    // would index out of bounds.
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    // Counts whole days since 0001-01-01. For 1 March 2024 the table adds 60 to the days before
    // the year, and day - 1 adds 0.
    const std::int64_t days =
        DaysBeforeYear(year) + kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][month - 1] + day - 1;
    return DateTime(days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                    minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                    millisecond * TimeSpan::kTicksPerMillisecond);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Fixed-width digits only: sscanf would accept signs, spaces and short fields.
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        if (at + n > text.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Only two lengths are possible, date alone or date and time. Fixing them first keeps the
    // direct text[...] accesses below in bounds.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (!digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
        !digits(8, 2, d)) {
        return std::nullopt;
    }
    if (text.size() == 19 && (text[10] != ' ' || !digits(11, 2, h) || text[13] != ':' ||
                              !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s))) {
        return std::nullopt;
    }
    // Only the shape has been checked so far; "2024-02-30" gets here and is refused by FromParts.
    // A date alone leaves the time at midnight.
    return FromParts(y, mo, d, h, mi, s);
}

DateTime DateTime::Now() {
    if (NowOverride()) return *NowOverride();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    // A leap second (tm_sec 60) is folded into the last second of the minute.
    auto t = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
    if (!t) return MinValue();
    // One tick is 100 ns, so the division gives the part below a second, at most 9,999,999 ticks.
    // It is added here because FromParts takes nothing finer than milliseconds.
    return t->AddTicks(ts.tv_nsec / 100);
}

void DateTime::SetNowOverride(std::optional<DateTime> now) {
    NowOverride() = now;
}

// The last day of year 4 has n = 1460. 1460 / 365 gives 4, capped to 3, which leaves n = 365 and
// year 4; the leap table then gives month 12 and day 365 - 335 + 1 = 31.
void DateTime::Civil(int& year, int& month, int& day) const {
    // Split the day number into 400-, 100-, 4- and 1-year cycles from year 1.
    int n = static_cast<int>(ticks_ / TimeSpan::kTicksPerDay);
    const int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    const int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / 365;
    if (y1 == 4) y1 = 3;  // the last day of a leap cycle
    n -= y1 * 365;
    year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    const auto& table = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    month = 1;
    while (n >= table[month]) ++month;
    day = n - table[month - 1] + 1;
}

int DateTime::Year() const {
    int y = 0, m = 0, d = 0;
    Civil(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y = 0, m = 0, d = 0;
    Civil(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y = 0, m = 0, d = 0;
    Civil(y, m, d);
    return d;
}

int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const int y = Year();
    // Both terms count days from 0001-01-01, so their difference is 0 on 1 January; adding 1 makes
    // the result start at 1.
    return static_cast<int>(ticks_ / TimeSpan::kTicksPerDay - DaysBeforeYear(y)) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Clamps twice: the sum first stays within int64, then FromTicks brings it into the calendar
    // range.
    return FromTicks(SaturatingAdd(ticks_, ticks));
}

DateTime DateTime::AddDays(double days) const {
    return std::isnan(days) ? *this : AddTicks(ScaledTicks(days, TimeSpan::kTicksPerDay));
}
DateTime DateTime::AddHours(double hours) const {
    return std::isnan(hours) ? *this : AddTicks(ScaledTicks(hours, TimeSpan::kTicksPerHour));
}
DateTime DateTime::AddMinutes(double minutes) const {
    return std::isnan(minutes) ? *this : AddTicks(ScaledTicks(minutes, TimeSpan::kTicksPerMinute));
}
DateTime DateTime::AddSeconds(double seconds) const {
    return std::isnan(seconds) ? *this : AddTicks(ScaledTicks(seconds, TimeSpan::kTicksPerSecond));
}
DateTime DateTime::AddMilliseconds(double ms) const {
    return std::isnan(ms) ? *this : AddTicks(ScaledTicks(ms, TimeSpan::kTicksPerMillisecond));
}

// The part below a second is dropped, so parsing the text back gives the start of that second.
std::string DateTime::ToString() const {
    int y = 0, m = 0, d = 0;
    Civil(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(),
                  Second());
    return buf;
}

std::string DateTime::ToFileNameString() const {
    int y = 0, m = 0, d = 0;
    Civil(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", y, m, d, Hour(), Minute(),
                  Second());
    return buf;
}

}  // namespace engine
