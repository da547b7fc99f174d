// The Multi Band(s) Data List: one row of band times per station.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "platform.h"
#include "report.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"
#include "texts.h"

namespace {

// Checks the multi-band report from logged QSOs to finished text. The report tests log through the
// rig, which keeps the station list, and compare the text written from that list and the settings.
// Band columns, start hour and table width follow the contest, so a test that needs another one
// than the default sets it before logging. Minutes count from the contest start and are printed as
// clock times. The last two tests call the time and digit helpers directly, without a rig.
std::string title() {
    std::string text;
    for (int i = 0; i < 10; ++i) text += texts::kFullWidthSpace.sjis;
    return text + "Multi Band(s) Data List\n";
}

// Area indices, not map columns: KN is index 28 here although it stands in column 27 of the KCJ
// map, which leaves out MT.
constexpr int kTK = 22;
constexpr int kKN = 28;
constexpr int kOS = 42;

struct Qso {
    int band;
    int minutes;
};

class MblReport : public ::testing::Test {
protected:
    // Works the call (the ten-byte call column) once per QSO, through
    // record_qso as the log does.
    void work(const std::string& call, int area, const std::vector<Qso>& qsos) {
        // The assertion returns from this helper alone, so after a rejected QSO the caller still
        // goes on to compare the report. A duplicate must come back as DONE too.
        for (const Qso& q : qsos)
            ASSERT_EQ(rig_.record(checked_qso(call, q.band, area, q.minutes, 1)), CheckResult::DONE);
    }

    std::string report() {
        return write_to_string([this](TextFile& file) {
            write_mbl_report(file, rig_.stations, rig_.settings);
        });
    }

    RunRig rig_;
};

// KCJ minutes start at 21:00, so 245, four hours and five minutes later, gives 0105. The duplicate
// at minute 100 would show as 2240 if it replaced the first time.
TEST_F(MblReport, KcjStationShowsLocalTimesAndDashes) {
    // 1.9 MHz at 21:30, 7 MHz at 01:05; a later 1.9 MHz QSO is a duplicate.
    work("JA1AAA    ", kTK, {{0, 30}, {2, 245}, {0, 100}});
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[2 Bands] Mult. | 1.9 | 3.5 |   7 |  14 |  21 |  28 |\n"
                   "----------------+-----+-----+-----+-----+-----+-----+\n"
                   "JA1AAA      TK  |2130 |---- |0105 |---- |---- |---- |\n"
                   "\n"));
}

TEST_F(MblReport, GroupsFallByBandCountAndOneBandOptionAddsTheLast) {
    // Minute 1439 is the last of the 24 hours and prints 2059, while 180 falls exactly on midnight
    // and prints 0000.
    work("JA1AAA    ", kTK, {{0, 0}, {1, 1439}, {5, 180}});
    work("JA1AAB/1  ", kKN, {{3, 61}});
    work("JA1AAB    ", kTK, {{4, 179}});  // another call text and area: the first stay
    work("JA3AA     ", kOS, {{1, 200}, {2, 210}});
    work("JA1AAC    ", kTK, {{5, 1000}});
    // JA1AAC has one band and stays out while min_bands keeps its default. The block stops before
    // the closing empty line because that line follows whichever group comes last.
    const std::string many =
        "\n"
        "[3 Bands] Mult. | 1.9 | 3.5 |   7 |  14 |  21 |  28 |\n"
        "----------------+-----+-----+-----+-----+-----+-----+\n"
        "JA1AAA      TK  |2100 |2059 |---- |---- |---- |0000 |\n"
        "\n"
        "[2 Bands] Mult. | 1.9 | 3.5 |   7 |  14 |  21 |  28 |\n"
        "----------------+-----+-----+-----+-----+-----+-----+\n"
        "JA1AAB/1    KN  |---- |---- |---- |2201 |2359 |---- |\n"
        "JA3AA       OS  |---- |0020 |0030 |---- |---- |---- |\n";
    EXPECT_EQ(report(), crlf(title() + many + "\n"));

    rig_.settings.min_bands = 1;
    EXPECT_EQ(report(),
              crlf(title() + many +
                   "\n"
                   "[1 Band ] Mult. | 1.9 | 3.5 |   7 |  14 |  21 |  28 |\n"
                   "----------------+-----+-----+-----+-----+-----+-----+\n"
                   "JA1AAC      TK  |---- |---- |---- |---- |---- |1340 |\n"
                   "\n"));
}

