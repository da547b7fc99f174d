// The text log formats: each row form turned into the five fields a
// fixed-column line gives, the format told from the first line, and whole
// logs of each format read line by line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "platform.h"
#include "../read/readers.h"
#include "run.h"
#include "test_support.h"

namespace {

// What detection gives: a format, or none that can be read.
constexpr LogResult kRead = LogResult::READ;
constexpr LogResult kNoFormat = LogResult::FAILED;

// ---- one row to five fields

struct RowCase {
    const char* name;
    // A string rather than a pointer, because several cases join pieces such as kKanaCp932 or
    // many_words into the row.
    std::string row;
    // What the reader has to return. False means that the row does not form a QSO; the fields it
    // could still read are compared all the same.
    bool taken;
    // The expected fields are written at full width, blanks included: four bytes for the time and
    // the band, ten for the call, two for the area code, one for the points. A field that the
    // reader could not fill is therefore a run of blanks, not an empty string.
    const char* time;
    const char* call;
    const char* area_code;
    const char* band;
    const char* points;
    // The words that did not fit their fields.
    bool call_too_long = false;
    // Set where the received number has more than the two bytes of the field: "KNX" gives the code
    // "KN" with this mark, which is how a cut word stays different from a real "KN".
    bool exchange_too_long = false;
};

// The checks go on after a mismatch, so one run shows each field of a case that is wrong. The
// trace names the case, since the failures are reported from these shared lines and not from the
// table.
void expect_row(const RowCase& c, bool taken, const QsoFields& fields) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(fields.call_too_long, c.call_too_long);
    EXPECT_EQ(fields.exchange_too_long, c.exchange_too_long);
    EXPECT_STREQ(fields.time, c.time);
    EXPECT_STREQ(fields.call, c.call);
    EXPECT_STREQ(fields.area_code, c.area_code);
    EXPECT_STREQ(fields.band, c.band);
    EXPECT_STREQ(fields.points, c.points);
}

// Words of one letter, each after a blank.
// The format told from a log of these bytes, with the default settings:
// log is left open where detection left it, settings as it set them.
LogResult detect_in(const ScratchDir& dir, const std::string& bytes, LogFile& log, Settings& settings) {
    dir.write("log.txt", bytes);
    // Callers pass a Settings that they have only declared. The defaults have to go in before
    // detection, which then adds the format, the layout and the byte-order mark on top.
    set_defaults(settings);
    if (!log.open(dir.file("log.txt").c_str())) {
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and READ_FAILED returned. That differs from both kRead and kNoFormat, so a file that did
        // not open is not mistaken for a verdict on its first line.
        ADD_FAILURE() << "the log could not be opened";
        return LogResult::READ_FAILED;
    }
    return detect_layout(log, settings);
}

std::string many_words(std::size_t count) {
    std::string words;
    // Each word brings its own separator in front, a tab and a blank in turn, so the result can be
    // appended directly to a finished row: three words give a tab, "y", " x", a tab and "y". The
    // tests ask for 5000 words to go far beyond what a row needs.
    for (std::size_t i = 0; i < count; ++i) words += i % 2 ? " x" : "\ty";
    return words;
}

// split_words returns how many words the row has, even where that is more than it was given room
// for. "a b", a tab and "c  d" count as four while only "a" and "b" are stored, which lets a
// caller notice a row with too many words without storing them.
TEST(SplitWords, ViewsOfTheRowAndTheCountOfAll) {
    struct Case {
        const char* row;
        std::size_t count;
        std::vector<std::string> first;  // the words kept, room for two
    };
    const std::vector<Case> cases = {
        {"", 0, {}},
        {" \t ", 0, {}},
        {"one", 1, {"one"}},
        {"\t two  words ", 2, {"two", "words"}},
        {"a b\tc  d", 4, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string_view row = c.row;
        // The array has three places but split_words is told of two. The third keeps its "-"
        // unless something is written past the room given, which the last check of the loop looks
        // for.
        std::string_view words[3] = {"-", "-", "-"};
        ASSERT_EQ(split_words(row, words, 2), c.count);
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(words[i], c.first[i]);
            // The words have to be views into the row itself and not into a copy, so each one must
            // start between the row's first byte and its end.
            EXPECT_TRUE(words[i].data() >= row.data() && words[i].data() < row.data() + row.size());
        }
        EXPECT_EQ(words[2], "-");  // nothing beyond the room
    }
}

// "トウ" in CP932: the area code field takes the first of the two.
const std::string kKanaCp932 = "\x83\x67\x83\x45";

// An R2.x row is split at its blanks: date, time, band, mode, call, sent RST and number, received
// RST and number, then what the logger adds. The received number is the ninth word, so a row of
// eight is refused. The time loses its colon, the call is filled to ten and the band is
// right-aligned in four, as a fixed-column line has them.
TEST(R2Row, FieldsAsAFixedColumnLineHoldsThem) {
    Settings settings;
    set_defaults(settings);
    // Where no points are written they come from the area: 1 for KN, 5 for AS, blank for the
    // unknown XX. The whole word decides, so "KNX" and "TK599" leave the points blank although
    // their first two letters are known codes. Points of two digits keep the first. A clock time
    // or band that makes no sense is still taken, because only the shape of the row is judged at
    // this step.
    const std::vector<RowCase> cases = {
        {"multiplier and points", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN - 1", true,
         "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"slashes in the date, points alone", "2024/08/17 21:05 14 CW JA1ABC 599 TK 599 KN 1",
         true, "2105", "JA1ABC    ", "KN", "  14", "1"},
        {"tabs", "2024-08-17\t21:05\t3.5\tCW \t JA1ABC\t599\tTK\t599\tKN\t\t-\t1", true, "2105",
         "JA1ABC    ", "KN", " 3.5", "1"},
        {"no points: a domestic area's", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN", true,
         "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"no points: a continent's", "2024-08-17 21:05 7 CW UA0AAA 599 TK 599 AS", true, "2105",
         "UA0AAA    ", "AS", "   7", "5"},
        {"no points: an unknown area's", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 XX", true,
         "2105", "JA1ABC    ", "XX", "   7", " "},
        {"transmitter before the points", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN TX#1 KN 5",
         true, "2105", "JA1ABC    ", "KN", "   7", "5"},
        {"transmitter after the points", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN 0 TX#2",
         true, "2105", "JA1ABC    ", "KN", "   7", "0"},
        {"points of two digits", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN KN 10", true,
         "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"long call and exchange: their start, marked", "2024-08-17 21:05 7 CW JA1ABC/1234 599 TK 599 KNX",
         true, "2105", "JA1ABC/123", "KN", "   7", " ", true, true},
        {"a call of ten fits", "2024-08-17 21:05 7 CW JA1ABC/123 599 TK 599 KN", true, "2105",
         "JA1ABC/123", "KN", "   7", "1"},
        {"exchange run together with the RST", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 TK599", true,
         "2105", "JA1ABC    ", "TK", "   7", " ", false, true},
        {"kana in the exchange", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 " + kKanaCp932 + " 1",
         true, "2105", "JA1ABC    ", "\x83\x67", "   7", "1", false, true},
        {"a clock time that is not valid stays", "2024-08-17 25:00 7 CW JA1ABC 599 TK 599 KN 1",
         true, "2500", "JA1ABC    ", "KN", "   7", "1"},
        {"unknown band keeps its text", "2024-08-17 21:05 18 CW JA1ABC 599 TK 599 KN 1", true,
         "2105", "JA1ABC    ", "KN", "  18", "1"},
        {"missing exchange", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599", false, "2105",
         "JA1ABC    ", "  ", "   7", " "},
        {"date of the wrong shape", "2024-8-17 21:05 7 CW JA1ABC 599 TK 599 KN 1", false, "2105",
         "JA1ABC    ", "KN", "   7", "1"},
        {"time of the wrong shape", "2024-08-17 2105 7 CW JA1ABC 599 TK 599 KN 1", false,
         "    ", "JA1ABC    ", "KN", "   7", "1"},
        {"thousands of words after the points", "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN TX#1 KN 5" +
                                                     many_words(5000),
         true, "2105", "JA1ABC    ", "KN", "   7", "5"},
        {"one word", "2024-08-17", false, "    ", "          ", "  ", "    ", " "},
        {"nothing", "", false, "    ", "          ", "  ", "    ", " "},
    };
    for (const RowCase& c : cases) {
        QsoFields fields;
        // False says that the row's time is already JST and is not shifted. take_cabrillo_row has
        // its flag the other way round: false there means UTC.
        const bool taken = take_r2_row(c.row, false, settings, fields);
        expect_row(c, taken, fields);
    }
}

TEST(R2Row, UtcTimesAreShiftedNineHoursAcrossMidnight) {
    Settings settings;
    set_defaults(settings);
    // Nine hours are added and a result of 24 or more wraps: 14:59 becomes 23:59, 15:00 becomes
    // 24:00 and so 0000, and 23:59 becomes 32:59 and so 0859.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"12:05", "2105"}, {"14:59", "2359"}, {"15:00", "0000"}, {"15:30", "0030"},
        {"23:59", "0859"}, {"00:00", "0900"},
        // Not a clock time: left for the time check to reject.
        {"24:00", "2400"}, {"12:60", "1260"},
    };
    for (const auto& [utc, jst] : cases) {
        SCOPED_TRACE(utc);
        QsoFields fields;
        // The row is taken even for 24:00 and 12:60. The digits go through unshifted, so the later
        // notice can show the time as the log has it.
        EXPECT_TRUE(take_r2_row(std::string("2024-08-17 ") + utc + " 7 CW JA1ABC 599 TK 599 KN 1",
                                true, settings, fields));
        EXPECT_STREQ(fields.time, jst);
    }
}

TEST(BandSpelling, EveryWayOfWritingABand) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1.9", "1.9"},   {"3.5", "3.5"},     {"7", "7"},         {"14", "14"},
        {"21", "21"},     {"28", "28"},       {"50", "50"},       {"144", "144"},
        {"430", "430"},   {"1200", "1200"},   {"2400", "2400"},   {"5600", "5600"},
        {"10G", "10G"},   {"1.2G", "1200"},   {"2.4G", "2400"},   {"5.6G", "5600"},
        {"10.1G", "10G"}, {"7MHz", "7"},      {"1.9MHz", "1.9"},  {"430MHz", "430"},
        {"1.2GHz", "1200"}, {"432", "430"},   {"2.3G", "2400"},   {"5.7G", "5600"},
    };
    for (const auto& [text, log_name] : cases) {
        SCOPED_TRACE(text);
        // The result is an index into kBandTable. Comparing the entry's log_name shows that
        // several spellings, such as "432", "430" and "430MHz", lead to one entry, without fixing
        // the index numbers in this test.
        const std::optional<int> band = find_band_spelling(text);
        // The optional has to hold a value before it is dereferenced on the next line, so an
        // unknown spelling ends the test here.
        ASSERT_TRUE(band);
        EXPECT_STREQ(kBandTable[*band].log_name, log_name);
    }
    // The lookup takes the word exactly: a blank in front, a unit without a number and half a unit
    // are refused. "10g" is refused too, although a row with "10g" is read as 10G in the RowCase
    // test, so letter case has to be dealt with before a word comes here.
    for (const char* text : {"", "MHz", "1.8", "18", "10", "7M", "10g", "G", " 7"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(find_band_spelling(text), std::nullopt);
    }
}

