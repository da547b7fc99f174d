// The dates of a text log: calendar days, and the window of minutes that the
// contest covers from its first day on.
#include <cstdio>
#include <string>

#include "check.h"
#include "contest.h"

namespace {

// Days since 1970-01-01 of a day of the Gregorian calendar, also before
// its introduction.
std::int32_t days_from_civil(int year, int month, int day) {
    // Years are counted from March, so that a leap day is the last day of its year: 2024-02-29
    // falls in year 2023 here.
    year -= month <= 2;
    // Division truncates toward zero, so a negative year is shifted first: -1 gives era -1, not 0.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = year - era * 400;
    // Months from March on repeat a pattern of 153 days in five. May is month 2, and (153 * 2 + 2)
    // / 5 = 61, the days of March and April.
    const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01,
    // which therefore gives 0.
    return era * 146097 + day_of_era - 719468;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// The caller makes sure that the text reaches at + digits. On failure the value may hold the
// digits read so far.
bool take_number(std::string_view text, std::size_t at, std::size_t digits, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Rounds down for a positive b, where plain division rounds toward zero: -1 by 1440 gives -1, not
// 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace

bool calendar_day(std::string_view date, std::int32_t& day) {
    // The length is tested first, as the fixed positions are read unchecked. Both separators must
    // be the same, so 2024-05/01 fails.
    if (date.size() != 10 || date[4] != date[7] || (date[4] != '-' && date[4] != '/')) return false;
    int year = 0, month = 0, day_of_month = 0;
    if (!take_number(date, 0, 4, year) || !take_number(date, 5, 2, month) ||
        !take_number(date, 8, 2, day_of_month))
        return false;
    // The month's range must be tested before days_in_month uses it as an index.
    if (month < 1 || month > 12 || day_of_month < 1 || day_of_month > days_in_month(year, month))
        return false;
    day = days_from_civil(year, month, day_of_month);
    return true;
}

std::string day_text(std::int32_t day) {
    // The inverse of days_from_civil.
    const std::int32_t z = day + 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t day_of_era = z - era * 146097;
    // The corrections take out leap days before dividing by 365. On an era's last day, 146096,
    // they give 145999 and so year 399; without the last one it would be 400.
    const std::int32_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int32_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int32_t mp = (5 * day_of_year + 2) / 153;
    const int day_of_month = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day_of_month);
    return text;
}

namespace {

// Whether the day is the one the rules fix: the nth weekday of the month.
bool is_fixed_day(std::int32_t day, const WindowRule& window) {
    if (window.day != DAY_NTH_WEEKDAY) return true;
    // 1970-01-01 was a Thursday.
    const int weekday = static_cast<int>(((day % 7) + 7 + 4) % 7);
    // Month and day are read back from fixed columns, which relies on a year four characters wide.
    const std::string text = day_text(day);
    const int month = std::stoi(text.substr(5, 2));
    const int day_of_month = std::stoi(text.substr(8, 2));
    // Weekdays count from Sunday as 0, and days 8 to 14 of a month give the second week.
    return weekday == window.weekday && month == window.month && (day_of_month - 1) / 7 + 1 == window.nth;
}

}  // namespace

// The day returned is the one on which the window opened, also for a minute past midnight. With a
// start of 1260 and a length of 360, minute 1500 is 240 into the window of day 0, while minute
// 1200 falls to day -1 at 1380 and is outside.
std::optional<std::int32_t> window_day(std::int64_t minute, const RulesInForce& rules, bool any_day) {
    const std::int64_t from_start = minute - rules.window_start;
    const std::int64_t day = floor_div(from_start, kMinutesPerDay);
    if (from_start - day * kMinutesPerDay >= rules.window_length) return std::nullopt;
    if (!any_day && !is_fixed_day(static_cast<std::int32_t>(day), rules.rules->window)) return std::nullopt;
    return static_cast<std::int32_t>(day);
}
