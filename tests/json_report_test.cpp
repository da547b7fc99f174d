// The JSON result (-JSON): its contents for a hand-worked log, odd bytes,
// the reports it lists and its own place in the write sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support.h"
#include "texts.h"

namespace {

using nlohmann::json;

// A narrow QSO line as it stands in the log, without its line feed.
std::string qso(const std::string& time, const std::string& call, const std::string& area,
                const std::string& band, char points) {
    return qso_line(NARROW, time, call, area, band, std::string(1, points));
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const std::string kJsonWritten = "Writing .json file... Done.\n";

// ---- the golden result

// A KCWA log with every reason word, both warnings, a comment line and
// three stations (worked out below).
const std::string kLine3 = qso("1005", "JA1ABC", "TK", "7", '1');    // accepted
const std::string kLine4 = qso("1010", "JA1ABC", "TK", "7", '1');    // DUPE!!
const std::string kLine5 = qso("1020", "JA1ABC/1", "TK", "3.5", '1');  // call warning
const std::string kLine6 = qso("1030", "JH1QRP", "KN", "7", '1');    // accepted
const std::string kLine7 = qso("1040", "JH1QRP", "CB", "3.5", '1');  // area warning
const std::string kLine8 = qso("1050", "JA1YAA", "TK", "7", '1');    // CLUB??
const std::string kLine9 = qso("1061", "JA2AAA", "AC", "7", '1');    // time??
const std::string kLine10 = qso("2005", "JA2AAA", "AC", "7", '1');   // T.OVER
const std::string kLine11 = qso("1100", "JA3BBB", "OH", "7", '1');   // kcj ??
const std::string kLine12 = qso("1110", "JA3BBB", "OS", "14", '1');  // band??
const std::string kLine13 = qso("1120", "JA3BBB", "OS", "7", '5');   // pts ??
const std::string kLine14 = qso("1130", "JA3BBB", "OS", "7", '0');   // 0pts
const std::string kLine15 = qso("1140", "JA3BBB", "OS", "7", '1');   // accepted

std::string golden_log() {
    std::string log = log_header(76) + "; KCWA 2026\n";
    for (const std::string* line : {&kLine3, &kLine4, &kLine5, &kLine6, &kLine7, &kLine8, &kLine9,
                                    &kLine10, &kLine11, &kLine12, &kLine13, &kLine14, &kLine15})
        log += *line + "\n";
    return log;
}

// first_line: a dupe's, the line of the QSO it repeats.
std::string rejection(int line, const std::string& reason, const std::string& why,
                      const std::string& text, int first_line = 0) {
    return "    {\n"
           "      \"line\": " + std::to_string(line) + ",\n" +
           (first_line ? "      \"first_line\": " + std::to_string(first_line) + ",\n" : "") +
           "      \"reason\": \"" + reason + "\",\n"
           "      \"why\": \"" + why + "\",\n"
           "      \"text\": \"" + text + "\"\n"
           "    }";
}

// 14 lines after the header (one a comment); 5 QSOs accepted from JA1ABC
// (7, 3.5), JH1QRP (7, 3.5) and JA3BBB (7); the first two are hits.
// 3.5 MHz: lines 5 (TK) and 7 (CB); 7 MHz: lines 3 (TK), 6 (KN), 15 (OS);
// each band's areas in the order of the area table (TK, KN, CB, OS).
// Score: 5 points times 5 multipliers. A fixed-column log states no entrant
// and has no dates.
const std::string kGolden =
    "{\n"
    "  \"program\": \"talloga\",\n"
    "  \"version\": \"0.14\",\n"
    "  \"contest\": \"KCWA\",\n"
    "  \"log\": {\n"
    "    \"path\": \"LOG.txt\",\n"
    "    \"format\": \"fixed-narrow\",\n"
    "    \"lines\": 15\n"
    "  },\n"
    "  \"entrant\": {\n"
    "    \"call\": null,\n"
    "    \"category\": null\n"
    "  },\n"
    "  \"contest_start\": null,\n"
    "  \"counts\": {\n"
    "    \"lines_read\": 14,\n"
    "    \"qsos_accepted\": 5,\n"
    "    \"stations_confirmed\": 3,\n"
    "    \"stations_hit\": 2\n"
    "  },\n"
    "  \"bands\": [\n"
    "    {\n"
    "      \"band\": \"3.5\",\n"
    "      \"qsos\": 2,\n"
    "      \"points\": 2,\n"
    "      \"multipliers\": 2,\n"
    "      \"areas\": [\n"
    "        \"TK\",\n"
    "        \"CB\"\n"
    "      ]\n"
    "    },\n"
    "    {\n"
    "      \"band\": \"7\",\n"
    "      \"qsos\": 3,\n"
    "      \"points\": 3,\n"
    "      \"multipliers\": 3,\n"
    "      \"areas\": [\n"
    "        \"TK\",\n"
    "        \"KN\",\n"
    "        \"OS\"\n"
    "      ]\n"
    "    }\n"
    "  ],\n"
    "  \"total\": {\n"
    "    \"qsos\": 5,\n"
    "    \"points\": 5,\n"
    "    \"multipliers\": 5,\n"
    "    \"score\": 25\n"
    "  },\n"
    "  \"claimed\": null,\n"
    "  \"rejected\": [\n" +
    rejection(4, "DUPE!!", "this station was worked on this band before", kLine4, 3) + ",\n" +
    rejection(8, "CLUB??", "a club or special station, which does not count in this contest", kLine8) + ",\n" +
    rejection(9, "time??", "the time is not a clock time HHMM", kLine9) + ",\n" +
    rejection(10, "T.OVER", "the time lies outside the contest period", kLine10) + ",\n" +
    rejection(11, "kcj ??", "the area code is not one of this contest, or does not fit a domestic or foreign station", kLine11) + ",\n" +
    rejection(12, "band??", "the band is not a band of this contest", kLine12) + ",\n" +
    rejection(13, "pts ??", "the points do not fit the area: 1 for a domestic area, 5 for a continent", kLine13) + ",\n" +
    rejection(14, "0pts  ", "the QSO is logged with 0 points", kLine14) + "\n" +
    "  ],\n"
    "  \"warnings\": [\n"
    "    {\n"
    "      \"line\": 5,\n"
    "      \"kind\": \"call\",\n"
    "      \"call\": \"JA1ABC/1\",\n"
    "      \"text\": \"" + kLine5 + "\"\n"
    "    },\n"
    "    {\n"
    "      \"line\": 7,\n"
    "      \"kind\": \"area\",\n"
    "      \"call\": \"JH1QRP\",\n"
    "      \"text\": \"" + kLine7 + "\"\n"
    "    }\n"
    "  ],\n"
    "  \"reports\": [\n"
    "    {\n"
    "      \"file\": \"LOG.mbc\",\n"
    "      \"result\": \"written\"\n"
    "    },\n"
    "    {\n"
    "      \"file\": \"LOG.mbl\",\n"
    "      \"result\": \"written\"\n"
    "    },\n"
    "    {\n"
    "      \"file\": \"LOG.ifo\",\n"
    "      \"result\": \"written\"\n"
    "    },\n"
    "    {\n"
    "      \"file\": \"LOG.tch\",\n"
    "      \"result\": \"written\"\n"
    "    },\n"
    "    {\n"
    "      \"file\": \"LOG.mls\",\n"
    "      \"result\": \"written\"\n"
    "    },\n"
    "    {\n"
    "      \"file\": \"LOG.mmp\",\n"
    "      \"result\": \"written\"\n"
    "    }\n"
    "  ]\n"
    "}\n";

TEST(JsonResult, GoldenForEveryRejectionAndBothWarnings) {
    ScratchDir dir;
    dir.write("LOG.txt", golden_log());
    const RunResult r = run_talloga(dir, {"LOG", "-KCWA", "-JSON", "-!"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read("LOG.json"), kGolden);
    // The console tells the same.
    EXPECT_NE(r.out.find(summary(14, 5, 3, 2)), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, " ====> "), 8u);
    EXPECT_EQ(count_of(r.out, "check call=>"), 1u);
    EXPECT_EQ(count_of(r.out, "check aja==>"), 1u);
    EXPECT_EQ(after_summary(r.out), "\n" + all_reports_written() + kJsonWritten);
}

TEST(JsonResult, NotWrittenWithoutTheOption) {
    ScratchDir dir;
    dir.write("LOG.txt", golden_log());
    const RunResult r = run_talloga(dir, {"LOG", "-KCWA", "-!"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + all_reports_written());
    EXPECT_FALSE(dir.exists("LOG.json"));
}

TEST(JsonResult, LowerCaseOptionAndWideLayout) {
    struct Case {
        std::vector<std::string> args;
        std::string header;
        std::string contest;
        std::string format;
        std::vector<std::string> bands;
    };
    const std::vector<Case> cases = {
        {{"-json"}, log_header(71), "KCJ", "fixed-narrow", {"1.9", "3.5", "7", "14", "21", "28"}},
        {{"-JSON", "-VU"}, log_header(113), "VU", "fixed-wide",
         {"50", "144", "430", "1200", "2400", "5600", "10G"}},
        {{"-KCWA", "-JSON"}, log_header(132), "KCWA", "fixed-wide", {"3.5", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contest);
        ScratchDir dir;
        dir.write("LOG.txt", c.header);
        std::vector<std::string> args{"LOG", "-!"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run_talloga(dir, args);
        EXPECT_EQ(r.status, 0);
        const json result = json::parse(dir.read("LOG.json"));
        EXPECT_EQ(result["contest"], c.contest);
        EXPECT_EQ(result["log"]["format"], c.format);
        EXPECT_EQ(result["log"]["lines"], 1);
        ASSERT_EQ(result["bands"].size(), c.bands.size());
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            EXPECT_EQ(result["bands"][i]["band"], c.bands[i]);
            EXPECT_EQ(result["bands"][i]["qsos"], 0);
        }
    }
}

// The example log: every figure of the result agrees with the console and
// with the band information report.
TEST(JsonResult, AgreesWithTheConsoleAndTheBandInformation) {
    ScratchDir dir;
    dir.write("KCJ2026.txt", read_file(std::string(TALLOGA_EXAMPLES) + "/KCJ2026.txt"));
    const RunResult r = run_talloga(dir, {"KCJ2026", "-JSON", "-!"});
    ASSERT_EQ(r.status, 0);
    const json result = json::parse(dir.read("KCJ2026.json"));
    const json& c = result["counts"];
    EXPECT_NE(r.out.find(summary(c["lines_read"], c["qsos_accepted"], c["stations_confirmed"],
                                 c["stations_hit"])),
              std::string::npos);
    EXPECT_EQ(result["rejected"].size(), count_of(r.out, " ====> "));
    EXPECT_EQ(result["warnings"].size(), count_of(r.out, "check call=>") + count_of(r.out, "check aja==>"));
    const std::string ifo = dir.read("KCJ2026.ifo");
    for (const json& band : result["bands"]) {
        const std::string name = band["band"];
        const std::string label = std::string(4 - name.size(), ' ') + name + "MHz";
        const std::size_t at = ifo.find(label);
        ASSERT_NE(at, std::string::npos) << name;
        int qsos = 0, points = 0, mults = 0;
        ASSERT_EQ(std::sscanf(ifo.c_str() + at + label.size(), "%d %d %d", &qsos, &points, &mults), 3);
        EXPECT_EQ(band["qsos"], qsos) << name;
        EXPECT_EQ(band["points"], points) << name;
        EXPECT_EQ(band["multipliers"], mults) << name;
    }
    const std::string score = std::to_string(result["total"]["score"].get<int>());
    EXPECT_NE(ifo.find("Total score:" + std::string(10 - score.size(), ' ') + score + "\r\n"), std::string::npos);
}

// ---- odd bytes

// Two QSOs with a station whose call is CP932 kana, then a duplicate whose
// line goes on past column 128 with bytes that are no CP932 character, JSON
// escapes and a carriage return.
TEST(JsonResult, OddBytesGiveValidJson) {
    const std::string kana = "\x83\x8d\x83\x4f";  // ログ
    const std::string tail = "\x80\xFF\x82 \t\"\\\x01\x85\x40\x85\x9F\xB1\x81\x60" + std::string(60, 'x') + " end\x82";
    ScratchDir dir;
    dir.write("LOG.txt", log_header(71) + qso("2130", kana, "AS", "7", '5') + "\r\n" +
                             qso("2135", kana + "/P", "AS", "14", '5') + "\n" +
                             qso("2140", kana, "AS", "7", '5') + tail + "\r\n");
    const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!"});
    EXPECT_EQ(r.status, 0);
    const std::string bytes = dir.read("LOG.json");
    const json result = json::parse(bytes);  // throws on invalid UTF-8

    // 80, FF: no character; 82 before a blank: a lone lead byte; 85 40 and
    // 85 9F: a lead and a trail byte that make no character; B1 and 81 60:
    // half-width A and the full-width tilde.
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string tail_text = fffd + fffd + fffd + " \t\"\\\x01" + fffd + fffd + "ｱ～" +
                                  std::string(60, 'x') + " end" + fffd;
    ASSERT_EQ(result["rejected"].size(), 1u);
    EXPECT_EQ(result["rejected"][0]["line"], 4);
    EXPECT_EQ(result["rejected"][0]["reason"], "DUPE!!");
    const std::string line = qso("2140", kana, "AS", "7", '5');
    EXPECT_EQ(result["rejected"][0]["text"], line.substr(0, 13) + "ログ" + line.substr(17) + tail_text);
    ASSERT_EQ(result["warnings"].size(), 1u);
    EXPECT_EQ(result["warnings"][0]["line"], 3);
    EXPECT_EQ(result["warnings"][0]["kind"], "call");
    EXPECT_EQ(result["warnings"][0]["call"], "ログ/P");
    // The escapes as they stand in the file.
    EXPECT_NE(bytes.find(" \\t\\\"\\\\\\u0001"), std::string::npos);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

// A JARL e-log in UTF-8: its format, the score its summary sheet claims, a
// row in no form, and line numbers that count the sheet's lines too.
TEST(JsonResult, JarlElogWithClaimedScoreAndFormRejection) {
    ScratchDir dir;
    dir.write("LOG.txt",
              "<SUMMARYSHEET VERSION=R2.0>\n"
              "<CALLSIGN>JA1ZZZ</CALLSIGN>\n"
              "<TOTALSCORE>4</TOTALSCORE>\n"
              "</SUMMARYSHEET>\n"
              "<LOGSHEET TYPE=R2.0>\n"
              "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS\n"
              "2024-11-02 21:05 7 CW JA1ABC 599 TK 599 TK TK 1\n"
              "2024-11-02 21:10 7 CW JA1ABC 599 TK 599 TK TK 1\n"
              "2024-11-02 21:15 14 CW JA1ABC 599 TK 599 KN KN 1\n"
              "2024-11-02 21:20 ログ\n"
              "# not a row\n"
              "</LOGSHEET>\n");
    const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!"});
    EXPECT_EQ(r.status, 0);
    const json result = json::parse(dir.read("LOG.json"));
    EXPECT_EQ(result["log"]["format"], "jarl-r2");
    EXPECT_EQ(result["log"]["lines"], 12);
    EXPECT_EQ(result["counts"], json::parse(R"({"lines_read": 4, "qsos_accepted": 2,
                                               "stations_confirmed": 1, "stations_hit": 1})"));
    EXPECT_EQ(result["total"]["score"], 4);
    EXPECT_EQ(result["claimed"], json::parse(R"({"score": 4})"));
    EXPECT_EQ(result["rejected"], json::parse(R"([
        {"line": 8, "first_line": 7, "reason": "DUPE!!", "why": "this station was worked on this band before",
         "text": "2024-11-02 21:10 7 CW JA1ABC 599 TK 599 TK TK 1"},
        {"line": 10, "reason": "form??", "why": "the line does not have the fields of its log format",
         "text": "2024-11-02 21:20 ログ"}])"));
    EXPECT_EQ(result["warnings"], json::parse(R"([{"line": 9, "kind": "area", "call": "JA1ABC",
         "text": "2024-11-02 21:15 14 CW JA1ABC 599 TK 599 KN KN 1"}])"));
    // The sheet states the call and no category; the rows are of the KCJ
    // that began on 2 November at 21:00. A band counts the area received on
    // it: KN on 14 MHz, though the warning keeps TK for JA1ABC.
    EXPECT_EQ(result["entrant"], json::parse(R"({"call": "JA1ZZZ", "category": null})"));
    EXPECT_EQ(result["contest_start"], "2024-11-02T21:00+09:00");
    EXPECT_EQ(result["bands"][2]["areas"], json::parse(R"(["TK"])"));
    EXPECT_EQ(result["bands"][3]["areas"], json::parse(R"(["KN"])"));
    EXPECT_EQ(result["bands"][0]["areas"], json::array());
}

// A Cabrillo log: its header's call, categories and claimed score, and the
// start of a KCWA day in UTC rows, in the language of the log.
TEST(JsonResult, CabrilloEntrantClaimedScoreAndStart) {
    ScratchDir dir;
    // "ＪＡ" in full width in the category, as UTF-8.
    dir.write("LOG.txt",
              "START-OF-LOG: 3.0\n"
              "CALLSIGN: JA1ZZZ\n"
              "CATEGORY-OPERATOR: SINGLE-OP\n"
              "CATEGORY-BAND: \xef\xbc\xaa\xef\xbc\xa1\n"
              "CLAIMED-SCORE: 3\n"
              "QSO:  7012 CW 2026-01-11 0105 JA1ZZZ 599 TK JA1ABC 599 KN\n"
              "QSO:  3525 CW 2026-01-11 0110 JA1ZZZ 599 TK JA1ABC 599 KN\n"
              "QSO:  7012 CW 2026-01-12 0115 JA1ZZZ 599 TK JA1BBB 599 OS\n"
              "END-OF-LOG:\n");
    const RunResult r = run_talloga(dir, {"LOG", "-KCWA", "-JSON", "-!"});
    EXPECT_EQ(r.status, 0);
    const json result = json::parse(dir.read("LOG.json"));
    EXPECT_EQ(result["log"]["format"], "cabrillo");
    EXPECT_EQ(result["entrant"],
              json::parse("{\"call\": \"JA1ZZZ\", \"category\": \"SINGLE-OP \xef\xbc\xaa\xef\xbc\xa1\"}"));
    EXPECT_EQ(result["claimed"], json::parse(R"({"score": 3})"));
    // 01:05 UTC is 10:05 JST of 11 January; the row of the 12th is outside.
    EXPECT_EQ(result["contest_start"], "2026-01-11T10:00+09:00");
    EXPECT_EQ(result["bands"], json::parse(R"([
        {"band": "3.5", "qsos": 1, "points": 1, "multipliers": 1, "areas": ["KN"]},
        {"band": "7", "qsos": 1, "points": 1, "multipliers": 1, "areas": ["KN"]}])"));
    EXPECT_EQ(result["rejected"][0]["reason"], "T.OVER");
    EXPECT_EQ(result["rejected"][0]["line"], 8);
}

// ---- the reports it lists

// One station on 7 and 14 MHz: a hit, so that every report is made.
std::string hit_log() {
    return log_header(71) + qso("2100", "JA1AAA", "TK", "7", '1') + "\n" +
           qso("2200", "JA1AAA", "TK", "14", '1') + "\n";
}

std::vector<std::string> results_of(const json& result) {
    std::vector<std::string> results;
    for (const json& report : result["reports"]) results.push_back(report["result"]);
    return results;
}

TEST(JsonReports, EachReportSwitchedOff) {
    struct Case {
        std::vector<std::string> options;
        std::string log;
        std::vector<std::string> written;  // the report lines on the console
        std::vector<std::string> results;
    };
    const std::string w = "written", off = "off";
    const std::vector<Case> cases = {
        {{"-C-"}, hit_log(), {".mbl", ".ifo", ".tch", ".mls", ".mmp"}, {off, w, w, w, w, w}},
        {{"-L-"}, hit_log(), {".mbc", ".ifo", ".tch", ".mls", ".mmp"}, {w, off, w, w, w, w}},
        {{"-I-"}, hit_log(), {".mbc", ".mbl", ".tch", ".mls", ".mmp"}, {w, w, off, w, w, w}},
        {{"-T-"}, hit_log(), {".mbc", ".mbl", ".ifo", ".mls", ".mmp"}, {w, w, w, off, w, w}},
        {{"-S-"}, hit_log(), {".mbc", ".mbl", ".ifo", ".tch", ".mmp"}, {w, w, w, w, off, w}},
        {{"-M-"}, hit_log(), {".mbc", ".mbl", ".ifo", ".tch", ".mls"}, {w, w, w, w, w, off}},
        {{"-C-", "-L-", "-I-", "-T-", "-S-", "-M-"}, hit_log(), {}, {off, off, off, off, off, off}},
        // No hit: the two multi-band lists are left out.
        {{}, log_header(71) + qso("2100", "JA1AAA", "TK", "7", '1') + "\n",
         {".ifo", ".tch", ".mls", ".mmp"}, {off, off, w, w, w, w}},
        // No accepted QSO: every report is left out, the result is still made.
        {{}, log_header(71) + qso("2100", "JA1AAA", "ZZ", "7", '1') + "\n",
         {}, {off, off, off, off, off, off}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& o : c.options) trace += o + " ";
        SCOPED_TRACE(trace + std::to_string(c.written.size()));
        ScratchDir dir;
        dir.write("LOG.txt", c.log);
        std::vector<std::string> args{"LOG", "-JSON", "-!"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = run_talloga(dir, args);
        EXPECT_EQ(r.status, 0);
        std::string lines;
        for (const std::string& ext : c.written) lines += reports_written({ext.c_str()});
        EXPECT_EQ(after_summary(r.out), "\n" + lines + kJsonWritten);
        EXPECT_EQ(r.out.find(texts::kNoReport.sjis), std::string::npos);
        const json result = json::parse(dir.read("LOG.json"));
        EXPECT_EQ(results_of(result), c.results);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dir.exists(std::string("LOG") + kReportExtensions[i]), c.results[i] == w) << i;
    }
}

TEST(JsonReports, AppendedKeptAndFailed) {
    ScratchDir dir;
    dir.write("LOG.txt", hit_log());
    dir.write("LOG.mbc", "OLD");
    dir.write("LOG.mbl", "OLD");
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("LOG.ifo")));
    const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!"}, "anu");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.mbc", "a\n") + reports_written({".mbc"}) +
                                        "\n" + prompt_text("LOG.mbl", "n\n") + "Done.\n" +
                                        "\n" + prompt_text("LOG.ifo", "u\n") + "Done.\n" +
                                        write_failed("LOG", ".ifo") +
                                        reports_written({".tch", ".mls", ".mmp"}) + kJsonWritten);
    const json result = json::parse(dir.read("LOG.json"));
    EXPECT_EQ(results_of(result),
              (std::vector<std::string>{"appended", "kept", "failed", "written", "written", "written"}));
}

