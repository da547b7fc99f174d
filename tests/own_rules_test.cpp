// A run follows the rules it applies: the bands a definition names, with
// their words and kHz ranges, its window, its exchange and its points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.h"
#include "contest.h"
#include "test_support.h"

namespace {

const ContestRules& kcj_2021() {
    const ContestRules* rules = find_contest_rules(builtin_contest_rules(), "KCJ", 2026);
    if (!rules) std::abort();
    return *rules;
}

TEST(BandLookup, TheRulesBandsFirstThenTheTableForABandTheyDoNotHave) {
    const RulesInForce& original = rules_in_force(original_rules(KCJ));
    const RulesInForce& from_2021 = rules_in_force(kcj_2021());
    struct Case {
        long khz;
        const char* original;   // the name a reader writes under the original rules
        const char* from_2021;  // under the rules from 2021
    };
    // 3.5 MHz is 3500 to 4000 kHz in the table, 3500 to 3580 from 2021;
    // 50 MHz is a band of KCJ only from 2021; 144 MHz never is.
    const std::vector<Case> by_khz = {
        {3500, "3.5", "3.5"}, {3580, "3.5", "3.5"}, {3581, "3.5", ""}, {3710, "3.5", ""},
        {4000, "3.5", ""},    {4001, "", ""},       {7300, "7", "7"},   {50100, "50", "50"},
        {144100, "144", "144"}, {10120, "", ""},
    };
    for (const Case& c : by_khz) {
        SCOPED_TRACE(c.khz);
        EXPECT_EQ(band_of_khz(c.khz, original), c.original);
        EXPECT_EQ(band_of_khz(c.khz, from_2021), c.from_2021);
    }
    struct Word {
        const char* word;
        const char* original;
        const char* from_2021;
    };
    const std::vector<Word> by_word = {
        {"80M", "3.5", "3.5"}, {"3.5MHZ", "3.5", "3.5"}, {"1.8", "", "1.9"},   {"160M", "1.9", "1.9"},
        {"6M", "50", "50"},    {"50", "50", "50"},       {"2M", "144", "144"}, {"10G", "10G", "10G"},
        {"3.7", "", ""},       {"X", "", ""},            {"MHZ", "", ""},
    };
    for (const Word& w : by_word) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(band_of_word(w.word, original), w.original);
        EXPECT_EQ(band_of_word(w.word, from_2021), w.from_2021);
    }
}

// A KCJ log of 2026 in Cabrillo, and its twin of 2019: 3.71 MHz is 3.5 MHz
// under the original rules, and no band of the contest from 2021.
std::string cabrillo_kcj(const std::string& date) {
    return "START-OF-LOG: 3.0\nCONTEST: KCJ\nCALLSIGN: JA1XYZ\n"
           "QSO:  3510 CW " + date + " 1230 JA1XYZ        599 TK     JA1ABC        599 TK\n"
           "QSO:  3710 CW " + date + " 1240 JA1XYZ        599 TK     JA2ABC        599 AC\n"
           "QSO:  7010 CW " + date + " 1250 JA1XYZ        599 TK     JA2ABC        599 AC\n"
           "END-OF-LOG:\n";
}

TEST(OwnRulesRun, ThreePointSevenMegahertzIsNoBandOfKcjFrom2021) {
    ScratchDir now, then;
    now.write("LOG.txt", cabrillo_kcj("2026-08-15"));
    then.write("LOG.txt", cabrillo_kcj("2019-08-17"));
    const RunResult run_now = run_talloga(now, {"LOG"});
    const RunResult run_then = run_talloga(then, {"LOG"});
    ASSERT_EQ(run_now.status, 0) << run_now.out;
    ASSERT_EQ(run_then.status, 0) << run_then.out;
    // 12:40 UTC is 21:40 JST; the band field shows what the log wrote.
    EXPECT_NE(run_now.out.find("band?? ====> 2140,JA2ABC    ,AC,3710,1\n"), std::string::npos) << run_now.out;
    EXPECT_NE(run_now.out.find(summary(3, 2, 2, 0)), std::string::npos) << run_now.out;
    EXPECT_EQ(run_then.out.find("band??"), std::string::npos) << run_then.out;
    // JA2ABC on 3.5 and 7 MHz: a hit.
    EXPECT_NE(run_then.out.find(summary(3, 3, 2, 1)), std::string::npos) << run_then.out;
}

