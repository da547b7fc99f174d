// Replays saved fuzz inputs (the seed corpus and inputs that once failed)
// through a whole run, and checks that the seeds still reach every report
// writer, so that the fuzzer keeps starting from logs that get that far.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "../fuzz/cross_fuzz_case.h"
#include "../fuzz/fuzz_case.h"
#include "test_support.h"
#include "texts.h"

namespace {

const std::string kFailedInputs = std::string(TALLOGA_FIXTURES) + "/fuzz";
const std::string kSeedCorpus = TALLOGA_FUZZ_CORPUS;
const std::string kCrossSeedCorpus = std::string(TALLOGA_FUZZ_CORPUS) + "-cross";
// Saved inputs of the sponsor run's target carry this prefix.
const std::string kCrossPrefix = "cross-";

bool is_cross_input(const std::string& path) {
    return path.compare(path.rfind('/') + 1, kCrossPrefix.size(), kCrossPrefix) == 0;
}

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
    // One run of the input, through the checks that the fuzz target makes.
    int run(const std::string& bytes) {
        console.clear();
        const FuzzCase fuzz = decode_fuzz_input(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const int status = run_fuzz_case(fuzz, dir.path(), console);
        const char* fault = fuzz_check_run(fuzz, dir.path(), console, status);
        EXPECT_EQ(fault, nullptr) << fault;
        return status;
    }

    ScratchDir dir;
    std::string console;
};

TEST_F(FuzzReplay, EverySavedInputEndsWithASaneStatus) {
    std::vector<std::string> inputs = files_in(kSeedCorpus);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus at " << kSeedCorpus;
    for (const std::string& path : files_in(kFailedInputs))
        if (!is_cross_input(path)) inputs.push_back(path);
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        run(read_file(path));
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
    long new_limit = -1;
    long read_limit = -1;
};

void expect_decoded(const std::vector<HeaderCase>& cases) {
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.input);
        const FuzzCase fuzz = decode_fuzz_input(
            reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(fuzz.args, c.args);
        EXPECT_EQ(fuzz.input, c.input);
        EXPECT_EQ(fuzz.existing, c.existing);
        EXPECT_EQ(fuzz.heap_limit, c.heap_limit);
        EXPECT_EQ(fuzz.new_limit, c.new_limit);
        EXPECT_EQ(fuzz.read_limit, c.read_limit);
        EXPECT_EQ(fuzz.log, c.log);
    }
}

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
    expect_decoded(cases);
}

