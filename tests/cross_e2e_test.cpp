// The sponsor cross-check end to end: a small contest of five logs whose
// every verdict, evidence, clock offset and score is worked out by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cross.h"
#include "test_support.h"
#include "texts.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The row as the log holds it: "2020-08-15 21:10 7 CW JH2KLM 599 TK 599 AC AC 1".
std::string row_text(const std::string& row, const std::string& sent, const std::string& date = "2020-08-15") {
    const std::size_t a = row.find(' '), b = row.find(' ', a + 1), c = row.find(' ', b + 1);
    const std::string time = row.substr(0, a), band = row.substr(a + 1, b - a - 1),
                      call = row.substr(b + 1, c - b - 1), received = row.substr(c + 1);
    return date + " " + time + " " + band + " CW " + call + " 599 " + sent + " 599 " + received + " " +
           received + " 1";
}

// A JARL R2.0 log: a summary sheet of four lines, the log sheet's two
// header lines, then the rows from line 7, each "time band call received";
// the date is the contest's first evening.
std::string jarl_log(const std::string& call, const std::string& category, const std::string& sent,
                     const std::vector<std::string>& rows, const std::string& date = "2020-08-15") {
    std::string text = "<SUMMARYSHEET VERSION=R2.0>\r\n<CALLSIGN>" + call + "</CALLSIGN>\r\n<CATEGORYCODE>" +
                       category + "</CATEGORYCODE>\r\n</SUMMARYSHEET>\r\n<LOGSHEET TYPE=R2.0>\r\n"
                       "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS\r\n";
    for (const std::string& row : rows) text += row_text(row, sent, date) + "\r\n";
    return text + "</LOGSHEET>\r\n";
}


// Five logs. JE4DFG's clock runs 10 minutes ahead. JA7XYZ (MG) sends no log
// and three logs work it, two others bust it alike; JA8UNQ is worked by
// JA1ABC alone. JA1ABC sent an older file first.
void write_contest(const ScratchDir& dir) {
    // The scratch folder itself holds only "contest", so that the program's "contest-results"
    // lands beside the input and not among the logs it reads.
    fs::create_directory(dir.file("contest"));
    dir.write("contest/JA1ABC.log",
              jarl_log("JA1ABC", "CS", "TK",
                       {"21:10 7 JH2KLM AC",     // 7: ok
                        "21:20 7 JR3PQS OY",     // 8: JR3PQS sent OS
                        "21:50 14 JE4DGF OY",    // 9: JE4DFG transposed
                        "22:00 21 JA7XYZ MG",    // 10: no log, worked by others
                        "22:10 28 JA8UNQ HD",    // 11: no one else has it
                        "22:20 3.5 JF5WXY EH"})); // 12: three minutes before JF5WXY's
    // JR3PQS is worked on band 7 at 21:05 and again at 22:15, so the later row is the dupe. JR3PQS
    // holds only the 22:15 contact, which leaves the 21:05 row a NIL although the two stations did
    // meet on that band. With the dupe and the rejected row set aside, six QSOs are claimed; the
    // three NILs leave three.
    dir.write("contest/JH2KLM.log",
              jarl_log("JH2KLM", "CS", "AC",
                       {"21:05 7 JR3PQS OS",    // 7: JR3PQS logged only the dupe
                        "21:10 7 JA1ABC TK",    // 8: ok
                        "21:44 14 JR3PQS OS",   // 9: four minutes from JR3PQS's
                        "22:05 21 JA7XYZ MG",   // 10: no log
                        "22:15 7 JR3PQS OS",    // 11: DUPE!!
                        "22:30 3.5 JE4DFG OY",  // 12: JE4DFG's clock shows 22:40
                        "23:00 21 JF5WXY EH",   // 13: not in JF5WXY's log
                        "23:40 50 JA1ABC TK"}));  // 14: band??
    dir.write("contest/JR3PQS.log",
              jarl_log("JR3PQS", "CS", "OS",
                       {"21:20 7 JA1ABC TK",    // 7: ok; JA1ABC miscopied OS
                        "21:30 3.5 JF5WXY EH",  // 8: ok
                        "21:40 14 JH2KLM AC",   // 9: four minutes from JH2KLM's
                        "22:08 21 JA7XYZ MG",   // 10: no log
                        "22:15 7 JH2KLM AC",    // 11: only JH2KLM's dupe shows it
                        "22:50 28 JE4DFG OY",   // 12: ok
                        "23:30 14 JF5WXY EH"}));  // 13: ok
    dir.write("contest/JE4DFG.log",
              jarl_log("JE4DFG", "CM", "OY",
                       {"22:00 14 JA1ABC TK",    // 7: JA1ABC busted this station's call
                        "22:40 3.5 JH2KLM AC",   // 8: ok
                        "23:00 28 JR3PQS OS",    // 9: ok
                        "23:20 7 JF5WXY EH",    // 10: ok
                        "23:40 21 JA7XYA MG"}));  // 11: the same bust as JF5WXY's
    // The row at 22:23 is exactly three minutes from JA1ABC's 22:20 and must still match, while
    // the 21:40 and 21:44 pair of JR3PQS and JH2KLM is four apart and must not. Together they pin
    // the window from both sides.
    dir.write("contest/JF5WXY.log",
              jarl_log("JF5WXY", "CS", "EH",
                       {"21:30 3.5 JR3PQS OS",   // 7: ok
                        "22:23 3.5 JA1ABC TK",   // 8: ok, at the window's edge
                        "22:25 21 JA7XYA MG",    // 9: one letter from JA7XYZ
                        "23:10 7 JE4DFG OY",     // 10: ok
                        "23:30 14 JR3PQS OS"}));  // 11: ok
    // The first version of JA1ABC's log, a day older.
    dir.write("contest/JA1ABC.txt", log_header(76) + "\r\n" + qso_line(NARROW, "2110", "JH2KLM", "AC", "7", "1") + "\r\n");
    // The .txt file is written after the .log file and would carry the later time. Setting it back
    // a day, measured from the .log file itself, makes it the replaced one without leaning on the
    // order or speed of the writes.
    const auto older = fs::last_write_time(dir.file("contest/JA1ABC.log")) - std::chrono::hours(24);
    fs::last_write_time(dir.file("contest/JA1ABC.txt"), older);
    // A visible file that is no log: it is listed in the results as not used, and so it counts
    // among the 7 files read.
    dir.write("contest/notes.txt", "Thanks for the contest!\r\n");
    // Neither this hidden file nor the folder "old" below may show up in the results, not even as
    // a file not used.
    dir.write("contest/.hidden.log", "never read\r\n");
    fs::create_directory(dir.file("contest/old"));
}

