// Per-band and total tallies, and their completion after reading.
#include <cstring>

#include "run.h"
#include "tally.h"

// Adds up QSOs, points and areas for each band, then turns the sums into multipliers, rates and a
// score. The counters are only ever added to, so they must be cleared before a log is read. After
// reading, the order is fixed: sum_band_totals, then finish_band_stats once for each band, then
// finish_total_stats, which needs the bands' multipliers. contest_score works on the finished
// total.
void clear_band_stats(BandStats& stats) { stats = BandStats{}; }
void clear_time_chart(TimeChart& chart) { std::memset(chart.cells, 0, sizeof chart.cells); }
void clear_multi_block(MultiBlock& block) { block = MultiBlock{}; }

template <typename T>
static void add_to(T& field, int amount) {
    field = static_cast<T>(field + amount);
}

void tally_points(std::uint8_t band, std::int8_t points, BandStats* band_stats) {
    add_to(band_stats[band].qsos, 1);
    add_to(band_stats[band].points, points);
}

void tally_time(std::uint8_t band, std::int16_t hour, std::int16_t slot, TimeChart* band_charts) {
    add_to(band_charts[band].cells[hour * kTenMinuteSlots + slot], 1);
}

void tally_area(std::uint8_t band, std::uint8_t area, std::int16_t hour, MultiBlock* band_blocks) {
    add_to(band_blocks[band].qsos_per_area[area], 1);
    band_blocks[band].worked_in_hour[area * kHourSlots + hour] = true;
}

// Multipliers are left out here, since no band has its count until finish_band_stats has run. A
// second call on the same totals would double them.
void sum_band_totals(const BandStats* band_stats, BandStats& total_stats,
                     const TimeChart* band_charts, TimeChart& total_chart,
                     const MultiBlock* band_blocks, MultiBlock& total_block,
                     const Settings& settings) {
    for (int i = 0; i < settings.band_count; ++i) {
        add_to(total_stats.points, band_stats[i].points);
        add_to(total_stats.qsos, band_stats[i].qsos);
        for (int cell = 0; cell < kHourSlots * kTenMinuteSlots; ++cell)
            add_to(total_chart.cells[cell], band_charts[i].cells[cell]);
        for (int a = 0; a < kAreaCount; ++a)
            add_to(total_block.qsos_per_area[a], band_blocks[i].qsos_per_area[a]);
    }
}

// The nearest single-precision value to the exact quotient.
static float quotient(int dividend, int divisor) {
    return static_cast<float>(static_cast<double>(dividend) / static_cast<double>(divisor));
}

void finish_band_stats(BandStats& stats, const MultiBlock& block) {
    // An area counts once on a band however often it was worked: QSO counts of 3, 0 and 1 give two
    // multipliers.
    for (int a = 0; a < kAreaCount; ++a)
        if (block.qsos_per_area[a] != 0) add_to(stats.mults, 1);
    if (stats.mults != 0) {
        stats.q_per_m = quotient(stats.qsos, stats.mults);
        stats.p_per_m = quotient(stats.points, stats.mults);
    }
    if (stats.points != 0) stats.m_per_q = quotient(stats.mults, stats.points);
}

void finish_total_stats(BandStats* band_stats, BandStats& total_stats, const Settings& settings) {
    // The total is the sum over the bands, so an area worked on two bands counts twice.
    for (int i = 0; i < settings.band_count; ++i) add_to(total_stats.mults, band_stats[i].mults);
    if (total_stats.mults != 0) {
        total_stats.q_per_m = quotient(total_stats.qsos, total_stats.mults);
        total_stats.p_per_m = quotient(total_stats.points, total_stats.mults);
    }
    if (total_stats.points != 0) total_stats.m_per_q = quotient(total_stats.mults, total_stats.points);
    // A band's share of all QSOs: 30 out of 120 gives 0.25.
    for (int i = 0; i < settings.band_count; ++i)
        if (total_stats.qsos != 0) band_stats[i].ratio = quotient(band_stats[i].qsos, total_stats.qsos);
    total_stats.ratio = 1.0f;
}

std::int64_t contest_score(const BandStats& total_stats) {
    // The widening comes before the multiplication, so the product is formed in 64 bits.
    return static_cast<std::int64_t>(total_stats.points) * total_stats.mults;
}
