// Tallies: per-band and total counts, time charts and multiplier blocks.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kBandSlots = 7;  // the largest band count
inline constexpr int kAreaCount = 72;
inline constexpr int kHourSlots = 24;
inline constexpr int kTenMinuteSlots = 6;
// Every multiplier number a byte holds, 0xff meaning none: the area
// table's codes, the CQ zones, then a definition's codes of its own.
inline constexpr int kMultSlots = 255;

// How a multiplier code counts.
enum MultCount : std::uint8_t {
    MULT_PER_BAND = 0,  // on each band it is worked on
    MULT_ONCE = 1,      // once in the contest, whatever its bands
    MULT_NONE = 2,      // not at all
};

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

// Every tally of one log, sized by its contest: the bands and the multiplier
// codes. A contest with another band or another kind of multiplier changes
// only the sizes it is made with.
struct Tally {
    Tally() = default;
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;
    ~Tally();

    int band_count = 0;
    int mult_count = 0;  // multiplier codes, numbered from 0
    BandStats band_stats[kBandSlots]{};
    BandStats total_stats{};
    TimeChart band_charts[kBandSlots]{};
    TimeChart total_chart{};
    // One heap block: the QSOs with each code per band and, after the
    // bands, in total; then per band and code the contest hours it was
    // worked in (code-major).
    std::int32_t* mult_qsos = nullptr;
    std::uint8_t* mult_hours = nullptr;
    std::size_t block_bytes = 0;
    MultCount counts[kMultSlots]{};  // how each code counts; each band's by default
};

// Sizes the tally for the contest and sets every value to zero (every code
// counts on each band); its block is kept when it is large enough. False
// when no memory is left for it.
bool make_tally(Tally& tally, int band_count, int mult_count);

// The QSOs with a code on a band, or in total; whether it was worked on the
// band in a contest hour.
inline std::int32_t& qsos_with(Tally& tally, int band, int code) {
    return tally.mult_qsos[band * tally.mult_count + code];
}
inline std::int32_t qsos_with(const Tally& tally, int band, int code) {
    return tally.mult_qsos[band * tally.mult_count + code];
}
inline std::int32_t& total_qsos_with(Tally& tally, int code) {
    return tally.mult_qsos[tally.band_count * tally.mult_count + code];
}
inline std::int32_t total_qsos_with(const Tally& tally, int code) {
    return tally.mult_qsos[tally.band_count * tally.mult_count + code];
}
inline std::uint8_t& hour_flag(Tally& tally, int band, int code, int hour) {
    return tally.mult_hours[(band * tally.mult_count + code) * kHourSlots + hour];
}
inline bool worked_in_hour(const Tally& tally, int band, int code, int hour) {
    return tally.mult_hours[(band * tally.mult_count + code) * kHourSlots + hour] != 0;
}

// One accepted QSO: its points on its band, its ten-minute slot in the band's
// time chart, and its multiplier code, if it has one (below mult_count), in
// the band's counts and hours.
void tally_qso(Tally& tally, int band, int points, int code, int hour, int slot);

// After reading: the totals of the bands (QSOs, points, time chart cells and
// code counts), each band's multipliers (codes worked that count on each
// band) and quotients, the total multipliers (the sum of the bands', and
// each code worked that counts once) and quotients, and each band's share of
// the QSOs. A quotient whose divisor is 0 stays 0. Once a run.
void complete_tally(Tally& tally);

// Points times multipliers.
std::int64_t contest_score(const BandStats& total_stats);
