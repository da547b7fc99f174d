// Files on Windows: what stands at a path, and the one file behind several
// names, told by volume serial number and file index.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform.h"
#include "test_support.h"

namespace {

TEST(WindowsFiles, SomethingStandsAtThePath) {
    ScratchDir dir;
    dir.write("LOG.txt", "x");
    ASSERT_TRUE(CreateDirectoryA(dir.file("sub.d").c_str(), nullptr));
    EXPECT_TRUE(path_exists(dir.file("LOG.txt").c_str()));
    EXPECT_TRUE(path_exists(dir.file("sub.d").c_str()));
    EXPECT_TRUE(path_exists("NUL"));  // a device
    EXPECT_FALSE(path_exists(dir.file("LOG.mbc").c_str()));
    EXPECT_FALSE(path_exists(dir.file("none.d/LOG.mbc").c_str()));
}

TEST(WindowsFiles, TheLogIsKnownUnderEachOfItsNames) {
    ScratchDir dir;
    dir.write("LOG.txt", "x");
    dir.write("OTHER.txt", "x");
    ASSERT_TRUE(CreateHardLinkA(dir.file("LOG.mbc").c_str(), dir.file("LOG.txt").c_str(), nullptr));
    LogFile log;
    ASSERT_TRUE(log.open(dir.file("LOG.txt").c_str()));
    log.close();
    EXPECT_TRUE(path_is_file(dir.file("LOG.txt").c_str(), log.id()));
    EXPECT_TRUE(path_is_file(dir.file("log.TXT").c_str(), log.id())) << "names ignore case";
    EXPECT_TRUE(path_is_file(dir.file("LOG.mbc").c_str(), log.id())) << "a hard link";
    EXPECT_FALSE(path_is_file(dir.file("OTHER.txt").c_str(), log.id()));
    EXPECT_FALSE(path_is_file(dir.file("LOG.mbl").c_str(), log.id()));
}

TEST(WindowsFiles, ADirectoryIsNoLog) {
    ScratchDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.file("LOG.txt").c_str(), nullptr));
    LogFile log;
    EXPECT_FALSE(log.open(dir.file("LOG.txt").c_str()));
}

// The four ways a report is opened, on a file that holds more than the new text.
TEST(WindowsFiles, ReportModesOnAnExistingFile) {
    struct Case {
        TextFile::Mode mode;
        bool opens;
        const char* after;
    };
    const Case cases[] = {
        {TextFile::MODE_NEW, false, "old text\r\n"},
        {TextFile::MODE_REPLACE, true, "A\r\n"},
        {TextFile::MODE_REPLACE_NOT_LINK, true, "A\r\n"},
        {TextFile::MODE_APPEND, true, "old text\r\nA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchDir dir;
        dir.write("LOG.mbc", "old text\r\n");
        TextFile file;
        EXPECT_EQ(file.open(dir.file("LOG.mbc").c_str(), c.mode), c.opens);
        file.put("A\n");
        EXPECT_EQ(file.close(), c.opens);
        EXPECT_EQ(dir.read("LOG.mbc"), c.after);
    }
}

TEST(WindowsFiles, ReportModesOnAMissingFile) {
    for (const TextFile::Mode mode : {TextFile::MODE_NEW, TextFile::MODE_REPLACE,
                                      TextFile::MODE_REPLACE_NOT_LINK, TextFile::MODE_APPEND}) {
        SCOPED_TRACE(mode);
        ScratchDir dir;
        TextFile file;
        ASSERT_TRUE(file.open(dir.file("LOG.mbc").c_str(), mode));
        file.put("A\n");
        EXPECT_TRUE(file.close());
        EXPECT_EQ(dir.read("LOG.mbc"), "A\r\n");
    }
}

// A report path that leads to the log, here through a hard link, is left as
// it is in every mode; the same path opens once the log is out of the set.
TEST(WindowsFiles, TheLogIsNeverOpenedAsAReport) {
    for (const TextFile::Mode mode : {TextFile::MODE_REPLACE, TextFile::MODE_REPLACE_NOT_LINK,
                                      TextFile::MODE_APPEND}) {
        SCOPED_TRACE(mode);
        ScratchDir dir;
        dir.write("LOG.txt", "the log\n");
        ASSERT_TRUE(CreateHardLinkA(dir.file("LOG.mbc").c_str(), dir.file("LOG.txt").c_str(), nullptr));
        LogFile log;
        ASSERT_TRUE(log.open(dir.file("LOG.txt").c_str()));
        log.close();
        TextFile file;
        EXPECT_FALSE(file.open(dir.file("LOG.mbc").c_str(), mode, false, log.id()));
        file.put("A\n");
        EXPECT_FALSE(file.close());
        EXPECT_EQ(dir.read("LOG.txt"), "the log\n");

        TextFile other;
        EXPECT_TRUE(other.open(dir.file("LOG.mbc").c_str(), mode, false, FileIdSet()));
        other.put("A\n");
        EXPECT_TRUE(other.close());
        EXPECT_EQ(dir.read("LOG.txt"), mode == TextFile::MODE_APPEND ? "the log\nA\r\n" : "A\r\n");
    }
}

}  // namespace
