// Checks one QSO line: station class, time, area, band and points.
#include <cstdint>
#include <cstring>
#include <optional>

#include "check.h"
#include "contest.h"
#include "platform.h"
#include "text_format.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kLowBits = 0x7f7f7f7f7f7f7f7fu;

void put_word(std::uint64_t word, unsigned char* p, int count) {
    for (int i = 0; i < count; ++i) p[i] = static_cast<unsigned char>(word >> (8 * i));
}

// The high bit of each byte below '0': a blank, a slash, a terminator and
// the like, but no letter, digit or double-byte character.
std::uint64_t below_digits(std::uint64_t word) {
    return ~(((word & kLowBits) + (0x80 - '0') * kOnes) | word) & kHighBits;
}

// The high bit of each byte that is a blank or a terminator.
std::uint64_t blank_or_end(std::uint64_t word) {
    const std::uint64_t x = (word | ' ' * kOnes) ^ (' ' * kOnes);
    return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}

// The low count bytes of a word (0 to 8).
std::uint64_t low_bytes(std::size_t count) {
    return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// The usual call column: the call, then blanks only, and no slash. False
// for any other, base untouched.
bool plain_call(const char* call, char* base) {
    std::size_t end = 0;
    while (end < 10 && call[end]) ++end;
    // Ten bytes are read where they are, a shorter call from a zero-filled copy.
    auto* at = reinterpret_cast<const unsigned char*>(call);
    unsigned char bytes[10] = {};
    if (end < 10) {
        std::memcpy(bytes, call, end);
        at = bytes;
    }
    const std::uint64_t head = word_of_bytes(at), tail = at[8] | at[9] << 8;
    // The call runs up to the first blank, slash or terminator; the tail
    // always holds one.
    const std::uint64_t head_stops = below_digits(head);
    const std::size_t length =
        static_cast<std::size_t>(head_stops ? __builtin_ctzll(head_stops) / 8
                                            : 8 + __builtin_ctzll(below_digits(tail)) / 8);
    const std::size_t tail_length = length > 8 ? length - 8 : 0;
    // Past it, blanks up to the end; ten bytes without a terminator and a
    // blank among them would go on into the eleventh.
    const bool blanks_after = ((blank_or_end(head) | low_bytes(length)) & kHighBits) == kHighBits &&
                              ((blank_or_end(tail) | low_bytes(tail_length)) & kHighBits) == kHighBits;
    if (!blanks_after || (end == 10 && length < 10 && call[10] != '\0')) return false;
    auto* out = reinterpret_cast<unsigned char*>(base);
    put_word(head & low_bytes(length), out, 8);
    put_word(tail & low_bytes(tail_length), out + 8, 3);
    return true;
}

}  // namespace

void base_call(const char* call, char* base) {
    if (plain_call(call, base)) return;
    char copy[11];
    std::size_t n = 0;
    bool slash = false;
    for (const char* p = call; *p && n < 10; ++p) {
        if (*p != ' ') copy[n++] = *p;
        slash = slash || *p == '/';
    }
    if (!slash) {  // the call without its blanks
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
        // Club shapes: five characters ending RL, six with Y or Z 4th. Each
        // byte is read only while the call has not ended before it.
        if (base[2] == '\0' || base[3] == '\0' || base[4] == '\0') return DOMESTIC;
        if (base[5] == '\0') return base[3] == 'R' && base[4] == 'L' ? CLUB : DOMESTIC;
        if (base[6] == '\0' && (base[3] == 'Y' || base[3] == 'Z')) return CLUB;
        return DOMESTIC;
    }
    return FOREIGN;
}

StationClass rules_station_class(const char* base, const RulesInForce& rules) {
    const StationClass fixed = station_class(base);
    if (rules.fixed_stations) return fixed;
    for (const std::string& prefix : rules.rules->special_prefixes)
        if (std::strncmp(base, prefix.c_str(), prefix.size()) == 0) return CLUB;
    if (fixed != CLUB) return fixed;
    // A special station the rules let in is a Japanese one; so is a club
    // station where they take club calls.
    if (base[0] == '8') return DOMESTIC;
    return rules.rules->club_calls_rejected ? CLUB : DOMESTIC;
}

std::optional<int> find_code(const char* code, const RulesInForce& rules, StationClass station) {
    const int sender = station == FOREIGN ? 1 : 0;
    switch (rules.sends[sender]) {
    case EXCHANGE_DOMESTIC:
    case EXCHANGE_CONTINENT: {
        const std::optional<int> a = find_area_code(code);
        if (a && rules.area_sent[sender][*a]) return a;
        if (rules.own_codes.empty()) return std::nullopt;
        return find_own_code(code, rules, sender);
    }
    case EXCHANGE_ZONE: {
        const std::optional<int> number = find_zone(code);
        if (!number || rules.code_index[*number] == kNoCodeIndex) return std::nullopt;
        return number;
    }
    case EXCHANGE_NUMBER: {
        if (code[0] == '\0') return std::nullopt;
        for (const char* p = code; *p; ++p)
            if (*p < '0' || *p > '9') return std::nullopt;
        return kNoMultiplier;
    }
    case EXCHANGE_NONE: return kNoMultiplier;
    default: return std::nullopt;
    }
}

