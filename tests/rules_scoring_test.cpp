// Scoring under rules other than the original tables': the KCJ contest as it
// has been held since 2021 (foreign stations send their CQ zone, zones are
// multipliers for a Japanese entrant, 1 or 2 points), read from each text
// format, for a Japanese and a foreign entrant, and cross-checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contest.h"
#include "cross.h"
#include "report.h"
#include "test_support.h"

namespace {

// The KCJ rules from 2021, as the built-in definition gives them: 1.9 to
// 50 MHz, every domestic area and the 40 zones, 1 or 2 points a QSO.
const ContestRules& kcj_2021() {
    const ContestRules* rules = find_contest_rules(builtin_contest_rules(), "KCJ", 2026);
    if (!rules) std::abort();
    return *rules;
}

constexpr int kZone5 = kZoneNumberBase + 4;
constexpr int kZone14 = kZoneNumberBase + 13;

// One QSO in UTC (the contest: 2026-08-15 12:00 to 2026-08-16 11:59 UTC).
struct Qso {
    const char* utc_date;
    const char* utc;
    const char* call;
    const char* band;  // the band table's name
    const char* khz;
    const char* received;
};

// A JST date and time of a UTC one: nine hours on.
std::string jst_date(const Qso& q) {
    return std::string(q.utc) >= "1500" ? std::string("2026-08-") + (q.utc_date[9] == '5' ? "16" : "17")
                                        : q.utc_date;
}
std::string jst_time(const Qso& q) {
    const int hour = ((q.utc[0] - '0') * 10 + (q.utc[1] - '0') + 9) % 24;
    return std::string(1, static_cast<char>('0' + hour / 10)) + static_cast<char>('0' + hour % 10) + (q.utc + 2);
}

std::string cabrillo(const std::string& call, const std::string& sent, const std::vector<Qso>& qsos) {
    std::string log = "START-OF-LOG: 3.0\nCONTEST: KCJ\nCALLSIGN: " + call + "\n";
    for (const Qso& q : qsos)
        log += std::string("QSO: ") + pad(q.khz, 5) + " CW " + q.utc_date + " " + q.utc + " " + pad(call, 13) +
               " 599 " + pad(sent, 6) + " " + pad(q.call, 13) + " 599 " + q.received + "\n";
    return log + "END-OF-LOG:\n";
}

std::string adif_field(const std::string& name, const std::string& data) {
    return "<" + name + ":" + std::to_string(data.size()) + ">" + data;
}

std::string adif(const std::string& call, const std::vector<Qso>& qsos) {
    std::string log = "KCJ 2026\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
    for (const Qso& q : qsos) {
        std::string date = q.utc_date;
        date.erase(7, 1).erase(4, 1);
        std::string mhz = q.khz;
        mhz.insert(mhz.size() - 3, ".");
        log += adif_field("CALL", q.call) + adif_field("QSO_DATE", date) + adif_field("TIME_ON", std::string(q.utc) + "00") +
               adif_field("FREQ", mhz) + adif_field("MODE", "CW") + adif_field("SRX_STRING", q.received) +
               adif_field("STATION_CALLSIGN", call) + "<EOR>\r\n";
    }
    return log;
}

// A JARL R2.0 e-log in JST, without points: the program gives them.
std::string jarl(const std::string& call, const std::vector<Qso>& qsos) {
    std::string log = "<SUMMARYSHEET VERSION=R2.0>\r\n<CONTESTNAME>KCJ</CONTESTNAME>\r\n<CALLSIGN>" + call +
                      "</CALLSIGN>\r\n</SUMMARYSHEET>\r\n<LOGSHEET TYPE=R2.0>\r\n"
                      "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo\r\n";
    for (const Qso& q : qsos)
        log += jst_date(q) + " " + jst_time(q).insert(2, ":") + " " + q.band + " CW " + q.call + " 599 TK 599 " +
               q.received + "\r\n";
    return log + "</LOGSHEET>\r\n";
}

// A zLog ALL file in JST with its points column: what the rules give.
std::string zlog(const std::vector<Qso>& qsos, const std::vector<std::string>& points) {
    std::string log = "Date       Time  Callsign    RSTs ExSent RSTr ExRcvd  Mult  Mult2 Band  Mode Pt Memo\n";
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        const Qso& q = qsos[i];
        std::string date = jst_date(q);
        date[4] = date[7] = '/';
        log += date + " " + jst_time(q).insert(2, ":") + " " + pad(q.call, 12) + " 599 TK      599 " +
               pad(q.received, 7) + " " + pad(q.received, 6) + pad("", 6) + pad(q.band, 5) + "CW   " +
               pad(points[i], 3) + "\n";
    }
    return log;
}

