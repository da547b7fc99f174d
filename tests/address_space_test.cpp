// Runs of the built program under an address-space limit set before it
// starts: whatever the limit, the run ends as a normal run, with the memory
// message, or with reports failed like write failures; never by a signal
// (an exception that reaches the C++ runtime aborts).  AddressSanitizer
// reserves far more address space than such limits allow, so the test runs
// only on a build without it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "test_support.h"
#include "texts.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALLOGA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLOGA_ASAN 1
#endif
#endif

namespace {

RunResult run_limited(const ScratchDir& dir, rlim_t bytes) {
    for (const char* ext : kReportExtensions) ::unlink(dir.file(std::string("LOG") + ext).c_str());
    return run_talloga(dir, {"LOG"}, "", [bytes] {
        // The loader's complaint, when the program cannot even start, is noise.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        const struct rlimit limit {bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    });
}

bool started(const RunResult& run) { return !run.out.empty(); }

TEST(AddressSpace, TightLimitAtStartUpEndsCleanly) {
#ifdef TALLOGA_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limits allow";
#endif
    ScratchDir dir;
    dir.write("LOG.txt", log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") +
                             "\n" + qso_line(NARROW, "2130", "JA1ABC", "TK", "14", "1") + "\n");
    const RunResult normal = run_talloga(dir, {"LOG"});
    ASSERT_EQ(normal.status, 0);
    std::vector<std::string> normal_reports;
    for (const char* ext : kReportExtensions) normal_reports.push_back(dir.read(std::string("LOG") + ext));

    // The least limit under which the program starts at all, to 4 KiB.
    rlim_t low = 64 << 10, high = 1024 << 20;
    ASSERT_FALSE(started(run_limited(dir, low)));
    ASSERT_TRUE(started(run_limited(dir, high)));
    while (high - low > (4 << 10)) {
        const rlim_t middle = low + (high - low) / 2;
        (started(run_limited(dir, middle)) ? high : low) = middle;
    }

    // From there up to the first normal run, every run ends cleanly.
    const std::string memory = early_end(texts::kNoMemory);
    int memory_ends = 0;
    bool normal_seen = false;
    for (rlim_t limit = high; !normal_seen && limit < high + (256 << 20); limit += 8 << 10) {
        const RunResult run = run_limited(dir, limit);
        SCOPED_TRACE("limit " + std::to_string(limit));
        ASSERT_EQ(run.signal, 0);
        if (!started(run)) {
            EXPECT_EQ(run.status, 127);  // the loader gave up before the program began
            continue;
        }
        if (run.status == 0) {
            normal_seen = true;
            EXPECT_EQ(run.out, normal.out);
            for (std::size_t i = 0; i < normal_reports.size(); ++i)
                EXPECT_EQ(dir.read(std::string("LOG") + kReportExtensions[i]), normal_reports[i]);
            continue;
        }
        ASSERT_EQ(run.status, 255) << run.out;
        int failed = 0;
        if (run.out.size() >= memory.size() &&
            run.out.compare(run.out.size() - memory.size(), memory.size(), memory) == 0) {
            ++memory_ends;
            const std::string before = run.out.substr(0, run.out.size() - memory.size());
            EXPECT_EQ(normal.out.compare(0, before.size(), before), 0) << run.out;
        } else {
            EXPECT_TRUE(reports_failed_cleanly(normal.out, run.out, "LOG", failed)) << run.out;
        }
    }
    EXPECT_TRUE(normal_seen);
    EXPECT_GT(memory_ends, 0);
}

}  // namespace
