// Reads the contest log: its format from the first line, then the five
// fixed-column fields of every further line, or hands the lines of a
// text-format log to its reader.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "readers.h"
#include "platform.h"
#include "text_format.h"

namespace {

struct Columns {
    std::size_t time, call, area_code, band, points;  // 0-based first column
};

constexpr Columns kNarrow{8, 13, 40, 58, 68};
constexpr Columns kWide{8, 13, 61, 100, 110};

// The points come last in both layouts: a line that holds them holds every
// field whole.
constexpr bool points_last(const Columns& c) {
    return c.time + sizeof QsoFields::time <= c.points + 1 && c.call + sizeof QsoFields::call <= c.points + 1 &&
           c.area_code + sizeof QsoFields::area_code <= c.points + 1 &&
           c.band + sizeof QsoFields::band <= c.points + 1;
}
static_assert(points_last(kNarrow) && points_last(kWide));

// Copies the field's width, columns [first, first + N - 1), from a line that
// holds it whole.
template <std::size_t N>
void take_whole(const char* line, std::size_t first, char (&field)[N]) {
    std::memcpy(field, line + first, N - 1);
    field[N - 1] = '\0';
}

// Copies what the line holds of the field's columns.
template <std::size_t N>
void take(std::string_view line, std::size_t first, char (&field)[N]) {
    static_assert(N >= 2);
    if (first + N - 1 <= line.size()) return take_whole(line.data(), first, field);
    const std::size_t n = first < line.size() ? line.size() - first : 0;
    if (n > 0) std::memcpy(field, line.data() + first, n);
    field[n] = '\0';
}

template <LogLayout kLayout>
void take_columns(std::string_view line, QsoFields& fields) {
    constexpr const Columns& c = kLayout == WIDE ? kWide : kNarrow;
    if (line.size() > c.points) {  // the usual line
        take_whole(line.data(), c.time, fields.time);
        take_whole(line.data(), c.call, fields.call);
        take_whole(line.data(), c.area_code, fields.area_code);
        take_whole(line.data(), c.band, fields.band);
        take_whole(line.data(), c.points, fields.points);
        return;
    }
    take(line, c.time, fields.time);
    take(line, c.call, fields.call);
    take(line, c.area_code, fields.area_code);
    take(line, c.band, fields.band);
    take(line, c.points, fields.points);
}

}  // namespace

void take_fields(std::string_view line, LogLayout layout, QsoFields& fields) {
    fields.call_too_long = fields.exchange_too_long = false;  // the columns are all there is
    // Each layout with its columns as constants.
    if (layout == WIDE) take_columns<WIDE>(line, fields);
    else take_columns<NARROW>(line, fields);
}

bool header_looks_like_qso(std::string_view line, LogLayout layout, const Settings& settings) {
    QsoFields fields{};
    take_fields(line, layout, fields);
    char base[11];
    base_call(fields.call, base);
    const StationClass station = station_class(base);
    return base[0] != '\0' && station != CLUB &&
           contest_minutes(fields.time, *settings.rules).fault != TimeFault::BAD_TIME &&
           find_area(fields.area_code, settings.flag_column, station) &&
           find_band(fields.band, *settings.rules);
}

std::optional<LogLayout> fixed_layout(std::size_t length) {
    switch (length) {
    case 71:
    case 76:
        return NARROW;
    case 113:
    case 118:
    case 132:
        return WIDE;
    default:
        return std::nullopt;
    }
}

const char* log_format_name(LogFormat format) {
    switch (format) {
    case FIXED_NARROW: return "fixed-narrow";
    case FIXED_WIDE: return "fixed-wide";
    case JARL_R2: return "jarl-r2";
    case JARL_R1: return "jarl-r1";
    case CABRILLO: return "cabrillo";
    case ZLOG_ALL: return "zlog-all";
    case ADIF: return "adif";
    case ADX: return "adx";
    }
    return "";
}