// The expected outcome of one log. The whole vector is compared, so a QSO line that is missing,
// extra or out of order fails the test as surely as a wrong verdict.
struct Verdicts {
    const char* file;
    std::vector<std::string> verdicts;  // per QSO line, in line order
};

}  // namespace

// Checks the verdict of all 31 rows, dupe and rejected line included, and then the totals over the
// used logs.
TEST(CrossCheck, EveryVerdictOfTheHandMadeContest) {
    ScratchDir dir;
    write_contest(dir);
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
    // An assertion that ends the test, because the results file read next may not exist after a
    // failed run. The program's output is shown with the failure.
    ASSERT_EQ(run.status, 0) << run.out;
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    const Verdicts expected[] = {
        {"JA1ABC.log", {"ok", "bad_exchange", "busted_call", "no_log", "unique", "ok"}},
        {"JH2KLM.log", {"nil", "ok", "nil", "no_log", "dupe", "ok", "nil", "rejected"}},
        {"JR3PQS.log", {"ok", "ok", "nil", "no_log", "ok", "ok", "ok"}},
        {"JE4DFG.log", {"ok", "ok", "ok", "ok", "busted_call"}},
        {"JF5WXY.log", {"ok", "ok", "busted_call", "ok", "ok"}},
    };
    for (const Verdicts& log : expected) {
        // Stays empty when the file is absent from the results, so a lost log shows as a plain
        // mismatch against its list of verdicts.
        std::vector<std::string> got;
        for (const Json& l : results["logs"])
            if (l["file"] == log.file)
                for (const Json& qso : l["qsos"]) got.push_back(qso["verdict"]);
        EXPECT_EQ(got, log.verdicts) << log.file;
    }
    // The five logs hold 6 + 8 + 7 + 5 + 5 = 31 rows. The dupe and the rejected line are left out,
    // which gives 29, and the six verdicts add up to the same: 17 + 4 + 3 + 1 + 3 + 1. Comparing
    // the dumped text checks the order of the keys too.
    EXPECT_EQ(results["totals"].dump(),
              R"({"logs":7,"used":5,"qsos":29,"ok":17,"nil":4,"busted_call":3,"bad_exchange":1,"no_log":3,"unique":1})");
}

TEST(CrossCheck, ResultsJsonOfOneLogInTheIssuedShape) {
    ScratchDir dir;
    write_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const std::string json = dir.read("contest-results/results.json");
    const std::string head = std::string("{\n  \"program\": \"talloga\",\n  \"version\": \"") + kProgramVersion +
                             "\",\n  \"contest\": \"KCJ\",\n  \"logs\": [\n    {\n";
    EXPECT_EQ(json.compare(0, head.size(), head), 0) << json.substr(0, 200);
    // Each log compared whole, key order included.
    const Json results = Json::parse(json);
    const auto log_of = [&](const char* file) {
        for (const Json& log : results["logs"])
            if (log["file"] == file) return log;
        return Json();
    };
    // JF5WXY: each partner's line and time, the bust of a station without a
    // log with the call worked by three others.
    const std::string jf5wxy =
        R"({"call":"JF5WXY","file":"JF5WXY.log","format":"jarl-r2","status":"used","message":null,)"
        R"("category":"CS","sent":"EH","clock_offset_minutes":0,)"
        R"("claimed":null,"checked":{"qsos":5,"points":5,"multipliers":5,"score":25},)"
        R"("final":{"qsos":4,"points":4,"multipliers":4,"score":16},"qsos":[)"
        R"({"line":7,"time":"2130","band":"3.5","call":"JR3PQS","received":"OS","verdict":"ok","right":null,)"
        R"("partner":{"call":"JR3PQS","file":"JR3PQS.log","line":8,"time":"2130"}},)"
        R"({"line":8,"time":"2223","band":"3.5","call":"JA1ABC","received":"TK","verdict":"ok","right":null,)"
        R"("partner":{"call":"JA1ABC","file":"JA1ABC.log","line":12,"time":"2220"}},)"
        R"({"line":9,"time":"2225","band":"21","call":"JA7XYA","received":"MG","verdict":"busted_call",)"
        R"("right":"JA7XYZ","partner":null},)"
        R"({"line":10,"time":"2310","band":"7","call":"JE4DFG","received":"OY","verdict":"ok","right":null,)"
        R"("partner":{"call":"JE4DFG","file":"JE4DFG.log","line":10,"time":"2320"}},)"
        R"({"line":11,"time":"2330","band":"14","call":"JR3PQS","received":"OS","verdict":"ok","right":null,)"
        R"("partner":{"call":"JR3PQS","file":"JR3PQS.log","line":13,"time":"2330"}}]})";
    EXPECT_EQ(log_of("JF5WXY.log"), Json::parse(jf5wxy));
    // The older file and the note.
    EXPECT_EQ(log_of("JA1ABC.txt"),
              Json::parse(R"({"call":"JA1ABC","file":"JA1ABC.txt","format":"fixed-narrow","status":"replaced",)"
                          R"("message":null,"category":"","sent":null,"clock_offset_minutes":0,)"
                          R"("claimed":null,"checked":{"qsos":1,"points":1,"multipliers":1,"score":1},"final":null,)"
                          R"("qsos":[]})"));
    EXPECT_EQ(log_of("notes.txt"),
              Json::parse(R"({"call":"NOTES","file":"notes.txt","format":null,"status":"not_a_log",)"
                          R"("message":"Wrong log format!","category":"","sent":null,"clock_offset_minutes":0,)"
                          R"("claimed":null,"checked":null,"final":null,"qsos":[]})"));
    EXPECT_EQ(results["logs"].size(), 7u);
    EXPECT_EQ(json.find(".hidden"), std::string::npos);
    EXPECT_EQ(json.find("\"old\""), std::string::npos);
    EXPECT_EQ(json.back(), '\n');
    EXPECT_EQ(json.find('\r'), std::string::npos);
}

