// The Multi Band(s) Check List: groups by band count, six calls a line.
#include <gtest/gtest.h>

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

// The thirteen full-width blanks are joined as Shift JIS bytes, the form in which the report is
// compared. Line ends stay plain here, and crlf converts them together with the rest of the
// expected text.
std::string title() {
    std::string text;
    for (int i = 0; i < 13; ++i) text += texts::kFullWidthSpace.sjis;
    return text + "Multi Band(s) Check List\n";
}

// A station list filled the way the log fills it, through record_qso.
class MbcReport : public ::testing::Test {
protected:
    // Works the call (the ten-byte call column) on the band indexes; the
    // QSOs come an hour apart so that none is a duplicate by time.
    void work(const std::string& call, const std::vector<int>& bands, int area = 22) {
        // Band index 0 is worked at minute 0, index 5 at minute 300. Any result but DONE fails the
        // test at once, so that a refused QSO is not mistaken for a fault in the list.
        for (int band : bands)
            ASSERT_EQ(rig_.record(checked_qso(call, band, area, 60 * band, 1)), CheckResult::DONE);
    }

    // Works count stations JA1AAA, JA1AAB, ... (one sort key, so they are
    // listed in this order) on the first bands band indexes.
    void work_series(char first_letter, int count, int bands) {
        std::vector<int> band_list;
        for (int b = 0; b < bands; ++b) band_list.push_back(b);
        for (int i = 0; i < count; ++i) {
            std::string call = "JA1A";
            // The fifth letter moves on after 26 calls: from 'A', i = 27 gives JA1ABB. A series
            // from 'A' with more than 26 stations would run into one that starts at 'B'.
            call += static_cast<char>(first_letter + i / 26);
            call += static_cast<char>('A' + i % 26);
            // Six characters and four blanks make up the ten bytes that work expects.
            work(call + "    ", band_list);
        }
    }

    std::string report() {
        return write_to_string([this](TextFile& file) {
            write_mbc_report(file, rig_.stations, rig_.settings);
        });
    }

    RunRig rig_;
};

TEST_F(MbcReport, ThreeAndSevenStationsMakeTwoGroupsAndAContinuationLine) {
    work_series('A', 3, 3);  // JA1AAA .. JA1AAC
    work_series('B', 7, 2);  // JA1ABA .. JA1ABG
    // The group heading is 12 characters wide and each call takes 11, so the seventh call is set
    // under the first by 12 blanks. Groups come with the most bands first.
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[  3 Bands] JA1AAA     JA1AAB     JA1AAC     \n"
                   "[  2 Bands] JA1ABA     JA1ABB     JA1ABC     JA1ABD     JA1ABE     JA1ABF     \n"
                   "            JA1ABG     \n"
                   "\n"));
}

struct GroupSizeCase {
    int stations;
    const char* lines;  // everything after the title and the empty line
};

TEST_F(MbcReport, LineBreaksAndTheEndFollowTheGroupSize) {
    // The sizes lie on both sides of a full line. Five calls are followed by one empty line, six
    // by two, and seven by one again; twelve and thirteen show the same for the second line.
    const std::vector<GroupSizeCase> cases = {
        {1, "[  2 Bands] JA1AAA     \n"
            "\n"},
        {5, "[  2 Bands] JA1AAA     JA1AAB     JA1AAC     JA1AAD     JA1AAE     \n"
            "\n"},
        // Six calls fill the line: the file ends with two empty lines.
        {6, "[  2 Bands] JA1AAA     JA1AAB     JA1AAC     JA1AAD     JA1AAE     JA1AAF     \n"
            "\n"
            "\n"},
        {7, "[  2 Bands] JA1AAA     JA1AAB     JA1AAC     JA1AAD     JA1AAE     JA1AAF     \n"
            "            JA1AAG     \n"
            "\n"},
        {12, "[  2 Bands] JA1AAA     JA1AAB     JA1AAC     JA1AAD     JA1AAE     JA1AAF     \n"
             "            JA1AAG     JA1AAH     JA1AAI     JA1AAJ     JA1AAK     JA1AAL     \n"
             "\n"
             "\n"},
        {13, "[  2 Bands] JA1AAA     JA1AAB     JA1AAC     JA1AAD     JA1AAE     JA1AAF     \n"
             "            JA1AAG     JA1AAH     JA1AAI     JA1AAJ     JA1AAK     JA1AAL     \n"
             "            JA1AAM     \n"
             "\n"},
    };
    for (const GroupSizeCase& c : cases) {
        SCOPED_TRACE(c.stations);
        // Each case starts again at JA1AAA with the same bands and times. Were the stations kept,
        // these QSOs would be duplicates and work would not get DONE.
        rig_.forget_stations();
        work_series('A', c.stations, 2);
        EXPECT_EQ(report(), crlf(title() + "\n" + c.lines));
    }
}

