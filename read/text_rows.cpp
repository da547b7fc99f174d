// What the text log formats share: splitting a row, making each field look
// as a fixed-column log holds it, and checking and counting a row.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "contest.h"
#include "readers.h"
#include "texts.h"
#include "text_format.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// Compares against ASCII bounds, so a byte of a double-byte character is simply not a digit and
// the locale has no say.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Skips blanks from where the last call stopped, then runs to the next blank or the end. The word
// is a view into the row, so the row's text must outlive it. When only blanks are left the call
// returns false and word keeps its earlier value.
bool WordCursor::next(std::string_view& word) {
    while (at_ < row_.size() && is_blank(row_[at_])) ++at_;
    const std::size_t start = at_;
    while (at_ < row_.size() && !is_blank(row_[at_])) ++at_;
    if (at_ == start) return false;
    word = row_.substr(start, at_ - start);
    return true;
}

// The return value counts the whole row, while only the first room words are stored. With room 3
// and a row of five words, words[0] to words[2] are set and 5 comes back, so a caller must compare
// the count with its room before it indexes by it.
std::size_t split_words(std::string_view row, std::string_view* words, std::size_t room) {
    WordCursor cursor(row);
    std::size_t count = 0;
    for (std::string_view word; cursor.next(word); ++count)
        if (count < room) words[count] = word;
    return count;
}

// Only text is folded to upper case, so head has to be given in capitals: "DATE" matches "date",
// but a head of "date" matches nothing. An empty head matches any text.
bool starts_with_nocase(std::string_view text, std::string_view head) {
    if (text.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != head[i]) return false;
    return true;
}

bool holds_nocase(std::string_view text, std::string_view upper) {
    for (std::size_t at = text.find(upper[0]); at != std::string_view::npos;
         at = text.find(upper[0], at + 1))
        if (starts_with_nocase(text.substr(at), upper)) return true;
    return false;
}

// Tries each place in the line for the tag, in any case of letters, and takes what follows up to
// the next '<'. With the tag "<SCORE>", the line "<score> 120 </score>" gives "120". The tag must
// be in capitals, as starts_with_nocase needs.
bool tag_text(std::string_view line, std::string_view tag, std::string_view& text) {
    for (std::size_t at = 0; at + tag.size() <= line.size(); ++at) {
        if (!starts_with_nocase(line.substr(at), tag)) continue;
        const std::string_view rest = line.substr(at + tag.size());
        // With no '<' left, find gives npos and substr takes the rest of the line, so an element
        // without an end on this line still yields its text.
        text = trimmed(rest.substr(0, rest.find('<')));
        return true;
    }
    return false;
}

// Reads the leading digits and ignores what follows them: "1500 points" gives 1500 and "12,345"
// gives 12. A text that starts with no digit gives -1, which claim_score takes as no claim.
long stated_score(std::string_view text) {
    text = trimmed(text);
    long score = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && is_digit(text[digits]); ++digits) {
        // Tested before the multiplication, so the largest result is 999999999. That fits a 32-bit
        // long and the std::int32_t that claim_score casts to; one more digit gives -1.
        if (score > 99999999) return -1;
        score = score * 10 + (text[digits] - '0');
    }
    return digits > 0 ? score : -1;
}

// A negative score leaves an earlier claim as it was, while 0 is a claim like another. A later
// valid claim replaces an earlier one.
void claim_score(long score, RunCounters& counters) {
    if (score < 0) return;
    counters.claimed_score = static_cast<std::int32_t>(score);
    counters.score_claimed = true;
}

void tell_other_contest(std::string_view name, const CheckContext& context) {
    name = trimmed(name);
    if (!context.show_lines || context.sink || name.empty()) return;
    const std::string_view chosen = contest_record(contest_variant(context.settings)).short_name;
    bool other = false;
    for (const ContestRules& rules : builtin_contest_rules())
        for (const std::string& header : rules.header_names) {
            // Equal sizes turn the prefix test into a whole match in any case of letters. The
            // header is raised to capitals because starts_with_nocase folds its first argument
            // only.
            if (name.size() != header.size() || !starts_with_nocase(name, upper_cased(header))) continue;
            // Rules can share a header name, so a match with another contest only sets the flag.
            // The message waits until the loop has found no match with the chosen one.
            if (rules.name == chosen) return;  // it names the chosen one too
            other = true;
        }
    if (!other) return;
    con_write("  ");
    con_text(texts::kOtherContest);
    con_cp932(name);
    con_text(texts::kOtherContestMiddle);
    con_write(chosen);
    con_text(texts::kOtherContestEnd);
    con_write("\n");
}