// A zLog ALL row at its columns: date and time 1-16, call 18, sent RST 31,
// sent number 35, received RST 43, received number 47, multipliers 55 and 61,
// band 67, mode 72, points 77, then the operator and a memo.
std::string zlog_row(const std::string& when, const std::string& call, const std::string& sent,
                     const std::string& received, const std::string& band,
                     const std::string& points) {
    // when has to be exactly 16 characters, since it is not padded: a shorter date needs its own
    // blanks, as "24/08/17   21:05" has. After it the widths add up: 16 and a blank put the call
    // at 18, 12 and " 599 " the sent number at 35, 7 and " 599 " the received number at 47. 7 and
    // a blank then lead to 55, twice 6 to the band at 67, and twice 5 to the points at 77.
    return when + " " + pad(call, 12) + " 599 " + pad(sent, 7) + " 599 " + pad(received, 7) + " " +
           pad(received, 6) + pad("", 6) + pad(band, 5) + pad("CW", 5) + pad(points, 3) +
           "%%JA1ZZZ%% memo";
}

TEST(ZlogRow, FieldsAtTheirColumns) {
    Settings settings;
    set_defaults(settings);
    const std::string full = zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "7", "1");
    // A check of the builder itself. The columns before the operator are 79, so the first "%%"
    // stands at offset 79; if a width in zlog_row changes, this stops the test before the cases
    // fail for a misleading reason.
    ASSERT_EQ(full.find("%%"), 79u);
    // The fields come from their columns, so an empty one does not move the others: a missing
    // received number leaves the code blank and the row is still taken, where an R2.x row would be
    // refused. Cut to 71 bytes the row still has its band, columns 67 to 71, and takes the points
    // from the area. Cut to 60 it has no band and is refused. A call of twelve fills its column to
    // the end and loses its last two characters.
    const std::vector<RowCase> cases = {
        {"a whole row", full, true, "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"sent number blank", zlog_row("2024/08/17 21:05", "JA1ABC", "", "KN", "3.5", "1"), true,
         "2105", "JA1ABC    ", "KN", " 3.5", "1"},
        {"VHF band", zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "1200", "1"), true,
         "2105", "JA1ABC    ", "KN", "1200", "1"},
        {"band in GHz", zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "10G", "1"), true,
         "2105", "JA1ABC    ", "KN", " 10G", "1"},
        {"points blank: the area's",
         zlog_row("2024/08/17 21:05", "UA0AAA", "TK", "AS", "14", ""), true, "2105",
         "UA0AAA    ", "AS", "  14", "5"},
        {"row ends before the points", full.substr(0, 71), true, "2105", "JA1ABC    ", "KN",
         "   7", "1"},
        {"call of twelve: its start, marked",
         zlog_row("2024/08/17 21:05", "JA1ABC/1ABCD", "TK", "KN", "7", "1"), true, "2105",
         "JA1ABC/1AB", "KN", "   7", "1", true, false},
        {"kana in the exchange",
         zlog_row("2024/08/17 21:05", "JA1ABC", "TK", kKanaCp932, "7", "1"), true, "2105",
         "JA1ABC    ", "\x83\x67", "   7", "1", false, true},
        {"three letters in the exchange",
         zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "TKX", "7", ""), true, "2105",
         "JA1ABC    ", "TK", "   7", " ", false, true},
        {"missing exchange", zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "", "7", ""), true,
         "2105", "JA1ABC    ", "  ", "   7", " "},
        {"row ends before the band", full.substr(0, 60), false, "2105", "JA1ABC    ", "KN",
         "    ", "1"},
        {"time of the wrong shape", zlog_row("2024/08/17 21.05", "JA1ABC", "TK", "KN", "7", "1"),
         false, "    ", "JA1ABC    ", "KN", "   7", "1"},
        {"date of the wrong shape", zlog_row("24/08/17   21:05", "JA1ABC", "TK", "KN", "7", "1"),
         false, "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"a few bytes", "2024/08", false, "    ", "          ", "  ", "    ", " "},
    };
    for (const RowCase& c : cases) {
        QsoFields fields;
        const bool taken = take_zlog_row(c.row, false, settings, fields);
        expect_row(c, taken, fields);
    }

    QsoFields fields;
    // With the flag set the row is in UTC: 20:10 and nine hours are 29:10, which wraps to 05:10.
    EXPECT_TRUE(take_zlog_row(zlog_row("2024/08/17 20:10", "JA1ABC", "TK", "KN", "7", "1"), true,
                              settings, fields));
    EXPECT_STREQ(fields.time, "0510");
}

// Both formats can begin with a slashed date and a time, and a sheet may mix them, so the choice
// rests on what follows: a call at its column for zLog ALL, a band word for R2.x.
TEST(ZlogRow, ToldFromAnR2RowOfTheSameDateShape) {
    EXPECT_TRUE(is_zlog_row(zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "7", "1")));
    // A call may begin with a digit as a band does, so the first character alone cannot decide.
    EXPECT_TRUE(is_zlog_row(zlog_row("2024/08/17 21:05", "7K1CPT", "TK", "KN", "7", "1")));
    EXPECT_FALSE(is_zlog_row("2024/08/17 21:05 7 CW JA1ABC 599 TK 599 KN - 1"));
    EXPECT_FALSE(is_zlog_row("2024/08/17 21:05 10G CW JA1ABC 599 TK 599 KN - 1"));
    // 18 is no band of the table, yet the row still must not pass for zLog ALL: it has to reach
    // the R2.x reader, which keeps "18" for the band check to show.
    EXPECT_FALSE(is_zlog_row("2024/08/17 21:05 18 CW JA1ABC 599 TK 599 KN - 1"));
    EXPECT_FALSE(is_zlog_row("2024-08-17 21:05 JA1ABC"));
    EXPECT_FALSE(is_zlog_row("2024/08/17 21:05"));
}

TEST(CabrilloRow, FieldsOfTheQsoLine) {
    Settings settings;
    set_defaults(settings);
    // The rows start after their "QSO:" tag. Ten words make a row and an eleventh, the transmitter
    // number, is allowed; nine or twelve are refused. No word gives points, so they come from the
    // area: the "1" behind "KN" is the transmitter, and a continent still scores 5. A frequency
    // outside the bands is cut to its first four digits, 10125 to "1012", so that the band check
    // can reject the row and show it.
    const std::vector<RowCase> cases = {
        {"kHz and UTC", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN", true, "2105",
         "JA1ABC    ", "KN", "   7", "1"},
        {"transmitter number", " 3525 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN 1", true,
         "2105", "JA1ABC    ", "KN", " 3.5", "1"},
        {"continent", " 14050 CW 2024-08-17 1530 JA1ZZZ 599 TK UA0AAA 599 AS", true, "0030",
         "UA0AAA    ", "AS", "  14", "5"},
        {"tabs", "\t21050\tCW\t2024-08-17\t1205\tJA1ZZZ\t599\tTK\tJA1ABC\t599\tKN", true,
         "2105", "JA1ABC    ", "KN", "  21", "1"},
        {"unknown area", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 XX", true, "2105",
         "JA1ABC    ", "XX", "   7", " "},
        {"kana in the exchange", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 " + kKanaCp932,
         true, "2105", "JA1ABC    ", "\x83\x67", "   7", " ", false, true},
        {"a word of three letters", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 TKX", true,
         "2105", "JA1ABC    ", "TK", "   7", " ", false, true},
        {"a society's name", " 14012 CW 2024-08-17 1205 JA1ZZZ 599 TK EI0HQ 599 IRTS", true,
         "2105", "EI0HQ     ", "IR", "  14", " ", false, true},
        {"a zone of three digits", " 14012 CW 2024-08-17 1205 JA1ZZZ 599 TK W1AW 599 108", true,
         "2105", "W1AW      ", "10", "  14", " ", false, true},
        {"a call of eleven", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC/1234 599 KN", true,
         "2105", "JA1ABC/123", "KN", "   7", "1", true, false},
        {"frequency outside every band", " 10125 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN",
         true, "2105", "JA1ABC    ", "KN", "1012", "1"},
        {"missing exchange", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599", false, "2105",
         "JA1ABC    ", "  ", "   7", " "},
        {"too many words", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN 1 X", false,
         "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"thousands of words", " 7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN" + many_words(5000),
         false, "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"time with a colon", " 7012 CW 2024-08-17 12:05 JA1ZZZ 599 TK JA1ABC 599 KN", false,
         "    ", "JA1ABC    ", "KN", "   7", "1"},
        {"date of the wrong shape", " 7012 CW 20240817 1205 JA1ZZZ 599 TK JA1ABC 599 KN", false,
         "2105", "JA1ABC    ", "KN", "   7", "1"},
        {"nothing", "", false, "    ", "          ", "  ", "    ", " "},
    };
    for (const RowCase& c : cases) {
        QsoFields fields;
        // False is the usual case for Cabrillo: the time is UTC, so 1205 becomes 2105 and 1530
        // becomes 0030.
        const bool taken = take_cabrillo_row(c.row, false, settings, fields);
        expect_row(c, taken, fields);
    }

    // -JST: the times are taken as they stand.
    QsoFields fields;
    EXPECT_TRUE(take_cabrillo_row(" 7012 CW 2024-08-17 1530 JA1ZZZ 599 TK JA1ABC 599 KN", true,
                                  settings, fields));
    EXPECT_STREQ(fields.time, "1530");
}

TEST(CabrilloRow, FrequenciesAndBandDesignators) {
    Settings settings;
    set_defaults(settings);
    // Both edges of a range belong to the band: 1800 and 2000 are 1.9 MHz, while 1799 and 2001 are
    // in no band and show their own digits. Small numbers such as 50, 144 and 432 are band names
    // and not kHz, and a G marks a name in gigahertz. The last number does not fit in 64 bits; it
    // has to come out as unknown, not wrap round into some band.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1800", " 1.9"},     {"2000", " 1.9"},     {"1799", "1799"},     {"2001", "2001"},
        {"3500", " 3.5"},     {"4000", " 3.5"},     {"7000", "   7"},     {"7300", "   7"},
        {"7301", "7301"},     {"14350", "  14"},    {"21450", "  21"},    {"28000", "  28"},
        {"29700", "  28"},    {"50000", "  50"},    {"54000", "  50"},    {"144000", " 144"},
        {"148000", " 144"},   {"430000", " 430"},   {"440000", " 430"},   {"1240000", "1200"},
        {"1300000", "1200"},  {"2300000", "2400"},  {"2450000", "2400"},  {"5650000", "5600"},
        {"5850000", "5600"},  {"10000000", " 10G"}, {"10500000", " 10G"}, {"10500001", "1050"},
        {"50", "  50"},       {"144", " 144"},      {"430", " 430"},      {"432", " 430"},
        {"1.2G", "1200"},     {"2.3G", "2400"},     {"2.4G", "2400"},     {"5.6G", "5600"},
        {"5.7G", "5600"},     {"10G", " 10G"},      {"24G", " 24G"},
        {"99999999999999999999", "9999"},
    };
    for (const auto& [frequency, band] : cases) {
        SCOPED_TRACE(frequency);
        QsoFields fields;
        // The result is not looked at, since the words behind the frequency are the same in each
        // case and only the band differs.
        take_cabrillo_row(std::string(frequency) + " CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN",
                          false, settings, fields);
        EXPECT_STREQ(fields.band, band);
    }
}

