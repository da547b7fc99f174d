// The multiplier list (.mls): QSOs per area and band with the area names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "platform.h"
#include "report.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"
#include "texts.h"

namespace {

// Checks the multiplier list by rebuilding the whole expected page. QSO counts go straight into
// the tally through work(), without call checks, and the written report is compared with the page
// from expected_report(), which takes worked rows from the test and generates a dashed or zero row
// for the other areas of the contest. Tests name areas by code: area() turns a code into its index
// and code_of() turns it back. An unknown code is recorded as a failure and then counted as area
// 0, so the test runs on and may show further mismatches.
int area(const char* code) {
    for (int a = 0; a < 72; ++a)
        if (std::strncmp(kAreaCodes + 2 * a, code, 2) == 0) return a;
    ADD_FAILURE() << "no area " << code;
    return 0;
}

std::string code_of(int a) { return std::string(kAreaCodes + 2 * a, 2); }
std::string name(const std::string& code) {
    for (const texts::AreaName& row : texts::kAreaNames)
        if (row.code == code) return std::string(row.name.sjis);
    ADD_FAILURE() << "no name for " << code;
    return "";
}

// The row of a domestic area without QSOs: dashes (zeros with -0) in every
// band and in Sum.
std::string idle_row(int a, int bands, bool zero) {
    // The leading :: is needed because the new variable already hides the function in its own
    // initializer.
    const std::string name = ::name(code_of(a));
    // Both forms take six bytes, but the dashes end one byte earlier than a digit, which is why a
    // number after a dash looks pushed to the right.
    const std::string cell = zero ? "     0" : "   -- ";
    // Code and name fill 16 bytes: 2 + 2 + 2, six for the name, then 4. A stored name longer than
    // six bytes would make the unsigned subtraction wrap and the string constructor throw.
    std::string row = "  " + code_of(a) + "  " + name + std::string(6 - name.size(), ' ') + "    ";
    for (int b = 0; b < bands; ++b) row += cell;
    // Two more blanks set Sum apart, so a KCJ row is 16 + 6 * 6 + 8 = 60 bytes.
    return row + "  " + cell + "\n";
}

// One page to compare with. The flag zero must match the show_zero setting of the test, since it
// shapes the rows generated for idle areas.
struct Expected {
    ContestVariant contest;
    bool zero;
    std::string head;                      // without its line end
    std::size_t width;
    std::map<std::string, std::string> worked;  // code -> row, without line end
    std::string total;
};

std::string expected_report(const Expected& e, int bands) {
    const std::string rule = std::string(e.width, '-') + "\n";
    std::string text = "Multi list\n\n" + e.head + "\n" + rule;
    // Rows follow the area order of the contest, not the alphabetical order of the map. A code in
    // worked that the contest does not show is never looked up and goes unnoticed here.
    for (int a : contest_areas(e.contest)) {
        auto it = e.worked.find(code_of(a));
        text += it != e.worked.end() ? it->second + "\n" : idle_row(a, bands, e.zero);
    }
    return crlf(text + rule + e.total + "\n\n");
}

// Every line from the column head to the Total row is one table width.
void expect_table_width(const std::string& report, std::size_t width) {
    // Text after the last line end is not collected, so the closing empty line of the report
    // becomes the last element.
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = report.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(report.substr(from, at - from));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Multi list");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines.back(), "");
    for (std::size_t i = 2; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), width) << "line " << i << ": " << lines[i];
}

class MlsReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The KCJ tests do not call contest(), so they rely on KCJ being the default.
        set_defaults(settings);
        ASSERT_TRUE(make_tally(tally, kBandSlots, kAreaCount));
    }

    void contest(ContestVariant variant) { set_contest(settings, variant); }

    // n QSOs with the area on the band, counted in the band, the total and
    // the band's QSO count as the tallies would.
    void work(int band, const char* code, int n) {
        const int a = area(code);
        // Cell, area sum and band count are stored separately, so one call raises all three;
        // otherwise the tally would contradict itself.
        qsos_with(tally, band, a) += n;
        total_qsos_with(tally, a) += n;
        tally.band_stats[band].qsos += n;
    }

    std::string write() {
        return write_to_string(
            [this](TextFile& file) { write_mls_report(file, tally, settings); });
    }

    // The KCJ run of the sample: the rows shown there, and the rest of the
    // band totals on Tokyo.
    void fill_kcj_sample() {
        struct Fill {
            const char* code;
            int per_band[6];
        };
        // The columns add up to the Total row: for 14 MHz 3 + 4 + 73 + 4 + 2 + 4 + 12 + 1 + 3 =
        // 106. SA is not in the table and stays without QSOs.
        const Fill fills[] = {
            {"SY", {0, 2, 2, 3, 4, 0}},   {"RM", {0, 1, 1, 4, 1, 0}}, {"TK", {0, 80, 72, 73, 78, 0}},
            {"ON", {0, 0, 3, 4, 3, 0}},   {"AS", {0, 4, 5, 2, 0, 0}}, {"NA", {0, 0, 1, 4, 0, 0}},
            {"EU", {0, 2, 3, 12, 3, 0}},  {"AF", {0, 2, 0, 1, 2, 0}}, {"OC", {0, 2, 2, 3, 2, 0}},
        };
        for (const Fill& f : fills)
            for (int b = 0; b < 6; ++b)
                if (f.per_band[b] != 0) work(b, f.code, f.per_band[b]);
    }

    Settings settings{};
    Tally tally;
};

const char* const kKcjHead = "Mult.              1.9   3.5     7    14    21    28     Sum";
const char* const kKcjTotal = "Total                0    93    89   106    93     0     381";

// ヨーロッパ, アフリカ and オセアニア are completed behind the stored names.
const std::string kEurope = name("EU") + "\x83\x62\x83\x70";
// The stored names of these three continents have six bytes; four more fill the ten up to the
// first band cell, here two bytes of text and two blanks.
const std::string kAfrica = name("AF") + "\x83\x4a  ";
const std::string kOceania = name("OC") + "\x83\x6a\x83\x41";

TEST_F(MlsReport, KcjSampleWithDashes) {
    fill_kcj_sample();
    // Sum adds across the bands: SY has 2 + 2 + 3 + 4 = 11. The Total row keeps its 0 for 1.9 and
    // 28 MHz even where the cells show dashes.
    Expected e{KCJ, false, kKcjHead, 60, {
        {"SY", "  SY  " + name("SY") + "         --      2     2     3     4   --       11"},
        {"RM", "  RM  " + name("RM") + "         --      1     1     4     1   --        7"},
        {"TK", "  TK  " + name("TK") + "         --     80    72    73    78   --      303"},
        {"ON", "  ON  " + name("ON") + "         --    --      3     4     3   --       10"},
        {"AS", "  AS  " + name("AS") + "       --      4     5     2   --    --       11"},
        {"NA", "  NA  " + name("NA") + "         --    --      1     4   --    --        5"},
        {"SA", "  SA  " + name("SA") + "         --    --    --    --    --    --      -- "},
        {"EU", "  EU  " + kEurope + "   --      2     3    12     3   --       20"},
        {"AF", "  AF  " + kAfrica + "   --      2   --      1     2   --        5"},
        {"OC", "  OC  " + kOceania + "   --      2     2     3     2   --        9"},
    }, kKcjTotal};
    const std::string report = write();
    EXPECT_EQ(report, expected_report(e, 6));
    expect_table_width(report, 60);
}

