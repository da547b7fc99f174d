// What an entrant's file may not decide in the cross-check: the own call
// is a call, a resubmission belongs to its station, a file too large or
// with an endless first line is no log, and a file written to while it is
// read is never scored as it happened to be read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "cross.h"
#include "test_support.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The five logs of the worked example, copied into dir/contest.
void copy_example(const ScratchDir& dir) {
    fs::copy(fs::path(TALLOGA_EXAMPLES) / "contest", dir.file("contest"));
}

const Json* log_of(const Json& results, const std::string& file) {
    for (const Json& log : results["logs"])
        if (log["file"] == file) return &log;
    return nullptr;
}

// A file of the given size, all of it one line: a hole where the system has them.
void write_one_line(const std::string& path, unsigned long long size) {
    std::ofstream out(path, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(size - 1));
    out.put('x');
}

}  // namespace

TEST(StationCall, LettersAndDigitsThenDesignators) {
    struct Case {
        const char* call;
        bool is_call;
    } const cases[] = {
        {"JA1ABC", true},      {"8J1A", true},          {"JA1ABC/1", true},   {"JA1ABC/QRP", true},
        {"KH0/JA1A", true},    {"JA1ABCDEFG", true},    {"JA1ABCDEFGH", false},  // eleven before the slash
        {"RESULTS", false},    {"INDEX", false},        {"123", false},       {"A1", false},
        {"JA1ABC/", false},    {"JA1ABC//1", false},    {"JA1ABC:1", false},  {"JA1-ABC", false},
        {"ja1abc", false},     {"", false},             {"JA1ABC/P-1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_station_call(c.call), c.is_call) << c.call;
}

TEST(NameOrder, StemFirstThenNumbersByValue) {
    struct Case {
        const char* a;
        const char* b;
    } const before[] = {
        {"X.log", "X-v2.log"},  {"X-v2.log", "X-v10.log"},  {"JA1ABC (1).txt", "JA1ABC (2).txt"},
        {"X.all", "X.log"},     {"X-v02.log", "X-v3.log"},  {"X-first.all", "X-second.all"},
    };
    for (const Case& c : before) {
        EXPECT_TRUE(name_before(c.a, c.b)) << c.a << " before " << c.b;
        EXPECT_FALSE(name_before(c.b, c.a)) << c.b << " after " << c.a;
    }
    EXPECT_FALSE(name_before("X.log", "X.log"));
}

// A call that is no call names no file among the results, and a call in
// lower case is the same station as in capitals. A call that is no call is
// the station its three partners show; with two, too few, no log.
TEST(CrossCheckSafety, OwnCallIsUpperCasedAndMustBeACall) {
    struct Case {
        const char* stated;
        const char* status;   // of JR3PQS.cbr
        const char* removed;  // a partner's log taken away, or nullptr
    } const cases[] = {{"results", "used", nullptr}, {"index", "not_a_log", "JE4DFG.all"}, {"jr3pqs", "used", nullptr}};
    for (const Case& c : cases) {
        ScratchDir dir;
        copy_example(dir);
        if (c.removed) fs::remove(dir.file(std::string("contest/") + c.removed));
        std::string log = dir.read("contest/JR3PQS.cbr");
        log.replace(log.find("CALLSIGN: JR3PQS"), 16, std::string("CALLSIGN: ") + c.stated);
        dir.write("contest/JR3PQS.cbr", log);
        const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN", "-HTML"});
        ASSERT_EQ(run.status, 0) << run.out;
        const Json results = Json::parse(dir.read("contest-results/results.json"));
        const Json* pqs = log_of(results, "JR3PQS.cbr");
        ASSERT_TRUE(pqs) << c.stated;
        EXPECT_EQ((*pqs)["status"], c.status) << c.stated;
        EXPECT_EQ(dir.read("contest-results/results.txt").compare(0, 8, "TALLOGA "), 0) << c.stated;
        EXPECT_EQ(dir.read("contest-results/index.html").compare(0, 15, "<!DOCTYPE html>"), 0) << c.stated;
        if (std::string(c.status) == "used") {
            // The example's figures: five QSOs, five multipliers, every
            // partner's QSO with it confirmed.
            EXPECT_EQ((*pqs)["call"], "JR3PQS");
            EXPECT_EQ((*pqs)["final"]["score"], 25);
            EXPECT_EQ((*log_of(results, "JA1ABC.txt"))["qsos"][1]["verdict"], "ok");
        } else {
            EXPECT_EQ((*pqs)["message"], "Its own call is not a call.");
            EXPECT_NE(run.out.find(" not used: JR3PQS.cbr  Its own call is not a call.\n"), std::string::npos)
                << run.out;
        }
    }
}

// The file name of a resubmission gives its station; of one station's
// files the latest is used, then the one with more QSOs, then the later
// name.
TEST(CrossCheckSafety, ResubmissionsBelongToTheirStation) {
    const std::string one = log_header(76) + qso_line(NARROW, "2110", "JH2KLM", "AC", "7", "1") + "\r\n";
    const std::string two = one + qso_line(NARROW, "2120", "JR3PQS", "OS", "14", "1") + "\r\n";
    struct File {
        const char* name;
        const std::string* text;
        int hours_older;
    };
    struct Case {
        std::vector<File> files;
        const char* used;
    } const cases[] = {
        {{{"JA1ABC-first.txt", &one, 5}, {"JA1ABC.txt", &one, 0}}, "JA1ABC.txt"},
        {{{"JA1ABC.txt", &one, 0}, {"JA1ABC-v2.txt", &one, 0}}, "JA1ABC-v2.txt"},
        {{{"JA1ABC-v2.txt", &one, 0}, {"JA1ABC-v10.txt", &one, 0}}, "JA1ABC-v10.txt"},
        {{{"JA1ABC (1).txt", &two, 0}, {"JA1ABC (2).txt", &one, 0}}, "JA1ABC (1).txt"},  // more QSOs
        {{{"JA1ABC-v2.txt", &two, 0}, {"JA1ABC.txt", &one, 5}}, "JA1ABC-v2.txt"},        // later
        {{{"JA1ABC-v2.txt", &two, 5}, {"JA1ABC.txt", &one, 0}}, "JA1ABC.txt"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directory(dir.file("contest"));
        dir.write("contest/JH2KLM.txt",
                  log_header(76) + qso_line(NARROW, "2110", "JA1ABC", "TK", "7", "1") + "\r\n");
        const auto now = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const File& f : c.files) {
            dir.write(std::string("contest/") + f.name, *f.text);
            fs::last_write_time(dir.file(std::string("contest/") + f.name), now - std::chrono::hours(f.hours_older));
        }
        const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
        ASSERT_EQ(run.status, 0) << run.out;
        const Json results = Json::parse(dir.read("contest-results/results.json"));
        EXPECT_EQ(results["totals"]["used"], 2) << c.used;
        for (const File& f : c.files) {
            const Json* log = log_of(results, f.name);
            ASSERT_TRUE(log);
            EXPECT_EQ((*log)["call"], "JA1ABC") << f.name;
            EXPECT_EQ((*log)["status"], f.name == std::string(c.used) ? "used" : "replaced") << f.name;
        }
    }
}

// A first line past 64 KiB is no log, and is read no further than one
// byte past it: a single run on a file of one line of 1 GB says so at once.
TEST(BoundedReading, FirstLineOfAtMost64KiB) {
    const std::string sheet = "<SUMMARYSHEET VERSION=R2.0>";
    const std::string rest =
        "\r\n<CALLSIGN>JA1ABC</CALLSIGN>\r\n</SUMMARYSHEET>\r\n<LOGSHEET TYPE=R2.0>\r\n"
        "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS\r\n"
        "2020-08-15 21:10 7 CW JH2KLM 599 TK 599 AC AC 1\r\n</LOGSHEET>\r\n";
    struct Case {
        std::size_t first_line;  // bytes, its CR included
        bool read;
    } const cases[] = {{65536, true}, {65537, false}};
    for (const Case& c : cases) {
        ScratchDir dir;
        // The summary sheet's first line padded with blanks before its CR.
        dir.write("LOG.log", sheet + std::string(c.first_line - sheet.size() - 1, ' ') + rest);
        const RunResult run = run_talloga(dir, {"LOG.log", "-Y", "-EN"});
        EXPECT_EQ(run.status, c.read ? 0 : 255) << c.first_line;
        EXPECT_EQ(run.out.find("Wrong log format!") == std::string::npos, c.read) << run.out;
    }
    ScratchDir dir;
    write_one_line(dir.file("BIG.log"), 1ull << 30);
    // A read past 64 KiB and one byte would fail, and say so.
    FailLogReads reads(65536 + 1);
    const RunResult run = run_in_process(dir, {"BIG.log", "-Y", "-EN"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, banner() + "\n  Wrong log format!\n") << run.out;
}

// In the cross-check, a file over 256 MiB or with an endless first line is
// listed with its reason, and the other logs are checked as ever.
TEST(BoundedReading, OneBadFileNeverEndsTheCrossCheck) {
    ScratchDir dir;
    copy_example(dir);
    write_one_line(dir.file("contest/huge.txt"), 1ull << 30);
    write_one_line(dir.file("contest/long.txt"), 70000);
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
    ASSERT_EQ(run.status, 0) << run.out;
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    EXPECT_EQ((*log_of(results, "huge.txt"))["message"], "Larger than 256 MiB: not read as a log.");
    EXPECT_EQ((*log_of(results, "long.txt"))["message"], "Wrong log format!");
    EXPECT_EQ(results["totals"]["used"], 5);
    EXPECT_NE(run.out.find(" not used: huge.txt  Larger than 256 MiB: not read as a log.\n"), std::string::npos);
}

namespace {

int g_cuts_left = 0;

// Cuts the last line off JA1ABC's log, as an upload still under way would
// leave it shorter, while g_cuts_left lasts.
void cut_while_read(const std::string& path) {
    if (path.find("JA1ABC.txt") == std::string::npos || g_cuts_left == 0) return;
    --g_cuts_left;
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

// A log cut while it is read is read again; one that keeps changing is
// listed, never scored as it was read.
TEST(CrossCheckSafety, LogWrittenWhileReadIsReadAgainOrListed) {
    // The example's log of JA1ABC holds six QSO lines; it is read three
    // times at most.
    struct Case {
        int cuts;
        const char* status;
        std::size_t qsos;  // of JA1ABC.txt as used
    } const cases[] = {{1, "used", 5}, {2, "used", 4}, {3, "not_a_log", 0}};
    for (const Case& c : cases) {
        ScratchDir dir;
        copy_example(dir);
        g_cuts_left = c.cuts;
        CrossHooks hooks;
        hooks.log_read = cut_while_read;
        set_cross_hooks(&hooks);
        const RunResult run = run_in_process(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
        set_cross_hooks(nullptr);
        ASSERT_EQ(run.status, 0) << run.out;
        const Json results = Json::parse(dir.read("contest-results/results.json"));
        const Json& abc = *log_of(results, "JA1ABC.txt");
        EXPECT_EQ(abc["status"], c.status) << c.cuts;
        if (std::string(c.status) == "used") {
            EXPECT_EQ(abc["qsos"].size(), c.qsos) << c.cuts;
        } else {
            EXPECT_EQ(abc["message"], "It changed while it was read.");
        }
    }
}

// A text field of results.csv that a spreadsheet would run as a formula is
// written so that it shows as text.
TEST(CrossCheckSafety, CsvFieldsThatWouldBeFormulasAreText) {
    ScratchDir dir;
    copy_example(dir);
    std::string log = dir.read("contest/JR3PQS.cbr");
    log.replace(log.find("CATEGORY-OPERATOR: SINGLE-OP"), 28, "CATEGORY-OPERATOR: @SUM(A1)");
    dir.write("contest/=JR3PQS.cbr", log);
    fs::remove(dir.file("contest/JR3PQS.cbr"));
    fs::rename(dir.file("contest/JH2KLM.log"), dir.file("contest/-JH2KLM.log"));
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const std::string csv = dir.read("contest-results/results.csv");
    EXPECT_NE(csv.find("\r\n'@SUM(A1) ALL,1,JR3PQS,'=JR3PQS.cbr,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",JH2KLM,'-JH2KLM.log,"), std::string::npos) << csv;
}

// results.txt of the worked example: the claimed column as the logs state
// it (JH2KLM's summary sheet 25, JR3PQS's CLAIMED-SCORE: 20, the others
// nothing), the single run's figures beside it, and JE4DFG and 7K1TUV
// tied on 9 sharing rank 2, JE4DFG first by its checked score.
TEST(PublishableResults, WorkedExampleWithClaimsAndATie) {
    ScratchDir dir;
    copy_example(dir);
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-EN"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string heading = kResultsHeadingEn;
    const std::string expected =
        std::string("TALLOGA ") + kProgramVersion + "  KCJ  cross-check of 5 files, 5 logs used\n"
        "\n"
        "category -\n" + heading +
        "   1 JA1ABC                    6     6       36     4     4       16     1     1     0      0  JA1ABC.txt\n"
        "   2 JE4DFG                    5     5       25     3     3        9     0     1     1      0  JE4DFG.all\n"
        "   2 7K1TUV                    3     3        9     3     3        9     0     0     0     +5  7K1TUV.txt\n"
        "\n"
        "category CS\n" + heading +
        "   1 JH2KLM             25     5     5       25     4     4       16     0     1     0      0  JH2KLM.log\n"
        "\n"
        "category SINGLE-OP ALL\n" + heading +
        "   1 JR3PQS             20     5     5       25     5     5       25     0     0     0      0  JR3PQS.cbr\n";
    EXPECT_EQ(dir.read("contest-results/results.txt"), crlf(expected));
    EXPECT_EQ(dir.read("contest-results/JR3PQS.txt").find(crlf("JR3PQS  JR3PQS.cbr (cabrillo)  category SINGLE-OP ALL  sent OS\n"
                                                               "claimed: score 20\n"
                                                               "checked: 5 QSOs, 5 points, 5 multipliers, score 25\n")),
              0u);
    // The console's last line names the results folder.
    EXPECT_EQ(run.out.substr(run.out.size() - 28), "\nResults in contest-results\n");
}

// A check log is evidence for the others and is listed apart, never ranked.
TEST(PublishableResults, CheckLogIsEvidenceNotRanked) {
    ScratchDir dir;
    copy_example(dir);
    std::string log = dir.read("contest/JR3PQS.cbr");
    log.replace(log.find("CATEGORY-OPERATOR: SINGLE-OP"), 28, "CATEGORY-OPERATOR: CHECKLOG");
    dir.write("contest/JR3PQS.cbr", log);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const std::string text = dir.read("contest-results/results.txt");
    EXPECT_EQ(text.find("category CHECKLOG"), std::string::npos) << text;
    EXPECT_NE(text.find(crlf("\ncheck logs (used to check the others, not ranked)\n"
                             "     JR3PQS        JR3PQS.cbr\n")),
              std::string::npos)
        << text;
    EXPECT_EQ(dir.read("contest-results/results.csv").find("JR3PQS,"), std::string::npos);
    // JA1ABC's QSO with it is confirmed by it as before.
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    EXPECT_EQ((*log_of(results, "JA1ABC.txt"))["qsos"][1]["verdict"], "ok");
}

// A nil tells what the other log holds nearest: 7K1TUV logged JA1ABC on 7
// at 22:05 by its clock, five minutes ahead, that is 22:00, an hour before
// JA1ABC's QSO on 21 at 23:00.
TEST(WhoseMistake, NilNamesWhatThePartnerHoldsNearest) {
    ScratchDir dir;
    copy_example(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    EXPECT_NE(dir.read("contest-results/JA1ABC.txt")
                  .find(crlf("  nil: The other station's log does not hold this QSO; its nearest record of you: "
                             "band 7, -60 minutes\n")),
              std::string::npos)
        << dir.read("contest-results/JA1ABC.txt");
}