// ---- calls, area codes and band words in any case

TEST(UpperCased, AsciiLettersOnlyAndNeverASecondByte) {
    // The second byte of a CP932 character can have the value of an ASCII letter. Turning 83 67
    // into 83 47 would make a different character, so a first byte makes the function pass over
    // the byte behind it. The last case holds the neighbours of the letter ranges, which have to
    // stay as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ja1abc/p", "JA1ABC/P"},
        {"Ja1AbC", "JA1ABC"},
        {"", ""},
        // "ト" is 83 67: its second byte is a "g" and stays.
        {kKanaCp932 + "g", kKanaCp932 + "G"},
        // A half-width kana is one byte.
        {"\xb1" "a", "\xb1" "A"},
        // A first byte at the end has no second byte to skip.
        {"a\x83", "A\x83"},
        {"z{`@", "Z{`@"},
    };
    for (const auto& [text, upper] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(upper_cased(text), upper);
    }
}

// Each format's row in lower or mixed case gives the fields a row in upper
// case gives.
TEST(RowCase, CallAreaAndBandAreUpperCased) {
    enum Form { R2, ZLOG, CABRILLO_ROW };
    struct Case {
        const char* name;
        Form form;
        std::string row;
        const char* call;
        const char* area_code;
        const char* band;
    };
    Settings settings;
    set_defaults(settings);
    // The expected call, code and band are in upper case whatever the row has, and a band that is
    // not known is upper-cased as well before it is shown: "7x" becomes "  7X". The two bytes of a
    // kana are left alone even where a letter to be raised follows them directly.
    const std::vector<Case> cases = {
        {"R2.x", R2, "2024-08-17 21:05 7mhz cw ja1abc/1 599 tk 599 kn 1", "JA1ABC/1  ", "KN", "   7"},
        {"R2.x, gigahertz", R2, "2024-08-17 21:05 10g CW Ja1Abc 599 TK 599 Kn 1", "JA1ABC    ",
         "KN", " 10G"},
        {"R2.x, kana stays", R2, "2024-08-17 21:05 7 CW ja1abc 599 TK 599 " + kKanaCp932 + " 1",
         "JA1ABC    ", "\x83\x67", "   7"},
        {"R2.x, an unknown band shows upper-cased", R2, "2024-08-17 21:05 7x CW ja1abc 599 TK 599 kn 1",
         "JA1ABC    ", "KN", "  7X"},
        {"zLog ALL", ZLOG, zlog_row("2024/08/17 21:05", "ja1abc", "tk", "kn", "10g", "1"),
         "JA1ABC    ", "KN", " 10G"},
        {"zLog ALL, kana call", ZLOG, zlog_row("2024/08/17 21:05", kKanaCp932 + "ab", "tk", "as", "7", "1"),
         "\x83\x67\x83\x45" "AB    ", "AS", "   7"},
        {"Cabrillo", CABRILLO_ROW, " 7012 cw 2024-08-17 1205 ja1zzz 599 tk ja1abc 599 kn",
         "JA1ABC    ", "KN", "   7"},
        {"Cabrillo, designator", CABRILLO_ROW, " 1.2g CW 2024-08-17 1205 JA1ZZZ 599 TK 7k1abc 599 As",
         "7K1ABC    ", "AS", "1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QsoFields fields;
        // Each form goes to its own reader. False means JST for the first two and UTC for
        // Cabrillo, which does not matter here because the times are not compared.
        const bool taken = c.form == R2     ? take_r2_row(c.row, false, settings, fields)
                           : c.form == ZLOG ? take_zlog_row(c.row, false, settings, fields)
                                            : take_cabrillo_row(c.row, false, settings, fields);
        EXPECT_TRUE(taken);
        EXPECT_STREQ(fields.call, c.call);
        EXPECT_STREQ(fields.area_code, c.area_code);
        EXPECT_STREQ(fields.band, c.band);
    }
    // A band word in lower case still tells an R2.x row from a zLog ALL row.
    EXPECT_FALSE(is_zlog_row("2024/08/17 21:05 10g CW JA1ABC 599 TK 599 KN - 1"));
    EXPECT_FALSE(is_zlog_row("2024/08/17 21:05 7mhz CW JA1ABC 599 TK 599 KN - 1"));
}

// ---- a log sheet read by its header

// The words at the columns given, blanks between them.
std::string at_columns(const std::vector<std::pair<std::size_t, std::string>>& words) {
    // The columns count from 0 and have to ascend. resize fills the row with blanks up to the next
    // column, but would also cut it if the row were already longer: "2020-08-15" at 0 ends at 10,
    // so a word at 11 gets one blank before it.
    std::string row;
    for (const auto& [column, word] : words) {
        row.resize(column, ' ');
        row += word;
    }
    return row;
}

// The headings begin at offsets 0, 11, 17, 22, 27, 38, 46, 53, 60 and 66. The rows built with
// at_columns use these numbers, so a change in the spacing here has to be made there too.
const std::string kLinedUpHeader = "DATE       TIME  BAND MODE CALLSIGN   SENTRST SENTNo RCVRST RCVNo PTS";

// The header is parsed once into columns. row_fits then says whether a row can be cut by them, and
// take_sheet_row does the cutting. The three headers cover the ways of separating columns: by
// position, by tab and by comma.
TEST(SheetRow, ByTheColumnsOfItsHeader) {
    Settings settings;
    set_defaults(settings);
    struct Case {
        std::string header;
        RowCase row;
        const char* date;  // as the window reads it
    };
    const std::string tab = "DATE\tTIME\tFREQ\tMODE\tCALLSIGN\tSENT\tRCVD\tPTS";
    const std::string csv = "DATE,TIME,BAND,MODE,CALLSIGN,SENTRST,SENTNo,RCVRST,RCVNo,PTS";
    // Under a SENT or RCVD heading the RST and number stand together, and the mode tells how long
    // the RST is: "5910" in FM is 59 and 10, "599TK" in CW is 599 and TK. The time may end in a
    // letter: J leaves 07:48 alone, U or Z moves 12:05 to 2105. Frequencies come in MHz or kHz, so
    // 432.660 is 430 and 7012 is 7. An empty SENTNo at offset 46 must not pull the next 599 into
    // its place.
    const std::vector<Case> cases = {
        {kLinedUpHeader,
         {"an empty column stays empty",
          at_columns({{0, "2020-08-15"}, {11, "21:05"}, {17, "7"}, {22, "CW"}, {27, "JA1ABC"}, {38, "599"},
                      {53, "599"}, {60, "KN"}, {66, "1"}}),
          true, "2105", "JA1ABC    ", "KN", "   7", "1"},
         "2020-08-15"},
        {tab,
         {"TAB: YY/MM/DD, a J, MHz, RST and number joined by phone",
          "26/01/02\t07:48J\t432.660\tFM\tJA1ABC\t5910\t59TK\t", true, "0748", "JA1ABC    ", "TK", " 430", "1"},
         "2026-01-02"},
        {tab,
         {"TAB: a U, kHz, three figures for CW", "20/08/15\t12:05U\t7012\tCW\tJA1ABC\t599TK\t599KN\t1", true,
          "2105", "JA1ABC    ", "KN", "   7", "1"},
         "2020-08-15"},
        {csv,
         {"CSV: YYYY/M/D, a J, MHz", "2026/1/2,09:01J,432.66,FM,JA1ABC,59,10,59,TK,1", true, "0901",
          "JA1ABC    ", "TK", " 430", "1"},
         "2026-01-02"},
        {csv,
         {"CSV: quoted, hhmm with a Z, no points", "\"2020/08/15\",\"1205Z\",\"14.025\",CW,ja1abc,599,TK,599,kn,",
          true, "2105", "JA1ABC    ", "KN", "  14", "1"},
         "2020/08/15"},
        {csv,
         {"CSV: the number joined to the RST in the RST column", "2020/8/15,21:05,21,SSB,JA1ABC,59TK,,59KN,,", true,
          "2105", "JA1ABC    ", "KN", "  21", "1"},
         "2020-08-15"},
        {csv,
         {"CSV: a word longer than a code", "2020/8/15,21:05,21,CW,JA1ABC,599,TK,599,TKX,", true, "2105",
          "JA1ABC    ", "TK", "  21", " ", false, true},
         "2020-08-15"},
        {csv,
         {"CSV: no exchange", "2020/8/15,21:05,21,CW,JA1ABC,599,TK,599,,1", false, "2105", "JA1ABC    ", "  ",
          "  21", "1"},
         "2020-08-15"},
        {csv,
         {"CSV: a date of no listed form", "2020-8-15,21:05,21,CW,JA1ABC,599,TK,599,KN,1", false, "2105",
          "JA1ABC    ", "KN", "  21", "1"},
         ""},
        {csv,
         {"CSV: two figures of the year, one of the month", "20/8/15,21:05,21,CW,JA1ABC,599,TK,599,KN,1", false,
          "2105", "JA1ABC    ", "KN", "  21", "1"},
         ""},
    };
    for (const Case& c : cases) {
        const SheetColumns columns = sheet_columns(c.header);
        // A header without the needed columns gives nothing to cut a row by, so the rest of the
        // test would say nothing.
        ASSERT_TRUE(columns.usable) << c.header;
        EXPECT_TRUE(row_fits(c.row.row, columns)) << c.row.name;
        std::string date;
        QsoFields fields;
        RowWords words;
        const bool taken = take_sheet_row(c.row.row, columns, false, settings, date, fields, &words);
        expect_row(c.row, taken, fields);
        if (taken) {
            // The date comes back with four figures for the year and two each for month and day.
            // "26/01/02" and "2026/1/2" are both rebuilt as 2026-01-02, while "2020/08/15",
            // complete already, keeps its slashes. A refused row's date is not compared.
            EXPECT_EQ(words.date, c.date);
        }
    }

    // A row whose words run across the header's columns is split at its
    // blanks, as an R2.x row is.
    const SheetColumns lined_up = sheet_columns(kLinedUpHeader);
    // With single blanks the call covers offsets 22 to 27 and so runs from the MODE column into
    // CALLSIGN, which begins at 27. Cutting at the columns would tear it apart.
    EXPECT_FALSE(row_fits("2020-08-15 21:05 7 CW JA1ABC 599 TK 599 KN 1", lined_up));
    // "(JST)" is no column of its own; a header without a received column
    // reads no row.
    EXPECT_EQ(sheet_columns("DATE (JST) TIME BAND MODE CALLSIGN RCVNo").roles.size(), 6u);
    EXPECT_FALSE(sheet_columns("DATE TIME BAND MODE CALLSIGN SENTNo").usable);
}

// ---- the format from the first line

TEST(DetectFormat, FirstLineChoosesTheReader) {
    // For a first line without a known tag the length decides. It is tried as the bytes stand,
    // then without a byte-order mark, then as it would be in CP932; bom and utf8 record which of
    // these steps was needed, because the later lines have to be read in the same way.
    struct Case {
        const char* name;
        std::string first_line;
        LogResult result;
        LogFormat format;
        int wide;
        int bom;
        int utf8 = 0;  // read as UTF-8 without the mark
    };
    const std::string bom = "\xef\xbb\xbf";
    const std::string a_utf8 = "\xe3\x81\x82", a_cp932 = "\x82\xa0";  // あ
    // A mark and 73 more are 76 bytes, a narrow length as it stands, so the mark is not even
    // noted; a mark and 70 fit neither way, and the mark is noted though no format is found. "あ"
    // is three bytes in UTF-8 and two in CP932: with 74 more that is 77 against 76, so it fits
    // only when converted. With 75 more it is 78 against 77, neither fits, and utf8 stays 0.
    const std::vector<Case> cases = {
        {"narrow", std::string(76, 'x'), kRead, FIXED_NARROW, 0, 0},
        {"wide", std::string(132, 'x'), kRead, FIXED_WIDE, 1, 0},
        {"byte-order mark and narrow", bom + std::string(71, 'x'), kRead, FIXED_NARROW, 0, 1},
        {"byte-order mark and wide", bom + std::string(118, 'x'), kRead, FIXED_WIDE, 1, 1},
        // 77 bytes of UTF-8, 76 of CP932.
        {"byte-order mark, length in CP932", bom + "\xe3\x81\x82" + std::string(74, 'x'), kRead,
         FIXED_NARROW, 0, 1},
        {"the raw length is tested first", bom + std::string(73, 'x'), kRead, FIXED_NARROW, 0, 0},
        {"no length with the mark or without", bom + std::string(70, 'x'), kNoFormat, FIXED_NARROW, 0, 1},
        // Without the mark: 77 and 119 bytes of UTF-8, 76 and 118 of CP932.
        {"UTF-8 without the mark, narrow", a_utf8 + std::string(74, 'x'), kRead, FIXED_NARROW, 0, 0, 1},
        {"UTF-8 without the mark, wide", std::string(116, 'x') + a_utf8, kRead, FIXED_WIDE, 1, 0, 1},
        {"UTF-8 whose own length fits stays raw", a_utf8 + std::string(73, 'x'), kRead, FIXED_NARROW, 0, 0, 0},
        {"UTF-8 of no length in CP932 either", a_utf8 + std::string(75, 'x'), kNoFormat, FIXED_NARROW, 0, 0, 0},
        {"Shift-JIS is no UTF-8", a_cp932 + std::string(75, 'x'), kNoFormat, FIXED_NARROW, 0, 0, 0},
        {"not valid UTF-8", "\xe3\x81" + std::string(75, 'x'), kNoFormat, FIXED_NARROW, 0, 0, 0},
        {"R2.0", "<SUMMARYSHEET VERSION=R2.0>", kRead, JARL_R2, 0, 0},
        {"R2.1", "<SUMMARYSHEET VERSION=R2.1>", kRead, JARL_R2, 0, 0},
        {"R1.0, any case", "<SummarySheet version=R1.0>", kRead, JARL_R1, 0, 0},
        {"R1.0 quoted", "<SUMMARYSHEET VERSION=\"R1.0\">", kRead, JARL_R1, 0, 0},
        {"no version", "<SUMMARYSHEET>", kRead, JARL_R2, 0, 0},
        {"byte-order mark and R1.0", bom + "<SUMMARYSHEET VERSION=R1.0>", kRead, JARL_R1, 0, 1},
        {"Cabrillo", "START-OF-LOG: 3.0", kRead, CABRILLO, 0, 0},
        {"byte-order mark and Cabrillo", bom + "START-OF-LOG: 3.0", kRead, CABRILLO, 0, 1},
        {"zLog ALL", "zLog for Windows Version 2.8", kRead, ZLOG_ALL, 0, 0},
        {"Cabrillo in lower case", "start-of-log: 3.0", kNoFormat, FIXED_NARROW, 0, 0},
        {"anything else", "QSO list", kNoFormat, FIXED_NARROW, 0, 0},
        {"75 characters", std::string(75, 'x'), kNoFormat, FIXED_NARROW, 0, 0},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFile log;
        Settings settings;
        // The line end is no part of the length that detection measures, so CR LF can be added to
        // each case. The line below has no date and gives no help in finding a format.
        EXPECT_EQ(detect_in(dir, c.first_line + "\r\nrest\n", log, settings), c.result);
        // Where no format is found, settings.log.format is not compared. The layout, the mark and
        // the UTF-8 flag are checked in both outcomes.
        if (c.result == kRead) {
            EXPECT_EQ(settings.log.format, c.format);
        }
        EXPECT_EQ(settings.log.wide_layout, c.wide);
        EXPECT_EQ(settings.log.bom, c.bom);
        EXPECT_EQ(settings.log.utf8, c.utf8);
    }
}

TEST(LogFormatName, TheNamesReportsUse) {
    EXPECT_STREQ(log_format_name(FIXED_NARROW), "fixed-narrow");
    EXPECT_STREQ(log_format_name(FIXED_WIDE), "fixed-wide");
    EXPECT_STREQ(log_format_name(JARL_R2), "jarl-r2");
    EXPECT_STREQ(log_format_name(JARL_R1), "jarl-r1");
    EXPECT_STREQ(log_format_name(CABRILLO), "cabrillo");
    EXPECT_STREQ(log_format_name(ZLOG_ALL), "zlog-all");
}

// ---- whole logs

class ReadTextLog : public ::testing::Test {
protected:
    ReadTextLog() { rig_.settings.console.show_counter = false; }

    // The log read with the defaults, the contest and the options given.
    LogResult read(const std::string& bytes, ContestVariant contest = KCJ,
             const std::vector<const char*>& options = {}) {
        // A test may read several logs with one fixture, so what the last one left goes first.
        // Stations kept from an earlier log would turn the same calls into duplicates, and old
        // console text would spoil the comparisons, which are of the whole output.
        rig_.forget_stations();
        rig_.counters = RunCounters{};
        rig_.console.clear();
        set_defaults(rig_.settings);
        // The order matters: the defaults, then the contest, then the options, so that an option
        // given by a test has the last word.
        set_contest(rig_.settings, contest);
        // parse_arguments gets the arguments as main does, with the program's name first.
        std::vector<const char*> argv = {"talloga"};
        argv.insert(argv.end(), options.begin(), options.end());
        parse_arguments(rig_.settings, static_cast<int>(argv.size()), argv.data());
        // Set once more because set_defaults has written the settings anew since the constructor
        // ran; the counter's text would otherwise be mixed into the console output that the tests
        // compare.
        rig_.settings.console.show_counter = false;
        dir_.write("log.txt", bytes);
        LogFile log;
        EXPECT_TRUE(log.open(dir_.file("log.txt").c_str()));
        // Detection has to come before read_log, which relies on the format and encoding put into
        // the settings. Logs that a test expects to end in WRONG_FORMAT still pass this step:
        // their first line is in order and the fault lies further down.
        EXPECT_EQ(detect_layout(log, rig_.settings), LogResult::READ);
        CheckContext context = rig_.context();
        // A fresh entrant for each log, because the first call stated stands and would hide that
        // of a later log.
        entrant_ = LogEntrant{};
        context.entrant = &entrant_;
        context.findings = findings_;
        // Made last, so that the console text holds what read_log prints and nothing from the
        // steps before it.
        CaptureConsole out(rig_.console);
        return read_log(log, context);
    }

    ScratchDir dir_;
    RunRig rig_;
    LogEntrant entrant_;
    RunFindings* findings_ = nullptr;  // where the findings are kept, if anywhere
};

// The score has a blank in front and its tag is in mixed case, so the tests that use this sheet
// cover both. The summary is closed here; the rows need a LOGSHEET of their own.
const std::string kSummary =
    "<SUMMARYSHEET VERSION=R2.0>\n"
    "<CONTESTNAME>KCJ</CONTESTNAME>\n"
    "<CALLSIGN>JA1ZZZ</CALLSIGN>\n"
    "<TotalScore> 1234</TotalScore>\n"
    "</SUMMARYSHEET>\n";

TEST_F(ReadTextLog, JarlSheetRowsCommentsHeadersAndScore) {
    // Two header rows divide the sheet: below DATE(UTC) the rows are shifted by nine hours,
    // including the zLog ALL row, which is told apart line by line. The row after the closing
    // LOGSHEET tag has to be ignored although it would make a good QSO.
    const std::string log = kSummary +
                            "<LOGSHEET TYPE=R2.0>\n"
                            "DATE TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MLT PTS\n"
                            "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN - 1\n"
                            "# a comment\n"
                            "; another\n"
                            "\n"
                            "  \t\n"
                            "2024-08-17 21:10 7 CW JA1BBB 599 TK 599\n"
                            "DATE(UTC) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo\n"
                            "2024-08-17 12:15 14 CW JA1CCC 599 TK 599 OS\n" +
                            zlog_row("2024/08/17 12:20", "JA1DDD", "TK", "AC", "21", "1") + "\n" +
                            "</LOGSHEET>\n"
                            "2024-08-17 21:30 7 CW JA1EEE 599 TK 599 KN - 1\n";
    EXPECT_EQ(read(log), LogResult::READ);
    // The four rows between the LOGSHEET tags count as read, JA1BBB without its exchange among
    // them. Comments, blank lines and header rows do not count.
    EXPECT_EQ(rig_.counters.lines_read, 4);
    EXPECT_EQ(rig_.counters.qsos_accepted, 3);
    EXPECT_EQ(rig_.console, "form?? ====> 2024-08-17 21:10 7 CW JA1BBB 599 TK 599\n");
    EXPECT_EQ(rig_.counters.score_claimed, 1);
    EXPECT_EQ(rig_.counters.claimed_score, 1234);
    // Below the UTC header, 12:15 and 12:20 are 21:15 and 21:20: minutes 15
    // and 20 of the contest, on 14 and 21 MHz.
    std::vector<std::string> calls;
    for (const StationRecord* record : rig_.stations.order()) {
        calls.push_back(record->base);
        if (calls.back() == "JA1CCC") {
            EXPECT_EQ(record->band_time[3], 15);
        }
        if (calls.back() == "JA1DDD") {
            EXPECT_EQ(record->band_time[4], 20);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"JA1ABC", "JA1CCC", "JA1DDD"}));
}

