// What the reports share: band labels, contest hours, shown areas and the
// reason words.
#include "check.h"
#include "platform.h"
#include "report.h"
#include "texts.h"

namespace {

struct ReasonText {
    std::string_view reason;
    const ConsoleText* text;
};

// The words are compared whole, blanks included: "0pts  " without its two trailing blanks would
// not be found.
constexpr ReasonText kReasons[] = {
    {"CLUB??", &texts::kWhyClub},   {"time??", &texts::kWhyTime}, {"T.OVER", &texts::kWhyTimeOver},
    {"kcj ??", &texts::kWhyArea},   {"band??", &texts::kWhyBand}, {"pts ??", &texts::kWhyPoints},
    {"0pts  ", &texts::kWhyZero},   {"call??", &texts::kWhyCall}, {"DUPE!!", &texts::kWhyDupe},
    {"form??", &texts::kWhyForm},
};

}  // namespace

// A reason outside the table gives nullptr, which the caller has to expect.
const ConsoleText* reason_text(std::string_view reason) {
    for (const ReasonText& entry : kReasons)
        if (entry.reason == reason) return entry.text;
    return nullptr;
}

std::string report_label(int band_index, const Settings& settings) {
    return settings.rules->rules->bands[static_cast<std::size_t>(band_index)].report_label;
}

std::string titled_label(int band_index, const Settings& settings) {
    return settings.rules->rules->bands[static_cast<std::size_t>(band_index)].titled_label;
}

// The window is held in minutes and only whole hours count: 90 minutes give 1.
int contest_hours(const Settings& settings) {
    return settings.rules->window_length / 60;
}

std::string clock_hour(int hour_index, const Settings& settings) {
    // The remainder carries the hour past midnight: with a start at minute 1260, hour index 5 is 5
    // + 21 = 26, shown as 02.
    const int hour = (hour_index + settings.rules->window_start / 60) % 24;
    char digits[2];
    two_digits(static_cast<std::int16_t>(hour), digits);
    return std::string(digits, 2);
}

// The area indexes the table unchecked, so it must be a valid area number.
bool area_shown(int area, const Settings& settings) {
    return kAreaTable[area].flags[settings.flag_column] != AREA_INVALID;
}

namespace {
// Spells every minute of the day as four digits without a colon. Minute 754 gives 1, 12 % 10 = 2,
// 34 / 10 = 3 and 754 % 10 = 4, so "1234"; the last step may skip the % 60 because 60 is a
// multiple of 10.
constexpr ClockTexts make_clock_texts() {
    ClockTexts table{};
    for (int t = 0; t < kMinutesPerDay; ++t) {
        table.text[t][0] = static_cast<char>('0' + t / 600);
        table.text[t][1] = static_cast<char>('0' + t / 60 % 10);
        table.text[t][2] = static_cast<char>('0' + t % 60 / 10);
        table.text[t][3] = static_cast<char>('0' + t % 10);
    }
    return table;
}
}  // namespace

const ClockTexts kClockTexts = make_clock_texts();

int contest_start_minute(const Settings& settings) {
    return settings.rules->window_start;
}

// The label needs room for five bytes, the four digits and the terminator.
void clock_label(std::int16_t minutes, const Settings& settings, char* label) {
    clock_digits(minutes, contest_start_minute(settings), label);
    label[4] = '\0';
}
