// The QSO checker: base call, station class, contest time, area, band and
// points, and the order in which check_line applies them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"

namespace {

// Tables of inputs and expected results exercise the small checks one at a time, then whole lines
// go through a RunRig to see them combined. The results build on one another: the base call
// decides the station class, the class limits which area codes are valid, and minutes, band and
// area say where an accepted contact is counted. Rejected lines are judged by their exact console
// text and by counters that stay at zero. Accepted lines are followed into the station record and
// the tallies. Every line case starts with a new rig, so no state passes from one case to the
// next.
TEST(BaseCall, DropsBlanksAndPortableDesignators) {
    struct Case {
        const char* call;
        const char* base;
    };
    // The cases fix the rule as the longest piece between slashes, with the leftmost winning a
    // tie. W1/JA1AB/P splits into lengths 2, 5 and 1, so JA1AB is the base; A/BB/CC/D has two
    // pieces of length 2, and BB comes first. Empty pieces from leading, trailing or doubled
    // slashes never win over a piece with characters. Input of nothing but blanks and slashes
    // gives an empty base, not an error.
    const std::vector<Case> cases = {
        {"JA1ABC    ", "JA1ABC"},
        {"JA1ABC/1  ", "JA1ABC"},
        {"KH6/JA1ABC", "JA1ABC"},
        {"JA1ABC/QRP", "JA1ABC"},
        {"W1/JA1AB/P", "JA1AB"},
        {"ABC/DEF", "ABC"},      // equal length: the left piece
        {"A/BB/CC/D", "BB"},
        {"JA1ABC//", "JA1ABC"},  // trailing slashes
        {"//JA1ABC", "JA1ABC"},  // leading slashes
        {"JA1AB//1", "JA1AB"},   // doubled slash
        {" JA 1ABC ", "JA1ABC"},
        {"JA1 /1", "JA1"},
        {"JA1ABCDEFG", "JA1ABCDEFG"},
        {"JA1\tABC", "JA1\tABC"},  // only the space counts as a blank
        {"          ", ""},
        {" / //  / ", ""},
        {"", ""},
        // The call, then blanks only: each length, double-byte characters
        // and lower case kept as they are.
        {"JA1", "JA1"}, {"JA1AB     ", "JA1AB"}, {"JA1ABCDE  ", "JA1ABCDE"},
        {"JA1ABCDEF ", "JA1ABCDEF"}, {"\x82\xa0JA1     ", "\x82\xa0JA1"}, {"ja1abc    ", "ja1abc"},
        // Blanks do not count towards the ten characters kept.
        {"JA1AB     X", "JA1ABX"}, {"JA1ABCDEFGH", "JA1ABCDEFG"},
        // Other bytes below the digits, and calls that go on in the last two
        // columns.
        {"JA1-ABC   ", "JA1-ABC"}, {"JA1.AB\t   ", "JA1.AB\t"}, {"        AB", "AB"},
        {"JA1ABC   /", "JA1ABC"}, {"JA1ABCDE/P", "JA1ABCDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        char base[11];
        // The buffer holds ten characters and a terminator. Filling it with a non-zero byte first
        // exposes a base_call that forgets the terminator or writes nothing for empty input; a
        // zeroed buffer would hide both. strnlen keeps the comparison inside the array even then,
        // and the memchr check reports the missing terminator.
        std::memset(base, 'q', sizeof base);
        base_call(c.call, base);
        EXPECT_EQ(std::string(base, strnlen(base, sizeof base)), c.base);
        EXPECT_NE(std::memchr(base, '\0', sizeof base), nullptr);
    }
}

// The pairs sit on both sides of each prefix limit: JS against JT, 7J against 7I, 7N against 7O,
// and likewise for 8. The club shapes count only behind a domestic prefix, so W1ARL and K1AYAA
// stay foreign although their lengths and letters fit. Length matters as well: JA1RL is a club,
// while JA1RLA and JA1YA are ordinary domestic calls. An empty base is foreign, which matters
// later for blank calls in check_line.
TEST(StationClassOf, PrefixAndClubShapes) {
    struct Case {
        const char* base;
        StationClass expected;
    };
    const std::vector<Case> cases = {
        {"JA1ABC", DOMESTIC}, {"JS6ABC", DOMESTIC}, {"JT1ABC", FOREIGN}, {"JZ1ABC", FOREIGN},
        {"7J1ABC", DOMESTIC}, {"7N4ABC", DOMESTIC}, {"7I1ABC", FOREIGN}, {"7O1ABC", FOREIGN},
        {"8J1A", CLUB},       {"8N1ABC", CLUB},     {"8I1ABC", FOREIGN}, {"8O1ABC", FOREIGN},
        {"8", FOREIGN},
        // Club stations by shape: five characters ending RL, six with Y or Z 4th.
        {"JA1RL", CLUB}, {"7K1RL", CLUB}, {"JA1YAA", CLUB}, {"JA1ZZZ", CLUB}, {"JR3YAB", CLUB},
        {"JA1RLA", DOMESTIC}, {"JA1ARL", DOMESTIC}, {"JA1R", DOMESTIC}, {"JA1RR", DOMESTIC},
        {"JA1YA", DOMESTIC}, {"JA1YAAA", DOMESTIC}, {"JA1AYA", DOMESTIC},
        {"W1ARL", FOREIGN}, {"K1YAA", FOREIGN}, {"K1AYAA", FOREIGN},
        {"ja1abc", FOREIGN}, {"J", FOREIGN}, {"", FOREIGN},
        {"JA", DOMESTIC}, {"7K", DOMESTIC}, {"JA1", DOMESTIC}, {"8J", CLUB},
        {"JA1ZL", DOMESTIC}, {"JA1RLL", DOMESTIC}, {"7N1ZZZ", CLUB}, {"JA1ZAAA", DOMESTIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(station_class(c.base), c.expected);
    }
}

// Minutes count from the contest's start, not from midnight. KCJ starts at 2100, so 0000 is 180
// and 2059, the last minute, is 1439. KCWA starts at 1000, so 1959 is 599. A malformed time is
// reported as such before the window is looked at: 1960 in KCWA is BAD_TIME, not OUTSIDE_WINDOW.
// Both faults leave minutes at 0, which is also the valid value of the first minute, so callers
// must look at fault first.
TEST(ContestMinutes, ClockTimesAndWindows) {
    struct Case {
        const char* time;
        ContestVariant variant;
        TimeFault fault;
        int minutes;
    };
    constexpr TimeFault OK = TimeFault::NONE, BAD = TimeFault::BAD_TIME, OUT = TimeFault::OUTSIDE_WINDOW;
    const std::vector<Case> cases = {
        {"2100", KCJ, OK, 0}, {"2059", KCJ, OK, 1439}, {"0000", KCJ, OK, 180}, {"1259", KCJ, OK, 959},
        {"2359", KCJ, OK, 179}, {"1209", KCJ, OK, 909},
        {"2400", KCJ, BAD, 0}, {"1260", KCJ, BAD, 0}, {"2360", KCJ, BAD, 0},
        {"0099", KCJ, BAD, 0}, {"3000", KCJ, BAD, 0}, {"12 0", KCJ, BAD, 0},
        {" 100", KCJ, BAD, 0}, {"2a00", KCJ, BAD, 0}, {"210", KCJ, BAD, 0},
        {"", KCJ, BAD, 0},
        {"2100", VU, OK, 0}, {"1459", VU, OK, 1079}, {"1500", VU, OUT, 0},
        {"2059", VU, OUT, 0}, {"0000", VU, OK, 180}, {"2400", VU, BAD, 0},
        {"1000", KCWA, OK, 0}, {"1959", KCWA, OK, 599}, {"0959", KCWA, OUT, 0},
        {"2000", KCWA, OUT, 0}, {"0000", KCWA, OUT, 0},
        {"2100", KCWA, OUT, 0}, {"1960", KCWA, BAD, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " in contest " + std::to_string(c.variant));
        const ContestTime time = contest_minutes(c.time, rules_in_force(original_rules(c.variant)));
        EXPECT_EQ(time.fault, c.fault);
        EXPECT_EQ(time.minutes, c.minutes);
    }
}

// The expected number is the area's index, with domestic codes here from 0 to 65 and continents
// from 66 to 71. The same code can be valid in one contest column and absent in another: MT is 27
// in KCWA but nothing in KCJ or VU, and OH is 23 in VU but nothing in KCWA. An unknown code, a
// code outside the contest and a class that disagrees all give the same empty result. Codes
// shorter than two characters and lower case do not match.
TEST(FindArea, CodeFlagAndClassMustAgree) {
    struct Case {
        const char* code;
        int flag_column;
        StationClass station;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"SY", KCJ, DOMESTIC, 0},       {"TK", KCJ, DOMESTIC, 22},
        {"ON", KCJ, DOMESTIC, 65},      {"TK", KCJ, FOREIGN, std::nullopt},
        {"AS", KCJ, FOREIGN, 66},       {"OC", KCJ, FOREIGN, 71},
        {"AS", KCJ, DOMESTIC, std::nullopt},   {"AS", VU, FOREIGN, std::nullopt},
        {"AS", KCWA, FOREIGN, std::nullopt},   {"TK", VU, DOMESTIC, 22},
        {"MT", KCJ, DOMESTIC, std::nullopt},   {"MT", VU, DOMESTIC, std::nullopt},
        {"MT", KCWA, DOMESTIC, 27},     {"OH", VU, DOMESTIC, 23},
        {"OH", KCWA, DOMESTIC, std::nullopt},  {"TM", KCJ, DOMESTIC, 60},
        {"TM", KCWA, DOMESTIC, std::nullopt},  {"tk", KCJ, DOMESTIC, std::nullopt},
        {"T ", KCJ, DOMESTIC, std::nullopt},   {" T", KCJ, DOMESTIC, std::nullopt},
        {"T", KCJ, DOMESTIC, std::nullopt},    {"", KCJ, DOMESTIC, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " column " + std::to_string(c.flag_column));
        EXPECT_EQ(find_area(c.code, c.flag_column, c.station), c.expected);
    }
}

// The index is relative to the contest's own first band, so 7 is band 2 in KCJ but band 1 in KCWA.
// A band that exists only in another contest is refused like an unknown one.
TEST(FindBand, BlanksDroppedAndContestRangeChecked) {
    struct Case {
        const char* band;
        ContestVariant contest;
        std::optional<int> expected;
    };
    // At most four characters that are not blanks are compared. In "1200M" the M is the fifth and
    // is dropped, leaving 1200, which is band 3 in VU. In "  28X" the X is only the third, so it
    // stays and spoils the match.
    const std::vector<Case> cases = {
        {" 1.9", KCJ, 0}, {"7   ", KCJ, 2}, {"  28", KCJ, 5}, {" 2 8", KCJ, 5},
        {"50  ", KCJ, std::nullopt}, {"144", KCJ, std::nullopt}, {"", KCJ, std::nullopt}, {"7M", KCJ, std::nullopt},
        {"3.5", KCWA, 0}, {"7", KCWA, 1}, {"1.9", KCWA, std::nullopt}, {"14", KCWA, std::nullopt},
        {"50", VU, 0}, {"5600", VU, 5}, {"10G", VU, 6}, {"1 0G", VU, 6},
        {"10g", VU, std::nullopt}, {"28", VU, std::nullopt}, {"    ", VU, std::nullopt},
        // Right-aligned, as logs write it, at both ends of a contest's bands.
        {" 1.9", KCJ, 0}, {" 3.5", KCWA, 0}, {"   7", KCWA, 1}, {" 10G", VU, 6},
        {"  14", KCWA, std::nullopt}, {" 430", KCJ, std::nullopt}, {"  50", KCJ, std::nullopt},
        // Past four columns, while fewer than four characters are not blanks.
        {"  28X", KCJ, std::nullopt}, {"  28 ", KCJ, 5}, {"1200M", VU, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.band + "\" contest " + std::to_string(c.contest));
        EXPECT_EQ(find_band(c.band, rules_in_force(original_rules(c.contest))), c.expected);
    }
}

TEST(CheckPoints, CharacterMustMatchTheAreaFlag) {
    struct Case {
        char points;
        AreaFlag flag;
        std::optional<int> expected;
    };
    constexpr AreaFlag D = AREA_DOMESTIC, C = AREA_CONTINENT;
    const std::vector<Case> cases = {
        {'5', C, 5}, {'1', D, 1}, {'0', D, 0}, {'0', C, 0},
        {'5', D, std::nullopt}, {'1', C, std::nullopt}, {' ', D, std::nullopt},
        {'\0', D, std::nullopt}, {'2', D, std::nullopt}, {'\0', C, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.points + "' flag " + std::to_string(c.flag));
        EXPECT_EQ(check_points(c.points, c.flag), c.expected);
    }
}

// ---- check_line

// Copies text into a field, cut to what the field holds besides its terminator.
template <std::size_t N>
void fill(char (&field)[N], std::string_view text) {
    // string_view::copy takes at most N - 1 characters and adds no terminator, so n is always a
    // valid index for the zero written next. A five-byte field given "12345" ends up holding
    // "1234".
    const std::size_t n = text.copy(field, N - 1);
    field[n] = '\0';
}

QsoFields make_fields(const char* time, const char* call, const char* area_code,
                      const char* band, const char* points) {
    // Value-initialising clears both too-long flags and the bytes after each text, so a case
    // differs from a plain line only where it says so. An empty points string leaves a zero byte
    // there, which the reject line prints as a blank.
    QsoFields f{};
    fill(f.time, time);
    fill(f.call, call);
    fill(f.area_code, area_code);
    fill(f.band, band);
    fill(f.points, points);
    return f;
}

// A text log's word longer than its field.
QsoFields too_long(QsoFields f, bool call, bool exchange) {
    // The flags have to be set by hand because fill cuts a long text without leaving a trace. The
    // cases using them hold fields that would otherwise pass, so the flag alone causes the
    // rejection.
    f.call_too_long = call;
    f.exchange_too_long = exchange;
    return f;
}

struct LineCase {
    const char* name;
    ContestVariant variant;
    QsoFields fields;
    CheckResult result;
    const char* console;
};

TEST(CheckLine, FirstFailingCheckNamesTheRejection) {
    const std::vector<LineCase> cases = {
        {"club station with every other field wrong", KCJ,
         make_fields("2460", "JA1YAA    ", "tk", "50  ", "9"), CheckResult::REJECTED,
         "CLUB?? ====> 2460,JA1YAA    ,tk,50  ,9\n"},
        {"special station", KCJ, make_fields("2101", "8J1ITU/1  ", "TK", "7   ", "1"), CheckResult::REJECTED,
         "CLUB?? ====> 2101,8J1ITU/1  ,TK,7   ,1\n"},
        {"bad time before bad area", KCJ, make_fields("2460", "JA1ABC    ", "tk", "7   ", "1"),
         CheckResult::REJECTED, "time?? ====> 2460,JA1ABC    ,tk,7   ,1\n"},
        {"short fields right-aligned", KCJ, make_fields("21", "JA1ABC", "T", "7", "1"), CheckResult::REJECTED,
         "time?? ====>   21,    JA1ABC, T,   7,1\n"},
        {"outside the window before bad area", VU,
         make_fields("1500", "JA1ABC    ", "tk", "7   ", "1"), CheckResult::REJECTED,
         "T.OVER ====> 1500,JA1ABC    ,tk,7   ,1\n"},
        {"KCWA window", KCWA, make_fields("0959", "JA1ABC    ", "TK", "3.5 ", "1"), CheckResult::REJECTED,
         "T.OVER ====> 0959,JA1ABC    ,TK,3.5 ,1\n"},
        {"continent from a Japanese station before bad band", KCJ,
         make_fields("2101", "JA1ABC    ", "AS", "50  ", "1"), CheckResult::REJECTED,
         "kcj ?? ====> 2101,JA1ABC    ,AS,50  ,1\n"},
        {"domestic area from a foreign station", KCJ,
         make_fields("2101", "K1ABC     ", "TK", "14  ", "5"), CheckResult::REJECTED,
         "kcj ?? ====> 2101,K1ABC     ,TK,14  ,5\n"},
        {"MT outside KCWA", KCJ, make_fields("2101", "JD1ABC    ", "MT", "7   ", "1"), CheckResult::REJECTED,
         "kcj ?? ====> 2101,JD1ABC    ,MT,7   ,1\n"},
        {"bad band before bad points", KCJ, make_fields("2101", "JA1ABC    ", "TK", "50  ", "0"),
         CheckResult::REJECTED, "band?? ====> 2101,JA1ABC    ,TK,50  ,0\n"},
        {"KCWA has no 14 MHz", KCWA, make_fields("1000", "JA1ABC    ", "TK", "14  ", "1"),
         CheckResult::REJECTED, "band?? ====> 1000,JA1ABC    ,TK,14  ,1\n"},
        {"one point from a foreign station", KCJ,
         make_fields("2101", "K1ABC     ", "NA", "14  ", "1"), CheckResult::REJECTED,
         "pts ?? ====> 2101,K1ABC     ,NA,14  ,1\n"},
        {"five points from a Japanese station", KCJ,
         make_fields("2101", "JA1ABC    ", "TK", "14  ", "5"), CheckResult::REJECTED,
         "pts ?? ====> 2101,JA1ABC    ,TK,14  ,5\n"},
        {"blank points", KCJ, make_fields("2101", "JA1ABC    ", "TK", "7   ", " "), CheckResult::REJECTED,
         "pts ?? ====> 2101,JA1ABC    ,TK,7   , \n"},
        {"no points character", KCJ, make_fields("2101", "JA1ABC    ", "TK", "7   ", ""),
         CheckResult::REJECTED, "pts ?? ====> 2101,JA1ABC    ,TK,7   , \n"},
        {"zero points", KCJ, make_fields("2101", "JA1ABC    ", "TK", "7   ", "0"), CheckResult::REJECTED,
         "0pts   ====> 2101,JA1ABC    ,TK,7   ,0\n"},
        {"zero points from a foreign station", KCJ,
         make_fields("2101", "K1ABC     ", "NA", "7   ", "0"), CheckResult::REJECTED,
         "0pts   ====> 2101,K1ABC     ,NA,7   ,0\n"},
        {"blank call in KCJ", KCJ, make_fields("2101", "          ", "AS", "14  ", "5"), CheckResult::REJECTED,
         "call?? ====> 2101,          ,AS,14  ,5\n"},
        {"one slash for a call", KCJ, make_fields("2101", "    /     ", "NA", "7   ", "5"),
         CheckResult::REJECTED, "call?? ====> 2101,    /     ,NA,7   ,5\n"},
        {"slashes only", KCJ, make_fields("2101", "//////////", "OC", "14  ", "5"), CheckResult::REJECTED,
         "call?? ====> 2101,//////////,OC,14  ,5\n"},
        {"blank call with bad points keeps its earlier word", KCJ,
         make_fields("2101", "          ", "AS", "14  ", "1"), CheckResult::REJECTED,
         "pts ?? ====> 2101,          ,AS,14  ,1\n"},
        {"blank call with zero points", KCJ, make_fields("2101", "          ", "AS", "14  ", "0"),
         CheckResult::REJECTED, "0pts   ====> 2101,          ,AS,14  ,0\n"},
        {"blank call in VU", VU, make_fields("2101", "          ", "TK", "50  ", "5"), CheckResult::REJECTED,
         "kcj ?? ====> 2101,          ,TK,50  ,5\n"},
        {"an exchange longer than a code", KCJ,
         too_long(make_fields("2101", "JA1ABC    ", "TK", "7   ", "1"), false, true), CheckResult::REJECTED,
         "kcj ?? ====> 2101,JA1ABC    ,TK,7   ,1\n"},
        {"a call longer than the field", KCJ,
         too_long(make_fields("2101", "JA1ABC/123", "TK", "7   ", "1"), true, false), CheckResult::REJECTED,
         "call?? ====> 2101,JA1ABC/123,TK,7   ,1\n"},
        {"a call too long, the exchange first", KCJ,
         too_long(make_fields("2101", "JA1ABC/123", "TK", "7   ", "1"), true, true), CheckResult::REJECTED,
         "kcj ?? ====> 2101,JA1ABC/123,TK,7   ,1\n"},
        {"Japanese station", KCJ, make_fields("2101", "JA1ABC    ", "TK", "7   ", "1"), CheckResult::DONE, ""},
        {"foreign station", KCJ, make_fields("0000", "K1ABC     ", "NA", "28  ", "5"), CheckResult::DONE, ""},
        {"MT in KCWA", KCWA, make_fields("1959", "JD1ABC    ", "MT", "7   ", "1"), CheckResult::DONE, ""},
        {"10 GHz in VU", VU, make_fields("1459", "JA1ABC    ", "TK", "10 G", "1"), CheckResult::DONE, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = std::make_unique<RunRig>(c.variant);
        EXPECT_EQ(run->check(c.fields), c.result);
        EXPECT_EQ(run->console, c.console);
        const std::size_t stations = c.result == CheckResult::DONE ? 1 : 0;
        EXPECT_EQ(run->stations.order().size(), stations);
        EXPECT_EQ(run->counters.qsos_accepted, static_cast<std::int16_t>(stations));
        // The check leaves the line counter alone, even for an accepted line.
        EXPECT_EQ(run->counters.lines_read, 0);
        int tallied = 0;
        // Summing over every band also catches a contact counted in the wrong place or one left
        // behind by a rejected line. An accepted line adds one contact plus its points, so K1ABC
        // with 5 points must give 6.
        for (const BandStats& stats : run->tally.band_stats) tallied += stats.qsos + stats.points;
        EXPECT_EQ(tallied, c.result == CheckResult::DONE ? 1 + (c.fields.points[0] - '0') : 0);
    }
}

// Hour and slot follow from the contest minutes: 2359 is minute 179, which is hour 2 with 59
// minutes over, so ten-minute slot 5. The record keeps the call as logged, with its suffix and
// blanks, beside the base, so JA1ABC/1 is stored next to JA1ABC.
TEST(CheckLine, AcceptedLineReachesTheStationAndTallies) {
    struct Accepted {
        QsoFields fields;
        const char* base;
        int band, area, points, minutes, hour, slot;
    };
    const std::vector<Accepted> cases = {
        {make_fields("2359", "JA1ABC/1  ", "TK", " 7  ", "1"), "JA1ABC", 2, 22, 1, 179, 2, 5},
        {make_fields("0000", "K1ABC     ", "NA", "28  ", "5"), "K1ABC", 5, 67, 5, 180, 3, 0},
        {make_fields("2059", "JA1XYZ    ", "KN", "1.9 ", "1"), "JA1XYZ", 0, 28, 1, 1439, 23, 5},
        {make_fields("2100", "W1AW      ", "OC", "3.5 ", "5"), "W1AW", 1, 71, 5, 0, 0, 0},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.base);
        auto run = std::make_unique<RunRig>(KCJ);
        ASSERT_EQ(run->check(c.fields), CheckResult::DONE);
        // This has to stop the test on failure, since the next line dereferences the first element
        // of the order.
        ASSERT_EQ(run->stations.order().size(), 1u);
        const StationRecord& record = **run->stations.order().begin();
        EXPECT_STREQ(record.logged_call, c.fields.call);
        EXPECT_STREQ(record.base, c.base);
        EXPECT_EQ(record.area, c.area);
        EXPECT_EQ(record.worked[c.band], 1);
        EXPECT_EQ(record.band_time[c.band], c.minutes);
        EXPECT_EQ(run->tally.band_stats[c.band].qsos, 1);
        EXPECT_EQ(run->tally.band_stats[c.band].points, c.points);
        EXPECT_EQ(run->tally.band_charts[c.band].cells[c.hour * kTenMinuteSlots + c.slot], 1u);
        EXPECT_EQ(qsos_with(run->tally, c.band, c.area), 1);
        EXPECT_TRUE(worked_in_hour(run->tally, c.band, c.area, c.hour));
    }
}

TEST(CheckLine, NoMemoryForTheStationIsPassedOn) {
    auto run = std::make_unique<RunRig>(KCJ);
    // The rig is built before the limit applies, so only allocations made during the check can
    // fail. The HeapLimit lives inside the lambda and is gone before the expectations run.
    const CheckResult result = [&] {
        HeapLimit no_memory(0);
        return run->check(make_fields("2101", "JA1ABC    ", "TK", "7   ", "1"));
    }();
    // Running out of memory is a result of its own, not a rejection: nothing is printed, no
    // station is listed and the contact is not counted.
    EXPECT_EQ(result, CheckResult::OUT_OF_MEMORY);
    EXPECT_EQ(run->console, "");
    EXPECT_TRUE(run->stations.order().empty());
    EXPECT_EQ(run->counters.qsos_accepted, 0);
}

TEST(PrintRejectLine, ReasonArrowAndFieldsRightAligned) {
    std::string console;
    {
        // The inner block ends the capture before the text is compared.
        CaptureConsole out(console);
        print_reject_line("DUPE!!", make_fields("2101", "JA1ABC/1  ", "TK", "  14", "1"));
        print_reject_line("time??", make_fields("", "", "", "", ""));
        print_reject_line("kcj ??", make_fields("1", "K1A", "N", "28", "5"));
    }
    // Padding goes on the left up to widths of 4, 10, 2, 4 and 1, so K1A gets seven blanks in
    // front. Blanks already inside a field stay where they are, as in "JA1ABC/1  ".
    EXPECT_EQ(console,
              "DUPE!! ====> 2101,JA1ABC/1  ,TK,  14,1\n"
              "time?? ====>     ,          ,  ,    , \n"
              "kcj ?? ====>    1,       K1A, N,  28,5\n");
}

}  // namespace
