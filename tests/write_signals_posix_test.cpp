// Writes that the system refuses with a signal: to a pipe whose reader has
// gone, and past the file-size limit. Neither ends the run.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

#include "test_support.h"

namespace {

// As under "talloga | head -c1": the reader goes away while the name is
// asked for, so that all the rest of the console is written to nobody. The
// reports are written all the same.
TEST(WriteSignals, ConsoleReaderGoneStillWritesEveryReport) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    const RunResult r = run_with_step(dir, {"-!"}, std::string(texts::kPromptNoExt.sjis), [] {}, "LOG\n", true);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    for (const char* ext : kReportExtensions) EXPECT_TRUE(dir.exists(std::string("LOG") + ext)) << ext;
    EXPECT_EQ(dir.read("LOG.ifo"), kTwoBandIfo);
}

// A file-size limit that the .ifo just fits in and the .tch passes: the .tch
// fails as a failed write, cut at the limit, and the console says so.
TEST(WriteSignals, FileSizeLimitFailsTheReportThatPassesIt) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    const rlim_t limit = kTwoBandIfo.size();
    const RunResult r = run_talloga(dir, {"LOG", "-!", "-C-", "-L-", "-S-", "-M-"}, "", [limit] {
        const struct rlimit size {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 255);
    const std::string after = reports_written({".ifo"}) + "Writing .tch file... Done.\n" + write_failed("LOG", ".tch");
    EXPECT_EQ(after_summary(r.out), "\n" + after);
    EXPECT_EQ(dir.read("LOG.ifo"), kTwoBandIfo);
    EXPECT_EQ(dir.read("LOG.tch").size(), limit);
}

}  // namespace