// The first sent text that is not empty stays for the whole log. While it is still empty each
// further taken row gets its chance, as check_rows calls this row by row.
void note_sent(const RowWords& words, CheckContext& context) {
    if (context.entrant && context.entrant->sent.empty()) context.entrant->sent = upper_cased(words.sent);
}

// The first character that is not blank decides. A row that is empty or all blanks also gives
// true, which is how read_rows passes over empty lines.
bool is_comment_row(std::string_view row) {
    for (char c : row) {
        if (c == '#' || c == ';') return true;
        if (!is_blank(c)) return false;
    }
    return true;
}

// The field must have room for width + 1 bytes. Longer text is cut without a sign, and shorter
// text is padded: "7" in width 4 becomes "7", three blanks and the terminator.
void put_field(char* field, std::size_t width, std::string_view text) {
    const std::size_t n = text.size() < width ? text.size() : width;
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (n > 0) std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', width - n);
    field[width] = '\0';
}

std::string upper_cased(std::string_view text) {
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(upper[i]);
        // The second byte of a CP932 character can lie in the range of a to z. Without the skip
        // 0x83 0x61 would become 0x83 0x41, a different character.
        if ((c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc)) ++i;  // and its second byte
        else if (c >= 'a' && c <= 'z') upper[i] = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

void put_call(QsoFields& fields, std::string_view text) {
    put_field(fields.call, sizeof fields.call - 1, upper_cased(text));
    // put_field cuts silently, so the flag keeps what the field can no longer show. The size of
    // the original text serves because upper_cased never changes the length.
    fields.call_too_long = text.size() > sizeof fields.call - 1;
}

void put_area_code(QsoFields& fields, std::string_view text) {
    put_field(fields.area_code, sizeof fields.area_code - 1, upper_cased(text));
    fields.exchange_too_long = text.size() > sizeof fields.area_code - 1;
}

// Gives each field its full width of blanks and a terminator. take_zlog_row starts with this, so a
// row that fails halfway still has readable fields when check_rows rejects it.
void blank_fields(QsoFields& fields) {
    put_field(fields.time, sizeof fields.time - 1, "");
    put_field(fields.call, sizeof fields.call - 1, "");
    put_field(fields.area_code, sizeof fields.area_code - 1, "");
    put_field(fields.band, sizeof fields.band - 1, "");
    put_field(fields.points, sizeof fields.points - 1, "");
    fields.call_too_long = fields.exchange_too_long = false;
}

// A band that was not recognized comes in empty, and then the first four characters of the row's
// own word are shown in its place.
void put_band(QsoFields& fields, std::string_view band, std::string_view text) {
    const std::string_view shown = band.empty() ? text.substr(0, 4) : band;
    const std::string aligned = right(shown, 4);
    std::memcpy(fields.band, aligned.data(), 4);
    fields.band[4] = '\0';
}

// Empty text is not a number here, which is why band_of_mhz tests for an empty fraction
// separately.
bool all_digits(std::string_view text) {
    for (char c : text)
        if (!is_digit(c)) return false;
    return !text.empty();
}

// Turns MHz text into kHz with integers only, so no rounding can move a frequency over a band
// edge. "7", "7." and "7.000" all become 7000; anything but digits around one point gives an empty
// band.
std::string_view band_of_mhz(std::string_view text, const RulesInForce& rules) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Six digits before the point keep the result at 999999999 kHz or less, which a 32-bit long
    // holds.
    if (whole.empty() || whole.size() > 6 || !(fraction.empty() || all_digits(fraction)) || !all_digits(whole))
        return {};
    long khz = 0;
    for (char c : whole) khz = khz * 10 + (c - '0');
    bool between = false;  // a part of a kHz left over
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        // Three decimals make whole kHz. "3.5255" gives 3525, and its fourth decimal sets between,
        // so both 3525 and 3526 must fall in the same band.
        if (i < 3) khz = khz * 10 + (fraction[i] - '0');
        else if (fraction[i] != '0') between = true;
    }
    // Fills up missing decimals: "3.5" stands at 35 after the loop above and becomes 3500 here.
    for (std::size_t i = fraction.size(); i < 3; ++i) khz *= 10;
    const std::string_view band = band_of_khz(khz, rules);
    // Between two whole kHz, both must lie in the band.
    return between && band_of_khz(khz + 1, rules) != band ? std::string_view() : band;
}