// A Japanese entrant's log: Japanese and foreign stations, a duplicate, a
// zone on two bands, a zone that does not exist, a Japanese station that
// sends a zone, a special station and 50 MHz, which the rules now have.
const std::vector<Qso> kJapaneseLog = {
    {"2026-08-15", "1222", "K1AB", "14", "14012", "05"},
    {"2026-08-15", "1230", "JA1ABC", "14", "14020", "TK"},
    {"2026-08-15", "1300", "K1AB", "7", "7010", "05"},
    {"2026-08-15", "1310", "JA1ABC", "14", "14030", "TK"},  // DUPE!!
    {"2026-08-15", "1400", "DL1AA", "7", "7015", "14"},
    {"2026-08-15", "1500", "W1XX", "21", "21010", "41"},    // no such zone
    {"2026-08-15", "1600", "JA2BBB", "7", "7020", "AC"},
    {"2026-08-16", "0100", "JA1CCC", "50", "50050", "TK"},
    {"2026-08-16", "0200", "JA1DDD", "14", "14040", "05"},  // a Japanese station sends a zone
    {"2026-08-16", "0300", "8J1AAA", "3.5", "3510", "TK"},  // CLUB??
};
const std::vector<std::string> kJapanesePoints = {"2", "1", "2", "1", "2", "2", "1", "1", "1", "1"};

class RulesScoring : public ::testing::Test {
protected:
    void SetUp() override {
        set_rules(rig_.settings, kcj_2021());
        ASSERT_EQ(rig_.settings.band_count, 7);
        ASSERT_TRUE(make_tally(rig_.tally, rig_.settings.band_count, rig_.settings.rules->mult_count));
    }

    // Reads the log as a run does, then completes the tally for the
    // entrant the log names.
    void read(const std::string& bytes) {
        dir_.write("log.txt", bytes);
        ASSERT_TRUE(log_.open(dir_.file("log.txt").c_str()));
        ASSERT_EQ(detect_layout(log_, rig_.settings), LogResult::READ);
        CheckContext context = rig_.context();
        context.entrant = &entrant_;
        {
            CaptureConsole out(rig_.console);
            ASSERT_EQ(read_log(log_, context), LogResult::READ);
        }
        log_.close();
        set_tally_counts(rig_.tally, *rig_.settings.rules, entrant_class(entrant_.call));
        complete_tally(rig_.tally);
    }

    // The same from a fresh start, for each log of a table.
    void read_afresh(const std::string& bytes) {
        SetUp();
        rig_.forget_stations();
        rig_.console.clear();
        entrant_ = LogEntrant{};
        read(bytes);
    }

    // The reason words of the notices, in their order.
    std::string reasons() const {
        std::string words;
        for (std::size_t at = 0; (at = rig_.console.find(" ====> ", at)) != std::string::npos; at += 7)
            words += rig_.console.substr(at - 6, 6) + "|";
        return words;
    }

    ScratchDir dir_;
    LogFile log_;
    LogEntrant entrant_;
    RunRig rig_;
};

