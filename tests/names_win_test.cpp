// File names on Windows: both separators, drive prefixes, and double-byte
// characters of the ANSI code page whose second byte is 5Ch.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../platform/system.h"
#include "platform.h"
#include "report.h"
#include "test_support.h"

namespace {

// ロ 83h 8Dh, グ 83h 4Fh, 表 95h 5Ch, ソ 83h 5Ch.
#define RO "\x83\x8d"
#define GU "\x83\x4f"
#define HYO "\x95\x5c"
#define SO "\x83\x5c"

TEST(NameComponentStart, SeparatorsDrivesAndDoubleByteCharacters) {
    struct Case {
        const char* path;
        std::size_t in_932;   // where the last component begins in code page 932
        std::size_t in_1252;  // and where every 5Ch is a separator
    };
    const Case cases[] = {
        {"LOG", 0, 0},
        {"logs\\LOG", 5, 5},
        {"logs/LOG", 5, 5},
        {"a/b\\c", 4, 4},
        {"logs\\", 5, 5},
        {"C:LOG", 2, 2},
        {"c:LOG", 2, 2},
        {"C:\\LOG", 3, 3},
        {"C:/logs/LOG", 8, 8},
        {"C:", 2, 2},
        {"1:LOG", 0, 0},      // no drive letter
        {"LOG:x", 0, 0},      // a colon later on is no drive
        {RO GU "\\" HYO ".txt", 5, 7},
        {"KCJ" HYO, 0, 5},
        {HYO "\\", 3, 3},
        {SO SO "\\" SO, 5, 7},
        {"C:" HYO, 2, 4},
        {"A\x83", 0, 0},      // a lead byte at the end stands alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::name_component_start(c.path, 932), c.in_932) << c.path;
        EXPECT_EQ(sys::name_component_start(c.path, 1252), c.in_1252) << c.path;
    }
}

// What the rule means for a run: the extension and the report names.  The
// ANSI code page is the system's, so this needs a Japanese one.
TEST(ShiftJisNames, ReportNamesKeepTheDoubleByteCharacter) {
    if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
    EXPECT_EQ(report_file_name(RO GU "\\" HYO ".txt", ".mbc"), RO GU "\\" HYO ".mbc");
    EXPECT_EQ(report_file_name("KCJ" HYO, ".mbc"), "KCJ" HYO ".mbc");
    // The dot stands in the last component, which the byte-wise rule would miss.
    EXPECT_EQ(report_file_name("A.B" HYO, ".mbc"), "A.mbc");
    EXPECT_EQ(report_file_name("C:LOG.TXT", ".mbc"), "C:LOG.mbc");
    EXPECT_EQ(report_file_name("C:.d\\LOG", ".mbc"), "C:.d\\LOG.mbc");
}

// A name without a dot in its last component gets ".txt"; "A.B表" has one.
TEST(ShiftJisNames, LogsAreFoundByTheirNames) {
    if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
    ScratchDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.file(RO GU).c_str(), nullptr)) << GetLastError() << " " << dir.path();
    dir.write(RO GU "/" HYO ".txt", log_header(76));
    dir.write("KCJ" HYO ".txt", log_header(76));
    dir.write("A.B" HYO, log_header(76));
    for (const char* name : {RO GU "\\" HYO, RO GU "/" HYO ".txt", "KCJ" HYO, "A.B" HYO}) {
        const RunResult run = run_in_process(dir, {name, "-c-", "-l-", "-i-", "-t-", "-s-", "-m-"});
        EXPECT_EQ(run.out, banner() + summary(0, 0, 0, 0) + "\n" + early_end(texts::kNoReport)) << name;
    }
}

const std::string kOneQsoLog =
    log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1", "      ") + "\n";

std::string with_backslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

TEST(WindowsNames, BackslashSeparatesDirectories) {
    ScratchDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.file("a.b").c_str(), nullptr));
    dir.write("a.b/LOG.txt", kOneQsoLog);
    const RunResult run = run_talloga(dir, {"a.b\\LOG", "-!", "-C-", "-M-"});
    EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 0) + "\n" + reports_written({".ifo", ".tch", ".mls"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(dir.exists("a.b/LOG.ifo"));
}

// A path with a drive is the log; a "/" before it makes an option of it.
TEST(WindowsNames, PathWithADriveIsTheLog) {
    for (const bool backslashes : {false, true}) {
        ScratchDir dir;
        ASSERT_EQ(dir.path()[1], ':') << dir.path();
        ASSERT_TRUE(CreateDirectoryA(dir.file("sub.d").c_str(), nullptr));
        dir.write("sub.d/LOG.txt", kOneQsoLog);
        const std::string arg = backslashes ? with_backslashes(dir.file("sub.d/LOG")) : dir.file("sub.d/LOG");
        SCOPED_TRACE(arg);
        const RunResult run = run_talloga(dir, {"/!", arg, "/C-", "/M-"});
        EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 0) + "\n" +
                               reports_written({".ifo", ".tch", ".mls"}));
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(dir.exists("sub.d/LOG.ifo"));
    }
    ScratchDir dir;
    const RunResult run = run_talloga(dir, {"/" + dir.file("LOG")});
    EXPECT_EQ(run.out, banner() + "\n" + std::string(texts::kPromptName.sjis) + "\n" +
                           std::string(texts::kPromptNoExt.sjis) + "\n" + early_end(texts::kNoName));
    EXPECT_EQ(run.status, 255);
}

}  // namespace