TEST_F(ReadTextLog, JarlSheetsWithoutAScoreWithoutALogSheetOrUnclosed) {
    const std::string row = "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN 1\n";
    // An empty score tag means that no score was claimed, which score_claimed keeps apart from a
    // claim of 0. A LOGSHEET that is not closed simply ends with the file.
    EXPECT_EQ(read("<SUMMARYSHEET VERSION=R2.0>\n<TOTALSCORE></TOTALSCORE>\n<LOGSHEET>\n" + row), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 1);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(rig_.counters.score_claimed, 0);

    // A row inside the summary sheet does not count as a log: without a LOGSHEET the result is
    // WRONG_FORMAT and no line has been read. The next check finds the same with no rows at all.
    EXPECT_EQ(read("<SUMMARYSHEET VERSION=R2.0>\n" + row + "</SUMMARYSHEET>\n"), LogResult::WRONG_FORMAT);
    EXPECT_EQ(rig_.counters.lines_read, 0);
    EXPECT_EQ(read("<SUMMARYSHEET VERSION=R2.0>\n"), LogResult::WRONG_FORMAT);

    // The tag is found in lower case too, and a log sheet without rows is a log that was read,
    // with a count of zero.
    EXPECT_EQ(read("<SUMMARYSHEET VERSION=R2.0>\n<logsheet>\n"), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 0);
}

