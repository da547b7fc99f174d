// Tallies: per-band and total counts, time charts and multiplier blocks.
#pragma once

#include <cstdint>

struct Settings;

inline constexpr int kBandSlots = 7;  // the largest band count
inline constexpr int kAreaCount = 72;
inline constexpr int kHourSlots = 24;
inline constexpr int kTenMinuteSlots = 6;

// Counts and sums are wide enough for any log that fits in memory.
struct BandStats {
    std::int32_t qsos;
    std::int32_t points;
    std::int32_t mults;
    float p_per_m;
    float q_per_m;
    float m_per_q;
    float ratio;
};

struct TimeChart {
    std::uint32_t cells[kHourSlots * kTenMinuteSlots];  // hour-major; never wraps
};

struct MultiBlock {
    std::int32_t qsos_per_area[kAreaCount];
    bool worked_in_hour[kAreaCount * kHourSlots];  // area-major
};


void clear_band_stats(BandStats& stats);
void clear_time_chart(TimeChart& chart);
void clear_multi_block(MultiBlock& block);

// One accepted QSO: its points on its band, its ten-minute slot in the band's
// time chart, and its area in the band's multiplier block.
void tally_points(std::uint8_t band, std::int8_t points, BandStats* band_stats);
void tally_time(std::uint8_t band, std::int16_t hour, std::int16_t slot, TimeChart* band_charts);
void tally_area(std::uint8_t band, std::uint8_t area, std::int16_t hour, MultiBlock* band_blocks);

// After reading: the totals of the contest's bands (QSOs, points, time chart
// cells and area counts; the multipliers come from finish_total_stats).
void sum_band_totals(const BandStats* band_stats, BandStats& total_stats,
                     const TimeChart* band_charts, TimeChart& total_chart,
                     const MultiBlock* band_blocks, MultiBlock& total_block,
                     const Settings& settings);
// A band's multipliers (areas worked) and its three quotients; a quotient
// whose divisor is 0 stays 0.
void finish_band_stats(BandStats& stats, const MultiBlock& block);
// The total multipliers and quotients, and each band's share of the QSOs.
void finish_total_stats(BandStats* band_stats, BandStats& total_stats, const Settings& settings);

// Points times multipliers.
std::int64_t contest_score(const BandStats& total_stats);