// A contest written only for this test: Japanese stations send a number,
// foreign stations their CQ zone, on three bands that the band table does
// not have, from 09:00 to 12:00 JST; each zone counts once in the contest.
constexpr const char* kWarcContest = R"(
[contest]
name = "WARC"
title = "WARC Numbers Test"
options = ["WARC"]
first_year = 2024

[window]
start = "00:00 UTC"
hours = 3
japanese_time = "JST"
foreign_time = "UTC"

[[band]]
name = "10"
khz = [10100, 10150]
also = ["30m"]

[[band]]
name = "18"
khz = [18068, 18168]
also = ["17M"]

[[band]]
name = "24"
khz = [24890, 24990]
also = ["12M"]

[exchange]
japanese = "number"
foreign = "zone"

[points]
japanese = { japanese = 1, foreign = 3 }
foreign = { japanese = 3, foreign = 1 }

[[multiplier]]
kind = "zone"
per = "contest"

[stations]
special_prefixes = ["8J"]
club_calls_rejected = false

[sponsor]
confirmed_only = false
)";

struct Line {
    const char* time;
    const char* call;
    const char* exchange;
    const char* band;
    const char* points;
};

const std::vector<Line> kWarcLines = {
    {"0900", "JA1ABC", "25", "10", "1"},  // 1 point
    {"0930", "JA2XYZ", "40", "18", "1"},  // 1
    {"1000", "K1AB", "05", "18", "3"},    // 3, zone 5
    {"1010", "DL1AA", "14", "24", "3"},   // 3, zone 14
    {"1020", "W1XX", "05", "10", "3"},    // 3, zone 5 again: no second multiplier
    {"1030", "JA1ABC", "25", "10", "1"},  // DUPE!!
    {"1040", "JA3AAA", "TK", "10", "1"},  // no number
    {"1050", "JA4BBB", "33", "14", "1"},  // 14 MHz is no band of this contest
    {"1200", "JA5CCC", "12", "24", "1"},  // after the window
    {"1100", "VK2AA", "30", "24", "1"},   // a foreign station is 3 points
    {"0859", "JA6DDD", "20", "18", "1"},  // before the window
    {"1110", "JA2XYZ", "40", "24", "1"},  // 1; JA2XYZ on two bands is a hit
    {"1120", "8J1ABC", "10", "10", "1"},  // a special station
};

std::string warc_log() {
    std::string log = log_header(71);
    for (const Line& l : kWarcLines) log += qso_line(NARROW, l.time, l.call, l.exchange, l.band, l.points) + "\n";
    return log;
}

