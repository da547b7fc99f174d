// Band information report: layout, cells and number formatting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform.h"
#include "report.h"
#include "run.h"
#include "test_support.h"

namespace {

// Fills the struct with exactly the figures passed in and derives none of them. A test can
// therefore pair counts with quotients that do not match, such as zero multipliers with a stored
// P/M of 3.0, to see which of them decides a cell.
BandStats stats(int qsos, int points, int mults, float p_per_m, float q_per_m, float m_per_q,
                float ratio) {
    BandStats s{};
    s.qsos = qsos;
    s.points = points;
    s.mults = mults;
    s.p_per_m = p_per_m;
    s.q_per_m = q_per_m;
    s.m_per_q = m_per_q;
    s.ratio = ratio;
    return s;
}

// Options are applied in order on top of the defaults, so contest({}) is the plain default setup:
// six bands from 1.9 to 28 MHz and the ratio shown in percent.
Settings contest(const std::vector<const char*>& options) {
    Settings settings;
    set_defaults(settings);
    for (const char* option : options) apply_option(settings, option);
    return settings;
}

// The bands pointer carries no length. How many entries become rows depends on the contest in the
// settings, so callers hand over a full array of kBandSlots entries whatever the contest.
std::string render(const BandStats* bands, const BandStats& total, const Settings& settings) {
    return write_to_string([&](TextFile& file) { write_ifo_report(file, bands, total, settings); });
}

// Written with bare line feeds; the report itself ends its lines in CR LF, so this text has to
// pass through crlf() before it is compared or measured.
const char kHead[] =
    "Band information\n"
    "\n"
    "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
    "--------------------------------------------------\n";
const char kRule[] = "--------------------------------------------------\n";
// What follows the seven-character label when a band has no QSOs. The two blanks at the end belong
// to the centred dash of the ratio cell and count in the byte comparison.
const char kEmptyRow[] = "    0      0     0    -     -     -     -  \n";

// Holds one consistent set of figures: the four active bands add up to the total in QSOs (8+12+3+1
// = 24), points (8+16+11+1 = 36) and multipliers (7+10+3+1 = 21). The end-to-end reference test
// must reach the same table from a log, so a change here has to be matched there.
class KcjSample : public ::testing::Test {
protected:
    void SetUp() override {
        bands[0] = stats(0, 0, 0, 0, 0, 0, 0);
        // The float divisors matter: 8 / 7 in integers would store 1 instead of 1.142857, which
        // prints as 1.14. The last figure is the band's share of all QSOs, 8 of 24, shown as
        // 33.3%.
        bands[1] = stats(8, 8, 7, 8 / 7.0f, 8 / 7.0f, 7 / 8.0f, 8 / 24.0f);
        bands[2] = stats(12, 16, 10, 1.6f, 1.2f, 0.625f, 0.5f);
        bands[3] = stats(3, 11, 3, 11 / 3.0f, 1.0f, 3 / 11.0f, 3 / 24.0f);
        bands[4] = stats(1, 1, 1, 1.0f, 1.0f, 1.0f, 1 / 24.0f);
        bands[5] = stats(0, 0, 0, 0, 0, 0, 0);
        total = stats(24, 36, 21, 36 / 21.0f, 24 / 21.0f, 21 / 36.0f, 1.0f);
    }

