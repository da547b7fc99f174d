// A JARL log sheet read by the column header it carries: fields separated
// by TABs or commas where the header is, else at the columns where the
// header's words begin, so that an empty column stays empty.
#include <cstring>

#include "readers.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A header word as its letters and figures, upper-cased: "Sent No." and
// "SENT_NO" are both SENTNO.
std::string header_name(std::string_view word) {
    // The name ends at the first "(", so "Time(JST)" gives TIME. A word that begins with "(" gives
    // an empty name, which role_of takes as SHEET_OTHER.
    std::string name;
    for (char c : word.substr(0, word.find('('))) {
        if (c >= 'a' && c <= 'z') name += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || is_digit(c)) name += c;
    }
    return name;
}

bool named(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* each : names)
        if (name == each) return true;
    return false;
}

// The match is on the whole normalized name, never on a part of it. A heading that is not listed
// still keeps its place as SHEET_OTHER, so the columns after it are not shifted.
SheetRole role_of(std::string_view word) {
    const std::string name = header_name(word);
    if (name == "DATE") return SHEET_DATE;
    if (name == "TIME") return SHEET_TIME;
    if (named(name, {"BAND", "FREQ", "FREQUENCY", "MHZ", "KHZ"})) return SHEET_BAND;
    if (name == "MODE") return SHEET_MODE;
    if (named(name, {"CALLSIGN", "CALL"})) return SHEET_CALL;
    if (named(name, {"SENTRST", "RSTS", "RSTSENT", "SNTRST"})) return SHEET_SENT_RST;
    if (named(name, {"SENTNO", "SENTNR", "SENT", "SNT", "EXSENT", "SENTEXCH"})) return SHEET_SENT;
    if (named(name, {"RCVRST", "RCVDRST", "RSTR", "RSTRCVD"})) return SHEET_RCV_RST;
    if (named(name, {"RCVNO", "RCVDNO", "RCVNR", "RCVD", "RCV", "EXRCVD", "RCVDEXCH", "RECEIVED"}))
        return SHEET_RCV;
    if (named(name, {"PTS", "PT", "POINT", "POINTS"})) return SHEET_POINTS;
    return SHEET_OTHER;
}

bool has_role(const SheetColumns& columns, SheetRole role) {
    for (SheetRole each : columns.roles)
        if (each == role) return true;
    return false;
}

// The field of a cell: blanks around it and a pair of quotes removed.
std::string_view cell_text(std::string_view cell) {
    // Trimmed again inside the quotes, so a cell written as " 7 " within quotes gives 7. A lone
    // quote is shorter than a pair and stays.
    cell = trimmed(cell);
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = trimmed(cell.substr(1, cell.size() - 2));
    return cell;
}

// The cells of a row, one per column; missing ones empty.
std::vector<std::string_view> row_cells(std::string_view row, const SheetColumns& columns) {
    // The result has the length of roles, so a column's index in roles is valid in cells too. The
    // cells are views into row and last no longer than its text.
    const std::size_t count = columns.roles.size();
    std::vector<std::string_view> cells(count);
    if (columns.separator != ' ') {
        std::size_t at = 0;
        // at may equal row.size(): that is the empty cell after a trailing separator. With three
        // columns, "a,,b" gives "a", "" and "b".
        for (std::size_t i = 0; i < count && at <= row.size(); ++i) {
            // The last column takes the rest of the row, further separators included.
            const std::size_t end = i + 1 == count ? row.size() : std::min(row.find(columns.separator, at), row.size());
            cells[i] = cell_text(row.substr(at, end - at));
            // After the last cell this is one past row.size(), which ends the loop and leaves the
            // remaining cells empty.
            at = end + 1;
        }
        return cells;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = columns.starts[i];
        // The starts ascend, so once one lies past the end of a short row, all later cells are
        // empty too. The test also keeps substr from throwing.
        if (begin >= row.size()) break;
        const std::size_t end = i + 1 == count ? row.size() : columns.starts[i + 1];
        cells[i] = cell_text(row.substr(begin, end - begin));
    }
    return cells;
}

// The first column of a role wins where a header repeats it. An empty result means either an empty
// cell or no such column; has_role tells the two apart.
std::string_view cell(const std::vector<std::string_view>& cells, const SheetColumns& columns, SheetRole role) {
    for (std::size_t i = 0; i < columns.roles.size(); ++i)
        if (columns.roles[i] == role) return cells[i];
    return {};
}

