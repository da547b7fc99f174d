// The driver: the command line, the prompt, the summary and the whole run.
#pragma once

#include "settings.h"

// What parse_arguments found as the log name.
enum class NameResult : std::uint8_t {
    NONE,
    TAKEN,
    TOO_LONG,  // the last non-option argument is longer than kLogNameMax
};

void set_defaults(Settings& settings);
// Applies every option and takes the log name.
NameResult parse_arguments(Settings& settings, int argc, const char* const* argv);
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

// How the whole program ended.
enum class RunStatus : std::uint8_t { DONE, ENDED_EARLY };
// The process's exit status: 0, or 255 after an early end.
inline int exit_status(RunStatus status) { return status == RunStatus::DONE ? 0 : 255; }

RunStatus talloga_main(int argc, const char* const* argv);

bool prompt_log_name(Settings& settings);  // false when input ended first
// Counts the hit stations and switches off the reports that would be empty.
void count_hits(const StationList& stations, RunCounters& counters, Settings& settings);
// The four count lines, and the claimed score's line when claimed_line is
// set and the log states one.
void print_summary(const RunCounters& counters, bool claimed_line = true);
// The score line that a terminal shows after the summary, with the claimed
// score and a warning when the two differ.
void print_score_line(const RunCounters& counters, const BandStats& total_stats, const RulesInForce& rules);
