// What the cross-check takes as evidence: of a line the single run rejects,
// only whole words; of who sent a log, what its partners logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <iterator>
#include <string>
#include <vector>

#include "cross.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A Cabrillo log of the call, with the QSO lines given after "QSO: ".
std::string cabrillo(const std::string& call, const std::vector<std::string>& qsos) {
    std::string text = "START-OF-LOG: 3.0\r\nCONTEST: KCJ\r\nCALLSIGN: " + call + "\r\n";
    for (const std::string& qso : qsos) text += "QSO: " + qso + "\r\n";
    return text + "END-OF-LOG:\r\n";
}

}  // namespace

// A word cut to its field is rejected by the single run; the record of the
// line then shows no area and no station that the cut word would make.
TEST(CrossEvidence, RejectedLineKeepsOnlyWholeWords) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("contest"));
    dir.write("contest/JR3PQS.cbr",
              cabrillo("JR3PQS", {"7012   CW 2026-08-15 1220 JR3PQS  599 OS  JH2KLM       599 TKX",
                                  "14030  CW 2026-08-15 1230 JR3PQS  599 OS  JA1ABCDEFGH  599 TK",
                                  "50100  CW 2026-08-15 1240 JR3PQS  599 OS  JE4DFG       599 OY",
                                  "21040  CW 2026-08-15 1250 JR3PQS  599 OS  JF6WXB       599 FO"}));
    Settings settings;
    set_defaults(settings);
    CrossRun run{settings, dir.file("contest"), {}, {}, {}, {}};
    ASSERT_TRUE(list_cross_logs(run));
    read_cross_logs(run, nullptr);
    ASSERT_EQ(run.logs.size(), 1u);
    const CrossLog& log = run.logs[0];
    ASSERT_EQ(log.status, LOG_USED);
    struct Line {
        const char* reason;  // the single run's, nullptr for accepted
        const char* base;
        bool has_area;
    } const expected[] = {
        {"kcj ??", "JH2KLM", false},  // TKX, not TK
        {"call??", "", true},         // JA1ABCDEFG is no station of the line
        {"band??", "JE4DFG", true},   // rejected for its band: its words are whole
        {nullptr, "JF6WXB", true},
    };
    ASSERT_EQ(log.qsos.size(), std::size(expected));
    for (std::size_t i = 0; i < log.qsos.size(); ++i) {
        const CrossQso& qso = log.qsos[i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(qso.reason ? qso.reason : "(accepted)", expected[i].reason ? expected[i].reason : "(accepted)");
        EXPECT_STREQ(qso.base, expected[i].base);
        EXPECT_EQ(qso.area != kNoArea, expected[i].has_area);
    }
}

namespace {

const Json* log_of(const Json& results, const std::string& file) {
    for (const Json& log : results["logs"])
        if (log["file"] == file) return &log;
    return nullptr;
}

}  // namespace

