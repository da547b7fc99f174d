// The log reader: fields at fixed columns, layout detection from the first
// line, and reading a whole log line by line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "platform.h"
#include "../read/readers.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"

namespace {

// Puts text at a 1-based column, growing the line with blanks as needed.
void place(std::string& line, std::size_t column, const std::string& text) {
    // The line only ever grows: column 8 with 17 characters needs 8 - 1 + 17 = 24 bytes. A longer
    // line keeps its length, so text can be placed over dots or over earlier text.
    if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
    line.replace(column - 1, text.size(), text);
}

std::string as_text(const char* field, std::size_t size) {
    // A missing terminator is reported without ending the test, since a fatal ASSERT cannot stand
    // in a function that returns a value; strnlen below then still stays inside the field.
    EXPECT_NE(std::memchr(field, '\0', size), nullptr) << "field without terminator";
    return std::string(field, strnlen(field, size));
}

// One cut of a line and the fields expected from it. A field that the cut reaches is expected
// shortened, and one that lies wholly behind the cut is expected empty.
struct FieldCase {
    std::size_t length;  // the line is cut to this many characters
    const char* time;
    const char* call;
    const char* area_code;
    const char* band;
    const char* points;
};

void expect_fields(const std::string& line, LogLayout layout, const FieldCase& c) {
    SCOPED_TRACE(c.length);
    QsoFields fields;
    std::memset(&fields, 'q', sizeof fields);  // no terminators left from before
    // The view ends at the cut, but the rest of the line still follows it in memory. A reader that
    // went by fixed columns and not by the view's length would pick up those characters and fail
    // the comparison.
    take_fields(std::string_view(line).substr(0, c.length), layout, fields);
    EXPECT_EQ(as_text(fields.time, sizeof fields.time), c.time);
    EXPECT_EQ(as_text(fields.call, sizeof fields.call), c.call);
    EXPECT_EQ(as_text(fields.area_code, sizeof fields.area_code), c.area_code);
    EXPECT_EQ(as_text(fields.band, sizeof fields.band), c.band);
    EXPECT_EQ(as_text(fields.points, sizeof fields.points), c.points);
}

// Dots everywhere and markers right beside each field, so that a field read
// one column off picks up something visible.
TEST(TakeFields, NarrowColumnsOfLinesOfSeveralLengths) {
    std::string line(76, '.');
    place(line, 1, "X");
    // The opening marker is at column 8, so the time takes columns 9 to 12, the bar 13, the call
    // 14 to 23 and the closing marker 24. The other markers likewise put the area code at 41, the
    // band at 59 and the points at 69.
    place(line, 8, "<2101|JA1ABC/1 Z>");
    place(line, 40, "<TK>");
    place(line, 58, "< 3.5>");
    place(line, 68, "<1>");
    ASSERT_EQ(line.size(), 76u);
    // The lengths lie around the field edges. Cut at 61, the band keeps columns 59 to 61 and reads
    // " 3."; cut at 20, the call keeps columns 14 to 20 and reads "JA1ABC/". Points need 69
    // characters, so 68 gives none.
    const std::vector<FieldCase> cases = {
        {76, "2101", "JA1ABC/1 Z", "TK", " 3.5", "1"},
        {69, "2101", "JA1ABC/1 Z", "TK", " 3.5", "1"},
        {68, "2101", "JA1ABC/1 Z", "TK", " 3.5", ""},
        {62, "2101", "JA1ABC/1 Z", "TK", " 3.5", ""},
        {61, "2101", "JA1ABC/1 Z", "TK", " 3.", ""},
        {59, "2101", "JA1ABC/1 Z", "TK", " ", ""},
        {58, "2101", "JA1ABC/1 Z", "TK", "", ""},
        {42, "2101", "JA1ABC/1 Z", "TK", "", ""},
        {41, "2101", "JA1ABC/1 Z", "T", "", ""},
        {40, "2101", "JA1ABC/1 Z", "", "", ""},
        {23, "2101", "JA1ABC/1 Z", "", "", ""},
        {20, "2101", "JA1ABC/", "", "", ""},
        {14, "2101", "J", "", "", ""},
        {13, "2101", "", "", "", ""},
        {11, "210", "", "", "", ""},
        {9, "2", "", "", "", ""},
        {8, "", "", "", "", ""},
        {1, "", "", "", "", ""},
        {0, "", "", "", "", ""},
    };
    for (const FieldCase& c : cases) expect_fields(line, NARROW, c);
}

TEST(TakeFields, WideColumnsIgnoreTheNarrowOnes) {
    std::string line(118, '.');
    place(line, 8, "<2101|JA1ABC/1 Z>");
    // These decoys sit where the narrow layout has its fields. Reading any of them would put an N
    // or a 9 into a result.
    place(line, 41, "NN");    // narrow area code
    place(line, 59, "9999");  // narrow band
    place(line, 69, "9");     // narrow points
    // This has to come after the narrow band: "9999" fills columns 59 to 62 and the marker with
    // the area code fills 61 to 64. In the other order the nines would wipe out the marker and the
    // T at column 62.
    place(line, 61, "<TK>");
    place(line, 100, "< 3.5>");
    place(line, 110, "<1>");
    ASSERT_EQ(line.size(), 118u);
    // Time and call stay at their narrow columns; the area code moves to 62, the band to 101 and
    // the points to 111. Length 102 therefore leaves two characters of the band, " 3", and length
    // 100 leaves none.
    const std::vector<FieldCase> cases = {
        {118, "2101", "JA1ABC/1 Z", "TK", " 3.5", "1"},
        {111, "2101", "JA1ABC/1 Z", "TK", " 3.5", "1"},
        {110, "2101", "JA1ABC/1 Z", "TK", " 3.5", ""},
        {104, "2101", "JA1ABC/1 Z", "TK", " 3.5", ""},
        {102, "2101", "JA1ABC/1 Z", "TK", " 3", ""},
        {100, "2101", "JA1ABC/1 Z", "TK", "", ""},
        {69, "2101", "JA1ABC/1 Z", "TK", "", ""},
        {63, "2101", "JA1ABC/1 Z", "TK", "", ""},
        {62, "2101", "JA1ABC/1 Z", "T", "", ""},
        {61, "2101", "JA1ABC/1 Z", "", "", ""},
        {42, "2101", "JA1ABC/1 Z", "", "", ""},
        {23, "2101", "JA1ABC/1 Z", "", "", ""},
    };
    for (const FieldCase& c : cases) expect_fields(line, WIDE, c);
}

TEST(TakeFields, ShiftJisBytesTakeOneColumnEach) {
    std::string line;
    place(line, 1, "\x82\xa0\x82\xa0\x82\xa0\x82\xa0");  // four full-width characters
    place(line, 9, "2101");
    // Nine letters and digits fill columns 14 to 22, so the tenth byte of the call is the lead
    // byte \x82 alone. The reader counts bytes and cuts the character in two; the one-byte points
    // field at 69 does the same.
    place(line, 14, "JA1ABCDEF\x82\xa0");  // the last character straddles column 23/24
    place(line, 41, "\x93\x8c");
    place(line, 59, "\x82\x56\x82\x6c");
    place(line, 69, "\x82\x50");
    expect_fields(line, NARROW,
                  {line.size(), "2101", "JA1ABCDEF\x82", "\x93\x8c", "\x82\x56\x82\x6c", "\x82"});
}

// What detection gives: a format, or none that can be read.
constexpr LogResult kRead = LogResult::READ;
constexpr LogResult kNoFormat = LogResult::FAILED;

// ---- detect_layout

struct LayoutCase {
    const char* name;
    std::string bytes;
    LogResult result;
    // Expected wide_layout after detection: 1 for the wide layout, 0 for the narrow one. It is
    // also 0 where no format is found, the value the settings hold after set_defaults.
    int wide;
    bool second_line;  // "NEXT" follows the first line
};

// The filler has no blanks, digits or field contents, so nothing but the length can decide the
// layout.
std::string first_line(std::size_t length) { return std::string(length, 'x'); }

TEST(DetectLayout, FirstLineLengthChoosesTheLayout) {
    const std::string next = "NEXT\n";
    // Lengths 71 and 76 give the narrow layout, 113, 118 and 132 the wide one, and their
    // neighbours give none. Carriage returns do not count: 70 characters and a CR make 71 bytes
    // and are still refused. Ctrl-Z ends the line and the file, so 40 characters before it are a
    // line of 40 with nothing after it.
    const std::vector<LayoutCase> cases = {
        {"71", first_line(71) + "\n" + next, kRead, 0, true},
        {"76", first_line(76) + "\n" + next, kRead, 0, true},
        {"113", first_line(113) + "\n" + next, kRead, 1, true},
        {"118", first_line(118) + "\n" + next, kRead, 1, true},
        {"132", first_line(132) + "\n" + next, kRead, 1, true},
        {"0", "\n" + next, kNoFormat, 0, true},
        {"70", first_line(70) + "\n" + next, kNoFormat, 0, true},
        {"72", first_line(72) + "\n" + next, kNoFormat, 0, true},
        {"75", first_line(75) + "\n" + next, kNoFormat, 0, true},
        {"77", first_line(77) + "\n" + next, kNoFormat, 0, true},
        {"112", first_line(112) + "\n" + next, kNoFormat, 0, true},
        {"119", first_line(119) + "\n" + next, kNoFormat, 0, true},
        {"131", first_line(131) + "\n" + next, kNoFormat, 0, true},
        {"133", first_line(133) + "\n" + next, kNoFormat, 0, true},
        {"71 CR LF", first_line(71) + "\r\n" + next, kRead, 0, true},
        {"118 CR LF", first_line(118) + "\r\n" + next, kRead, 1, true},
        {"70 CR LF", first_line(70) + "\r\n" + next, kNoFormat, 0, true},
        {"71 with a CR inside", first_line(30) + "\r" + first_line(41) + "\n" + next, kRead, 0, true},
        {"76 without line feed", first_line(76), kRead, 0, false},
        {"empty file", "", kNoFormat, 0, false},
        {"Ctrl-Z first", "\x1a" + first_line(76) + "\n" + next, kNoFormat, 0, false},
        {"Ctrl-Z inside", first_line(40) + "\x1a" + first_line(36) + "\n" + next, kNoFormat, 0, false},
    };
    ScratchDir dir;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("log.txt", c.bytes);
        LogFile log;
        ASSERT_TRUE(log.open(dir.file("log.txt").c_str()));
        Settings settings;
        set_defaults(settings);
        EXPECT_EQ(detect_layout(log, settings), c.result);
        EXPECT_EQ(settings.log.wide_layout, c.wide);
        // The first line is gone, its line feed too.
        std::string line;
        std::size_t length = 0;
        // The next read must give the second line even when the format was refused, as detection
        // takes exactly one line in either case. Where the file had only one line, or Ctrl-Z ended
        // it, the read must fail.
        EXPECT_EQ(log.read_line(line, 200, length), c.second_line);
        if (c.second_line) {
            EXPECT_EQ(line, "NEXT");
        }
    }
}