TEST_F(RulesScoring, JapaneseEntrantInEveryTextFormat) {
    struct Form {
        const char* name;
        std::string log;
    };
    const Form forms[] = {
        {"Cabrillo", cabrillo("JA1XYZ", "TK", kJapaneseLog)},
        {"ADIF", adif("JA1XYZ", kJapaneseLog)},
        {"JARL R2.0", jarl("JA1XYZ", kJapaneseLog)},
        {"zLog ALL", zlog(kJapaneseLog, kJapanesePoints)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        read_afresh(form.log);
        EXPECT_EQ(reasons(), "DUPE!!|kcj ??|kcj ??|CLUB??|");
        const Tally& t = rig_.tally;
        // 7 MHz (band index 2): zones 05 and 14, 2 points each, and AC, 1.
        EXPECT_EQ(t.band_stats[2].qsos, 3);
        EXPECT_EQ(t.band_stats[2].points, 5);
        EXPECT_EQ(t.band_stats[2].mults, 3);
        // 14 MHz: zone 05 (2) and TK (1), its duplicate left out.
        EXPECT_EQ(t.band_stats[3].qsos, 2);
        EXPECT_EQ(t.band_stats[3].points, 3);
        EXPECT_EQ(t.band_stats[3].mults, 2);
        // 50 MHz: TK.
        EXPECT_EQ(t.band_stats[6].qsos, 1);
        EXPECT_EQ(t.band_stats[6].mults, 1);
        EXPECT_EQ(t.band_stats[4].qsos, 0);  // the bad zone
        // Zone 05 is a multiplier on each of its two bands.
        EXPECT_EQ(qsos_with(t, 2, kZone5), 1);
        EXPECT_EQ(qsos_with(t, 3, kZone5), 1);
        EXPECT_EQ(total_qsos_with(t, kZone5), 2);
        EXPECT_EQ(total_qsos_with(t, kZone14), 1);
        // 9 points times 6 multipliers.
        EXPECT_EQ(t.total_stats.qsos, 6);
        EXPECT_EQ(t.total_stats.points, 9);
        EXPECT_EQ(t.total_stats.mults, 6);
        EXPECT_EQ(contest_score(t.total_stats), 54);
    }
}

// A zone is a row of the multiplier list, its two digits as its code.
TEST_F(RulesScoring, ZoneIsAMultiplierListRow) {
    read(cabrillo("JA1XYZ", "TK", kJapaneseLog));
    const std::string mls = write_to_string([&](TextFile& file) { write_mls_report(file, rig_.tally, rig_.settings); });
    const std::string head = "Mult.              1.9   3.5     7    14    21    28    50     Sum\r\n";
    EXPECT_NE(mls.find(head), std::string::npos) << mls;
    const std::string zone5 = "  05  CQ zone      --    --      1     1   --    --    --        2\r\n";
    const std::string zone14 = "  14  CQ zone      --    --      1   --    --    --    --        1\r\n";
    const std::string zone40 = "  40  CQ zone      --    --    --    --    --    --    --      -- \r\n";
    EXPECT_NE(mls.find(zone5), std::string::npos) << mls;
    EXPECT_NE(mls.find(zone14), std::string::npos) << mls;
    // The zones follow the areas, the last of them before the rule.
    EXPECT_NE(mls.find(zone40 + std::string(66, '-')), std::string::npos) << mls;
    EXPECT_LT(mls.find("  ON  "), mls.find(zone5));
    EXPECT_NE(mls.find("Total                0     0     3     2     0     0     1       6\r\n"), std::string::npos)
        << mls;
}

// A foreign entrant's log, its times in UTC.
const std::vector<Qso> kForeignLog = {
    {"2026-08-15", "1201", "JA1ABC", "14", "14010", "TK"},
    {"2026-08-15", "1205", "DL1AA", "14", "14015", "14"},
    {"2026-08-15", "1300", "JA1ABC", "7", "7010", "TK"},
    {"2026-08-15", "1310", "JA2BBB", "7", "7012", "AC"},
    {"2026-08-15", "1320", "DL1AA", "7", "7014", "14"},
    {"2026-08-16", "0000", "W1XX", "21", "21020", "05"},
    {"2026-08-16", "0010", "JA3CCC", "21", "21025", "14"},  // a Japanese station sends a zone
    {"2026-08-16", "1200", "JA1ABC", "21", "21030", "TK"},  // after the window
};

// A foreign entrant (UTC, sends its zone): 2 points with a Japanese
// station, 1 with another foreign one; only the areas are multipliers.
TEST_F(RulesScoring, ForeignEntrantScoresAreasOnly) {
    const std::vector<Qso>& log = kForeignLog;
    read(cabrillo("K1AB", "05", log));
    EXPECT_EQ(entrant_class(entrant_.call), FOREIGN);
    EXPECT_EQ(reasons(), "kcj ??|T.OVER|");
    const Tally& t = rig_.tally;
    EXPECT_EQ(t.band_stats[3].points, 3);  // 14 MHz: 2 + 1
    EXPECT_EQ(t.band_stats[3].mults, 1);   // TK; zone 14 is none
    EXPECT_EQ(t.band_stats[2].points, 5);  // 7 MHz: 2 + 2 + 1
    EXPECT_EQ(t.band_stats[2].mults, 2);   // TK and AC
    EXPECT_EQ(t.band_stats[4].points, 1);  // 21 MHz: W1XX
    EXPECT_EQ(t.band_stats[4].mults, 0);
    EXPECT_EQ(total_qsos_with(t, kZone14), 2);  // listed, not counted
    EXPECT_EQ(t.total_stats.qsos, 6);
    EXPECT_EQ(t.total_stats.points, 9);
    EXPECT_EQ(t.total_stats.mults, 3);
    EXPECT_EQ(contest_score(t.total_stats), 27);
}

// A JARL R2.0 e-log whose sheet header names no zone (zone: " (JST)",
// " (UTC)" or ""), its rows' times as given, each with the letter after it.
std::string jarl_times(const std::string& call, const char* zone, const std::vector<Qso>& qsos,
                       const std::vector<std::string>& dates, const std::vector<std::string>& times,
                       const char* letter = "") {
    std::string log = "<SUMMARYSHEET VERSION=R2.0>\r\n<CONTESTNAME>KCJ</CONTESTNAME>\r\n<CALLSIGN>" + call +
                      "</CALLSIGN>\r\n</SUMMARYSHEET>\r\n<LOGSHEET TYPE=R2.0>\r\n"
                      "DATE" + std::string(zone) + " TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo\r\n";
    for (std::size_t i = 0; i < qsos.size(); ++i)
        log += dates[i] + " " + times[i] + letter + " " + qsos[i].band + " CW " + qsos[i].call + " 599 05 599 " +
               qsos[i].received + "\r\n";
    return log + "</LOGSHEET>\r\n";
}

// zLog ALL rows, no points column filled, in a JARL e-log that names the
// entrant (call) or alone (call empty); dates and times as given.
std::string zlog_rows(const std::string& call, const std::vector<Qso>& qsos, const std::vector<std::string>& dates,
                      const std::vector<std::string>& times) {
    std::string log;
    if (!call.empty())
        log = "<SUMMARYSHEET VERSION=R2.0>\r\n<CALLSIGN>" + call + "</CALLSIGN>\r\n</SUMMARYSHEET>\r\n"
              "<LOGSHEET TYPE=R2.0>\r\n";
    log += "Date       Time  Callsign    RSTs ExSent RSTr ExRcvd  Mult  Mult2 Band  Mode Pt Memo\r\n";
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        std::string date = dates[i];
        date[4] = date[7] = '/';
        log += date + " " + times[i] + " " + pad(qsos[i].call, 12) + " 599 05      599 " + pad(qsos[i].received, 7) +
               " " + pad(qsos[i].received, 6) + pad("", 6) + pad(qsos[i].band, 5) + "CW      \r\n";
    }
    return call.empty() ? log : log + "</LOGSHEET>\r\n";
}