// Checks the form only, with the same separator in both places. "2024-13-45" passes; whether the
// day exists is left to calendar_day in row_minute. The size test comes first because the other
// tests index up to 9.
bool is_log_date(std::string_view text) {
    if (text.size() != 10 || text[4] != text[7] || (text[4] != '-' && text[4] != '/')) return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!is_digit(text[i])) return false;
    return true;
}

// On false the time field is left untouched, so it keeps the blanks of blank_fields. Any four
// digits are accepted, "2599" too; row_minute finds out later that they are no clock time.
bool put_clock(QsoFields& fields, std::string_view text, bool colon, bool utc) {
    char hhmm[4];
    if (colon && text.size() == 5 && text[2] == ':') {
        hhmm[0] = text[0];
        hhmm[1] = text[1];
        hhmm[2] = text[3];
        hhmm[3] = text[4];
    } else if (!colon && text.size() == 4) {
        std::memcpy(hhmm, text.data(), 4);
    } else {
        return false;
    }
    for (char c : hhmm)
        if (!is_digit(c)) return false;
    const int hour = 10 * (hhmm[0] - '0') + (hhmm[1] - '0');
    // Only a valid UTC time is moved. "24:30" would otherwise turn into 09:30 and pass for a real
    // time; kept as written, it can still be told as wrong.
    if (utc && hour <= 23 && hhmm[2] <= '5') {
        // 20 becomes 29 % 24 = 5, so 20:15 UTC is stored as 05:15. The date stays as the row has
        // it, and row_minute adds the day that was crossed.
        const int jst = (hour + 9) % 24;
        hhmm[0] = static_cast<char>('0' + jst / 10);
        hhmm[1] = static_cast<char>('0' + jst % 10);
    }
    std::memcpy(fields.time, hhmm, 4);
    fields.time[4] = '\0';
    return true;
}

// Only the first character that is not blank is kept. A column of blanks has its points inferred
// from the other fields, so those must be filled before this call, as take_zlog_row does.
void put_points(QsoFields& fields, std::string_view text, const Settings& settings) {
    for (char c : text) {
        if (!is_blank(c)) {
            fields.points[0] = c;
            fields.points[1] = '\0';
            return;
        }
    }
    // A Japanese entrant's, until the rows are checked (check_rows).
    infer_points(fields, settings, DOMESTIC);
}

namespace {

// A header row of a body: "DATE ..." or "Date ..."; "DATE (UTC)" or
// "DATE (JST)" says the zone of the times below it.
bool is_header_row(std::string_view row) {
    // compare looks at no more than the row holds, so a row shorter than four characters is simply
    // no header.
    return row.compare(0, 4, "DATE") == 0 || row.compare(0, 4, "Date") == 0;
}

bool header_says(std::string_view header, std::string_view zone) {
    // substr throws when the header has fewer than four characters, so is_header_row must have
    // accepted it first.
    const std::string_view rest = header.substr(4);
    const std::string bare = "(" + std::string(zone) + ")";
    // Allows no blank or exactly one before the bracket: "DATE(UTC)" and "DATE (UTC) TIME" both
    // match, and what follows the bracket does not matter.
    return rest.compare(0, bare.size(), bare) == 0 || rest.compare(0, bare.size() + 1, " " + bare) == 0;
}

bool header_utc(std::string_view header, bool unstated) {
    if (header_says(header, "UTC")) return true;
    return header_says(header, "JST") ? false : unstated;
}

}  // namespace

bool is_body_header(std::string_view line, LogFormat& format) {
    if (!starts_with_nocase(line, "DATE")) return false;
    // The place of each word named, the first time it stands.
    constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
    // The places are counted in words, so the width of the columns has no influence. format is
    // written only when both TIME and CALLSIGN were found.
    std::size_t time = kMissing, call = kMissing, band = kMissing;
    WordCursor cursor(line);
    std::string_view text;
    for (std::size_t i = 0; cursor.next(text); ++i) {
        const std::string word = upper_cased(text);
        if (word == "TIME" && time == kMissing) time = i;
        if (word == "CALLSIGN" && call == kMissing) call = i;
        if (word == "BAND" && band == kMissing) band = i;
    }
    if (time == kMissing || call == kMissing) return false;
    // A missing BAND keeps the largest value there is, so the call then stands before it and the
    // result is ZLOG_ALL. "DATE TIME BAND MODE CALLSIGN" has the band at 2 and the call at 4,
    // which gives JARL_R2.
    format = call < band ? ZLOG_ALL : JARL_R2;
    return true;
}

