// ADIF logs: told from their content, each record turned into the five
// fields a fixed-column line gives, lengths counted in bytes, and a record
// with a bad length given up up to its <EOR>.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "run.h"
#include "test_support.h"

namespace {

// What detection gives: a format, or none that can be read.
constexpr LogResult kRead = LogResult::READ;
// Cases with this result still name a format to fill the struct, but DetectAdif compares the
// format only where the result is kRead.
constexpr LogResult kNoFormat = LogResult::FAILED;

// Takes a log as a string through detection and read_log, and leaves what came of it in the
// members: counters, stations and console text in rig_, the rejections in findings_, the stated
// station in entrant_.
class ReadAdif : public ::testing::Test {
protected:
    // Returns the result of read_log. Detection must already succeed and give the expected format,
    // so a test of ADX passes ADX here; a mismatch is reported, but the reading still goes on.
    LogResult read(const std::string& bytes, ContestVariant contest = KCJ, LogFormat format = ADIF) {
        // One test calls read many times with the same call and band. Stations left from the case
        // before would turn the first record of the next case into a duplicate.
        rig_.forget_stations();
        rig_.counters = RunCounters{};
        rig_.console.clear();
        // The defaults go in first, so that the contest and the counter setting below are laid
        // over them and not overwritten.
        set_defaults(rig_.settings);
        set_contest(rig_.settings, contest);
        // The tests compare the console text as a whole, and a counter between the notices would
        // break every comparison.
        rig_.settings.console.show_counter = false;
        dir_.write("log.adi", bytes);
        LogFile log;
        EXPECT_TRUE(log.open(dir_.file("log.adi").c_str()));
        EXPECT_EQ(detect_layout(log, rig_.settings), LogResult::READ);
        EXPECT_EQ(rig_.settings.log.format, format);
        CheckContext context = rig_.context();
        // A fresh object for each read keeps the rejections of one case out of the next. The
        // context holds a plain pointer to it, so the fixture owns it and rejected() can still
        // visit it after read has returned.
        findings_ = std::make_unique<RunFindings>();
        context.findings = findings_.get();
        entrant_ = LogEntrant{};
        context.entrant = &entrant_;
        // Collects the console output of read_log into rig_.console until the end of this
        // function; it starts after detection and after the clearing above.
        CaptureConsole out(rig_.console);
        const LogResult result = read_log(log, context);
        // Taken while the log is still open, as log ends with this function.
        lines_ = log.line_number();
        return result;
    }

    // The line and the text of every rejection kept for the JSON result.
    std::vector<std::pair<std::uint32_t, std::string>> rejected() const {
        // The texts are copied into strings of their own, so the list stays valid when the next
        // read replaces findings_.
        std::vector<std::pair<std::uint32_t, std::string>> lines;
        findings_->visit([&](const RunFindings::Finding& f) {
            if (f.rejected) lines.emplace_back(f.line, std::string(f.text));
        });
        return lines;
    }

