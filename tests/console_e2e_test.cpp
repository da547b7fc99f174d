// Whole runs of the program, compared by their complete console output and
// exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform.h"
#include "test_support.h"
#include "texts.h"

namespace {

// The texts also have a UTF-8 and an English form. The runs below pass neither -UTF8 nor -EN, so
// Shift-JIS is what they are expected to print. The result is a std::string so that + can join it
// to literals.
std::string sj(const JaText& text) { return std::string(text.sjis); }

// QSO lines with their line feeds; the wide ones end in a remark.
std::string narrow(const std::string& time, const std::string& call, const std::string& area,
                   const std::string& band, const std::string& points) {
    // qso_line gives the bare line, so the line feed is added here. A log whose last line must
    // lack one has to spell that line out, as the VU log below does.
    return qso_line(NARROW, time, call, area, band, points, "      ") + "\n";
}

// The remark makes the line go on past the points field. None of the notices expected below
// repeats it, so a run that let it leak into a field would fail the comparison.
std::string wide(const std::string& time, const std::string& call, const std::string& area,
                 const std::string& band, const std::string& points) {
    return qso_line(WIDE, time, call, area, band, points, "  remark") + "\n";
}

// The wording comes from texts.h, so a comparison with this string checks the order of the
// options, the spacing and the blank lines, not the wording itself. The six report switches stand
// two to a line, with four blanks between the pair.
const std::string kHelp =
    "\n  TALLOGA  HELP\n"
    "  TALLOGA.EXE [filename][options]\n\n"
    "  -VU   " + sj(texts::kHelpVu) + "\n"
    "  -KCWA " + sj(texts::kHelpKcwa) + "\n\n"
    "  -O    " + sj(texts::kHelpOne) + "\n"
    "  -P    " + sj(texts::kHelpPercent) + "\n"
    "  -0    " + sj(texts::kHelpZero) + "\n"
    "  -AHR  " + sj(texts::kHelpAhr) + "\n"
    "  -!    " + sj(texts::kHelpCounter) + "\n\n"
    "  -C-   " + sj(texts::kHelpNoMbc) + "    " + "  -L-   " + sj(texts::kHelpNoMbl) + "\n"
    "  -I-   " + sj(texts::kHelpNoIfo) + "    " + "  -T-   " + sj(texts::kHelpNoTch) + "\n"
    "  -S-   " + sj(texts::kHelpNoMls) + "    " + "  -M-   " + sj(texts::kHelpNoMmp) + "\n\n"
    "  -M+   " + sj(texts::kHelpHourMap) + "\n"
    "  -MC   " + sj(texts::kHelpBandList) + "\n\n"
    "  -?    " + sj(texts::kHelpHelp) + "\n";

const std::string kPrompt = "\n" + sj(texts::kPromptName) + "\n" + sj(texts::kPromptNoExt) + "\n";

// The name is the one the program tried to open, so callers pass it with .txt already added where
// the program adds it: LOG is reported as LOG.txt.
std::string not_found(const std::string& name) { return "\n  " + name + sj(texts::kNotFound) + "\n"; }

// One switch for each of the six reports. With all of them given, a run that read its log
// correctly still ends with the no-report message and status 255, so tests that use this list must
// not expect 0.
const std::vector<std::string> kAllReportsOff{"-C-", "-L-", "-I-", "-T-", "-S-", "-M-"};

// The first list is taken by value and extended as a copy, so shared lists such as kAllReportsOff
// stay unchanged. The added arguments go last, which matters wherever the order of options
// decides.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// One accepted QSO: the summary shows one of everything but hits.
const std::string kOneQsoLog = log_header(71) + narrow("2101", "JA1ABC", "TK", "7", "1");

// ---- help

TEST(ConsoleHelp, PrintsBannerAndHelpOnlyAndNeverOpensTheLog) {
    // Help is asked for with both prefixes, in both cases of h, and before and after a log name.
    // The last two rows would end with an error message and status 255 if the name were examined
    // first.
    const std::vector<std::vector<std::string>> command_lines = {
        {"-?"},
        {"-h"},
        {"-H"},
        {"/?"},
        {"-?", "LOG"},
        {"LOG", "/h"},
        {"MISSING", "-H"},                 // a missing log gives no message
        {std::string(100, 'A'), "-?"},     // help wins over a name that is too long
    };
    for (const auto& args : command_lines) {
        ScratchDir dir;
        dir.write("LOG.txt", kOneQsoLog);
        const RunResult run = run_talloga(dir, args);
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run.out, banner() + kHelp);
        EXPECT_EQ(run.status, 0);
        // LOG.txt is there in each round, so a run that went on past the help would leave at least
        // an .ifo file behind.
        for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext));
    }
}