std::vector<std::string> utc_dates(const std::vector<Qso>& qsos) {
    std::vector<std::string> dates;
    for (const Qso& q : qsos) dates.push_back(q.utc_date);
    return dates;
}
std::vector<std::string> utc_times(const std::vector<Qso>& qsos) {
    std::vector<std::string> times;
    for (const Qso& q : qsos) times.push_back(std::string(q.utc).insert(2, ":"));
    return times;
}
std::vector<std::string> jst_dates(const std::vector<Qso>& qsos) {
    std::vector<std::string> dates;
    for (const Qso& q : qsos) dates.push_back(jst_date(q));
    return dates;
}
std::vector<std::string> jst_times(const std::vector<Qso>& qsos) {
    std::vector<std::string> times;
    for (const Qso& q : qsos) times.push_back(jst_time(q).insert(2, ":"));
    return times;
}

// A log whose format and times state no zone is in the zone the rules give
// the entrant's class: from 2021 on UTC for a foreign entrant, JST for a
// Japanese one; a sheet's header or a letter after the time still wins.
// Read in JST, the foreign log's first QSOs (12:xx UTC) would fall before
// the window and its last one inside it.
TEST_F(RulesScoring, TimesWithoutAZoneAreInTheEntrantsZone) {
    const std::vector<Qso>& log = kForeignLog;
    struct Form {
        const char* name;
        std::string log;
    };
    const Form forms[] = {
        {"a sheet without a zone", jarl_times("K1AB", "", log, utc_dates(log), utc_times(log))},
        {"a sheet that says UTC", jarl_times("K1AB", " (UTC)", log, utc_dates(log), utc_times(log))},
        {"zLog rows without a zone", zlog_rows("K1AB", log, utc_dates(log), utc_times(log))},
        {"a J after each JST time", jarl_times("K1AB", "", log, jst_dates(log), jst_times(log), "J")},
        {"a sheet that says JST", jarl_times("K1AB", " (JST)", log, jst_dates(log), jst_times(log))},
        {"a Z after each UTC time under a JST header",
         jarl_times("K1AB", " (JST)", log, utc_dates(log), utc_times(log), "Z")},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        read_afresh(form.log);
        EXPECT_EQ(entrant_class(entrant_.call), FOREIGN);
        // As the Cabrillo log of ForeignEntrantScoresAreasOnly: 9 points
        // times 3 areas.
        EXPECT_EQ(reasons(), "kcj ??|T.OVER|");
        EXPECT_EQ(rig_.tally.total_stats.qsos, 6);
        EXPECT_EQ(rig_.tally.total_stats.points, 9);
        EXPECT_EQ(contest_score(rig_.tally.total_stats), 27);
    }

    // A Japanese entrant's sheet and zLog rows without a zone stay JST.
    const Form japanese[] = {
        {"a sheet without a zone",
         jarl_times("JA1XYZ", "", kJapaneseLog, jst_dates(kJapaneseLog), jst_times(kJapaneseLog))},
        {"zLog rows without a zone",
         zlog_rows("JA1XYZ", kJapaneseLog, jst_dates(kJapaneseLog), jst_times(kJapaneseLog))},
        {"zLog rows of no stated call", zlog_rows("", kJapaneseLog, jst_dates(kJapaneseLog), jst_times(kJapaneseLog))},
    };
    for (const Form& form : japanese) {
        SCOPED_TRACE(form.name);
        read_afresh(form.log);
        // As JapaneseEntrantInEveryTextFormat: 9 points times 6.
        EXPECT_EQ(reasons(), "DUPE!!|kcj ??|kcj ??|CLUB??|");
        EXPECT_EQ(rig_.tally.total_stats.points, 9);
        EXPECT_EQ(contest_score(rig_.tally.total_stats), 54);
    }
}