// Checks what each verdict rests on: the corrected call or area, and the partner's record by file,
// line and time. The clock offset of every listed file is checked at the end.
TEST(CrossCheck, EvidenceNamesThePartnersRecord) {
    ScratchDir dir;
    write_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    // One QSO, found by file and line number, with its two expected values flattened to text so
    // that null and missing parts can be written in the table.
    struct Evidence {
        const char* file;
        int line;
        const char* right;     // "" for none
        const char* partner;   // file, line and time, "" for none
    };
    const Evidence cases[] = {
        // The area the partner sent; the call of the station really worked,
        // whose record shows the QSO at its own clock.
        {"JA1ABC.log", 8, "OS", "JR3PQS.log 7 2120"},
        {"JA1ABC.log", 9, "JE4DFG", "JE4DFG.log 7 2200"},
        // A NIL names the partner's nearest record of the station, or none.
        {"JH2KLM.log", 7, "", "JR3PQS.log 9 2140"},
        {"JH2KLM.log", 9, "", "JR3PQS.log 9 2140"},
        {"JH2KLM.log", 13, "", "JF5WXY.log - -"},
        // Matched with the partner's dupe, its only record of the QSO.
        {"JR3PQS.log", 11, "", "JH2KLM.log 11 2215"},
        // At the window's edge, three minutes apart: matched; four: not.
        {"JA1ABC.log", 12, "", "JF5WXY.log 8 2223"},
        {"JR3PQS.log", 9, "", "JH2KLM.log 9 2144"},
        // The skewed clock matches as if it were right.
        {"JH2KLM.log", 12, "", "JE4DFG.log 8 2240"},
        // The right side of a bust is matched with it.
        {"JE4DFG.log", 7, "", "JA1ABC.log 9 2150"},
        // Two logs with the same bust of a station without a log.
        {"JE4DFG.log", 11, "JA7XYZ", ""},
        {"JF5WXY.log", 9, "JA7XYZ", ""},
        {"JA1ABC.log", 10, "", ""},
        {"JA1ABC.log", 11, "", ""},
    };
    for (const Evidence& c : cases) {
        // Points into the parsed results, which live unchanged to the end of the test, so the
        // pointer stays good after the loops.
        const Json* found = nullptr;
        for (const Json& log : results["logs"])
            if (log["file"] == c.file)
                for (const Json& qso : log["qsos"])
                    if (qso["line"] == c.line) found = &qso;
        // Must end the test when the line is not found, because the pointer is dereferenced next.
        ASSERT_NE(found, nullptr) << c.file << " " << c.line;
        const Json& qso = *found;
        // A null right value becomes an empty string, the table's mark for none. The left side is
        // a std::string, so the text is compared and not the pointers.
        EXPECT_EQ(qso["right"].is_null() ? "" : qso["right"].get<std::string>(), c.right) << c.file << " " << c.line;
        std::string partner;
        if (!qso["partner"].is_null()) {
            const Json& p = qso["partner"];
            // There are two kinds of nothing here. A partner that is null as a whole leaves the
            // text empty, while a partner whose log never mentions the station gives its file with
            // "-" for line and time, as in "JF5WXY.log - -".
            partner = p["file"].get<std::string>() + " " + (p["line"].is_null() ? "-" : std::to_string(p["line"].get<int>())) +
                      " " + (p["time"].is_null() ? "-" : p["time"].get<std::string>());
        }
        EXPECT_EQ(partner, c.partner) << c.file << " " << c.line;
    }
    // Runs over all seven entries, so the replaced log and the note must report an offset of 0 as
    // well.
    for (const Json& log : results["logs"]) {
        if (log["file"] == "JE4DFG.log") EXPECT_EQ(log["clock_offset_minutes"], 10);
        else EXPECT_EQ(log["clock_offset_minutes"], 0) << log["file"];
    }
}

