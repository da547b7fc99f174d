// Whole runs in this process in which storage runs out at each allocation in
// turn: every run ends cleanly with status 255, either with the memory
// message or with the report being written failed like a write failure.
// This program links the operator new that fails on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>
#include <tuple>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "../fuzz/fail_new.h"
#include "platform.h"
#include "run.h"
#include "test_support.h"
#include "texts.h"

namespace {

struct FailingRun {
    std::string out;
    int status = 0;
    long allocations = 0;
};

// One run of the program in dir with the options after the log's name; its
// allocations fail from fail_at on (once, or all of them).  The console goes
// to a string with room enough, so that capturing it takes no storage.
FailingRun run_failing(const ScratchDir& dir, long fail_at, bool fail_all,
                       const std::vector<const char*>& options = {}) {
    std::vector<const char*> argv = {"talloga", "LOG"};
    argv.insert(argv.end(), options.begin(), options.end());
    FailingRun run;
    run.out.reserve(1 << 16);
    const std::string input;
    char old_cwd[4096];
    if (!::getcwd(old_cwd, sizeof old_cwd) || ::chdir(dir.path().c_str()) != 0) std::abort();
    {
        StdinFromMemory in(input);
        CaptureConsole out(run.out);
        const long before = new_allocations();
        fail_new_after(fail_at, fail_all);
        run.status = exit_status(talloga_main(static_cast<int>(argv.size()), argv.data()));
        fail_new_after(-1);
        run.allocations = new_allocations() - before;
    }
    if (::chdir(old_cwd) != 0) std::abort();
    return run;
}

void remove_reports(const ScratchDir& dir) {
    for (const char* ext : kReportExtensions) ::unlink(dir.file(std::string("LOG") + ext).c_str());
    ::unlink(dir.file("LOG.json").c_str());
}

// Two stations, one of them on two bands: all six reports are written.
const std::string kLog = log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") +
                         "\n" + qso_line(NARROW, "2130", "JA1ABC", "TK", "14", "1") + "\n" +
                         qso_line(NARROW, "2201", "JH1XYZ", "KN", "7", "1") + "\n";

// The same QSOs as a Cabrillo log, in UTC: the rows are split into words.
const std::string kCabrilloLog =
    "START-OF-LOG: 3.0\n"
    "CALLSIGN: JA1ZZZ\n"
    "QSO:  7010 CW 2026-04-11 1201 JA1ZZZ        599 TK     JA1ABC        599 TK\n"
    "QSO: 14010 CW 2026-04-11 1230 JA1ZZZ        599 TK     JA1ABC        599 TK\n"
    "QSO:  7010 CW 2026-04-11 1301 JA1ZZZ        599 TK     JH1XYZ        599 KN\n"
    "END-OF-LOG:\n";

// With a rejected line and a warning to keep for the JSON result.
const std::string kJsonLog = kLog + qso_line(NARROW, "2500", "JA2AAA", "AC", "7", "1") + "\n" +
                             qso_line(NARROW, "2210", "JH1XYZ", "CB", "14", "1") + "\n";

struct Trial {
    const char* name;
    std::string log;
    std::vector<const char*> options;
    std::string normal_out;
};

const std::string kCounted3 = "     1 Data read\r     2 Data read\r     3 Data read\r";

const Trial kTrials[] = {
    {"fixed columns", kLog, {}, banner() + kCounted3 + summary(3, 3, 2, 1) + "\n" + all_reports_written()},
    {"Cabrillo", kCabrilloLog, {}, banner() + kCounted3 + summary(3, 3, 2, 1) + "\n" + all_reports_written()},
    // JH1XYZ's second band makes it a hit too; the rejected line and the
    // other area are printed as the lines come.
    {"-JSON",
     kJsonLog,
     {"-JSON"},
     banner() + kCounted3 + "time?? ====> 2500,JA2AAA    ,AC,   7,1\n     4 Data read\r" +
         "check aja==> JH1XYZ     BAND:  14MHz KCJ: CB ORG: KN\n     5 Data read\r" + summary(5, 4, 2, 2) + "\n" +
         all_reports_written() + "Writing .json file... Done.\n"},
};

// Every result file the trial writes, the JSON result last.
std::vector<std::string> result_names(const Trial& trial) {
    std::vector<std::string> names;
    for (const char* ext : kReportExtensions) names.push_back(std::string("LOG") + ext);
    const auto is_json = [](const char* option) { return std::string(option) == "-JSON"; };
    if (std::any_of(trial.options.begin(), trial.options.end(), is_json)) names.push_back("LOG.json");
    return names;
}

// A JSON result is whole, as the normal run's with the failed reports
// marked so, or cut short where it failed, and then it does not parse.
void expect_json_whole_or_cut(const std::string& normal, const std::string& got, const std::string& out) {
    const nlohmann::json parsed = nlohmann::json::parse(got, nullptr, false);
    if (out.find(write_failed("LOG", ".json")) != std::string::npos) {
        EXPECT_TRUE(parsed.is_discarded()) << got;
        EXPECT_EQ(normal.compare(0, got.size(), got), 0);
        return;
    }
    ASSERT_FALSE(parsed.is_discarded()) << got;
    nlohmann::json expected = nlohmann::json::parse(normal);
    for (nlohmann::json& report : expected["reports"]) {
        const std::string name = report["file"];
        if (out.find(write_failed("LOG", name.substr(3))) != std::string::npos) report["result"] = "failed";
    }
    EXPECT_EQ(parsed, expected);
}

class OutOfMemory : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(OutOfMemory, EveryAllocationThatFailsEndsTheRunCleanly) {
    const Trial& trial = kTrials[std::get<0>(GetParam())];
    const bool fail_all = std::get<1>(GetParam());
    ScratchDir dir;
    dir.write("LOG.txt", trial.log);
    // The first run of the process reads the built-in definition its log's
    // date chooses, once for every run after it: the count is of a later one.
    ASSERT_EQ(run_failing(dir, -1, false, trial.options).status, 0);
    remove_reports(dir);
    const FailingRun normal = run_failing(dir, -1, false, trial.options);
    ASSERT_EQ(normal.status, 0);
    ASSERT_EQ(normal.out, trial.normal_out);
    const std::vector<std::string> names = result_names(trial);
    std::vector<std::string> normal_reports;
    for (const std::string& name : names) normal_reports.push_back(dir.read(name));
    ASSERT_GT(normal.allocations, 10);