    // Value-initialised, so slots past the six set in SetUp stay zero.
    BandStats bands[kBandSlots]{};
    BandStats total{};
};

// The score is total points times total multipliers, 36 x 21 = 756. A share of exactly 1 prints as
// 100% without a decimal, while smaller shares keep one: 1/24 gives 4.2%.
TEST_F(KcjSample, MatchesTheSampleByteForByte) {
    const std::string expected = crlf(
        "Band information\n"
        "\n"
        "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
        "--------------------------------------------------\n"
        " 1.9MHz    0      0     0    -     -     -     -  \n"
        " 3.5MHz    8      8     7   1.14  1.14 0.875 33.3%\n"
        "   7MHz   12     16    10   1.60  1.20 0.625 50.0%\n"
        "  14MHz    3     11     3   3.67  1.00 0.273 12.5%\n"
        "  21MHz    1      1     1   1.00  1.00 1.000  4.2%\n"
        "  28MHz    0      0     0    -     -     -     -  \n"
        "--------------------------------------------------\n"
        "Total     24     36    21   1.71  1.14 0.583  100%\n"
        "CW Only                     Total score:       756\n"
        "\n");
    EXPECT_EQ(render(bands, total, contest({})), expected);
}

// -P changes the ratio column and nothing else: 1/24 now reads 0.042 and the total 1.000.
TEST_F(KcjSample, WithoutPercentShowsTheShareWithThreeDecimals) {
    const std::string expected = crlf(
        "Band information\n"
        "\n"
        "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
        "--------------------------------------------------\n"
        " 1.9MHz    0      0     0    -     -     -     -  \n"
        " 3.5MHz    8      8     7   1.14  1.14 0.875 0.333\n"
        "   7MHz   12     16    10   1.60  1.20 0.625 0.500\n"
        "  14MHz    3     11     3   3.67  1.00 0.273 0.125\n"
        "  21MHz    1      1     1   1.00  1.00 1.000 0.042\n"
        "  28MHz    0      0     0    -     -     -     -  \n"
        "--------------------------------------------------\n"
        "Total     24     36    21   1.71  1.14 0.583 1.000\n"
        "CW Only                     Total score:       756\n"
        "\n");
    EXPECT_EQ(render(bands, total, contest({"-P"})), expected);
}

TEST_F(KcjSample, AppendsAtTheCurrentEndOfTheFile) {
    ScratchDir dir;
    dir.write("LOG.ifo", "OLD\r\n");
    TextFile file;
    ASSERT_TRUE(file.open(dir.file("LOG.ifo").c_str(), TextFile::MODE_APPEND));
    write_ifo_report(file, bands, total, contest({}));
    // Closed before the file is read back, so that the comparison sees the finished file; a failed
    // close ends the test here.
    ASSERT_TRUE(file.close());
    const std::string report = dir.read("LOG.ifo");
    // 23 bytes are the old line (3 + CR LF = 5) plus the title line (16 + CR LF = 18). They show
    // that the old content survives and that the report starts right behind it, with no separator.
    EXPECT_EQ(report.substr(0, 23), "OLD\r\nBand information\r\n");
    EXPECT_EQ(report.size(), 5 + render(bands, total, contest({})).size());
}

// Figures wider than their columns push the rest of the line along, and a
// score past 32 bits comes out whole: 40,000,000 points times 500.
TEST(IfoReport, NumbersWiderThanTheirColumnsArePrintedWhole) {
    // KCWA keeps the table to two rows; slot 1 is its 7 MHz band.
    BandStats bands[kBandSlots]{};
    // The quotients agree with the counts: 40000000 / 500 = 80000 and 8000000 / 500 = 16000. M/Q
    // is tiny but not zero, so it prints as 0.000 and not as a dash. The score, 20000000000, has
    // eleven digits and overruns its ten-character field by one.
    bands[1] = stats(8000000, 40000000, 500, 80000.0f, 16000.0f, 0.0000125f, 1.0f);
    const BandStats total = stats(8000000, 40000000, 500, 80000.0f, 16000.0f, 0.0000125f, 1.0f);
    const std::string expected = crlf(
        "Band information\n"
        "\n"
        "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
        "--------------------------------------------------\n"
        " 3.5MHz    0      0     0    -     -     -     -  \n"
        "   7MHz 8000000 40000000   500  80000.000000 16000.000000 0.000  100%\n"
        "--------------------------------------------------\n"
        "Total   8000000 40000000   500  80000.000000 16000.000000 0.000  100%\n"
        "CW Only                     Total score:20000000000\n"
        "\n");
    EXPECT_EQ(render(bands, total, contest({"-KCWA"})), expected);
}

// The first band row of a KCJ report whose first band holds the given stats.
std::string first_row(const BandStats& band, const Settings& settings) {
    BandStats bands[kBandSlots]{};
    bands[0] = band;
    const std::string report = render(bands, BandStats{}, settings);
    // The header is measured after conversion because each of its lines is one byte longer in the
    // report. The row then runs up to the next CR LF, which is left out of the result.
    const std::size_t start = crlf(kHead).size();
    return report.substr(start, report.find("\r\n", start) - start);
}

// Each case is a whole row, so column widths are checked along with the digits. The dashes follow
// different fields: P/M and Q/M depend on the multiplier count, M/Q on its own stored value, and
// the ratio on the QSO count.
TEST(IfoCells, NumberFormatting) {
    struct Case {
        const char* what;
        BandStats band;
        const char* row;
    };
    // The number of decimals is chosen from the value before rounding: 99.999 is below 100, gets
    // two decimals and comes out as 100.00, one character wider. Likewise a share of 0.9996 gives
    // 100.0%, and only an exact 1 gives 100%. The halfway case uses 17/8 = 2.125 and 19/8 = 2.375,
    // which binary floats hold exactly, so they are true ties and go to 2.12 and 2.38.
    const Case cases[] = {
        {"halfway cases go to the even digit",
         stats(19, 17, 8, 17 / 8.0f, 19 / 8.0f, 8 / 17.0f, 1.0f),
         " 1.9MHz   19     17     8   2.12  2.38 0.471  100%"},
        {"six decimals from 1000 on",
         stats(2000, 2469, 2, 1234.5f, 1000.0f, 2 / 2469.0f, 0.5f),
         " 1.9MHz 2000   2469     2  1234.500000 1000.000000 0.001 50.0%"},
        {"one decimal from 100 on, a value rounding up grows",
         stats(5, 100, 1, 100.0f, 99.999f, 0.01f, 0.9996f),
         " 1.9MHz    5    100     1  100.0 100.00 0.010 100.0%"},
        {"two decimals below 100",
         stats(37, 45, 3, 12.34f, 123.4f, 0.0667f, 0.044f),
         " 1.9MHz   37     45     3  12.34 123.4 0.067  4.4%"},
        {"zero quotients with multipliers are numbers, M/Q zero is a dash",
         stats(1, 0, 1, 0.0f, 1.0f, 0.0f, 1.0f),
         " 1.9MHz    1      0     1   0.00  1.00   -    100%"},
        {"no multipliers: dashes whatever the stored quotients",
         stats(4, 4, 0, 3.0f, 3.0f, 0.25f, 0.2f),
         " 1.9MHz    4      4     0    -     -   0.250 20.0%"},
        {"no QSOs: ratio dash whatever the stored share",
         stats(0, 2, 1, 2.0f, 0.0f, 0.5f, 0.5f),
         " 1.9MHz    0      2     1   2.00  0.00 0.500   -  "},
        {"wide integers are never cut",
         stats(12345, 23456, 1000, 23.456f, 12.345f, 0.043f, 0.125f),
         " 1.9MHz 12345  23456   1000  23.46 12.35 0.043 12.5%"},
    };
    const Settings settings = contest({});
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the description
    // tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(first_row(c.band, settings), c.row) << c.what;
}

TEST(IfoCells, RatioWithoutPercent) {
    const Settings settings = contest({"-P"});
    EXPECT_EQ(first_row(stats(1, 1, 1, 1, 1, 1, 1.0f), settings),
              " 1.9MHz    1      1     1   1.00  1.00 1.000 1.000");
    // With three decimals 0.9996 rounds to 1.000 and looks the same as a full share, unlike in the
    // percent form.
    EXPECT_EQ(first_row(stats(1, 1, 1, 1, 1, 1, 0.9996f), settings),
              " 1.9MHz    1      1     1   1.00  1.00 1.000 1.000");
    // 0.0625 is exact in binary, a true tie at the third decimal, so it goes to the even digit:
    // 0.062, not 0.063.
    EXPECT_EQ(first_row(stats(1, 1, 1, 1, 1, 1, 0.0625f), settings),
              " 1.9MHz    1      1     1   1.00  1.00 1.000 0.062");
}

TEST(IfoReport, ScoreBeyondSixteenBits) {
    BandStats bands[kBandSlots]{};
    // 500 x 100 = 50000 exceeds 32767, the largest signed 16-bit value. The bands are all zero
    // here, which also shows that the total row prints the total it is given and does not add up
    // the bands.
    const BandStats total = stats(400, 500, 100, 5.0f, 4.0f, 0.2f, 1.0f);
    const std::string report = render(bands, total, contest({}));
    const std::string tail = crlf(
        "Total    400    500   100   5.00  4.00 0.200  100%\n"
        "CW Only                     Total score:     50000\n"
        "\n");
    // Without this stop a report shorter than the tail would make the unsigned subtraction below
    // wrap round, and substr would throw instead of giving a readable failure.
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

TEST(IfoReport, VuRowsRunFrom50MHzTo10GHz) {
    BandStats bands[kBandSlots]{};
    // The first operand is made a std::string because two character arrays cannot be joined with
    // +. Every label, "Total" included, is padded to seven characters, so one empty row text
    // serves them all.
    const std::string expected = crlf(std::string(kHead) +
                                      "  50MHz" + kEmptyRow +
                                      " 144MHz" + kEmptyRow +
                                      " 430MHz" + kEmptyRow +
                                      "1200MHz" + kEmptyRow +
                                      "2400MHz" + kEmptyRow +
                                      "5600MHz" + kEmptyRow +
                                      "  10GHz" + kEmptyRow +
                                      kRule +
                                      "Total  " + kEmptyRow +
                                      "CW Only                     Total score:         0\n"
                                      "\n");
    EXPECT_EQ(render(bands, BandStats{}, contest({"-VU"})), expected);
}

// The slot index counts within the contest's own bands: slot 0 is 3.5 MHz here but 1.9 MHz in the
// default contest. The filled third slot must leave no trace in rows or total; the score is 4 x 3
// = 12.
TEST(IfoReport, KcwaHasTwoBandRows) {
    BandStats bands[kBandSlots]{};
    bands[0] = stats(3, 3, 2, 1.5f, 1.5f, 2 / 3.0f, 0.75f);
    bands[1] = stats(1, 1, 1, 1.0f, 1.0f, 1.0f, 0.25f);
    bands[2] = stats(9, 9, 9, 1.0f, 1.0f, 1.0f, 1.0f);  // beyond the contest's bands
    const BandStats total = stats(4, 4, 3, 4 / 3.0f, 4 / 3.0f, 0.75f, 1.0f);
    const std::string expected = crlf(std::string(kHead) +
                                      " 3.5MHz    3      3     2   1.50  1.50 0.667 75.0%\n"
                                      "   7MHz    1      1     1   1.00  1.00 1.000 25.0%\n" +
                                      kRule +
                                      "Total      4      4     3   1.33  1.33 0.750  100%\n"
                                      "CW Only                     Total score:        12\n"
                                      "\n");
    EXPECT_EQ(render(bands, total, contest({"-KCWA"})), expected);
}

// ---- the whole program on a small log

TEST(IfoEndToEnd, ReportOfASmallLog) {
    ScratchDir dir;
    // The header line is 71 characters here and 76 in the next test, both followed by narrow rows,
    // so both lengths must be read as that layout.
    std::string log(71, '-');
    log += "\n";
    // Five of the eight rows count. On 7 MHz three QSOs give 3 points and two areas, TK and KN; on
    // 14 MHz a domestic and a foreign QSO give 1 + 5 = 6 points and two areas, TK and NA. TK
    // counts once on each band, so the total is 9 points x 4 multipliers = 36. The 7 MHz share is
    // 3 of the 5 accepted QSOs, 60.0%.
    log += qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1") + "\n";
    log += qso_line(NARROW, "2230", "JA1BBB", "KN", "7", "1") + "\n";
    log += qso_line(NARROW, "2300", "JA1AAA", "TK", "14", "1") + "\n";
    log += qso_line(NARROW, "0100", "7K1CCC", "TK", "7", "1") + "\n";
    log += qso_line(NARROW, "0200", "W1AW", "NA", "14", "5") + "\n";
    log += qso_line(NARROW, "0300", "JA1BBB", "KN", "7", "1") + "\n";  // duplicate
    log += qso_line(NARROW, "0400", "JH1XYZ", "XX", "7", "1") + "\n";  // no such area
    log += qso_line(NARROW, "0500", "JA1DDD", "TK", "50", "1") + "\n";  // not a KCJ band
    dir.write("LOG.txt", log);

    // The five switches turn off the other reports, which leaves the .ifo file as the one to be
    // written.
    const RunResult run = run_talloga(dir, {"LOG", "-C-", "-L-", "-T-", "-S-", "-M-", "-!"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\nWriting .ifo file... Done.\n"), std::string::npos) << run.out;
    EXPECT_EQ(dir.read("LOG.ifo"),
              crlf("Band information\n"
                   "\n"
                   "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
                   "--------------------------------------------------\n"
                   " 1.9MHz    0      0     0    -     -     -     -  \n"
                   " 3.5MHz    0      0     0    -     -     -     -  \n"
                   "   7MHz    3      3     2   1.50  1.50 0.667 60.0%\n"
                   "  14MHz    2      6     2   3.00  1.00 0.333 40.0%\n"
                   "  21MHz    0      0     0    -     -     -     -  \n"
                   "  28MHz    0      0     0    -     -     -     -  \n"
                   "--------------------------------------------------\n"
                   "Total      5      9     4   2.25  1.25 0.444  100%\n"
                   "CW Only                     Total score:        36\n"
                   "\n"));
    // Two of the switched-off reports stand as a sample that the switches took effect.
    EXPECT_FALSE(dir.exists("LOG.mbc"));
    EXPECT_FALSE(dir.exists("LOG.tch"));
}

// A whole run whose log gives the figures of the reference table: the band
// rows, the total and the score must come out exactly as printed there.
TEST(IfoEndToEnd, ReferenceTableFromALog) {
    ScratchDir dir;
    std::string log(76, '-');
    log += "\n";
    // 3.5 MHz: 8 domestic QSOs in 7 areas.
    const char* areas35[] = {"TK", "KN", "CB", "ST", "IB", "TG", "GM", "TK"};
    for (int i = 0; i < 8; ++i) {
        // The rows share one time and band, so the changing letter (JA1CAA, JA1CBA and so on) is
        // what keeps them from being duplicates. The cast is needed because 'A' + i is an int.
        const std::string call = "JA1C" + std::string(1, static_cast<char>('A' + i)) + "A";
        log += qso_line(NARROW, "2110", call, areas35[i], "3.5", "1") + "\n";
    }
    // 7 MHz: 11 domestic QSOs in 9 areas and one from Asia: 16 points, 10 areas.
    const char* areas7[] = {"OS", "KT", "HG", "NR", "WK", "SI", "ME", "AC", "GF", "OS", "KT"};
    // The last two entries repeat OS and KT, so eleven QSOs bring nine areas.
    for (int i = 0; i < 11; ++i) {
        const std::string call = "JA3D" + std::string(1, static_cast<char>('A' + i)) + "A";
        log += qso_line(NARROW, "2230", call, areas7[i], "7", "1") + "\n";
    }
    // Worth 5 points and a tenth multiplier, AS: 11 + 5 = 16 points in 12 QSOs.
    log += qso_line(NARROW, "2240", "HL1ZZ", "AS", "7", "5") + "\n";
    // 14 MHz: one domestic and two foreign QSOs: 11 points, 3 areas.
    log += qso_line(NARROW, "0100", "JA6EEE", "FO", "14", "1") + "\n";
    // Each foreign QSO brings 5 points and its continent as a multiplier: 1 + 5 + 5 = 11 points
    // with FO, NA and EU.
    log += qso_line(NARROW, "0110", "W6ZZ", "NA", "14", "5") + "\n";
    log += qso_line(NARROW, "0120", "DL1ZZ", "EU", "14", "5") + "\n";
    // 21 MHz: one QSO.
    log += qso_line(NARROW, "0800", "JA8FFF", "IS", "21", "1") + "\n";
    dir.write("LOG.txt", log);

    const RunResult run = run_talloga(dir, {"LOG", "-C-", "-L-", "-T-", "-S-", "-M-", "-!"});
    EXPECT_EQ(run.status, 0);
    // The same table as in the fixture test, but here the counts, quotients and shares are worked
    // out by the program from the log rows. If this test fails while the fixture test passes, the
    // fault lies before the formatting.
    EXPECT_EQ(dir.read("LOG.ifo"),
              crlf("Band information\n"
                   "\n"
                   "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
                   "--------------------------------------------------\n"
                   " 1.9MHz    0      0     0    -     -     -     -  \n"
                   " 3.5MHz    8      8     7   1.14  1.14 0.875 33.3%\n"
                   "   7MHz   12     16    10   1.60  1.20 0.625 50.0%\n"
                   "  14MHz    3     11     3   3.67  1.00 0.273 12.5%\n"
                   "  21MHz    1      1     1   1.00  1.00 1.000  4.2%\n"
                   "  28MHz    0      0     0    -     -     -     -  \n"
                   "--------------------------------------------------\n"
                   "Total     24     36    21   1.71  1.14 0.583  100%\n"
                   "CW Only                     Total score:       756\n"
                   "\n"));
}

}  // namespace