TEST_F(ReadTextLog, JarlSheetWithAFixedColumnBody) {
    // A fixed-column header as the first line of the log sheet makes the body fixed-column, while
    // the format stays that of the sheet around it. Its lines then follow the fixed-column rules,
    // where even a line that makes no QSO is counted.
    const std::string log = "<SUMMARYSHEET VERSION=R1.0>\n</SUMMARYSHEET>\n<LOGSHEET TYPE=ZLOG>\n" +
                            log_header(76) + qso_line(NARROW, "2105", "JA1ABC", "KN", "7", "1") +
                            "\nm comment\n" + qso_line(NARROW, "2110", "JA1BBB", "KN", "50", "1") +
                            "\n" +
                            "\n</LOGSHEET>\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.settings.log.format, JARL_R1);
    // The comment counts, as in a fixed-column log, and so does the empty line.
    EXPECT_EQ(rig_.counters.lines_read, 4);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    // 50 MHz is no band of this contest, so the second row is rejected for its band. The empty
    // line gives blank fields and fails at the time, the first check it meets. The comment line
    // prints nothing.
    EXPECT_EQ(rig_.console,
              "band?? ====> 2110,JA1BBB    ,KN,  50,1\n"
              "time?? ====>     ,          ,  ,    , \n");
}

TEST_F(ReadTextLog, ZlogAllFile) {
    // The program's line, the heading, the comment and the blank line are not counted, which
    // leaves three rows. JA1BBB claims 5 points for an area worth 1, and JA1CCC ends before its
    // band, so only the first is accepted.
    const std::string log = "zLog for Windows Version 2.8\n"
                            "Date       Time  Callsign    RSTs ExSent RSTr ExRcvd  Mult  Mult2 "
                            "Band  Mode Pts Memo\n" +
                            zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "7", "1") + "\n" +
                            "; comment\n\n" +
                            zlog_row("2024/08/17 21:06", "JA1BBB", "TK", "KN", "7", "5") + "\n" +
                            "2024/08/17 21:07 JA1CCC\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 3);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(rig_.console,
              "pts ?? ====> 2106,JA1BBB    ,KN,   7,5\n"
              "form?? ====> 2024/08/17 21:07 JA1CCC\n");
}

TEST_F(ReadTextLog, CabrilloQsoLinesOnly) {
    // X-QSO marks a contact that is not to count, so it adds neither to the lines read nor to the
    // notices. The other three are read: one is good, one lacks its exchange, and 18100 kHz lies
    // in no band.
    const std::string log = "START-OF-LOG: 3.0\r\n"
                            "CONTEST: KCJ\r\n"
                            "CALLSIGN: JA1ZZZ\r\n"
                            "QSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN\r\n"
                            "X-QSO:  7012 CW 2024-08-17 1206 JA1ZZZ 599 TK JA1BBB 599 KN\r\n"
                            "\r\n"
                            "QSO:  7012 CW 2024-08-17 1207 JA1ZZZ 599 TK JA1CCC 599\r\n"
                            "QSO: 18100 CW 2024-08-17 1208 JA1ZZZ 599 TK JA1DDD 599 KN\r\n"
                            "END-OF-LOG:\r\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 3);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    // A row that does not form a QSO is shown in its own words with runs of blanks made one, so
    // the two blanks after "QSO:" become one. A row that was split but then rejected is shown by
    // its fields: 1208 UTC as 2108 and the frequency's first four digits as the band.
    EXPECT_EQ(rig_.console,
              "form?? ====> QSO: 7012 CW 2024-08-17 1207 JA1ZZZ 599 TK JA1CCC 599\n"
              "band?? ====> 2108,JA1DDD    ,KN,1810,1\n");
}

// A dashed line under the header is no row; an empty column stays empty
// where the rows line up under the header; rows that do not are split at
// their blanks.
TEST_F(ReadTextLog, LogSheetLinedUpUnderItsHeader) {
    // The first row has no sent number and fits the columns, the second has single blanks and is
    // split at them. The third lacks its exchange whichever way it is split. Lines of dashes or
    // equals signs are passed over without being counted, which leaves three lines read.
    const std::string log = kSummary + "<LOGSHEET TYPE=R2.0>\n" + kLinedUpHeader + "\n" +
                            "---------- ----- ---- ---- ---------- ------- ------ ------ ----- ---\n" +
                            at_columns({{0, "2020-08-15"}, {11, "21:05"}, {17, "7"}, {22, "CW"}, {27, "JA1ABC"},
                                        {38, "599"}, {53, "599"}, {60, "KN"}, {66, "1"}}) +
                            "\n"
                            "2020-08-15 21:06 14 CW JA1BBB 599 TK 599 OS 1\n"
                            "===================\n"
                            "2020-08-15 21:07 21 CW JA1CCC 599 TK 599\n"
                            "</LOGSHEET>\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 3);
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
    EXPECT_EQ(rig_.console, "form?? ====> 2020-08-15 21:07 21 CW JA1CCC 599 TK 599\n");
    // The first row's sent number is blank, so the entrant's comes from the second.
    EXPECT_EQ(entrant_.sent, "TK");
}

// Blank lines and mail text before START-OF-LOG: are no part of the log;
// header lines after the QSO lines still tell the entrant and the score.
TEST_F(ReadTextLog, CabrilloAfterMailTextWithItsHeaderLast) {
    const std::string log = "\r\n"
                            "From: ja1zzz@example.jp\r\n"
                            "CALLSIGN: JA9MAIL\r\n"
                            "\r\n"
                            "START-OF-LOG: 3.0\r\n"
                            "QSO:  7012 CW 2020-08-15 1205 JA1ZZZ 599 TK JA1ABC 599 KN\r\n"
                            "QSO: 14012 CW 2020-08-15 1206 JA1ZZZ 599 TK JA1BBB 599 KN\r\n"
                            "CALLSIGN: JA1ZZZ\r\n"
                            "CATEGORY-OPERATOR: SINGLE-OP\r\n"
                            "CLAIMED-SCORE: 4\r\n"
                            "END-OF-LOG:\r\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.settings.log.format, CABRILLO);
    EXPECT_EQ(rig_.counters.lines_read, 2);
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
    EXPECT_EQ(rig_.console, "");
    // Not the JA9MAIL of the mail text, although that line has the form of a header tag and comes
    // first.
    EXPECT_EQ(entrant_.call, "JA1ZZZ");
    EXPECT_EQ(entrant_.category, "SINGLE-OP");
    EXPECT_EQ(rig_.counters.claimed_score, 4);

    // QSO lines before a second START-OF-LOG: are read: only text before
    // the first is mail.
    EXPECT_EQ(read("START-OF-LOG: 3.0\n"
                   "QSO:  7012 CW 2020-08-15 1205 JA1ZZZ 599 TK JA1ABC 599 KN\n"
                   "START-OF-LOG: 3.0\n"
                   "QSO:  7012 CW 2020-08-15 1206 JA1ZZZ 599 TK JA1BBB 599 KN\n"), LogResult::READ);
    // Both QSO lines count, so the second START-OF-LOG: did not throw away what was read before
    // it.
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
}

