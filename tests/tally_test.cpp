// Tallies: filling per QSO, totals, multipliers, quotients and the score.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "run.h"
#include "tally.h"

namespace {

// Feeds small hand-made lists of QSOs through the tally functions and compares counts, quotients
// and scores with values worked out by hand. Each QSO goes into three per-band records: the band
// statistics, a chart of ten-minute cells and a block of area counts and hour flags. The fixture
// clears these first, then completes them in a fixed order, since the quotients depend on finished
// counts. Tests that look at raw cells or flags can skip that completion, while those on
// multipliers, quotients or totals need it. The last tests call the clearing, flag and score
// functions without the fixture.
struct Qso {
    int band;
    int points;
    int area;
    int hour;
    int slot;
};

// The run's tally objects, completed as the run driver does it.
class TallyRun : public ::testing::Test {
protected:
    // All slots are cleared, not just those the contest uses, because a test may tally a band
    // outside the contest and expect its untouched fields to be zero.
    void SetUp() override {
        set_defaults(settings);
        for (int i = 0; i < kBandSlots; ++i) {
            clear_band_stats(band_stats[i]);
            clear_time_chart(band_charts[i]);
            clear_multi_block(band_blocks[i]);
        }
        clear_band_stats(total_stats);
        clear_time_chart(total_chart);
        clear_multi_block(total_block);
    }

    // May be called before complete only, as the totals are not updated here. The casts narrow to
    // the parameter types, so the values in a Qso have to fit them.
    void tally(const std::vector<Qso>& qsos) {
        for (const Qso& q : qsos) {
            const auto band = static_cast<std::uint8_t>(q.band);
            tally_points(band, static_cast<std::int8_t>(q.points), band_stats);
            tally_time(band, static_cast<std::int16_t>(q.hour), static_cast<std::int16_t>(q.slot),
                       band_charts);
            tally_area(band, static_cast<std::uint8_t>(q.area), static_cast<std::int16_t>(q.hour),
                       band_blocks);
        }
    }

    // The order matters: finish_band_stats sees one band and its block but no totals, so a band's
    // share of all QSOs needs finish_total_stats, which gets both and runs last.
    void complete() {
        sum_band_totals(band_stats, total_stats, band_charts, total_chart, band_blocks, total_block,
                        settings);
        // Stops at the contest's band count, so later slots keep their tallied counts but get no
        // multipliers.
        for (int i = 0; i < settings.band_count; ++i) finish_band_stats(band_stats[i], band_blocks[i]);
        finish_total_stats(band_stats, total_stats, settings);
    }