int rules_points(const RulesInForce& rules, StationClass entrant, StationClass station) {
    return rules.points[entrant == FOREIGN ? 1 : 0][station == FOREIGN ? 1 : 0];
}

std::optional<int> clock_minutes(const char* time) {
    int digit[4];
    for (int i = 0; i < 4; ++i) {
        // A short field ends in its terminator, which is no digit either.
        if (time[i] < '0' || time[i] > '9') return std::nullopt;
        digit[i] = time[i] - '0';
    }
    const int hour = 10 * digit[0] + digit[1];
    if (hour > 23 || digit[2] > 5) return std::nullopt;
    return 60 * hour + 10 * digit[2] + digit[3];
}

ContestTime contest_minutes(const char* time, const RulesInForce& rules, int shift) {
    const std::optional<int> clock = clock_minutes(time);
    if (!clock) return {TimeFault::BAD_TIME, 0};
    const int shifted = ((*clock + shift) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    // The window may run past midnight; minute 0 is its start.
    int minutes = shifted - rules.window_start;
    if (minutes < 0) minutes += kMinutesPerDay;
    if (minutes >= rules.window_length) return {TimeFault::OUTSIDE_WINDOW, 0};
    return {TimeFault::NONE, minutes};
}

std::optional<int> find_area(const char* area_code, int flag_column, StationClass station) {
    const std::optional<int> a = find_area_code(area_code);
    if (!a) return std::nullopt;
    const AreaFlag flag = kAreaTable[*a].flags[flag_column];
    if (flag == AREA_INVALID) return std::nullopt;
    if (flag == AREA_CONTINENT && station == DOMESTIC) return std::nullopt;
    if (flag == AREA_DOMESTIC && station == FOREIGN) return std::nullopt;
    return a;
}

std::optional<int> find_band(const char* band, const RulesInForce& rules) {
    // The usual column: a log name right-aligned in the four columns.
    std::size_t n = 0;
    while (n < 4 && band[n]) ++n;
    if (n == 4 && band[4] == '\0') {
        const std::uint32_t column = packed(std::string_view(band, 4));
        for (int b = 0; b < rules.band_count; ++b)
            if (rules.band_columns[b] == column) return b;
    }
    char copy[4];
    n = 0;
    for (const char* p = band; *p && n < 4; ++p)
        if (*p != ' ') copy[n++] = *p;
    // No band's name packs to 0: it is never empty.
    const std::uint32_t name = packed(std::string_view(copy, n));
    for (int b = 0; b < rules.band_count; ++b)
        if (rules.band_names[b] == name) return b;
    return std::nullopt;
}

std::optional<int> check_points(char points, AreaFlag area_flag) {
    return check_points(points, area_flag == AREA_CONTINENT ? 5 : area_flag == AREA_DOMESTIC ? 1 : 0);
}

std::optional<int> check_points(char points, int due) {
    if (due > 0 && points == '0' + due) return due;
    if (points == '0') return 0;
    return std::nullopt;
}

void print_reject_line(const char* reason, const QsoFields& fields, std::string_view note) {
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
    line += note;
    line += '\n';
    con_cp932(line);
}


const char* assess_line(const QsoFields& fields, const Settings& settings, CheckedQso& qso,
                        StationClass entrant) {
    qso = CheckedQso{};
    std::memcpy(qso.call, fields.call, sizeof qso.call);
    base_call(fields.call, qso.base);

    const RulesInForce& rules = *settings.rules;
    const StationClass station = rules_station_class(qso.base, rules);
    if (station == CLUB) return "CLUB??";
    const ContestTime time = contest_minutes(fields.time, rules, settings.clock_shift);
    if (time.fault == TimeFault::BAD_TIME) return "time??";
    if (time.fault == TimeFault::OUTSIDE_WINDOW) return "T.OVER";
    const std::optional<int> area = find_code(fields.area_code, rules, station);
    if (!area || fields.exchange_too_long) return "kcj ??";
    const std::optional<int> band = find_band(fields.band, rules);
    if (!band) return "band??";
    const std::optional<int> points = check_points(fields.points[0], rules_points(rules, entrant, station));
    if (!points) return "pts ??";
    if (*points == 0) return "0pts  ";
    // A call field of blanks and slashes names no station at all.
    if (qso.base[0] == '\0' || fields.call_too_long) return "call??";

    qso.band = static_cast<std::int8_t>(*band);
    qso.area = static_cast<std::uint8_t>(*area);
    qso.points = static_cast<std::uint8_t>(*points);
    qso.minutes = static_cast<std::int16_t>(time.minutes);
    qso.hour = static_cast<std::int16_t>(time.minutes / 60);
    qso.slot = static_cast<std::int16_t>((time.minutes % 60) / 10);
    return nullptr;
}

CheckResult act_on_line(const char* reason, const CheckedQso& qso, const QsoFields& fields,
                        CheckContext& context) {
    if (reason) return reject_line(reason, fields, context);
    return record_qso(qso, fields, context);
}

CheckResult check_line(const QsoFields& fields, CheckContext& context) {
    CheckedQso qso;
    const char* reason = assess_line(fields, context.settings, qso);
    // The station's index slot comes from memory while the line is printed
    // or its tallies are found.
    if (!reason) context.stations.prefetch(qso.base);
    return act_on_line(reason, qso, fields, context);
}
