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

struct AreaRecord {
    char code[3];
    std::string_view name;  // Shift-JIS, at most three double-byte characters
    std::uint8_t flags[3];  // per contest: 0 invalid, 1 domestic area, 2 continent
};

inline constexpr int kBandCountAll = 13;

struct BandRecord {
    const char* log_name;
    const char* console_label;  // five characters
    const char* report_label;   // four characters
};

extern const AreaRecord kAreaTable[kAreaCount];
extern const BandRecord kBandTable[kBandCountAll];

enum ContestVariant : std::uint8_t { KCJ = 0, VU = 1, KCWA = 2 };

ContestVariant contest_variant(const Settings& settings);
void set_contest(Settings& settings, ContestVariant variant);

inline constexpr int kNone = -1;  // result of a lookup that found nothing

int find_band_name(std::string_view band_text);  // absolute band number or kNone
void print_console_label(int band_index, int band_offset);
void copy_report_label(int band_index, int band_offset, char* buffer);  // at least 5 bytes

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

int detect_layout(LogFile& log, Settings& settings);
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

void base_call(const char* call, char* base);  // base holds at least 11 bytes
StationClass station_class(const char* base);
int contest_minutes(const char* time, ContestVariant variant);  // minutes, kBadTime or kOutsideWindow
int find_area(const char* area_code, int flag_column, StationClass station);
int find_band(const char* band, int band_offset, int band_count);
int check_points(char points, int area_flag);
void print_reject_line(const char* reason, const QsoFields& fields);

CheckResult check_line(const QsoFields& fields, CheckContext& context);

// ---- station list

struct StationRecord {
    char logged_call[11];
    char base[11];
    std::uint8_t worked[kBandSlots];
    std::int16_t band_time[kBandSlots];
    std::int16_t bands;
    std::int16_t sort_key;
    std::uint8_t area;
    std::uint8_t hit;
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

using StationNode = std::set<StationRecord*, StationOrder>::node_type;

// The run objects that checking a line reads and changes.
struct CheckContext {
    const Settings& settings;
    StationList& stations;
    BandStats* band_stats;
    TimeChart* band_charts;
    MultiBlock* band_blocks;
    RunCounters& counters;
};

CheckResult record_qso(const CheckedQso& qso, const QsoFields& fields, CheckContext& context);
StationNode find_station(StationList& stations, const char* base);
StationNode new_station(StationList& stations, const CheckedQso& qso, std::int16_t sort_key);
void register_band(StationRecord& record, const char* call, int band, std::int16_t minutes,
                   int area, CheckContext& context);
enum MismatchKind { MISMATCH_CALL, MISMATCH_AREA };
void print_mismatch(int band, const char* call, MismatchKind kind, int band_offset);
void insert_station(StationList& stations, StationNode node);
std::int16_t station_sort_key(const char* base, bool ahr_order);
int area_digit_index(char c);
