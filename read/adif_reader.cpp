// ADIF 3: a header of free text and fields up to <EOH>, then records of
// fields, each ended by <EOR>. A field is <NAME:LENGTH[:TYPE]> followed by
// LENGTH bytes of data, so the log is read as bytes, not as lines.
#include <cctype>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "readers.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_nocase(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() && starts_with_nocase(text, upper);
}

// More figures than this are no length that a log can hold.
constexpr std::size_t kLengthDigitsMax = 9;

enum TagKind { TAG_FIELD, TAG_EOH, TAG_EOR, TAG_BAD, NOT_A_TAG };

struct Tag {
    TagKind kind;
    std::string_view name;
    std::size_t length;  // of the data, in bytes
    std::size_t end;     // just after the ">"
    bool overruns;       // a length that runs past the end of the text
};

// The tag that begins at text[at], a "<". One that does not close before the
// next "<", or has no ":" and is neither <EOR> nor <EOH>, is no tag but text
// between fields.
Tag parse_tag(std::string_view text, std::size_t at) {
    const std::size_t close = text.find_first_of("<>", at + 1);
    if (close == std::string_view::npos || text[close] == '<') return {NOT_A_TAG, {}, 0, at + 1, false};
    const std::string_view inner = text.substr(at + 1, close - at - 1);
    const std::size_t end = close + 1;
    const std::size_t colon = inner.find(':');
    if (colon == std::string_view::npos) {
        if (equals_nocase(inner, "EOR")) return {TAG_EOR, inner, 0, end, false};
        if (equals_nocase(inner, "EOH")) return {TAG_EOH, inner, 0, end, false};
        return {NOT_A_TAG, {}, 0, end, false};
    }
    const std::string_view name = inner.substr(0, colon);
    std::string_view figures = inner.substr(colon + 1);
    figures = figures.substr(0, figures.find(':'));  // the type is not needed
    if (name.empty() || figures.empty() || figures.size() > kLengthDigitsMax) return {TAG_BAD, name, 0, end, false};
    std::size_t length = 0;
    for (char c : figures) {
        if (!is_digit(c)) return {TAG_BAD, name, 0, end, false};
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    if (length > text.size() - end) return {TAG_BAD, name, 0, end, true};
    return {TAG_FIELD, name, length, end, false};
}

// The place of the next "<EOR>" at or after from, any case, or npos.
std::size_t find_eor(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1))
        if (starts_with_nocase(text.substr(at), "<EOR>")) return at;
    return std::string_view::npos;
}

struct Field {
    std::string_view name;
    std::string_view data;
};

// One record: its fields in the order they came, where it begins and ends.
struct Record {
    std::vector<Field> fields;
    std::size_t begin = 0, end = 0;  // bytes of the log
    std::uint32_t line = 0;          // the line on which it begins
    bool bad = false;                // a length that is not a number or runs past the end
    bool open = false;               // a tag of it has been read
};

// The first field of that name, any case; empty when there is none.
std::string_view field_data(const Record& record, std::string_view name) {
    for (const Field& field : record.fields)
        if (equals_nocase(field.name, name)) return field.data;
    return {};
}

// The walk through the log, with what the records need besides their fields.
struct AdifLog {
    std::string_view text;
    bool utf8;                  // field data converted from UTF-8 to CP932
    std::string station_call;   // the first STATION_CALLSIGN
    std::string operator_call;  // the first OPERATOR
    // Texts that the rows view and the log does not hold as they are: a
    // deque, so that what is kept stays where it is.
    std::deque<std::string> kept;
};

std::string_view keep(AdifLog& log, std::string text) { return log.kept.emplace_back(std::move(text)); }

std::string as_cp932(const AdifLog& log, std::string_view data) {
    return log.utf8 ? utf8_to_cp932(data) : std::string(data);
}

// A field's data as the checks see it: converted, blanks around it removed.
std::string value(const AdifLog& log, const Record& record, std::string_view name) {
    return std::string(trimmed(as_cp932(log, field_data(record, name))));
}

void note_calls(AdifLog& log, const Record& record) {
    if (log.station_call.empty()) log.station_call = value(log, record, "STATION_CALLSIGN");
    if (log.operator_call.empty()) log.operator_call = value(log, record, "OPERATOR");
}

// The received exchange: the first word of SRX_STRING, else of SRX where it
// is no serial number, else of STATE.
std::string received(const AdifLog& log, const Record& record) {
    std::string text = value(log, record, "SRX_STRING");
    if (text.empty()) {
        text = value(log, record, "SRX");
        if (all_digits(text)) text.clear();
    }
    if (text.empty()) text = value(log, record, "STATE");
    const std::size_t blank = text.find_first_of(" \t");
    return text.substr(0, blank);
}