namespace {

bool is_non_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool has_non_ascii(std::string_view text) { return std::any_of(text.begin(), text.end(), is_non_ascii); }

void set_fixed_layout(Settings& settings, LogLayout layout) {
    settings.log.wide_layout = layout == WIDE;
    settings.log.format = layout == WIDE ? FIXED_WIDE : FIXED_NARROW;
}

// "R1.0" in the VERSION attribute of <SUMMARYSHEET ...>; every other
// version reads as R2.x.
LogFormat jarl_version(std::string_view first_line) {
    std::string upper(first_line);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t at = upper.find("VERSION=");
    if (at == std::string::npos) return JARL_R2;
    at += 8;
    if (at < upper.size() && (upper[at] == '"' || upper[at] == '\'')) ++at;
    return upper.compare(at, 4, "R1.0") == 0 ? JARL_R1 : JARL_R2;
}

// Whether the first row below a header row, comments, separator lines and
// other headers skipped, begins with a date in a form a log sheet writes.
bool dated_rows_follow(LogFile& log) {
    std::string_view row;
    while (log.next_line(row)) {
        if (is_comment_row(row) || is_separator_row(row) || starts_with_nocase(row, "DATE")) continue;
        const std::string_view first = row.substr(0, row.find_first_of(" \t,"));
        std::string date;
        return (row.size() >= 10 && is_log_date(row.substr(0, 10))) || sheet_date(first, date);
    }
    return false;
}

// Back to where the first line ends, as a format that is read line by line
// finds the log.
bool after_first_line(LogFile& log) {
    std::string_view first;
    return log.rewind() && log.next_line(first);
}

}  // namespace

LogResult detect_layout(LogFile& log, Settings& settings) {
    std::string line;
    std::size_t length = 0;
    // A first line longer than this is no fixed-column header even after its
    // UTF-8 has been turned into CP932, and no signature needs more.
    constexpr std::size_t kKeepFirstLine = 1024;
    settings.log.bom = false;
    settings.log.headless = false;
    settings.log.utf8 = false;
    log.limit_first_line();
    if (!log.read_line(line, kKeepFirstLine, length)) return log.failed() ? LogResult::READ_FAILED : LogResult::FAILED;
    if (log.first_line_too_long()) return LogResult::FAILED;
    std::optional<LogLayout> layout = fixed_layout(length);
    if (layout) {
        set_fixed_layout(settings, *layout);
        return LogResult::READ;
    }
    if (line.compare(0, 3, "\xef\xbb\xbf") == 0) {
        settings.log.bom = true;
        line = utf8_to_cp932(std::string_view(line).substr(3));
        layout = length > kKeepFirstLine ? std::nullopt : fixed_layout(line.size());
        if (layout) {
            set_fixed_layout(settings, *layout);
            return LogResult::READ;
        }
    } else if (length <= kKeepFirstLine && has_non_ascii(line) && is_valid_utf8(line)) {
        // A header saved as UTF-8 without the mark has its length in CP932.
        layout = fixed_layout(utf8_to_cp932(line).size());
        if (layout) {
            settings.log.utf8 = true;
            set_fixed_layout(settings, *layout);
            return LogResult::READ;
        }
    }
    if (starts_with_nocase(line, "<SUMMARYSHEET")) {
        settings.log.format = jarl_version(line);
        return LogResult::READ;
    }
    if (is_log_start(line)) {
        settings.log.format = CABRILLO;
        return LogResult::READ;
    }
    if (line.compare(0, 16, "zLog for Windows") == 0) {
        settings.log.format = ZLOG_ALL;
        return LogResult::READ;
    }
    // Bodies without their header: a JARL log sheet's rows, Cabrillo's QSO
    // lines. A fixed-column log's own header names DATE, TIME and CALLSIGN
    // too: a log sheet's rows begin with their date.
    LogFormat body = JARL_R2;
    if (is_body_header(line, body)) {
        const bool rows = dated_rows_follow(log);
        if (log.failed()) return LogResult::READ_FAILED;
        if (!after_first_line(log)) return LogResult::READ_FAILED;
        if (rows) {
            settings.log.format = body;
            settings.log.headless = true;
            return LogResult::READ;
        }
    }
    if (line.compare(0, 4, "QSO:") == 0) {
        settings.log.format = CABRILLO;
        settings.log.headless = true;
        return LogResult::READ;
    }
    // ADX: an XML declaration or the <ADX> element first, and <ADX> in the
    // file.
    if (starts_with_nocase(line, "<?XML") || starts_with_nocase(line, "<ADX")) {
        bool adx = holds_nocase(line, "<ADX");
        std::string_view rest;
        while (!adx && log.next_line(rest)) adx = holds_nocase(rest, "<ADX");
        if (log.failed() || !after_first_line(log)) return LogResult::READ_FAILED;
        if (adx) {
            settings.log.format = ADX;
            return LogResult::READ;
        }
    }
    // ADIF begins with a field, or holds <EOH> after a header of free text.
    if (begins_with_adif_field(line) || holds_adif_header_end(line)) {
        settings.log.format = ADIF;
        return LogResult::READ;
    }
    // A log after blank lines or other text: Cabrillo from its
    // "START-OF-LOG:" line, ADIF from its <EOH>.
    std::string_view rest;
    while (log.next_line(rest)) {
        if (is_log_start(rest) || holds_adif_header_end(rest)) {
            settings.log.format = is_log_start(rest) ? CABRILLO : ADIF;
            return after_first_line(log) ? LogResult::READ : LogResult::READ_FAILED;
        }
    }
    if (log.failed()) return LogResult::READ_FAILED;
    return after_first_line(log) ? LogResult::FAILED : LogResult::READ_FAILED;
}

