// Reports: the write sequence and the six report writers.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "check.h"
#include "settings.h"
#include "tally.h"

class TextFile;
struct FileId;

// Everything the writers read; write_reports hands each writer its part.
struct ReportTables {
    const StationList& stations;
    const Settings& settings;
    const Tally& tally;
    const FileId& log_file;  // a report is never written over the log
    const RunCounters& counters;
    const RunFindings* findings;  // only with -JSON or -HTML
    const LogEntrant* entrant = nullptr;  // what the log states of its entrant
};

// What write_reports did.
enum class WriteResult : std::uint8_t {
    WRITTEN,       // every report that is on, or kept as the answer chose
    NONE_ENABLED,  // no report is on
    SOME_FAILED,   // some report could not be written
};

enum ExistingFileAnswer { OVERWRITE, APPEND, KEEP };

// What became of one report; the JSON result lists it for the six.
enum ReportResult : std::uint8_t { REPORT_OFF, REPORT_WRITTEN, REPORT_APPENDED, REPORT_KEPT, REPORT_FAILED };

inline constexpr int kTextReportCount = 6;

// What became of each of the six reports, in their order.
struct ReportOutcome {
    const char* extension;
    ReportResult result;
};

WriteResult write_reports(const ReportTables& tables);
// The report's file name: the log name, cut at the last "." of its last
// path component, and the extension.
std::string report_file_name(const char* log_name, const char* extension);
ExistingFileAnswer ask_existing_file(const std::string& file_name, bool first);

void write_mbc_report(TextFile& file, const StationList& stations, const Settings& settings);
void write_mbl_report(TextFile& file, const StationList& stations, const Settings& settings);
void write_ifo_report(TextFile& file, const BandStats* band_stats, const BandStats& total_stats,
                      const Settings& settings);
void write_tch_report(TextFile& file, const TimeChart* band_charts, const TimeChart& total_chart,
                      const Settings& settings);
void write_mls_report(TextFile& file, const Tally& tally, const Settings& settings);
void write_mmp_report(TextFile& file, const Tally& tally, const Settings& settings);
class JsonWriter;
// Opens a JSON result and writes what every one begins with: the program,
// its version and the contest.
void begin_result_document(JsonWriter& json, const Settings& settings);
// The run's result as one JSON object, with LF line ends.
void write_json_report(TextFile& file, const ReportTables& tables, const ReportOutcome* outcomes);
// The whole result as one self-contained UTF-8 page, with LF line ends.
void write_html_report(TextFile& file, const ReportTables& tables);

// ---- JSON documents, written as a stream

// Writes one JSON document piece by piece, in UTF-8 with LF line ends, laid
// out as nlohmann's dump(2) lays out the same tree: members in the order
// written, two blanks of indent per level, "{}" and "[]" when empty. Only the
// open containers are held, so a document of any size takes little memory.
// A document is complete only with its last "}" or "]": what an error cuts
// short never parses as whole. Throws std::bad_alloc when storage runs out.
class JsonWriter {
public:
    explicit JsonWriter(TextFile& file) : file_(&file) {}
    explicit JsonWriter(std::string& out) : out_(&out) {}  // appends to out
    // Where a writer stands in its document: enough to go on from there.
    struct Place {
        std::string open;
        bool keyed = false;
    };
    Place place() const { return {open_, keyed_}; }
    // Appends to out from a place in a document: a part of the document made
    // apart, which splice then puts in its place.
    JsonWriter(std::string& out, const Place& at) : out_(&out), open_(at.open), keyed_(at.keyed) {}
    // Puts what a part made from where this writer stands; this writer then
    // stands where the part ended.
    void splice(std::string_view made, const Place& end) {
        put(made);
        open_ = end.open;
        keyed_ = end.keyed;
    }

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The name of the next value within an object.
    void key(std::string_view name);
    // A string in UTF-8; a byte that is not becomes U+FFFD.
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(bool flag);
    template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    void value(Integer number) {
        if constexpr (std::is_signed_v<Integer>) signed_value(number);
        else unsigned_value(number);
    }
    void null_value();
    // A small value made as a tree, such as a number with a fraction.
    void tree(const nlohmann::ordered_json& small);
    // A member: key and value.
    template <class Value>
    void member(std::string_view name, const Value& value_of) {
        key(name);
        value(value_of);
    }

private:
    void signed_value(long long number);
    void unsigned_value(unsigned long long number);
    void begin(char bracket);
    void end(char bracket);
    void before_value();  // the separator and indent a value needs where it stands
    void put(std::string_view bytes);
    void quoted(std::string_view text);  // a JSON string
    void new_line(std::size_t depth);
    // The comma where one is due, a line feed, the indent of depth, then tail.
    void line_then(bool comma, std::size_t depth, std::string_view tail);