// The second layout, told by its first byte.
TEST(FuzzInput, SecondLayoutChoosesEveryOptionAndFailure) {
    const std::string h = "\xfe";
    const std::vector<HeaderCase> cases = {
        // Only the first byte: no options, no failures.
        {h, {"log"}, "", {}, -1, ""},
        // -JSON, -Y and --version (bits 16, 21, 26); the .ifo and the .json
        // exist; heap 1 block, operator new 0x102 - 1, reads 3 - 1 bytes.
        {h + std::string("\x00\x00\x21\x04\x04\x04\x00\x02\x02\x01\x03\x00\x00\x00", 14) + "L",
         {"-JSON", "-Y", "--version", "log"}, "", {"log.ifo", "log.json"}, 1, "L", 0x101, 2},
        // "/" options, the name typed, "LOG.DAT", two key bytes, a free
        // argument of 3 bytes cut at its zero byte, the log twice (29 << 3).
        {h + std::string("\x01\x00\x00\x80\xc0\xeb\x02\x00\x00\x00\x00\x00\x00\x03", 14) +
             std::string("-Q\0", 3) + "ab" + "uA",
         {"/VU", "/mc", "-Q"}, "LOG.DAT\nuA", {}, -1, "abab"},
        // More bytes asked for than there are: the argument takes them all.
        {h + std::string(13, '\0') + "\x09" + "xy", {"xy", "log"}, "", {}, -1, ""},
    };
    expect_decoded(cases);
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

// Seeds of the second layout reach what they are named for.
TEST_F(FuzzReplay, SecondLayoutSeedsReachTheirCase) {
    const std::string json_done = "Writing .json file... Done.\n";
    const std::string read_failed = std::string(texts::kReadFailed.sjis) + "\n";
    const std::string no_memory = std::string(texts::kNoMemory.sjis) + "\n";
    struct Case {
        const char* seed;
        int status;
        std::string shows;
    };
    const std::vector<Case> cases = {
        {"json-kcj-narrow", 0, json_done},
        {"json-vu-wide-english", 0, json_done},
        {"json-kcwa-utf8", 0, json_done},
        {"json-cabrillo-jst", 0, json_done},
        {"json-jarl-r2-sjis", 0, json_done},
        {"json-zlog-existing-yes", 0, json_done},
        {"json-bom-slash", 0, json_done},
        {"json-adif", 0, json_done},
        {"json-adif-no-header", 0, json_done},
        {"json-jarl-headless", 0, json_done},
        {"json-cabrillo-headless", 0, json_done},
        {"large-log-repeated", 0, json_done},
        {"full-help", 0, "--version"},
        {"version", 0, "talloga "},
        {"read-fails-midway", -1, read_failed},
        {"read-fails-at-once", -1, read_failed},
        {"read-fails-adif", -1, read_failed},
        {"heap-fails-json", -1, no_memory},
        // Where storage runs out moves with every change of the code: the
        // run fails, and cleanly, which the checks of run() see to.
        {"new-fails-json", -1, ""},
        {"new-fails-utf8", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string bytes = read_file(kSeedCorpus + "/" + c.seed);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(run(bytes), c.status);
        EXPECT_NE(console.find(c.shows), std::string::npos) << console;
        fuzz_clear_dir(dir.path());
    }
}

// The checks of every run find what they look for, and nothing else.
TEST(FuzzChecks, EachCheckFindsItsFault) {
    const std::string json_done = "Writing .json file... Done.\n";
    const std::string counts = R"({"counts":{"lines_read":1,"qsos_accepted":2,"stations_confirmed":3,"stations_hit":4}})";
    const std::string good = banner() + summary(1, 2, 3, 4) + json_done;
    const std::string read_failed =
        banner() + "\n  log.txt" + std::string(texts::kReadFailed.en) + "\n";
    struct Case {
        const char* what;
        int status;
        std::string console;
        std::string json;  // the .json in the directory; "" none
        std::string mbc;   // the .mbc likewise
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"a clean run", 0, good, counts, "", nullptr},
        {"a status of 1", 1, good, counts, "", "status neither 0 nor -1"},
        {"no banner", 0, summary(1, 2, 3, 4), "", "", "no banner and no version line"},
        {"counts that differ", 0, banner() + summary(1, 5, 3, 4) + json_done, counts, "",
         "JSON counts differ from the summary"},
        {"an unfinished document", -1, good, counts.substr(0, 40), "", "JSON result is no strict JSON"},
        {"a comment", 0, good, "/**/" + counts, "", "JSON result is no strict JSON"},
        // The counts as a tree of the document gives them: the last of a
        // key, the top object's "counts" only, integers only.
        {"counts given twice, the last right", 0, good,
         R"({"counts":{"lines_read":9},"x":[{"counts":{}}],"counts":{"lines_read":1,"qsos_accepted":2,)"
         R"("stations_confirmed":3,"stations_hit":{"n":4},"stations_hit":4}})",
         "", nullptr},
        {"counts given twice, the last wrong", 0, good,
         counts.substr(0, counts.size() - 1) + R"(,"counts":{"lines_read":1}})", "", "JSON counts differ from the summary"},
        {"counts deeper down", 0, good, R"({"x":)" + counts + "}", "", "JSON counts differ from the summary"},
        {"counts in an array", 0, good, "[" + counts + "]", "", "JSON counts differ from the summary"},
        {"counts that are no object", 0, good, R"({"counts":[1,2,3,4]})", "", "JSON counts differ from the summary"},
        {"a count that is a string", 0, good,
         R"({"counts":{"lines_read":"1","qsos_accepted":2,"stations_confirmed":3,"stations_hit":4}})", "",
         "JSON counts differ from the summary"},
        {"a count that is a fraction", 0, good,
         R"({"counts":{"lines_read":1,"qsos_accepted":2.0,"stations_confirmed":3,"stations_hit":4}})", "",
         "JSON counts differ from the summary"},
        {"two documents", 0, good, counts + counts, "", "JSON result is no strict JSON"},
        {"a JSON result that failed", -1,
         good + "\"log.json\"" + std::string(texts::kWriteFailed.sjis) + "\n", "{", "", nullptr},
        // The log's lines show in notices before the summary: their text
        // is not what the run says of itself.
        {"the log's words before the summary", 0,
         banner() + "Writing .json file... Done.\n" + summary(1, 2, 3, 4), "old\n", "", nullptr},
        {"the log's words on a read error", 0,
         banner() + "  log.txt" + std::string(texts::kReadFailed.en) + "\n" + summary(1, 2, 3, 4), "", "x",
         nullptr},
        {"nothing after a read error", -1, read_failed, "", "", nullptr},
        // A name made of the summary's words, echoed by a run that found no
        // log and wrote nothing.
        {"the name's words", -1,
         banner() + "\n  " + summary(1, 2, 3, 4) + json_done + std::string(texts::kNotFound.en) + "\n", "", "",
         nullptr},
        {"a report of a log not found", -1, banner() + "\n  log.txt" + std::string(texts::kNotFound.sjis) + "\n",
         "", "x", "a report of a log not found"},
        {"a report after a read error", -1, read_failed, "", "x", "a report after a read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        if (!c.json.empty()) dir.write("log.json", c.json);
        if (!c.mbc.empty()) dir.write("log.mbc", c.mbc);
        const std::string input = "\xfe";
        const FuzzCase fuzz =
            decode_fuzz_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        const char* fault = fuzz_check_run(fuzz, dir.path(), c.console, c.status);
        EXPECT_STREQ(fault, c.fault);
    }
}

// ---- the sponsor run's target

class CrossFuzzReplay : public ::testing::Test {
protected:
    int run(const std::string& bytes) {
        console.clear();
        const CrossFuzzCase fuzz =
            decode_cross_fuzz_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const int status = run_cross_fuzz_case(fuzz, dir.path(), console);
        const char* fault = fuzz_check_cross_run(fuzz, dir.path(), console, status);
        EXPECT_EQ(fault, nullptr) << fault;
        return status;
    }

    ScratchDir dir;
    std::string console;
};

TEST_F(CrossFuzzReplay, EverySavedInputPassesTheChecks) {
    std::vector<std::string> inputs = files_in(kCrossSeedCorpus);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus at " << kCrossSeedCorpus;
    for (const std::string& path : files_in(kFailedInputs))
        if (is_cross_input(path)) inputs.push_back(path);
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        run(read_file(path));
        fuzz_clear_tree(dir.path());
    }
}

// The seeds get as far as they are named for: the results written, or the
// run's reason to stop.
TEST_F(CrossFuzzReplay, SeedsReachTheirCase) {
    const std::string results = std::string(kCrossFuzzResults) + "/";
    struct Case {
        const char* seed;
        int status;
        std::vector<std::string> files;  // made by the run
        std::string shows;               // on the console
    };
    const std::vector<Case> cases = {
        {"example-contest", 0, {results + "results.txt", results + "results.csv", results + "results.json"}, ""},
        {"example-html-date", 0, {results + "results.json", results + "index.html"}, ""},
        {"example-bad-date", 0, {results + "results.json"}, ""},
        {"example-every-report-option", 0, {results + "results.json", results + "index.html"}, ""},
        {"example-options-after-folder", 0, {results + "results.json", results + "index.html"}, ""},
        {"example-results-exist-yes", 0, {results + "results.json"}, ""},
        {"example-results-exist-keys", 0, {results + "results.json"}, std::string(texts::kExists.sjis)},
        {"resubmitted-and-odd-files", 0, {results + "results.json", results + "index.html"}, ""},
        {"vu-logs", 0, {results + "results.json"}, ""},
        {"kcwa-logs", 0, {results + "results.json", results + "index.html"}, ""},
        {"formats", 0, {results + "results.json"}, ""},
        // No call and 9 h off, one edit off and 1 h ahead: both found, so
        // their reports bear the stations' names.
        {"call-and-clock-off", 0, {results + "JA1AAA.txt", results + "JH2BBB.txt"}, ""},
        {"example-results-a-file", -1, {}, std::string(texts::kCrossNotFolder.sjis)},
        {"empty-folder", -1, {}, std::string(texts::kCrossNoLog.sjis)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string bytes = read_file(kCrossSeedCorpus + "/" + c.seed);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(run(bytes), c.status) << console;
        for (const std::string& file : c.files) EXPECT_TRUE(dir.exists(file)) << file;
        EXPECT_NE(console.find(c.shows), std::string::npos) << console;
        fuzz_clear_tree(dir.path());
    }
    // Help and the version line end the run before the folder is looked at.
    EXPECT_EQ(run(read_file(kCrossSeedCorpus + "/help-and-version")), 0);
    EXPECT_FALSE(dir.exists(kCrossFuzzResults));
}

struct CrossHeaderCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
    std::string input;
    bool results_folder, results_file;
    long new_limit;
};

TEST(CrossFuzzInput, HeaderBytesChooseTheRun) {
    const std::vector<CrossHeaderCase> cases = {
        {"nothing", "", {"-CROSS", "logs"}, {}, "", false, false, -1},
        // -VU and -Y (bits 0 and 22), -HTML, the free argument "X" as the
        // date, "/" options; two key bytes; operator new 0x105 - 1. An empty
        // part is a file without a name.
        {"options and the date",
         std::string("\x01\x00\x40\x00\x07\x03\x02\x05\x01" "X\0Y" "A.txt\nab\x1e\x1e" "B\n" "nY", 26),
         {"/VU", "/Y", "/HTML", "/DATE=X", "/CROSS", "logs"},
         {{"A.txt", "ab"}, {"log1", ""}, {"B", ""}}, "nY", false, false, 0x104},
        // -cross first, the folder with "/", -O and a free argument after;
        // both results flags; names with "/" become numbered ones, and a
        // later file of one name takes the earlier one's place.
        {"the folder first",
         std::string("\x08\x00\x00\x00\xf8\x02\x00\x00\x00" "-Q" "a/b\nx\x1e" "a/b\ny\x1e" "C\n1\x1e" "C\n2", 30),
         {"-cross", "logs/", "-O", "-Q"}, {{"log0", "x"}, {"log1", "y"}, {"C", "2"}}, "", true, true, -1},
        // More key bytes than there are: all of the rest are keys.
        {"keys only", std::string("\x00\x00\x00\x00\x00\x00\x09\x00\x00" "ab", 11), {"-CROSS", "logs"}, {}, "ab",
         false, false, -1},
    };
    for (const CrossHeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CrossFuzzCase fuzz =
            decode_cross_fuzz_input(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(fuzz.args, c.args);
        EXPECT_EQ(fuzz.files, c.files);
        EXPECT_EQ(fuzz.input, c.input);
        EXPECT_EQ(fuzz.results_folder, c.results_folder);
        EXPECT_EQ(fuzz.results_file, c.results_file);
        EXPECT_EQ(fuzz.new_limit, c.new_limit);
    }
}

// The checks of every sponsor run find what they look for, and nothing else.
TEST(CrossFuzzChecks, EachCheckFindsItsFault) {
    const std::string totals = R"("totals":{"logs":1,"used":1,"qsos":3,"ok":1,"nil":1,"busted_call":0,)"
                               R"("bad_exchange":0,"no_log":0,"unique":1})";
    const std::string good = R"({"logs":[{"status":"used"}],)" + totals + "}";
    struct Case {
        const char* what;
        int status;
        bool banner;
        std::vector<std::pair<std::string, std::string>> files;  // in the scratch directory after the run
        bool results_file;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"a clean run", 0, true, {{"logs/A", "ab"}, {"logs-results/results.json", good}}, false, nullptr},
        {"an early end", -1, true, {{"logs/A", "ab"}}, false, nullptr},
        {"help, no results", 0, true, {{"logs/A", "ab"}}, false, nullptr},
        {"a status of 1", 1, true, {{"logs/A", "ab"}}, false, "status neither 0 nor -1"},
        {"no banner", -1, false, {{"logs/A", "ab"}}, false, "no banner and no version line"},
        {"a log changed", -1, true, {{"logs/A", "aB"}}, false, "a log of the folder changed"},
        {"a log added", -1, true, {{"logs/A", "ab"}, {"logs/B", ""}}, false,
         "the folder of logs gained or lost a file"},
        {"a file beside", -1, true, {{"logs/A", "ab"}, {"A.txt", ""}}, false, "a file made beside the results"},
        {"the results file kept", -1, true, {{"logs/A", "ab"}, {"logs-results", "old\n"}}, true, nullptr},
        {"the results file changed", -1, true, {{"logs/A", "ab"}, {"logs-results", "new\n"}}, true,
         "a results path that is a file changed"},
        {"results without JSON", 0, true, {{"logs/A", "ab"}, {"logs-results/results.txt", ""}}, false,
         "results written, but no results.json"},
        {"JSON cut short", 0, true, {{"logs/A", "ab"}, {"logs-results/results.json", good.substr(0, 30)}}, false,
         "results.json is no strict JSON"},
        {"no totals", 0, true, {{"logs/A", "ab"}, {"logs-results/results.json", R"({"logs":[]})"}}, false,
         "results.json without its logs and totals"},
        {"more logs than files", 0, true,
         {{"logs/A", "ab"},
          {"logs-results/results.json", R"({"logs":[{"status":"used"},{}],)" + totals + "}"}},
         false, "results.json counts logs the folder does not hold"},
        {"a used log not listed", 0, true,
         {{"logs/A", "ab"}, {"logs-results/results.json", R"({"logs":[{"status":"not_a_log"}],)" + totals + "}"}},
         false, "results.json counts used logs it does not list"},
        {"a verdict not counted", 0, true,
         {{"logs/A", "ab"},
          {"logs-results/results.json",
           R"({"logs":[{"status":"used"}],"totals":{"logs":1,"used":1,"qsos":3,"ok":1}})"}},
         false, "results.json without a count of a verdict"},
        {"more verdicts than QSOs", 0, true,
         {{"logs/A", "ab"},
          {"logs-results/results.json",
           R"({"logs":[{"status":"used"}],"totals":{"logs":1,"used":1,"qsos":1,"ok":1,"nil":1,)"
           R"("busted_call":0,"bad_exchange":0,"no_log":0,"unique":0}})"}},
         false, "results.json counts more verdicts than QSOs"},
    };
    const std::string input = std::string(4, '\0') + std::string(5, '\0') + "A\nab";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::filesystem::create_directories(dir.file("logs"));
        for (const auto& file : c.files) {
            if (file.first.rfind("logs-results/", 0) == 0) std::filesystem::create_directories(dir.file("logs-results"));
            dir.write(file.first, file.second);
        }
        CrossFuzzCase fuzz =
            decode_cross_fuzz_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        fuzz.results_file = c.results_file;
        const std::string console = c.banner ? banner() : "\n";
        EXPECT_STREQ(fuzz_check_cross_run(fuzz, dir.path(), console, c.status), c.fault);
    }
}

// A first byte 0xfd makes the rest a contest definition, run on a log of
// its own.
TEST(FuzzInput, DefinitionInputsRunTheirDefinition) {
    const std::string bytes = "\xfd[contest]\n";
    const FuzzCase fuzz = decode_fuzz_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(fuzz.definition, "[contest]\n");
    EXPECT_EQ(fuzz.args, (std::vector<std::string>{"-RULES=rules.toml", "-JSON", "log"}));
    EXPECT_EQ(fuzz.log, kFuzzDefinitionLog);
    EXPECT_EQ(fuzz.log_path, "log.txt");
}

}  // namespace
