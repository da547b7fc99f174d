// Whole runs in this process in which storage runs out at each allocation in
// turn: every run ends cleanly with status 255, either with the memory
// message or with the report being written failed like a write failure.
// This program replaces the global operator new to make allocations fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform.h"
#include "run.h"
#include "test_support.h"
#include "texts.h"

namespace {

long g_fail_at = -1;      // allocations left before the first that fails; -1 none
bool g_fail_all = false;  // every allocation after that one fails too
long g_allocations = 0;

}  // namespace

// GCC takes free() on what operator new gave for a mismatch; here both sides
// are malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (g_fail_at == 0) {
        if (!g_fail_all) g_fail_at = -1;
        throw std::bad_alloc();
    }
    if (g_fail_at > 0) --g_fail_at;
    ++g_allocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

struct FailingRun {
    std::string out;
    int status = 0;
    long allocations = 0;
};

// One run of the program in dir; its allocations fail from fail_at on (once,
// or all of them).  The console goes to a string with room enough, so that
// capturing it takes no storage.
FailingRun run_failing(const ScratchDir& dir, long fail_at, bool fail_all, bool utf8 = false) {
    static const char* const argv[] = {"talloga", "LOG", "-UTF8"};
    FailingRun run;
    run.out.reserve(1 << 16);
    const std::string input;
    char old_cwd[4096];
    if (!::getcwd(old_cwd, sizeof old_cwd) || ::chdir(dir.path().c_str()) != 0) std::abort();
    {
        StdinFromMemory in(input);
        CaptureConsole out(run.out);
        g_allocations = 0;
        g_fail_all = fail_all;
        g_fail_at = fail_at;
        run.status = talloga_main(utf8 ? 3 : 2, argv) & 0xff;
        g_fail_at = -1;
        run.allocations = g_allocations;
    }
    if (::chdir(old_cwd) != 0) std::abort();
    return run;
}

void remove_reports(const ScratchDir& dir) {
    for (const char* ext : kReportExtensions) ::unlink(dir.file(std::string("LOG") + ext).c_str());
}

// Two stations, one of them on two bands: all six reports are written.
const std::string kLog = log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") +
                         "\n" + qso_line(NARROW, "2130", "JA1ABC", "TK", "14", "1") + "\n" +
                         qso_line(NARROW, "2201", "JH1XYZ", "KN", "7", "1") + "\n";

class OutOfMemory : public ::testing::TestWithParam<bool> {};

TEST_P(OutOfMemory, EveryAllocationThatFailsEndsTheRunCleanly) {
    const bool fail_all = GetParam();
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    const FailingRun normal = run_failing(dir, -1, false);
    ASSERT_EQ(normal.status, 0);
    ASSERT_EQ(normal.out, banner() + "     1 Data read\r     2 Data read\r     3 Data read\r" +
                              summary(3, 3, 2, 1) + "\n" + all_reports_written());
    std::vector<std::string> normal_reports;
    for (const char* ext : kReportExtensions) normal_reports.push_back(dir.read(std::string("LOG") + ext));
    ASSERT_GT(normal.allocations, 10);

    int early_ends = 0, report_failures = 0;
    for (long fail_at = 0; fail_at < normal.allocations; ++fail_at) {
        remove_reports(dir);
        const FailingRun run = run_failing(dir, fail_at, fail_all);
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
            for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext));
        } else {
            ++report_failures;
            EXPECT_TRUE(reports_failed_cleanly(normal.out, run.out, "LOG", failed)) << run.out;
            EXPECT_GE(failed, 1);
            if (!fail_all) {
                EXPECT_EQ(failed, 1) << run.out;
            }
            // A failed report keeps what reached it; the others are whole.
            for (std::size_t i = 0; i < normal_reports.size(); ++i) {
                const std::string name = std::string("LOG") + kReportExtensions[i];
                const std::string got = dir.read(name);
                const bool whole = got == normal_reports[i];
                const bool partial = normal_reports[i].compare(0, got.size(), got) == 0;
                EXPECT_TRUE(whole || partial) << name;
                if (!fail_all && run.out.find(write_failed("LOG", kReportExtensions[i])) == std::string::npos) {
                    EXPECT_TRUE(whole) << name;
                }
            }
        }
    }
    EXPECT_GT(early_ends, 0);
    EXPECT_GT(report_failures, 0);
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

INSTANTIATE_TEST_SUITE_P(OnceOrFromThenOn, OutOfMemory, ::testing::Values(false, true));

// In UTF-8 the report text waits unconverted for a while, also when storage
// runs out in the middle of a report: the run still ends cleanly, and every
// report is whole or the start of itself.
TEST(OutOfMemoryUtf8, ReportsAreWholeOrCutAndTheRunEndsCleanly) {
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    const FailingRun normal = run_failing(dir, -1, false, true);
    ASSERT_EQ(normal.status, 0);
    std::vector<std::string> normal_reports;
    for (const char* ext : kReportExtensions) normal_reports.push_back(dir.read(std::string("LOG") + ext));
    ASSERT_EQ(normal_reports[0].substr(0, 3), "\xe3\x80\x80");  // the title's full-width space
    for (const bool fail_all : {false, true}) {
        for (long fail_at = 0; fail_at < normal.allocations; ++fail_at) {
            remove_reports(dir);
            const FailingRun run = run_failing(dir, fail_at, fail_all, true);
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