TEST(CrossCheck, ResultsTableRanksEachCategory) {
    ScratchDir dir;
    write_contest(dir);
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
    ASSERT_EQ(run.status, 0);
    // No log states a claimed score. JA1ABC and JF5WXY share the final
    // score 16 and rank 2, JA1ABC first by its checked score; JH2KLM is 4th.
    const std::string heading = kResultsHeadingEn;
    const std::string expected = std::string("TALLOGA ") + kProgramVersion +
                                 "  KCJ  cross-check of 7 files, 5 logs used\n"
                                 "\n"
                                 "category CM\n" + heading +
                                 "   1 JE4DFG                    5     5       25     4     4       16     0     1     0    +10  JE4DFG.log\n"
                                 "\n"
                                 "category CS\n" + heading +
                                 "   1 JR3PQS                    7     7       49     6     6       36     1     0     0      0  JR3PQS.log\n"
                                 "   2 JA1ABC                    6     6       36     4     4       16     0     1     1      0  JA1ABC.log\n"
                                 "   2 JF5WXY                    5     5       25     4     4       16     0     1     0      0  JF5WXY.log\n"
                                 "   4 JH2KLM                    6     6       36     3     3        9     3     0     0      0  JH2KLM.log\n"
                                 "\n"
                                 "files not used\n"
                                 "  JA1ABC.txt  replaced by JA1ABC.log\n"
                                 "  notes.txt  not a log: Wrong log format!\n";
    EXPECT_EQ(dir.read("contest-results/results.txt"), crlf(expected));
    const std::string csv = dir.read("contest-results/results.csv");
    EXPECT_EQ(csv.substr(0, 3), "\xef\xbb\xbf");
    EXPECT_NE(csv.find("\r\nCS,2,JA1ABC,JA1ABC.log,,6,6,36,4,4,16,0,1,1,0,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nCS,2,JF5WXY,JF5WXY.log,,5,5,25,4,4,16,0,1,0,0,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nCM,1,JE4DFG,JE4DFG.log,,5,5,25,4,4,16,0,1,0,10,,\r\n"), std::string::npos) << csv;
}

namespace {

// A contest of 2026, under the KCJ rules from 2021 and their categories:
// every QSO between the entrants is confirmed. JA1ABC states CP, JR3PQS's
// Cabrillo set is CA's, JH2KLM states none and JA9XYZ one the rules do not
// have; the special station 8J1KCJ (stating CA) and JE4DFG (stating CL)
// send check logs, whose QSOs no entrant logged.
void write_2021_contest(const ScratchDir& dir) {
    const std::string day = "2026-08-15";
    fs::create_directory(dir.file("contest"));
    dir.write("contest/JA1ABC.log",
              jarl_log("JA1ABC", "CP", "TK", {"21:10 7 JR3PQS OS", "21:20 14 JH2KLM AC", "22:00 21 JA9XYZ TY"}, day));
    dir.write("contest/JR3PQS.cbr",
              "START-OF-LOG: 3.0\r\nCONTEST: KCJ\r\nCALLSIGN: JR3PQS\r\nCATEGORY-OPERATOR: SINGLE-OP\r\n"
              "CATEGORY-BAND: ALL\r\nCATEGORY-MODE: CW\r\nCLAIMED-SCORE: 4\r\n"
              "QSO: 7010 CW 2026-08-15 1210 JR3PQS 599 OS JA1ABC 599 TK\r\n"
              "QSO: 7020 CW 2026-08-15 1230 JR3PQS 599 OS JH2KLM 599 AC\r\nEND-OF-LOG:\r\n");
    dir.write("contest/JH2KLM.log", jarl_log("JH2KLM", "", "AC", {"21:20 14 JA1ABC TK", "21:30 7 JR3PQS OS"}, day));
    dir.write("contest/JA9XYZ.log", jarl_log("JA9XYZ", "ZZ", "TY", {"22:00 21 JA1ABC TK"}, day));
    dir.write("contest/8J1KCJ.log", jarl_log("8J1KCJ", "CA", "TK", {"22:10 28 JH2KLM AC"}, day));
    dir.write("contest/JE4DFG.log", jarl_log("JE4DFG", "CL", "OY", {"22:20 3.5 JA1ABC TK"}, day));
}

}  // namespace

