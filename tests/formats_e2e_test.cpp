// One log written in every format the program reads gives the same run:
// the same console output, the same counts and byte-identical reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// One QSO as the entrant logged it, in JST, and its UTC time.
struct Qso {
    const char* jst;
    const char* utc;
    const char* call;
    const char* band;       // as the band table names it
    const char* frequency;  // kHz, or the band designator, for Cabrillo
    const char* received;
    const char* points;     // blank where a points column would be blank
};

// Accepted, a duplicate, an unknown area, a club station, a band outside
// the contest, times on both sides of 09:00 JST (midnight UTC), a foreign
// station and the contest's last minute.
const std::vector<Qso> kQsos = {
    {"2105", "1205", "JA1ABC", "7", "7012", "TK", "1"},
    {"2130", "1230", "JH1XYZ", "3.5", "3525", "KN", "1"},
    {"2210", "1310", "JA1ABC", "14", "14050", "TK", "1"},
    {"0030", "1530", "UA0AAA", "14", "14025", "AS", "5"},
    {"0100", "1600", "JA1ABC", "7", "7020", "TK", "1"},
    {"0715", "2215", "JR2QQQ", "21", "21050", "AC", "1"},
    {"0800", "2300", "JA3AA", "28", "28050", "OS", "1"},
    {"0930", "0030", "JA1ABC", "21", "21100", "TK", "1"},
    {"1200", "0300", "JA1ABC", "21", "21050", "TX", " "},
    {"1230", "0330", "JA1YAA", "7", "7010", "TK", "1"},
    {"2059", "1159", "7K1CPT", "1.9", "1910", "CB", "1"},
    {"0530", "2030", "JA1ABC", "430", "432", "TK", "1"},
};

// The contest runs from 21:00 JST on 2 November (12:00 UTC) to 20:59 JST
// on the 3rd (11:59 UTC); sep is the date's separator.
std::string jst_date(const Qso& q, char sep) {
    return std::string("2019") + sep + "11" + sep + (std::string(q.jst) >= "2100" ? "02" : "03");
}
std::string utc_date(const Qso& q) { return std::string(q.utc) >= "1200" ? "2019-11-02" : "2019-11-03"; }

std::string fixed_columns() {
    std::string log = log_header(76);
    for (const Qso& q : kQsos)
        log += qso_line(NARROW, q.jst, q.call, q.received, q.band, q.points) + "\n";
    return log;
}

std::string trimmed(const char* points) { return points[0] == ' ' ? "" : points; }

std::string trimmed_points(const Qso& q) { return q.points[0] == ' ' ? "" : std::string(" ") + q.points; }

// R2.x rows below their header, in JST or in UTC.
std::string r2_rows(bool utc) {
    std::string log = utc ? "DATE (UTC) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo\r\n"
                          : "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS\r\n";
    for (const Qso& q : kQsos) {
        // Multiplier and points, or neither where no points were logged.
        const std::string rest = q.points[0] == ' ' ? "" : std::string(" ") + q.received + trimmed_points(q);
        log += (utc ? utc_date(q) : jst_date(q, '-')) + " " + std::string(utc ? q.utc : q.jst).insert(2, ":") +
               " " + q.band + " CW " + q.call + " 599 TK 599 " + q.received + (utc ? "" : rest) + "\r\n";
    }
    return log;
}

std::string jarl_r2() {
    return "<SUMMARYSHEET VERSION=R2.0>\r\n"
           "<CONTESTNAME>KCJ</CONTESTNAME>\r\n"
           "<CALLSIGN>JA1ZZZ</CALLSIGN>\r\n"
           "<TOTALSCORE>132</TOTALSCORE>\r\n"
           "</SUMMARYSHEET>\r\n"
           "<LOGSHEET TYPE=R2.0>\r\n" +
           r2_rows(false) + "</LOGSHEET>\r\n";
}

std::string zlog_rows() {
    std::string log = "Date       Time  Callsign    RSTs ExSent RSTr ExRcvd  Mult  Mult2 Band  Mode Pt Memo\n";
    for (const Qso& q : kQsos) {
        log += jst_date(q, '/') + " " + std::string(q.jst).insert(2, ":") + " " + pad(q.call, 12) +
               " 599 TK      599 " + pad(q.received, 7) + " " + pad(q.received, 6) + pad("", 6) +
               pad(q.band, 5) + "CW   " + pad(q.points, 3) + "%%JA1ZZZ%%\n";
    }
    return log;
}

