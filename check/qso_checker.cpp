// Checks one QSO line: station class, time, area, band and points.
#include <cstring>

#include "check.h"
#include "platform.h"
#include "text_format.h"

void base_call(const char* call, char* base) {
    char copy[11];
    std::size_t n = 0;
    bool slash = false;
    for (const char* p = call; *p && n < 10; ++p) {
        if (*p != ' ') copy[n++] = *p;
        slash = slash || *p == '/';
    }
    if (!slash) {  // the usual call: its own base call
        std::memcpy(base, copy, n);
        base[n] = '\0';
        return;
    }
    while (n > 0 && copy[n - 1] == '/') --n;

    // The longest piece between slashes; the leftmost of equal ones.
    std::size_t best_start = 0, best_len = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || copy[i] == '/') {
            if (i - start > best_len) {
                best_start = start;
                best_len = i - start;
            }
            start = i + 1;
        }
    }
    std::memcpy(base, copy + best_start, best_len);
    base[best_len] = '\0';
}

StationClass station_class(const char* base) {
    const char first = base[0];
    const char second = first ? base[1] : '\0';
    if (first == '8') return (second >= 'J' && second <= 'N') ? CLUB : FOREIGN;
    if ((first == 'J' && second >= 'A' && second <= 'S') ||
        (first == '7' && second >= 'J' && second <= 'N')) {
        const std::size_t len = std::strlen(base);
        if (len == 5 && base[3] == 'R' && base[4] == 'L') return CLUB;
        if (len == 6 && (base[3] == 'Y' || base[3] == 'Z')) return CLUB;
        return DOMESTIC;
    }
    return FOREIGN;
}

int contest_minutes(const char* time, ContestVariant variant) {
    int digit[4];
    for (int i = 0; i < 4; ++i) {
        // A short field ends in its terminator, which is no digit either.
        if (time[i] < '0' || time[i] > '9') return kBadTime;
        digit[i] = time[i] - '0';
    }
    const int hour = 10 * digit[0] + digit[1];
    if (hour > 23 || digit[2] > 5) return kBadTime;
    const int clock = 60 * hour + 10 * digit[2] + digit[3];
    const ContestRecord& contest = contest_record(variant);
    // The window may run past midnight; minute 0 is its start.
    int minutes = clock - 60 * contest.first_hour;
    if (minutes < 0) minutes += kMinutesPerDay;
    return minutes < 60 * contest.hours ? minutes : kOutsideWindow;
}

int find_area(const char* area_code, int flag_column, StationClass station) {
    const int a = find_area_code(area_code);
    if (a == kNone) return kNone;
    const AreaFlag flag = kAreaTable[a].flags[flag_column];
    if (flag == AREA_INVALID) return kNone;
    if (flag == AREA_CONTINENT && station == DOMESTIC) return kNone;
    if (flag == AREA_DOMESTIC && station == FOREIGN) return kNone;
    return a;
}

int find_band(const char* band, int band_offset, int band_count) {
    // The usual column: a log name right-aligned in the four columns.
    std::size_t n = 0;
    while (n < 4 && band[n]) ++n;
    int absolute = n == 4 && band[4] == '\0' ? find_band_column(std::string_view(band, 4)) : kNone;
    if (absolute == kNone) {
        char copy[5];
        n = 0;
        for (const char* p = band; *p && n < 4; ++p)
            if (*p != ' ') copy[n++] = *p;
        absolute = find_band_name(std::string_view(copy, n));
    }
    if (absolute == kNone) return kNone;
    const int index = absolute - band_offset;
    return (index < 0 || index >= band_count) ? kNone : index;
}

int check_points(char points, AreaFlag area_flag) {
    if (points == '5' && area_flag == AREA_CONTINENT) return 5;
    if (points == '1' && area_flag == AREA_DOMESTIC) return 1;
    if (points == '0') return 0;
    return kBadPoints;
}

void print_reject_line(const char* reason, const QsoFields& fields) {
    std::string line(reason);
    line += " ====> ";
    line += right(fields.time, 4);
    line += ',';
    line += right(fields.call, 10);
    line += ',';
    line += right(fields.area_code, 2);
    line += ',';
    line += right(fields.band, 4);
    line += ',';
    line += right(fields.points, 1);
    line += '\n';
    con_cp932(line);
}

namespace {
CheckResult reject(const char* reason, const QsoFields& fields, CheckContext& context) {
    print_reject_line(reason, fields);
    return note_rejection(context, reason) ? REJECTED : OUT_OF_MEMORY;
}
}  // namespace

CheckResult check_line(const QsoFields& fields, CheckContext& context) {
    const Settings& settings = context.settings;
    CheckedQso qso{};
    std::memcpy(qso.call, fields.call, sizeof qso.call);
    base_call(fields.call, qso.base);
    // The station's index slot comes from memory while the checks run.
    context.stations.prefetch(qso.base);

    const StationClass station = station_class(qso.base);
    if (station == CLUB) return reject("CLUB??", fields, context);
    const int minutes = contest_minutes(fields.time, contest_variant(settings));
    if (minutes == kBadTime) return reject("time??", fields, context);
    if (minutes == kOutsideWindow) return reject("T.OVER", fields, context);
    const int area = find_area(fields.area_code, settings.flag_column, station);
    if (area == kNone) return reject("kcj ??", fields, context);
    const int band = find_band(fields.band, settings.band_offset, settings.band_count);
    if (band == kNone) return reject("band??", fields, context);
    const int points = check_points(fields.points[0], kAreaTable[area].flags[settings.flag_column]);
    if (points == kBadPoints) return reject("pts ??", fields, context);
    if (points == 0) return reject("0pts  ", fields, context);

    qso.band = static_cast<std::int8_t>(band);
    qso.area = static_cast<std::uint8_t>(area);
    qso.points = static_cast<std::uint8_t>(points);
    qso.minutes = static_cast<std::int16_t>(minutes);
    qso.hour = static_cast<std::int16_t>(minutes / 60);
    qso.slot = static_cast<std::int16_t>((minutes % 60) / 10);
    return record_qso(qso, fields, context);
}