    TextFile* file_ = nullptr;
    std::string* out_ = nullptr;
    // For each open container: o or a (object or array), O or A once it
    // holds a value.
    std::string open_;
    bool keyed_ = false;  // a key was written and waits for its value
};

// ---- what the reports share

// The cells of an .ifo row after its label, each as wide as the .ifo prints
// it: QSOs, points, multipliers, P/M, Q/M, M/Q, ratio.
struct IfoCells {
    std::string cell[7];
};
IfoCells ifo_cells(const BandStats& stats, const Settings& settings);


struct ConsoleText;
// What a reason word of a rejected line tells the entrant, or nullptr for
// an unknown word.
const ConsoleText* reason_text(std::string_view reason);

// The four-character report label of a band of the running contest, and the
// seven-character one with its unit (" 3.5MHz", "  10GHz").
std::string report_label(int band_index, const Settings& settings);
std::string titled_label(int band_index, const Settings& settings);
// The number of contest hours, and the two-digit clock hour of one of them.
int contest_hours(const Settings& settings);
std::string clock_hour(int hour_index, const Settings& settings);
// The time chart's character for the QSO count of one slot.
char slot_char(unsigned count);
// Whether an area is a multiplier of the running contest.
bool area_shown(int area, const Settings& settings);
// Local clock time HHMM of minutes since the contest's start, with its
// terminator (5 bytes).
void clock_label(std::int16_t minutes, const Settings& settings, char* label);
// A value below 100 as two digits, without a terminator.
inline void two_digits(std::int16_t value, char* out) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}
// The clock minute of the day at which the running contest starts, and the
// HHMM of minutes since such a start, without a terminator (4 bytes); the
// .mbl writes one for every band of every station listed.
int contest_start_minute(const Settings& settings);
// The HHMM of every minute of the day, looked up rather than worked out.
struct ClockTexts {
    char text[kMinutesPerDay][4];
};
extern const ClockTexts kClockTexts;
inline void clock_digits(std::int16_t minutes, int start_minute, char* out) {
    int t = minutes + start_minute;
    if (t >= kMinutesPerDay) t -= kMinutesPerDay;
    // The log gives only minutes within the day; others are worked out the same way.
    if (t >= 0 && t < kMinutesPerDay) {
        std::memcpy(out, kClockTexts.text[t], 4);
        return;
    }
    two_digits(static_cast<std::int16_t>(t / 60), out);
    two_digits(static_cast<std::int16_t>(t % 60), out + 2);
}

// ---- pages

// One attribute; its value is escaped when written.
struct HtmlAttr {
    std::string_view name;
    std::string value;
};
using HtmlAttrs = std::initializer_list<HtmlAttr>;

// Writes a page as it goes: every element it opens is closed in order,
// text and attribute values are escaped, and whatever is not valid UTF-8 (or
// is a control character that a page may not hold) becomes U+FFFD. Only a
// few KiB and the open elements are held, so a page of any size takes little
// memory. Throws std::bad_alloc when storage runs out.
class HtmlWriter {
public:
    // Each begins with <!DOCTYPE html> and the opening <html lang=...>.
    HtmlWriter(TextFile& file, std::string_view lang);
    HtmlWriter(std::string& out, std::string_view lang);  // appends to out
    void open(std::string_view tag, HtmlAttrs attrs = {});
    void close();  // the element opened last
    // <tag>text</tag> on one line.
    void leaf(std::string_view tag, HtmlAttrs attrs, std::string_view text);
    void leaf(std::string_view tag, std::string_view text) { leaf(tag, {}, text); }
    // An element without contents: a void element (<meta ...>) in HTML, a
    // self-closed one (<rect .../>) inside <svg>.
    void empty(std::string_view tag, HtmlAttrs attrs = {});
    void text(std::string_view utf8);
    // The program's own markup or style sheet, as it is.
    void raw(std::string_view markup) { out_ += markup; }
    // Closes what is still open and writes what is held.
    void finish();

private:
    void start(std::string_view lang);
    void start_tag(std::string_view tag, HtmlAttrs attrs);
    void end_element();  // a complete element: the held bytes go out when there are many
    TextFile* file_ = nullptr;
    std::string* target_ = nullptr;
    std::string out_;
    std::vector<std::string> open_;
    int svg_depth_ = 0;
};

// The <head> of every page: character set, viewport, title and the one
// style sheet; and the footer with the program and its version.
void write_page_head(HtmlWriter& html, std::string_view title);
void write_page_footer(HtmlWriter& html);

// Escapes text for a page: & < > always, " and ' too for an attribute.
void html_escape(std::string& out, std::string_view utf8, bool attribute);

// Where an area code stands on the multiplier map, in tile rows and columns.
struct MapTile {
    char code[3];
    std::uint8_t row;
    std::uint8_t column;
};
extern const MapTile kMapTiles[kAreaCount];