// In a text log the whole word is the code and the whole call is the call;
// a row that cannot be taken is shown as the row has it.
TEST_F(ReadTextLog, WholeWordsAndTheRowsOwnText) {
    struct Case {
        const char* name;
        std::string log;
        const char* console;
    };
    const std::string cabrillo = "START-OF-LOG: 3.0\n";
    const std::string r2 = "<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n";
    // "TKX" and "IRTS" must not pass as their first two letters, so each is rejected while the
    // notice shows the cut field. "599 TK599" has the right number of words and fails at the area
    // code; "599TK599" is one word short and so no row at all. In the last case the date has the
    // wrong shape: the notice makes blanks and tabs one blank, shows the control character as "?"
    // and cuts the text after 60 characters, within the word "runs".
    const std::vector<Case> cases = {
        {"the code itself", cabrillo + "QSO:  7012 CW 2020-08-15 1205 JA1ZZZ 599 TK JA1ABC 599 TK\n", ""},
        {"three letters", cabrillo + "QSO:  7012 CW 2020-08-15 1205 JA1ZZZ 599 TK JA1ABC 599 TKX\n",
         "kcj ?? ====> 2105,JA1ABC    ,TK,   7, \n"},
        {"a society's name", cabrillo + "QSO: 14012 CW 2020-08-15 1205 JA1ZZZ 599 TK JA7ABC 599 IRTS\n",
         "kcj ?? ====> 2105,JA7ABC    ,IR,  14, \n"},
        {"run together with the RST", r2 + "2020-08-15 21:05 7 CW JA1ABC 599 TK 599TK599\n",
         "form?? ====> 2020-08-15 21:05 7 CW JA1ABC 599 TK 599TK599\n"},
        {"the number after the RST", r2 + "2020-08-15 21:05 7 CW JA1ABC 599 TK 599 TK599\n",
         "kcj ?? ====> 2105,JA1ABC    ,TK,   7, \n"},
        {"a call of eleven", r2 + "2020-08-15 21:05 7 CW JA1ABC/1234 599 TK 599 TK 1\n",
         "call?? ====> 2105,JA1ABC/123,TK,   7,1\n"},
        {"ADIF STATE of three letters",
         "<CALL:6>JA1ABC<QSO_DATE:8>20200815<TIME_ON:4>1205<BAND:3>40m<STATE:3>TKX<EOR>\n",
         "kcj ?? ====> 2105,JA1ABC    ,TK,   7, \n"},
        // A VHF line has locators where this contest has RSTs and codes.
        {"a VHF line", cabrillo + "QSO: 50 PH 2020-08-15 1204 JA1ZZZ PM95 JA1ABC PM96\n",
         "form?? ====> QSO: 50 PH 2020-08-15 1204 JA1ZZZ PM95 JA1ABC PM96\n"},
        {"a long row, its blanks, tab and control character",
         r2 + "2020-8-15\t21:05 7 CW  JA1ABC 599 TK 599 KN 1 remark \x1b[31m runs on and on and on\n",
         "form?? ====> 2020-8-15 21:05 7 CW JA1ABC 599 TK 599 KN 1 remark ?[31m run...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.log), LogResult::READ);
        EXPECT_EQ(rig_.counters.lines_read, 1);
        // An empty console text in the table means that the row was accepted; a notice means that
        // its one row was rejected.
        EXPECT_EQ(rig_.counters.qsos_accepted, c.console[0] == '\0' ? 1 : 0);
        EXPECT_EQ(rig_.console, c.console);
    }
}

TEST_F(ReadTextLog, CabrilloClaimedScore) {
    struct Case {
        const char* header;
        bool claimed;
        int score;
    };
    // score_claimed tells a claim of 0 from no claim. The tag may be in any case and be followed
    // by a tab, but has to begin the line, so X-CLAIMED-SCORE is another tag. 9999999999 does not
    // fit in a 32-bit int and counts as no claim, not as a wrapped number.
    const std::vector<Case> cases = {
        {"CLAIMED-SCORE: 96", true, 96},
        {"claimed-score:\t1234 ", true, 1234},
        {"CLAIMED-SCORE: 0", true, 0},
        {"CLAIMED-SCORE:", false, 0},
        {"CLAIMED-SCORE: none", false, 0},
        {"CLAIMED-SCORE: 9999999999", false, 0},
        {"X-CLAIMED-SCORE: 96", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(read(std::string("START-OF-LOG: 3.0\n") + c.header +
                       "\nQSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN\n"), LogResult::READ);
        EXPECT_EQ(rig_.counters.score_claimed, c.claimed);
        EXPECT_EQ(rig_.counters.claimed_score, c.score);
    }
}

// A lower-case Japanese call is a Japanese station in every text format:
// with a continent's code it is rejected, not scored 5 points as foreign.
TEST_F(ReadTextLog, LowerCaseCallsAreJapaneseStations) {
    struct Case {
        const char* name;
        std::string log;
    };
    // Each log has two rows: a Japanese call with a continent's code, which has to be rejected,
    // and one with a domestic code, which has to be accepted. If the lower-case prefix were not
    // recognised, the first would be accepted as well and the count would be 2.
    const std::vector<Case> cases = {
        {"R2.x", "<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n"
                 "2024-08-17 21:05 7 CW ja1abc 599 TK 599 as\n"
                 "2024-08-17 21:06 7 cw ja1bbb 599 tk 599 kn\n"},
        {"zLog ALL", "zLog for Windows Version 2.8\n" +
                         zlog_row("2024/08/17 21:05", "ja1abc", "TK", "as", "7", "") + "\n" +
                         zlog_row("2024/08/17 21:06", "ja1bbb", "tk", "kn", "7", "") + "\n"},
        {"Cabrillo", "START-OF-LOG: 3.0\n"
                     "QSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK ja1abc 599 as\n"
                     "QSO:  7012 cw 2024-08-17 1206 ja1zzz 599 tk ja1bbb 599 kn\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.log), LogResult::READ);
        EXPECT_EQ(rig_.counters.qsos_accepted, 1);
        // at(0) needs a station in the list, so a wrong size ends the test before it is used.
        ASSERT_EQ(rig_.stations.size(), 1u);
        EXPECT_STREQ(rig_.stations.at(0)->base, "JA1BBB");
        EXPECT_EQ(entrant_.sent, "TK");
    }
}

// The same rows as UTF-8 and as CP932 give the same fields; a Shift-JIS
// file is never taken for UTF-8, and a fixed-column log is converted only
// when it has a byte-order mark or a UTF-8 header whose length fits only in
// CP932.
TEST_F(ReadTextLog, Utf8FilesAreConvertedToCp932) {
    const std::string kana_utf8 = "\xe3\x83\x88\xe3\x82\xa6";  // トウ
    const std::string expected = "kcj ?? ====> 2105,JA1ABC    ,\x83\x67,   7,1\n";
    const std::string head = "<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n";
    // Both encodings have to give the same notice, byte for byte, with the first kana in CP932: a
    // file without a mark is converted where its bytes are valid UTF-8 and left alone where they
    // are not.
    for (const std::string& kana : {kana_utf8, kKanaCp932}) {
        EXPECT_EQ(read(head + "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 " + kana + " 1\n"), LogResult::READ);
        EXPECT_EQ(rig_.console, expected);
    }
    // With a byte-order mark, a character that CP932 lacks becomes "?".
    EXPECT_EQ(read("\xef\xbb\xbf" + head + "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 \xc3\xa9X 1\n"), LogResult::READ);
    // The letter of two UTF-8 bytes has no place in CP932 and becomes one "?", so the code field
    // holds "?X" and not half of a character.
    EXPECT_EQ(rig_.console, "kcj ?? ====> 2105,JA1ABC    ,?X,   7,1\n");

    // A remark in columns 25-28: unconverted, its UTF-8 moves the area code
    // two columns to the right.
    const std::string line = qso_line(NARROW, "2105", "JA1ABC", "TK", "7", "1") + "\n";
    // Four columns are replaced by the two kana: six bytes in UTF-8, four in CP932. Only the CP932
    // line keeps its later columns where they were.
    const std::string utf8_line = line.substr(0, 24) + kana_utf8 + line.substr(28);
    const std::string cp932_line = line.substr(0, 24) + kKanaCp932 + line.substr(28);
    EXPECT_EQ(read("\xef\xbb\xbf" + log_header(76) + utf8_line), LogResult::READ);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(read(log_header(76) + cp932_line), LogResult::READ);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(read(log_header(76) + utf8_line), LogResult::READ);
    // Read as raw bytes the code stands at 43 instead of 41 and the 7 at 64 instead of 62, so the
    // columns looked at are blank.
    EXPECT_EQ(rig_.console, "kcj ?? ====> 2105,JA1ABC    ,  ,    , \n");
    // "あ" and 74 more: 77 bytes, 76 characters in CP932.
    const std::string a_utf8 = "\xe3\x81\x82";
    // The header's own conversion is what switches the file to UTF-8, so the row below is
    // converted too and its columns are right again.
    EXPECT_EQ(read(a_utf8 + std::string(74, 'x') + "\n" + utf8_line), LogResult::READ);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(rig_.console, "");
    // 76 bytes as they stand: read as they are, as today.
    EXPECT_EQ(read(a_utf8 + std::string(73, 'x') + "\n" + utf8_line), LogResult::READ);
    EXPECT_EQ(rig_.console, "kcj ?? ====> 2105,JA1ABC    ,  ,    , \n");
}

// ---- what a log states of its entrant

struct EntrantCase {
    const char* name;
    std::string log;
    const char* call;
    const char* category;
    const char* sent;
};

class ReadEntrant : public ReadTextLog {
protected:
    // Each log is read with the default contest and has to be read to its end. Whether its QSOs
    // are accepted is not checked, since the entrant is taken from what the log states, not from
    // how it scores.
    void expect_entrants(const std::vector<EntrantCase>& cases) {
        for (const EntrantCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(read(c.log), LogResult::READ);
            EXPECT_EQ(entrant_.call, c.call);
            EXPECT_EQ(entrant_.category, c.category);
            EXPECT_EQ(entrant_.sent, c.sent);
        }
    }
};

TEST_F(ReadEntrant, OfAJarlSummarySheet) {
    const std::string head = "<SUMMARYSHEET VERSION=R2.0>\n";
    // The two rows have different sent numbers, so the tests can see that the first row's is kept
    // and not replaced by the second's.
    const std::string body = "<LOGSHEET TYPE=R2.0>\n"
                             "2024-08-17 21:05 7 CW JA1ABC 599 TK 599 KN 1\n"
                             "2024-08-17 21:06 7 CW JA1BBB 599 KN 599 KN 1\n";
    // The category code is preferred wherever it stands, and the name fills in only where the code
    // is empty. Values lose the blanks around them but keep their case, so "ja1zzz/1" stays in
    // lower case. A tag after the LOGSHEET has begun is no longer part of the summary. A row whose
    // date has the wrong shape forms no QSO, so its "OS" is passed over and the next row gives
    // "KN".
    const std::vector<EntrantCase> cases = {
        {"call, code and sent number",
         head + "<CALLSIGN>JA1ZZZ</CALLSIGN>\n<CATEGORYCODE>XMAH</CATEGORYCODE>\n" + body,
         "JA1ZZZ", "XMAH", "TK"},
        {"the code wins over a name before it",
         head + "<CATEGORYNAME>Single Op</CATEGORYNAME>\n<CATEGORYCODE>XMAH</CATEGORYCODE>\n" + body,
         "", "XMAH", "TK"},
        {"the name where the code is empty",
         head + "<CATEGORYCODE></CATEGORYCODE>\n<categoryname> Single Op </categoryname>\n" +
             "<callsign> ja1zzz/1 </callsign>\n" + body,
         "ja1zzz/1", "Single Op", "TK"},
        {"an operator's call is not the entrant's",
         head + "<OPCALLSIGN>JA1YYY</OPCALLSIGN>\n" + body, "", "", "TK"},
        {"tags of the log sheet are not the sheet's",
         head + body + "<CALLSIGN>JA1ZZZ</CALLSIGN>\n", "", "", "TK"},
        {"the first row that forms a QSO gives the sent number",
         head + "<LOGSHEET>\n2024-8-17 21:04 7 CW JA1AAA 599 OS 599 TK 1\n"
                "2024-08-17 21:05 7 CW JA1ABC 599 KN 599 TK 1\n",
         "", "", "KN"},
        {"a zLog ALL row in the body",
         head + "<LOGSHEET>\n" + zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "7", "1") + "\n",
         "", "", "TK"},
    };
    expect_entrants(cases);
}

TEST_F(ReadEntrant, OfACabrilloHeader) {
    const std::string row = "QSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN\n";
    // The values of the CATEGORY- tags are joined with one blank in the order of the file; an
    // empty one adds nothing, not even a blank. A tag has to match whole, so "CALLSIGNS:" and a
    // bare "CATEGORY:" state nothing. In the last case the sent number stays empty, because an
    // X-QSO line is not looked at and the QSO line lacks its received exchange.
    const std::vector<EntrantCase> cases = {
        {"call, categories joined and the sent exchange",
         "START-OF-LOG: 3.0\nCALLSIGN: JA1ZZZ\nCATEGORY-OPERATOR: SINGLE-OP\n"
         "CATEGORY-BAND: ALL\nCATEGORY-MODE:\nCATEGORY-POWER: LOW \n" + row,
         "JA1ZZZ", "SINGLE-OP ALL LOW", "TK"},
        {"any case, tags after the rows",
         "START-OF-LOG: 3.0\n" + row + "callsign:\tja1zzz\ncategory-operator: SINGLE-OP\n",
         "ja1zzz", "SINGLE-OP", "TK"},
        {"the first call stands",
         "START-OF-LOG: 3.0\nCALLSIGN: JA1ZZZ\nCALLSIGN: JA1YYY\n" + row, "JA1ZZZ", "", "TK"},
        {"neither stated, and a row without its exchange",
         "START-OF-LOG: 3.0\nCALLSIGNS: JA1ZZZ\nCATEGORY: SINGLE\nX-QSO: 7012 CW 2024-08-17 1205 "
         "JA1ZZZ 599 OS JA1ABC 599 KN\nQSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 KN JA1ABC 599\n",
         "", "", ""},
    };
    expect_entrants(cases);
}

TEST_F(ReadEntrant, OfAZlogAllFile) {
    // This format has no header for the entrant, so call and category stay empty, even though the
    // rows name an operator between "%%" signs. The sent number comes from the first row that has
    // one.
    const std::string head = "zLog for Windows Version 2.8\n";
    const std::vector<EntrantCase> cases = {
        {"the sent column",
         head + zlog_row("2024/08/17 21:05", "JA1ABC", "TK", "KN", "7", "1") + "\n" +
             zlog_row("2024/08/17 21:06", "JA1BBB", "KN", "KN", "7", "1") + "\n",
         "", "", "TK"},
        {"blank in the first row",
         head + zlog_row("2024/08/17 21:05", "JA1ABC", "", "KN", "7", "1") + "\n" +
             zlog_row("2024/08/17 21:06", "JA1BBB", "KN", "KN", "7", "1") + "\n",
         "", "", "KN"},
    };
    expect_entrants(cases);
}

// ---- the dates of the rows

// KCJ 2026 runs from 2026-08-15 21:00 to 2026-08-16 20:59 JST, VU from
// 2026-07-18 21:00 to 2026-07-19 14:59, KCWA on 2026-01-11 from 10:00 to
// 19:59. Two rows of other stations inside the window give its day; the
// row of JA9XYZ is the one tried.
struct DateCase {
    const char* name;
    ContestVariant contest;
    std::vector<const char*> options;
    bool cabrillo;     // a Cabrillo row in UTC, else an R2.x row in JST
    const char* when;  // date and time as the row writes them
    const char* reason;  // the rejection, or "" where accepted
    // Of three rows: 3 where the tried row joins the two others, 2 where it is rejected, and 1
    // where -DATE moves the window so that the two others fall outside and the tried row alone is
    // left.
    int accepted;        // the log's accepted QSOs
};

std::string dated_log(const DateCase& c) {
    const bool vu = c.contest == VU;
    const std::string band = vu ? "144" : "7";
    // Two rows are needed to hold the window in place. Without -DATE the day with most rows wins
    // and a tie goes to the earlier one, so a single row of 2026 would lose to a tried row of
    // 2025. One is in the evening and one in the morning after for KCJ and VU; both belong to the
    // window that starts on the first day.
    const std::vector<const char*> anchors =
        c.contest == KCJ ? std::vector<const char*>{"2026-08-15 22:00", "2026-08-16 08:00"}
        : vu             ? std::vector<const char*>{"2026-07-18 22:00", "2026-07-19 08:00"}
                         : std::vector<const char*>{"2026-01-11 12:00", "2026-01-11 13:00"};
    std::string log;
    // This branch writes its own rows for KCJ and does not use anchors or band. when has to be in
    // Cabrillo's form, with no colon in the time.
    if (c.cabrillo) {
        // The anchors in UTC: nine hours earlier, 13:00 and 23:00 of the day before.
        log = "START-OF-LOG: 3.0\n"
              "QSO:  7012 CW 2026-08-15 1300 JA1ZZZ 599 TK JA1AAA 599 KN\n"
              "QSO:  7012 CW 2026-08-15 2300 JA1ZZZ 599 TK JA1BBB 599 KN\n"
              "QSO:  7012 CW " + std::string(c.when) + " JA1ZZZ 599 TK JA9XYZ 599 KN\n";
    } else {
        // The sheet has no header row, so the times are JST as they stand.
        log = "<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n";
        const char* calls[] = {"JA1AAA", "JA1BBB"};
        for (int i = 0; i < 2; ++i)
            log += std::string(anchors[i]) + " " + band + " CW " + calls[i] + " 599 TK 599 KN 1\n";
        log += std::string(c.when) + " " + band + " CW JA9XYZ 599 TK 599 KN 1\n";
    }
    return log;
}

TEST_F(ReadTextLog, RowDatesInsideTheContestsWindow) {
    const std::vector<const char*> none;
    // The window is checked at its first and last minute and one minute beyond. A date that the
    // calendar lacks makes the row form no QSO, and a clock time of 25:00 is reported before the
    // day is looked at. With -DATE=2026-08-16 the Cabrillo row at 1200 UTC is 21:00 JST, the first
    // minute, while the two others, 22:00 on the 15th and 08:00 on the 16th, come too early. An
    // option that is no valid day is ignored, so the busiest day counts again.
    const std::vector<DateCase> cases = {
        {"KCJ first minute", KCJ, none, false, "2026-08-15 21:00", "", 3},
        {"KCJ last minute", KCJ, none, false, "2026-08-16 20:59", "", 3},
        {"KCJ a minute early", KCJ, none, false, "2026-08-15 20:59", "T.OVER", 2},
        {"KCJ a minute late", KCJ, none, false, "2026-08-16 21:00", "T.OVER", 2},
        {"KCJ a year early", KCJ, none, false, "2025-08-15 22:00", "T.OVER", 2},
        {"KCJ slashes in the date", KCJ, none, false, "2026/08/16 03:00", "", 3},
        {"VU first minute", VU, none, false, "2026-07-18 21:00", "", 3},
        {"VU last minute", VU, none, false, "2026-07-19 14:59", "", 3},
        {"VU after its end", VU, none, false, "2026-07-19 15:00", "T.OVER", 2},
        {"VU the next evening", VU, none, false, "2026-07-19 22:00", "T.OVER", 2},
        {"VU a year early", VU, none, false, "2025-07-18 22:00", "T.OVER", 2},
        {"KCWA first minute", KCWA, none, false, "2026-01-11 10:00", "", 3},
        {"KCWA last minute", KCWA, none, false, "2026-01-11 19:59", "", 3},
        {"KCWA the day before", KCWA, none, false, "2026-01-10 12:00", "T.OVER", 2},
        {"KCWA the day after", KCWA, none, false, "2026-01-12 10:00", "T.OVER", 2},
        {"KCWA a year early", KCWA, none, false, "2025-01-11 12:00", "T.OVER", 2},
        // UTC rows: 12:00 UTC is 21:00 JST, 15:00 UTC midnight of the next day.
        {"Cabrillo first minute", KCJ, none, true, "2026-08-15 1200", "", 3},
        {"Cabrillo midnight JST", KCJ, none, true, "2026-08-15 1500", "", 3},
        {"Cabrillo last minute", KCJ, none, true, "2026-08-16 1159", "", 3},
        {"Cabrillo a minute early", KCJ, none, true, "2026-08-15 1159", "T.OVER", 2},
        {"Cabrillo a minute late", KCJ, none, true, "2026-08-16 1200", "T.OVER", 2},
        {"Cabrillo a year early", KCJ, none, true, "2025-08-15 1500", "T.OVER", 2},
        // Dates that the calendar does not have.
        {"30 February", KCJ, none, false, "2026-02-30 22:00", "form??", 2},
        {"29 February of a common year", KCJ, none, false, "2026-02-29 22:00", "form??", 2},
        {"month 13", KCJ, none, false, "2026-13-15 22:00", "form??", 2},
        {"Cabrillo day 32", KCJ, none, true, "2026-08-32 1500", "form??", 2},
        // The checks before the time window's come first; the ones after it
        // come after.
        {"a bad time on another day", KCJ, none, false, "2025-08-15 25:00", "time??", 2},
        // -DATE: the first day is given.
        {"-DATE, its first minute", KCJ, {"-DATE=2026-08-15"}, false, "2026-08-15 21:00", "", 3},
        {"-DATE a year early", KCJ, {"-DATE=2025-08-15"}, false, "2025-08-15 22:00", "", 1},
        {"-date in lower case", KCJ, {"-date=2025-08-15"}, false, "2025-08-16 20:59", "", 1},
        {"-DATE of VU", VU, {"-DATE=2025-07-18"}, false, "2025-07-19 14:59", "", 1},
        {"-DATE of KCWA", KCWA, {"-DATE=2026-01-12"}, false, "2026-01-12 10:00", "", 1},
        {"-DATE: the day after is outside", KCJ, {"-DATE=2026-08-15"}, false, "2026-08-16 21:00",
         "T.OVER", 2},
        {"-DATE of a Cabrillo log", KCJ, {"-DATE=2026-08-16"}, true, "2026-08-16 1200", "", 1},
        // The first of two wins; one that is no day is no option.
        {"two -DATE", KCJ, {"-DATE=2025-08-15", "-DATE=2026-08-15"}, false, "2025-08-15 22:00", "",
         1},
        {"-DATE that is no day", KCJ, {"-DATE=2025-02-29"}, false, "2025-08-15 22:00", "T.OVER", 2},
        {"-DATE with slashes", KCJ, {"-DATE=2025/08/15"}, false, "2025-08-15 22:00", "T.OVER", 2},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(dated_log(c), c.contest, c.options), LogResult::READ);
        EXPECT_EQ(rig_.counters.qsos_accepted, c.accepted);
        const std::string notice = c.reason + std::string(" ====> ");
        // JA9XYZ is the tried row's call and no other row's, so finding it in the console output
        // means that this row was rejected.
        const std::size_t at = rig_.console.find("JA9XYZ");
        if (c.reason[0] == '\0') {
            EXPECT_EQ(at, std::string::npos) << rig_.console;
        } else {
            ASSERT_NE(at, std::string::npos) << rig_.console;
            // The notice begins the console line that names the call.
            const std::size_t line = rig_.console.rfind('\n', at);
            const std::size_t begin = line == std::string::npos ? 0 : line + 1;
            // The reasons in the table have six characters and " ====> " has seven, so 13
            // characters hold the reason and its arrow. A reason of another length would need
            // another number here.
            EXPECT_EQ(rig_.console.substr(begin, 13), notice) << rig_.console;
        }
    }
}

// Outside the window on another day, a row is T.OVER before its other
// faults are looked at; a club station is CLUB?? on any day. (Without
// -DATE the three rows of 2025 would make it the contest's year.)
TEST_F(ReadTextLog, OtherDaysBeforeTheLaterChecks) {
    const std::string log = "<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n"
                            "2026-08-15 22:00 7 CW JA1AAA 599 TK 599 KN 1\n"
                            "2025-08-15 22:00 7 CW JA1BBB 599 TK 599 XX 1\n"
                            "2025-08-15 22:00 50 CW JA1CCC 599 TK 599 KN 1\n"
                            "2025-08-15 22:00 7 CW JA1YAA 599 TK 599 KN 1\n"
                            "2026-08-15 22:10 7 CW JA1AAA 599 TK 599 KN 1\n";
    EXPECT_EQ(read(log, KCJ, {"-DATE=2026-08-15"}), LogResult::READ);
    // The unknown code and the 50 MHz band are not mentioned, because the rows of 2025 fail at the
    // window before those checks. The club station is reported as such though its day is wrong
    // too, so that check comes before the window. The last row is inside the window and is
    // compared with the first, which it repeats.
    EXPECT_EQ(rig_.console,
              "T.OVER ====> 2200,JA1BBB    ,XX,   7,1\n"
              "T.OVER ====> 2200,JA1CCC    ,KN,  50,1\n"
              "CLUB?? ====> 2200,JA1YAA    ,KN,   7,1\n"
              "DUPE!! ====> 2210,JA1AAA    ,KN,   7,1\n");
    EXPECT_EQ(rig_.counters.lines_read, 5);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
}

// Without -DATE the window starts on the day that holds most rows inside
// it, the earlier of two that hold as many; the run keeps the day it used.
TEST_F(ReadTextLog, BusiestDayStartsTheWindow) {
    struct Case {
        const char* name;
        std::vector<const char*> whens;
        const char* start;  // nullptr: no row lies in a window
        int accepted;
    };
    // A KCJ window runs to 20:59 of the next day. 2026-08-16 at 01:00 therefore counts for the
    // 15th, which gives that day two rows against one of 2025, and 03:00 alone makes the 15th the
    // start. In the tie, 22:00 on the 16th is past the end of the 15th's window, so one row is
    // accepted. The two rows of 30 February would win if they counted.
    const std::vector<Case> cases = {
        {"two against one", {"2025-08-15 22:00", "2026-08-16 01:00", "2026-08-15 23:00"}, "2026-08-15", 2},
        {"a tie goes to the earlier", {"2026-08-16 22:00", "2026-08-15 22:00"}, "2026-08-15", 1},
        {"after midnight, the day before", {"2026-08-16 03:00"}, "2026-08-15", 1},
        {"bad dates do not count", {"2026-02-30 22:00", "2026-02-30 23:00", "2026-08-15 22:00"},
         "2026-08-15", 1},
    };
    // One call for each row, so that no row is a duplicate of another; a case may have three rows
    // at most.
    const char* calls[] = {"JA1AAA", "JA1BBB", "JA1CCC"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = "<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n";
        for (std::size_t i = 0; i < c.whens.size(); ++i)
            log += std::string(c.whens[i]) + " 7 CW " + calls[i] + " 599 TK 599 KN 1\n";
        EXPECT_EQ(read(log), LogResult::READ);
        EXPECT_EQ(rig_.counters.qsos_accepted, c.accepted);
        // start_day means something only when dated is set, so the test stops here if no day was
        // found.
        ASSERT_TRUE(rig_.counters.dated);
        EXPECT_EQ(day_text(rig_.counters.start_day), c.start);
    }

    // VU rows that all lie outside its hours give no day.
    EXPECT_EQ(read("<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n"
                   "2026-07-19 16:00 144 CW JA1AAA 599 TK 599 KN 1\n",
                   VU), LogResult::READ);
    // 16:00 is after the VU contest's last minute, 14:59, whichever day is tried, so no window can
    // hold the row. It is rejected and the run is left without a day.
    EXPECT_FALSE(rig_.counters.dated);
    EXPECT_EQ(rig_.console, "T.OVER ====> 1600,JA1AAA    ,KN, 144,1\n");
    // A fixed-column body has no dates.
    EXPECT_EQ(read("<SUMMARYSHEET VERSION=R2.0>\n<LOGSHEET>\n" + log_header(76) +
                   qso_line(NARROW, "2105", "JA1ABC", "KN", "7", "1") + "\n"), LogResult::READ);
    EXPECT_FALSE(rig_.counters.dated);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
}

}  // namespace

