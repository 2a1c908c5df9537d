/*
 * Writes a time as fixed month/day/year text and reads it back. Parsing tries that layout first
 * and then the user's locale; either way the whole text must be used up and the parts must pass
 * one range check, or the result is empty.
 */
#include "camp/ActionTime.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Framework::ActionTime {
namespace {

bool Valid(int y, int mo, int d, int h, int mi, int s) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    // 2000 and 2024 are leap years, 1900 isn't.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int days = DAYS[mo - 1] + (mo == 2 && leap ? 1 : 0);
    return d >= 1 && d <= days;
}

std::optional<Engine::DateTime> ParseInvariant(const std::string& text) {
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0, used = 0;
    // %n stores the number of characters read and isn't counted in the result, so six means all
    // the fields were found.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &used) != 6) return {};
    // "01/02/2024 03:04:05 PM" stops after 19 of 22 characters and is left to the locale parse.
    if (used != static_cast<int>(text.size()) || !Valid(y, mo, d, h, mi, s)) return {};
    return Engine::DateTime::FromParts(y, mo, d, h, mi, s);
}

// The user's locale (the environment's), as the device locale of the original saves; the
// classic locale when the environment names none that is installed.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (...) {
        return std::locale::classic();
    }
}

std::optional<Engine::DateTime> ParseLocale(const std::string& text) {
    std::istringstream in(text);
    static const std::locale user = UserLocale(); // built once: lookups run every frame
    in.imbue(user);
    std::tm tm{};
    in >> std::get_time(&tm, "%x %X");
    if (in.fail()) return {};
    in >> std::ws;
    if (!in.eof()) return {};
    // std::tm counts years from 1900 and months from 0.
    int y = tm.tm_year + 1900, mo = tm.tm_mon + 1;
    if (!Valid(y, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec)) return {};
    return Engine::DateTime::FromParts(y, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

} // namespace

std::string Format(const Engine::DateTime& localTime) {
    Engine::DateTime t = localTime.TruncatedToSeconds();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", t.Month(), t.Day(), t.Year(), t.Hour(),
                  t.Minute(), t.Second());
    return buffer;
}

std::optional<Engine::DateTime> Parse(const std::string& text) {
    // Text that fits both layouts is read month first: "03/04/2024 10:00:00" is 4 March in any
    // locale.
    if (auto t = ParseInvariant(text)) return t;
    return ParseLocale(text);
}

} // namespace Framework::ActionTime