// Lines read back from a file of many blocks: carriage returns anywhere,
// among them at block ends, a line longer than a block, and a Ctrl-Z that
// ends the file. The expected lines come from the bytes by the rule itself.
TEST(ReadLine, LinesAcrossManyBlocks) {
    std::string bytes;
    for (int i = 0; i < 9000; ++i) {
        // 37 and 140 have no common factor, so the lengths run through every value from 0 to 139.
        // Some lines are thus empty and some are longer than the 128 characters asked for below.
        std::string line(static_cast<std::size_t>(i * 37 % 140), static_cast<char>('a' + i % 26));
        if (i % 3 == 0) line.insert(line.size() / 2, "\r");
        if (i % 5 == 0) line += "\r\r";
        bytes += line + (i % 4 ? "\r\n" : "\n");
        // 200,000 characters are more than three blocks of 64 KiB, so this line cannot be taken
        // from one block or from two neighbouring ones.
        if (i == 4000) bytes += std::string(200000, 'L') + "\r\n";
        // The thousand carriage returns vanish, and the two line feeds after them make two empty
        // lines.
        if (i % 1000 == 999) bytes += std::string(1000, '\r') + "\n\n";
    }
    bytes += "last\r\r";
    // The Ctrl-Z is a literal of its own because a hex escape takes every hex digit that follows,
    // and the "a" of "after" is one.
    const std::string ended = bytes + "\x1a" + "after the end\n";

    // Built from the bytes before the Ctrl-Z: CRs are dropped and each LF ends a line. Nothing
    // behind the Ctrl-Z is expected, so any of it that is read shows up as a line too many.
    std::vector<std::string> expected;
    std::string line;
    for (char c : bytes) {
        if (c == '\r') continue;
        if (c == '\n') {
            expected.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // "last" has no line feed, so the loop leaves it unpushed; the reader has to deliver it as a
    // line all the same.
    expected.push_back(line);

    ScratchDir dir;
    dir.write("log.txt", ended);
    LogFile log;
    ASSERT_TRUE(log.open(dir.file("log.txt").c_str()));
    std::string got;
    std::size_t length = 0;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        ASSERT_TRUE(log.read_line(got, 128, length)) << "line " << n;
        // The length is that of the whole line, while the text is cut to the 128 characters asked
        // for. The line of 200,000 must report 200,000 and give 128, and the next read must start
        // at the following line and not in the rest of this one.
        ASSERT_EQ(length, expected[n].size()) << "line " << n;
        ASSERT_EQ(got, expected[n].substr(0, 128)) << "line " << n;
    }
    EXPECT_FALSE(log.read_line(got, 128, length));
    // Asked again after the end, the reader must go on saying that there is no line.
    EXPECT_FALSE(log.read_line(got, 128, length));
}

// Reads the bytes back as a log, line by line, to the end.
void expect_lines(const ScratchDir& dir, const std::string& bytes, const std::vector<std::string>& expected) {
    dir.write("log.txt", bytes);
    LogFile log;
    ASSERT_TRUE(log.open(dir.file("log.txt").c_str()));
    std::vector<std::string> lines;
    // next_line gives a view, so each line is copied into the vector at once; the comparison after
    // the loop then does not depend on how long a view stays valid.
    std::string_view line;
    while (log.next_line(line)) lines.emplace_back(line);
    // The loop ends on false, which alone does not tell the end of the log from a failed read.
    EXPECT_FALSE(log.failed());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(log.line_number(), expected.size());
}

// Every line end and carriage return at each place around the end of the
// first block read (64 KiB): a long line fills the block up to a few bytes
// before or after its end.
TEST(ReadLine, LineEndsAroundTheEndOfABlock) {
    struct Case {
        const char* name;
        std::string tail;                // after the long line
        std::vector<std::string> lines;  // read from the tail
    };
    // A CR is dropped wherever it stands, also before a blank. Text without a final LF is still a
    // line, but CRs alone after the last LF are not: "ab\n\r\r" gives one line.
    const std::vector<Case> cases = {
        {"LF", "ab\ncd\n", {"ab", "cd"}},
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"CR CR LF", "ab\r\r\ncd\n", {"ab", "cd"}},
        {"CR inside", "a\rb\r\ncd\n", {"ab", "cd"}},
        {"CR before a blank", "ab\r \r\ncd\n", {"ab ", "cd"}},
        {"empty lines", "\r\n\n\r\r\nab\n", {"", "", "", "ab"}},
        {"CR ends the file", "ab\r", {"ab"}},
        {"no LF at the end", "ab\r\ncd", {"ab", "cd"}},
        {"only CRs after the last LF", "ab\n\r\r", {"ab"}},
    };
    constexpr std::size_t kBlock = 1 << 16;
    ScratchDir dir;
    for (const Case& c : cases) {
        for (std::size_t shift = 0; shift < 20; ++shift) {
            SCOPED_TRACE(std::string(c.name) + ", shift " + std::to_string(shift));
            // With its LF the long line takes 65,526 to 65,545 bytes. At shift 0 the tail starts
            // ten bytes before the block's end, and no tail is longer than nine; at shift 10 the
            // block ends right after the LF; at shift 11 that LF opens the next block. In between,
            // the end falls at each place in the tail.
            const std::string long_line(kBlock - 11 + shift, 'x');
            std::vector<std::string> lines = {long_line};
            lines.insert(lines.end(), c.lines.begin(), c.lines.end());
            expect_lines(dir, long_line + "\n" + c.tail, lines);
        }
    }
}