    int early_ends = 0, report_failures = 0;
    for (long fail_at = 0; fail_at < normal.allocations; ++fail_at) {
        remove_reports(dir);
        const FailingRun run = run_failing(dir, fail_at, fail_all, trial.options);
        SCOPED_TRACE("allocation " + std::to_string(fail_at));
        EXPECT_EQ(run.status, 255);
        const std::string memory = "\n  " + std::string(texts::kNoMemory.sjis) + "\n";
        int failed = 0;
        if (run.out.size() >= memory.size() &&
            run.out.compare(run.out.size() - memory.size(), memory.size(), memory) == 0) {
            // Before or while reading: what was printed is the normal run's.
            ++early_ends;
            EXPECT_EQ(normal.out.compare(0, run.out.size() - memory.size(), run.out, 0,
                                         run.out.size() - memory.size()),
                      0);
            for (const std::string& name : names) EXPECT_FALSE(dir.exists(name)) << name;
        } else {
            ++report_failures;
            EXPECT_TRUE(reports_failed_cleanly(normal.out, run.out, "LOG", failed)) << run.out;
            EXPECT_GE(failed, 1);
            if (!fail_all) {
                EXPECT_EQ(failed, 1) << run.out;
            }
            // A failed report keeps what reached it; the others are whole.
            for (std::size_t i = 0; i < normal_reports.size(); ++i) {
                const std::string& name = names[i];
                const std::string got = dir.read(name);
                if (name == "LOG.json") {
                    expect_json_whole_or_cut(normal_reports[i], got, run.out);
                    continue;
                }
                const bool whole = got == normal_reports[i];
                const bool partial = normal_reports[i].compare(0, got.size(), got) == 0;
                EXPECT_TRUE(whole || partial) << name;
                if (!fail_all && run.out.find(write_failed("LOG", name.substr(3))) == std::string::npos) {
                    EXPECT_TRUE(whole) << name;
                }
            }
        }
    }
    EXPECT_GT(early_ends, 0);
    EXPECT_GT(report_failures, 0);
}

// A log name too long to be kept without storage: when the very first
// allocation fails, while the options are taken, the banner still comes
// first and the run ends with the memory message.
TEST(OutOfMemoryInTheOptions, TheBannerComesFirst) {
    ScratchDir dir;
    const std::string name = "a-log-whose-name-needs-storage";
    dir.write(name + ".txt", kLog);
    const std::vector<const char*> argv = {"talloga", name.c_str(), "-JSON"};
    std::string out;
    out.reserve(1 << 16);
    const std::string input;
    char old_cwd[4096];
    if (!::getcwd(old_cwd, sizeof old_cwd) || ::chdir(dir.path().c_str()) != 0) std::abort();
    int status = 0;
    {
        StdinFromMemory in(input);
        CaptureConsole console(out);
        fail_new_after(0, true);
        status = exit_status(talloga_main(static_cast<int>(argv.size()), argv.data()));
        fail_new_after(-1);
    }
    if (::chdir(old_cwd) != 0) std::abort();
    EXPECT_EQ(out, banner() + "\n  " + std::string(texts::kNoMemory.sjis) + "\n");
    EXPECT_EQ(status, 255);
    EXPECT_FALSE(dir.exists(name + ".json"));
}

// Lines are checked one ahead of their turn. When reading a line takes
// storage that is not there, the line before it has had its turn first:
// its notice and its count come before the memory message, as when the
// lines are read one by one.
TEST(OutOfMemoryWhileReading, TheLineBeforeHasItsTurnFirst) {
    ScratchDir dir;
    // A rejected line, then a comment line longer than a few read blocks,
    // gathered in storage that grows as it is read.
    dir.write("LOG.txt", log_header(71) + qso_line(NARROW, "2500", "JA1ABC", "TK", "7", "1") + "\n;" +
                             std::string(300000, 'x') + "\n");
    const std::string notice = "time?? ====> 2500,JA1ABC    ,TK,   7,1\n";
    const FailingRun normal = run_failing(dir, -1, false);
    ASSERT_EQ(normal.out.compare(0, banner().size() + notice.size() + 17,
                                 banner() + notice + "     1 Data read\r"),
              0);
    const std::string memory = "\n  " + std::string(texts::kNoMemory.sjis) + "\n";
    int after_the_notice = 0;
    for (long fail_at = 0; fail_at < normal.allocations; ++fail_at) {
        SCOPED_TRACE("allocation " + std::to_string(fail_at));
        const FailingRun run = run_failing(dir, fail_at, false);
        if (run.out == banner() + notice + "     1 Data read\r" + memory) ++after_the_notice;
    }
    // The long line takes several steps of storage; each failing one ends so.
    EXPECT_GE(after_the_notice, 3);
}

INSTANTIATE_TEST_SUITE_P(EachTrialOnceOrFromThenOn, OutOfMemory,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kTrials))),
                                            ::testing::Bool()));

