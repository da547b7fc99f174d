// Tallies: filling per QSO, totals, multipliers, quotients and the score.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "run.h"
#include "tally.h"

namespace {

// The field order follows the arguments tally_qso takes after the tally, so a test can write a QSO
// as a row: {1, 5, 1, 9, 0} is band 1, 5 points, area 1, hour 9, slot 0.
struct Qso {
    int band;
    int points;
    int area;
    int hour;
    // Ten-minute slot within the hour, 0 to 5.
    int slot;
};

// The run's tally, made for the contest and completed as the run driver does it.
class TallyRun : public ::testing::Test {
protected:
    // The settings come first because make() takes the number of bands from them.
    void SetUp() override {
        set_defaults(settings);
        make();
    }

    // ASSERT_TRUE returns from this helper only. A failure during SetUp keeps the test body from
    // running, but a test that calls make() itself goes on after one.
    void make() { ASSERT_TRUE(make_tally(t, settings.band_count, kAreaCount)); }

    void tally(const std::vector<Qso>& qsos) {
        for (const Qso& q : qsos) tally_qso(t, q.band, q.points, q.area, q.hour, q.slot);
    }

    // Multipliers, quotients, ratios and all totals are read after this step; per-area counts,
    // hour flags and band charts can be read before it.
    void complete() { complete_tally(t); }