// Takes every row apart first and checks them afterwards in one call, because the contest day is
// found from the dates of all rows together. Rows that could not be taken are kept too, so that
// check_rows can reject and count them.
int read_rows(const LogLines& lines, std::size_t begin, std::size_t end, bool zlog_only,
              CheckContext& context, std::string_view header) {
    const bool unstated = utc_unless_stated(context);
    bool utc = is_header_row(header) ? header_utc(header, unstated) : unstated;
    SheetColumns columns = is_header_row(header) ? sheet_columns(header) : SheetColumns();
    TextRows rows;
    // A deque does not move its elements when it grows at the end, so a view into an earlier
    // string stays good. In a vector short strings would move and leave such views dangling.
    std::deque<std::string> dates;  // the dates that a row writes in another form
    for (std::size_t i = begin; i < end; ++i) {
        const std::string_view row = lines[i];
        if (is_comment_row(row) || is_separator_row(row)) continue;
        if (is_header_row(row)) {
            // A header inside the body replaces both zone and columns for the rows below it. One
            // that names no zone goes back to the entrant's default, not to the zone of the header
            // before.
            utc = header_utc(row, unstated);
            columns = sheet_columns(row);
            continue;
        }
        TextRow& text_row = rows.emplace_back();
        text_row.line_number = static_cast<std::uint32_t>(i + 2);
        text_row.text = row;
        if (zlog_only || is_zlog_row(row))
            text_row.taken = take_zlog_row(row, utc, context.settings, text_row.fields, &text_row.words);
        else if (row_fits(row, columns))
            text_row.taken = take_sheet_row(row, columns, utc, context.settings, dates.emplace_back(),
                                            text_row.fields, &text_row.words);
        else
            text_row.taken = take_r2_row(row, utc, context.settings, text_row.fields, &text_row.words);
    }
    return check_rows(rows, context);
}

namespace {

// A row's minute when its clock time is not valid, and when its date is no
// calendar date.
constexpr std::int64_t kNoMinute = INT64_MIN;
constexpr std::int64_t kNoDate = INT64_MIN + 1;

// The JST minute of a row that could be taken, counted from 1970-01-01 00:00.
std::int64_t row_minute(const TextRow& row) {
    std::int32_t day = 0;
    if (!calendar_day(row.words.date, day)) return kNoDate;
    // put_clock has already made this JST. 15:30 UTC reads 00:30 here, below 09:00, and gets the
    // next day; 00:00 UTC reads 09:00 and keeps its day.
    const std::optional<int> clock = clock_minutes(row.fields.time);
    if (!clock) return kNoMinute;
    // A UTC time from 15:00 on is JST of the next day: below 09:00.
    if (row.words.utc && *clock < 9 * 60) ++day;
    return std::int64_t{day} * kMinutesPerDay + *clock;
}

// The first day of the window that holds most of the minutes, the earlier
// on a tie; none when none lies in a window.
std::optional<std::int32_t> busiest_day(const std::vector<std::int64_t>& minutes, const RulesInForce& rules) {
    std::vector<std::int32_t> days;
    for (const std::int64_t minute : minutes) {
        // The two marks are no real times and must not reach window_day.
        if (minute == kNoMinute || minute == kNoDate) continue;
        if (const std::optional<std::int32_t> day = window_day(minute, rules)) days.push_back(*day);
    }
    std::sort(days.begin(), days.end());
    std::optional<std::int32_t> best;
    std::size_t best_count = 0;
    for (std::size_t i = 0, j = 0; i < days.size(); i = j) {
        while (j < days.size() && days[j] == days[i]) ++j;
        // Sorting has put equal days side by side, so j - i is the count of one day. The strict
        // comparison keeps the earlier day on a tie: days 5, 5, 6, 6 give 5.
        if (j - i > best_count) {
            best = days[i];
            best_count = j - i;
        }
    }
    return best;
}

// The row's own words one blank apart, as much of them as a console line
// has room for: a row that could not be taken has no fields to show.
std::string notice_text(std::string_view text) {
    constexpr std::size_t kRoom = 60;
    std::string shown;
    bool blank = false;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // The blank is only remembered, and written once another character follows. That drops
            // blanks at both ends and joins a run of them into one.
            blank = !shown.empty();
            ++i;
            continue;
        }
        const bool lead = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
        const std::size_t n = lead && i + 1 < text.size() ? 2 : 1;
        // Tested before anything is added, with the waiting blank counted in, so a two-byte
        // character is never cut in half. The dots come on top of the 60 bytes.
        if (shown.size() + (blank ? 1 : 0) + n > kRoom) return shown + "...";
        if (blank) shown += ' ';
        blank = false;
        // No control character of the log reaches the terminal.
        if (c < 0x20 || c == 0x7f) shown += '?';
        else shown.append(text.substr(i, n));
        i += n;
    }
    return shown;
}

