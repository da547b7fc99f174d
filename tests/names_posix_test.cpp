// Log names on POSIX: a backslash is a byte of a name, yet ends a component
// for the extension rule, and "/" begins an absolute path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"
#include "texts.h"

namespace {

const std::string kOneQsoLog =
    log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1", "      ") + "\n";

TEST(PosixNames, BackslashEndsAComponentForTheExtension) {
    ScratchDir dir;
    dir.write("a.b\\LOG.txt", kOneQsoLog);
    const RunResult run = run_talloga(dir, {"a.b\\LOG", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-"});
    EXPECT_EQ(run.out, banner() + "     1 Data read\r" + summary(1, 1, 1, 0) + "\n" +
                           early_end(texts::kNoReport));
    EXPECT_EQ(run.status, 255);
}

TEST(PosixNames, AbsolutePathIsTheLog) {
    for (const bool doubled : {false, true}) {
        ScratchDir dir;
        ASSERT_TRUE(std::filesystem::create_directory(dir.file("sub.d")));
        dir.write("sub.d/LOG.txt", kOneQsoLog);
        const std::string arg = (doubled ? "/" : "") + dir.file("sub.d/LOG");
        const RunResult run = run_talloga(dir, {"/!", arg, "/C-", "/M-"});
        SCOPED_TRACE(arg);
        EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 0) + "\n" +
                               reports_written({".ifo", ".tch", ".mls"}));
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(dir.exists("sub.d/LOG.ifo"));
    }
}

}  // namespace