    Settings settings{};
    // Slot i of the three arrays belongs to the same band, counted from the contest's first band
    // rather than from the start of the band table.
    BandStats band_stats[kBandSlots];
    TimeChart band_charts[kBandSlots];
    MultiBlock band_blocks[kBandSlots];
    BandStats total_stats;
    TimeChart total_chart;
    MultiBlock total_block;
};

TEST_F(TallyRun, QuotientsOfTenQsosFourteenPointsEightAreas) {
    // Band 1: ten QSOs with areas 0..7, areas 0 and 1 twice; one QSO is worth 5.
    std::vector<Qso> qsos;
    // Nine QSOs at 1 point and one at 5 make 14 points; i % 8 runs through 0 to 7 and then repeats
    // 0 and 1, giving 8 multipliers.
    for (int i = 0; i < 10; ++i) qsos.push_back({1, i == 9 ? 5 : 1, i % 8, i, 0});
    // Band 2 brings the total to 40 QSOs.
    for (int i = 0; i < 30; ++i) qsos.push_back({2, 1, 20, 3, 2});
    tally(qsos);
    complete();

    const BandStats& b = band_stats[1];
    EXPECT_EQ(b.qsos, 10);
    EXPECT_EQ(b.points, 14);
    EXPECT_EQ(b.mults, 8);
    // 14 / 8 and 10 / 8 are exact in binary, so plain equality is enough.
    EXPECT_EQ(b.p_per_m, 1.75f);
    EXPECT_EQ(b.q_per_m, 1.25f);
    // Multipliers over points, not over QSOs.
    EXPECT_EQ(b.m_per_q, static_cast<float>(8.0 / 14.0));
    EXPECT_FLOAT_EQ(b.m_per_q, 0.5714286f);
    // 10 of the 40 QSOs.
    EXPECT_EQ(b.ratio, 0.25f);

    EXPECT_EQ(total_stats.qsos, 40);
    EXPECT_EQ(total_stats.points, 44);
    // Eight areas on band 1 plus the single area 20 on band 2.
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
    EXPECT_EQ(band_blocks[0].qsos_per_area[30], 2);
    // Flags are stored by area, then hour, so area 30 owns kHourSlots cells in a row. Checking the
    // whole row shows that no other hour was marked.
    for (int h = 0; h < kHourSlots; ++h)
        EXPECT_EQ(band_blocks[0].worked_in_hour[30 * kHourSlots + h], (h == 2 || h == 7) ? 1 : 0)
            << "hour " << h;
    EXPECT_EQ(band_stats[0].mults, 1);
    EXPECT_EQ(band_stats[0].q_per_m, 2.0f);
}

// Three QSOs with one area in the same hour but in different ten-minute slots: the flag stays 1
// while the area count rises to 3.
TEST_F(TallyRun, HourFlagIsSetNotCounted) {
    tally({{0, 1, 5, 4, 0}, {0, 1, 5, 4, 3}, {0, 1, 5, 4, 5}});
    EXPECT_EQ(band_blocks[0].worked_in_hour[5 * kHourSlots + 4], 1);
    EXPECT_EQ(band_blocks[0].qsos_per_area[5], 3);
}

TEST_F(TallyRun, AreaOnTwoBandsCountsTwiceInTotalMults) {
    tally({{0, 1, 12, 0, 0}, {3, 1, 12, 1, 0}});
    complete();
    EXPECT_EQ(band_stats[0].mults, 1);
    EXPECT_EQ(band_stats[3].mults, 1);
    // Total multipliers are the sum over bands. Counting the non-zero areas of the total block
    // would give 1 here, since both QSOs are merged into area 12 there. The score is then 2 points
    // x 2 multipliers.
    EXPECT_EQ(total_stats.mults, 2);
    EXPECT_EQ(total_block.qsos_per_area[12], 2);
    EXPECT_EQ(contest_score(total_stats), 4);
}

TEST_F(TallyRun, BandWithoutQsosKeepsZeroQuotients) {
    tally({{0, 5, 66, 0, 0}, {0, 1, 22, 0, 1}});
    complete();
    // Band 4 has no multipliers and no points to divide by. A plain 0 / 0 would give NaN, which
    // never compares equal to 0.
    const BandStats& empty = band_stats[4];
    EXPECT_EQ(empty.qsos, 0);
    EXPECT_EQ(empty.mults, 0);
    EXPECT_EQ(empty.p_per_m, 0.0f);
    EXPECT_EQ(empty.q_per_m, 0.0f);
    EXPECT_EQ(empty.m_per_q, 0.0f);
    EXPECT_EQ(empty.ratio, 0.0f);
    EXPECT_EQ(band_stats[0].ratio, 1.0f);
}

// The total's ratio is fixed at 1, not computed from its count, whereas a band's ratio falls to 0
// when there are no QSOs at all.
TEST_F(TallyRun, TotalRatioIsOneEvenWithoutQsos) {
    complete();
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
    // The cell is hour * 6 + slot: hour 23, slot 5 gives 143, and hour 1, slot 2 gives 8. Cell 13
    // is where the latter would land with hour and slot swapped.
    tally({{0, 1, 0, 23, 5}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 1, 2}});
    EXPECT_EQ(band_charts[0].cells[143], 1);  // the last cell
    EXPECT_EQ(band_charts[0].cells[0], 1);
    EXPECT_EQ(band_charts[1].cells[1 * 6 + 2], 1);
    EXPECT_EQ(band_charts[1].cells[2 * 6 + 1], 0);
    complete();
    EXPECT_EQ(total_chart.cells[0], 2);
    EXPECT_EQ(total_chart.cells[8], 1);
    EXPECT_EQ(total_chart.cells[143], 1);
}