std::string jarl_r1_zlog_body() {
    return "<SUMMARYSHEET VERSION=R1.0>\n"
           "<CONTESTNAME>KCJ</CONTESTNAME>\n"
           "</SUMMARYSHEET>\n"
           "<LOGSHEET TYPE=ZLOG.ALL>\n" +
           zlog_rows() + "</LOGSHEET>\n";
}

// 75 characters a line: 76 would be a fixed-column log's first line.
std::string cabrillo_qsos(bool jst) {
    std::string log;
    for (const Qso& q : kQsos) {
        log += std::string("QSO: ") + pad(q.frequency, 5) + " CW " + (jst ? jst_date(q, '-') : utc_date(q)) +
               " " + (jst ? q.jst : q.utc) +
               " JA1ZZZ        599 TK     " + pad(q.call, 13) + " 599 " + q.received + "\n";
    }
    return log;
}

std::string cabrillo(bool jst) {
    return "START-OF-LOG: 3.0\n"
           "CONTEST: KCJ\n"
           "CALLSIGN: JA1ZZZ\n"
           "CATEGORY-OPERATOR: SINGLE-OP\n" +
           cabrillo_qsos(jst) +
           // Marked by the entrant as not counting.
           "X-QSO: 7012   CW 2019-11-02 1300 JA1ZZZ        599 TK     JA9XXX        599 TY\n"
           "END-OF-LOG:\n";
}

// A log sheet of another logger, TAB-separated under its header: the date
// as YY/MM/DD, a J after the JST time, the frequency in MHz, and each RST
// joined to its number; below_header stands between the header and the rows.
std::string tab_rows(const std::string& below_header) {
    std::string log = "DATE\tTIME\tFREQ\tMODE\tCALLSIGN\tSENT\tRCVD\tPTS\r\n" + below_header;
    for (const Qso& q : kQsos) {
        std::string mhz = q.frequency;
        if (mhz.size() > 3) mhz.insert(mhz.size() - 3, ".");
        else mhz += ".000";
        log += jst_date(q, '/').substr(2) + "\t" + std::string(q.jst).insert(2, ":") + "J\t" + mhz + "\tCW\t" +
               q.call + "\t599TK\t599" + q.received + "\t" + trimmed(q.points) + "\r\n";
    }
    return log;
}

std::string tab_sheet() {
    return "<SUMMARYSHEET VERSION=R2.1>\r\n</SUMMARYSHEET>\r\n<LOGSHEET TYPE=R2.1>\r\n" + tab_rows("") +
           "</LOGSHEET>\r\n";
}

// A CSV log sheet: YYYY/M/D, UTC times with a U, the band as a word.
std::string csv_sheet() {
    std::string log = "<SUMMARYSHEET VERSION=R2.0>\n<TOTALSCORE>132</TOTALSCORE>\n</SUMMARYSHEET>\n"
                      "<LOGSHEET TYPE=\"\x83\x65\x83\x4c\x83\x58\x83\x67\">\n"  // テキスト
                      "DATE,TIME,BAND,MODE,CALLSIGN,SENTRST,SENTNo,RCVRST,RCVNo,PTS\n";
    for (const Qso& q : kQsos) {
        const std::string date = utc_date(q);
        // 2019-11-02 as 2019/11/2.
        log += date.substr(0, 4) + "/" + date.substr(5, 2) + "/" + date.substr(9, 1) + "," +
               std::string(q.utc).insert(2, ":") + "U," + q.band + ",CW," + q.call + ",599,TK,599," + q.received +
               "," + trimmed(q.points) + "\n";
    }
    return log + "</LOGSHEET>\n";
}

// Each band by its ADIF name; the frequency alone for some QSOs.
std::string adif_band(const Qso& q) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"1.9", "160m"}, {"3.5", "80m"}, {"7", "40m"}, {"14", "20m"}, {"21", "15m"}, {"28", "10m"}, {"430", "70cm"}};
    const std::string band = q.band;
    if (band == "21" || band == "3.5") {
        std::string mhz = q.frequency;
        mhz.insert(mhz.size() - 3, ".");
        return "<FREQ:" + std::to_string(mhz.size()) + ">" + mhz;
    }
    for (const auto& [name, word] : names)
        if (name == band) return "<BAND:" + std::to_string(word.size()) + ">" + word;
    return "";
}

