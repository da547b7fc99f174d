// The multiplier map (.mmp): worked areas per band, the band groups (-MC)
// and the hour maps (-M+).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "platform.h"
#include "report.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"

namespace {

// A map row of dots with stars in the given columns.
std::string stars(std::size_t width, std::vector<std::size_t> columns) {
    // Columns are not range checked, so each must be below width; an empty list gives a row of
    // dots.
    std::string row(width, '.');
    for (std::size_t c : columns) row[c] = '*';
    return row;
}

// Codes are read downwards, after five blanks that match the band label: S over Y is column 0. KCJ
// shows 71 areas, with the six continents last and no MT.
const std::string kKcjHeader =
    "     SRKASINSTKHIHOAIAYMFNNTOMHOKCSITGYSGAMKSNOWHTFIOSYTHKTEKFSNTKOMKOANSEAO\n"
    "     YMKBCSMBCRDRYMMTTMGSINKHYJGNBTBGMNOFCETIRSKGYIKYNGTSASHCOGSMMTZGNSAAUFC\n";
// 65 areas: the KCJ row without the continents, so the columns up to ON, the last one, are the
// same in both.
const std::string kVuHeader =
    "     SRKASINSTKHIHOAIAYMFNNTOMHOKCSITGYSGAMKSNOWHTFIOSYTHKTEKFSNTKOMKO\n"
    "     YMKBCSMBCRDRYMMTTMGSINKHYJGNBTBGMNOFCETIRSKGYIKYNGTSASHCOGSMMTZGN\n";
// 62 areas: OH, MY, HJ, TM and the continents are gone and MT stands behind OG. Columns therefore
// shift: TK is 22 in all three maps, but OG moves from 26 to 23.
const std::string kKcwaHeader =
    "     SRKASINSTKHIHOAIAYMFNNTOMKCSITGYSGAMKSNOWHTFIOSYTHKTEKFSNKOMKO\n"
    "     YMKBCSMBCRDRYMMTTMGSINKGTNBTBGMNOFCETIRSKGYIKYNGTSASHCOGSMTZGN\n";

class MmpReport : public ::testing::Test {
protected:
    void SetUp() override {
        set_defaults(settings);
        ASSERT_TRUE(make_tally(tally, kBandSlots, kAreaCount));
    }

    // Sets the contest and the column table together and must run before work(): columns is empty
    // until then, and its at() would throw.
    void contest(ContestVariant variant) {
        set_contest(settings, variant);
        // The map column of an area is its position among those shown.
        columns = contest_areas(variant);
    }

    // One QSO with the area in map column `column` on the band in the hour.
    void work(int band, std::size_t column, int hour) {
        // Tests speak of map columns, the tally of area indices: column 27 of the KCJ map is KN,
        // whose index is 28, because MT keeps its index without being shown.
        const int a = columns.at(column);
        ++qsos_with(tally, band, a);
        // Hours count from the contest start, so 0 means 21 o'clock in KCJ and VU and 10 o'clock
        // in KCWA. The flag stays 1 however often the area is worked in that hour.
        hour_flag(tally, band, a, hour) = 1;
        ++tally.band_stats[band].qsos;
    }

    // One QSO per star of an hour map, hour by hour.
    void work_hour_map(int band, const std::vector<std::string>& rows) {
        // The row number is the hour index and the position in the row is the map column, so a
        // pattern can be given in the same form as the expected hour map prints it.
        for (std::size_t h = 0; h < rows.size(); ++h)
            for (std::size_t c = 0; c < rows[h].size(); ++c)
                if (rows[h][c] == '*') work(band, c, static_cast<int>(h));
    }

    std::string write() {
        return write_to_string(
            [this](TextFile& file) { write_mmp_report(file, tally, settings); });
    }

