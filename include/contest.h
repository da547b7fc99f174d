// Contest rules as data: one record per contest and rule era, read from a
// definition (the built-in ones or a committee's own file).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ConsoleText;

// The limits a definition is checked against when it is read.
inline constexpr int kRulesMaxBands = 7;     // every per-band array has this many slots
inline constexpr int kRulesMaxPoints = 9;    // the points column holds one digit
inline constexpr int kZoneCount = 40;        // CQ zones 1 to 40
inline constexpr int kRulesMaxCodes = 250;   // multiplier numbers of every kind fit one byte
// Codes that the original area table does not have take the numbers after
// the table's and the zones'.
inline constexpr int kRulesMaxOwnCodes = 143;

// The classes of station the rules tell apart, as indices of the per-class
// arrays below; the same numbers as StationClass's DOMESTIC and FOREIGN.
inline constexpr int kClassDomestic = 0;
inline constexpr int kClassForeign = 1;
inline constexpr int kClassCount = 2;

// What a station sends after its report.
enum ExchangeKind : std::uint8_t {
    EXCHANGE_NONE = 0,       // nothing: any received text is taken
    EXCHANGE_DOMESTIC = 1,   // a code of the domestic table (`codes` of this kind)
    EXCHANGE_CONTINENT = 2,  // a continent code (`codes` of this kind)
    EXCHANGE_ZONE = 3,       // a CQ zone, 1 to 40 (`codes` of this kind, "01" to "40")
    EXCHANGE_NUMBER = 4,     // digits, any number; never a multiplier
    EXCHANGE_REFUSED = 5,    // this class takes no part: every QSO with it fails the code check
};

// One exchange code; its position in ContestRules::codes is its multiplier
// number, and the reports list codes in that order.
struct ExchangeCode {
    std::string code;       // as received, upper case: "TK", "AS", "03"
    ExchangeKind kind;      // EXCHANGE_DOMESTIC, EXCHANGE_CONTINENT or EXCHANGE_ZONE
    std::string name;       // Japanese, UTF-8, whole ("ヨーロッパ"); empty for a zone
    std::string name_sjis;  // the same in Shift-JIS; reports that have room for less cut it
    std::string name_en;    // English ("Europe", "CQ zone 3")
};

// One band of the contest, in the contest's order (band index 0 first).
struct BandRule {
    std::string log_name;                  // the fixed-column log's band column, blanks removed ("1.9")
    std::string console_label;             // five characters (" 1.9M", "  10G")
    std::string report_label;              // four characters (" 1.9", " 10G")
    std::string titled_label;              // seven characters, with its unit (" 1.9MHz", "  10GHz")
    long low_khz, high_khz;                // the frequencies of the band, both ends inside
    std::vector<std::string> other_names;  // what the text formats write for it ("160M", "1.8")
};

// How the first day of the window is found.
enum WindowDay : std::uint8_t {
    DAY_FROM_LOG = 0,      // -DATE=, else the day most of the log's dated QSOs fall in
    DAY_NTH_WEEKDAY = 1,   // the nth given weekday of a month (-DATE= still wins)
};

struct WindowRule {
    int start_minute;   // JST clock minute of contest minute 0 (21:00 is 1260)
    int length_minutes; // contest minutes 0 .. length - 1 are inside
    WindowDay day;
    int month;          // DAY_NTH_WEEKDAY: 1 to 12
    int weekday;        // DAY_NTH_WEEKDAY: 0 Sunday to 6 Saturday
    int nth;            // DAY_NTH_WEEKDAY: 1 to 5
};

// Points of a QSO, by (the entrant's class, the worked station's class);
// 0 for a QSO that scores nothing.
using PointsTable = std::array<std::array<std::uint8_t, kClassCount>, kClassCount>;

// One kind of multiplier.
struct MultiplierRule {
    ExchangeKind kind;                       // which codes count
    bool per_band;                           // counted again on each band, or once in the contest
    std::array<bool, kClassCount> entrants;  // for an entrant of which class it counts
};

// What a Cabrillo log's CATEGORY-* lines must say for a category; an empty
// value takes any.
struct CabrilloCategory {
    std::string operator_word;  // CATEGORY-OPERATOR ("SINGLE-OP", "MULTI-OP", "CHECKLOG")
    std::string band;           // CATEGORY-BAND ("ALL", "14M")
    std::string power;          // CATEGORY-POWER ("QRP", "LOW", "HIGH")
};

// A log's category: the first, in order, that takes the entrant's class and
// whose JARL codes or Cabrillo sets the log's values fit; a log that states
// none is in the default category (or, where that does not take its class,
// in the first one that does).
struct CategoryRule {
    std::string code;                          // as the results show it ("CA", "C14")
    std::array<bool, kClassCount> entrants;    // the entrant classes it takes
    std::string name;                          // Japanese, UTF-8
    std::string name_sjis;                     // the same in Shift-JIS
    std::string name_en;                       // English
    bool check_log;                            // its logs are compared, never ranked
    int band;                                  // single-band: the band index; -1 for all bands
    std::vector<std::string> jarl_codes;       // JARL summary <CATEGORYCODE> values that put a log here, the code first
    std::vector<CabrilloCategory> cabrillo;    // Cabrillo CATEGORY-* sets that put a log here
};