// ---- the log name prompt

TEST(ConsolePrompt, TypedNameWithoutDotOpensTxtAndNamesTheReports) {
    ScratchDir dir;
    dir.write("LOG.txt", kOneQsoLog);
    const RunResult run = run_talloga(dir, {}, "LOG\n");
    // The counter ends in a carriage return, not a line feed, so the next text follows it
    // directly. One QSO puts the station on one band; without -O the .mbc and .mbl files list
    // stations worked on several bands, so neither is made and four reports remain.
    EXPECT_EQ(run.out, banner() + kPrompt + "     1 Data read\r" + summary(1, 1, 1, 0) + "\n" +
                           reports_written({".ifo", ".tch", ".mls", ".mmp"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(dir.exists("LOG.mbc"));
    EXPECT_FALSE(dir.exists("LOG.mbl"));
    for (const char* ext : {".ifo", ".tch", ".mls", ".mmp"}) EXPECT_TRUE(dir.exists(std::string("LOG") + ext));
}

TEST(ConsolePrompt, TypedNameThatIsMissingIsShownAsTried) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string shown;
    };
    // Leading blanks, tabs and line feeds are skipped and the word ends at the next blank, so the
    // rest of the line is ignored. A missing final line feed does no harm. The cut at 79 applies
    // to typed names: 100 letters become 79 plus .txt, while longer names on the command line are
    // kept whole.
    const std::vector<Case> cases = {
        {{}, "LOG\n", "LOG.txt"},
        {{}, "  \n\t LOG.DAT rest of the line\n", "LOG.DAT"},
        {{"-!", "-VU"}, "LOG", "LOG.txt"},  // options alone still lead to the prompt
        {{}, std::string(100, 'N') + "\n", std::string(79, 'N') + ".txt"},  // the word is cut at 79
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const RunResult run = run_talloga(dir, c.args, c.input);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run.out, banner() + kPrompt + not_found(c.shown));
        EXPECT_EQ(run.status, 255);
    }
}

TEST(ConsolePrompt, InputEndingBeforeAWordEndsTheRun) {
    // The list holds plain C strings, so each round builds its own std::string. Empty input and
    // input of nothing but white space must end the same way, without asking a second time.
    for (const std::string input : {"", " \n\t\n  "}) {
        ScratchDir dir;
        // A readable LOG.txt is present to show that no default name is tried when none was typed.
        dir.write("LOG.txt", kOneQsoLog);
        const RunResult run = run_talloga(dir, {}, input);
        EXPECT_EQ(run.out, banner() + kPrompt + early_end(texts::kNoName));
        EXPECT_EQ(run.status, 255);
    }
}

// ---- opening the log

TEST(ConsoleOpen, MissingLogIsNamedAsTried) {
    struct Case {
        std::string file;  // the one file in the directory, or empty
        std::string arg;
        std::string shown;
    };
    // The rows with 79 and 4095 letters show that the length check on arguments does not refuse
    // them: they get as far as the attempt to open. With .txt added, 4095 becomes 4099, which the
    // system rejects, and that is reported like a missing file. One letter more gets the message
    // for a name that is too long.
    const std::vector<Case> cases = {
        {"", "LOG", "LOG.txt"},
        {"", "LOG.DAT", "LOG.DAT"},
        {"LOG", "LOG", "LOG.txt"},                  // LOG.txt is looked for, not LOG
        {"LOG.DAT.txt", "LOG.DAT", "LOG.DAT"},      // a name with a dot is opened unchanged
        {"LOG", "sub.d/../LOG", "sub.d/../LOG.txt"},  // a dot in a directory part does not count
        {"", "sub.d", "sub.d"},                     // a directory is not a log
        {"", std::string(79, 'x'), std::string(79, 'x') + ".txt"},
        {"", std::string(4095, 'x'), std::string(4095, 'x') + ".txt"},  // too long to open
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // sub.d must exist, or sub.d/../LOG would fail because of the missing directory and prove
        // nothing about where the dot is looked for. It also serves as the directory given in
        // place of a log.
        ASSERT_TRUE(std::filesystem::create_directory(dir.file("sub.d")));
        if (!c.file.empty()) dir.write(c.file, kOneQsoLog);
        const RunResult run = run_talloga(dir, {c.arg});
        // The trace is cut because one name is 4095 letters long.
        SCOPED_TRACE(c.arg.substr(0, 80));
        EXPECT_EQ(run.out, banner() + not_found(c.shown));
        EXPECT_EQ(run.status, 255);
    }
}