    Settings settings{};
    Tally t;
    // These four are views into t, so they must be declared after it, and they stay valid when
    // make() sets up the same t again.
    BandStats* band_stats = t.band_stats;
    TimeChart* band_charts = t.band_charts;
    BandStats& total_stats = t.total_stats;
    TimeChart& total_chart = t.total_chart;
};

TEST_F(TallyRun, QuotientsOfTenQsosFourteenPointsEightAreas) {
    // Band 1: ten QSOs with areas 0..7, areas 0 and 1 twice; one QSO is worth 5.
    std::vector<Qso> qsos;
    // Nine QSOs of 1 point and one of 5 make 14 points; i % 8 runs through areas 0 to 7 and then
    // repeats 0 and 1, which leaves 8 multipliers.
    for (int i = 0; i < 10; ++i) qsos.push_back({1, i == 9 ? 5 : 1, i % 8, i, 0});
    // Band 2 brings the total to 40 QSOs.
    for (int i = 0; i < 30; ++i) qsos.push_back({2, 1, 20, 3, 2});
    tally(qsos);
    complete();

    const BandStats& b = band_stats[1];
    EXPECT_EQ(b.qsos, 10);
    EXPECT_EQ(b.points, 14);
    EXPECT_EQ(b.mults, 8);
    // 14 / 8 and 10 / 8 have exact binary values, so plain equality is enough here.
    EXPECT_EQ(b.p_per_m, 1.75f);
    EXPECT_EQ(b.q_per_m, 1.25f);
    // Multipliers over points, not over QSOs.
    EXPECT_EQ(b.m_per_q, static_cast<float>(8.0 / 14.0));
    EXPECT_FLOAT_EQ(b.m_per_q, 0.5714286f);
    // A band's ratio is its share of all QSOs, 10 of 40, so it depends on the total being summed
    // first.
    EXPECT_EQ(b.ratio, 0.25f);

    EXPECT_EQ(total_stats.qsos, 40);
    EXPECT_EQ(total_stats.points, 44);
    // Eight areas on band 1 plus area 20 on band 2.
    EXPECT_EQ(total_stats.mults, 9);
    EXPECT_EQ(total_stats.p_per_m, static_cast<float>(44.0 / 9.0));
    EXPECT_EQ(total_stats.q_per_m, static_cast<float>(40.0 / 9.0));
    EXPECT_EQ(total_stats.m_per_q, static_cast<float>(9.0 / 44.0));
    EXPECT_EQ(band_stats[2].ratio, 0.75f);
    EXPECT_EQ(total_stats.ratio, 1.0f);
}

TEST_F(TallyRun, SameAreaTwiceOnOneBandInTwoHours) {
    tally({{0, 1, 30, 2, 1}, {0, 1, 30, 7, 4}});
    complete();
    EXPECT_EQ(qsos_with(t, 0, 30), 2);
    // Every hour is checked, so a flag set in a wrong hour shows up as well as a missing one.
    for (int h = 0; h < kHourSlots; ++h)
        EXPECT_EQ(worked_in_hour(t, 0, 30, h), h == 2 || h == 7)
            << "hour " << h;
    EXPECT_EQ(band_stats[0].mults, 1);
    EXPECT_EQ(band_stats[0].q_per_m, 2.0f);
}

TEST_F(TallyRun, HourFlagIsSetNotCounted) {
    tally({{0, 1, 5, 4, 0}, {0, 1, 5, 4, 3}, {0, 1, 5, 4, 5}});
    EXPECT_TRUE(worked_in_hour(t, 0, 5, 4));
    // worked_in_hour would also be true for a count of 3; only the raw flag shows that it stays at
    // 1.
    EXPECT_EQ(hour_flag(t, 0, 5, 4), 1);
    EXPECT_EQ(qsos_with(t, 0, 5), 3);
}

TEST_F(TallyRun, AreaOnTwoBandsCountsTwiceInTotalMults) {
    tally({{0, 1, 12, 0, 0}, {3, 1, 12, 1, 0}});
    complete();
    EXPECT_EQ(band_stats[0].mults, 1);
    EXPECT_EQ(band_stats[3].mults, 1);
    EXPECT_EQ(total_stats.mults, 2);
    EXPECT_EQ(total_qsos_with(t, 12), 2);
    // 2 points x 2 multipliers; counting area 12 once for the whole contest would give 2.
    EXPECT_EQ(contest_score(total_stats), 4);
}

TEST_F(TallyRun, BandWithoutQsosKeepsZeroQuotients) {
    tally({{0, 5, 66, 0, 0}, {0, 1, 22, 0, 1}});
    complete();
    const BandStats& empty = band_stats[4];
    EXPECT_EQ(empty.qsos, 0);
    EXPECT_EQ(empty.mults, 0);
    // The divisors are zero here, and a plain 0 / 0 in floating point would give NaN, which never
    // equals 0.0f.
    EXPECT_EQ(empty.p_per_m, 0.0f);
    EXPECT_EQ(empty.q_per_m, 0.0f);
    EXPECT_EQ(empty.m_per_q, 0.0f);
    EXPECT_EQ(empty.ratio, 0.0f);
    EXPECT_EQ(band_stats[0].ratio, 1.0f);
}

TEST_F(TallyRun, TotalRatioIsOneEvenWithoutQsos) {
    complete();
    // The total's ratio is 1 by rule, while a band without QSOs has 0.
    EXPECT_EQ(total_stats.ratio, 1.0f);
    EXPECT_EQ(total_stats.mults, 0);
    EXPECT_EQ(total_stats.p_per_m, 0.0f);
    EXPECT_EQ(total_stats.q_per_m, 0.0f);
    EXPECT_EQ(total_stats.m_per_q, 0.0f);
    EXPECT_EQ(band_stats[0].ratio, 0.0f);
}

TEST_F(TallyRun, OneQsoMakesBandAndTotalEqual) {
    tally({{2, 1, 40, 10, 3}});
    complete();
    EXPECT_EQ(band_stats[2].qsos, 1);
    EXPECT_EQ(band_stats[2].points, 1);
    EXPECT_EQ(band_stats[2].mults, 1);
    EXPECT_EQ(band_stats[2].ratio, 1.0f);
    EXPECT_EQ(total_stats.qsos, 1);
    EXPECT_EQ(total_stats.points, 1);
    EXPECT_EQ(total_stats.mults, 1);
}

TEST_F(TallyRun, TimeChartCellsAreHourMajor) {
    // The cell index is hour * 6 + slot: hour 23, slot 5 gives 143, and hour 1, slot 2 gives 8.
    tally({{0, 1, 0, 23, 5}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 1, 2}});
    EXPECT_EQ(band_charts[0].cells[143], 1);  // the last cell
    EXPECT_EQ(band_charts[0].cells[0], 1);
    EXPECT_EQ(band_charts[1].cells[1 * 6 + 2], 1);
    // Cell 13 is where hour 1, slot 2 would land if hour and slot changed places.
    EXPECT_EQ(band_charts[1].cells[2 * 6 + 1], 0);
    complete();
    // One QSO from each of bands 0 and 1, added up on completion.
    EXPECT_EQ(total_chart.cells[0], 2);
    EXPECT_EQ(total_chart.cells[8], 1);
    EXPECT_EQ(total_chart.cells[143], 1);
}

