// Inside read/: what the readers of the log formats share. The face of
// read/ to other folders is include/read.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "run.h"

// ---- the log reader

// Results of the readers besides 0: read_log turns them into its LogResult.
inline constexpr int kLogFailed = -1;      // memory ran out
inline constexpr int kWrongFormat = -2;    // a JARL e-log holds no log sheet
inline constexpr int kLogReadFailed = -3;  // a read of the log failed

// Takes the five fields of one log line at the columns of the layout.
void take_fields(std::string_view line, LogLayout layout, QsoFields& fields);

// The layout a first line of this length chooses; none for another length.
std::optional<LogLayout> fixed_layout(std::size_t length);
// One line of a fixed-column log: a comment, or a QSO checked at the columns
// of the layout; counted either way.  -1 when memory ran out.
int read_fixed_line(std::string_view line, LogLayout layout, CheckContext& context);
// Reads every further line of a fixed-column log: 0, or -1 when memory ran
// out.
int read_fixed_lines(LogFile& log, LogLayout layout, CheckContext& context);
// Counts a line in lines_read and shows the running counter.
void count_line(CheckContext& context);

// ---- the text formats: JARL e-log, zLog ALL, Cabrillo

// The lines of a text-format log after its first line, CP932.
using LogLines = std::vector<std::string>;

// The words of a row, at blanks and tabs, one after another as views of the
// row: a row of millions of words takes no more memory than one of ten.
class WordCursor {
public:
    explicit WordCursor(std::string_view row) : row_(row) {}
    bool next(std::string_view& word);  // false after the last word

private:
    std::string_view row_;
    std::size_t at_ = 0;
};
// Views of the first `room` words of the row in words; the number of words
// the whole row holds.
std::size_t split_words(std::string_view row, std::string_view* words, std::size_t room);
bool starts_with_nocase(std::string_view text, std::string_view head);  // head in upper case
// Whether the text holds upper (in upper case, its first character no
// letter) in any case.
bool holds_nocase(std::string_view text, std::string_view upper);
// A row that holds nothing but blanks and tabs, or begins with "#" or ";".
bool is_comment_row(std::string_view row);
// Every field blank-padded to its width: what a row that gives nothing shows.
void blank_fields(QsoFields& fields);
// The text left-aligned in the field, blank-padded to its width, cut where
// longer (width: the field's size less its terminator).
void put_field(char* field, std::size_t width, std::string_view text);
// The call and the received exchange word, upper-cased: a text log is
// written in any case. A word longer than its field is marked so, never
// taken cut.
void put_call(QsoFields& fields, std::string_view text);
void put_area_code(QsoFields& fields, std::string_view text);
// The band's log name (band_of_word, band_of_khz) right-aligned in four
// columns, or the text itself, cut to four, where none was found (the text
// upper-cased, as the readers look it up).
void put_band(QsoFields& fields, std::string_view band, std::string_view text);
// "yyyy-mm-dd" or "yyyy/mm/dd".
bool is_log_date(std::string_view text);
// Takes "hh:mm" (colon) or "hhmm" into the time field as JST HHMM, nine
// hours on when utc; false, the field left alone, for another shape.  A
// clock time that is not valid is taken as it is, for check_line to reject.
bool put_clock(QsoFields& fields, std::string_view text, bool colon, bool utc);
// A time with its zone letter after it, J (JST) or U, Z (UTC): the time
// without it, utc set by it; any other text as it is, utc left alone.
std::string_view time_zone(std::string_view text, bool& utc);
// The points column, blanks removed, its first character; where it is empty,
// the points the rules give a Japanese entrant for the area code (already in
// the fields), blank for an unknown code.
void put_points(QsoFields& fields, std::string_view text, const Settings& settings);
// What a row holds besides the five fields: views into the row itself.
struct RowWords {
    std::string_view sent;  // the sent exchange, empty where the row has none
    std::string_view date;  // as written
    bool utc;               // the time was UTC, and the fields hold it as JST
};

// A QSO row of a text log as its reader took it.
struct TextRow {
    std::uint32_t line_number;
    std::string_view text;
    bool taken;  // whether its fields could be taken
    QsoFields fields;
    RowWords words;
};
using TextRows = std::vector<TextRow>;

// The entrant's class: from the call the log states, else the one its name
// gives in the sponsor mode, else a Japanese entrant's.
StationClass log_entrant_class(const CheckContext& context);
// Whether a row's time is UTC where neither the format nor the row says:
// the rules' zone for the entrant's class.
bool utc_unless_stated(const CheckContext& context);

// Checks and counts the rows in their order: a row whose fields could not
// be taken, or whose date is no calendar date, is rejected as "form??"; a
// row whose date and time lie outside the contest's window as "T.OVER". The
// window starts on the day -DATE gives, else on the day on which most rows
// fall inside one (the earlier on a tie).  -1 when memory ran out.
int check_rows(const TextRows& rows, CheckContext& context);

