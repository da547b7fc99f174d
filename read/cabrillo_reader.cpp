// Cabrillo 3.0: every "QSO:" line is a QSO; header tags, "X-QSO:" lines and
// "END-OF-LOG:" are not.
#include "readers.h"

namespace {

// A frequency in kHz, or a band designator.
std::string_view cabrillo_band(std::string_view text, const RulesInForce& rules) {
    bool figures = !text.empty() && text.size() <= 9;  // up to 999 GHz
    long khz = 0;
    for (std::size_t i = 0; figures && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') figures = false;
        else khz = khz * 10 + (text[i] - '0');
    }
    if (figures) {
        const std::string_view band = band_of_khz(khz, rules);
        if (!band.empty()) return band;
    }
    return band_of_word(text, rules);
}

}  // namespace

bool take_cabrillo_row(std::string_view row, bool jst, const Settings& settings, QsoFields& fields,
                       RowWords* row_words) {
    blank_fields(fields);
    // frequency, mode, date, time, own call, RST, exchange, call, RST,
    // exchange, and perhaps the transmitter.
    std::string_view words[11];
    const std::size_t n = split_words(row, words, 11);
    if (row_words)
        *row_words = RowWords{n > 6 ? words[6] : std::string_view(), n > 2 ? words[2] : std::string_view(), !jst};
    bool taken = n == 10 || n == 11;
    if (n > 0) {
        const std::string band = upper_cased(words[0]);
        put_band(fields, cabrillo_band(band, *settings.rules), band);
    }
    if (n < 3 || !is_log_date(words[2])) taken = false;
    if (n < 4 || !put_clock(fields, words[3], false, !jst)) taken = false;
    if (n > 7) put_call(fields, words[7]);
    if (n > 9) put_area_code(fields, words[9]);
    put_points(fields, "", settings);
    return taken;
}

namespace {

// The header tags that state the claimed score and the entrant, any case:
// CLAIMED-SCORE:, the first CALLSIGN:, and every CATEGORY-* value joined by
// blanks in the order of the lines.
void note_header(std::string_view line, CheckContext& context, std::string_view& contest) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (colon == 7 && starts_with_nocase(line, "CONTEST") && contest.empty()) contest = value;
    if (colon == 13 && starts_with_nocase(line, "CLAIMED-SCORE")) {
        claim_score(stated_score(value), context.counters);
        return;
    }
    if (value.empty() || !context.entrant) return;
    LogEntrant& entrant = *context.entrant;
    if (colon == 8 && starts_with_nocase(line, "CALLSIGN")) {
        if (entrant.call.empty()) entrant.call.assign(value);
    } else if (starts_with_nocase(line, "CATEGORY-")) {
        if (!entrant.category.empty()) entrant.category += ' ';
        entrant.category.append(value);
    }
}

}  // namespace

bool is_log_start(std::string_view line) { return trimmed(line).compare(0, 13, "START-OF-LOG:") == 0; }

int read_cabrillo_log(const LogLines& lines, CheckContext& context, std::string_view first) {
    TextRows rows;
    const auto take = [&](std::string_view line, std::size_t number) {
        TextRow& row = rows.emplace_back();
        row.line_number = static_cast<std::uint32_t>(number);
        row.text = line;
        row.taken = take_cabrillo_row(line.substr(4), context.settings.log.cabrillo_jst, context.settings,
                                      row.fields, &row.words);
    };
    if (!first.empty()) take(first, 1);
    // Text before the log, as a mail carries it, is no part of it; a log
    // whose QSO lines come first starts at the top.
    std::size_t begin = 0;
    while (begin < lines.size() && !is_log_start(lines[begin]) && lines[begin].compare(0, 4, "QSO:") != 0)
        ++begin;
    begin = begin < lines.size() && is_log_start(lines[begin]) ? begin + 1 : 0;
    std::string_view contest;  // the first CONTEST: line's
    for (std::size_t i = begin; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.compare(0, 4, "QSO:") != 0) {
            note_header(line, context, contest);
            continue;
        }
        take(line, i + 2);
    }
    tell_other_contest(contest, context);
    return check_rows(rows, context);
}