// Phone sends a two-figure RST, CW and data three.
bool is_phone(std::string_view mode) {
    const std::string upper = upper_cased(mode);
    return upper == "PH" || upper == "SSB" || upper == "USB" || upper == "LSB" || upper == "FM" ||
           upper == "AM" || upper == "DV" || upper == "PHONE";
}

// The exchange without the RST written before it.
std::string_view after_rst(std::string_view text, bool phone) {
    const std::size_t figures = phone ? 2 : 3;
    if (text.size() >= figures && all_digits(text.substr(0, figures))) return text.substr(figures);
    return text;
}

}  // namespace

std::string_view time_zone(std::string_view text, bool& utc) {
    if (text.empty()) return text;
    // Clearing this bit maps only "j" and "J" to J, and likewise for U and Z, so no figure or sign
    // passes for a zone letter.
    const char last = static_cast<char>(text.back() & ~0x20);  // upper case
    if (last == 'J') utc = false;
    else if (last == 'U' || last == 'Z') utc = true;
    else return text;
    return text.substr(0, text.size() - 1);
}

bool is_separator_row(std::string_view row) {
    std::size_t dashes = 0;
    for (char c : row) {
        if (c == '-' || c == '=') ++dashes;
        else if (!is_blank(c) && c != '+' && c != '|' && c != ',') return false;
    }
    // Three are needed, so a short dash in an otherwise empty row is no rule. The "+", "|" and ","
    // of a drawn table are allowed but not counted.
    return dashes >= 3;
}

bool sheet_date(std::string_view text, std::string& date) {
    // Tried first, so a date already in a log form is kept as written, slashes included.
    if (is_log_date(text)) {
        date.assign(text);
        return true;
    }
    // YYYY/M/D and YY/MM/DD.
    const std::size_t first = text.find('/');
    // A missing first slash passes on as npos, so the one test below covers both.
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view year = text.substr(0, first);
    const std::string_view month = text.substr(first + 1, second - first - 1);
    const std::string_view day = text.substr(second + 1);
    // all_digits refuses an empty part, so "2024//3" fails here and the sizes below need no lower
    // limit. A second part with a further slash fails as well.
    if (!all_digits(year) || !all_digits(month) || !all_digits(day)) return false;
    // "2024/5/3" becomes "2024-05-03". Only the shape is checked, not whether the month or day
    // exists.
    if (year.size() == 4 && month.size() <= 2 && day.size() <= 2) {
        date = std::string(year) + "-" + (month.size() == 1 ? "0" : "") + std::string(month) + "-" +
               (day.size() == 1 ? "0" : "") + std::string(day);
        return true;
    }
    // With a two-figure year both other parts must have two figures: "24/05/03" becomes
    // "2024-05-03", while "24/5/3" is refused.
    if (year.size() == 2 && month.size() == 2 && day.size() == 2) {
        date = "20" + std::string(year) + "-" + std::string(month) + "-" + std::string(day);
        return true;
    }
    return false;
}

std::string_view sheet_band(std::string_view text, const RulesInForce& rules) {
    const std::string_view band = band_of_word(text, rules);
    if (!band.empty() || text.empty()) return band;
    // Nine figures at most, so that the sum fits a 32-bit long. Whole figures that give no band as
    // kHz are still tried as MHz below.
    if (text.find('.') == std::string_view::npos && all_digits(text) && text.size() <= 9) {
        long khz = 0;
        for (char c : text) khz = khz * 10 + (c - '0');
        const std::string_view by_khz = band_of_khz(khz, rules);
        if (!by_khz.empty()) return by_khz;
    }
    return band_of_mhz(text, rules);
}