    ScratchDir dir_;
    RunRig rig_;
    std::unique_ptr<RunFindings> findings_;
    LogEntrant entrant_;
    // Lines of the file passed by the reader, unlike counters.lines_read, which counts records.
    std::size_t lines_ = 0;
};

// The station JA1ABC worked at 12:05 UTC (21:05 JST) with the band or
// frequency fields given, read twice: the second is a duplicate, and its
// notice shows the band column as taken.
TEST_F(ReadAdif, EveryBandWordAndFrequency) {
    // The contest matters because the cases from 50 MHz up are read under VU and the lower bands
    // under KCJ. The column is four wide and right-aligned, so 7 MHz stands as three blanks and a
    // 7.
    struct Case {
        std::string band_fields;
        ContestVariant contest;
        const char* column;
    };
    const std::vector<Case> cases = {
        {"<BAND:4>160m", KCJ, " 1.9"},  {"<BAND:3>80m", KCJ, " 3.5"},
        {"<BAND:3>40m", KCJ, "   7"},   {"<BAND:3>20m", KCJ, "  14"},
        {"<BAND:3>15m", KCJ, "  21"},   {"<BAND:3>10m", KCJ, "  28"},
        {"<BAND:2>6m", VU, "  50"},     {"<BAND:2>2m", VU, " 144"},
        {"<BAND:4>70cm", VU, " 430"},   {"<BAND:4>23cm", VU, "1200"},
        {"<BAND:4>13cm", VU, "2400"},   {"<BAND:3>6cm", VU, "5600"},
        {"<BAND:3>3cm", VU, " 10G"},    {"<BAND:3>20M", KCJ, "  14"},
        {"<BAND:4>70CM", VU, " 430"},   {"<band:3>15m", KCJ, "  21"},
        // No band: the frequency in MHz.
        {"<FREQ:5>1.910", KCJ, " 1.9"}, {"<FREQ:9>21.050000", KCJ, "  21"},
        {"<FREQ:2>14", KCJ, "  14"},    {"<FREQ:5>7.300", KCJ, "   7"},
        {"<FREQ:7>144.100", VU, " 144"}, {"<FREQ:8>1294.100", VU, "1200"},
        // The band wins over the frequency.
        {"<FREQ:6>14.025<BAND:3>40m", KCJ, "   7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band_fields);
        // The band fields are put between the time and the exchange, so a band field that is
        // misread would also cost the exchange after it.
        const std::string record = "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205" + c.band_fields +
                                   "<SRX_STRING:2>TK<EOR>\n";
        EXPECT_EQ(read(record + record, c.contest), LogResult::READ);
        // Of the two equal records the first is accepted and the second refused, so the count is
        // one and the console holds one notice.
        EXPECT_EQ(rig_.counters.qsos_accepted, 1);
        // The notice gives the time nine hours on from UTC, the call padded to ten, the exchange,
        // the band column and the points: 1205 becomes 2105.
        EXPECT_EQ(rig_.console, std::string("DUPE!! ====> 2105,JA1ABC    ,TK,") + c.column + ",1\n");
    }
    // Frequencies outside every band keep their text, cut to four.
    const std::vector<std::pair<std::string, const char*>> outside = {
        {"<FREQ:6>7.3005", "7.30"},  // half a kHz above 7 MHz
        {"<FREQ:6>10.125", "10.1"},
        {"<FREQ:3>abc", " ABC"},
    };
    for (const auto& [band_fields, column] : outside) {
        SCOPED_TRACE(band_fields);
        // One record is enough here: a frequency outside the bands is refused at once, and its
        // notice already shows the column.
        EXPECT_EQ(read("<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205" + band_fields +
                       "<SRX_STRING:2>TK<EOR>\n"), LogResult::READ);
        // Text shorter than the column is right-aligned and upper-cased, so abc shows as a blank
        // and ABC, while 10.125 is cut to 10.1.
        EXPECT_EQ(rig_.console, std::string("band?? ====> 2105,JA1ABC    ,TK,") + column + ",1\n");
    }
}

// Each record is read twice: an accepted one gives one duplicate notice,
// a rejected one its notice twice.
TEST_F(ReadAdif, RecordsToFields) {
    struct Case {
        const char* name;
        std::string record;
        const char* reason;
        std::string fields;  // as the notice shows them
    };
    // The two characters take four bytes in this form and six in UTF-8, hence the lengths 4 and 6
    // in the cases. Both must end as the same two bytes, since the exchange column is two bytes
    // wide and so holds just the first character.
    const std::string kana_cp932 = "\x83\x67\x83\x45";            // トウ
    const std::string kana_utf8 = "\xe3\x83\x88\xe3\x82\xa6";     // トウ
    const std::vector<Case> cases = {
        {"HHMMSS", "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:6>120530<BAND:3>40m<SRX_STRING:2>TK<EOR>",
         "DUPE!!", "2105,JA1ABC    ,TK,   7,1"},
        {"15:30 UTC is past midnight JST",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:6>153000<BAND:3>40m<SRX_STRING:2>TK<EOR>",
         "DUPE!!", "0030,JA1ABC    ,TK,   7,1"},
        {"midnight UTC", "<CALL:6>JA1ABC<QSO_DATE:8>20241103<TIME_ON:4>0000<BAND:3>40m<SRX_STRING:2>TK<EOR>",
         "DUPE!!", "0900,JA1ABC    ,TK,   7,1"},
        {"names in lower case, types, blanks and text between fields",
         "<call:6:s>JA1ABC worked twice\n<qso_date:8:d>20241102 a < b > c\r\n<time_on:4>1205 "
         "<band:3>40m <srx_string:2>TK\n<eor>",
         "DUPE!!", "2105,JA1ABC    ,TK,   7,1"},
        {"the exchange upper-cased, its first word",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:6> kn 12<EOR>",
         "DUPE!!", "2105,JA1ABC    ,KN,   7,1"},
        {"SRX that is no number",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX:2>kn<STATE:2>TK<EOR>",
         "DUPE!!", "2105,JA1ABC    ,KN,   7,1"},
        {"STATE after an SRX serial number",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX:3>001<STATE:2>os<EOR>",
         "DUPE!!", "2105,JA1ABC    ,OS,   7,1"},
        {"SRX_STRING before STATE",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<STATE:2>TK<SRX_STRING:2>KN<EOR>",
         "DUPE!!", "2105,JA1ABC    ,KN,   7,1"},
        {"a continent: five points",
         "<CALL:6>UA0AAA<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:2>AS<EOR>",
         "DUPE!!", "2105,UA0AAA    ,AS,   7,5"},
        {"Shift-JIS bytes counted as bytes",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<SRX_STRING:4>" + kana_cp932 + "<BAND:3>40m<EOR>",
         "kcj ??", "2105,JA1ABC    ,\x83\x67,   7, "},
        {"UTF-8 bytes counted as bytes, then converted",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<SRX_STRING:6>" + kana_utf8 + "<BAND:3>40m<EOR>",
         "kcj ??", "2105,JA1ABC    ,\x83\x67,   7, "},
        {"no CALL", "<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:2>TK<EOR>", "form??",
         "2105,          ,TK,   7,1"},
        {"no TIME_ON", "<CALL:6>JA1ABC<QSO_DATE:8>20241102<BAND:3>40m<SRX_STRING:2>TK<EOR>", "form??",
         "    ,JA1ABC    ,TK,   7,1"},
        {"no QSO_DATE", "<CALL:6>JA1ABC<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:2>TK<EOR>", "form??",
         "    ,JA1ABC    ,TK,   7,1"},
        {"a time of another shape",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:5>12:05<BAND:3>40m<SRX_STRING:2>TK<EOR>", "form??",
         "    ,JA1ABC    ,TK,   7,1"},
        {"a length that is no number: the fields before it only",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:x>40m<SRX_STRING:2>TK<EOR>", "form??",
         "2105,JA1ABC    ,  ,    , "},
        {"a tag without a length is text",
         "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND>40m<SRX_STRING:2>TK<EOR>", "band??",
         "2105,JA1ABC    ,TK,    ,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two copies let one loop test both outcomes, as the first copy decides whether the second
        // is a duplicate or is refused for the same reason.
        EXPECT_EQ(read(c.record + "\n" + c.record + "\n"), LogResult::READ);
        // Records are counted, not lines of text: the case with fields spread over several lines
        // also gives two.
        EXPECT_EQ(rig_.counters.lines_read, 2);
        const std::string notice = std::string(c.reason) + " ====> " + c.fields + "\n";
        // DUPE!! can come only from the second copy and proves that the first was accepted; with
        // any other reason both copies are refused.
        const bool accepted = std::string(c.reason) == "DUPE!!";
        EXPECT_EQ(rig_.counters.qsos_accepted, accepted ? 1 : 0);
        // The time, call and band columns stay blank where the field is missing or unusable, while
        // the fields that were read are still shown.
        EXPECT_EQ(rig_.console, accepted ? notice : notice + notice);
    }
}

// A header, records over several lines, a bad length in the middle and one
// that runs past the end; lengths count the carriage returns.
TEST_F(ReadAdif, WholeLogWithItsHeader) {
    // The numbers at the right are the file's line numbers, which the expected rejections use. The
    // comment field of JH1XYZ holds a, CR, LF, b and c, five bytes; if the CR were not counted,
    // the field would swallow the < of the <EOR> after it.
    const std::string log =
        "Written by hand\r\n"                                     // 1
        "<ADIF_VER:5>3.1.4 <PROGRAMID:4>TEST\r\n"                 // 2
        "<EOH>\r\n"                                               // 3
        "<CALL:6>JA1ABC <QSO_DATE:8>20241102 <TIME_ON:4>1205\r\n"  // 4
        "<BAND:3>40m <SRX_STRING:2>TK <EOR>\r\n"                  // 5
        "<CALL:6>JH1XYZ <QSO_DATE:8>20241102 <TIME_ON:4>1230 <BAND:3>80m <SRX_STRING:2>KN "
        "<COMMENT:5>a\r\nbc<EOR>\r\n"  // 6, 7
        "<CALL:6>JA1BBB <QSO_DATE:8>20241102 <TIME_ON:4>1240 <BAND:3x>40m <SRX_STRING:2>TK <EOR>\r\n"  // 8
        "\r\n"                                                                                   // 9
        "<CALL:6>JA1CCC <QSO_DATE:8>20241102 <TIME_ON:4>1250 <BAND:3>40m <SRX_STRING:2>TK <EOR>\r\n"  // 10
        // A day before the contest, and a day the calendar lacks.
        "<CALL:6>JA1EEE <QSO_DATE:8>20241101 <TIME_ON:4>1205 <BAND:3>40m <SRX_STRING:2>TK <EOR>\r\n"  // 11
        "<CALL:6>JA1FFF <QSO_DATE:8>20241131 <TIME_ON:4>1205 <BAND:3>40m <SRX_STRING:2>TK <EOR>\r\n"  // 12
        "<CALL:6>JA1DDD <QSO_DATE:8>20241102 <TIME_ON:4>1300 <BAND:3>40m <SRX_STRING:20>TK <EOR>";     // 13
    EXPECT_EQ(read(log), LogResult::READ);
    // Seven records begin after the header. The header's fields, the blank line and the line break
    // inside the comment add nothing to the count.
    EXPECT_EQ(rig_.counters.lines_read, 7);
    // JA1ABC, JH1XYZ and JA1CCC. JA1CCC shows that the bad length in JA1BBB costs that record
    // alone, as reading resumes after its <EOR>.
    EXPECT_EQ(rig_.counters.qsos_accepted, 3);
    // A bad length ends the record's fields there. JA1BBB breaks at its band and loses band and
    // exchange; JA1DDD breaks at the exchange, whose 20 bytes run past the end of the file, and so
    // keeps its band. The two with wrong dates have all their fields and are refused for the day.
    EXPECT_EQ(rig_.console,
              "form?? ====> 2140,JA1BBB    ,  ,    , \n"
              "T.OVER ====> 2105,JA1EEE    ,TK,   7,1\n"
              "form?? ====> 2105,JA1FFF    ,TK,   7,1\n"
              "form?? ====> 2200,JA1DDD    ,  ,   7, \n");
    // Each rejection keeps the record's own text, bad length included and without the line end,
    // under the number of its line.
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {8, "<CALL:6>JA1BBB <QSO_DATE:8>20241102 <TIME_ON:4>1240 <BAND:3x>40m <SRX_STRING:2>TK <EOR>"},
        {11, "<CALL:6>JA1EEE <QSO_DATE:8>20241101 <TIME_ON:4>1205 <BAND:3>40m <SRX_STRING:2>TK <EOR>"},
        {12, "<CALL:6>JA1FFF <QSO_DATE:8>20241131 <TIME_ON:4>1205 <BAND:3>40m <SRX_STRING:2>TK <EOR>"},
        {13, "<CALL:6>JA1DDD <QSO_DATE:8>20241102 <TIME_ON:4>1300 <BAND:3>40m <SRX_STRING:20>TK <EOR>"},
    };
    EXPECT_EQ(rejected(), expected);
    // The last line counts although no line end follows it.
    EXPECT_EQ(lines_, 13u);
    std::vector<std::string> calls;
    for (const StationRecord* record : rig_.stations.order()) calls.push_back(record->base);
    // The list is in order of calls, not of the file, where JH1XYZ comes before JA1CCC. The
    // refused calls are not in it.
    EXPECT_EQ(calls, (std::vector<std::string>{"JA1ABC", "JA1CCC", "JH1XYZ"}));
}

// Several logs are read one after the other; each read starts from cleared counters and console,
// so the numbers below belong to the log just above them.
TEST_F(ReadAdif, FilesWithoutAHeaderOrWithAHeaderOfFields) {
    const std::string record = "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:2>TK<EOR>\n";
    // No header: the first record begins the file; a last record without its
    // <EOR> still counts, and an <EOR> of no fields is no record.
    EXPECT_EQ(read(record + "<EOR>\n<CALL:6>JA1BBB<QSO_DATE:8>20241102<TIME_ON:4>1210<BAND:3>40m<SRX_STRING:2>TK"),
              LogResult::READ);
    // The first record and the unfinished last one; the bare <EOR> between them is left out.
    EXPECT_EQ(rig_.counters.lines_read, 2);
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
    // An empty console shows that neither the bare <EOR> nor the missing one at the end gave a
    // notice.
    EXPECT_EQ(rig_.console, "");
    // A header that begins with a field holds no record.
    EXPECT_EQ(read("<ADIF_VER:5>3.1.4\n<CALL:6>JA1ZZZ\n<EOH>\n" + record), LogResult::READ);
    // The call before <EOH> belongs to the header. Had it been taken as a record, the count would
    // be two.
    EXPECT_EQ(rig_.counters.lines_read, 1);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    // Nothing but a header.
    EXPECT_EQ(read("header <PROGRAMID:4>TEST <EOH>\n"), LogResult::READ);
    // A log without a record is still READ, with nothing counted.
    EXPECT_EQ(rig_.counters.lines_read, 0);
    // A byte-order mark: UTF-8 whatever the bytes.
    EXPECT_EQ(read("\xef\xbb\xbf" "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:3>\xc3\xa9X<EOR>\n"),
              LogResult::READ);
    // The three bytes are one two-byte UTF-8 character and an X. The bytes C3 A9 would also pass
    // for two half-width katakana in Shift-JIS, so the question mark, put for a character without
    // a Shift-JIS form, shows that the mark decided.
    EXPECT_EQ(rig_.console, "kcj ?? ====> 2105,JA1ABC    ,?X,   7, \n");
}

TEST_F(ReadAdif, EntrantFromTheRecordsAndTheHeader) {
    struct Case {
        const char* name;
        std::string log;
        const char* call;
        const char* sent;
    };
    // Left without its <EOR>, so that each case can add fields to the record before ending it.
    const std::string qso = "<CALL:6>JA1ABC<QSO_DATE:8>20241102<TIME_ON:4>1205<BAND:3>40m<SRX_STRING:2>TK";
    const std::vector<Case> cases = {
        {"station call and sent exchange", qso + "<STATION_CALLSIGN:6>JA1ZZZ<STX_STRING:2>KN<EOR>", "JA1ZZZ", "KN"},
        {"an operator alone states no station", qso + "<OPERATOR:6>JA1YYY<EOR>", "", ""},
        {"OWNCALL where no station call is given", qso + "<OPERATOR:6>JA1YYY<OWNCALL:6>JA1XXX<EOR>", "JA1XXX", ""},
        {"the station call wins over an own call before it",
         qso + "<OWNCALL:6>JA1XXX<EOR>\n" + qso + "<STATION_CALLSIGN:6>JA1ZZZ<EOR>", "JA1ZZZ", ""},
        {"a station call in the header", "h <STATION_CALLSIGN:6>JA1ZZZ <EOH>\n" + qso + "<EOR>", "JA1ZZZ", ""},
        {"the first record that forms a QSO gives the sent exchange",
         "<CALL:6>JA1AAA<STX_STRING:2>OS<EOR>\n" + qso + "<STX_STRING:2>KN<EOR>\n" + qso + "<STX_STRING:2>TK<EOR>",
         "", "KN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.log), LogResult::READ);
        // The station call is looked for in the whole log: a STATION_CALLSIGN in a later record
        // replaces an OWNCALL found earlier, and OPERATOR alone leaves the call empty.
        EXPECT_EQ(entrant_.call, c.call);
        // In the last case the record of JA1AAA has no date, time or band and forms no QSO, so its
        // OS is passed over. The next record gives KN, and the TK after that no longer changes it.
        EXPECT_EQ(entrant_.sent, c.sent);
        // None of these logs states a category, so it must stay empty.
        EXPECT_EQ(entrant_.category, "");
    }
}

// ---- ADX

const std::string kAdxHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n";

// The line end comes after the closing tag, so a record whose fields hold no line break fills
// exactly one line and the line numbers in the tests can be counted off.
std::string adx_record(const std::string& fields) { return "<RECORD>" + fields + "</RECORD>\n"; }

#ifdef TALLOGA_HAVE_EXPAT
// ADX records: fields as elements, entities and UTF-8 as XML has them, the
// station's call from the header, a record without its time and one that
// the file breaks off.
TEST_F(ReadAdif, AdxRecordsReadAsAdifIs) {
    // The record of jh1xyz takes seven lines, 6 to 12, which moves the next ones to 13, 14 and 15.
    // It also has its call and state in lower case and a frequency in place of a band. The last
    // record stops inside a closing tag.
    const std::string log =
        kAdxHead +                                                                           // 1, 2
        "<HEADER><ADIF_VER>3.1.4</ADIF_VER><STATION_CALLSIGN>JA1ZZZ</STATION_CALLSIGN></HEADER>\n"  // 3
        "<RECORDS>\n" +                                                                      // 4
        adx_record("<CALL>JA1ABC</CALL><QSO_DATE>20201107</QSO_DATE><TIME_ON>120500</TIME_ON>"
                   "<BAND>40m</BAND><APP PROGRAMID=\"X\" FIELDNAME=\"SRX_STRING\">OS</APP><SRX_STRING>TK</SRX_STRING>"
                   "<STX_STRING>KN</STX_STRING><COMMENT>A &amp; B</COMMENT>") +  // 5
        adx_record("\n  <CALL>jh1xyz</CALL>\n  <QSO_DATE>20201107</QSO_DATE>\n  <TIME_ON>1230</TIME_ON>\n"
                   "  <FREQ>3.525</FREQ>\n  <STATE>kn</STATE>\n") +                            // 6-12
        adx_record("<CALL>JA1BBB</CALL><QSO_DATE>20201107</QSO_DATE><BAND>40m</BAND><SRX_STRING>TK</SRX_STRING>") +  // 13
        adx_record("<CALL>JA1CCC</CALL><QSO_DATE>20201107</QSO_DATE><TIME_ON>1240</TIME_ON><BAND>40m</BAND>"
                   "<SRX_STRING>\xe3\x83\x88</SRX_STRING>") +                                  // 14: ト
        "<RECORD><CALL>JA1DDD</CALL><QSO_DATE>20201107</QSO_";                              // 15
    // A file that breaks off in the middle of a tag is still READ: what came before the break
    // counts.
    EXPECT_EQ(read(log, KCJ, ADX), LogResult::READ);
    // The broken record is counted as the fifth, although its closing tag never comes.
    EXPECT_EQ(rig_.counters.lines_read, 5);
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
    // JA1BBB has no time and JA1DDD neither time nor band, so these columns stay blank. The
    // exchange of JA1CCC was UTF-8 in the file and is shown in its two Shift-JIS bytes.
    EXPECT_EQ(rig_.console,
              "form?? ====>     ,JA1BBB    ,TK,   7,1\n"
              "kcj ?? ====> 2140,JA1CCC    ,\x83\x67,   7, \n"
              "form?? ====>     ,JA1DDD    ,  ,    , \n");
    EXPECT_EQ(entrant_.call, "JA1ZZZ");
    EXPECT_EQ(entrant_.sent, "KN");
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {13, "<RECORD><CALL>JA1BBB</CALL><QSO_DATE>20201107</QSO_DATE><BAND>40m</BAND><SRX_STRING>TK</SRX_STRING>"
             "</RECORD>"},
        {14, "<RECORD><CALL>JA1CCC</CALL><QSO_DATE>20201107</QSO_DATE><TIME_ON>1240</TIME_ON><BAND>40m</BAND>"
             "<SRX_STRING>\x83\x67</SRX_STRING></RECORD>"},
        {15, "<RECORD><CALL>JA1DDD</CALL><QSO_DATE>20201107</QSO_"},
    };
    EXPECT_EQ(rejected(), expected);
    std::vector<std::string> calls;
    for (const StationRecord* record : rig_.stations.order()) calls.push_back(record->base);
    EXPECT_EQ(calls, (std::vector<std::string>{"JA1ABC", "JH1XYZ"}));
}
#else
// A build without an XML reader says so for an ADX log.
TEST_F(ReadAdif, AdxIsLeftOutWithoutAnXmlReader) {
    // A complete and correct log, so that the refusal below can come only from the missing reader
    // and not from its content.
    const std::string log = kAdxHead + "<RECORDS>\n" +
                            adx_record("<CALL>JA1ABC</CALL><QSO_DATE>20201107</QSO_DATE><TIME_ON>1205</TIME_ON>"
                                       "<BAND>40m</BAND><SRX_STRING>TK</SRX_STRING>") +
                            "</RECORDS></ADX>\n";
    // Detection still names the format as ADX, which read checks on the way; the refusal comes
    // from read_log, with a result of its own rather than FAILED.
    EXPECT_EQ(read(log, KCJ, ADX), LogResult::WRONG_FORMAT);
    EXPECT_EQ(rig_.console, "\n  \x82\xb1\x82\xcc\x94\xc5\x82\xcd ADX \x83t\x83@\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82"
                            "\xdf\x82\xdc\x82\xb9\x82\xf1\x81iADIF \x82\xc5\x8f\x91\x82\xab\x8fo\x82\xb5\x82\xc4\x82"
                            "\xad\x82\xbe\x82\xb3\x82\xa2\x81j\x81\x42");
}
#endif

// Checks detection alone, without reading records, on files that differ in how they begin and
// whether an <EOH> follows.
TEST(DetectAdif, TheContentTellsIt) {
    struct Case {
        const char* name;
        std::string bytes;
        LogResult result;
        LogFormat format;
    };
    // The last case is 19 characters and 57 blanks, 76 in all, which is the length of a
    // fixed-column header. That length decides before the ADIF field at the start or the <EOH> on
    // the next line is considered.
    const std::vector<Case> cases = {
        {"<EOH> after a header of text", "Log of JA1ZZZ\nmade by hand\n<eoh>\n<CALL:6>JA1ABC<EOR>\n", kRead, ADIF},
        {"<EOH> on the first line", "ADIF <EOH> <CALL:6>JA1ABC<EOR>\n", kRead, ADIF},
        {"a field first", "<CALL:6>JA1ABC<EOR>\n", kRead, ADIF},
        {"a field whose data goes on past the line", "<COMMENT:20>two\nlines<CALL:6>JA1ABC<EOR>\n", kRead, ADIF},
        {"a byte-order mark and a field", "\xef\xbb\xbf<CALL:6>JA1ABC<EOR>\n", kRead, ADIF},
        {"a tag without a length", "<CALL>JA1ABC\n", kNoFormat, FIXED_NARROW},
        {"a length that is no number", "<CALL:six>JA1ABC\n", kNoFormat, FIXED_NARROW},
        {"markup", "<b>log</b>\n<EOR>\n", kNoFormat, FIXED_NARROW},
        {"no <EOH> anywhere", "QSO list\n<CALL:6>JA1ABC<EOR>\n", kNoFormat, FIXED_NARROW},
        {"ADX after its XML declaration", kAdxHead + "<RECORDS></RECORDS></ADX>\n", kRead, ADX},
        {"ADX first, any case", "<adx><records></records></adx>\n", kRead, ADX},
        {"other XML", "<?xml version=\"1.0\"?>\n<html></html>\n", kNoFormat, FIXED_NARROW},
        {"a fixed-column length comes first", "<CALL:6>JA1ABC<EOR>" + std::string(57, ' ') + "\n<EOH>\n", kRead,
         FIXED_NARROW},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("log.adi", c.bytes);
        // A new LogFile and new settings for each case, so that no position or format is left over
        // from the file before, which had the same name.
        LogFile log;
        ASSERT_TRUE(log.open(dir.file("log.adi").c_str()));
        Settings settings;
        set_defaults(settings);
        EXPECT_EQ(detect_layout(log, settings), c.result);
        // Without a readable format there is nothing to compare, so the format is checked for
        // successful cases only.
        if (c.result == kRead) {
            EXPECT_EQ(settings.log.format, c.format);
        }
    }
    EXPECT_STREQ(log_format_name(ADIF), "adif");
    EXPECT_STREQ(log_format_name(ADX), "adx");
}

}  // namespace
