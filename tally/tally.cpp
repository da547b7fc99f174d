// Per-band and total tallies, and their completion after reading.
#include <cstring>

#include "platform.h"
#include "tally.h"

// Tallies QSOs, points and multipliers per band and in total. make_tally prepares one zeroed heap
// block, QSO counts first and hour flags behind them; tally_qso adds one QSO to its band;
// complete_tally then derives the multipliers, totals and quotients that contest_score needs.
// complete_tally adds onto the totals, so it must run once per make_tally. The destructor frees
// the block through mult_qsos, and mult_hours merely points into it.
Tally::~Tally() { heap_free(mult_qsos); }

bool make_tally(Tally& tally, int band_count, int mult_count) {
    const std::size_t counts = static_cast<std::size_t>(band_count + 1) * static_cast<std::size_t>(mult_count);
    const std::size_t hours = static_cast<std::size_t>(band_count) * static_cast<std::size_t>(mult_count) * kHourSlots;
    const std::size_t bytes = counts * sizeof(std::int32_t) + hours;
    if (!tally.mult_qsos || tally.block_bytes < bytes) {
        // The new block is obtained before the old one is freed, so a failure leaves the tally as
        // it was.
        void* block = heap_zalloc(bytes == 0 ? 1 : bytes);
        if (!block) return false;
        heap_free(tally.mult_qsos);
        tally.mult_qsos = static_cast<std::int32_t*>(block);
        tally.block_bytes = bytes;
    } else {
        std::memset(tally.mult_qsos, 0, bytes);
    }
    // The 32-bit counts come first for their alignment; the byte flags can start anywhere.
    tally.mult_hours = reinterpret_cast<std::uint8_t*>(tally.mult_qsos + counts);
    tally.band_count = band_count;
    tally.mult_count = mult_count;
    for (int b = 0; b < kBandSlots; ++b) {
        tally.band_stats[b] = BandStats{};
        tally.band_charts[b] = TimeChart{};
    }
    tally.total_stats = BandStats{};
    tally.total_chart = TimeChart{};
    for (MultCount& count : tally.counts) count = MULT_PER_BAND;
    return true;
}

void tally_qso(Tally& tally, int band, int points, int code, int hour, int slot) {
    BandStats& stats = tally.band_stats[band];
    ++stats.qsos;
    stats.points += points;
    ++tally.band_charts[band].cells[hour * kTenMinuteSlots + slot];
    // Such a QSO keeps its points and chart cell but touches no multiplier.
    if (code >= tally.mult_count) return;
    ++qsos_with(tally, band, code);
    hour_flag(tally, band, code, hour) = 1;
}

// The nearest single-precision value to the exact quotient.
static float quotient(int dividend, int divisor) {
    return static_cast<float>(static_cast<double>(dividend) / static_cast<double>(divisor));
}

static void set_quotients(BandStats& stats) {
    if (stats.mults != 0) {
        stats.q_per_m = quotient(stats.qsos, stats.mults);
        stats.p_per_m = quotient(stats.points, stats.mults);
    }
    if (stats.points != 0) stats.m_per_q = quotient(stats.mults, stats.points);
}

void complete_tally(Tally& tally) {
    BandStats& total = tally.total_stats;
    for (int b = 0; b < tally.band_count; ++b) {
        BandStats& stats = tally.band_stats[b];
        total.points += stats.points;
        total.qsos += stats.qsos;
        for (int cell = 0; cell < kHourSlots * kTenMinuteSlots; ++cell)
            tally.total_chart.cells[cell] += tally.band_charts[b].cells[cell];
        for (int c = 0; c < tally.mult_count; ++c) {
            const std::int32_t count = qsos_with(tally, b, c);
            total_qsos_with(tally, c) += count;
            // A code worked on three bands adds three multipliers here if MULT_PER_BAND; a
            // MULT_ONCE code adds one, to the total alone, after this loop.
            if (count != 0 && tally.counts[c] == MULT_PER_BAND) ++stats.mults;
        }
        set_quotients(stats);
        total.mults += stats.mults;
    }
    for (int c = 0; c < tally.mult_count; ++c)
        if (tally.counts[c] == MULT_ONCE && total_qsos_with(tally, c) != 0) ++total.mults;
    set_quotients(total);
    // The share of a band needs the finished total, hence a second loop.
    for (int b = 0; b < tally.band_count; ++b)
        if (total.qsos != 0) tally.band_stats[b].ratio = quotient(tally.band_stats[b].qsos, total.qsos);
    total.ratio = 1.0f;
}

std::int64_t contest_score(const BandStats& total_stats) {
    // Widened before multiplying: 50,000 x 50,000 exceeds 32 bits.
    return static_cast<std::int64_t>(total_stats.points) * total_stats.mults;
}
