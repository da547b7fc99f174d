// The time chart: one character per ten-minute slot, hour blocks of 12.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "platform.h"
#include "report.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"

namespace {

// Rows in the chart have a fixed width, so the expected texts spell out their gaps by count: six
// columns an hour, 72 for a block of twelve hours, after a label of six columns.
std::string blanks(int count) { return std::string(count, ' '); }

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Row plus column gives the count a letter stands for: A is 10, K is 20 and Z is 35. From 36 on
// the table shows only the plus sign. The text ends with the blank line that closes the report, so
// an expected text needs nothing after it.
const char* const kLegend =
    "     + 0 1 2 3 4 5 6 7 8 9 \n"
    "   10: A B C D E F G H I J \n"
    "   20: K L M N O P Q R S T \n"
    "   30: U V W X Y Z + + + + \n"
    " more: +                   \n"
    "\n";

// GoogleTest builds a new fixture for each test, so every test starts from default settings and
// charts that are all zero. A test for another contest calls set_contest before report(), because
// the settings decide the bands and hours expected in the chart.
class TchReport : public ::testing::Test {
protected:
    TchReport() { set_defaults(settings_); }

    // The counts of one hour's six slots on a band.
    void hour(int band, int hour_index, const std::vector<int>& slots) {
        // Slots left out of a short list stay zero. The cells run on from hour to hour, so hour 23
        // with six slots fills cells 138 to 143, and its last slot is 20:50 when the chart starts
        // at 21:00.
        for (std::size_t s = 0; s < slots.size(); ++s)
            charts_[band].cells[hour_index * kTenMinuteSlots + s] = slots[s];
    }

    // Adds up the total chart from the band charts, as write_tch_report takes it ready made, and
    // returns the raw bytes of the file. Line ends are therefore CR LF, and the expected texts go
    // through crlf() before they are compared.
    std::string report() {
        TimeChart total{};
        // Only the bands of the current contest are added; a count put on a band past band_count
        // would be missing from the Sum row.
        for (int b = 0; b < settings_.band_count; ++b)
            for (int c = 0; c < kHourSlots * kTenMinuteSlots; ++c)
                total.cells[c] += charts_[b].cells[c];
        return write_to_string(
            [&](TextFile& file) { write_tch_report(file, charts_, total, settings_); });
    }

