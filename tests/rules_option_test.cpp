// -RULES=FILE: a committee's own contest definition, read before any log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contest.h"
#include "test_support.h"

namespace {

// Two QSOs, on 7 and 14 MHz, shared by both tests. With a log always in place, a run that leaves
// no reports in the first test can't be put down to a missing log.
const std::string kLog = log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") + "\n" +
                         qso_line(NARROW, "2102", "JA2ABC", "AC", "14", "1") + "\n";

// The name must match exactly. An unknown one marks the test failed but doesn't stop it: the
// caller goes on with an empty text.
std::string builtin_text(const char* file) {
    for (const BuiltinDefinition& d : builtin_definitions())
        if (std::string(d.file) == file) return std::string(d.text);
    // FAIL() would not compile here, since it returns without a value and this function returns a
    // string.
    ADD_FAILURE() << "no built-in " << file;
    return {};
}

TEST(RulesOption, ADefinitionThatIsNotValidEndsTheRunBeforeTheLogIsRead) {
    struct Case {
        const char* what;
        std::string definition;  // written as x.toml; empty: no file
        std::string arg;
        std::string message;
        bool english = false;
    };
    // A section after the whole of a good definition: its line is the one
    // after the definition's last.
    const std::string kcj = builtin_text("kcj.toml");
    const std::string after_kcj = std::to_string(std::count(kcj.begin(), kcj.end(), '\n') + 1);
    // Through a pipe in Japanese, Shift-JIS, unless -EN.
    const std::vector<Case> cases = {
        {"a file that is not there", "", "-RULES=none.toml",
         // 開けません: ファイルがないか、読めません
         "none.toml: \x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1: \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xc8"
         "\x82\xa2\x82\xa9\x81\x41\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n"},
        {"a field missing", "[contest]\nname = \"X\"\n", "-RULES=x.toml",
         // がありません
         "x.toml:1: contest.title \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n"},
        {"the same, as /rules=", "[contest]\nname = \"X\"\n", "/rules=x.toml",
         "x.toml:1: contest.title \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n"},
        {"the same, with -EN", "[contest]\nname = \"X\"\n", "-RULES=x.toml", "x.toml:1: contest.title is missing\n", true},
        {"a file that is not there, with -EN", "", "-RULES=none.toml",
         "none.toml: cannot be opened: no such file, or not readable\n", true},
        {"a section misspelt after a good contest", kcj + "[sponsr]\n", "-RULES=x.toml",
         // はこの定義の項目ではありません（綴りの誤り？）
         "x.toml:" + after_kcj + ": sponsr \x82\xcd\x82\xb1\x82\xcc\x92\xe8\x8b\x60\x82\xcc\x8d\x80\x96\xda\x82\xc5"
         "\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x69\x92\xd4\x82\xe8\x82\xcc\x8c\xeb\x82\xe8\x81\x48\x81\x6a\n"},
        {"the same, with -EN", kcj + "[sponsr]\n", "-RULES=x.toml",
         "x.toml:" + after_kcj + ": sponsr is no field of this definition (misspelt?)\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so that no definition or report of an earlier case is
        // there to be found.
        ScratchDir dir;
        dir.write("LOG.txt", kLog);
        if (!c.definition.empty()) dir.write("x.toml", c.definition);
        std::vector<std::string> args = {"LOG", c.arg};
        if (c.english) args.push_back("-EN");
        const RunResult run = run_talloga(dir, args);
        // The whole output is compared, so a second message or any progress line after the banner
        // fails the case too.
        EXPECT_EQ(run.out, banner() + c.message);
        EXPECT_EQ(run.status, 255);
        for (const char* extension : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + extension));
    }
}

TEST(RulesOption, AFileThatSaysWhatTheBuiltInRulesSayGivesTheSameRun) {
    for (const char* contest : {"kcj.toml", "kcwa.toml"}) {
        SCOPED_TRACE(contest);
        // Any name but kcj.toml gets -KCWA, so a third contest in the list needs its own option
        // here.
        const std::string option = std::string(contest) == "kcj.toml" ? "-KCJ" : "-KCWA";
        // Both runs name their reports after LOG; in one directory the second would write over the
        // first.
        ScratchDir built_in, own;
        built_in.write("LOG.txt", kLog);
        own.write("LOG.txt", kLog);
        own.write("own.toml", builtin_text(contest));
        const RunResult a = run_talloga(built_in, {"LOG", option, "-!"});
        // The contest option is given here as well, so the two runs differ only in -RULES.
        const RunResult b = run_talloga(own, {"LOG", "-RULES=own.toml", option, "-!"});
        EXPECT_EQ(b.out, a.out);
        EXPECT_EQ(b.status, a.status);
        for (const char* extension : kReportExtensions)
            EXPECT_EQ(own.read(std::string("LOG") + extension), built_in.read(std::string("LOG") + extension));
    }
}

}  // namespace
