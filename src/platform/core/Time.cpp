/*
 * Converts between calendar parts, Unix seconds and 100 ns ticks, and implements the clocks on top
 * of that. Everything passes through a day count from 0001-01-01: FromParts builds ticks from it,
 * and Split takes ticks apart again for the part accessors. A DateTime carries no time zone, so
 * the clocks add the local offset before they make one.
 */
#include "platform/core/Time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Engine {
namespace {
// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Howard Hinnant's algorithm, shifted to day 0 = 0001-01-01.
    y -= m <= 2;
    // Years start in March here, which puts the leap day at the end. An era is 400 years or 146097
    // days, and the adjustment for negative years makes the division round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March counts as month 0 and January as 10, so January 1 gives
    // (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 = 0.
    std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysSince1970 + 719162; // 0001-01-01 .. 1970-01-01
}
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    // Moves day 0 to the March-based count, a net shift of 306 days.
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365, so the last day of a leap year doesn't spill
    // into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula above. Day 0 gives doy 306, mp 10 and d 1, hence January 1 of
    // year 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
constexpr std::int64_t TICKS_PER_DAY = 86400LL * DateTime::TICKS_PER_SECOND;
constexpr std::int64_t UNIX_EPOCH_TICKS = 719162LL * TICKS_PER_DAY;
} // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int ms) {
    std::int64_t days = DaysFromCivil(year, month, day);
    std::int64_t t = days * TICKS_PER_DAY + (hour * 3600LL + minute * 60LL + second) * TICKS_PER_SECOND +
                     ms * 10'000LL;
    return DateTime{t};
}
DateTime DateTime::FromUnixSeconds(double s) {
    // Rounds to the nearest tick, so 1.5 seconds becomes 15,000,000 ticks after the epoch.
    return DateTime{UNIX_EPOCH_TICKS + static_cast<std::int64_t>(std::llround(s * TICKS_PER_SECOND))};
}
double DateTime::ToUnixSeconds() const { return (ticks - UNIX_EPOCH_TICKS) / double(TICKS_PER_SECOND); }

static void Split(std::int64_t ticks, int& y, int& mo, int& d, int& h, int& mi, int& s, int& ms) {
    std::int64_t days = ticks / TICKS_PER_DAY;
    std::int64_t rest = ticks % TICKS_PER_DAY;
    CivilFromDays(days, y, mo, d);
    h = static_cast<int>(rest / (3600LL * DateTime::TICKS_PER_SECOND));
    rest %= 3600LL * DateTime::TICKS_PER_SECOND;
    mi = static_cast<int>(rest / (60LL * DateTime::TICKS_PER_SECOND));
    rest %= 60LL * DateTime::TICKS_PER_SECOND;
    s = static_cast<int>(rest / DateTime::TICKS_PER_SECOND);
    ms = static_cast<int>((rest % DateTime::TICKS_PER_SECOND) / 10'000);
}
// Each accessor runs the full Split and returns one of its outputs.
#define DATE_PART(Name, var)                                                                                   \
    int DateTime::Name() const {                                                                               \
        int y, mo, d, h, mi, s, ms;                                                                            \
        Split(ticks, y, mo, d, h, mi, s, ms);                                                                  \
        return var;                                                                                            \
    }
DATE_PART(Year, y)
DATE_PART(Month, mo)
DATE_PART(Day, d)
DATE_PART(Hour, h)
DATE_PART(Minute, mi)
DATE_PART(Second, s)
DATE_PART(Millisecond, ms)
#undef DATE_PART

DateTime DateTime::AddSeconds(double seconds) const {
    return DateTime{ticks + static_cast<std::int64_t>(std::llround(seconds * TICKS_PER_SECOND))};
}
DateTime DateTime::TruncatedToSeconds() const { return DateTime{ticks - ticks % TICKS_PER_SECOND}; }

SystemClock::SystemClock(double wallClockOffsetSeconds) : offset(wallClockOffsetSeconds) {
    // Seconds() counts from construction, on the steady clock that changes to the system time
    // don't affect.
    start = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double SystemClock::Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - start;
}
DateTime SystemClock::UtcNow() {
    double s = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return DateTime::FromUnixSeconds(s + offset);
}
DateTime SystemClock::Now() {
    double s = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + offset;
    // Floor, not truncation, so times before 1970 also fall in the right whole second. The offset
    // is already included, so daylight saving follows the shifted date.
    std::time_t whole = static_cast<std::time_t>(std::floor(s));
    std::tm local{};
    localtime_r(&whole, &local);
    return DateTime::FromUnixSeconds(s + static_cast<double>(local.tm_gmtoff));
}

// The given start is local time; with an offset of 2, UtcNow is 7200 seconds behind Now.
FakeClock::FakeClock(DateTime localStart, double utcOffsetHours) : local(localStart), utcOffset(utcOffsetHours) {}

} // namespace Engine