TEST(ConsoleOpen, TxtIsAddedOnlyWhenTheLastComponentHasNoDot) {
    struct Case {
        std::string file;
        std::string arg;
    };
    const std::vector<Case> cases = {
        {"LOG.txt", "LOG"},
        {"LOG.DAT", "LOG.DAT"},
        {"LOG.txt", "sub.d/../LOG"},
        {"sub.d/LOG.txt", "sub.d/LOG"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(std::filesystem::create_directory(dir.file("sub.d")));
        dir.write(c.file, kOneQsoLog);
        // Turning the reports off keeps this test to the opening of the log. The single counted
        // line and the summary show that the right file was found; the 255 comes from having no
        // report to write.
        const RunResult run = run_talloga(dir, with({c.arg}, kAllReportsOff));
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(run.out, banner() + "     1 Data read\r" + summary(1, 1, 1, 0) + "\n" +
                               early_end(texts::kNoReport));
        EXPECT_EQ(run.status, 255);
    }
}

TEST(ConsoleOpen, NameLongerThan79CharactersIsOpened) {
    ScratchDir dir;
    const std::string name(120, 'L');
    dir.write(name + ".txt", kOneQsoLog);
    // With .txt the name has 124 characters, well within what a file system takes for one
    // component. Three reports are switched off and a one-band station gives no .mbc or .mbl, so
    // .ifo alone is left to show that the long name carries over to the reports.
    const RunResult run = run_talloga(dir, {name, "-!", "-T-", "-S-", "-M-"});
    EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 0) + "\n" + reports_written({".ifo"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(dir.exists(name + ".ifo"));
}

TEST(ConsoleOpen, NameLongerThanAPathIsRefused) {
    ScratchDir dir;
    const RunResult run = run_talloga(dir, {std::string(4096, 'L')});
    EXPECT_EQ(run.out, banner() + early_end(texts::kNameTooLong));
    EXPECT_EQ(run.status, 255);
}

TEST(ConsoleOpen, OnlyTheLastNonOptionArgumentIsTheLog) {
    ScratchDir dir;
    dir.write("SECOND.txt", kOneQsoLog);
    // No FIRST.txt exists, so trying the first name would give the not-found message. Options
    // between and after the names do not change which one is taken.
    const RunResult run = run_talloga(dir, {"FIRST", "-!", "SECOND", "-C-"});
    EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 0) + "\n" +
                           reports_written({".ifo", ".tch", ".mls", ".mmp"}));
    EXPECT_EQ(run.status, 0);
}

// ---- the first line

TEST(ConsoleFormat, FirstLineOfUnknownLengthIsTheFormatMessage) {
    // The known lengths are 71, 76, 113, 118 and 132, and several rows miss one of them by a
    // single character. In the last row, dropping the Ctrl-Z and reading on would give 70 + 1 = 71
    // and the log would be accepted; stopping at it gives 70, which is refused.
    const std::vector<std::string> logs = {
        "",
        "\n" + narrow("2101", "JA1ABC", "TK", "7", "1"),
        log_header(70) + narrow("2101", "JA1ABC", "TK", "7", "1"),
        log_header(72),
        log_header(112),
        log_header(131),
        std::string(100 * 1024, 'H') + "\n",
        std::string(70, 'H') + "\x1a" + "H\n",  // Ctrl-Z ends the first line at 70
    };
    for (std::size_t i = 0; i < logs.size(); ++i) {
        ScratchDir dir;
        dir.write("LOG.txt", logs[i]);
        const RunResult run = run_talloga(dir, {"LOG"});
        // The index stands for the log in the trace, since one of them is 100 KB long.
        SCOPED_TRACE(i);
        EXPECT_EQ(run.out, banner() + early_end(texts::kBadFormat));
        EXPECT_EQ(run.status, 255);
        EXPECT_FALSE(dir.exists("LOG.ifo"));
    }
}

