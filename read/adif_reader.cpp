// ADIF 3: a header of free text and fields up to <EOH>, then records of
// fields, each ended by <EOR>. A field is <NAME:LENGTH[:TYPE]> followed by
// LENGTH bytes of data, so the log is read as bytes, not as lines.
#include <algorithm>
#include <cctype>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "readers.h"
#include "texts.h"

#ifdef TALLOGA_HAVE_EXPAT
#include <expat.h>
#endif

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
    std::string station_call;  // the first STATION_CALLSIGN
    std::string own_call;      // the first OWNCALL (OPERATOR is who operated, not the station)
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
    if (log.own_call.empty()) log.own_call = value(log, record, "OWNCALL");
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
        put_band(fields, band_of_word(band, *settings.rules), band);
    } else {
        const std::string frequency = upper_cased(value(log, record, "FREQ"));
        if (!frequency.empty()) put_band(fields, band_of_mhz(frequency, *settings.rules), frequency);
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


// The entrant's call from the station's call, else from OWNCALL; then the
// records are checked.
int finish_log(const AdifLog& adif, const TextRows& rows, CheckContext& context) {
    if (context.entrant && context.entrant->call.empty())
        context.entrant->call = adif.station_call.empty() ? adif.own_call : adif.station_call;
    return check_rows(rows, context);
}

#ifdef TALLOGA_HAVE_EXPAT

// ADX, ADIF as XML: <ADX><HEADER>fields</HEADER><RECORDS><RECORD>fields
// </RECORD>...</RECORDS></ADX>, each field an element named as the ADIF
// field is (APP and USERDEF ones by their attributes). expat reads it; the
// records then go the way ADIF's go.
struct AdxWalk {
    AdifLog& log;
    XML_Parser parser;
    std::vector<Record> records;
    Record record;
    enum { OUTSIDE, HEADER, RECORD } section = OUTSIDE;
    int depth = 0;        // of the element open now
    int field_depth = 0;  // of the field being read, 0 for none
    std::string name, data;
    bool out_of_memory = false;
};

std::string_view attribute(const XML_Char** attributes, std::string_view wanted) {
    for (std::size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
        if (equals_nocase(attributes[i], wanted)) return attributes[i + 1];
    return {};
}

// A handler never lets an exception through expat's C frames.
template <typename Step>
void guarded(AdxWalk& walk, Step step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        walk.out_of_memory = true;
        XML_StopParser(walk.parser, XML_FALSE);
    }
}

void XMLCALL adx_start(void* user, const XML_Char* element, const XML_Char** attributes) {
    AdxWalk& walk = *static_cast<AdxWalk*>(user);
    guarded(walk, [&] {
        ++walk.depth;
        const std::string_view tag = element;
        if (walk.section == AdxWalk::OUTSIDE && equals_nocase(tag, "HEADER")) {
            walk.section = AdxWalk::HEADER;
        } else if (walk.section == AdxWalk::OUTSIDE && equals_nocase(tag, "RECORD")) {
            walk.section = AdxWalk::RECORD;
            walk.record.open = true;
            walk.record.begin = static_cast<std::size_t>(XML_GetCurrentByteIndex(walk.parser));
            walk.record.line = static_cast<std::uint32_t>(XML_GetCurrentLineNumber(walk.parser));
        } else if (walk.section != AdxWalk::OUTSIDE && walk.field_depth == 0) {
            walk.field_depth = walk.depth;
            // As ADIF names them: APP_PROGRAMID_FIELDNAME, and a user's own name.
            const std::string_view named = attribute(attributes, "FIELDNAME");
            if (equals_nocase(tag, "APP"))
                walk.name = "APP_" + std::string(attribute(attributes, "PROGRAMID")) + "_" + std::string(named);
            else
                walk.name.assign(equals_nocase(tag, "USERDEF") && !named.empty() ? named : tag);
            walk.data.clear();
        }
    });
}

void XMLCALL adx_text(void* user, const XML_Char* text, int length) {
    AdxWalk& walk = *static_cast<AdxWalk*>(user);
    if (walk.field_depth == 0) return;
    guarded(walk, [&] { walk.data.append(text, static_cast<std::size_t>(length)); });
}

void XMLCALL adx_end(void* user, const XML_Char* element) {
    AdxWalk& walk = *static_cast<AdxWalk*>(user);
    guarded(walk, [&] {
        const std::string_view tag = element;
        if (walk.field_depth == walk.depth) {
            walk.field_depth = 0;
            walk.record.fields.push_back({keep(walk.log, walk.name), keep(walk.log, walk.data)});
        } else if (walk.section == AdxWalk::HEADER && equals_nocase(tag, "HEADER")) {
            walk.section = AdxWalk::OUTSIDE;
            note_calls(walk.log, walk.record);
            walk.record = Record();
        } else if (walk.section == AdxWalk::RECORD && equals_nocase(tag, "RECORD")) {
            walk.section = AdxWalk::OUTSIDE;
            walk.record.end = static_cast<std::size_t>(XML_GetCurrentByteIndex(walk.parser)) +
                              static_cast<std::size_t>(XML_GetCurrentByteCount(walk.parser));
            walk.records.push_back(std::move(walk.record));
            walk.record = Record();
        }
        --walk.depth;
    });
}

// The records of an ADX log as rows: 0, or -1 when memory ran out. Where the
// XML is not well-formed, reading ends there, and a record it breaks off is
// one that cannot be read.
int read_adx_records(AdifLog& adif, const Settings& settings, TextRows& rows) {
    const XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return -1;
    AdxWalk walk{adif, parser, {}, {}, AdxWalk::OUTSIDE, 0, 0, {}, {}, false};
    XML_SetUserData(parser, &walk);
    XML_SetElementHandler(parser, adx_start, adx_end);
    XML_SetCharacterDataHandler(parser, adx_text);
    // expat takes an int's worth at a time.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    const std::string_view text = adif.text;
    for (std::size_t at = 0;; at += kChunk) {
        const std::size_t n = std::min(kChunk, text.size() - at);
        const bool last = at + n == text.size();
        if (XML_Parse(parser, text.data() + at, static_cast<int>(n), last) != XML_STATUS_OK || last) break;
    }
    XML_ParserFree(parser);
    if (walk.out_of_memory) return -1;
    if (walk.section == AdxWalk::RECORD) {
        walk.record.bad = true;
        walk.record.end = text.size();
        walk.records.push_back(std::move(walk.record));
    }
    for (const Record& record : walk.records) take_record(adif, record, settings, rows.emplace_back());
    return 0;
}

#endif
}  // namespace

bool begins_with_adif_field(std::string_view line) {
    if (line.empty() || line[0] != '<') return false;
    // The data may go on past the first line.
    const Tag tag = parse_tag(line, 0);
    return tag.kind == TAG_FIELD || tag.overruns;
}

bool holds_adif_header_end(std::string_view text) { return holds_nocase(text, "<EOH>"); }

int read_adif_log(LogFile& log, CheckContext& context) {
    std::string bytes;
    if (!log.rewind() || !log.read_rest(bytes)) return kLogReadFailed;
    std::string_view text = bytes;
    if (context.settings.log.bom) text.remove_prefix(3);
    TextRows rows;
    if (context.settings.log.format == ADX) {
#ifdef TALLOGA_HAVE_EXPAT
        AdifLog adx{text, true, {}, {}, {}};  // XML is read as UTF-8
        if (read_adx_records(adx, context.settings, rows) != 0) return -1;
        return finish_log(adx, rows, context);
#else
        if (!context.sink) {
            con_write("\n  ");
            con_text(texts::kNoAdx);
        }
        return kWrongFormat;
#endif
    }
    AdifLog adif{text, context.settings.log.bom || is_utf8_with_non_ascii(text), {}, {}, {}};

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

    return finish_log(adif, rows, context);
}