    Settings settings{};
    std::vector<int> columns;
    Tally tally;
};

// ---- the KCWA run of the sample

const std::vector<std::string> kKcwaHours35 = {
    ".*.....*......................*.....*............**...*.......",
    ".*....*......................*...*....................*...*...",
    "*...*...............................*.*.............*.........",
    "...*...........*.......*.......*..*.....*................*....",
    ".......*.....*.........*................*.*......**..*...*....",
    "*..........*..*................................*..*.*.........",
    "....*....*...*.............*.**.......***..*..............*...",
    "...**.......*...........*......................*.*............",
    ".....*................*........*.......*..*...................",
    "**............**......**......*........*.....*.......*........",
};

// 7 MHz: every area of its map row at 10 o'clock, SY again at 19, IS at 14.
const std::string kKcwaRow7 = "*....*.*....*..**......*.....**.**....**.*...*.**.*.*.*...**..";
// Ten rows, one per contest hour from 10 to 19 o'clock. IS and SY already have a star in the first
// row, so their second hour must not change the band's map row.
const std::vector<std::string> kKcwaHours7 = {
    kKcwaRow7, stars(62, {}), stars(62, {}), stars(62, {}), stars(62, {5}),
    stars(62, {}), stars(62, {}), stars(62, {}), stars(62, {}), stars(62, {0}),
};

// The 3.5 MHz row is the union of its ten hour rows: RM is worked at 10, 11 and 19 o'clock and
// still gets one star, in column 1.
const std::string kKcwaMap =
    "Multi map\n\n" + kKcwaHeader +
    " 3.5 **.*****.*.*****......***..*.***.**.*.***.**.*.*.**.***..**...\n"
    "   7 *....*.*....*..**......*.....**.**....**.*...*.**.*.*.*...**..\n"
    "\n";

const std::string kKcwaGroups =
    "2Bands: SY IS SB HY IT OG TG GM GF NR OS OY YG KA EH FO OT\n"
    "1Band : RM AB SC NM KR IR OM AM AT TK MT ST YN SO AC KT WK HG TY FI TT HS KC\n"
    "      : KM MZ\n"
    "0Bands: KK TC HD YM MG FS NI NN KN CB IB ME SI IK SN TS SG NS KG ON\n"
    "\n";

// An hour map repeats the area header under its own title and ends with an empty line, so the
// sections can be joined by plain concatenation.
const std::string kKcwaHourMap35 =
    "[ 3.5MHz]\n" + kKcwaHeader +
    "[10] .*.....*......................*.....*............**...*.......\n"
    "[11] .*....*......................*...*....................*...*...\n"
    "[12] *...*...............................*.*.............*.........\n"
    "[13] ...*...........*.......*.......*..*.....*................*....\n"
    "[14] .......*.....*.........*................*.*......**..*...*....\n"
    "[15] *..........*..*................................*..*.*.........\n"
    "[16] ....*....*...*.............*.**.......***..*..............*...\n"
    "[17] ...**.......*...........*......................*.*............\n"
    "[18] .....*................*........*.......*..*...................\n"
    "[19] **............**......**......*........*.....*.......*........\n"
    "\n";

// Hours without QSOs keep a dotted row as long as the band has a QSO at all.
const std::string kKcwaHourMap7 =
    "[   7MHz]\n" + kKcwaHeader +
    "[10] *....*.*....*..**......*.....**.**....**.*...*.**.*.*.*...**..\n"
    "[11] ..............................................................\n"
    "[12] ..............................................................\n"
    "[13] ..............................................................\n"
    "[14] .....*........................................................\n"
    "[15] ..............................................................\n"
    "[16] ..............................................................\n"
    "[17] ..............................................................\n"
    "[18] ..............................................................\n"
    "[19] *.............................................................\n"
    "\n";

TEST_F(MmpReport, KcwaSampleWithEachSection) {
    struct Case {
        std::uint8_t band_list;
        MmpMode mode;
        std::string expected;
    };
    // The two options work independently: with both on, the groups come between the map and the
    // hour maps.
    const Case cases[] = {
        {0, MMP_MAP, kKcwaMap},
        {1, MMP_MAP, kKcwaMap + kKcwaGroups},
        {0, MMP_HOUR_MAPS, kKcwaMap + kKcwaHourMap35 + kKcwaHourMap7},
        {1, MMP_HOUR_MAPS, kKcwaMap + kKcwaGroups + kKcwaHourMap35 + kKcwaHourMap7},
    };
    contest(KCWA);
    work_hour_map(0, kKcwaHours35);
    work_hour_map(1, kKcwaHours7);
    // The tally is filled once and written four times, so a report that changed it would spoil the
    // following cases.
    for (const Case& c : cases) {
        SCOPED_TRACE("-MC " + std::to_string(c.band_list) + ", mode " + std::to_string(c.mode));
        settings.reports.mmp_band_list = c.band_list;
        settings.reports.mmp_mode = c.mode;
        EXPECT_EQ(write(), crlf(c.expected));
    }
}

// ---- line breaks of the band groups

// The KCJ map rows when the first n areas were worked on 1.9 MHz only.
std::string kcj_map_first_worked(std::size_t n) {
    // n must not exceed 71, or the unsigned difference would wrap.
    std::string text = "Multi map\n\n" + kKcjHeader + " 1.9 " + std::string(n, '*') +
                       std::string(71 - n, '.') + "\n";
    for (const char* label : {" 3.5 ", "   7 ", "  14 ", "  21 ", "  28 "})
        text += label + std::string(71, '.') + "\n";
    return text + "\n";
}

TEST_F(MmpReport, BandGroupOfTwentyThreeAndTwentyFourAreas) {
    struct Case {
        std::size_t worked;
        std::string groups;
    };
    // A line takes 23 codes. With 23 worked the group ends exactly there, without an empty
    // continuation; the 24th opens one. The idle group shows the same limit: 48 = 23 + 23 + 2 and
    // 47 = 23 + 23 + 1.
    const Case cases[] = {
        {23,
         "1Band : SY RM KK AB SC IS NM SB TC KR HD IR HY OM AM IT AT YM MG FS NI NN TK\n"
         "0Bands: OH MY HJ OG KN CB ST IB TG GM YN SO GF AC ME KT SI NR OS WK HG TY FI\n"
         "      : IK OY SN YG TT HS KA TS EH KC FO SG NS TM KM OT MZ KG ON AS NA SA EU\n"
         "      : AF OC\n"
         "\n"},
        {24,
         "1Band : SY RM KK AB SC IS NM SB TC KR HD IR HY OM AM IT AT YM MG FS NI NN TK\n"
         "      : OH\n"
         "0Bands: MY HJ OG KN CB ST IB TG GM YN SO GF AC ME KT SI NR OS WK HG TY FI IK\n"
         "      : OY SN YG TT HS KA TS EH KC FO SG NS TM KM OT MZ KG ON AS NA SA EU AF\n"
         "      : OC\n"
         "\n"},
    };
    // mmp_mode keeps its default, which writes no hour maps.
    settings.reports.mmp_band_list = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worked);
        ASSERT_TRUE(make_tally(tally, kBandSlots, kAreaCount));
        contest(KCJ);
        for (std::size_t column = 0; column < c.worked; ++column) work(0, column, 0);
        EXPECT_EQ(write(), crlf(kcj_map_first_worked(c.worked) + c.groups));
    }
}