// QSO_DATE yyyymmdd and TIME_ON hhmm or hhmmss, UTC: the time field as JST
// and the date as the text logs write it; false for any other shape.
bool put_time(AdifLog& log, const std::string& date, const std::string& time, TextRow& row) {
    if (date.size() != 8 || !all_digits(date)) return false;
    if ((time.size() != 4 && time.size() != 6) || !all_digits(time)) return false;
    row.words.date = keep(log, date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2));
    row.words.utc = true;
    return put_clock(row.fields, std::string_view(time).substr(0, 4), false, true);
}

void take_record(AdifLog& log, const Record& record, const Settings& settings, TextRow& row) {
    note_calls(log, record);
    row.line_number = record.line;
    const std::string_view text = log.text.substr(record.begin, record.end - record.begin);
    row.text = log.utf8 ? keep(log, utf8_to_cp932(text)) : text;
    QsoFields& fields = row.fields;
    blank_fields(fields);
    const std::string call = value(log, record, "CALL");
    put_call(fields, call);
    bool taken = !record.bad && !call.empty();
    if (!put_time(log, value(log, record, "QSO_DATE"), value(log, record, "TIME_ON"), row)) taken = false;
    const std::string band = upper_cased(value(log, record, "BAND"));
    if (!band.empty()) {
        put_band(fields, find_band_spelling(band), band);
    } else {
        const std::string frequency = upper_cased(value(log, record, "FREQ"));
        if (!frequency.empty()) put_band(fields, band_of_mhz(frequency), frequency);
    }
    put_area_code(fields, received(log, record));
    put_points(fields, "", settings);
    row.words.sent = keep(log, value(log, record, "STX_STRING"));
    row.taken = taken;
}

bool is_utf8_with_non_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return is_valid_utf8(text);
    return false;
}

}  // namespace

bool begins_with_adif_field(std::string_view line) {
    if (line.empty() || line[0] != '<') return false;
    // The data may go on past the first line.
    const Tag tag = parse_tag(line, 0);
    return tag.kind == TAG_FIELD || tag.overruns;
}

bool holds_adif_header_end(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (starts_with_nocase(text.substr(at), "<EOH>")) return true;
    return false;
}

int read_adif_log(LogFile& log, CheckContext& context) {
    std::string bytes;
    if (!log.rewind() || !log.read_rest(bytes)) return kLogReadFailed;
    std::string_view text = bytes;
    if (context.settings.log_bom) text.remove_prefix(3);
    AdifLog adif{text, context.settings.log_bom || is_utf8_with_non_ascii(text), {}, {}, {}};
    TextRows rows;

    bool in_header = holds_adif_header_end(text);
    Record record;
    std::uint32_t line = 1;
    std::size_t counted = 0;  // line feeds before this place are in line
    const auto line_at = [&](std::size_t at) {
        for (; counted < at; ++counted)
            if (text[counted] == '\n') ++line;
        return line;
    };
    const auto finish = [&](std::size_t end) {
        record.end = end;
        take_record(adif, record, context.settings, rows.emplace_back());
        record = Record();
    };

    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const Tag tag = parse_tag(text, at);
        if (tag.kind == NOT_A_TAG) {
            at = tag.end;
            continue;
        }
        if (in_header) {
            // Header fields are read for the station's call; anything else
            // before <EOH> is the header's own text.
            if (tag.kind == TAG_EOH) {
                in_header = false;
                note_calls(adif, record);
                record = Record();
            } else if (tag.kind == TAG_FIELD) {
                record.fields.push_back({tag.name, text.substr(tag.end, tag.length)});
            }
            at = tag.kind == TAG_FIELD ? tag.end + tag.length : tag.end;
            continue;
        }
        if (tag.kind == TAG_EOH) {  // a second one says nothing
            at = tag.end;
            continue;
        }
        if (tag.kind == TAG_EOR) {
            // An <EOR> with no field before it ends no record.
            if (record.open) finish(tag.end);
            at = tag.end;
            continue;
        }
        if (!record.open) {
            record.open = true;
            record.begin = at;
            record.line = line_at(at);
        }
        if (tag.kind == TAG_FIELD) {
            record.fields.push_back({tag.name, text.substr(tag.end, tag.length)});
            at = tag.end + tag.length;
        } else {
            // The fields after a bad length cannot be told apart: the record
            // ends at the next <EOR>.
            record.bad = true;
            const std::size_t eor = find_eor(text, tag.end);
            const std::size_t end = eor == std::string_view::npos ? text.size() : eor + 5;
            finish(end);
            at = end;
        }
    }
    // A last record that the file ends before its <EOR>.
    if (record.open) finish(text.size());

    if (context.entrant && context.entrant->call.empty())
        context.entrant->call = adif.station_call.empty() ? adif.operator_call : adif.station_call;
    return check_rows(rows, context);
}
