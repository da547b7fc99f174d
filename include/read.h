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

// Results of detect_layout and read_log besides 0.
inline constexpr int kLogFailed = -1;      // no format that can be read; memory ran out
inline constexpr int kWrongFormat = -2;    // read_log: a JARL e-log holds no log sheet
inline constexpr int kLogReadFailed = -3;  // a read of the log failed

// Recognises the log's format from its first line and consumes that line:
// 0, kLogFailed when the format is none that can be read, or kLogReadFailed.
int detect_layout(LogFile& log, Settings& settings);
// Reads every further line: 0, kLogFailed when memory ran out (the log is
// closed then), kWrongFormat or kLogReadFailed.
int read_log(LogFile& log, CheckContext& context);