TEST(OwnRulesRun, ANumbersContestOnBandsOfItsOwnScoresAsTheFileSays) {
    ScratchDir dir;
    dir.write("LOG.txt", warc_log());
    dir.write("warc.toml", kWarcContest);
    const RunResult run = run_talloga(dir, {"LOG", "-RULES=warc.toml", "-JSON"});
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* notice : {"DUPE!! ====> 1030,JA1ABC    ,25,  10,1\n", "kcj ?? ====> 1040,JA3AAA    ,TK,  10,1\n",
                               "band?? ====> 1050,JA4BBB    ,33,  14,1\n", "T.OVER ====> 1200,JA5CCC    ,12,  24,1\n",
                               "pts ?? ====> 1100,VK2AA     ,30,  24,1\n", "T.OVER ====> 0859,JA6DDD    ,20,  18,1\n",
                               "CLUB?? ====> 1120,8J1ABC    ,10,  10,1\n"})
        EXPECT_NE(run.out.find(notice), std::string::npos) << notice << run.out;
    EXPECT_NE(run.out.find(summary(13, 6, 5, 1)), std::string::npos) << run.out;

    // Points 1 + 1 + 3 + 3 + 3 + 1 = 12, zones 5 and 14: 12 x 2 = 24.
    const std::string ifo = dir.read("LOG.ifo");
    for (const char* row : {"\r\n  10MHz    2      4     0", "\r\n  18MHz    2      4     0",
                            "\r\n  24MHz    2      4     0"})
        EXPECT_NE(ifo.find(row), std::string::npos) << row << ifo;
    EXPECT_NE(ifo.find("CW Only                     Total score:        24\r\n"), std::string::npos) << ifo;
    const nlohmann::json result = nlohmann::json::parse(dir.read("LOG.json"));
    EXPECT_EQ(result["contest"], "WARC");
    EXPECT_EQ(result["rules"], "WARC rules from 2024");
    EXPECT_EQ(result["total"]["points"], 12);
    EXPECT_EQ(result["total"]["multipliers"], 2);
    EXPECT_EQ(result["total"]["score"], 24);
    ASSERT_EQ(result["bands"].size(), 3u);
    EXPECT_EQ(result["bands"][0]["band"], "10");
    EXPECT_EQ(result["bands"][2]["band"], "24");
}

// Without multipliers the score is the points: 12.
TEST(OwnRulesRun, AContestWithoutMultipliersScoresItsPoints) {
    std::string points_alone(kWarcContest);
    const std::string multiplier = "[[multiplier]]\nkind = \"zone\"\nper = \"contest\"\n";
    points_alone.erase(points_alone.find(multiplier), multiplier.size());
    ScratchDir dir;
    dir.write("LOG.txt", warc_log());
    dir.write("warc.toml", points_alone);
    const RunResult run = run_talloga(dir, {"LOG", "-RULES=warc.toml", "-JSON"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(dir.read("LOG.ifo").find("CW Only                     Total score:        12\r\n"), std::string::npos);
    const nlohmann::json result = nlohmann::json::parse(dir.read("LOG.json"));
    EXPECT_EQ(result["total"]["multipliers"], 0);
    EXPECT_EQ(result["total"]["score"], 12);
}

// The same contest held on the day its rules fix: the log's dates find the
// day, and a QSO a week later is outside the window.
TEST(OwnRulesRun, AWindowOnTheDayTheRulesFix) {
    std::string fixed_day(kWarcContest);
    fixed_day.replace(fixed_day.find("hours = 3\n"), 10, "hours = 3\nday = \"2nd Sunday of June\"\n");
    // 2026-06-14 is the second Sunday of June, 2026-06-21 the third; the
    // times are UTC, 00:00 UTC being 09:00 JST.
    const std::string log = "START-OF-LOG: 3.0\nCALLSIGN: JA1XYZ\n"
                            "QSO: 10110 CW 2026-06-14 0010 JA1XYZ        599 25     JA1ABC        599 30\n"
                            "QSO: 18100 CW 2026-06-14 0020 JA1XYZ        599 25     K1AB          599 05\n"
                            "QSO: 24900 CW 2026-06-21 0030 JA1XYZ        599 25     JA2ABC        599 31\n"
                            "END-OF-LOG:\n";
    ScratchDir dir;
    dir.write("LOG.txt", log);
    dir.write("warc.toml", fixed_day);
    const RunResult run = run_talloga(dir, {"LOG", "-RULES=warc.toml"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("T.OVER ====> 0930,JA2ABC    ,31,  24,1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(summary(3, 2, 2, 0)), std::string::npos) << run.out;
    EXPECT_NE(dir.read("LOG.ifo").find("CW Only                     Total score:         4\r\n"), std::string::npos);
}

}  // namespace
