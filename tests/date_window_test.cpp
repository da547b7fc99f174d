// The dates of a text log: calendar days both ways, and which contest day's
// window holds a minute.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "check.h"

namespace {

// Checks conversion between date texts and day numbers counted from 1970-01-01, then the step from
// a minute to the contest day whose window holds it. The first two tests pin the day numbers that
// the window cases build on. Minutes count from the same origin, so dates before 1970 are negative
// throughout.
TEST(CalendarDay, DaysSince1970BothWays) {
    const std::vector<std::pair<const char*, std::int32_t>> cases = {
        {"1970-01-01", 0},          {"1969-12-31", -1},     {"2000-02-29", 11016},
        {"2026-08-15", 20680},      {"2026/08/15", 20680},  {"0001-01-01", -719162},
        {"9999-12-31", 2932896},
    };
    for (const auto& [text, days] : cases) {
        SCOPED_TRACE(text);
        std::int32_t day = 0;
        ASSERT_TRUE(calendar_day(text, day));
        EXPECT_EQ(day, days);
        std::string dashed(text);
        // Input may use slashes but day_text writes dashes, so 2026/08/15 must come back as
        // 2026-08-15.
        dashed[4] = dashed[7] = '-';
        EXPECT_EQ(day_text(days), dashed);
    }
}

TEST(CalendarDay, TextsThatAreNoDay) {
    // 1900 is no leap year, as a century must divide by 400; mixed separators, missing zeros and
    // trailing characters fail too.
    for (const char* text : {"2026-02-29", "1900-02-29", "2000-02-30", "2026-04-31", "2026-00-10",
                             "2026-13-01", "2026-08-00", "2026-08-32", "2026-08/15", "2026.08.15",
                             "2026-8-15", "2026-08-1x", "2026-08-150", ""}) {
        SCOPED_TRACE(text);
        std::int32_t day = 7;
        EXPECT_FALSE(calendar_day(text, day));
    }
}

// Minutes of 2026-08-15 (day 20680) and the next days.
std::int64_t at(int day_after, int hour, int minute) {
    // day_after may be negative: at(-20680, 3, 0) lands on day 0, giving minute 180.
    return (std::int64_t{20680} + day_after) * kMinutesPerDay + 60 * hour + minute;
}

TEST(WindowDay, EachContestsEdges) {
    struct Case {
        ContestVariant contest;
        std::int64_t minute;
        // The day the window opens, even when the minute falls after midnight; nullopt when no
        // window holds it.
        std::optional<std::int32_t> day;
    };
    const std::vector<Case> cases = {
        // KCJ: 21:00 to 20:59 of the next day.
        {KCJ, at(0, 21, 0), 20680},
        {KCJ, at(1, 20, 59), 20680},
        {KCJ, at(1, 0, 0), 20680},
        {KCJ, at(0, 20, 59), 20679},
        {KCJ, at(1, 21, 0), 20681},
        // VU: 21:00 to 14:59 of the next day.
        {VU, at(0, 21, 0), 20680},
        {VU, at(1, 14, 59), 20680},
        {VU, at(1, 15, 0), std::nullopt},
        {VU, at(0, 20, 59), std::nullopt},
        // KCWA: 10:00 to 19:59 of the day.
        {KCWA, at(0, 10, 0), 20680},
        {KCWA, at(0, 19, 59), 20680},
        {KCWA, at(0, 9, 59), std::nullopt},
        {KCWA, at(0, 20, 0), std::nullopt},
        // Before 1970 too.
        {KCJ, at(-20680, 3, 0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " " + std::to_string(c.minute));
        EXPECT_EQ(window_day(c.minute, rules_in_force(original_rules(c.contest))), c.day);
    }
}

}  // namespace