// Lines mostly of one length, as logs are, and the lines that break the
// pattern: every line ends where its own first LF is.
TEST(ReadLine, LinesOfOneLengthAndTheOnesThatDiffer) {
    struct Case {
        const char* name;
        std::string tail;                // after three lines of twenty a's
        std::vector<std::string> lines;  // read from the tail
    };
    const std::string a20(20, 'a');
    // In the lines before, the CR is at offset 20 and the LF at 21. "abc", CR, LF and fifteen y's
    // take 20 bytes, so the second line's CR and LF land on just those offsets, although the first
    // line ended at offset 4. A reader that looks only where the last line ended would join the
    // two.
    const std::vector<Case> cases = {
        {"the same length", a20 + "\r\n" + a20 + "\n", {a20, a20}},
        {"shorter, a CR where the line before ended", "abc\r\n" + std::string(15, 'y') + "\r\n",
         {"abc", std::string(15, 'y')}},
        {"shorter, an LF where the line before ended", "abc\n" + std::string(16, 'y') + "\n",
         {"abc", std::string(16, 'y')}},
        {"longer", std::string(30, 'b') + "\r\n", {std::string(30, 'b')}},
        {"a CR inside", std::string(10, 'c') + "\r" + std::string(9, 'c') + "\r\n",
         {std::string(19, 'c')}},
        {"a CR first", "\r" + std::string(19, 'c') + "\r\n", {std::string(19, 'c')}},
        {"an empty line", "\r\n" + std::string(17, 'd') + "\r\n", {"", std::string(17, 'd')}},
        {"LF LF at the same place", a20 + "\n\n", {a20, ""}},
        {"sixteen, then seventeen", std::string(16, 'e') + "\r\n" + std::string(17, 'e') + "\r\n",
         {std::string(16, 'e'), std::string(17, 'e')}},
        {"no LF at the end", std::string(20, 'f'), {std::string(20, 'f')}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = {a20, a20, a20};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        expect_lines(dir, a20 + "\r\n" + a20 + "\r\n" + a20 + "\r\n" + c.tail, lines);
    }
}

// ---- read_log

// QSO lines of 76 and 118 characters, the band at the left of its columns.
std::string narrow(const std::string& time, const std::string& call, const std::string& area,
                   const std::string& band, char points) {
    // The points are at column 69, and seven blanks after them make 76 characters. The heads below
    // are built here too, and detect_layout takes them as narrow only at such a length.
    return qso_line(NARROW, time, call, area, pad(band, 4), std::string(1, points), pad("", 7));
}

std::string wide(const std::string& time, const std::string& call, const std::string& area,
                 const std::string& band, char points) {
    // Here the points are at column 111, and the seven blanks bring the line to 118, a length of
    // the wide layout.
    return qso_line(WIDE, time, call, area, pad(band, 4), std::string(1, points), pad("", 7));
}

// A club station's line: rejected if it were ever checked.
const std::string kNarrowHead = narrow("2101", "JA1YAA", "TK", "7", '1') + "\n";
const std::string kWideHead = wide("2101", "JA1YAA", "TK", "7", '1') + "\n";

// Three different stations, so none of these lines is a duplicate of another when they share a
// log.
const std::string kA = narrow("2101", "JA1AAA", "TK", "7", '1');
const std::string kB = narrow("2105", "JA1BBB", "KN", "7", '1');
const std::string kC = narrow("2110", "JA1CCC", "OS", "14", '1');

class ReadLog : public ::testing::Test {
protected:
    // With the counter off, the console text holds just the messages about rejected lines, and
    // tests can compare it whole. The counter tests switch it on themselves.
    ReadLog() { rig_.settings.console.show_counter = false; }

    // Forgets the stations and counts of an earlier read.
    void start_over() {
        // The cases work the same calls on the same bands; with the stations kept, a line accepted
        // in one case would meet its own earlier QSO in the next.
        rig_.forget_stations();
        rig_.counters = RunCounters{};
        log_.close();
    }

    // Writes the log, recognises its layout and reads it.
    LogResult read(const std::string& bytes, long heap_limit = -1) {
        dir_.write("log.txt", bytes);
        EXPECT_TRUE(log_.open(dir_.file("log.txt").c_str()));
        // Detection comes before the context and the reading: it sets the layout in the settings
        // and takes the first line. The head is therefore not among the lines that read_log
        // counts.
        EXPECT_EQ(detect_layout(log_, rig_.settings), LogResult::READ);
        CheckContext context = rig_.context();
        rig_.console.clear();
        CaptureConsole out(rig_.console);
        // Declared last, so the limit covers read_log and not the writing, opening and detection
        // before it. On return it is lifted before the capture ends.
        HeapLimit heap(heap_limit);
        return read_log(log_, context);
    }

    ScratchDir dir_;
    LogFile log_;
    RunRig rig_;
};

struct ReadCase {
    const char* name;
    std::string body;  // everything after the first line
    // Lines after the head, with comments, empty lines and rejected lines included.
    int lines_read;
    int qsos_accepted;
    std::string console;
};

TEST_F(ReadLog, EachLineStandsOnItsOwn) {
    std::string cr_replaces = kA;
    // The time now starts at column 8, so column 9 onward reads "101", and the area code shows
    // only its K. A CR that is added, as in the next line, shifts nothing once dropped, and that
    // QSO is accepted.
    cr_replaces[4] = '\r';  // column 5 goes, everything after it moves left
    std::string cr_inserted = kB;
    cr_inserted.insert(20, "\r");
    // A small m or a semicolon in column 1 makes a comment, a capital M does not: of the five
    // comment-case lines one is accepted. A line cut by Ctrl-Z after 30 characters is still
    // counted and rejected for its missing area code, while the line behind it is never read.
    const std::vector<ReadCase> cases = {
        {"first line only", "", 0, 0, ""},
        {"comment lines",
         "m" + kA.substr(1) + "\n;" + kB.substr(1) + "\nM" + kC.substr(1) + "\nm\n;\n", 5, 1, ""},
        {"empty lines", kA + "\n\n" + kB + "\n\r\n" + kC + "\n", 5, 3,
         "time?? ====>     ,          ,  ,    , \n"
         "time?? ====>     ,          ,  ,    , \n"},
        {"short line", kA.substr(0, 30) + "\n" + kB + "\n", 2, 1,
         "kcj ?? ====> 2101,JA1AAA    ,  ,    , \n"},
        {"line ending before its points", kA.substr(0, 68) + "\n" + kB + "\n", 2, 1,
         "pts ?? ====> 2101,JA1AAA    ,TK,7   , \n"},
        {"long line", kA + std::string(300, 'x') + "\n" + kB + "\n", 2, 2, ""},
        {"carriage returns", cr_replaces + "\n" + cr_inserted + "\n", 2, 1,
         "time?? ====> 101 ,A1AAA     ,K ,    , \n"},
        {"CR LF line ends", kA + "\r\n" + kB + "\r\n", 2, 2, ""},
        {"Ctrl-Z between lines", kA + "\n\x1a" + kB + "\n", 1, 1, ""},
        {"Ctrl-Z inside a line", kA + "\n" + kB.substr(0, 30) + "\x1a" + kB.substr(30) + "\n" + kC,
         2, 1, "kcj ?? ====> 2105,JA1BBB    ,  ,    , \n"},
        {"last line without line feed", kA + "\n" + kB, 2, 2, ""},
        {"short last line without line feed", kA + "\n" + kB.substr(0, 12), 2, 1,
         "kcj ?? ====> 2105,          ,  ,    , \n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        EXPECT_EQ(read(kNarrowHead + c.body), LogResult::READ);
        EXPECT_EQ(rig_.counters.lines_read, c.lines_read);
        EXPECT_EQ(rig_.counters.qsos_accepted, c.qsos_accepted);
        EXPECT_EQ(rig_.console, c.console);
    }
}

TEST_F(ReadLog, CommentLineIsNeitherCheckedNorRegistered) {
    EXPECT_EQ(read(kNarrowHead + "m" + kA.substr(1) + "\nM" + kC.substr(1) + "\n"), LogResult::READ);
    // Fatal on a wrong size, because the next line dereferences the first entry. Only the M line
    // may have left a station.
    ASSERT_EQ(rig_.stations.order().size(), 1u);
    EXPECT_STREQ((*rig_.stations.order().begin())->base, "JA1CCC");
}

TEST_F(ReadLog, WideLayoutTakesTheWideColumns) {
    // Cut at 70, the second line still has its area code at 62 and 63 but neither band nor points;
    // the band is what gets reported. The third has all its fields and is refused for the band
    // "10G".
    const std::string body = wide("2101", "JA1AAA", "TK", "7", '1') + "\n" +
                             wide("2103", "JA1XYZ", "TK", "7", '1').substr(0, 70) + "\n" +
                             wide("2105", "JA1BBB", "KN", "10G", '1') + "\n";
    EXPECT_EQ(read(kWideHead + body), LogResult::READ);
    EXPECT_EQ(rig_.settings.log.wide_layout, 1);
    EXPECT_EQ(rig_.counters.lines_read, 3);
    EXPECT_EQ(rig_.counters.qsos_accepted, 1);
    EXPECT_EQ(rig_.console,
              "band?? ====> 2103,JA1XYZ    ,TK,    , \n"
              "band?? ====> 2105,JA1BBB    ,KN,10G ,1\n");
}

TEST_F(ReadLog, CounterIsRewrittenAfterEachLine) {
    const std::string log = kNarrowHead + kA + "\n\n;\n";
    rig_.settings.console.show_counter = 1;
    EXPECT_EQ(read(log), LogResult::READ);
    // The message for the empty second line comes before its count, so a line is checked first and
    // counted after. The comment line moves the counter without a message.
    EXPECT_EQ(rig_.console,
              "     1 Data read\r"
              "time?? ====>     ,          ,  ,    , \n"
              "     2 Data read\r"
              "     3 Data read\r");

    // -! silences the counter but not the rejected lines.
    start_over();
    rig_.settings.console.show_counter = 0;
    EXPECT_EQ(read(log), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 3);
    EXPECT_EQ(rig_.console, "time?? ====>     ,          ,  ,    , \n");
}

TEST_F(ReadLog, CounterGrowsPastFourDigits) {
    rig_.settings.console.show_counter = 1;
    std::string body;
    for (int i = 0; i < 10000; ++i) body += ";\n";
    EXPECT_EQ(read(kNarrowHead + body), LogResult::READ);
    EXPECT_EQ(rig_.counters.lines_read, 10000);
    EXPECT_EQ(rig_.console.substr(0, 34), "     1 Data read\r     2 Data read\r");
    EXPECT_NE(rig_.console.find("   999 Data read\r  1000 Data read\r"), std::string::npos);
    // Up to 9999 an entry takes 17 characters: six for the number, ten for " Data read" and the
    // CR. The number 10000 needs a seventh, so the last entry has 18, and the last two together
    // have the 35 compared below.
    EXPECT_EQ(rig_.console.size(), 9999u * 17 + 18);
    EXPECT_EQ(rig_.console.substr(rig_.console.size() - 35),
              "  9999 Data read\r  10000 Data read\r");
}

TEST_F(ReadLog, NoMemoryForANewStationStopsReadingAndClosesTheLog) {
    // With a limit of 1 the first station still gets its memory. The comment needs none, and
    // JA1AAA on 14 MHz adds to a station already there; JA1BBB is the first to need another, and
    // reading stops there, before JA1CCC. That leaves three lines, two QSOs and one station.
    const std::string body = kA + "\n;\n" + narrow("2201", "JA1AAA", "TK", "14", '1') + "\n" +
                             kB + "\n" + kC + "\n";
    EXPECT_EQ(read(kNarrowHead + body, 1), LogResult::FAILED);
    EXPECT_FALSE(log_.is_open());
    EXPECT_EQ(rig_.counters.lines_read, 3);  // the failed line is not counted
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
    EXPECT_EQ(rig_.counters.stations_confirmed, 1);
    EXPECT_EQ(rig_.console, "");
}

}  // namespace