// The rules' categories in their order, each named; the logs that state
// none or an unknown one marked where they are placed; a tie; the check
// logs listed apart.
TEST(CrossCheck, CategoriesAndCheckLogsFromTheRules) {
    ScratchDir dir;
    write_2021_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const std::string heading = kResultsHeadingEn;
    const std::string expected =
        std::string("TALLOGA ") + kProgramVersion + "  KCJ  cross-check of 6 files, 6 logs used\n"
        "\n"
        "category CP Single operator, all bands, 5 W or less\n" + heading +
        "   1 JA1ABC                    3     3        9     3     3        9     0     0     0      0  JA1ABC.log\n"
        "\n"
        "category CA Single operator, all bands\n" + heading +
        "   1 JH2KLM                    2     2        4     2     2        4     0     0     0      0  JH2KLM.log"
        "  no category stated: placed here\n"
        "   1 JR3PQS              4     2     2        4     2     2        4     0     0     0      0  JR3PQS.cbr\n"
        "   3 JA9XYZ                    1     1        1     1     1        1     0     0     0      0  JA9XYZ.log"
        "  placed here; the category stated is none of the contest's: ZZ\n"
        "\n"
        "check logs (used to check the others, not ranked)\n"
        "     8J1KCJ        8J1KCJ.log\n"
        "     JE4DFG        JE4DFG.log\n";
    EXPECT_EQ(dir.read("contest-results/results.txt"), crlf(expected));
    const std::string head = crlf("JH2KLM  JH2KLM.log (jarl-r2)  category CA Single operator, all bands  sent AC\n"
                                  "no category stated: placed here\n"
                                  "checked: 2 QSOs, 2 points, 2 multipliers, score 4\n");
    EXPECT_EQ(dir.read("contest-results/JH2KLM.txt").compare(0, head.size(), head), 0);
    const std::string csv = dir.read("contest-results/results.csv");
    EXPECT_NE(csv.find("\r\nCA,3,JA9XYZ,JA9XYZ.log,,1,1,1,1,1,1,0,0,0,0,,\r\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("8J1KCJ"), std::string::npos);
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    int seen = 0;
    for (const Json& log : results["logs"]) {
        if (log["call"] == "JH2KLM") {
            EXPECT_EQ(log["category"], "CA");
            EXPECT_EQ(log["category_stated"], "");
            EXPECT_EQ(log["category_fit"], "not_stated");
            EXPECT_FALSE(log.contains("check_log"));
            ++seen;
        }
        if (log["call"] == "JE4DFG") {
            EXPECT_EQ(log["category"], "CL");
            EXPECT_EQ(log["check_log"], true);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
}

// A single-band entrant (C14) under the rules from 2021: its 7 MHz QSO is
// confirmed, yet only its 14 MHz QSOs make its final score, 2 points times
// OS and AC on 14 MHz; the single run's check counts all three. Its 7 MHz
// partner keeps the QSO.
TEST(CrossCheck, SingleBandEntryCountsItsOwnBandOnly) {
    ScratchDir dir;
    const std::string day = "2026-08-15";
    fs::create_directory(dir.file("contest"));
    dir.write("contest/JA1ABC.log",
              jarl_log("JA1ABC", "C14", "TK", {"21:10 14 JR3PQS OS", "21:20 7 JH2KLM AC", "21:30 14 JH2KLM AC"}, day));
    dir.write("contest/JH2KLM.log", jarl_log("JH2KLM", "CA", "AC", {"21:20 7 JA1ABC TK", "21:30 14 JA1ABC TK"}, day));
    dir.write("contest/JR3PQS.log", jarl_log("JR3PQS", "CA", "OS", {"21:10 14 JA1ABC TK"}, day));
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN", "-HTML"}).status, 0);
    const std::string heading = kResultsHeadingEn;
    const std::string table =
        std::string("TALLOGA ") + kProgramVersion + "  KCJ  cross-check of 3 files, 3 logs used\n"
        "\n"
        "category CA Single operator, all bands\n" + heading +
        "   1 JH2KLM                    2     2        4     2     2        4     0     0     0      0  JH2KLM.log\n"
        "   2 JR3PQS                    1     1        1     1     1        1     0     0     0      0  JR3PQS.log\n"
        "\n"
        "category C14 Single operator, 14 MHz\n" + heading +
        "   1 JA1ABC                    3     3        9     2     2        4     0     0     0      0  JA1ABC.log\n";
    EXPECT_EQ(dir.read("contest-results/results.txt"), crlf(table));
    const std::string report =
        "JA1ABC  JA1ABC.log (jarl-r2)  category C14 Single operator, 14 MHz  sent TK\n"
        "checked: 3 QSOs, 3 points, 3 multipliers, score 9\n"
        "final:   2 QSOs, 2 points, 2 multipliers, score 4\n"
        "clock offset: 0 minutes against the other logs, taken out before matching\n"
        "\n"
        "QSOs that do not count, and uniques\n"
        "line 8: 2026-08-15 21:20 7 CW JH2KLM 599 TK 599 AC AC 1\n"
        "  ok: Another band than the entry's; it does not count.\n"
        "  evidence: JH2KLM.log line 7: 2026-08-15 21:20 7 CW JA1ABC 599 AC 599 TK TK 1\n"
        "\n"
        "Others who miscopied you\n";
    EXPECT_EQ(dir.read("contest-results/JA1ABC.txt"), crlf(report));
    const std::string csv = dir.read("contest-results/results.csv");
    EXPECT_NE(csv.find("\r\nC14,1,JA1ABC,JA1ABC.log,,3,3,9,2,2,4,0,0,0,0,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nCA,1,JH2KLM,JH2KLM.log,,2,2,4,2,2,4,0,0,0,0,,\r\n"), std::string::npos) << csv;
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    int seen = 0;
    for (const Json& log : results["logs"]) {
        if (log["call"] == "JA1ABC") {
            EXPECT_EQ(log["category"], "C14");
            EXPECT_EQ(log["checked"]["score"], 9);
            EXPECT_EQ(log["final"], Json::parse(R"({"qsos":2,"points":2,"multipliers":2,"score":4})"));
            const Json& seven = log["qsos"][1];
            EXPECT_EQ(seven["verdict"], "ok");
            EXPECT_EQ(seven["not_counted"], "other_band");
            EXPECT_FALSE(log["qsos"][0].contains("not_counted"));
            ++seen;
        }
        if (log["call"] == "JH2KLM") {
            EXPECT_EQ(log["final"]["score"], 4);
            EXPECT_EQ(log["qsos"][0]["verdict"], "ok");
            EXPECT_FALSE(log["qsos"][0].contains("not_counted"));
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(dir.read("contest-results/JH2KLM.txt").find("line 7:"), std::string::npos);
    // The page lists the 7 MHz QSO with its reason, under the final score.
    const std::string page = dir.read("contest-results/JA1ABC.html");
    EXPECT_NE(page.find(R"(<span class="figure" id="score">4</span>)"), std::string::npos) << page;
    const std::size_t row = page.find(R"(<tr id="line-8">)");
    ASSERT_NE(row, std::string::npos) << page;
    EXPECT_NE(page.find("Another band than the entry's; it does not count.", row), std::string::npos);
    EXPECT_EQ(page.find(R"(<tr id="line-7">)"), std::string::npos);
    EXPECT_EQ(page.find(R"(<tr id="line-9">)"), std::string::npos);
    EXPECT_EQ(dir.read("contest-results/JH2KLM.html").find(R"(<tr id="line-)"), std::string::npos);
}

TEST(CrossCheck, CheckReportExplainsEveryQsoThatDoesNotCount) {
    ScratchDir dir;
    write_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const std::string expected =
        "JA1ABC  JA1ABC.log (jarl-r2)  category CS  sent TK\n"
        "checked: 6 QSOs, 6 points, 6 multipliers, score 36\n"
        "final:   4 QSOs, 4 points, 4 multipliers, score 16\n"
        "clock offset: 0 minutes against the other logs, taken out before matching\n"
        "\n"
        "QSOs that do not count, and uniques\n"
        "line 8: 2020-08-15 21:20 7 CW JR3PQS 599 TK 599 OY OY 1\n"
        "  bad_exchange: The exchange received is not what the other station sent.  right: OS\n"
        "  evidence: JR3PQS.log line 7: 2020-08-15 21:20 7 CW JA1ABC 599 OS 599 TK TK 1\n"
        "line 9: 2020-08-15 21:50 14 CW JE4DGF 599 TK 599 OY OY 1\n"
        "  busted_call: The call was copied wrong: the station worked was another.  right: JE4DFG\n"
        "  evidence: JE4DFG.log line 7: 2020-08-15 22:00 14 CW JA1ABC 599 OY 599 TK TK 1\n"
        "line 11: 2020-08-15 22:10 28 CW JA8UNQ 599 TK 599 HD HD 1\n"
        "  unique: No other log holds this station; it counts.\n"
        "\n"
        "Others who miscopied you\n";
    EXPECT_EQ(dir.read("contest-results/JA1ABC.txt"), crlf(expected));
    // The two stations that JA1ABC miscopied see it, for information.
    EXPECT_NE(dir.read("contest-results/JR3PQS.txt")
                  .find(crlf("Others who miscopied you\n"
                             "JA1ABC  JA1ABC.log line 8: 2020-08-15 21:20 7 CW JR3PQS 599 TK 599 OY OY 1\n"
                             "  bad_exchange  right: OS\n")),
              std::string::npos);
    EXPECT_NE(dir.read("contest-results/JE4DFG.txt")
                  .find(crlf("Others who miscopied you\n"
                             "JA1ABC  JA1ABC.log line 9: 2020-08-15 21:50 14 CW JE4DGF 599 TK 599 OY OY 1\n"
                             "  busted_call  right: JE4DFG\n")),
              std::string::npos);
    // A dupe and a rejected line keep the single run's reason.
    const std::string jh2klm = dir.read("contest-results/JH2KLM.txt");
    EXPECT_NE(jh2klm.find(crlf("  dupe: Worked before on this band (a dupe).\n")), std::string::npos);
    EXPECT_NE(jh2klm.find(crlf("  rejected: Rejected by the log check: band??\n")), std::string::npos);
}

// Without -EN every result file speaks Japanese: the reasons, the verdict
// words, the figures' words and the headings.
TEST(CrossCheck, ReasonsInJapaneseWithoutEnglish) {
    ScratchDir dir;
    write_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-HTML"}).status, 0);
    const std::string report = dir.read("contest-results/JA1ABC.txt");
    const auto sjis = [](const ConsoleText& text) { return std::string(text.sjis); };
    const std::string unique(texts::kVerdictWords[VERDICT_UNIQUE].sjis);
    EXPECT_NE(report.find("  " + unique + ": " + sjis(texts::kCrossUnique) + "\r\n"), std::string::npos);
    EXPECT_NE(report.find(sjis(texts::kCrossRight) + " OS\r\n"), std::string::npos);
    // "JA1ABC  JA1ABC.log (jarl-r2)  部門 CS  送信 TK", then the figures.
    const std::string head = crlf("JA1ABC  JA1ABC.log (jarl-r2)  \x95\x94\x96\xe5 CS  \x91\x97\x90\x4d TK\n" +
                                  sjis(texts::kReportChecked) + sjis(texts::kReportQsos) + "6" +
                                  sjis(texts::kReportPoints) + "6" + sjis(texts::kReportMults) + "6" +
                                  sjis(texts::kReportScore) + "36\n");
    EXPECT_EQ(report.compare(0, head.size(), head), 0) << report.substr(0, 200);
    const std::string results = dir.read("contest-results/results.txt");
    EXPECT_NE(results.find(crlf("\n\x95\x94\x96\xe5 CM\n" + sjis(texts::kResultsHeading))), std::string::npos);
    EXPECT_NE(results.find(crlf("  notes.txt  " + sjis(texts::kResultsNotALog) + sjis(texts::kBadFormat) + "\n")),
              std::string::npos);
    const std::string page = dir.read("contest-results/JA1ABC.html");
    EXPECT_NE(page.find(">" + std::string(texts::kVerdictWords[VERDICT_BUSTED_CALL].utf8) + "<"), std::string::npos);
    for (const char* english : {"category", "claimed", "checked", "final", "line ", "evidence", "files not used",
                                "replaced by", "not a log", "clock offset", "unique", "busted_call", "bad_exchange"}) {
        EXPECT_EQ(report.find(english), std::string::npos) << english;
        EXPECT_EQ(results.find(english), std::string::npos) << english;
        EXPECT_EQ(page.find(">" + std::string(english) + "<"), std::string::npos) << english;
    }
}

TEST(CrossCheck, Utf8WritesTheTextResultsInUtf8) {
    ScratchDir dir;
    write_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-UTF8"}).status, 0);
    const std::string report = dir.read("contest-results/JA1ABC.txt");
    EXPECT_NE(report.find("  " + std::string(texts::kVerdictWords[VERDICT_UNIQUE].utf8) + ": " +
                          std::string(texts::kCrossUnique.utf8) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(report.find(std::string(texts::kCrossUnique.sjis)), std::string::npos);
    // The CSV and the JSON are UTF-8 either way.
    const std::string json = dir.read("contest-results/results.json");
    EXPECT_EQ(json.find('\r'), std::string::npos);
}

TEST(CrossCheck, ConsoleSummaryThenOneLinePerResultFile) {
    ScratchDir dir;
    write_contest(dir);
    const RunResult run = run_talloga(dir, {"-CROSS", "contest/", "-Y", "-EN"});
    ASSERT_EQ(run.status, 0);
    const std::string expected = banner() +
                                 "\n"
                                 " logs read             7\n"
                                 " logs used             5\n"
                                 " QSOs                 29\n"
                                 " QSOs confirmed       17\n"
                                 " NIL                   4\n"
                                 " busted calls          3\n"
                                 " bad exchanges         1\n"
                                 " no log                3\n"
                                 " uniques               1\n"
                                 " not used: JA1ABC.txt  replaced by JA1ABC.log\n"
                                 " not used: notes.txt  Wrong log format!\n"
                                 "\n"
                                 "Writing results.txt file... Done.\n"
                                 "Writing JA1ABC.txt file... Done.\n"
                                 "Writing JE4DFG.txt file... Done.\n"
                                 "Writing JF5WXY.txt file... Done.\n"
                                 "Writing JH2KLM.txt file... Done.\n"
                                 "Writing JR3PQS.txt file... Done.\n"
                                 "Writing results.csv file... Done.\n"
                                 "Writing results.json file... Done.\n"
                                 "\n"
                                 "Results in contest-results\n";
    // Not a terminal: no progress line.
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(dir.exists("contest-results/results.json"));
}

// Three runs that stop early, each with status 255 and one message after the banner: a folder that
// does not exist, a folder without logs, and a results path that is taken by a file.
TEST(CrossCheck, EarlyEndsWriteNothing) {
    ScratchDir dir;
    RunResult run = run_talloga(dir, {"-CROSS", "missing", "-Y", "-EN"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, banner() + "\n  missing not found!\n");
    // The results folder must not be created for an input that was never found.
    EXPECT_FALSE(dir.exists("missing-results"));

    fs::create_directory(dir.file("empty"));
    run = run_talloga(dir, {"-CROSS", "empty", "-Y", "-EN"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, banner() + "\n  empty: No log in the folder could be used.\n");

    // The logs are good this time, so the file in the way of the results folder is the one thing
    // left that can stop the run.
    write_contest(dir);
    dir.write("contest-results", "a file where the folder goes");
    run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-EN"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, banner() + "\n  contest-results is not a folder.\n");
    // The file in the way must keep its content, even though the run was given -Y.
    EXPECT_EQ(dir.read("contest-results"), "a file where the folder goes");
}

TEST(CrossCheck, ExistingResultIsAskedAbout) {
    ScratchDir dir;
    write_contest(dir);
    fs::create_directory(dir.file("contest-results"));
    dir.write("contest-results/results.txt", "kept");
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-!", "-EN"}, "n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.read("contest-results/results.txt"), "kept");
    EXPECT_NE(run.out.find("\n\"contest-results\" already exists.\nU: overwrite  A: append  N: keep : n\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Writing results.txt"), std::string::npos);
    EXPECT_NE(run.out.find("Writing results.json file... Done.\n"), std::string::npos);
}

// Result files that are there get one question for all of them: the one
// answer replaces or keeps each of them; the others are written anyway.
TEST(CrossCheck, ExistingResultsAreAskedAboutOnce) {
    struct Case {
        const char* key;
        bool replaced;
    } const cases[] = {{"u", true}, {"n", false}};
    for (const Case& c : cases) {
        ScratchDir dir;
        write_contest(dir);
        fs::create_directory(dir.file("contest-results"));
        dir.write("contest-results/JE4DFG.txt", "old");
        dir.write("contest-results/results.csv", "old");
        const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-!", "-EN"}, std::string(c.key) + "nnn");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(dir.read("contest-results/JE4DFG.txt") == "old", !c.replaced) << c.key;
        EXPECT_EQ(dir.read("contest-results/results.csv") == "old", !c.replaced) << c.key;
        const std::string je4dfg = c.replaced ? "Writing JE4DFG.txt file... Done.\n" : "";
        const std::string csv = c.replaced ? "Writing results.csv file... Done.\n" : "";
        const std::string expected = std::string("\n") +
                                     "\"contest-results\" already exists.\n"
                                     "U: overwrite  A: append  N: keep : " + c.key + "\n"
                                     "Writing results.txt file... Done.\n"
                                     "Writing JA1ABC.txt file... Done.\n" + je4dfg +
                                     "Writing JF5WXY.txt file... Done.\n"
                                     "Writing JH2KLM.txt file... Done.\n"
                                     "Writing JR3PQS.txt file... Done.\n" + csv +
                                     "Writing results.json file... Done.\n"
                                     "\n"
                                     "Results in contest-results\n";
        ASSERT_GE(run.out.size(), expected.size()) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - expected.size()), expected) << c.key;
    }
}

// JA7XYA is logged by two logs, JF5WXY's and JE4DFG's, and JA7XYZ by
// three: the reason says what the rule counted, not that no one else did.
TEST(CrossCheck, BustedCallReasonCountsTheOtherLogs) {
    ScratchDir dir;
    write_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    EXPECT_NE(dir.read("contest-results/JF5WXY.txt")
                  .find(crlf("  busted_call: Fewer than three other logs hold this call; three or more worked a call "
                             "one letter away.  right: JA7XYZ\n")),
              std::string::npos)
        << dir.read("contest-results/JF5WXY.txt");
}

// Calls the comparison directly, without a contest. The contest itself has two of these edits:
// JE4DGF for JE4DFG is a swap of neighbours and JA7XYA for JA7XYZ a changed letter.
TEST(OneEditApart, EachKindOfEdit) {
    struct Case {
        const char* a;
        const char* b;
        bool apart;
    };
    // The same pair is given both ways round for a dropped and an added letter, so the result must
    // not depend on which call is the longer. Equal calls are not one edit apart, and a swap
    // counts as one edit only between neighbours: JA1CBA differs from JA1ABC in two places that do
    // not touch.
    const Case cases[] = {
        {"JA1ABC", "JA1ABD", true},   // changed
        {"JA1ABC", "JA1BAC", true},   // neighbours swapped
        {"JA1ABC", "JA1AC", true},    // dropped
        {"JA1AC", "JA1ABC", true},    // added
        {"JA1ABC", "JA1ABCD", true},  // added at the end
        {"JA1ABC", "JA1ABC", false},  // the same
        {"JA1ABC", "JA1CBA", false},  // swapped apart
        {"JA1ABC", "JA1XYC", false},  // two changed
        {"JA1ABC", "JA1A", false},    // two dropped
    };
    for (const Case& c : cases) EXPECT_EQ(one_edit_apart(c.a, c.b), c.apart) << c.a << " " << c.b;
}

namespace {

// A Cabrillo log of one day's QSOs, each "hhmm khz call received" in UTC.
std::string cabrillo_log(const std::string& call, const std::string& sent, const std::string& date,
                         const std::vector<std::string>& qsos) {
    std::string text = "START-OF-LOG: 3.0\r\nCONTEST: KCJ\r\nCALLSIGN: " + call + "\r\n";
    for (const std::string& qso : qsos) {
        const std::size_t a = qso.find(' '), b = qso.find(' ', a + 1), c = qso.find(' ', b + 1);
        text += "QSO: " + qso.substr(a + 1, b - a - 1) + " CW " + date + " " + qso.substr(0, a) + " " + call +
                " 599 " + sent + " " + qso.substr(b + 1, c - b - 1) + " 599 " + qso.substr(c + 1) + "\r\n";
    }
    return text + "END-OF-LOG:\r\n";
}

}  // namespace

// One era for the whole sponsor run, the one most dated logs fall in, also
// where the first log in the folder's order is of the other: K1AB's zone is
// an exchange under the rules from 2021 only, and there a QSO with a station
// that sent no log leaves the final score.
TEST(CrossCheck, OneEraForTheRunThatMostDatedLogsFallIn) {
    struct Case {
        const char* name;
        const char* years[3];  // of JA1AAA's, JA2BBB's and JA3CCC's logs
        const char* rules;     // results.json's, or nullptr for none
        const char* verdict;   // of JA2BBB's QSO with K1AB
        int checked, final_qsos;  // JA2BBB's QSOs
    } const cases[] = {
        {"two logs of 2026, the first of 2020", {"2020", "2026", "2026"}, "KCJ rules from 2021", "no_log", 3, 2},
        {"two logs of 2020, the first of 2026", {"2026", "2020", "2020"}, nullptr, "rejected", 2, 2},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directory(dir.file("contest"));
        const auto day = [&](int log) { return std::string(c.years[log]) + "-08-15"; };
        dir.write("contest/JA1AAA.log", cabrillo_log("JA1AAA", "TK", day(0), {"1230 7010 JA2BBB AC", "1240 7012 JA3CCC OS"}));
        dir.write("contest/JA2BBB.log", cabrillo_log("JA2BBB", "AC", day(1),
                                                     {"1230 7010 JA1AAA TK", "1250 7014 JA3CCC OS", "1300 14012 K1AB 05"}));
        dir.write("contest/JA3CCC.log", cabrillo_log("JA3CCC", "OS", day(2),
                                                     {"1240 7012 JA1AAA TK", "1250 7014 JA2BBB AC", "1305 14014 K1AB 05"}));
        const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.out;
        const Json results = Json::parse(dir.read("contest-results/results.json"));
        if (c.rules) EXPECT_EQ(results.value("rules", ""), c.rules) << c.name;
        else EXPECT_FALSE(results.contains("rules")) << c.name;
        const Json& bbb = results["logs"][1];
        ASSERT_EQ(bbb["call"], "JA2BBB");
        EXPECT_EQ(bbb["qsos"][2]["call"], "K1AB") << c.name;
        EXPECT_EQ(bbb["qsos"][2]["verdict"], c.verdict) << c.name;
        EXPECT_EQ(bbb["checked"]["qsos"], c.checked) << c.name;
        EXPECT_EQ(bbb["final"]["qsos"], c.final_qsos) << c.name;
    }
}