TEST(ConsoleFormat, KnownFirstLineAloneReadsNothingAndMakesNoReport) {
    // Carriage returns do not count towards the length: the last row has 40 + 31 = 71 letters and
    // is accepted, though its first line holds 73 bytes before the line feed.
    for (const std::string& first :
         {log_header(71), log_header(76), log_header(113), log_header(118), log_header(132),
          std::string(40, 'H') + "\r" + std::string(31, 'H') + "\r\n"}) {
        ScratchDir dir;
        dir.write("LOG.txt", first);
        const RunResult run = run_talloga(dir, {"LOG"});
        SCOPED_TRACE(first.size());
        // The header is not counted as data, so there is no counter text at all and the summary is
        // all zeros. Without an accepted QSO there is nothing to report, hence 255 even though the
        // format was right.
        EXPECT_EQ(run.out, banner() + summary(0, 0, 0, 0) + "\n" + early_end(texts::kNoReport));
        EXPECT_EQ(run.status, 255);
    }
}

// ---- whole logs

// A KCJ log in the narrow layout with a rejection of each reason word that
// KCJ can give, a duplicate, both warnings and two comment lines.
const std::string kNarrowLog =
    log_header(76) +
    "; KCJ, CW, single operator\n" +
    narrow("2101", "JA1ABC", "TK", "7", "1") +
    narrow("2130", "JA1ABC", "TK", "3.5", "1") +
    narrow("2150", "JA1ABC", "TK", "7", "1") +
    narrow("2201", "JA1ABC/1", "KN", "14", "1") +
    narrow("2500", "JG5GHI", "EH", "14", "1") +
    narrow("2310", "JG5GHI", "XX", "14", "1") +
    narrow("2300", "JF8DEF", "IS", "50", "1") +
    narrow("2250", "JE6ABC", "FO", "14", "5") +
    narrow("2251", "JE6ABC", "FO", "14", "0") +
    narrow("2230", "JA1RL", "TK", "7", "1") +
    narrow("0005", "DL1ABC", "EU", "14", "5") +
    "m end of log\n";

// Entry i is what the data line i + 1 prints before its counter, so the two comment lines need
// their empty entries at the start and end. A rejection prints one line; the two warnings of entry
// 4 belong to one QSO, which is still accepted. Adding a line to kNarrowLog means adding an entry
// at the same place.
const std::string kNarrowNotices[] = {
    "",
    "",
    "",
    "DUPE!! ====> 2150,JA1ABC    ,TK,   7,1\n",
    "check call=> JA1ABC/1   BAND:  14MHz         ORG:JA1ABC    \n"
    "check aja==> JA1ABC/1   BAND:  14MHz KCJ: KN ORG: TK\n",
    "time?? ====> 2500,JG5GHI    ,EH,  14,1\n",
    "kcj ?? ====> 2310,JG5GHI    ,XX,  14,1\n",
    "band?? ====> 2300,JF8DEF    ,IS,  50,1\n",
    "pts ?? ====> 2250,JE6ABC    ,FO,  14,5\n",
    "0pts   ====> 2251,JE6ABC    ,FO,  14,0\n",
    "CLUB?? ====> 2230,JA1RL     ,TK,   7,1\n",
    "",
    "",
};

// Thirteen lines follow the header, comment lines included. Four QSOs are accepted: 2101, 2130,
// 2201 and 0005. JA1ABC/1 counts as JA1ABC, so there are two stations, and JA1ABC is the one
// worked on more than one band.
const std::string kNarrowSummary = summary(13, 4, 2, 1);

TEST(ConsoleRun, NarrowLogWithCounterSummaryAndReports) {
    ScratchDir dir;
    dir.write("LOG.txt", kNarrowLog);
    const RunResult run = run_talloga(dir, {"LOG"});
    // Each notice must come before the counter of its own line, which is why the two are
    // interleaved here. JA1ABC on three bands gives .mbc and .mbl something to list, so all six
    // reports are written.
    const std::string expected =
        banner() +
        kNarrowNotices[0] + "     1 Data read\r" +
        kNarrowNotices[1] + "     2 Data read\r" +
        kNarrowNotices[2] + "     3 Data read\r" +
        kNarrowNotices[3] + "     4 Data read\r" +
        kNarrowNotices[4] + "     5 Data read\r" +
        kNarrowNotices[5] + "     6 Data read\r" +
        kNarrowNotices[6] + "     7 Data read\r" +
        kNarrowNotices[7] + "     8 Data read\r" +
        kNarrowNotices[8] + "     9 Data read\r" +
        kNarrowNotices[9] + "    10 Data read\r" +
        kNarrowNotices[10] + "    11 Data read\r" +
        kNarrowNotices[11] + "    12 Data read\r" +
        kNarrowNotices[12] + "    13 Data read\r" +
        kNarrowSummary + "\n" + all_reports_written();
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
    for (const char* ext : kReportExtensions) EXPECT_TRUE(dir.exists(std::string("LOG") + ext)) << ext;
}