// The checks that come before the time window's, whose reason stands.
bool failed_before_window(const char* reason) {
    return reason && (std::strcmp(reason, "CLUB??") == 0 || std::strcmp(reason, "time??") == 0);
}

}  // namespace

StationClass log_entrant_class(const CheckContext& context) {
    // A call found in the log goes before the one named for the run, which serves only when the
    // log gave none.
    if (context.entrant && !context.entrant->call.empty()) return entrant_class(context.entrant->call);
    return entrant_class(std::string(context.named_call));
}

bool utc_unless_stated(const CheckContext& context) {
    const int who = log_entrant_class(context) == FOREIGN ? kClassForeign : kClassDomestic;
    return context.settings.rules->rules->default_zone[static_cast<std::size_t>(who)] == kZoneUtc;
}

int check_rows(const TextRows& rows, CheckContext& context) {
    const Settings& settings = context.settings;
    const RulesInForce& rules = *settings.rules;
    std::vector<std::int64_t> minutes(rows.size(), kNoDate);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].taken) minutes[i] = row_minute(rows[i]);
    // The cross-check's second reading of a log whose clock is off moves
    // every row, across days too.
    if (settings.clock_shift != 0)
        for (std::int64_t& minute : minutes)
            if (minute != kNoDate && minute != kNoMinute) minute += settings.clock_shift;
    // A given first day wins even if most rows lie on another; only without one do the rows
    // decide.
    const std::optional<std::int32_t> first_day =
        settings.first_day_given ? std::optional<std::int32_t>(settings.first_day) : busiest_day(minutes, rules);
    if (first_day) {
        context.counters.dated = true;
        context.counters.start_day = *first_day;
    }

    const StationClass entrant = log_entrant_class(context);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TextRow& row = rows[i];
        // The calls below learn about the row from context alone, so its line number, text, sent
        // words and zone are set before the row is assessed.
        context.line_number = row.line_number;
        context.line_text = row.text;
        context.line_sent = row.taken ? row.words.sent : std::string_view();
        context.line_utc = row.taken && row.words.utc;
        if (row.taken) note_sent(row.words, context);
        // A copy, because rows is const and a foreign entrant's points are worked out anew for it.
        QsoFields fields = row.fields;
        if (entrant == FOREIGN) refer_points_to(fields, settings, entrant);
        if (minutes[i] == kNoDate) {
            // ADIF's and ADX's fields are taken by their names, so they are the record's
            // own; a line's fields may have been taken from the wrong words,
            // and the console shows the row's words instead. They are made
            // only for the console.
            std::string words;
            const bool own_words = !context.sink && settings.log.format != ADIF && settings.log.format != ADX;
            if (own_words) words = notice_text(row.text);
            if (reject_line("form??", fields, context, own_words ? &words : nullptr) == CheckResult::OUT_OF_MEMORY)
                return -1;
        } else {
            CheckedQso qso;
            // A null reason means no objection so far. The window test can then still put
            // "T.OVER", also over a reason other than the two that failed_before_window keeps.
            const char* reason = assess_line(fields, settings, qso, entrant);
            // The clock time may be inside the window on another day.
            if (!failed_before_window(reason) && window_day(minutes[i], rules, settings.first_day_given) != first_day)
                reason = "T.OVER";
            if (act_on_line(reason, qso, fields, context) == CheckResult::OUT_OF_MEMORY) return -1;
        }
        // Reached by accepted and rejected rows alike; only running out of memory leaves the loop
        // early.
        count_line(context);
    }
    // line_sent is a view into a row's words, so it is cleared before the caller's rows can go
    // away.
    context.line_sent = {};
    context.line_utc = false;
    return 0;
}