TEST_F(MblReport, VuStationOnAllSevenBandsHasNoDash) {
    // VU also starts at 21:00 but lasts 18 hours: minute 1079 is its last and prints 1459.
    set_contest(rig_.settings, VU);
    work("JA1AAA    ", kTK, {{0, 0}, {1, 179}, {2, 180}, {3, 600}, {4, 720}, {5, 1000}, {6, 1079}});
    work("JA1AAB    ", kTK, {{1, 59}, {6, 60}});
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[7 Bands] Mult. |  50 | 144 | 430 |1200 |2400 |5600 | 10G |\n"
                   "----------------+-----+-----+-----+-----+-----+-----+-----+\n"
                   "JA1AAA      TK  |2100 |2359 |0000 |0700 |0900 |1340 |1459 |\n"
                   "\n"
                   "[2 Bands] Mult. |  50 | 144 | 430 |1200 |2400 |5600 | 10G |\n"
                   "----------------+-----+-----+-----+-----+-----+-----+-----+\n"
                   "JA1AAB      TK  |---- |2159 |---- |---- |---- |---- |2200 |\n"
                   "\n"));
}

TEST_F(MblReport, KcwaHasTwoBandColumns) {
    set_contest(rig_.settings, KCWA);
    work("JA1AAA    ", kTK, {{0, 0}, {1, 599}});
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[2 Bands] Mult. | 3.5 |   7 |\n"
                   "----------------+-----+-----+\n"
                   "JA1AAA      TK  |1000 |1959 |\n"
                   "\n"));
}

TEST_F(MblReport, LinesAreAsWideAsTheContestsBands) {
    // The call and area part with its bar takes 17 bytes and each band adds 6: 17 + 6 * 6 = 53, 17
    // + 7 * 6 = 59, 17 + 2 * 6 = 29.
    const std::vector<std::pair<ContestVariant, std::size_t>> widths = {
        {KCJ, 53}, {VU, 59}, {KCWA, 29}};
    for (const auto& [contest, width] : widths) {
        SCOPED_TRACE(width);
        set_contest(rig_.settings, contest);
        // Without this the station from the previous contest would still be listed when the same
        // call is logged again.
        rig_.forget_stations();
        work("JA1AAA    ", kTK, {{0, 10}, {1, 20}});
        const std::string text = report();
        // Header, rule and row follow the title and the empty line.
        std::size_t pos = crlf(title() + "\n").size();
        for (int line = 0; line < 3; ++line) {
            const std::size_t end = text.find("\r\n", pos);
            // Stops before npos enters the subtraction below and gives a meaningless width.
            ASSERT_NE(end, std::string::npos);
            EXPECT_EQ(end - pos, width) << "line " << line;
            pos = end + 2;
        }
    }
}

TEST_F(MblReport, NoHitWritesTitleAndOneLineEnd) {
    work("JA1AAA    ", kTK, {{0, 10}});
    EXPECT_EQ(report(), crlf(title() + "\n"));
}

struct ClockCase {
    ContestVariant contest;
    int minutes;
    const char* label;
};

TEST(ClockLabel, TurnsContestMinutesBackIntoTheLoggedClockTime) {
    const std::vector<ClockCase> cases = {
        {KCJ, 0, "2100"},    {KCJ, 179, "2359"},  {KCJ, 180, "0000"},
        {KCJ, 245, "0105"},  {KCJ, 1439, "2059"}, {VU, 0, "2100"},
        {VU, 1079, "1459"},  {KCWA, 0, "1000"},   {KCWA, 59, "1059"},
        {KCWA, 599, "1959"},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.minutes);
        Settings settings{};
        set_defaults(settings);
        set_contest(settings, c.contest);
        char label[6] = "xxxxx";
        clock_label(static_cast<std::int16_t>(c.minutes), settings, label);
        // Both strings are built with an explicit length, since a plain C string comparison would
        // stop at the terminator and not prove that it was written.
        EXPECT_EQ(std::string(label, 5), std::string(c.label, 4) + '\0');
    }
}

TEST(TwoDigits, WritesTensAndUnitsWithoutTerminator) {
    const std::vector<std::pair<int, const char*>> cases = {{0, "00"}, {7, "07"}, {10, "10"}, {99, "99"}};
    for (const auto& [value, digits] : cases) {
        // The third byte must still be x afterwards, which shows that nothing is written behind
        // the digits.
        char out[3] = {'x', 'x', 'x'};
        two_digits(static_cast<std::int16_t>(value), out);
        EXPECT_EQ(std::string(out, 3), std::string(digits) + 'x') << value;
    }
}

}  // namespace