void count_line(CheckContext& context) {
    RunCounters& counters = context.counters;
    ++counters.lines_read;
    if (context.settings.console.show_counter) {
        con_write("  ");
        con_write(right(counters.lines_read, 4));
        con_write(" Data read\r");
    }
}

namespace {
bool is_comment_line(std::string_view line) {
    return !line.empty() && (line[0] == 'm' || line[0] == ';');
}
}  // namespace

int read_fixed_line(std::string_view line, LogLayout layout, CheckContext& context) {
    if (!is_comment_line(line)) {
        QsoFields fields{};
        take_fields(line, layout, fields);
        if (check_line(fields, context) == CheckResult::OUT_OF_MEMORY) return -1;
    }
    count_line(context);
    return 0;
}

namespace {

bool is_utf8_with_non_ascii(const LogLines& lines, std::string_view first) {
    if (!is_valid_utf8(first)) return false;
    bool non_ascii = has_non_ascii(first);
    for (const std::string& line : lines) {
        if (!is_valid_utf8(line)) return false;
        non_ascii = non_ascii || has_non_ascii(line);
    }
    return non_ascii;
}

// A body without its header: its first line, read again, is a row header
// or a QSO line of its own.
int read_headless(const LogLines& lines, std::string_view first, CheckContext& context) {
    if (context.settings.log.format == CABRILLO) return read_cabrillo_log(lines, context, first);
    return read_rows(lines, 0, lines.size(), false, context, first);
}

int read_lines_in_memory(LogFile& log, CheckContext& context) {
    const Settings& settings = context.settings;
    LogLines lines;
    std::string line;
    std::size_t length = 0;
    std::string first;  // kept only where it is a row
    if (settings.log.headless) {
        if (!log.rewind() || !log.read_line(first, std::string::npos, length)) return kLogReadFailed;
        if (settings.log.bom) first.erase(0, 3);
    }
    while (log.read_line(line, std::string::npos, length)) lines.push_back(line);
    if (log.failed()) return kLogReadFailed;
    if (settings.log.bom || settings.log.utf8 || is_utf8_with_non_ascii(lines, first)) {
        first = utf8_to_cp932(first);
        for (std::string& each : lines) each = utf8_to_cp932(each);
    }
    if (settings.log.headless) return read_headless(lines, first, context);

    switch (settings.log.format) {
    case FIXED_NARROW:
    case FIXED_WIDE: {
        const LogLayout layout = settings.log.wide_layout ? WIDE : NARROW;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            context.line_number = static_cast<std::uint32_t>(i + 2);
            context.line_text = lines[i];
            if (read_fixed_line(lines[i], layout, context) != 0) return -1;
        }
        return 0;
    }
    case JARL_R1:
    case JARL_R2: return read_jarl_log(lines, context);
    case CABRILLO: return read_cabrillo_log(lines, context);
    case ZLOG_ALL: return read_zlog_log(lines, context);
    case ADIF:
    case ADX: break;  // read by bytes, never by lines
    }
    return 0;
}

