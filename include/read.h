// Reading the log formats: the fixed-column log, the JARL e-log, zLog ALL,
// Cabrillo and ADIF. Each QSO read goes to the checker. What only the
// readers use is read/readers.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "check.h"
#include "platform.h"
#include "settings.h"

// ---- the log reader

enum LogLayout : std::uint8_t { NARROW = 0, WIDE = 1 };

// Whether a fixed-column first line, which is taken as the header and never
// checked, holds a valid time, call, area and band in its columns.
bool header_looks_like_qso(std::string_view line, LogLayout layout, const Settings& settings);
// The name of a log format as reports write it ("fixed-narrow", ...).
const char* log_format_name(LogFormat format);

// What detect_layout and read_log found.
enum class LogResult : std::uint8_t {
    READ,          // the format recognised; every line read
    FAILED,        // no format that can be read; memory ran out
    WRONG_FORMAT,  // read_log: a JARL e-log holds no log sheet
    READ_FAILED,   // a read of the log failed
};

// Recognises the log's format from its first line and consumes that line:
// READ, FAILED when the format is none that can be read, or READ_FAILED.
LogResult detect_layout(LogFile& log, Settings& settings);
// Reads every further line: READ, FAILED when memory ran out (the log is
// closed then), WRONG_FORMAT or READ_FAILED.
LogResult read_log(LogFile& log, CheckContext& context);
