// A definition's own codes: codes that the original area table does not
// have are multipliers of their own, checked, tallied and listed like the
// table's.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.h"
#include "contest.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A contest written only for these tests: Japanese stations send a code of
// its own table, foreign stations a continent; areas count on each band,
// continents once. HK, OK, K and the continent AN are no codes of the area
// table; AS is one, but as a continent, so here it is a code of its own too;
// TK and EU are the table's, TK under a name of this contest's.
constexpr const char* kPrefectureContest = R"(
[contest]
name = "PREF"
title = "Prefecture Codes Test"
options = ["PREF"]
first_year = 2024

[window]
start = "00:00 UTC"
hours = 3
japanese_time = "JST"
foreign_time = "UTC"

[[band]]
name = "7"
khz = [7000, 7200]

[[band]]
name = "14"
khz = [14000, 14350]

[exchange]
japanese = "area"
foreign = "continent"
)"
"areas = [\n"
"    { code = \"HK\", name = \"\xe5\x8c\x97\xe6\xb5\xb7\xe9\x81\x93\", english = \"Hokkaido\" },\n"
"    { code = \"TK\", name = \"\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\", english = \"Tokyo\" },\n"
"    { code = \"OK\", name = \"\xe6\xb2\x96\xe7\xb8\x84\xe7\x9c\x8c\", english = \"Okinawa\" },\n"
"    { code = \"AS\", name = \"\xe9\x98\xbf\xe8\x98\x87\", english = \"Aso\" },\n"
"    { code = \"K\", name = \"\xe9\x9b\xa2\xe5\xb3\xb6\x28\xe9\xb9\xbf\xe5\x85\x90\xe5\xb3\xb6\xe7\x9c\x8c\x29\", english = \"Kagoshima islands\" },\n"
"]\n"
"continents = [\n"
"    { code = \"EU\", name = \"\xe3\x83\xa8\xe3\x83\xbc\xe3\x83\xad\xe3\x83\x83\xe3\x83\x91\", english = \"Europe\" },\n"
"    { code = \"AN\", name = \"\xe5\x8d\x97\xe6\xa5\xb5\", english = \"Antarctica\" },\n"
"]\n"
"\n"
R"([points]
japanese = { japanese = 1, foreign = 3 }
foreign = { japanese = 3, foreign = 0 }

[[multiplier]]
kind = "area"
per = "band"

[[multiplier]]
kind = "continent"
per = "contest"

[stations]
special_prefixes = ["8J"]
club_calls_rejected = false

[sponsor]
confirmed_only = false
)";

// 北海道 東京都 沖縄県 阿蘇 離島(鹿児島県) ヨーロッパ 南極 in Shift-JIS.
const std::string kHokkaido = "\x96\x6b\x8a\x43\x93\xb9";
const std::string kTokyo = "\x93\x8c\x8b\x9e\x93\x73";
const std::string kOkinawa = "\x89\xab\x93\xea\x8c\xa7";
const std::string kAso = "\x88\xa2\x91\x68";
// Five double-byte characters of room: the name stops before the sixth
// that would not fit whole.
const std::string kIslandsCut = "\x97\xa3\x93\x87\x28\x8e\xad\x8e\x99";  // 離島(鹿児
const std::string kEurope = "\x83\x88\x81\x5b\x83\x8d\x83\x62\x83\x70";
const std::string kAntarctica = "\x93\xec\x8b\xc9";

const ContestRules& prefecture_rules() {
    static const ContestRules rules = [] {
        ContestRules r;
        RulesError error{};
        if (!parse_contest_rules(kPrefectureContest, "pref.toml", r, error)) {
            ADD_FAILURE() << rules_error_text(error, true, false);
        }
        return r;
    }();
    return rules;
}

