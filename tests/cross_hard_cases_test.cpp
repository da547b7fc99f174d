// The sponsor cross-check on the cases a careful adjudicator judges from
// both sides: a whole clock off, and a sender's slip in its own sent column.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../cross/results.h"
#include "cross.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Row {
    std::string date, time, band, call, sent, received;
};

// A JARL R2.0 log in category CA whose rows start on line 7 (on line 6
// without a call), its times said to be JST.
std::string sheet(const std::string& call, const std::vector<Row>& rows) {
    std::string text = "<SUMMARYSHEET VERSION=R2.0>\r\n" + (call.empty() ? "" : "<CALLSIGN>" + call + "</CALLSIGN>\r\n") +
                       "<CATEGORYCODE>CA</CATEGORYCODE>\r\n</SUMMARYSHEET>\r\n<LOGSHEET TYPE=R2.0>\r\n"
                       "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS\r\n";
    for (const Row& r : rows)
        text += r.date + " " + r.time + " " + r.band + " CW " + r.call + " 599 " + r.sent + " 599 " +
                r.received + " " + r.received + " 1\r\n";
    return text + "</LOGSHEET>\r\n";
}

std::vector<std::string> verdicts_of(const Json& results, const std::string& file) {
    std::vector<std::string> got;
    for (const Json& log : results["logs"])
        if (log["file"] == file)
            for (const Json& qso : log["qsos"]) got.push_back(qso["verdict"]);
    return got;
}

int offset_of(const Json& results, const std::string& file) {
    for (const Json& log : results["logs"])
        if (log["file"] == file) return log["clock_offset_minutes"];
    return 9999;
}

// Six stations, each worked by JA1AAA on 7 MHz, and by JH2BBB on 14 MHz.
struct Other {
    const char* call;
    const char* area;
};
const Other kOthers[] = {{"JR3CCC", "OS"}, {"JE4DDD", "OY"}, {"JF5EEE", "EH"},
                         {"JG6FFF", "FO"}, {"JA7GGG", "MG"}, {"JL8HHH", "HD"}};

// What the two logs whose clocks are off state of who sent them: JA1AAA's
// call ("" for none) and file, JH2BBB's call.
struct Senders {
    std::string alpha_call = "JA1AAA", alpha_file = "JA1AAA.log", bravo_call = "JH2BBB";
};

// JA1AAA's log is in UTC though it says JST: its six QSOs of Sunday 07:00
// to 07:50 stand at Saturday 22:00 to 22:50, and its QSO with JH2BBB at
// 23:30 stands at 14:30, before the window, where a single run rejects it.
// JH2BBB's clock runs an hour ahead: its QSOs of 22:00 to 22:50 stand at
// 23:00 to 23:50, the one with JA1AAA at 00:30.
void write_clock_contest(const ScratchDir& dir, const Senders& senders = {}) {
    fs::create_directory(dir.file("contest"));
    std::vector<Row> alpha = {{"2026-08-15", "14:30", "21", "JH2BBB", "TK", "AC"}};
    std::vector<Row> bravo;
    for (int k = 0; k < 6; ++k) {
        const std::string minute = std::to_string(k) + "0", call = kOthers[k].call, area = kOthers[k].area;
        alpha.push_back({"2026-08-15", "22:" + minute, "7", call, "TK", area});
        bravo.push_back({"2026-08-15", "23:" + minute, "14", call, "AC", area});
        dir.write("contest/" + call + ".log", sheet(call, {{"2026-08-15", "22:" + minute, "14", "JH2BBB", area, "AC"},
                                                          {"2026-08-16", "07:" + minute, "7", "JA1AAA", area, "TK"}}));
    }
    bravo.push_back({"2026-08-16", "00:30", "21", "JA1AAA", "AC", "TK"});
    dir.write("contest/" + senders.alpha_file, sheet(senders.alpha_call, alpha));
    dir.write("contest/JH2BBB.log", sheet(senders.bravo_call, bravo));
}

}  // namespace

