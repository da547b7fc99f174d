// Report files: how each open mode treats what stands at the path, and
// reports written in UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform.h"
#include "test_support.h"

namespace {

TEST(TextFileUtf8, LinesAreConvertedWholeAndEndInCrLf) {
    ScratchDir dir;
    TextFile file;
    ASSERT_TRUE(file.open(dir.file("r").c_str(), TextFile::MODE_NEW, true));
    // A character split over two puts is still one character.
    file.put("A\x83");
    file.put("\x65\n\x81\x40");
    file.put("B\n\nend");
    ASSERT_TRUE(file.close());
    EXPECT_EQ(dir.read("r"), "A\xe3\x83\x86\r\n\xe3\x80\x80" "B\r\n\r\nend");
}

// A whole line ends in CR LF and finishes what put began; in UTF-8 the
// finished line is converted as one.
TEST(TextFilePutLine, EndsTheLineAndFinishesAnUnfinishedOne) {
    struct Case {
        bool utf8;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {false, "A\x83\x65\r\n\x81\x40\r\n\r\nB\r\nend"},
        {true, "A\xe3\x83\x86\r\n\xe3\x80\x80\r\n\r\nB\r\nend"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        TextFile file;
        ASSERT_TRUE(file.open(dir.file("r").c_str(), TextFile::MODE_NEW, c.utf8));
        file.put("A\x83");
        file.put_line("\x65");
        file.put_line("\x81\x40");
        file.put_line("");
        file.put("B\nend");
        ASSERT_TRUE(file.close());
        EXPECT_EQ(dir.read("r"), c.expected) << c.utf8;
    }
}

// Lines that do not fit in what is left of the buffer are still written
// whole and in order.
TEST(TextFilePutLine, ManyLinesPassTheBufferWhole) {
    ScratchDir dir;
    TextFile file;
    ASSERT_TRUE(file.open(dir.file("r").c_str(), TextFile::MODE_NEW));
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string line(static_cast<std::size_t>(1 + i % 97), static_cast<char>('a' + i % 26));
        file.put_line(line);
        expected += line + "\r\n";
    }
    file.put(std::string(70000, 'z') + "\n");
    expected += std::string(70000, 'z') + "\r\n";
    ASSERT_TRUE(file.close());
    EXPECT_EQ(dir.read("r"), expected);
}

TEST(TextFileModes, OnlyTheAskedOpenFollowsALink) {
    struct Case {
        TextFile::Mode mode;
        bool opens;
        std::string target_after;  // the file the link points to
    };
    const std::vector<Case> cases = {
        {TextFile::MODE_NEW, false, "OLD"},
        {TextFile::MODE_REPLACE_NOT_LINK, false, "OLD"},
        {TextFile::MODE_REPLACE, true, "new\r\n"},
        {TextFile::MODE_APPEND, true, "OLDnew\r\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("target", "OLD");
        ASSERT_EQ(::symlink("target", dir.file("r").c_str()), 0);
        TextFile file;
        EXPECT_EQ(file.open(dir.file("r").c_str(), c.mode), c.opens) << c.mode;
        file.put("new\n");
        EXPECT_EQ(file.close(), c.opens) << c.mode;
        EXPECT_EQ(dir.read("target"), c.target_after) << c.mode;
    }
}

TEST(TextFileModes, CreateNewNeverTouchesWhatIsThere) {
    ScratchDir dir;
    dir.write("r", "OLD");
    ASSERT_EQ(::symlink("missing", dir.file("dangling").c_str()), 0);
    for (const char* name : {"r", "dangling"}) {
        TextFile file;
        EXPECT_FALSE(file.open(dir.file(name).c_str(), TextFile::MODE_NEW)) << name;
        EXPECT_FALSE(file.close()) << name;
    }
    EXPECT_EQ(dir.read("r"), "OLD");
    EXPECT_FALSE(dir.exists("missing"));

    TextFile fresh;
    ASSERT_TRUE(fresh.open(dir.file("new").c_str(), TextFile::MODE_NEW));
    fresh.put("x\n");
    EXPECT_TRUE(fresh.close());
    EXPECT_EQ(dir.read("new"), "x\r\n");
}

TEST(TextFileModes, ReplaceNotLinkStillReplacesAPlainFile) {
    ScratchDir dir;
    dir.write("r", "OLD OLD OLD");
    TextFile file;
    ASSERT_TRUE(file.open(dir.file("r").c_str(), TextFile::MODE_REPLACE_NOT_LINK));
    file.put("new\n");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir.read("r"), "new\r\n");
}

// A FIFO with no writer would block a plain open; what is no regular file is
// refused at once, and a regular file, or a link to one, is read as usual.
TEST(LogFileRegular, OnlyARegularFileIsOpened) {
    ScratchDir dir;
    dir.write("log.txt", "line one\r\n");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo", dir.file("to-fifo").c_str()), 0);
    ASSERT_EQ(::symlink("log.txt", dir.file("to-log").c_str()), 0);
    struct Case {
        std::string path;
        bool opened;
    };
    const std::vector<Case> cases = {
        {dir.file("log.txt"), true}, {dir.file("to-log"), true},  {dir.file("fifo"), false},
        {dir.file("to-fifo"), false}, {"/dev/null", false},        {dir.path(), false},
        {dir.file("missing"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogFile log;
        EXPECT_EQ(log.open_regular(c.path.c_str()), c.opened);
        EXPECT_EQ(log.is_open(), c.opened);
    }
    LogFile log;
    ASSERT_TRUE(log.open_regular(dir.file("to-log").c_str()));
    std::string_view line;
    ASSERT_TRUE(log.next_line(line));
    EXPECT_EQ(line, "line one");
}

}  // namespace