TEST(OwnCodes, NumbersAfterTheTablesAndTheZones) {
    const RulesInForce& r = rules_in_force(prefecture_rules());
    // TK is the table's row 22, EU its row 69; the others count from 112 in
    // the definition's order.
    EXPECT_EQ(r.numbers, (std::vector<int>{112, 22, 113, 114, 115, 69, 116}));
    EXPECT_EQ(r.mult_count, 117);
    struct Case {
        const char* code;
        StationClass station;
        std::optional<int> number;
    };
    const std::vector<Case> cases = {
        {"HK", DOMESTIC, 112}, {"TK", DOMESTIC, 22},   {"AS", DOMESTIC, 114}, {"K", DOMESTIC, 115},
        {"AN", FOREIGN, 116},  {"EU", FOREIGN, 69},    {"HK", FOREIGN, std::nullopt}, {"AN", DOMESTIC, std::nullopt},
        {"EU", DOMESTIC, std::nullopt}, {"AS", FOREIGN, std::nullopt}, {"SY", DOMESTIC, std::nullopt}, {"KK", DOMESTIC, std::nullopt},
        {"K ", DOMESTIC, 115}, {" K", DOMESTIC, 115}, {"H", DOMESTIC, std::nullopt}, {"  ", DOMESTIC, std::nullopt},
        {"", DOMESTIC, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(find_code(c.code, r, c.station), c.number);
    }
    EXPECT_STREQ(code_text(112, r), "HK");
    EXPECT_STREQ(code_text(115, r), "K");
    EXPECT_STREQ(code_text(116, r), "AN");
    EXPECT_STREQ(code_text(117, r), "");
    EXPECT_STREQ(code_text(22, r), "TK");
    // Whoever sent it, AS is this contest's AS.
    EXPECT_EQ(any_code("AS", r), 114);
    EXPECT_EQ(any_code("AN", r), 116);
    EXPECT_EQ(code_name_sjis(22, r), kTokyo);
    // The original contests have none of their own.
    EXPECT_TRUE(rules_in_force(original_rules(KCJ)).own_codes.empty());
    EXPECT_EQ(rules_in_force(original_rules(KCJ)).mult_count, 72);
}

// A Japanese entrant's log in Cabrillo (UTC): 00:10 UTC is 09:10 JST.
const char* const kLog =
    "START-OF-LOG: 3.0\nCALLSIGN: JA1XYZ\n"
    "QSO:  7010 CW 2026-06-14 0010 JA1XYZ 599 TK JA1ABC 599 HK\n"    // 1 point, HK on 7
    "QSO:  7020 CW 2026-06-14 0020 JA1XYZ 599 TK JA2BBB 599 TK\n"    // 1, TK
    "QSO:  7030 CW 2026-06-14 0030 JA1XYZ 599 TK JA3CCC 599 OK\n"    // 1, OK
    "QSO: 14010 CW 2026-06-14 0040 JA1XYZ 599 TK JA1ABC 599 HK\n"    // 1, HK again on 14
    "QSO: 14020 CW 2026-06-14 0050 JA1XYZ 599 TK JA4DDD 599 AS\n"    // 1, AS
    "QSO: 14030 CW 2026-06-14 0100 JA1XYZ 599 TK DL1AA 599 EU\n"     // 3, EU
    "QSO:  7040 CW 2026-06-14 0110 JA1XYZ 599 TK VK2AA 599 AN\n"     // 3, AN
    "QSO: 14040 CW 2026-06-14 0120 JA1XYZ 599 TK K1AB 599 AN\n"      // 3, AN once in the contest
    "QSO:  7050 CW 2026-06-14 0130 JA1XYZ 599 TK JA5EEE 599 K\n"     // 1, K
    "QSO:  7060 CW 2026-06-14 0140 JA1XYZ 599 TK JA6FFF 599 XX\n"    // no code
    "QSO:  7070 CW 2026-06-14 0150 JA1XYZ 599 TK DL2BB 599 HK\n"     // an area from abroad
    "QSO:  7080 CW 2026-06-14 0200 JA1XYZ 599 TK JA7GGG 599 EU\n"    // a continent from Japan
    "QSO:  7010 CW 2026-06-14 0210 JA1XYZ 599 TK JA1ABC 599 HK\n"    // DUPE!!
    "END-OF-LOG:\n";

TEST(OwnCodes, ARunScoresListsAndShowsThem) {
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    dir.write("pref.toml", kPrefectureContest);
    const RunResult run = run_talloga(dir, {"LOG", "-RULES=pref.toml", "-JSON", "-HTML"});
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* notice : {"kcj ?? ====> 1040,JA6FFF    ,XX,", "kcj ?? ====> 1050,DL2BB     ,HK,",
                               "kcj ?? ====> 1100,JA7GGG    ,EU,", "DUPE!! ====> 1110,JA1ABC    ,HK,"})
        EXPECT_NE(run.out.find(notice), std::string::npos) << notice << run.out;
    EXPECT_NE(run.out.find(summary(13, 9, 8, 1)), std::string::npos) << run.out;

    // 7 MHz: 1 + 1 + 1 + 3 + 1 = 7 points, areas HK TK OK K; 14 MHz:
    // 1 + 1 + 3 + 3 = 8 points, areas HK AS; continents EU and AN once.
    // 15 points x (4 + 2 + 2) = 120.
    EXPECT_NE(dir.read("LOG.ifo").find("Total score:       120\r\n"), std::string::npos) << dir.read("LOG.ifo");

    // A row: the code right-aligned in two, the name in ten, a cell of six
    // for each band and for the sum ("   -- " for none).
    const std::string rule(36, '-');
    const std::string one = "     1", two = "     2", none = "   -- ";
    const std::string mls = crlf(
        "Multi list\n\n"
        "Mult.           " "     7" "    14" "     Sum\n" + rule + "\n" +
        "  HK  " + kHokkaido + "    " + one + one + "  " + two + "\n" +
        "  TK  " + kTokyo + "    " + one + none + "  " + one + "\n" +
        "  OK  " + kOkinawa + "    " + one + none + "  " + one + "\n" +
        "  AS  " + kAso + "      " + none + one + "  " + one + "\n" +
        "   K  " + kIslandsCut + " " + one + none + "  " + one + "\n" +
        "  EU  " + kEurope + none + one + "  " + one + "\n" +
        "  AN  " + kAntarctica + "      " + one + one + "  " + two + "\n" +
        rule + "\n" +
        "Total           " "     5" "     4" "    " "   9\n\n");
    EXPECT_EQ(dir.read("LOG.mls"), mls);

    // A one-character code stands right-aligned, as everywhere.
    const std::string mmp = dir.read("LOG.mmp");
    EXPECT_EQ(mmp.substr(0, mmp.find("\r\n\r\n", 12) + 4),
              crlf("Multi map\n\n     HTOA EA\n     KKKSKUN\n   7 ***.*.*\n  14 *..*.**\n\n"));

    const nlohmann::json result = nlohmann::json::parse(dir.read("LOG.json"));
    ASSERT_EQ(result["bands"].size(), 2u);
    EXPECT_EQ(result["bands"][0]["multipliers"], 4);
    EXPECT_EQ(result["bands"][0]["areas"], (std::vector<std::string>{"HK", "TK", "OK", "K", "AN"}));
    EXPECT_EQ(result["bands"][1]["multipliers"], 2);
    EXPECT_EQ(result["bands"][1]["areas"], (std::vector<std::string>{"HK", "AS", "EU", "AN"}));
    EXPECT_EQ(result["total"]["points"], 15);
    EXPECT_EQ(result["total"]["multipliers"], 8);
    EXPECT_EQ(result["total"]["score"], 120);

    // The map has places for TK and EU only; the contest's own codes are
    // tiles of their own after it, named as the definition names them.
    const std::string page = dir.read("LOG.html");
    const std::size_t map = page.find("id=\"map\"");
    const std::size_t own = page.find("id=\"own-codes\"");
    ASSERT_NE(map, std::string::npos);
    ASSERT_NE(own, std::string::npos);
    EXPECT_LT(map, page.find("id=\"area-TK\""));
    EXPECT_LT(page.find("id=\"area-EU\""), own);
    for (const char* tile : {"id=\"area-HK\"", "id=\"area-OK\"", "id=\"area-AS\"", "id=\"area-K\"", "id=\"area-AN\""})
        EXPECT_GT(page.find(tile), own) << tile;
    EXPECT_NE(page.find("<title>\xe9\x9b\xa2\xe5\xb3\xb6\x28\xe9\xb9\xbf\xe5\x85\x90\xe5\xb3\xb6\xe7\x9c\x8c\x29 K: 7MHz</title>"),
              std::string::npos);
}