TEST_F(MlsReport, KcjSampleWithZeros) {
    fill_kcj_sample();
    // The tally is the same as with dashes; the setting changes empty cells and an empty Sum,
    // while the Total row stays as it was.
    settings.reports.show_zero = 1;
    Expected e{KCJ, true, kKcjHead, 60, {
        {"SY", "  SY  " + name("SY") + "           0     2     2     3     4     0      11"},
        {"RM", "  RM  " + name("RM") + "           0     1     1     4     1     0       7"},
        {"TK", "  TK  " + name("TK") + "           0    80    72    73    78     0     303"},
        {"ON", "  ON  " + name("ON") + "           0     0     3     4     3     0      10"},
        {"AS", "  AS  " + name("AS") + "         0     4     5     2     0     0      11"},
        {"NA", "  NA  " + name("NA") + "           0     0     1     4     0     0       5"},
        {"SA", "  SA  " + name("SA") + "           0     0     0     0     0     0       0"},
        {"EU", "  EU  " + kEurope + "     0     2     3    12     3     0      20"},
        {"AF", "  AF  " + kAfrica + "     0     2     0     1     2     0       5"},
        {"OC", "  OC  " + kOceania + "     0     2     2     3     2     0       9"},
    }, kKcjTotal};
    const std::string report = write();
    EXPECT_EQ(report, expected_report(e, 6));
    expect_table_width(report, 60);
}

// The other contests: their band columns, their rows, and numbers in the
// Total row for bands without QSOs.
TEST_F(MlsReport, VuTable) {
    contest(VU);
    work(0, "SY", 1);
    work(3, "OG", 3);
    work(6, "ON", 2);
    work(0, "ON", 4);
    Expected e{VU, false,
        "Mult.               50   144   430  1200  2400  5600   10G     Sum", 66, {
        {"SY", "  SY  " + name("SY") + "           1   --    --    --    --    --    --        1"},
        {"OG", "  OG  " + name("OG") + "    " "   --    --    --      3   --    --    --        3"},
        {"ON", "  ON  " + name("ON") + "           4   --    --    --    --    --      2       6"},
    }, "Total                5     0     0     3     0     0     2      10"};
    const std::string report = write();
    EXPECT_EQ(report, expected_report(e, 7));
    expect_table_width(report, 66);
    // The blanks on both sides bind the search to the code column. VU leaves out these continents
    // and MT but keeps ON.
    for (const char* continent : {"  AS  ", "  NA  ", "  SA  ", "  EU  ", "  AF  ", "  OC  ", "  MT  "})
        EXPECT_EQ(report.find(continent), std::string::npos) << continent;
}

TEST_F(MlsReport, KcwaTableWithZeros) {
    contest(KCWA);
    settings.reports.show_zero = 1;
    work(0, "MT", 1);
    work(1, "OG", 2);
    work(0, "KG", 1);
    work(1, "KG", 1);
    Expected e{KCWA, true, "Mult.              3.5     7     Sum", 36, {
        {"OG", "  OG  " + name("OG") + "    " "     0     2       2"},
        {"MT", "  MT  " + name("MT") + "    " "     1     0       1"},
        {"KG", "  KG  " + name("KG") + "    " "     1     1       2"},
    }, "Total                2     3       5"};
    const std::string report = write();
    EXPECT_EQ(report, expected_report(e, 2));
    expect_table_width(report, 36);
    // KCWA lists MT, which the other two contests leave out, and in turn drops OH, MY, HJ, TM and
    // the continents.
    for (const char* gone : {"  OH  ", "  MY  ", "  HJ  ", "  TM  ", "  AS  "})
        EXPECT_EQ(report.find(gone), std::string::npos) << gone;
}

// No QSO at all: every cell a dash, the Total row still all numbers.
TEST_F(MlsReport, EmptyKcwaRun) {
    contest(KCWA);
    // With no worked rows given, expected_report() generates each area row with dashes.
    Expected e{KCWA, false, "Mult.              3.5     7     Sum", 36, {},
               "Total                0     0       0"};
    EXPECT_EQ(write(), expected_report(e, 2));
}

}  // namespace