// Codes of each kind, as each class may send them.
TEST(RulesCodes, EachClassSendsItsKind) {
    const RulesInForce& r = rules_in_force(kcj_2021());
    struct Case {
        const char* code;
        StationClass station;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"TK", DOMESTIC, 22}, {"MT", DOMESTIC, 27},   {"AS", FOREIGN, std::nullopt}, {"TK", FOREIGN, std::nullopt},
        {"05", FOREIGN, kZone5}, {"5", FOREIGN, kZone5}, {"5 ", FOREIGN, kZone5}, {" 5", FOREIGN, kZone5},
        {"  ", FOREIGN, std::nullopt}, {"5 5", FOREIGN, std::nullopt}, {"40", FOREIGN, kZoneNumberBase + 39},
        {"41", FOREIGN, std::nullopt}, {"00", FOREIGN, std::nullopt}, {"05", DOMESTIC, std::nullopt}, {"5A", FOREIGN, std::nullopt},
        {"", FOREIGN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(find_code(c.code, r, c.station), c.number);
    }
    EXPECT_STREQ(code_text(kZone5, r), "05");
    EXPECT_STREQ(code_text(kZoneNumberBase + 39, r), "40");
    EXPECT_STREQ(code_text(22, r), "TK");
    EXPECT_EQ(r.mult_count, kOwnNumberBase);
    // The original KCJ: continents for foreign stations, no zones.
    const RulesInForce& original = rules_in_force(original_rules(KCJ));
    EXPECT_EQ(find_code("AS", original, FOREIGN), 66);
    EXPECT_EQ(find_code("05", original, FOREIGN), std::nullopt);
    EXPECT_EQ(find_code("MT", original, DOMESTIC), std::nullopt);
    EXPECT_EQ(original.mult_count, kAreaCount);
}

