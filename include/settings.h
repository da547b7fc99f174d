// The run's settings, as the defaults and the options make them, and the
// counts that the stages of a run add to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes of a log name: a name given on the command line may be as long as a
// path; a word typed at the prompt is shorter.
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

// Which reports are written, and what they show.
struct ReportChoice {
    bool write_mbc;
    bool write_mbl;
    bool write_ifo;
    bool write_tch;
    bool write_mls;
    MmpMode mmp_mode;
    bool write_json;     // the JSON result too (-JSON)
    bool write_html;     // the page too (-HTML)
    bool show_percent;   // the .ifo's percentages
    bool show_zero;      // the .mls's areas not worked
    bool mmp_band_list;  // the .mmp's list of bands per area
    bool ahr_order;      // JH and JR apart from the other J calls in the list order
    bool overwrite_all;  // existing reports replaced without asking (-Y)
};

// How the console speaks.
struct ConsoleChoice {
    ConsoleCharset charset;
    bool english;       // console texts in English (-EN)
    bool japanese;      // console texts in Japanese (-JA); else the locale decides on a terminal
    bool show_counter;  // the running count of lines read
};

// What the log is, as its first lines show it or an option tells.
struct LogFacts {
    LogFormat format;
    bool wide_layout;
    bool bom;          // the log began with a UTF-8 byte-order mark
    bool utf8;         // a fixed-column log in UTF-8 without the mark, read converted
    bool cabrillo_jst; // a Cabrillo log's times are JST, not UTC
    bool headless;     // a JARL body or Cabrillo QSO lines without their header
};

// What kind of run it is, besides checking one log.
struct RunMode {
    bool help_requested;
    bool full_help_requested;  // --help
    bool version_requested;    // --version
    bool cross_check;          // the name is a folder of logs to cross-check (-CROSS)
    bool serve;                // the name is the folder of a web intake (-SERVE)
};

struct RulesInForce;

struct Settings {
    const RulesInForce* rules;  // the contest's rules that the run follows
    std::uint8_t flag_column;  // which validity flag of an area applies
    std::uint8_t band_count;
    std::uint8_t min_bands;    // bands that make a station a hit
    bool first_day_given;      // -DATE: the contest's first day is given
    std::int32_t first_day;    // that day, in days since 1970-01-01
    // Minutes added to every QSO's time as read: 0 but in the cross-check's
    // second reading of a log whose whole clock is off.
    std::int16_t clock_shift = 0;
    std::string log_name;      // at most kLogNameMax bytes
    // -RULES=FILE: a committee's contest definition instead of the built-in
    // ones (empty: none), and the record read from it before any log.
    std::string rules_file;  // at most kLogNameMax bytes
    const struct ContestRules* own_rules;
    ReportChoice reports;
    ConsoleChoice console;
    LogFacts log;
    RunMode mode;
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
