// Run control: the run's settings, its counters and the driver's operations.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a log name, without the terminator: a name given on the command
// line may be as long as a path; a word typed at the prompt is shorter.
inline constexpr std::size_t kLogNameMax = 4095;
inline constexpr std::size_t kTypedNameMax = 79;

// What the .mmp switch holds.
enum MmpMode : std::uint8_t {
    MMP_NONE = 0,       // no .mmp report
    MMP_MAP = 1,        // the map
    MMP_HOUR_MAPS = 2,  // the map with a map per hour for each band
};

// The log's format, as the first line tells it.
enum LogFormat : std::uint8_t {
    FIXED_NARROW = 0,
    FIXED_WIDE = 1,
    JARL_R2 = 2,
    JARL_R1 = 3,
    CABRILLO = 4,
    ZLOG_ALL = 5,
    ADIF = 6,
    ADX = 7,  // ADIF as XML
};

// How the console is written: UTF-8 on a UTF-8 terminal (the default), or as
// -SJIS or -UTF8 say; -UTF8 also writes the reports in UTF-8.
enum ConsoleCharset : std::uint8_t {
    CHARSET_AUTO = 0,
    CHARSET_SJIS = 1,
    CHARSET_UTF8 = 2,
};

struct RulesInForce;

struct Settings {
    const RulesInForce* rules;  // the contest's rules that the run follows
    std::uint8_t band_offset;  // first band of the contest in the band table
    std::uint8_t flag_column;  // which validity flag of an area applies
    char log_name[kLogNameMax + 1];
    bool help_requested;
    bool wide_layout;
    std::uint8_t min_bands;  // bands that make a station a hit
    std::uint8_t band_count;
    bool show_percent;
    bool show_zero;
    bool mmp_band_list;
    bool write_mbc;
    bool write_mbl;
    bool write_ifo;
    bool write_tch;
    bool write_mls;
    MmpMode mmp_mode;
    bool ahr_order;
    bool show_counter;
    LogFormat log_format;
    bool log_bom;       // the log began with a UTF-8 byte-order mark
    bool log_utf8;      // a fixed-column log in UTF-8 without the mark, read converted
    bool cabrillo_jst;  // a Cabrillo log's times are JST, not UTC
    bool log_headless;  // a JARL body or Cabrillo QSO lines without their header
    ConsoleCharset console_charset;
    bool english;              // console texts in English (-EN)
    bool japanese;             // console texts in Japanese (-JA); else the locale decides on a terminal
    bool overwrite_all;        // existing reports replaced without asking (-Y)
    bool full_help_requested;  // --help
    bool version_requested;    // --version
    bool write_json;           // the JSON result too (-JSON)
    bool cross_check;          // the name is a folder of logs to cross-check (-CROSS)
    bool first_day_given;      // -DATE: the contest's first day is given
    std::int32_t first_day;    // that day, in days since 1970-01-01
    bool write_html;           // the page too (-HTML)
    bool serve;                // the name is the folder of a web intake (-SERVE)
    // -RULES=FILE: a committee's contest definition instead of the built-in
    // ones (empty: none), and the record read from it before any log.
    char rules_file[kLogNameMax + 1];
    const struct ContestRules* own_rules;
};

// Wide enough for any log that fits in memory.
struct RunCounters {
    std::int32_t lines_read;
    std::int32_t qsos_accepted;
    std::int32_t stations_confirmed;
    std::int32_t stations_hit;
    std::int32_t claimed_score;  // the total score a JARL summary sheet states
    bool score_claimed;          // whether it states one
    // The first day of the contest that a text log's dates were checked
    // against (days since 1970-01-01), when they were.
    bool dated;
    std::int32_t start_day;
};

// What parse_arguments found as the log name.
enum NameResult : int {
    NAME_NONE = 0,
    NAME_TAKEN = 1,
    NAME_TOO_LONG = 2,  // the last non-option argument does not fit log_name
};

void set_defaults(Settings& settings);
// Applies every option and takes the log name: a NameResult.
int parse_arguments(Settings& settings, int argc, const char* const* argv);
// Applies one argument that begins with "-" or "/"; an unknown one is ignored.
void apply_option(Settings& settings, const char* arg);
// Whether an argument is an option rather than a name.
bool is_option(const char* arg);
// Whether an option is one the program knows (a -DATE= only with a calendar
// day), and, for one it does not, the nearest it knows, as help spells it.
bool is_known_option(const char* arg);
std::string nearest_option(const char* arg);
void print_help();
// Every option, the ones the short help leaves out included.
void print_full_help();

class StationList;
struct BandStats;

// The whole program: returns 0, or -1 after an early end.
int talloga_main(int argc, const char* const* argv);

bool prompt_log_name(Settings& settings);  // false when input ended first
// Counts the hit stations and switches off the reports that would be empty.
void count_hits(const StationList& stations, RunCounters& counters, Settings& settings);
// The four count lines, and the claimed score's line when claimed_line is
// set and the log states one.
void print_summary(const RunCounters& counters, bool claimed_line = true);
// The score line that a terminal shows after the summary, with the claimed
// score and a warning when the two differ.
void print_score_line(const RunCounters& counters, const BandStats& total_stats);