// A Cabrillo log of the test contest: each QSO as kHz, UTC time, call and
// the code received.
std::string cabrillo(const std::string& call, const std::string& sent, const std::vector<std::string>& qsos) {
    std::string log = "START-OF-LOG: 3.0\nCALLSIGN: " + call + "\n";
    for (const std::string& q : qsos) {
        const std::size_t a = q.find(' '), b = q.find(' ', a + 1), c = q.find(' ', b + 1);
        log += "QSO: " + q.substr(0, a) + " CW 2026-06-14 " + q.substr(a + 1, b - a - 1) + " " + call + " 599 " + sent +
               " " + q.substr(b + 1, c - b - 1) + " 599 " + q.substr(c + 1) + "\n";
    }
    return log + "END-OF-LOG:\n";
}

// The sponsor mode tells the codes of the contest's own apart like the
// table's: JA1XYZ copied JA5EEE's K as OK.
TEST(OwnCodes, TheSponsorModeJudgesThem) {
    ScratchDir dir;
    dir.write("pref.toml", kPrefectureContest);
    fs::create_directory(dir.file("contest"));
    dir.write("contest/JA1XYZ.log", cabrillo("JA1XYZ", "TK", {"7010 0010 JA1ABC HK", "7050 0130 JA5EEE OK"}));
    dir.write("contest/JA1ABC.log", cabrillo("JA1ABC", "HK", {"7010 0010 JA1XYZ TK", "7020 0040 JA5EEE K"}));
    dir.write("contest/JA5EEE.log", cabrillo("JA5EEE", "K", {"7050 0130 JA1XYZ TK", "7020 0040 JA1ABC HK"}));
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-RULES=pref.toml", "-Y", "-!", "-EN"});
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json results = nlohmann::json::parse(dir.read("contest-results/results.json"));
    int seen = 0;
    for (const nlohmann::json& log : results["logs"]) {
        for (const nlohmann::json& qso : log["qsos"]) {
            const bool miscopied = log["file"] == "JA1XYZ.log" && qso["call"] == "JA5EEE";
            SCOPED_TRACE(log["file"].get<std::string>() + " " + qso["call"].get<std::string>());
            EXPECT_EQ(qso["verdict"], miscopied ? "bad_exchange" : "ok");
            EXPECT_EQ(qso["right"], miscopied ? nlohmann::json("K") : nlohmann::json());
            ++seen;
        }
    }
    EXPECT_EQ(seen, 6);
}