TEST_F(MbcReport, FullLineBeforeANewGroupTakesNoContinuationLine) {
    work_series('A', 6, 3);
    work_series('B', 1, 2);
    // The second empty line after six calls belongs to the end of the list only. Here the next
    // group follows the full line directly, and its single call leaves one empty line at the end.
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[  3 Bands] JA1AAA     JA1AAB     JA1AAC     JA1AAD     JA1AAE     JA1AAF     \n"
                   "[  2 Bands] JA1ABA     \n"
                   "\n"));
}

TEST_F(MbcReport, SingleBandStationsAreListedOnlyWithOneBandOption) {
    work("JA1AAA    ", {0, 1, 2, 3, 4, 5});
    work("JA1AAB    ", {2, 3});
    work("JA1AAC    ", {4});
    work("K1ABC     ", {1}, 67);
    // Without the option a station needs two bands. Band counts that no station has, here 5, 4 and
    // 3, write no heading.
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[  6 Bands] JA1AAA     \n"
                   "[  2 Bands] JA1AAB     \n"
                   "\n"));
    // The same stations are reported a second time with the lower limit, so writing the report
    // must leave the list as it was. "Band " keeps a blank in place of the s, and the calls stay
    // in their columns.
    rig_.settings.min_bands = 1;
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[  6 Bands] JA1AAA     \n"
                   "[  2 Bands] JA1AAB     \n"
                   "[  1 Band ] JA1AAC     K1ABC      \n"
                   "\n"));
}

TEST_F(MbcReport, StationWithTwoCallTextsIsListedOnceUnderItsFirst) {
    work("JA1AAA/1  ", {2});
    work("JA1AAA    ", {3});
    work("JA1AAB    ", {2});
    work("JA1AAB/QRP", {3});
    // Each call text was worked on one band only. Had the two texts counted as two stations, none
    // would reach two bands and the list would be empty.
    EXPECT_EQ(report(),
              crlf(title() +
                   "\n"
                   "[  2 Bands] JA1AAA/1   JA1AAB     \n"
                   "\n"));
}

TEST_F(MbcReport, NoHitWritesTitleAndTwoLineEnds) {
    work("JA1AAA    ", {2});
    // The title brings its own line end; the two more after it leave two empty lines and no group.
    EXPECT_EQ(report(), crlf(title() + "\n\n"));
}

// A whole KCJ run: only accepted QSOs count, duplicates add no band.
TEST(MbcReportRun, KcjLogGivesCheckList) {
    // Narrow layout: time at column 9, call 14, area 41, band 59, points 69.
    auto line = [](const std::string& time, const std::string& call, const std::string& area,
                   const std::string& band, char points) {
        // The positions below count from 0, one less than the columns: 8 for the time, 68 for the
        // points. The 76 characters make the length of a narrow line.
        std::string text(76, ' ');
        text.replace(8, 4, time);
        text.replace(13, call.size(), call);
        text.replace(40, 2, area);
        text.replace(58, band.size(), band);
        text[68] = points;
        return text + "\r\n";
    };
    // The dashes serve as the first line, whose length chooses the layout; they are not read as a
    // QSO.
    const std::string log = std::string(76, '-') + "\r\n" +
                            "; comment\r\n" +
                            line("2101", "JA1ABC", "TK", "7", '1') +
                            line("2103", "JH1XYZ", "KN", "7", '1') +
                            line("2110", "JA3AA", "OS", "7", '1') +
                            line("2201", "JA1ABC", "TK", "14", '1') +
                            line("2205", "JA1ABC/1", "TK", "7", '1') +   // duplicate
                            line("2210", "JA1YAA", "TK", "7", '1') +     // club station
                            line("2211", "JA1YAA", "TK", "14", '1') +
                            line("2230", "K1ABC", "NA", "14", '5') +
                            line("0101", "JA1ABC", "TK", "21", '1') +
                            line("0130", "JH1XYZ", "KN", "14", '1') +
                            line("0200", "JA3AA", "OS", "3.5", '1') +
                            line("0300", "JA3BB", "OS", "3.5", '5');     // wrong points
    struct RunCase {
        std::vector<std::string> args;
        std::string groups;
    };
    // JA1ABC has 7, 14 and 21 MHz, and its second QSO on 7 as JA1ABC/1 adds nothing. JH1XYZ and
    // JA3AA have two bands each. JA1YAA would have two as well, but both its QSOs are refused, and
    // JA3BB is missing even from the list with single bands.
    const std::vector<RunCase> cases = {
        // JH1XYZ (key 10) sorts before JA3AA (call area 3).
        {{"contest"},
         "[  3 Bands] JA1ABC     \n"
         "[  2 Bands] JH1XYZ     JA3AA      \n"
         "\n"},
        {{"-O", "contest"},
         "[  3 Bands] JA1ABC     \n"
         "[  2 Bands] JH1XYZ     JA3AA      \n"
         "[  1 Band ] K1ABC      \n"
         "\n"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        // A new directory for each run, so the list read below can only come from this run.
        ScratchDir dir;
        dir.write("contest.txt", log);
        const RunResult run = run_talloga(dir, c.args);
        // Rejected lines in the log do not make the run fail; it still ends with status 0 and
        // writes the list.
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(dir.read("contest.mbc"), crlf(title() + "\n" + c.groups));
    }
}

}  // namespace
