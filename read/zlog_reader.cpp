// zLog ALL text: a fixed-column row per QSO, after a "zLog for Windows"
// first line; the same rows may also stand in a JARL e-log body.
#include "readers.h"

namespace {

// Columns first to last, counted from 1, as far as the row holds them.
std::string_view columns(std::string_view row, std::size_t first, std::size_t last) {
    if (row.size() < first) return {};
    return row.substr(first - 1, last - first + 1);
}

bool is_band_word(std::string_view word) {
    if (find_band_spelling(word)) return true;
    // A band this program does not know is still written in figures.
    if (word.empty() || word[0] < '0' || word[0] > '9') return false;
    for (char c : word)
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

constexpr std::size_t kBandColumn = 67;

}  // namespace

bool is_zlog_row(std::string_view row) {
    // Both forms begin "yyyy/mm/dd hh:mm "; then zLog ALL has the call, R2.x
    // the band.
    if (row.size() < 18 || row[4] != '/' || row[10] != ' ' || row[16] != ' ' || !is_log_date(row.substr(0, 10)))
        return false;
    std::string_view first;
    return WordCursor(row.substr(17)).next(first) && !is_band_word(upper_cased(first));
}

bool take_zlog_row(std::string_view row, bool utc, const Settings& settings, QsoFields& fields,
                   RowWords* words) {
    blank_fields(fields);
    if (words) *words = RowWords{trimmed(columns(row, 35, 41)), columns(row, 1, 10), utc};
    bool taken = row.size() >= kBandColumn && is_log_date(columns(row, 1, 10)) && row[10] == ' ';
    if (!put_clock(fields, columns(row, 12, 16), true, utc)) taken = false;
    put_call(fields, trimmed(columns(row, 18, 29)));
    put_area_code(fields, trimmed(columns(row, 47, 53)));
    const std::string band = upper_cased(trimmed(columns(row, kBandColumn, 71)));
    if (!band.empty()) put_band(fields, band_of_word(band, *settings.rules), band);
    put_points(fields, columns(row, 77, 79), settings);
    return taken;
}

int read_zlog_log(const LogLines& lines, CheckContext& context) {
    return read_rows(lines, 0, lines.size(), true, context);
}