TEST_F(TallyRun, TotalsCoverOnlyTheContestsBands) {
    apply_option(settings, "-KCWA");
    ASSERT_EQ(settings.band_count, 2);
    // The tally was made in SetUp for the default contest, so it has to be made again for the new
    // band count.
    make();
    tally({{0, 1, 1, 0, 0}, {1, 1, 2, 0, 0}});
    // A slot beyond the contest's bands is left out of every total.
    band_stats[2].qsos = 1;
    band_stats[2].points = 1;
    band_charts[2].cells[0] = 1;
    // Summing every slot instead of the first two would give 3 QSOs, 3 points and 3 in chart cell
    // 0.
    complete();
    EXPECT_EQ(total_stats.qsos, 2);
    EXPECT_EQ(total_stats.points, 2);
    EXPECT_EQ(total_stats.mults, 2);
    EXPECT_EQ(total_chart.cells[0], 2u);
    EXPECT_EQ(total_qsos_with(t, 1), 1);
    EXPECT_EQ(total_qsos_with(t, 3), 0);
    EXPECT_EQ(band_stats[2].mults, 0);  // not completed
    EXPECT_EQ(band_stats[2].ratio, 0.0f);
}

TEST_F(TallyRun, TotalTimeChartCellNeverWraps) {
    // The sum, 300, is more than eight bits hold; such a cell would wrap to 44.
    band_charts[0].cells[10] = 200;
    band_charts[1].cells[10] = 100;
    complete();
    EXPECT_EQ(total_chart.cells[10], 300u);
}

TEST_F(TallyRun, TimeChartCellCountsPastEightBits) {
    // Here a band's own cell passes 255 by counting one QSO at a time, not by adding up bands.
    for (int i = 0; i < 300; ++i) tally_qso(t, 1, 1, 0, 2, 3);
    EXPECT_EQ(band_charts[1].cells[2 * kTenMinuteSlots + 3], 300u);
}

// Made again for another contest, every value is zero, the hour flags too.
TEST(TallyMake, ClearsEveryField) {
    Tally t;
    ASSERT_TRUE(make_tally(t, 6, kAreaCount));
    for (int b = 0; b < 6; ++b)
        for (int a = 0; a < kAreaCount; ++a)
            for (int h = 0; h < kHourSlots; ++h) tally_qso(t, b, 5, a, h, 5);
    complete_tally(t);
    // Slot 6 lies past the six bands in use, so tallying never touches it. Filling it directly
    // shows whether making the tally clears the unused slots too.
    std::memset(&t.band_stats[6], 0x7f, sizeof t.band_stats[6]);
    std::memset(&t.band_charts[6], 0xff, sizeof t.band_charts[6]);
    // The second contest is smaller, so clearing only its own two bands would leave old values in
    // the others.
    ASSERT_TRUE(make_tally(t, 2, 62));
    EXPECT_EQ(t.band_count, 2);
    EXPECT_EQ(t.mult_count, 62);
    for (const BandStats* stats = t.band_stats; stats != t.band_stats + kBandSlots + 1; ++stats) {
        const BandStats& s = stats == t.band_stats + kBandSlots ? t.total_stats : *stats;
        EXPECT_EQ(s.qsos, 0);
        EXPECT_EQ(s.points, 0);
        EXPECT_EQ(s.mults, 0);
        EXPECT_EQ(s.p_per_m, 0.0f);
        EXPECT_EQ(s.q_per_m, 0.0f);
        EXPECT_EQ(s.m_per_q, 0.0f);
        EXPECT_EQ(s.ratio, 0.0f);
    }
    for (const TimeChart& chart : t.band_charts)
        for (std::uint32_t cell : chart.cells) ASSERT_EQ(cell, 0u);
    for (std::uint32_t cell : t.total_chart.cells) ASSERT_EQ(cell, 0u);
    // The lookups keep to the 62 codes and 2 bands the tally was just made for.
    for (int a = 0; a < 62; ++a) {
        ASSERT_EQ(total_qsos_with(t, a), 0);
        for (int b = 0; b < 2; ++b) {
            ASSERT_EQ(qsos_with(t, b, a), 0);
            for (int h = 0; h < kHourSlots; ++h) ASSERT_FALSE(worked_in_hour(t, b, a, h));
        }
    }
}