// The rows of a JARL e-log body or of a zLog ALL file from lines[begin] up
// to lines[end]: comments and "DATE" headers are skipped, every other row
// is checked.  zlog_only: every row is a zLog ALL row.  header: the header
// row above lines[begin], where the file's first line is one.
int read_rows(const LogLines& lines, std::size_t begin, std::size_t end, bool zlog_only,
              CheckContext& context, std::string_view header = {});

bool take_r2_row(std::string_view row, bool utc, const Settings& settings, QsoFields& fields,
                 RowWords* words = nullptr);
bool take_zlog_row(std::string_view row, bool utc, const Settings& settings, QsoFields& fields,
                   RowWords* words = nullptr);
// Whether a row of a JARL body is a zLog ALL row rather than an R2.x row.
bool is_zlog_row(std::string_view row);
// The words after "QSO:".
bool take_cabrillo_row(std::string_view row, bool jst, const Settings& settings, QsoFields& fields,
                       RowWords* words = nullptr);
// On a terminal, before the checks: a line when the contest a header names
// (CONTEST:, <CONTESTNAME>) is another one than the run's.
void tell_other_contest(std::string_view name, const CheckContext& context);
// The first row's sent exchange that is not empty is the entrant's.
void note_sent(const RowWords& words, CheckContext& context);
// The text after the tag (any case) in the line up to the next "<", blanks
// around it removed; false when the line holds no such tag.
bool tag_text(std::string_view line, std::string_view tag, std::string_view& text);
// The CP932 text with its ASCII letters in upper case; the second byte of a
// double-byte character is never changed.
std::string upper_cased(std::string_view text);
// The score a header states: the figures it begins with, or -1 for none (or
// for too many to be a score).
long stated_score(std::string_view text);
// Keeps a score the log states as its claimed score.
void claim_score(long score, RunCounters& counters);
// Figures only, at least one.
bool all_digits(std::string_view text);

int read_jarl_log(const LogLines& lines, CheckContext& context);
int read_zlog_log(const LogLines& lines, CheckContext& context);
// A "START-OF-LOG:" line, blanks before it allowed.
bool is_log_start(std::string_view line);
// first: the file's first line, where it is a "QSO:" line of its own. Lines
// before a "START-OF-LOG:" among the lines are not read.
int read_cabrillo_log(const LogLines& lines, CheckContext& context, std::string_view first = {});
// Whether a first line is the row header of a JARL log sheet's body ("DATE
// ... TIME ... CALLSIGN"), and whose rows it heads: ZLOG_ALL where the call
// comes before the band, else JARL_R2.
bool is_body_header(std::string_view line, LogFormat& format);

// ---- a JARL log sheet read by its column header

enum SheetRole : std::uint8_t {
    SHEET_OTHER, SHEET_DATE, SHEET_TIME, SHEET_BAND, SHEET_MODE, SHEET_CALL,
    SHEET_SENT_RST, SHEET_SENT, SHEET_RCV_RST, SHEET_RCV, SHEET_POINTS,
};

// What a header row tells of the rows below it.
struct SheetColumns {
    char separator = ' ';             // '\t', ',', or ' ': at the header's columns
    std::vector<std::size_t> starts;  // where each column begins, for ' '
    std::vector<SheetRole> roles;     // each column's field
    bool usable = false;              // names a date, time, band, call and received exchange
};

SheetColumns sheet_columns(std::string_view header);
// Whether a row can be read by the columns: split by their separator, or
// with no word across the place where a column begins.
bool row_fits(std::string_view row, const SheetColumns& columns);
// A row by its columns; the date, as "yyyy-mm-dd", kept in date, which the
// words view.
bool take_sheet_row(std::string_view row, const SheetColumns& columns, bool utc, const Settings& settings,
                    std::string& date, QsoFields& fields, RowWords* words = nullptr);
// A line of dashes or equal signs under a header.
bool is_separator_row(std::string_view row);
// "yyyy-mm-dd", "yyyy/mm/dd", "yyyy/m/d" or "yy/mm/dd", as "yyyy-mm-dd" (or
// as it stands, for the first two).
bool sheet_date(std::string_view text, std::string& date);
// A band word, a frequency in kHz or one in MHz, as band_of_word gives it.
std::string_view sheet_band(std::string_view text, const RulesInForce& rules);
// A frequency in MHz: as band_of_khz gives it; empty for a text of another
// shape, and for one between two whole kHz on either side of a band's edge.
std::string_view band_of_mhz(std::string_view text, const RulesInForce& rules);

// ---- ADIF

// Whether the line begins with a field "<NAME:LENGTH...>".
bool begins_with_adif_field(std::string_view line);
// Whether the text holds "<EOH>", in any case.
bool holds_adif_header_end(std::string_view text);
// Reads the whole log again as bytes, header and records, ADIF or ADX: 0,
// -1 when memory ran out, kWrongFormat for ADX in a build without an XML
// reader, or kLogReadFailed.
int read_adif_log(LogFile& log, CheckContext& context);
