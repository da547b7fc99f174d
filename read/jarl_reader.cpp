// The JARL electronic log: a summary sheet, then a log sheet whose body is a
// fixed-column table, zLog ALL rows or R2.x rows.
#include <cstdlib>

#include "readers.h"

namespace {

// "<TOTALSCORE>n", any case, anywhere in the line: n, or -1 when the line
// states no score.
long total_score(std::string_view line) {
    std::string_view text;
    return tag_text(line, "<TOTALSCORE>", text) ? stated_score(text) : -1;
}

// The entrant's call and category from a line of the summary sheet: the
// first <CALLSIGN>, and <CATEGORYCODE> before <CATEGORYNAME>.
void note_sheet_line(std::string_view line, LogEntrant& entrant, bool& category_coded) {
    std::string_view text;
    if (entrant.call.empty() && tag_text(line, "<CALLSIGN>", text)) entrant.call.assign(text);
    if (!category_coded && tag_text(line, "<CATEGORYCODE>", text) && !text.empty()) {
        entrant.category.assign(text);
        category_coded = true;
    }
    if (!category_coded && entrant.category.empty() && tag_text(line, "<CATEGORYNAME>", text))
        entrant.category.assign(text);
}

}  // namespace

bool take_r2_row(std::string_view row, bool utc, const Settings& settings, QsoFields& fields,
                 RowWords* row_words) {
    blank_fields(fields);
    WordCursor cursor(row);
    std::string_view words[9];
    std::size_t n = 0;
    while (n < 9 && cursor.next(words[n])) ++n;
    if (n > 1) words[1] = time_zone(words[1], utc);
    if (row_words)
        *row_words = RowWords{n > 6 ? words[6] : std::string_view(), n > 0 ? words[0] : std::string_view(), utc};
    bool taken = n >= 9;
    if (n > 0 && !is_log_date(words[0])) taken = false;
    if (n < 2 || !put_clock(fields, words[1], true, utc)) taken = false;
    if (n > 2) {
        const std::string band = upper_cased(words[2]);
        put_band(fields, band_of_word(band, *settings.rules), band);
    }
    if (n > 4) put_call(fields, words[4]);
    if (n > 8) put_area_code(fields, words[8]);

    // What is left: the multiplier and the points, the points alone, or
    // neither; a transmitter number may stand anywhere among them.
    std::string_view rest[2];
    std::size_t rest_count = 0;
    for (std::string_view word; cursor.next(word);) {
        if (word.compare(0, 3, "TX#") == 0) continue;
        if (rest_count < 2) rest[rest_count] = word;
        ++rest_count;
    }
    std::string_view points;
    if (rest_count >= 2) points = rest[1];
    else if (rest_count == 1) points = rest[0];
    put_points(fields, points, settings);
    return taken;
}

int read_jarl_log(const LogLines& lines, CheckContext& context) {
    std::size_t sheet = 0;
    bool category_coded = false;
    for (; sheet < lines.size() && !starts_with_nocase(lines[sheet], "<LOGSHEET"); ++sheet) {
        if (context.entrant) note_sheet_line(lines[sheet], *context.entrant, category_coded);
        claim_score(total_score(lines[sheet]), context.counters);
    }
    if (sheet == lines.size()) return kWrongFormat;
    for (std::size_t i = 0; i < sheet; ++i) {
        std::string_view contest;
        if (tag_text(lines[i], "<CONTESTNAME>", contest)) {
            tell_other_contest(contest, context);
            break;
        }
    }
    const std::size_t begin = sheet + 1;
    std::size_t end = begin;
    while (end < lines.size() && !starts_with_nocase(lines[end], "</LOGSHEET")) ++end;

    // A body that begins with a header line of a fixed-column length is read
    // as a fixed-column log.
    if (begin < end) {
        if (const std::optional<LogLayout> layout = fixed_layout(lines[begin].size())) {
            for (std::size_t i = begin + 1; i < end; ++i) {
                context.line_number = static_cast<std::uint32_t>(i + 2);
                context.line_text = lines[i];
                if (read_fixed_line(lines[i], *layout, context) != 0) return -1;
            }
            return 0;
        }
    }
    return read_rows(lines, begin, end, false, context);
}
