// What the reports share: band labels, contest hours and shown areas.
#include "check.h"
#include "report.h"

std::string report_label(int band_index, const Settings& settings) {
    char label[5];
    copy_report_label(band_index, settings.band_offset, label);
    return label;
}

namespace {
struct HourFrame {
    int hours;
    int first_clock_hour;
};

// The reports tell the contest by its band offset: 1 KCWA, 6 VU, else KCJ.
HourFrame hour_frame(const Settings& settings) {
    if (settings.band_offset == 1) return {10, 10};
    if (settings.band_offset == 6) return {18, 21};
    return {24, 21};
}
}  // namespace

int contest_hours(const Settings& settings) { return hour_frame(settings).hours; }

std::string clock_hour(int hour_index, const Settings& settings) {
    int hour = hour_index + hour_frame(settings).first_clock_hour;
    if (hour >= 24) hour -= 24;
    char digits[2];
    two_digits(static_cast<std::int16_t>(hour), digits);
    return std::string(digits, 2);
}

bool area_shown(int area, const Settings& settings) {
    return kAreaTable[area].flags[settings.flag_column] != 0;
}

void two_digits(std::int16_t value, char* out) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

void clock_label(std::int16_t minutes, const Settings& settings, char* label) {
    int t = minutes;
    if (settings.band_offset == 0 || settings.band_offset == 6) {
        t -= 180;
        if (t < 0) t += 1440;
    } else {
        t += 600;
        if (t >= 1440) t -= 1440;
    }
    two_digits(static_cast<std::int16_t>(t / 60), label);
    two_digits(static_cast<std::int16_t>(t % 60), label + 2);
    label[4] = '\0';
}