// An area on every band heads the groups; empty groups are left out.
TEST_F(MmpReport, GroupsSkipCountsWithoutAreas) {
    contest(KCJ);
    settings.reports.mmp_band_list = 1;
    for (int band = 0; band < 6; ++band) work(band, 70, 5);  // OC everywhere
    work(2, 0, 1);                                          // SY on 7 MHz only
    std::string expected = "Multi map\n\n" + kKcjHeader;
    const char* labels[] = {" 1.9 ", " 3.5 ", "   7 ", "  14 ", "  21 ", "  28 "};
    for (int band = 0; band < 6; ++band)
        expected += labels[band] + stars(71, band == 2 ? std::vector<std::size_t>{0, 70}
                                                       : std::vector<std::size_t>{70}) + "\n";
    // No lines appear for five down to two bands. The 69 remaining areas fill three lines of 23
    // exactly, so no fourth line follows.
    expected +=
        "\n"
        "6Bands: OC\n"
        "1Band : SY\n"
        "0Bands: RM KK AB SC IS NM SB TC KR HD IR HY OM AM IT AT YM MG FS NI NN TK OH\n"
        "      : MY HJ OG KN CB ST IB TG GM YN SO GF AC ME KT SI NR OS WK HG TY FI IK\n"
        "      : OY SN YG TT HS KA TS EH KC FO SG NS TM KM OT MZ KG ON AS NA SA EU AF\n"
        "\n";
    EXPECT_EQ(write(), crlf(expected));
}

