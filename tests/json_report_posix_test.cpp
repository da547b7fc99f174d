// The JSON result where POSIX names and devices matter: file names as
// bytes, and a report path that leads to a full disk.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace {

using nlohmann::json;

// One station on 7 and 14 MHz: a hit, so that every report is made.
std::string hit_log() {
    return log_header(71) + qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1") + "\n" +
           qso_line(NARROW, "2200", "JA1AAA", "TK", "14", "1") + "\n";
}

TEST(JsonNames, FileNamesInUtf8OrCp932) {
    struct Case {
        std::string name;  // as given, without ".txt"
        std::string text;  // in the result
    };
    const std::vector<Case> cases = {
        {"ログ", "ログ"},                  // UTF-8 stays
        {"\x83\x8d\x83\x4f", "ログ"},      // CP932 is decoded
        {"\xFF" "A", "\xEF\xBF\xBD" "A"},  // neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        dir.write(c.name + ".txt", log_header(71));
        ASSERT_EQ(run_talloga(dir, {c.name, "-JSON", "-!"}).status, 0);
        const json result = json::parse(dir.read(c.name + ".json"));
        EXPECT_EQ(result["log"]["path"], c.text + ".txt");
        EXPECT_EQ(result["reports"][0]["file"], c.text + ".mbc");
        EXPECT_EQ(result["reports"][5]["file"], c.text + ".mmp");
    }
}

TEST(JsonNames, FullDiskIsAWriteFailure) {
    ScratchDir dir;
    dir.write("LOG.txt", hit_log());
    ASSERT_EQ(::symlink("/dev/full", dir.file("LOG.json").c_str()), 0);
    const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"}, "u");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".ifo"}) + "\n" + prompt_text("LOG.json", "u\n") +
                                        "Writing .json file... Done.\n" + write_failed("LOG", ".json"));
}

}  // namespace