SheetColumns sheet_columns(std::string_view header) {
    SheetColumns columns;
    columns.separator = header.find('\t') != std::string_view::npos ? '\t'
                        : header.find(',') != std::string_view::npos ? ','
                                                                    : ' ';
    if (columns.separator != ' ') {
        // at may equal header.size(), so a trailing separator makes one more column: "DATE,TIME,"
        // has three.
        for (std::size_t at = 0; at <= header.size();) {
            const std::size_t end = std::min(header.find(columns.separator, at), header.size());
            columns.roles.push_back(role_of(cell_text(header.substr(at, end - at))));
            at = end + 1;
        }
    } else {
        for (std::size_t at = 0; at < header.size();) {
            while (at < header.size() && is_blank(header[at])) ++at;
            if (at == header.size()) break;
            std::size_t end = at;
            while (end < header.size() && !is_blank(header[end])) ++end;
            const std::string_view word = header.substr(at, end - at);
            // "DATE (JST)": the zone belongs to the word before it.
            if (word.front() == '(' && !columns.roles.empty()) {
                // No column is pushed, so the one before it runs on to the next word.
                at = end;
                continue;
            }
            // starts and roles grow together; row_cells relies on their sharing an index.
            columns.starts.push_back(at);
            columns.roles.push_back(role_of(word));
            at = end;
        }
    }
    // Either received column will do, since the RST and number may stand joined in one. Mode,
    // points and the sent columns may be missing.
    columns.usable = has_role(columns, SHEET_DATE) && has_role(columns, SHEET_TIME) &&
                     has_role(columns, SHEET_BAND) && has_role(columns, SHEET_CALL) &&
                     (has_role(columns, SHEET_RCV) || has_role(columns, SHEET_RCV_RST));
    return columns;
}

bool row_fits(std::string_view row, const SheetColumns& columns) {
    if (!columns.usable) return false;
    if (columns.separator != ' ') return row.find(columns.separator) != std::string_view::npos;
    // A tab takes one character but several places on screen, so the header's columns would not
    // hold for such a row.
    if (row.find('\t') != std::string_view::npos) return false;
    // No word runs across the place where a column begins.
    for (std::size_t i = 1; i < columns.starts.size(); ++i) {
        // The starts ascend from 0 or more, so from the second on begin is at least 1 and
        // row[begin - 1] exists. A row that ends before begin has nothing to cut there.
        const std::size_t begin = columns.starts[i];
        if (begin < row.size() && !is_blank(row[begin - 1])) return false;
    }
    return true;
}

// A failed field only clears taken; the others are still filled, so a rejected row shows what it
// holds. utc is a copy, so a zone letter in one row does not reach the next. The words view both
// row and date, which must outlive them.
bool take_sheet_row(std::string_view row, const SheetColumns& columns, bool utc, const Settings& settings,
                    std::string& date, QsoFields& fields, RowWords* words) {
    blank_fields(fields);
    const std::vector<std::string_view> cells = row_cells(row, columns);
    bool taken = sheet_date(cell(cells, columns, SHEET_DATE), date);
    // Before put_clock, which needs the zone that the letter may set.
    const std::string_view time = time_zone(cell(cells, columns, SHEET_TIME), utc);
    // put_clock leaves the field alone when the shape is wrong, so the second form can be tried
    // after the first.
    if (!put_clock(fields, time, true, utc) && !put_clock(fields, time, false, utc)) taken = false;
    const std::string band = upper_cased(cell(cells, columns, SHEET_BAND));
    if (!band.empty()) put_band(fields, sheet_band(band, *settings.rules), band);
    const std::string_view call = cell(cells, columns, SHEET_CALL);
    put_call(fields, call);

    // The number, or the RST and number joined in one field.
    const bool phone = is_phone(cell(cells, columns, SHEET_MODE));
    // The number column comes first. Its RST is cut only where the header has no RST column: on
    // phone "5913H" gives "13H". Where the number is empty, the RST column is read as both joined:
    // on CW "59913" gives "13".
    const auto exchange = [&](SheetRole number, SheetRole rst) {
        const std::string_view text = cell(cells, columns, number);
        if (!text.empty()) return has_role(columns, rst) ? text : after_rst(text, phone);
        const std::string_view joined = cell(cells, columns, rst);
        // The length test keeps a bare report from passing as an exchange: after_rst would return
        // "5NN" whole, as it is not all figures.
        return joined.size() > (phone ? 2u : 3u) ? after_rst(joined, phone) : std::string_view();
    };
    const std::string_view received = exchange(SHEET_RCV, SHEET_RCV_RST);
    // Before put_points, which falls back on the area code in the fields when the points cell is
    // empty.
    put_area_code(fields, received);
    put_points(fields, cell(cells, columns, SHEET_POINTS), settings);
    if (call.empty() || received.empty()) taken = false;
    if (words) *words = RowWords{exchange(SHEET_SENT, SHEET_SENT_RST), date, utc};
    return taken;
}