// ---- its own file

TEST(JsonFile, ExistingFileAnsweredWithEachKey) {
    ScratchDir fresh;
    fresh.write("LOG.txt", hit_log());
    ASSERT_EQ(run_talloga(fresh, {"LOG", "-JSON", "-!", "-C-"}).status, 0);
    const std::string made = fresh.read("LOG.json");
    ASSERT_EQ(made.rfind("{\n  \"program\": \"talloga\",\n", 0), 0u);

    struct Case {
        std::string input;
        std::string echo;
        bool written;
    };
    const std::vector<Case> cases = {
        {"U", "U", true}, {"u", "u", true}, {"Y", "Y", true}, {"y", "y", true},
        // A JSON object cannot be extended: "A" overwrites too.
        {"A", "A", true}, {"a", "a", true},
        {"N", "N", false}, {"\x1b", "\x1b", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo);
        ScratchDir dir;
        dir.write("LOG.txt", hit_log());
        dir.write("LOG.json", "OLD\n");
        const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!", "-C-"}, c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".mbl", ".ifo", ".tch", ".mls", ".mmp"}) +
                                            "\n" + prompt_text("LOG.json", c.echo + "\n") +
                                            (c.written ? kJsonWritten : "Done.\n"));
        EXPECT_EQ(dir.read("LOG.json"), c.written ? made : "OLD\n");
    }
}