// ---- hour maps

// KCJ hours start at 21 o'clock and wrap at midnight; bands without QSOs
// keep their dotted map row but get no hour map.
TEST_F(MmpReport, KcjHourMapWrapsAtMidnight) {
    contest(KCJ);
    settings.reports.mmp_mode = MMP_HOUR_MAPS;
    work(0, 0, 3);    // SY at 00 o'clock
    work(0, 70, 23);  // OC at 20 o'clock
    std::string expected = "Multi map\n\n" + kKcjHeader + " 1.9 " + stars(71, {0, 70}) + "\n";
    for (const char* label : {" 3.5 ", "   7 ", "  14 ", "  21 ", "  28 "})
        expected += label + stars(71, {}) + "\n";
    expected += "\n[ 1.9MHz]\n" + kKcjHeader;
    // The labels are spelled out rather than computed, so the report's wrap is not checked with
    // the same arithmetic: index 3 is 21 + 3 - 24 = 00 and index 23 is 21 + 23 - 24 = 20.
    const char* hours[] = {"21", "22", "23", "00", "01", "02", "03", "04", "05", "06", "07", "08",
                           "09", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
    for (int h = 0; h < 24; ++h) {
        std::vector<std::size_t> worked;
        if (h == 3) worked = {0};
        if (h == 23) worked = {70};
        expected += "[" + std::string(hours[h]) + "] " + stars(71, worked) + "\n";
    }
    expected += "\n";
    EXPECT_EQ(write(), crlf(expected));
}

// VU: 1200 MHz fills its title, 10 GHz is written with "Hz" and two blanks.
TEST_F(MmpReport, VuHourMapTitles) {
    contest(VU);
    settings.reports.mmp_mode = MMP_HOUR_MAPS;
    work(3, 22, 0);   // TK on 1200 MHz at 21 o'clock
    work(6, 64, 17);  // ON on 10 GHz at 14 o'clock
    std::string expected = "Multi map\n\n" + kVuHeader;
    // Band labels take four characters and a blank, so the map starts at the same column for 50
    // and 1200 alike.
    expected += "  50 " + stars(65, {}) + "\n";
    expected += " 144 " + stars(65, {}) + "\n";
    expected += " 430 " + stars(65, {}) + "\n";
    expected += "1200 " + stars(65, {22}) + "\n";
    expected += "2400 " + stars(65, {}) + "\n";
    expected += "5600 " + stars(65, {}) + "\n";
    expected += " 10G " + stars(65, {64}) + "\n";
    expected += "\n";
    // VU has 18 hours, so the table ends at 14: index 17 is 21 + 17 - 24 = 14, the last row.
    const char* hours[] = {"21", "22", "23", "00", "01", "02", "03", "04", "05",
                           "06", "07", "08", "09", "10", "11", "12", "13", "14"};
    struct HourMap {
        const char* title;
        int hour;
        std::size_t column;
    };
    // Hour maps come in band order; the five bands without QSOs have a row in the map above but
    // get none here.
    for (const HourMap& m : {HourMap{"[1200MHz]\n", 0, 22}, HourMap{"[  10GHz]\n", 17, 64}}) {
        expected += m.title + kVuHeader;
        for (int h = 0; h < 18; ++h)
            expected += "[" + std::string(hours[h]) + "] " +
                        stars(65, h == m.hour ? std::vector<std::size_t>{m.column}
                                              : std::vector<std::size_t>{}) +
                        "\n";
        expected += "\n";
    }
    EXPECT_EQ(write(), crlf(expected));
}

}  // namespace