TEST(ConsoleRun, NoCounterAndAllReportsOffEndsEarlyAfterTheSummary) {
    ScratchDir dir;
    dir.write("LOG.txt", kNarrowLog);
    const RunResult run = run_talloga(dir, with({"-!", "LOG"}, kAllReportsOff));
    std::string notices;
    // Without the counter the notices follow each other directly. They must be the same texts in
    // the same order as in the run with the counter.
    for (const std::string& notice : kNarrowNotices) notices += notice;
    EXPECT_EQ(run.out, banner() + notices + kNarrowSummary + "\n" + early_end(texts::kNoReport));
    EXPECT_EQ(run.status, 255);
    for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext)) << ext;
}

// A VU log in the wide layout: the time window, a band of another contest,
// a continent that VU does not count, an empty line and a short last line
// without a line feed, each read as a line of its own.
TEST(ConsoleRun, WideVuLogEachLineStandsOnItsOwn) {
    ScratchDir dir;
    // 1459 is still inside the time window and 1500 is outside. The QSO at 2230 is a duplicate
    // although its area differs, so call and band decide. The blank line fails on its time and the
    // cut-off line, which has a time, on its area: the checks run in that order, and neither line
    // takes over values from the one before.
    dir.write("VU.LOG",
              log_header(118) +
                  wide("2101", "JA1ABC", "TK", "144", "1") +
                  wide("1500", "JA2XYZ", "AC", "430", "1") +
                  wide("1459", "JA1ABC", "TK", "10G", "1") +
                  wide("2200", "W1AW", "NA", "144", "5") +
                  wide("2210", "JA3AA", "OS", "28", "1") +
                  wide("2220", "JA1ABC/P", "TK", "1200", "1") +
                  wide("2230", "JA1ABC", "HG", "144", "1") +
                  "\n" +
                  wide("2240", "7K1CPT", "ST", "50", "1") +
                  wide("2250", "7K1CPT", "SI", "430", "1") +
                  " 11/02  2300 JA9");
    // The name has a dot, so it is opened unchanged, and its extension is replaced for the report:
    // VU.LOG gives VU.mmp. Five switches leave just that one.
    const RunResult run = run_talloga(dir, {"-VU", "-!", "VU.LOG", "-C-", "-L-", "-I-", "-T-", "-S-"});
    EXPECT_EQ(run.out, banner() +
                           "T.OVER ====> 1500,JA2XYZ    ,AC, 430,1\n"
                           "kcj ?? ====> 2200,W1AW      ,NA, 144,5\n"
                           "band?? ====> 2210,JA3AA     ,OS,  28,1\n"
                           "check call=> JA1ABC/P   BAND:1200MHz         ORG:JA1ABC    \n"
                           "DUPE!! ====> 2230,JA1ABC    ,HG, 144,1\n"
                           "time?? ====>     ,          ,  ,    , \n"
                           "check aja==> 7K1CPT     BAND: 430MHz KCJ: SI ORG: ST\n"
                           "kcj ?? ====> 2300,       JA9,  ,    , \n" +
                           summary(11, 5, 2, 2) +
                           "\n"
                           "Writing .mmp file... Done.\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(dir.exists("VU.mmp"));
    EXPECT_FALSE(dir.exists("VU.ifo"));
}

// ---- a read of the log that fails

std::string read_failed(const std::string& name) {
    return "\n  " + name + sj(texts::kReadFailed) + "\n";
}

// Reads that fail after some bytes end the run with the read message; what
// was printed before stays, the line being read is not counted, and no
// report is written.
TEST(ConsoleReadError, EndsTheRunWhereverItHappens) {
    // The header is followed by a line that prints a notice without being accepted, so the cases
    // can tell text printed before the failure from text that depends on accepted QSOs.
    const std::string first = log_header(71);  // 72 bytes
    const std::string rejected = narrow("2500", "JA1ABC", "TK", "7", "1");
    const std::string accepted = narrow("2101", "JA1ABC", "TK", "14", "1");
    const std::string log = first + rejected + accepted + accepted;
    const std::string notice = "time?? ====> 2500,JA1ABC    ,TK,   7,1\n";
    struct Case {
        long bytes;  // read before the failure
        std::vector<std::string> args;
        std::string before;  // printed before the message
    };
    // The last row stops just before the final line feed. At a normal end of file such a line
    // would be read and counted, as in the VU log; here the failure must discard it, so the
    // counter stops at 2. The rows that fail 20 bytes into the second QSO show the same for a line
    // broken in the middle.
    const std::vector<Case> cases = {
        {0, {"LOG"}, ""},                                // not the format message
        {30, {"LOG"}, ""},                               // within the first line
        {static_cast<long>(first.size()), {"LOG"}, ""},  // the first line is whole
        {static_cast<long>(first.size() + rejected.size()), {"LOG"}, notice + "     1 Data read\r"},
        {static_cast<long>(first.size() + rejected.size() + 20), {"LOG"},
         notice + "     1 Data read\r"},
        {static_cast<long>(first.size() + rejected.size() + 20), {"LOG", "-!"}, notice},
        {static_cast<long>(log.size() - 1), {"LOG.txt"},
         notice + "     1 Data read\r     2 Data read\r"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("LOG.txt", log);
        // The result is declared outside the block so that it outlives the failing reads, which
        // end with the block, before the checks look at the directory. The run has to be in
        // process, because the failure is set up inside this one.
        RunResult run;
        {
            FailLogReads fail(c.bytes);
            run = run_in_process(dir, c.args);
        }
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(run.out, banner() + c.before + read_failed("LOG.txt"));
        EXPECT_EQ(run.status, 255);
        for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext));
    }
}