// -Y replaces it without a question; -UTF8 leaves its bytes alone, since
// they are UTF-8 already.
TEST(JsonFile, ReplacedWithoutAQuestionAndNeverConvertedTwice) {
    ScratchDir fresh;
    fresh.write("LOG.txt", golden_log());
    ASSERT_EQ(run_talloga(fresh, {"LOG", "-KCWA", "-JSON", "-!"}).status, 0);
    ASSERT_EQ(fresh.read("LOG.json"), kGolden);

    for (const char* option : {"-Y", "-UTF8"}) {
        SCOPED_TRACE(option);
        ScratchDir dir;
        dir.write("LOG.txt", golden_log());
        dir.write("LOG.json", "OLD\n");
        const RunResult r = run_talloga(dir, {"LOG", "-KCWA", "-JSON", "-!", "-C-", option}, "u");
        EXPECT_EQ(r.status, 0);
        // The question names the file in quotes, in whichever charset.
        EXPECT_EQ(r.out.find("\"LOG.json\"") == std::string::npos, std::string(option) == "-Y");
        const std::string made = dir.read("LOG.json");
        // Only the .mbc entry differs from the golden result: it is off here.
        const std::string written = "\"file\": \"LOG.mbc\",\n      \"result\": \"written\"";
        std::string expected = kGolden;
        expected.replace(expected.find(written), written.size(),
                         "\"file\": \"LOG.mbc\",\n      \"result\": \"off\"");
        EXPECT_EQ(made, expected);
    }
}

TEST(JsonFile, FirstHandledHasNoBlankLineBeforeItsPrompt) {
    ScratchDir dir;
    dir.write("LOG.txt", hit_log());
    dir.write("LOG.json", "OLD\n");
    const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-"}, "n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.json", "n\n") + "Done.\n");
}

TEST(JsonFile, DirectoryAtItsPathIsAWriteFailure) {
    ScratchDir dir;
    dir.write("LOG.txt", hit_log());
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("LOG.json")));
    const RunResult r = run_talloga(dir, {"LOG", "-JSON", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"}, "u");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".ifo"}) + "\n" + prompt_text("LOG.json", "u\n") +
                                        "Done.\n" + write_failed("LOG", ".json"));
}

// The log is never written as a report: a log named X.json fails to be its
// own result, without a prompt.
TEST(JsonFile, LogNamedAsItsResultIsLeftAlone) {
    ScratchDir dir;
    dir.write("X.json", hit_log());
    const RunResult r = run_talloga(dir, {"X.json", "-JSON", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"}, "u");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".ifo"}) + "Done.\n" + write_failed("X", ".json"));
    EXPECT_EQ(dir.read("X.json"), hit_log());
}

}  // namespace
