// Log checking: contest tables, the log reader, the QSO checker and the
// station list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>

#include "run.h"
#include "tally.h"

class LogFile;

// ---- contest reference tables

// How an area code counts in one contest.
enum AreaFlag : std::uint8_t {
    AREA_INVALID = 0,    // not a multiplier of the contest
    AREA_DOMESTIC = 1,   // a Japanese station's exchange, 1 point
    AREA_CONTINENT = 2,  // a foreign station's exchange, 5 points
};

struct AreaRecord {
    char code[3];
    std::string_view name;       // Shift-JIS, at most three double-byte characters
    std::string_view name_rest;  // the rest of a name cut to fit, else empty
    AreaFlag flags[3];           // per contest, by flag column
};

inline constexpr int kBandCountAll = 13;

struct BandRecord {
    const char* log_name;
    const char* console_label;  // five characters
    const char* report_label;   // four characters
};

extern const AreaRecord kAreaTable[kAreaCount];
extern const BandRecord kBandTable[kBandCountAll];

// The contest; also the flag column of its area flags.
enum ContestVariant : std::uint8_t { KCJ = 0, VU = 1, KCWA = 2 };
inline constexpr int kContestCount = 3;

// What sets the contests apart besides their area flags.
struct ContestRecord {
    std::uint8_t band_offset;  // its first band in the band table
    std::uint8_t band_count;   // its bands follow on from there
    std::uint8_t first_hour;   // clock hour of contest minute 0
    std::uint8_t hours;        // length of the time window
};

extern const ContestRecord kContestTable[kContestCount];
inline constexpr int kMinutesPerDay = 24 * 60;

// The running contest, from the settings that the contest options set.
ContestVariant contest_variant(const Settings& settings);
const ContestRecord& contest_record(ContestVariant variant);
// Sets the three contest fields of the settings together.
void set_contest(Settings& settings, ContestVariant variant);

inline constexpr int kNone = -1;  // result of a lookup that found nothing

int find_band_name(std::string_view band_text);  // absolute band number or kNone
void print_console_label(int band_index, int band_offset);
void copy_report_label(int band_index, int band_offset, char* buffer);  // at least 5 bytes
// The report label with its unit, seven characters (" 3.5MHz", "  10GHz").
void copy_titled_label(int band_index, int band_offset, char* buffer);  // at least 8 bytes

// ---- log reader

enum LogLayout : std::uint8_t { NARROW = 0, WIDE = 1 };

struct QsoFields {
    char time[5];
    char call[11];
    char area_code[3];
    char band[5];
    char points[2];
};

// Takes the five fields of one log line at the columns of the layout.
void take_fields(std::string_view line, LogLayout layout, QsoFields& fields);

struct CheckContext;

// Reads the first line and sets wide_layout by its length: 0, or -1 for an
// empty log or a first line of no known length.
int detect_layout(LogFile& log, Settings& settings);
// Checks every further line: 0 at the end of the log, or -1 when memory ran
// out, with the log closed.
int read_log(LogFile& log, CheckContext& context);

// ---- QSO checker

enum CheckResult : std::int16_t { DONE = 0, REJECTED = -1, OUT_OF_MEMORY = -2 };
enum StationClass : std::uint8_t { DOMESTIC, FOREIGN, CLUB };

struct CheckedQso {
    char call[11];
    char base[11];
    std::int8_t band;
    std::uint8_t area;
    std::uint8_t points;
    std::int16_t minutes;
    std::int16_t hour;
    std::int16_t slot;
};

inline constexpr int kBadTime = -1;
inline constexpr int kOutsideWindow = -2;
inline constexpr int kBadPoints = -1;

// The call without portable designators; base holds at least 11 bytes.
void base_call(const char* call, char* base);
StationClass station_class(const char* base);
// Minutes since the contest's start, kBadTime or kOutsideWindow.
int contest_minutes(const char* time, ContestVariant variant);
// The area index, or kNone for a code that is not valid in the contest or
// does not fit the station's class.
int find_area(const char* area_code, int flag_column, StationClass station);
// The band index within the contest, or kNone.
int find_band(const char* band, int band_offset, int band_count);
// 5, 1 or 0 points, or kBadPoints.
int check_points(char points, AreaFlag area_flag);
void print_reject_line(const char* reason, const QsoFields& fields);

// DONE for a line that was accepted or was a duplicate, REJECTED after its
// notice, OUT_OF_MEMORY when no station record could be made.
CheckResult check_line(const QsoFields& fields, CheckContext& context);

// ---- station list

struct StationRecord {
    char logged_call[11];
    char base[11];
    bool worked[kBandSlots];
    std::int16_t band_time[kBandSlots];
    std::int16_t bands;
    std::int16_t sort_key;  // see station_sort_key
    std::uint8_t area;
    bool hit;  // worked on min_bands bands at least
};

// List order: more bands first, then sort key, then base call.
struct StationOrder {
    bool operator()(const StationRecord* a, const StationRecord* b) const;
};

// The worked stations in list order, with an index by base call so that a
// station is found and put back without walking the list.
struct StationList {
    std::set<StationRecord*, StationOrder> order;
    std::unordered_map<std::string_view, StationRecord*> by_base;  // keys point into records

    StationList() = default;
    StationList(const StationList&) = delete;
    StationList& operator=(const StationList&) = delete;
    ~StationList();
};

// The run objects that checking a line reads and changes.
struct CheckContext {
    const Settings& settings;
    StationList& stations;
    BandStats* band_stats;
    TimeChart* band_charts;
    MultiBlock* band_blocks;
    RunCounters& counters;
};

// Finds or makes the station's record, rejects a duplicate, registers the
// band and tallies the QSO: DONE, or OUT_OF_MEMORY with nothing changed.
CheckResult record_qso(const CheckedQso& qso, const QsoFields& fields, CheckContext& context);
// The key that orders Japanese calls by call area and prefix (its layout is
// described where it is made).
std::int16_t station_sort_key(const char* base, bool ahr_order);
// 0 to 8 for the digits 1 to 9, 10 for 0, else kNone.
int area_digit_index(char c);