// In UTF-8 the report text waits unconverted for a while, also when storage
// runs out in the middle of a report: the run still ends cleanly, and every
// report is whole or the start of itself.
TEST(OutOfMemoryUtf8, ReportsAreWholeOrCutAndTheRunEndsCleanly) {
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    const FailingRun normal = run_failing(dir, -1, false, {"-UTF8"});
    ASSERT_EQ(normal.status, 0);
    std::vector<std::string> normal_reports;
    for (const char* ext : kReportExtensions) normal_reports.push_back(dir.read(std::string("LOG") + ext));
    ASSERT_EQ(normal_reports[0].substr(0, 3), "\xe3\x80\x80");  // the title's full-width space
    for (const bool fail_all : {false, true}) {
        for (long fail_at = 0; fail_at < normal.allocations; ++fail_at) {
            remove_reports(dir);
            const FailingRun run = run_failing(dir, fail_at, fail_all, {"-UTF8"});
            SCOPED_TRACE("allocation " + std::to_string(fail_at) + (fail_all ? " and on" : ""));
            EXPECT_EQ(run.status, 255);
            for (std::size_t i = 0; i < normal_reports.size(); ++i) {
                const std::string name = std::string("LOG") + kReportExtensions[i];
                if (!dir.exists(name)) continue;
                const std::string got = dir.read(name);
                EXPECT_EQ(normal_reports[i].compare(0, got.size(), got), 0) << name;
            }
        }
    }
}

}  // namespace