TEST(CrossHardCases, WholeClockOffIsFoundAndTakenOutBeforeMatching) {
    ScratchDir dir;
    write_clock_contest(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    EXPECT_EQ(offset_of(results, "JA1AAA.log"), -540);
    EXPECT_EQ(offset_of(results, "JH2BBB.log"), 60);
    for (const Other& other : kOthers) EXPECT_EQ(offset_of(results, std::string(other.call) + ".log"), 0) << other.call;
    // The QSO that JA1AAA's clock put before the window counts, its times put
    // right, and so does JH2BBB's record of it.
    const std::vector<std::string> seven_ok(7, "ok");
    EXPECT_EQ(verdicts_of(results, "JA1AAA.log"), seven_ok);
    EXPECT_EQ(verdicts_of(results, "JH2BBB.log"), seven_ok);
    for (const Other& other : kOthers)
        EXPECT_EQ(verdicts_of(results, std::string(other.call) + ".log"), std::vector<std::string>(2, "ok"));

    // The single run's figures, with the line it rejected, then the final ones.
    const std::string alpha = dir.read("contest-results/JA1AAA.txt");
    EXPECT_NE(alpha.find(crlf("checked: 6 QSOs, 6 points, 6 multipliers, score 36\n"
                              "final:   7 QSOs, 7 points, 7 multipliers, score 49\n"
                              "clock offset: -540 minutes against the other logs, taken out before matching\n"
                              "clock 9 h behind: the log is in UTC\n")),
              std::string::npos)
        << alpha;
    EXPECT_NE(dir.read("contest-results/JH2BBB.txt")
                  .find(crlf("clock offset: +60 minutes against the other logs, taken out before matching\n"
                             "clock 1 h ahead\n")),
              std::string::npos);
    // JH2BBB and JA1AAA share the final score 49; JH2BBB's checked 49 puts it first.
    const std::string table = dir.read("contest-results/results.txt");
    EXPECT_NE(table.find(crlf("\nlogs whose whole clock was off (matched with their times put right)\n"
                              "     JH2BBB        clock 1 h ahead\n"
                              "     JA1AAA        clock 9 h behind: the log is in UTC\n")),
              std::string::npos)
        << table;
    EXPECT_NE(table.find(crlf("   1 JA1AAA                    6     6       36     7     7       49     0     0     0   -540  JA1AAA.log\n")),
              std::string::npos)
        << table;
}

// The same contest with JA1AAA's log stating no call, under a name that is
// none, and JH2BBB's stating JH2BBX. Near their times their partners' logs
// show nothing of them; at 9 h and 1 h apart each of the six shows
// JA1AAA, and JH2BBB. Both logs are found out, their clocks then as
// before, and the results say both.
TEST(CrossHardCases, CallWrongAndWholeClockOffOnOneLogAreBothFound) {
    ScratchDir dir;
    write_clock_contest(dir, {"", "contest-log.log", "JH2BBX"});
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    for (const Json& log : results["logs"]) {
        if (log["file"] == "contest-log.log") {
            EXPECT_EQ(log["call"], "JA1AAA");
        } else if (log["file"] == "JH2BBB.log") {
            EXPECT_EQ(log["call"], "JH2BBB");
        }
        EXPECT_EQ(log["status"], "used") << log["file"];
    }
    EXPECT_EQ(offset_of(results, "contest-log.log"), -540);
    EXPECT_EQ(offset_of(results, "JH2BBB.log"), 60);
    const std::vector<std::string> seven_ok(7, "ok");
    EXPECT_EQ(verdicts_of(results, "contest-log.log"), seven_ok);
    EXPECT_EQ(verdicts_of(results, "JH2BBB.log"), seven_ok);
    for (const Other& other : kOthers)
        EXPECT_EQ(verdicts_of(results, std::string(other.call) + ".log"), std::vector<std::string>(2, "ok"));

    const std::string shown = " at those times (partners with a log: 6, showing it: 6).\n";
    const std::string alpha_note = "No own call is stated; its partners' logs show JA1AAA" + shown;
    const std::string bravo_note = "The stated call JH2BBX is one edit from JH2BBB, the call its partners' logs show" + shown;
    const std::string alpha = dir.read("contest-results/JA1AAA.txt");
    EXPECT_NE(alpha.find(crlf(alpha_note + "checked: 6 QSOs, 6 points, 6 multipliers, score 36\n"
                                           "final:   7 QSOs, 7 points, 7 multipliers, score 49\n"
                                           "clock offset: -540 minutes against the other logs, taken out before matching\n"
                                           "clock 9 h behind: the log is in UTC\n")),
              std::string::npos)
        << alpha;
    const std::string bravo = dir.read("contest-results/JH2BBB.txt");
    EXPECT_NE(bravo.find(crlf(bravo_note)), std::string::npos) << bravo;
    EXPECT_NE(bravo.find(crlf("clock offset: +60 minutes against the other logs, taken out before matching\n"
                              "clock 1 h ahead\n")),
              std::string::npos)
        << bravo;
    const std::string table = dir.read("contest-results/results.txt");
    EXPECT_NE(table.find(crlf("\nlogs whose whole clock was off (matched with their times put right)\n"
                              "     JH2BBB        clock 1 h ahead\n"
                              "     JA1AAA        clock 9 h behind: the log is in UTC\n")),
              std::string::npos)
        << table;
    EXPECT_NE(table.find(crlf("\nown calls found from the other logs\n"
                              "  JH2BBB.log  " + bravo_note + "  contest-log.log  " + alpha_note)),
              std::string::npos)
        << table;
    EXPECT_NE(table.find(crlf("   1 JA1AAA                    6     6       36     7     7       49     0     0     0   -540  contest-log.log\n")),
              std::string::npos)
        << table;
}

// JA1AAA sent TK, but its own first row says KN and its fifth SG; JE4DDD's
// row agrees with JA1AAA's that OS was sent. JF5EEE and JG6FFF copied OY.
TEST(CrossHardCases, ReceiverWhoCopiedTheUsualExchangeIsOkDespiteTheSendersSlip) {
    ScratchDir dir;
    fs::create_directory(dir.file("contest"));
    dir.write("contest/JA1AAA.log", sheet("JA1AAA", {{"2026-08-15", "21:10", "7", "JH2BBB", "KN", "AC"},
                                                     {"2026-08-15", "21:20", "7", "JR3CCC", "TK", "OS"},
                                                     {"2026-08-15", "21:30", "7", "JE4DDD", "OS", "OY"},
                                                     {"2026-08-15", "21:40", "7", "JF5EEE", "TK", "EH"},
                                                     {"2026-08-15", "21:50", "7", "JG6FFF", "SG", "FO"},
                                                     {"2026-08-15", "22:00", "7", "JA7GGG", "TK", "MG"}}));
    struct Partner {
        std::string call, sent, received, time;
    };
    const Partner partners[] = {{"JH2BBB", "AC", "TK", "21:10"}, {"JR3CCC", "OS", "TK", "21:20"},
                                {"JE4DDD", "OY", "OS", "21:30"}, {"JF5EEE", "EH", "OY", "21:40"},
                                {"JG6FFF", "FO", "OY", "21:50"}, {"JA7GGG", "MG", "TK", "22:00"}};
    for (const Partner& p : partners)
        dir.write("contest/" + p.call + ".log", sheet(p.call, {{"2026-08-15", p.time, "7", "JA1AAA", p.sent, p.received}}));
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}).status, 0);
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    struct Expected {
        const char* file;
        const char* verdict;
    };
    const Expected expected[] = {{"JH2BBB.log", "ok"},           {"JR3CCC.log", "ok"},
                                 {"JE4DDD.log", "ok"},           {"JF5EEE.log", "bad_exchange"},
                                 {"JG6FFF.log", "bad_exchange"}, {"JA7GGG.log", "ok"}};
    for (const Expected& e : expected) EXPECT_EQ(verdicts_of(results, e.file), std::vector<std::string>{e.verdict}) << e.file;
    EXPECT_EQ(verdicts_of(results, "JA1AAA.log"), std::vector<std::string>(6, "ok"));

    const std::string alpha = dir.read("contest-results/JA1AAA.txt");
    EXPECT_EQ(alpha.substr(0, alpha.find('\r')), "JA1AAA  JA1AAA.log (jarl-r2)  category CA Single operator, all bands  sent TK");
    // The right area and the evidence line agree, or the reason says why not.
    EXPECT_NE(dir.read("contest-results/JF5EEE.txt")
                  .find(crlf("line 7: 2026-08-15 21:40 7 CW JA1AAA 599 EH 599 OY OY 1\n"
                             "  bad_exchange: The exchange received is not what the other station sent.  right: TK\n"
                             "  evidence: JA1AAA.log line 10: 2026-08-15 21:40 7 CW JF5EEE 599 TK 599 EH EH 1\n")),
              std::string::npos);
    EXPECT_NE(dir.read("contest-results/JG6FFF.txt")
                  .find(crlf("line 7: 2026-08-15 21:50 7 CW JA1AAA 599 FO 599 OY OY 1\n"
                             "  bad_exchange: The exchange received is not what the other station sent in its other "
                             "QSOs; its own line for this QSO has a slip.  right: TK\n"
                             "  evidence: JA1AAA.log line 11: 2026-08-15 21:50 7 CW JG6FFF 599 SG 599 FO FO 1\n")),
              std::string::npos)
        << dir.read("contest-results/JG6FFF.txt");
}

TEST(CrossHardCases, WholeClockTextNamesHoursMinutesAndTheTimeZone) {
    Settings settings{};
    settings.console.english = true;
    struct Case {
        int offset, shift;
        bool utc;
        const char* text;
    };
    const Case cases[] = {
        {-540, 0, false, "clock 9 h behind: the log is in UTC"},
        {0, 540, false, "clock 9 h behind: the log is in UTC"},  // read again 9 h later
        {540, 0, true, "clock 9 h ahead: the log is in JST"},
        {540, 0, false, "clock 9 h ahead"},
        {-540, 0, true, "clock 9 h behind"},
        {2, -60, false, "clock 62 minutes ahead"},
        {-75, 0, false, "clock 75 minutes behind"},
        {720, 0, false, "clock 12 h ahead"},
        {-41, 0, false, "clock 41 minutes behind"},
        {40, 0, false, ""},  // found QSO by QSO, as a clock near the others'
        {-10, 0, false, ""},
    };
    for (const Case& c : cases) {
        CrossLog log;
        log.offset = c.offset;
        log.clock_shift = c.shift;
        log.times_utc = c.utc;
        EXPECT_EQ(whole_clock_text(log, settings, false), c.text) << c.offset << " " << c.shift;
    }
}