// Codes of its own, a letter and a digit, which no table code is.
std::string generated_codes(int count) {
    std::string codes = "areas = [\n";
    for (int i = 0; i < count; ++i)
        codes += std::string("  { code = \"") + static_cast<char>('A' + i / 10) + static_cast<char>('0' + i % 10) +
                 "\", name = \"x\", english = \"x\" },\n";
    return codes;
}

TEST(OwnCodes, AsManyAsAByteHoldsAndNotOneMore) {
    // 138 and the five of the contest's own: the last number is 254, the
    // one below "none".
    const std::string full = replaced(kPrefectureContest, "areas = [\n", generated_codes(138));
    // Kept for the run: the rules in force are made once for each record.
    static ContestRules rules;
    RulesError error{};
    ASSERT_TRUE(parse_contest_rules(full, "t.toml", rules, error)) << rules_error_text(error, true, false);
    const RulesInForce& r = rules_in_force(rules);
    EXPECT_EQ(r.mult_count, 255);
    EXPECT_EQ(find_code("A0", r, DOMESTIC), 112);
    EXPECT_EQ(find_code("AN", r, FOREIGN), 254);
    EXPECT_EQ(find_code("TK", r, DOMESTIC), 22);

    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a code of its own twice", replaced(kPrefectureContest, "{ code = \"OK\"", "{ code = \"hk\""),
         "t.toml:28: exchange.areas 3.code \"HK\" stands twice"},
        {"a code both an area and a continent", replaced(kPrefectureContest, "{ code = \"AN\"", "{ code = \"K\""),
         "t.toml:34: exchange.continents 2.code \"K\" stands twice"},
        {"one code of its own too many", replaced(kPrefectureContest, "areas = [\n", generated_codes(144)),
         "t.toml:169: exchange.areas 144.code \"O3\" is one code too many: a contest has at most 143 codes "
         "that the original area table does not have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContestRules broken;
        ASSERT_FALSE(parse_contest_rules(c.text, "t.toml", broken, error));
        EXPECT_EQ(rules_error_text(error, true, false), c.message);
    }
}

// One run's definition may be read where the last run's was: what was made
// for the last is not taken for it.
TEST(OwnCodes, ADefinitionReadIntoThePlaceOfAnotherIsMadeAnew) {
    static ContestRules rules;
    RulesError error{};
    ASSERT_TRUE(parse_contest_rules(kPrefectureContest, "a.toml", rules, error));
    EXPECT_EQ(rules_in_force(rules).mult_count, 117);
    // OK becomes the table's SY: one code of its own fewer.
    ASSERT_TRUE(parse_contest_rules(replaced(kPrefectureContest, "{ code = \"OK\"", "{ code = \"SY\""), "b.toml",
                                    rules, error));
    const RulesInForce& again = rules_in_force(rules);
    EXPECT_EQ(again.mult_count, 116);
    EXPECT_EQ(again.numbers, (std::vector<int>{112, 22, 0, 113, 114, 69, 115}));
    EXPECT_EQ(find_code("AN", again, FOREIGN), 115);
}

}  // namespace
