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

}  // namespace