// The worked example with one log's call stated wrong, or not at all: the
// three partners that sent a log show the station at those times, and
// results.txt, its check report, its page, index.html, results.json and
// results.csv say so. With a partner's log taken away, two are too few and
// the log keeps what it states.
TEST(WhoSentTheLog, CallFromWhatThePartnersLogged) {
    const std::string shown = " at those times (partners with a log: 3, showing it: 3).";
    struct Case {
        const char* what;
        const char* file;      // of the example
        const char* stated;    // the CALLSIGN: line's call, "" for none, nullptr as it was
        const char* renamed;   // the file's new name, or nullptr
        const char* removed;   // a partner's file taken away, or nullptr
        const char* call;      // the station found
        const char* status;
        std::string note;      // in results.txt after the file's name, and in the check report
        const char* correction;  // results.json's and results.csv's name of it, "" for none
        const char* stated_json;  // results.json's stated_call, nullptr for null
        int final_score;
        // The partners' QSOs with the station, in file order: as in the
        // example, JE4DFG's first QSO with JR3PQS copied HG for OS and its
        // second is a dupe.
        std::vector<std::string> partners;
    };
    const std::vector<std::string> of_pqs = {"ok", "bad_exchange", "dupe", "ok"}, of_abc = {"ok", "ok", "ok", "ok"};
    const Case cases[] = {
        {"one edit wrong", "JR3PQS.cbr", "JR3PQZ", nullptr, nullptr, "JR3PQS", "used",
         "The stated call JR3PQZ is one edit from JR3PQS, the call its partners' logs show" + shown, "one_edit",
         "JR3PQZ", 25, of_pqs},
        {"not a call", "JR3PQS.cbr", "results", nullptr, nullptr, "JR3PQS", "used",
         "The stated call RESULTS is not a call; its partners' logs show JR3PQS" + shown, "not_a_call", "RESULTS",
         25, of_pqs},
        {"none stated, a name that is no call", "JR3PQS.cbr", "", "contest-log.cbr", nullptr, "JR3PQS", "used",
         "No own call is stated; its partners' logs show JR3PQS" + shown, "none_stated", nullptr, 25, of_pqs},
        {"a fixed-column log renamed", "JA1ABC.txt", nullptr, "my log 2026.txt", nullptr, "JA1ABC", "used",
         "No own call is stated; its partners' logs show JA1ABC" + shown, "none_stated", nullptr, 16, of_abc},
        {"one edit wrong, two partners", "JR3PQS.cbr", "JR3PQZ", nullptr, "JE4DFG.all", "JR3PQZ", "used", "", "",
         nullptr, 0, {}},
        {"none stated, two partners", "JR3PQS.cbr", "", "contest-log.cbr", "JE4DFG.all", "CONTEST-LOG", "not_a_log",
         "", "", nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        fs::copy(fs::path(TALLOGA_EXAMPLES) / "contest", dir.file("contest"));
        std::string text = dir.read(std::string("contest/") + c.file);
        if (c.stated) {
            const std::size_t at = text.find("CALLSIGN: JR3PQS");
            text.replace(at, text.find('\n', at) + 1 - at, *c.stated ? std::string("CALLSIGN: ") + c.stated + "\n" : "");
        }
        const std::string file = c.renamed ? c.renamed : c.file;
        fs::remove(dir.file(std::string("contest/") + c.file));
        dir.write("contest/" + file, text);
        if (c.removed) fs::remove(dir.file(std::string("contest/") + c.removed));
        const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN", "-HTML"});
        ASSERT_EQ(run.status, 0) << run.out;
        const Json results = Json::parse(dir.read("contest-results/results.json"));
        const Json* log = log_of(results, file);
        ASSERT_TRUE(log);
        EXPECT_EQ((*log)["status"], c.status);
        EXPECT_EQ((*log)["call"], c.call);
        const std::string table = dir.read("contest-results/results.txt");
        const std::string heading = "\r\nown calls found from the other logs\r\n";
        // The CSV row of a used log ends with the call as stated and why it
        // was corrected, both empty for a call as stated.
        const std::string csv = dir.read("contest-results/results.csv");
        if (std::string(c.status) == "used") {
            const std::size_t row = csv.find(std::string(",") + c.call + "," + file + ",");
            ASSERT_NE(row, std::string::npos) << csv;
            const std::string line = csv.substr(row, csv.find("\r\n", row) - row);
            const std::string tail = std::string(",") + (c.stated_json ? c.stated_json : "") + "," + c.correction;
            EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        }
        if (c.note.empty()) {
            EXPECT_EQ(table.find(heading), std::string::npos) << table;
            EXPECT_FALSE(log->contains("stated_call"));
            EXPECT_FALSE(log->contains("call_correction"));
            continue;
        }
        EXPECT_EQ((*log)["stated_call"], c.stated_json ? Json(c.stated_json) : Json(nullptr));
        EXPECT_EQ((*log)["call_correction"], c.correction);
        EXPECT_EQ((*log)["call_partners"], 3);
        EXPECT_EQ((*log)["call_partners_showing"], 3);
        EXPECT_NE(dir.read("contest-results/index.html").find(">" + c.note + "<"), std::string::npos);
        EXPECT_NE(dir.read(std::string("contest-results/") + c.call + ".html").find("<dd>" + c.note + "</dd>"),
                  std::string::npos);
        EXPECT_NE(table.find(heading + "  " + file + "  " + c.note + "\r\n"), std::string::npos) << table;
        const std::string report = dir.read(std::string("contest-results/") + c.call + ".txt");
        const std::size_t second = report.find("\r\n") + 2;
        EXPECT_EQ(report.substr(second, c.note.size() + 2), c.note + "\r\n") << report;
        // As if the log had stated its call: its score and its partners'
        // verdicts are the example's.
        EXPECT_EQ((*log)["final"]["score"], c.final_score);
        std::vector<std::string> partners;
        for (const Json& other : results["logs"])
            for (const Json& qso : other["qsos"])
                if (qso["call"] == c.call) partners.push_back(qso["verdict"]);
        EXPECT_EQ(partners, c.partners);
    }
}
