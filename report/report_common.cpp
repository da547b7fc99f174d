// What the reports share: band labels, contest hours and shown areas.
#include "check.h"
#include "report.h"

std::string report_label(int band_index, const Settings& settings) {
    char label[5];
    copy_report_label(band_index, settings.band_offset, label);
    return label;
}

std::string titled_label(int band_index, const Settings& settings) {
    char label[8];
    copy_titled_label(band_index, settings.band_offset, label);
    return label;
}

int contest_hours(const Settings& settings) {
    return contest_record(contest_variant(settings)).hours;
}

std::string clock_hour(int hour_index, const Settings& settings) {
    const int hour = (hour_index + contest_record(contest_variant(settings)).first_hour) % 24;
    char digits[2];
    two_digits(static_cast<std::int16_t>(hour), digits);
    return std::string(digits, 2);
}

bool area_shown(int area, const Settings& settings) {
    return kAreaTable[area].flags[settings.flag_column] != AREA_INVALID;
}

namespace {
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
    return 60 * contest_record(contest_variant(settings)).first_hour;
}

void clock_label(std::int16_t minutes, const Settings& settings, char* label) {
    clock_digits(minutes, contest_start_minute(settings), label);
    label[4] = '\0';
}