std::string adif_field(const std::string& name, const std::string& data) {
    return "<" + name + ":" + std::to_string(data.size()) + ">" + data;
}

std::string adif() {
    std::string log = "Made for the test\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
    for (const Qso& q : kQsos) {
        std::string date = utc_date(q);
        date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
        log += adif_field("call", q.call) + " " + adif_field("QSO_DATE", date) + " " +
               adif_field("TIME_ON", std::string(q.utc) + "00") + "\r\n" + adif_band(q) + " " +
               adif_field("MODE", "CW") + adif_field("RST_SENT", "599") + adif_field("STX_STRING", "TK") +
               adif_field("SRX_STRING", q.received) + adif_field("STATION_CALLSIGN", "JA1ZZZ") + " <eor>\r\n";
    }
    return log;
}

#ifdef TALLOGA_HAVE_EXPAT
// The ADIF log's twin in XML: each field an element.
std::string adx() {
    std::string log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ADX>\r\n"
                      "<HEADER><ADIF_VER>3.1.4</ADIF_VER></HEADER>\r\n<RECORDS>\r\n";
    for (const Qso& q : kQsos) {
        std::string date = utc_date(q);
        date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
        std::string band = adif_band(q);  // "<BAND:3>40m" or "<FREQ:6>21.050"
        const std::size_t colon = band.find(':'), close = band.find('>');
        const std::string name = band.substr(1, colon - 1);
        band = "<" + name + ">" + band.substr(close + 1) + "</" + name + ">";
        log += "<RECORD>\r\n  <CALL>" + std::string(q.call) + "</CALL>\r\n  <QSO_DATE>" + date +
               "</QSO_DATE>\r\n  <TIME_ON>" + q.utc + "00</TIME_ON>\r\n  " + band +
               "<MODE>CW</MODE><RST_SENT>599</RST_SENT><STX_STRING>TK</STX_STRING><SRX_STRING>" + q.received +
               "</SRX_STRING><STATION_CALLSIGN>JA1ZZZ</STATION_CALLSIGN>\r\n</RECORD>\r\n";
    }
    return log + "</RECORDS>\r\n</ADX>\r\n";
}
#endif

struct Form {
    const char* name;
    std::string log;
    std::vector<std::string> options;
};

struct FormRun {
    RunResult result;
    std::vector<std::string> reports;
};

FormRun run_form(const Form& form) {
    ScratchDir dir;
    dir.write("KCJ.txt", form.log);
    // The rules follow the date: every form is run for the same day, one of
    // the original rules.
    std::vector<std::string> args = form.options;
    args.push_back("-DATE=2019-11-02");
    args.push_back("KCJ");
    FormRun run{run_talloga(dir, args), {}};
    for (const char* ext : kReportExtensions) {
        EXPECT_TRUE(dir.exists(std::string("KCJ") + ext)) << form.name << ext;
        run.reports.push_back(dir.exists(std::string("KCJ") + ext) ? dir.read(std::string("KCJ") + ext) : "");
    }
    return run;
}