// A sponsor run over dir/contest under the rules: false, with what the
// console said, where it failed.
bool cross_check_under(const ScratchDir& dir, const ContestRules& rules, std::string& console) {
    Settings settings;
    set_defaults(settings);
    apply_option(settings, "-Y");
    apply_option(settings, "-!");
    settings.mode.cross_check = true;
    settings.log_name = dir.file("contest");
    set_rules(settings, rules);
    CaptureConsole out(console);
    return run_cross_check(settings);
}

// A check report's counts in Japanese: "交信 3、得点 4、マルチ 3、総得点 12".
std::string report_figures(const ConsoleText& what, const char* qsos, const char* points, const char* mults,
                           const char* score) {
    return std::string(what.sjis) + std::string(texts::kReportQsos.sjis) + qsos + std::string(texts::kReportPoints.sjis) +
           points + std::string(texts::kReportMults.sjis) + mults + std::string(texts::kReportScore.sjis) + score +
           "\r\n";
}

// The sponsor mode under rules that count only confirmed QSOs: a QSO with a
// station that sent no log, and one that no other log holds, are taken out
// of the final score, each with its reason beside it.
TEST(RulesCrossCheck, OnlyConfirmedQsosCount) {
    ScratchDir dir;
    const std::vector<Qso> ja1abc = {
        {"2026-08-15", "1230", "JA2BBB", "7", "7010", "AC"},
        {"2026-08-15", "1300", "K1AB", "14", "14012", "05"},   // no log: JA2BBB worked it too
        {"2026-08-15", "1400", "JA3CCC", "21", "21010", "OS"},  // in no other log
    };
    const std::vector<Qso> ja2bbb = {
        {"2026-08-15", "1230", "JA1ABC", "7", "7010", "TK"},
        {"2026-08-15", "1305", "K1AB", "14", "14014", "05"},
    };
    std::filesystem::create_directory(dir.file("contest"));
    dir.write("contest/JA1ABC.log", cabrillo("JA1ABC", "TK", ja1abc));
    dir.write("contest/JA2BBB.log", cabrillo("JA2BBB", "AC", ja2bbb));
    std::string console;
    ASSERT_TRUE(cross_check_under(dir, kcj_2021(), console)) << console;
    const std::string report = dir.read("contest-results/JA1ABC.txt");
    // Claimed: 1 + 2 + 1 points, AC on 7, zone 05 on 14 and OS on 21; only
    // the QSO with JA2BBB is confirmed.
    const auto verdict = [](Verdict v) { return "  " + std::string(texts::kVerdictWords[v].sjis) + ": "; };
    EXPECT_NE(report.find(report_figures(texts::kReportChecked, "3", "4", "3", "12")), std::string::npos) << report;
    EXPECT_NE(report.find(report_figures(texts::kReportFinal, "1", "1", "1", "1")), std::string::npos) << report;
    EXPECT_NE(report.find(verdict(VERDICT_NO_LOG) + std::string(texts::kCrossNoLogUnconfirmed.sjis) + "\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(verdict(VERDICT_UNIQUE) + std::string(texts::kCrossUniqueUnconfirmed.sjis) + "\r\n"),
              std::string::npos)
        << report;
    // The original rules, which a contest of 2020 is held under, count both.
    auto in_2020 = [](std::vector<Qso> qsos) {
        for (Qso& qso : qsos) qso.utc_date = "2020-08-15";
        return qsos;
    };
    dir.write("contest/JA1ABC.log", cabrillo("JA1ABC", "TK", in_2020(ja1abc)));
    dir.write("contest/JA2BBB.log", cabrillo("JA2BBB", "AC", in_2020(ja2bbb)));
    ASSERT_TRUE(cross_check_under(dir, original_rules(KCJ), console)) << console;
    const std::string original = dir.read("contest-results/JA1ABC.txt");
    EXPECT_EQ(original.find(texts::kCrossNoLogUnconfirmed.sjis), std::string::npos);
    EXPECT_NE(original.find(verdict(VERDICT_UNIQUE) + std::string(texts::kCrossUnique.sjis) + "\r\n"),
              std::string::npos);
}

// In the sponsor mode a zLog file states no call: its name's station is the
// entrant, a foreign one here, so its times are UTC and its points a
// foreign entrant's. Read in JST, its QSO would be before the window and
// JA1ABC's QSO with it unconfirmed.
TEST(RulesCrossCheck, AForeignZlogFileIsReadInUtc) {
    ScratchDir dir;
    const std::vector<Qso> ja1abc = {
        {"2026-08-15", "1230", "K1AB", "14", "14012", "05"},
        {"2026-08-15", "1300", "JA2BBB", "7", "7010", "AC"},
    };
    const std::vector<Qso> ja2bbb = {{"2026-08-15", "1300", "JA1ABC", "7", "7010", "TK"}};
    const std::vector<Qso> k1ab = {{"2026-08-15", "1230", "JA1ABC", "14", "14012", "TK"}};
    std::filesystem::create_directory(dir.file("contest"));
    dir.write("contest/JA1ABC.log", cabrillo("JA1ABC", "TK", ja1abc));
    dir.write("contest/JA2BBB.log", cabrillo("JA2BBB", "AC", ja2bbb));
    dir.write("contest/K1AB.all", zlog_rows("", k1ab, utc_dates(k1ab), utc_times(k1ab)));
    std::string console;
    ASSERT_TRUE(cross_check_under(dir, kcj_2021(), console)) << console;
    // JA1ABC: K1AB 2 points (zone 05) and JA2BBB 1 (AC), both confirmed.
    const std::string ja = dir.read("contest-results/JA1ABC.txt");
    EXPECT_NE(ja.find(report_figures(texts::kReportFinal, "2", "3", "2", "6")), std::string::npos) << ja;
    // K1AB: 2 points with a Japanese station, TK its one multiplier.
    const std::string k = dir.read("contest-results/K1AB.txt");
    EXPECT_NE(k.find(report_figures(texts::kReportFinal, "1", "2", "1", "2")), std::string::npos) << k;
}

// LOG.json and the sponsor mode's results name the rules where they are
// not the original ones.
TEST(RulesNamed, ResultDocumentNamesTheRulesApplied) {
    struct Case {
        const ContestRules& rules;
        const char* named;  // nullptr: not named
    };
    const Case cases[] = {
        {kcj_2021(), "KCJ rules from 2021"},
        {original_rules(KCJ), nullptr},
        {original_rules(KCWA), nullptr},
    };
    for (const Case& c : cases) {
        Settings settings;
        set_defaults(settings);
        set_rules(settings, c.rules);
        std::string out;
        JsonWriter json(out);
        begin_result_document(json, settings);
        json.end_object();
        const nlohmann::json document = nlohmann::json::parse(out);
        SCOPED_TRACE(out);
        if (c.named) {
            EXPECT_EQ(document.at("rules"), c.named);
        } else {
            EXPECT_FALSE(document.contains("rules"));
        }
    }
}

}  // namespace