TEST(ConsoleReadError, WholeLogReadUpToTheLimitIsNoError) {
    ScratchDir dir;
    dir.write("LOG.txt", kOneQsoLog);
    // The limit of 1048576 bytes is far beyond the two lines of the log, so the end of the file
    // comes first and must be taken as a plain end.
    FailLogReads fail(1 << 20);
    const RunResult run = run_in_process(dir, with({"LOG", "-!"}, kAllReportsOff));
    EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 0) + "\n" + early_end(texts::kNoReport));
}

// A file whose every read fails for real: this process's own memory read
// from address 0.
TEST(ConsoleReadErrorForReal, FirstLineThatCannotBeReadIsNotTheFormatMessage) {
    if (::access("/proc/self/mem", F_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
    ScratchDir dir;
    // The link is resolved by the process that opens it, so the run reads its own memory, where
    // nothing is mapped at address 0. The open succeeds and the first read fails, which sets this
    // apart from a missing log.
    ASSERT_EQ(::symlink("/proc/self/mem", dir.file("LOG.txt").c_str()), 0);
    const RunResult run = run_talloga(dir, {"LOG"});
    EXPECT_EQ(run.out, banner() + read_failed("LOG.txt"));
    EXPECT_EQ(run.status, 255);
}

// ---- closed standard streams

// A log whose console text before the first report's "Writing .mbc file... "
// ends just short of a multiple of 4096 bytes, so that a console buffer of
// that size fills while the report is open.
std::string log_filling_the_console_to(std::size_t boundary) {
    // Two bands for one station are needed, or no .mbc would be written and the first report would
    // be another one.
    const std::string qsos =
        narrow("2101", "JA1ABC", "TK", "7", "1") + narrow("2102", "JA1ABC", "TK", "14", "1");
    const std::size_t counter = 17;  // "  NNNN Data read\r"
    std::size_t comments = 0;
    // Each added comment line lengthens the console text by 17 bytes, less than the margin of 20,
    // so the loop cannot jump over the boundary. For 4096 it stops once the text reaches 4076
    // bytes; the 21 bytes of the "Writing .mbc file... " text then carry it across. The extra 1 is
    // the line feed after the summary.
    for (;;) {
        const std::size_t lines = 2 + comments;
        const std::size_t before = banner().size() + counter * lines +
                                   summary(static_cast<int>(lines), 2, 1, 1).size() + 1;
        if (before + 20 >= boundary) break;
        ++comments;
    }
    std::string log = log_header(71) + qsos;
    // A line that begins with m is read as a comment: it moves the counter on and prints no
    // notice, which keeps the sum above exact.
    for (std::size_t i = 0; i < comments; ++i) log += "m\n";
    return log;
}

// A closed standard output must not become a report's descriptor, nor
// standard input the log's: the reports are those of a normal run.
TEST(ConsoleStreams, ClosedStreamsLeaveTheReportsAlone) {
    // A newly opened file gets the lowest free descriptor, so a closed 0, 1 or 2 would be handed
    // to the log or a report unless the program prevents it. Console text written to descriptor 1
    // would then land inside that file.
    const std::vector<std::vector<int>> closed_sets = {{1}, {0, 1, 2}, {0}, {2}};
    for (std::size_t boundary = 4096; boundary <= 4 * 4096; boundary += 4096) {
        const std::string log = log_filling_the_console_to(boundary);
        ScratchDir normal;
        normal.write("LOG.txt", log);
        const RunResult reference = run_talloga(normal, {"LOG"});
        // The other runs are compared with the reports of this one, so there is no point in going
        // on if it failed.
        ASSERT_EQ(reference.status, 0);
        for (const std::vector<int>& closed : closed_sets) {
            ScratchDir dir;
            dir.write("LOG.txt", log);
            const RunResult run = run_talloga(dir, {"LOG"}, "", [&closed] {
                for (int fd : closed) ::close(fd);
            });
            std::string trace = "boundary " + std::to_string(boundary) + ", closed:";
            for (int fd : closed) trace += " " + std::to_string(fd);
            SCOPED_TRACE(trace);
            EXPECT_EQ(run.status, 0);
            for (const char* ext : kReportExtensions) {
                const std::string name = std::string("LOG") + ext;
                EXPECT_EQ(dir.read(name), normal.read(name)) << name;
            }
            // With standard output open, the console shows what it always does.
            if (closed.size() == 1 && closed[0] != 1) {
                EXPECT_EQ(run.out, reference.out);
            }
        }
    }
}

// ---- out of memory, in process

TEST(ConsoleMemory, NoStorageForTheMultiplierBlocksEndsBeforeTheOptions) {
    // The help request is included because this allocation comes before the options are looked at:
    // even -? ends with the memory message, after the banner.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"LOG"}, {"-?"}}) {
        ScratchDir dir;
        dir.write("LOG.txt", kOneQsoLog);
        // The lambda confines the limit to the run itself. The strings built for the checks below
        // need memory too, so the limit has to be gone by then.
        const RunResult run = [&] {
            HeapLimit no_memory(0);
            return run_in_process(dir, args);
        }();
        EXPECT_EQ(run.out, banner() + early_end(texts::kNoMemory));
        EXPECT_EQ(run.status, 255);
    }
}

TEST(ConsoleMemory, NoStorageForANewStationStopsReadingAtThatLine) {
    const std::string log = log_header(71) +
                            narrow("2101", "JA1ABC", "TK", "7", "1") +
                            narrow("2102", "JA1ABC", "TK", "3.5", "1") +
                            narrow("2500", "JA1ABC", "TK", "14", "1") +
                            narrow("2103", "JH1XYZ", "KN", "7", "1") +
                            narrow("2104", "JA3AA", "OS", "7", "1");
    struct Case {
        long stations;  // station records that may still be allocated
        std::string out;
    };
    const std::vector<Case> cases = {
        {0, ""},
        {1,
         "     1 Data read\r"
         "     2 Data read\r"
         "time?? ====> 2500,JA1ABC    ,TK,  14,1\n"
         "     3 Data read\r"},
        {2,
         "     1 Data read\r"
         "     2 Data read\r"
         "time?? ====> 2500,JA1ABC    ,TK,  14,1\n"
         "     3 Data read\r"
         "     4 Data read\r"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("LOG.txt", log);
        const RunResult run = [&] {
            // The first allocation goes to the multiplier blocks, so one is added to the number of
            // stations allowed.
            HeapLimit blocks_and_stations(1 + c.stations);
            return run_in_process(dir, {"LOG"});
        }();
        SCOPED_TRACE(c.stations);
        EXPECT_EQ(run.out, banner() + c.out + early_end(texts::kNoMemory));
        EXPECT_EQ(run.status, 255);
        for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext));
    }
}

}  // namespace