TEST(EveryFormat, SameQsosGiveTheSameRun) {
    const FormRun fixed = run_form({"fixed columns", fixed_columns(), {}});
    ASSERT_EQ(fixed.result.status, 0);
    // Worked out from the list: the fifth line is a duplicate of the first
    // (JA1ABC on 7 MHz), TX is no area, JA1YAA is a club station and 430 MHz
    // is outside the contest; eight QSOs of six stations count, and JA1ABC,
    // on three bands, is the one hit.
    for (const char* notice : {"DUPE!! ====> 0100,JA1ABC    ,TK,   7,1\n",
                               "kcj ?? ====> 1200,JA1ABC    ,TX,  21, \n",
                               "CLUB?? ====> 1230,JA1YAA    ,TK,   7,1\n",
                               "band?? ====> 0530,JA1ABC    ,TK, 430,1\n"})
        EXPECT_NE(fixed.result.out.find(notice), std::string::npos) << notice;
    EXPECT_NE(fixed.result.out.find(summary(12, 8, 6, 1)), std::string::npos) << fixed.result.out;

    const std::vector<Form> forms = {
        {"R2.0 e-log with a summary sheet", jarl_r2(), {}},
        {"R1.0 sheet with a zLog ALL body", jarl_r1_zlog_body(), {}},
        {"Cabrillo in UTC", cabrillo(false), {}},
        {"Cabrillo in JST with -JST", cabrillo(true), {"-JST"}},
        {"ADIF", adif(), {}},
#ifdef TALLOGA_HAVE_EXPAT
        {"ADX", adx(), {}},
#endif
        {"TAB-separated log sheet", tab_sheet(), {}},
        {"CSV log sheet", csv_sheet(), {}},
        // Bodies without the header before them.
        {"R2.x rows alone", r2_rows(false), {}},
        {"R2.x rows alone, in UTC", r2_rows(true), {}},
        {"zLog ALL rows alone", zlog_rows(), {}},
        {"TAB-separated rows alone, a dashed line under their header",
         tab_rows("--------\t-----\t-------\t----\t--------\t-----\t-----\t---\r\n"), {}},
        {"Cabrillo QSO lines alone", cabrillo_qsos(false), {}},
        {"Cabrillo QSO lines alone in JST with -JST", cabrillo_qsos(true), {"-JST"}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const FormRun run = run_form(form);
        EXPECT_EQ(run.result.status, 0);
        std::string expected = fixed.result.out;
        if (form.log.find("<TOTALSCORE>") != std::string::npos) {
            const std::string hits = " station(s) hit!!\n";
            expected.insert(expected.find(hits) + hits.size(), "  claimed score: 132\n");
        }
        EXPECT_EQ(run.result.out, expected);
        for (std::size_t i = 0; i < run.reports.size(); ++i)
            EXPECT_EQ(run.reports[i], fixed.reports[i]) << kReportExtensions[i];
    }
}

// ---- a fixed-column log saved as UTF-8 without a byte-order mark

// The header's words "日付 時刻 相手" in each encoding, then 62 dashes: 76
// characters in CP932, 82 bytes in UTF-8.
const std::string kHeaderUtf8 = "\xe6\x97\xa5\xe4\xbb\x98 \xe6\x99\x82\xe5\x88\xbb \xe7\x9b\xb8\xe6\x89\x8b";
const std::string kHeaderCp932 = "\x93\xfa\x95\x74 \x8e\x9e\x8d\x8f \x91\x8a\x8e\xe8";
// "トウ" as a remark in columns 25-28.
const std::string kRemarkUtf8 = "\xe3\x83\x88\xe3\x82\xa6";
const std::string kRemarkCp932 = "\x83\x67\x83\x45";

std::string remarked_log(const std::string& header, const std::string& remark) {
    const auto remarked = [&remark](const std::string& line) {
        return line.substr(0, 24) + remark + line.substr(28) + "\n";
    };
    return header + std::string(62, '-') + "\n" +
           remarked(qso_line(NARROW, "2105", "JA1ABC", "TK", "7", "1")) +
           qso_line(NARROW, "2130", "JA1ABC", "TK", "3.5", "1") + "\n" +
           remarked(qso_line(NARROW, "2200", "JH1XYZ", "KN", "7", "1"));
}

TEST(Utf8FixedColumns, HeaderWithoutTheMarkIsReadAsUtf8) {
    const std::string sjis = remarked_log(kHeaderCp932, kRemarkCp932);
    const std::string utf8 = remarked_log(kHeaderUtf8, kRemarkUtf8);
    ASSERT_EQ(sjis.find('\n'), 76u);
    ASSERT_EQ(utf8.find('\n'), 82u);

    // Three QSOs of two stations, JA1ABC on two bands.
    const std::string expected = banner() + summary(3, 3, 2, 1) + "\n" + all_reports_written();
    std::vector<std::string> sjis_reports;
    for (const std::string* log : {&sjis, &utf8}) {
        ScratchDir dir;
        dir.write("KCJ.txt", *log);
        const RunResult run = run_talloga(dir, {"KCJ", "-!"});
        SCOPED_TRACE(log == &sjis ? "Shift-JIS" : "UTF-8");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, expected);
        std::string full_width;
        for (int i = 0; i < 13; ++i) full_width += "\x81\x40";
        EXPECT_EQ(dir.read("KCJ.mbc"),
                  crlf(full_width + "Multi Band(s) Check List\n\n[  2 Bands] JA1ABC     \n\n"));
        std::vector<std::string> reports;
        for (const char* ext : kReportExtensions) reports.push_back(dir.read(std::string("KCJ") + ext));
        if (log == &sjis) sjis_reports = reports;
        else EXPECT_EQ(reports, sjis_reports);
    }
}

}  // namespace
