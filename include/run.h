// Run control: the run's settings, its counters and the driver's operations.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a log name, without the terminator: a name given on the command
// line may be as long as a path; a word typed at the prompt is shorter.
inline constexpr std::size_t kLogNameMax = 4095;
inline constexpr std::size_t kTypedNameMax = 79;

struct Settings {
    std::uint8_t band_offset;  // first band of the contest in the band table
    std::uint8_t flag_column;  // which validity flag of an area applies
    char log_name[kLogNameMax + 1];
    std::uint8_t help_requested;
    std::uint8_t wide_layout;
    std::uint8_t min_bands;
    std::uint8_t band_count;
    std::uint8_t show_percent;
    std::uint8_t show_zero;
    std::uint8_t mmp_band_list;
    std::uint8_t write_mbc;
    std::uint8_t write_mbl;
    std::uint8_t write_ifo;
    std::uint8_t write_tch;
    std::uint8_t write_mls;
    std::uint8_t mmp_mode;  // 0 none, 1 map, 2 map with hour maps
    std::uint8_t ahr_order;
    std::uint8_t show_counter;
};

struct RunCounters {
    std::int16_t lines_read;
    std::int16_t qsos_accepted;
    std::int16_t stations_confirmed;
    std::int16_t stations_hit;
};

// What parse_arguments found as the log name.
enum NameResult : int {
    NAME_NONE = 0,
    NAME_TAKEN = 1,
    NAME_TOO_LONG = 2,  // the last non-option argument does not fit log_name
};

void set_defaults(Settings& settings);
int parse_arguments(Settings& settings, int argc, const char* const* argv);
void apply_option(Settings& settings, const char* arg);
// Whether an argument is an option rather than a name.
bool is_option(const char* arg);
void print_help();

struct StationList;

// The whole program: returns 0, or -1 after an early end.
int talloga_main(int argc, const char* const* argv);

bool prompt_log_name(Settings& settings);  // false when input ended first
void count_hits(const StationList& stations, RunCounters& counters, Settings& settings);
void print_summary(const RunCounters& counters);