// A line whose checks are done and whose turn to count has not come yet.
struct PendingLine {
    std::uint32_t number;
    bool comment;
    const char* reason;
    QsoFields fields;
    CheckedQso qso;
    std::string text;  // the line as read, kept for the JSON result only
};

int act_on_pending(const PendingLine& line, bool keep_text, CheckContext& context) {
    context.line_number = line.number;
    context.line_text = keep_text ? std::string_view(line.text) : std::string_view();
    if (!line.comment && act_on_line(line.reason, line.qso, line.fields, context) == CheckResult::OUT_OF_MEMORY)
        return -1;
    count_line(context);
    return 0;
}

}  // namespace

// Every line is checked one line ahead of its turn: the index slot of its
// station is fetched while the line before it is recorded, printed and
// counted. What is printed, kept and counted comes in the order of the lines.
int read_fixed_lines(LogFile& log, LogLayout layout, CheckContext& context) {
    const bool keep_text = context.findings != nullptr || context.sink != nullptr;
    PendingLine lines[2];
    bool waiting = false;  // lines[1 - next] waits for its turn
    int next = 0;
    std::uint32_t number = 1;
    std::string_view text;
    for (;;) {
        try {
            if (!log.next_line(text)) break;
            PendingLine& line = lines[next];
            line.number = ++number;
            line.comment = is_comment_line(text);
            if (!line.comment) {
                line.fields = QsoFields{};
                take_fields(text, layout, line.fields);
                line.reason = assess_line(line.fields, context.settings, line.qso);
                if (!line.reason) context.stations.prefetch(line.qso.base);
            }
            if (keep_text) line.text.assign(text);
        } catch (const std::bad_alloc&) {
            // The line before has its turn first, as when lines are read one
            // by one.
            if (waiting && act_on_pending(lines[1 - next], keep_text, context) != 0) return -1;
            throw;
        }
        if (waiting && act_on_pending(lines[1 - next], keep_text, context) != 0) return -1;
        waiting = true;
        next = 1 - next;
    }
    return waiting ? act_on_pending(lines[1 - next], keep_text, context) : 0;
}

namespace {

LogResult log_result(int result) {
    switch (result) {
    case 0: return LogResult::READ;
    case kWrongFormat: return LogResult::WRONG_FORMAT;
    case kLogReadFailed: return LogResult::READ_FAILED;
    default: return LogResult::FAILED;
    }
}

}  // namespace

LogResult read_log(LogFile& log, CheckContext& context) {
    const Settings& settings = context.settings;
    int result = 0;
    if (settings.log.format <= FIXED_WIDE && !settings.log.bom && !settings.log.utf8) {
        result = read_fixed_lines(log, settings.log.wide_layout ? WIDE : NARROW, context);
    } else if (settings.log.format == ADIF || settings.log.format == ADX) {
        try {
            result = read_adif_log(log, context);
        } catch (const std::bad_alloc&) {
            result = -1;
        }
    } else {
        // A text-format log is read whole: whether it is UTF-8 is known only
        // once every line has been seen.
        try {
            result = read_lines_in_memory(log, context);
        } catch (const std::bad_alloc&) {
            result = -1;
        }
    }
    if (result == 0 && log.failed()) result = kLogReadFailed;
    context.line_text = {};
    if (result == -1) log.close();
    return log_result(result);
}