// Codes and bands have places of their own: the last code of the last band
// is not the first of the total, nor another band's.
TEST(TallyFlags, EachBandAndCodeHasItsOwnPlace) {
    Tally t;
    ASSERT_TRUE(make_tally(t, 2, kAreaCount));
    tally_qso(t, 1, 5, 71, 23, 5);
    EXPECT_TRUE(worked_in_hour(t, 1, 71, 23));
    EXPECT_FALSE(worked_in_hour(t, 1, 71, 22));
    EXPECT_FALSE(worked_in_hour(t, 0, 71, 23));
    EXPECT_EQ(qsos_with(t, 1, 71), 1);
    EXPECT_EQ(qsos_with(t, 0, 71), 0);
    EXPECT_EQ(total_qsos_with(t, 0), 0);
    // The per-area totals are filled by complete_tally, not while QSOs are tallied.
    EXPECT_EQ(total_qsos_with(t, 71), 0);  // until completed
    complete_tally(t);
    EXPECT_EQ(total_qsos_with(t, 71), 1);
    EXPECT_EQ(t.total_stats.mults, 1);
}

// More codes than the original table had (areas and zones of a newer
// contest): each counts, on every band.
TEST(TallyFlags, ContestWithMoreCodesThanTheTable) {
    Tally t;
    ASSERT_TRUE(make_tally(t, 6, 106));
    // On each band 66 codes earn 1 point and the other 40 earn 2, 146 points in all.
    for (int b = 0; b < 6; ++b)
        for (int c = 0; c < 106; ++c) tally_qso(t, b, c < 66 ? 1 : 2, c, c % kHourSlots, 0);
    complete_tally(t);
    EXPECT_EQ(t.band_stats[5].mults, 106);
    EXPECT_EQ(t.band_stats[5].points, 66 + 2 * 40);
    // 6 bands x 106 codes, since a code counts once per band.
    EXPECT_EQ(t.total_stats.mults, 636);
    EXPECT_EQ(t.total_stats.points, 6 * 146);
    EXPECT_EQ(total_qsos_with(t, 105), 6);
    EXPECT_TRUE(worked_in_hour(t, 5, 105, 105 % kHourSlots));
    EXPECT_EQ(contest_score(t.total_stats), 876LL * 636);
}

TEST(ContestScore, IsTheWholeProduct) {
    struct Case {
        std::int32_t points;
        std::int32_t mults;
        std::int64_t score;
    };
    const Case cases[] = {
        {500, 100, 50000},
        {36, 21, 756},
        {0, 12, 0},
        {32767, 32767, 1073676289},
        // Past 32 bits: 3,000,000 x 1,000 and the largest counts.
        {3000000, 1000, 3000000000},
        {2147483647, 2147483647, 4611686014132420609},
    };
    // The product has to be formed in 64 bits: 3,000,000 x 1,000 is already more than
    // 2,147,483,647, and the largest pair stays just below 2^62, so it still fits.
    for (const Case& c : cases) {
        BandStats total{};
        total.points = c.points;
        total.mults = c.mults;
        EXPECT_EQ(contest_score(total), c.score) << c.points << " x " << c.mults;
    }
}

}  // namespace