// Offsets from UTC in minutes.
inline constexpr int kZoneJst = 9 * 60;
inline constexpr int kZoneUtc = 0;

struct ContestRules {
    std::string name;                       // short name, as the JSON result and the rules line give it ("KCJ")
    std::string title;                      // full name ("KCJ Contest")
    std::vector<std::string> option_words;  // contest option words, upper case; the lower case is taken too
    int first_year;                         // first year the era applies; 0 for the original rules
    int last_year;                          // last year, where a later era replaces it; 0 for none
    WindowRule window;
    // The zone of a log whose format and times state none, by the entrant's
    // class; a format's own zone always wins.
    std::array<int, kClassCount> default_zone;
    std::vector<std::string> header_names;  // CONTEST: / <CONTESTNAME> values of this contest, any case
    std::vector<std::string> modes;         // modes allowed; empty: no mode is checked
    std::string mode_reason;                // six characters ("mode??"); empty when no mode is checked
    std::vector<BandRule> bands;            // at most kRulesMaxBands
    std::vector<ExchangeCode> codes;        // every multiplier code of every kind, in report order
    std::array<ExchangeKind, kClassCount> sends;  // what a station of each class sends
    PointsTable points;
    std::vector<MultiplierRule> multipliers;
    std::vector<std::string> special_prefixes;  // calls beginning so are special stations: "CLUB??"
    bool club_calls_rejected;                   // Japanese club calls (..RL, 4th letter Y or Z): "CLUB??"
    std::vector<std::string> check_log_prefixes;  // an entrant whose call begins so is a check log
    std::vector<CategoryRule> categories;   // empty: a log's category is its own text, as it states it
    std::string default_category;           // code of the category of a log that states none; empty: none
    bool confirmed_only;                    // sponsor mode: only QSOs another log confirms count
    // Which reading of a definition made the record (0: none), so that what
    // was made for a record is never taken for another read into its place.
    std::uint64_t serial = 0;
};

// The rules of the three original contests as the fixed tables give them:
// 0 KCJ, 1 VU, 2 KCWA (the ContestVariant numbers).
ContestRules table_contest_rules(int variant);

// ---- definitions

// Where a definition goes wrong.
struct RulesError {
    std::string file;                // as given
    int line;                        // from 1; 0 where no line is to blame (a file that is not there)
    std::string field;               // "band 2.khz"; empty for a line that is no TOML
    const ConsoleText* fault;        // what is wrong, said so that the author can mend it
    std::vector<std::string> words;  // what stands for the fault's %1, %2: the file's words (UTF-8), figures
};
// "FILE:LINE: FIELD FAULT", one line without its line feed, in English or
// in Japanese, UTF-8 or Shift-JIS, as the console is written.
std::string rules_error_text(const RulesError& error, bool english, bool utf8);

// Reads a definition from its TOML text; file names it in an error. False,
// with the first fault in error, for a definition that is not valid.
bool parse_contest_rules(std::string_view text, std::string_view file, ContestRules& rules, RulesError& error);
// The same from the file at the path (-RULES=FILE).
bool load_contest_rules(const char* path, ContestRules& rules, RulesError& error);

// The built-in definitions, compiled into the program, read once: every
// contest and era, the original KCJ first.
const std::vector<ContestRules>& builtin_contest_rules();
// The text of each built-in definition, with its file name.
struct BuiltinDefinition {
    const char* file;
    std::string_view text;
};
const std::vector<BuiltinDefinition>& builtin_definitions();

// The era of a contest that applies in a year (0: the run has no date, and
// the original rules apply): among the rules one of whose option words is
// the word (any case), the one whose years hold the year. nullptr when no
// contest has the word, or none of its eras holds the year.
const ContestRules* find_contest_rules(const std::vector<ContestRules>& all, std::string_view option_word,
                                       int year);
// The same among the built-in definitions, reading only those of the
// contest: what a run uses.
const ContestRules* find_builtin_rules(std::string_view option_word, int year);
// ---- the rules a run applies

struct Settings;
struct RunCounters;

// The year of a day counted from 1970-01-01.
int year_of_day(std::int32_t day);
// The year that chooses the era: -DATE='s, else the first day the log's own
// dates gave (a single run), else 0: a log without dates, such as a
// fixed-column one, keeps the original rules.
int rules_year(const Settings& settings, const RunCounters& counters);
// -RULES='s definition when one was read; else the built-in era of the
// running contest for the year.
const ContestRules& applied_rules(const Settings& settings, int year);
const ContestRules& applied_rules(const Settings& settings, const RunCounters& counters);
// The sponsor mode's year, from the years of its dated logs (0 for a log
// without dates, which counts for no era): a year of the era that most of
// them fall in, the newer era of two that as many do; 0 when none is dated.
int sponsor_rules_year(const Settings& settings, const std::vector<int>& log_years);

// How the results name the rules: "KCJ rules from 2021", "KCJ rules" for
// the original ones.
std::string rules_line(const ContestRules& rules);
// The line a terminal shows after the score, in the console's language:
// "  KCJ rules from 2021 on", "  KCJ rules (original)".
void print_rules_line(const ContestRules& rules);