// ---- bodies without their header

// The first line, and a dated row below it unless another second line is
// given.
TEST(DetectFormat, BodiesWithoutTheirHeader) {
    struct Case {
        const char* name;
        std::string first_line;
        LogResult result;
        LogFormat format;
        // The usual lines below the first: detection has to pass over a comment and a header row
        // before it finds the dated row that confirms the format.
        std::string rest = "# comment\r\nDATE(UTC) TIME\r\n2024-08-17 12:05 7 CW JA1ABC 599 TK 599 KN\r\n";
    };
    // The heading chooses the format and the row below only has to be dated: with the band named
    // before the call it is R2.x, with the call first or no band at all it is zLog ALL, even
    // though the default row has R2.x form. DATE has to come first and CALLSIGN has to be named in
    // full. "QSO:" is taken in upper case only, unlike the headings.
    const std::vector<Case> cases = {
        {"an R2.x row header", "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo", kRead, JARL_R2},
        {"in UTC, any case", "date(UTC) time band mode callsign", kRead, JARL_R2},
        {"a zLog ALL row header", "Date       Time  Callsign    RSTs ExSent RSTr ExRcvd  Mult  Band  Mode", kRead,
         ZLOG_ALL},
        {"no band named", "DATE TIME CALLSIGN", kRead, ZLOG_ALL},
        {"no call named", "DATE TIME BAND MODE CALL", kNoFormat, FIXED_NARROW},
        {"not first", "TIME DATE BAND MODE CALLSIGN", kNoFormat, FIXED_NARROW},
        {"Cabrillo QSO lines", "QSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN", kRead, CABRILLO},
        {"Cabrillo in lower case", "qso:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN", kNoFormat,
         FIXED_NARROW},
        // 71 characters: a fixed-column length comes first.
        {"a row header of a fixed-column length",
         "DATE(UTC) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS", kRead, FIXED_NARROW},
        // A fixed-column log's header of another length: its rows have no date.
        {"rows without their date", log_header(70).substr(0, 70), kNoFormat, FIXED_NARROW,
         qso_line(NARROW, "2105", "JA1ABC", "KN", "7", "1") + "\n"},
        {"no row at all", "DATE TIME CALLSIGN", kNoFormat, FIXED_NARROW, "\n# comment\n"},
        {"a date of another shape", "DATE TIME CALLSIGN", kNoFormat, FIXED_NARROW, "17/08/2024 21:05 JA1ABC\n"},
        // A log sheet's own forms of the header's rows.
        {"a dashed line under the header", "DATE       TIME  BAND MODE CALLSIGN", kRead, JARL_R2,
         "---------- ----- ---- ---- --------\r\n2024-08-17 21:05 7    CW   JA1ABC\r\n"},
        {"TABs and two figures of the year", "DATE\tTIME\tBAND\tMODE\tCALLSIGN\tRCVD", kRead, JARL_R2,
         "24/08/17\t21:05J\t7\tCW\tJA1ABC\t599KN\r\n"},
        {"one figure of the month", "DATE TIME BAND MODE CALLSIGN", kRead, JARL_R2, "2024/8/17 21:05 7 CW JA1ABC\n"},
        {"a dashed line and no row", "DATE TIME BAND MODE CALLSIGN", kNoFormat, FIXED_NARROW, "---- ---- ----\n"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFile log;
        Settings settings;
        // The first line gets its line end here, which is why the case built from log_header cuts
        // off the line feed.
        EXPECT_EQ(detect_in(dir, c.first_line + "\r\n" + c.rest, log, settings), c.result);
        if (c.result == kRead) {
            EXPECT_EQ(settings.log.format, c.format);
            // headless has to be set for the three formats whose rows can stand without a header.
            // The fixed-column formats begin with a header line of their own and leave it unset.
            EXPECT_EQ(settings.log.headless, c.format == JARL_R2 || c.format == ZLOG_ALL || c.format == CABRILLO);
        }
        // Whatever the format, the log is left after its first line.
        EXPECT_EQ(log.line_number(), 1u);
    }
}

// The first line is a header row, or the first QSO, and keeps its number.
TEST_F(ReadTextLog, JarlRowsWithoutTheSheets) {
    // The first line is a header row and sets the times to UTC, as it would inside a LOGSHEET; the
    // later "(JST)" header sets them back, so 21:15 and the zLog ALL row below it are not shifted.
    // The four rows count as read, the two headers and the comment do not.
    const std::string log = "DATE(UTC) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo PTS\r\n"
                            "2024-08-17 12:05 7 CW JA1ABC 599 KN 599 TK 1\r\n"
                            "2024-08-17 12:10 14 CW JA1BBB 599 KN 599\r\n"
                            "# comment\r\n"
                            "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo\r\n"
                            "2024-08-17 21:15 21 CW JA1CCC 599 KN 599 OS\r\n" +
                            zlog_row("2024/08/17 21:20", "JA1DDD", "KN", "AC", "28", "1") + "\r\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.settings.log.format, JARL_R2);
    EXPECT_EQ(rig_.counters.lines_read, 4);
    EXPECT_EQ(rig_.counters.qsos_accepted, 3);
    // Without a summary sheet there is nothing that could state a score or the entrant's call. The
    // sent number still comes from the rows.
    EXPECT_EQ(rig_.counters.score_claimed, 0);
    EXPECT_EQ(rig_.console, "form?? ====> 2024-08-17 12:10 14 CW JA1BBB 599 KN 599\n");
    EXPECT_EQ(entrant_.call, "");
    EXPECT_EQ(entrant_.sent, "KN");
    // 12:05 UTC is minute 5; below the JST header 21:15 is minute 15.
    for (const StationRecord* record : rig_.stations.order()) {
        if (std::string(record->base) == "JA1ABC") {
            EXPECT_EQ(record->band_time[2], 5);
        }
        if (std::string(record->base) == "JA1CCC") {
            EXPECT_EQ(record->band_time[4], 15);
        }
    }
}

TEST_F(ReadTextLog, CabrilloQsoLinesWithoutTheirHeader) {
    const std::string log = "QSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 KN\n"
                            "QSO:  7012 CW 2024-08-17 1206 JA1ZZZ 599 TK JA1ABC 599 KN\n"
                            "QSO: 14012 CW 2024-08-17 1207 JA1ZZZ 599 TK JA1BBB 599\n";
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.settings.log.format, CABRILLO);
    // The first line is a QSO of its own and has to be counted, although detection has already
    // read it. The second row repeats its station on the same band and the third lacks its
    // exchange, so one of the three is accepted.
    EXPECT_EQ(rig_.counters.lines_read, 3);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(rig_.console,
              "DUPE!! ====> 2106,JA1ABC    ,KN,   7,1\n"
              "form?? ====> QSO: 14012 CW 2024-08-17 1207 JA1ZZZ 599 TK JA1BBB 599\n");
    EXPECT_EQ(entrant_.sent, "TK");
    // A first line rejected keeps its own number; UTF-8 there converts the
    // whole file.
    RunFindings findings;
    // With a place to keep them, the run records its findings with their line numbers, which the
    // console text does not show.
    findings_ = &findings;
    EXPECT_EQ(read("QSO:  7012 CW 2024-08-17 1205 JA1ZZZ 599 TK JA1ABC 599 \xe3\x83\x88\n"
                   "QSO:  7012 CW 2024-08-17 1206 JA1ZZZ 599 TK JA1BBB 599 KN\n"), LogResult::READ);
    // findings is local to this test, so the fixture must not go on pointing to it.
    findings_ = nullptr;
    // The kana is E3 83 88 in UTF-8 and 83 67 in CP932, and 67h is the letter "g", so the code
    // field shows the converted bytes. This proves that the first line, read during detection, was
    // converted as well.
    EXPECT_EQ(rig_.console, "kcj ?? ====> 2105,JA1ABC    ,\x83g,   7, \n");
    std::vector<std::uint32_t> lines;
    findings.visit([&](const RunFindings::Finding& f) { lines.push_back(f.line); });
    EXPECT_EQ(lines, std::vector<std::uint32_t>{1});
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
}