    Settings settings_{};
    TimeChart charts_[kBandSlots]{};
};

// Hour 0 is 10:00 here. In its first slot 3 and 1 make the 4 of the Sum row, and in its last slot
// 40 is past the letters and shows as a plus. The hour total below is taken from the counts, not
// the codes: 3+5+12+1 on 3.5 MHz and 1+40 on 7 MHz give 62.
TEST_F(TchReport, KcwaSample) {
    set_contest(settings_, KCWA);
    hour(0, 0, {3, 5, 0, 12, 1, 0});
    hour(0, 1, {2, 2, 2, 0, 0, 1});
    hour(0, 9, {0, 0, 0, 0, 7, 9});
    hour(1, 0, {1, 0, 0, 0, 0, 40});
    hour(1, 2, {10, 11, 9, 0, 35, 36});
    hour(1, 9, {4, 0, 0, 0, 0, 0});
    EXPECT_EQ(report(),
              crlf("Time chart\n"
                   "\n"
                   "      10    11    12    13    14    15    16    17    18    19    \n"
                   "------+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----\n"
                   "  3.5 35 C1 222  1                                              79\n"
                   "    7 1    +      AB9 Z+                                    4     \n"
                   "------+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----\n"
                   "  Sum 45 C1+222  1AB9 Z+                                    4   79\n"
                   "          62     7   101     0     0     0     0     0     0    20\n"
                   "\n"
                   "     + 0 1 2 3 4 5 6 7 8 9 \n"
                   "   10: A B C D E F G H I J \n"
                   "   20: K L M N O P Q R S T \n"
                   "   30: U V W X Y Z + + + + \n"
                   " more: +                   \n"
                   "\n"));
}

// Runs on the default settings, where hour 0 is 21:00 and the second block starts with hour 12 at
// 09:00. The slot at 00:20 is number 3*6+2 = 20, so 19 blanks part it from the 1 in slot 0 and 51
// fill the row to 72. Two bands share that slot to make the Sum row add 2 and 3.
TEST_F(TchReport, KcjSplitsIntoTwelveAndTwelveHours) {
    hour(0, 0, {1});              // 1.9 MHz at 21:00
    hour(0, 3, {0, 0, 2});        // 00:20
    hour(2, 3, {0, 0, 3});        // 7 MHz, same slot
    hour(5, 12, {35});            // 28 MHz at 09:00
    hour(5, 23, {0, 0, 0, 0, 0, 10});  // 20:50
    const std::string rule = "------" + repeat("+-----", 12) + "\n";
    const std::string expected =
        "Time chart\n"
        "\n"
        "      21    22    23    00    01    02    03    04    05    06    07    08    \n" +
        rule +
        "  1.9 1" + blanks(19) + "2" + blanks(51) + "\n" +
        "  3.5 " + blanks(72) + "\n" +
        "    7 " + blanks(20) + "3" + blanks(51) + "\n" +
        "   14 " + blanks(72) + "\n" +
        "   21 " + blanks(72) + "\n" +
        "   28 " + blanks(72) + "\n" +
        rule +
        "  Sum 1" + blanks(19) + "5" + blanks(51) + "\n" +
        "           1     0     0     5     0     0     0     0     0     0     0     0\n"
        "\n"
        "      09    10    11    12    13    14    15    16    17    18    19    20    \n" +
        rule +
        "  1.9 " + blanks(72) + "\n" +
        "  3.5 " + blanks(72) + "\n" +
        "    7 " + blanks(72) + "\n" +
        "   14 " + blanks(72) + "\n" +
        "   21 " + blanks(72) + "\n" +
        "   28 Z" + blanks(70) + "A\n" +
        rule +
        "  Sum Z" + blanks(70) + "A\n" +
        "          35     0     0     0     0     0     0     0     0     0     0    10\n"
        "\n" + kLegend;
    EXPECT_EQ(report(), crlf(expected));
}

// Eighteen hours leave six for the second block, so its rows are 36 columns wide. The QSO at 14:50
// is in hour 17, slot 5, which is column (17-12)*6+5 = 35, the last one.
TEST_F(TchReport, VuSecondBlockHasSixHours) {
    set_contest(settings_, VU);
    hour(0, 12, {36});                // 50 MHz at 09:00
    hour(6, 17, {0, 0, 0, 0, 0, 1});  // 10 GHz at 14:50
    const std::string rule1 = "------" + repeat("+-----", 12) + "\n";
    const std::string rule2 = "------+-----+-----+-----+-----+-----+-----\n";
    const std::vector<std::string> heads = {"   50 ", "  144 ", "  430 ", " 1200 ",
                                            " 2400 ", " 5600 ", "  10G "};
    std::string expected =
        "Time chart\n"
        "\n"
        "      21    22    23    00    01    02    03    04    05    06    07    08    \n" +
        rule1;
    // The first block has no QSOs but is still expected in full: a blank row for each band, a
    // blank Sum row and a zero under every hour.
    for (const std::string& head : heads) expected += head + blanks(72) + "\n";
    expected += rule1 + "  Sum " + blanks(72) + "\n" + "      " + repeat("     0", 12) + "\n";
    expected += "\n"
                "      09    10    11    12    13    14    \n" +
                rule2 +
                "   50 +" + blanks(35) + "\n";
    for (int b = 1; b < 6; ++b) expected += heads[b] + blanks(36) + "\n";
    expected += "  10G " + blanks(35) + "1\n" +
                rule2 +
                "  Sum +" + blanks(34) + "1\n" +
                "          36     0     0     0     0     1\n"
                "\n" +
                kLegend;
    EXPECT_EQ(report(), crlf(expected));
}

// The Sum row must code the added counts, not join the codes of the bands: 5 and 7 give 12, which
// is C. The second hour adds 200, 200 and 100 to 500, more than one byte can hold, so a total kept
// in a byte would fail here.
TEST_F(TchReport, SumRowCodesTheSlotTotalAndHourTotalsPassTwoHundredFiftyFive) {
    set_contest(settings_, KCWA);
    hour(0, 0, {5});
    hour(1, 0, {7});
    hour(0, 1, {200, 200, 100});
    const std::string rule = "------" + repeat("+-----", 10) + "\n";
    EXPECT_EQ(report(),
              crlf("Time chart\n"
                   "\n"
                   "      10    11    12    13    14    15    16    17    18    19    \n" +
                   rule +
                   "  3.5 5" + blanks(5) + "+++" + blanks(51) + "\n" +
                   "    7 7" + blanks(59) + "\n" +
                   rule +
                   "  Sum C" + blanks(5) + "+++" + blanks(51) + "\n" +
                   "          12   500     0     0     0     0     0     0     0     0\n"
                   "\n" +
                   kLegend));
}

// The cases sit on both sides of each change of code: 0 to 1, 9 to 10 and 35 to 36, with 255 as
// the largest count tried.
TEST(SlotChar, CodesCountsAsDigitsLettersAndPlus) {
    const std::vector<std::pair<unsigned, char>> cases = {
        {0, ' '},  {1, '1'},  {9, '9'},  {10, 'A'}, {11, 'B'},
        {35, 'Z'}, {36, '+'}, {37, '+'}, {255, '+'},
    };
    for (const auto& [count, expected] : cases) EXPECT_EQ(slot_char(count), expected) << count;
}

}  // namespace
