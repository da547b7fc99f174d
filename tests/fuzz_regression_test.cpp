// Replays saved fuzz inputs (the seed corpus and inputs that once failed)
// through a whole run, and checks that the seeds still reach every report
// writer, so that the fuzzer keeps starting from logs that get that far.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "../fuzz/fuzz_case.h"
#include "test_support.h"
#include "texts.h"

namespace {

const std::string kFailedInputs = std::string(TALLOGA_FIXTURES) + "/fuzz";
const std::string kSeedCorpus = TALLOGA_FUZZ_CORPUS;

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> paths;
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return paths;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.') paths.push_back(dir + "/" + entry->d_name);
    ::closedir(listing);
    return paths;
}

class FuzzReplay : public ::testing::Test {
protected:
    int run(const std::string& bytes) {
        console.clear();
        const FuzzCase fuzz = decode_fuzz_input(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return run_fuzz_case(fuzz, dir.path(), console);
    }

    ScratchDir dir;
    std::string console;
};

TEST_F(FuzzReplay, EverySavedInputEndsWithASaneStatus) {
    std::vector<std::string> inputs = files_in(kSeedCorpus);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus at " << kSeedCorpus;
    for (const std::string& path : files_in(kFailedInputs)) inputs.push_back(path);
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        const int status = run(read_file(path));
        EXPECT_TRUE(status == 0 || status == -1) << status;
        EXPECT_EQ(console.compare(0, banner().size(), banner()), 0);
        fuzz_clear_dir(dir.path());
    }
}

TEST_F(FuzzReplay, SeedsOfEachContestAndFormatWriteAllSixReports) {
    for (const char* seed : {"kcj-narrow-76", "kcj-wide-113", "vu-narrow-76", "vu-wide-118",
                             "kcwa-narrow-76", "kcwa-wide-132", "jarl-r2", "jarl-r1-zlog",
                             "jarl-dos-text", "jarl-utf8-bom", "cabrillo-utc", "zlog-all", "adif",
                             "adif-no-header", "jarl-headless", "cabrillo-headless"}) {
        SCOPED_TRACE(seed);
        const std::string bytes = read_file(kSeedCorpus + "/" + seed);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(run(bytes), 0) << console;
        const FuzzCase fuzz = decode_fuzz_input(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const std::string stem = fuzz_report_stem(fuzz.args.back());
        for (const char* extension : kFuzzReportExtensions) {
            const std::string report = dir.read(stem + extension);
            EXPECT_GT(report.size(), 20u) << extension;
        }
        fuzz_clear_dir(dir.path());
    }
}

struct HeaderCase {
    std::string bytes;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> existing;
    long heap_limit;
    std::string log;
};

TEST(FuzzInput, HeaderBytesChooseTheRun) {
    const std::vector<HeaderCase> cases = {
        // Fewer bytes than a header: no options, the name on the command line.
        {"", {"log"}, "", {}, -1, ""},
        {std::string("\x00", 1), {"log"}, "", {}, -1, ""},
        // VU and -O; -C- and -MC; the .mbc exists; name typed; "/" options;
        // two key bytes; "log.txt"; no heap block at all.
        {std::string("\x09\x81\xc1\x52" "LOGuA", 9), {"/VU", "/O", "/C-", "/MC"},
         "log.txt\nuA", {"log.mbc"}, 0, "LOG"},
        // More key bytes asked for than there are: all of them are keys.
        {std::string("\x80\x40\x30\xff" "ab", 6), {"-!", "-M+", "LOG.DAT"}, "ab",
         {"LOG.mls", "LOG.mmp"}, 2, ""},
        {std::string("\x00\x00\x00\x20" "x", 5), {"a.b.log"}, "", {}, -1, "x"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.input);
        const FuzzCase fuzz = decode_fuzz_input(
            reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(fuzz.args, c.args);
        EXPECT_EQ(fuzz.input, c.input);
        EXPECT_EQ(fuzz.existing, c.existing);
        EXPECT_EQ(fuzz.heap_limit, c.heap_limit);
        EXPECT_EQ(fuzz.log, c.log);
    }
}

// Six existing reports answered U, A, n, y, a, N: replaced, appended to,
// kept, replaced, appended to, kept.
TEST_F(FuzzReplay, KeysAtTheEndAnswerTheExistingFilePrompts) {
    const std::string bytes = read_file(kSeedCorpus + "/kcj-wide-118-existing");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(run(bytes), 0);
    const std::string old = "old\n";
    struct Expected {
        const char* extension;
        bool starts_old;
        bool only_old;
    };
    const Expected expected[] = {
        {".mbc", false, false}, {".mbl", true, false}, {".ifo", true, true},
        {".tch", false, false}, {".mls", true, false}, {".mmp", true, true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.extension);
        const std::string report = dir.read(std::string("LOG") + e.extension);
        EXPECT_EQ(report.compare(0, old.size(), old) == 0, e.starts_old);
        EXPECT_EQ(report == old, e.only_old);
    }
    EXPECT_NE(console.find(texts::kExists.sjis), std::string::npos);
}

TEST_F(FuzzReplay, HeapLimitEndsTheRunOutOfMemory) {
    for (const char* seed : {"heap-none", "heap-one-station"}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(run(read_file(kSeedCorpus + "/" + seed)), -1);
        const std::string tail = std::string("\n  ") + std::string(texts::kNoMemory.sjis) + "\n";
        ASSERT_GE(console.size(), tail.size());
        EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
        fuzz_clear_dir(dir.path());
    }
}

}  // namespace