TEST_F(TallyRun, TotalsCoverOnlyTheContestsBands) {
    apply_option(settings, "-KCWA");
    ASSERT_EQ(settings.band_count, 2);
    // KCWA has two bands, so the QSO on band 2 goes into its own slot but must not reach any
    // total.
    tally({{0, 1, 1, 0, 0}, {1, 1, 2, 0, 0}, {2, 1, 3, 0, 0}});
    complete();
    EXPECT_EQ(total_stats.qsos, 2);
    EXPECT_EQ(total_stats.mults, 2);
    EXPECT_EQ(total_chart.cells[0], 2);
    EXPECT_EQ(total_block.qsos_per_area[3], 0);
    EXPECT_EQ(band_stats[2].mults, 0);  // not completed
}

TEST_F(TallyRun, TotalTimeChartCellNeverWraps) {
    // Written straight into the cells: each value fits in eight bits, but their sum of 300 would
    // wrap to 44 there.
    band_charts[0].cells[10] = 200;
    band_charts[1].cells[10] = 100;
    complete();
    EXPECT_EQ(total_chart.cells[10], 300u);
}

TEST_F(TallyRun, TimeChartCellCountsPastEightBits) {
    for (int i = 0; i < 300; ++i) tally_time(1, 2, 3, band_charts);
    EXPECT_EQ(band_charts[1].cells[2 * kTenMinuteSlots + 3], 300u);
}

TEST(TallyClear, ClearsEveryField) {
    BandStats stats;
    TimeChart chart;
    MultiBlock block;
    // Non-zero filler in every byte, so a field that a clear function skips cannot pass by chance.
    std::memset(&stats, 0x7f, sizeof stats);
    std::memset(&chart, 0xff, sizeof chart);
    std::memset(&block, 0xff, sizeof block);
    clear_band_stats(stats);
    clear_time_chart(chart);
    clear_multi_block(block);
    EXPECT_EQ(stats.qsos, 0);
    EXPECT_EQ(stats.points, 0);
    EXPECT_EQ(stats.mults, 0);
    EXPECT_EQ(stats.p_per_m, 0.0f);
    EXPECT_EQ(stats.q_per_m, 0.0f);
    EXPECT_EQ(stats.m_per_q, 0.0f);
    EXPECT_EQ(stats.ratio, 0.0f);
    for (unsigned char cell : chart.cells) ASSERT_EQ(cell, 0);
    for (short count : block.qsos_per_area) ASSERT_EQ(count, 0);
    for (unsigned char flag : block.worked_in_hour) ASSERT_EQ(flag, 0);
}

TEST(TallyFlags, AreaMajorFlagIndex) {
    MultiBlock blocks[2];
    clear_multi_block(blocks[0]);
    clear_multi_block(blocks[1]);
    // The last area and the last hour hit the final flag, 71 * 24 + 23 = 1727. Block 0 must stay
    // empty, which shows that the band picks the block.
    tally_area(1, 71, 23, blocks);
    EXPECT_EQ(blocks[1].worked_in_hour[71 * 24 + 23], 1);
    EXPECT_EQ(blocks[1].qsos_per_area[71], 1);
    EXPECT_EQ(blocks[0].qsos_per_area[71], 0);
}

TEST(ContestScore, IsTheWholeProduct) {
    struct Case {
        std::int32_t points;
        std::int32_t mults;
        std::int64_t score;
    };
    // 32767 x 32767 still fits in 32 bits, but 3,000,000,000 exceeds 2,147,483,647, so the factors
    // must be widened before multiplying. The largest product still fits in a signed 64-bit
    // integer.
    const Case cases[] = {
        {500, 100, 50000},
        {36, 21, 756},
        {0, 12, 0},
        {32767, 32767, 1073676289},
        // Past 32 bits: 3,000,000 x 1,000 and the largest counts.
        {3000000, 1000, 3000000000},
        {2147483647, 2147483647, 4611686014132420609},
    };
    for (const Case& c : cases) {
        BandStats total{};
        total.points = c.points;
        total.mults = c.mults;
        EXPECT_EQ(contest_score(total), c.score) << c.points << " x " << c.mults;
    }
}

}  // namespace
