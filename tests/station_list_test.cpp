// The station list: sort keys, list order, duplicates, mismatch warnings,
// hit flags and running out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "run.h"
#include "tally.h"
#include "test_support.h"

namespace {

TEST(StationSortKey, KeysByPrefixAndCallArea) {
    struct Case {
        const char* base;
        bool ahr;
        int key;
    };
    const std::vector<Case> cases = {
        {"JA1AB", false, 0},       {"JA1", false, 0},          {"JA1ABC", false, 1},
        {"JA1ABCD", false, 1},     {"JA2AB", false, 256},      {"JA9ABC", false, 2049},
        {"JA0AB", false, 2560},    {"JA0ABC", false, 2561},
        {"JH1ABC", false, 10},     {"JH1ABC", true, 2},        {"JR1ABC", false, 20},
        {"JR1ABC", true, 3},       {"JH3ABC", true, 514},      {"JR0ABC", true, 2563},
        {"JA1AB", true, 0},        {"JG1ABC", true, 9},
        {"JB1ABC", false, 4},      {"JG1ABC", false, 9},       {"JS1ABC", false, 21},
        {"JS6ABC", false, 1301},   {"JT1ABC", false, 3072},
        {"7J1ABC", false, 64},     {"7J0ABC", false, 2624},    {"7K1ABC", false, 128},
        {"7N1ABC", false, 131},    {"7K3ABC", false, 136},     {"7M2ABC", false, 134},
        {"7N0ABC", false, 171},    {"7I1ABC", false, 3072},    {"7O1ABC", false, 3072},
        // No digit in the third place.
        {"JAXABC", false, 3072},   {"JHAAA", true, 3072},      {"7KAABC", false, 3072},
        {"7J/ABC", false, 3072},   {"JA", false, 3072},
        {"K1ABC", false, 3072},    {"8J1ABC", false, 3072},    {"", false, 3072},
        {"J", false, 3072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + (c.ahr ? " with ahr" : ""));
        EXPECT_EQ(station_sort_key(c.base, c.ahr), c.key);
    }
}

TEST(AreaDigitIndex, ZeroComesAfterNine) {
    const std::vector<std::pair<char, std::optional<int>>> cases = {
        {'1', 0}, {'5', 4}, {'9', 8}, {'0', 10},
        {'A', std::nullopt}, {'/', std::nullopt}, {':', std::nullopt}, {' ', std::nullopt}, {'\0', std::nullopt},
    };
    for (const auto& [c, index] : cases) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(area_digit_index(c), index);
    }
}

constexpr int kTK = 22, kKN = 28, kMT = 27, kNA = 67, kEU = 69;

// A station list fed through record_qso, as check_line feeds it.
class Stations : public ::testing::Test {
protected:
    // One checked QSO with the call column text; the line's fields are
    // only printed for a duplicate.
    CheckResult work(std::string_view call, int band, int area, int minutes = 0,
                     const QsoFields& fields = {}) {
        const int points = kAreaTable[area].flags[rig_.settings.flag_column] == AREA_CONTINENT ? 5 : 1;
        return rig_.record(checked_qso(call, band, area, minutes, points), fields);
    }

    // Base calls and band counts in list order, of the stations worked on
    // at least min_bands bands.
    std::string order(int min_bands = 0) const {
        std::string text;
        for (const StationRecord* r : rig_.stations.order(min_bands))
            text += std::string(r->base) + ":" + std::to_string(r->bands) + " ";
        return text;
    }

    const StationRecord& station(const char* base) const {
        const StationRecord* found = rig_.stations.find(base);
        if (!found) throw std::out_of_range(base);
        return *found;
    }

    // The records of the calls by the plain comparison: more bands first,
    // then the sort key, then the whole base call.
    std::vector<const StationRecord*> plain_order(const std::vector<std::string>& calls) const {
        std::vector<const StationRecord*> records;
        for (const std::string& call : calls) records.push_back(&station(call.c_str()));
        std::sort(records.begin(), records.end(), [](const StationRecord* a, const StationRecord* b) {
            if (a->bands != b->bands) return a->bands > b->bands;
            if (a->sort_key != b->sort_key) return a->sort_key < b->sort_key;
            return std::strcmp(a->base, b->base) < 0;
        });
        return records;
    }

    // 3,000 stations, a third of them on two bands: their order, or which
    // QSO was not taken as a new one.
    std::string work_3000_stations() {
        for (int i = 0; i < 3000; ++i) {
            std::string call = i % 7 ? "JA" : "W";
            call += static_cast<char>('0' + i % 10);
            call += static_cast<char>('A' + i / 10 % 26);
            call += static_cast<char>('A' + i / 260 % 26);
            const int area = i % 7 ? kTK : kNA;
            if (work(call, i % 6, area) != CheckResult::DONE) return "not taken: " + call;
            if (i % 3 == 0 && work(call, (i + 1) % 6, area) != CheckResult::DONE) return "not taken again: " + call;
        }
        return order();
    }

    static void expect_same_records(const std::vector<const StationRecord*>& listed,
                                    const std::vector<const StationRecord*>& expected) {
        ASSERT_EQ(listed.size(), expected.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            ASSERT_EQ(listed[i], expected[i]) << "at " << i << ": " << listed[i]->base << " for "
                                              << expected[i]->base;
    }

    RunRig rig_;
};

// The rejections kept, in their order; views into the findings.
std::vector<RunFindings::Finding> rejections(const RunFindings& findings) {
    std::vector<RunFindings::Finding> kept;
    findings.visit([&kept](const RunFindings::Finding& finding) {
        if (finding.rejected) kept.push_back(finding);
    });
    return kept;
}

TEST_F(Stations, ListIsSortedAfterEveryQso) {
    struct Order {
        bool ahr;
        const char* one_band;  // the stations worked on one band, in order
    };
    const std::vector<Order> orders = {
        {false, "JA1AB:1 JA1ABC:1 JA1ABD:1 JG1AAA:1 JH1AAA:1 JR1AAA:1 7J1AAA:1 7K3ABC:1 "
                "JA2AA:1 JA0AA:1 DL1AA:1 K1ABC:1 W1AW:1 "},
        {true, "JA1AB:1 JA1ABC:1 JA1ABD:1 JH1AAA:1 JR1AAA:1 JG1AAA:1 7J1AAA:1 7K3ABC:1 "
               "JA2AA:1 JA0AA:1 DL1AA:1 K1ABC:1 W1AW:1 "},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.ahr);
        rig_.forget_stations();
        rig_.counters = RunCounters{};
        rig_.settings.reports.ahr_order = o.ahr;

        for (const char* call : {"K1ABC", "W1AW", "DL1AA"}) ASSERT_EQ(work(call, 0, kNA), CheckResult::DONE);
        for (const char* call : {"JA0AA", "JA1ABD", "JA1ABC", "JR1AAA", "JA2AA", "JH1AAA",
                                 "7K3ABC", "JG1AAA", "7J1AAA", "JA1AB", "JA9AAA"})
            ASSERT_EQ(work(call, 0, kTK), CheckResult::DONE);
        // A second band takes JA9AAA ahead of everyone; a third band for
        // a foreign station takes it ahead of JA9AAA.
        ASSERT_EQ(work("JA9AAA", 1, kTK, 60), CheckResult::DONE);
        EXPECT_EQ(order(), std::string("JA9AAA:2 ") + o.one_band);
        ASSERT_EQ(work("W1AW", 1, kNA, 60), CheckResult::DONE);
        ASSERT_EQ(work("W1AW", 2, kNA, 120), CheckResult::DONE);
        ASSERT_EQ(work("JA2AA", 3, kTK, 180), CheckResult::DONE);
        std::string one_band = o.one_band;
        one_band.erase(one_band.find("JA2AA:1 "), 8);
        one_band.erase(one_band.find("W1AW:1 "), 7);
        EXPECT_EQ(order(), "W1AW:3 JA2AA:2 JA9AAA:2 " + one_band);
        EXPECT_EQ(rig_.console, "");
        EXPECT_EQ(rig_.counters.stations_confirmed, 14);
    }
}


// The .mbc and .mbl read only the stations with enough bands: the head of
// the whole order, made again when the threshold or a station changes.
TEST_F(Stations, HeadOfTheOrderHoldsTheStationsWithEnoughBands) {
    ASSERT_EQ(work("JA1ABC", 0, kTK), CheckResult::DONE);
    for (int band : {0, 1, 2}) ASSERT_EQ(work("W1AW", band, kNA, 60 * band), CheckResult::DONE);
    for (int band : {0, 3}) ASSERT_EQ(work("JA9AAA", band, kTK, 60 * band), CheckResult::DONE);
    ASSERT_EQ(work("JA1AB", 4, kTK), CheckResult::DONE);
    for (int band : {2, 1}) ASSERT_EQ(work("JA2AA", band, kTK, 60 * band), CheckResult::DONE);

    const std::vector<std::pair<int, std::string>> heads = {
        {2, "W1AW:3 JA2AA:2 JA9AAA:2 "},
        {0, "W1AW:3 JA2AA:2 JA9AAA:2 JA1AB:1 JA1ABC:1 "},
        {3, "W1AW:3 "},
        {1, "W1AW:3 JA2AA:2 JA9AAA:2 JA1AB:1 JA1ABC:1 "},
        {4, ""},
        {2, "W1AW:3 JA2AA:2 JA9AAA:2 "},
    };
    for (const auto& [min_bands, head] : heads) {
        SCOPED_TRACE(min_bands);
        EXPECT_EQ(order(min_bands), head);
        EXPECT_EQ(rig_.stations.order(min_bands).size(), static_cast<std::size_t>(std::count(head.begin(), head.end(), ' ')));
    }
    // A second band for JA1ABC puts it into the head, first by its key.
    ASSERT_EQ(work("JA1ABC", 5, kTK, 300), CheckResult::DONE);
    EXPECT_EQ(order(2), "W1AW:3 JA1ABC:2 JA2AA:2 JA9AAA:2 ");
    EXPECT_EQ(order(), "W1AW:3 JA1ABC:2 JA2AA:2 JA9AAA:2 JA1AB:1 ");
    // Records by number are in the order they were made.
    std::string made;
    for (std::size_t n = 0; n < rig_.stations.size(); ++n) made += std::string(rig_.stations.at(n)->base) + " ";
    EXPECT_EQ(made, "JA1ABC W1AW JA9AAA JA1AB JA2AA ");
}
TEST_F(Stations, DuplicatePrintsOnlyItsNoticeAndChangesNothing) {
    ASSERT_EQ(work("JA1ABC    ", 2, kTK, 10), CheckResult::DONE);
    const RunCounters counters = rig_.counters;
    const BandStats stats = rig_.tally.band_stats[2];
    const TimeChart chart = rig_.tally.band_charts[2];
    // Every multiplier count and hour flag.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rig_.tally.mult_qsos);
    const std::vector<std::uint8_t> block(bytes, bytes + rig_.tally.block_bytes);

    QsoFields fields{};
    std::memcpy(fields.time, "2241", 5);
    std::memcpy(fields.call, "JA1ABC/1  ", 11);
    std::memcpy(fields.area_code, "KN", 3);
    std::memcpy(fields.band, "7   ", 5);
    std::memcpy(fields.points, "1", 2);
    // Another call text and another area: still only the duplicate notice.
    EXPECT_EQ(work("JA1ABC/1  ", 2, kKN, 100, fields), CheckResult::DONE);
    EXPECT_EQ(rig_.console, "DUPE!! ====> 2241,JA1ABC/1  ,KN,7   ,1\n");

    EXPECT_EQ(rig_.counters.qsos_accepted, counters.qsos_accepted);
    EXPECT_EQ(rig_.counters.stations_confirmed, counters.stations_confirmed);
    EXPECT_EQ(std::memcmp(&rig_.tally.band_stats[2], &stats, sizeof stats), 0);
    EXPECT_EQ(std::memcmp(&rig_.tally.band_charts[2], &chart, sizeof chart), 0);
    EXPECT_EQ(std::memcmp(rig_.tally.mult_qsos, block.data(), rig_.tally.block_bytes), 0);
    const StationRecord& r = station("JA1ABC");
    EXPECT_STREQ(r.logged_call, "JA1ABC    ");
    EXPECT_EQ(r.area, kTK);
    EXPECT_EQ(r.bands, 1);
    EXPECT_EQ(r.band_time[2], 10);
    EXPECT_EQ(r.hit, 0);
    EXPECT_EQ(rig_.stations.order().size(), 1u);

    // Another band with the same station is no duplicate.
    rig_.console.clear();
    EXPECT_EQ(work("JA1ABC    ", 3, kTK, 20), CheckResult::DONE);
    EXPECT_EQ(rig_.console, "");
    EXPECT_EQ(rig_.counters.qsos_accepted, 2);
    EXPECT_EQ(station("JA1ABC").bands, 2);
}

// A dupe points at the line that first worked its station on its band,
// whichever lines came between; with enough stations that the records fill
// more than one block and the lines' room grows many times.
TEST_F(Stations, ADupeGivesTheLineOfTheQsoItRepeats) {
    rig_.stations.keep_first_lines();
    RunFindings findings;
    CheckContext context = rig_.context();
    context.findings = &findings;
    const auto work_on = [&](std::uint32_t line, const std::string& call, int band) {
        context.line_number = line;
        const CheckedQso qso = checked_qso(call, band, kTK, 0, 1);
        CaptureConsole out(rig_.console);
        return record_qso(qso, QsoFields{}, context);
    };
    constexpr int kMany = 40000;  // more than one block of records
    const auto call_of = [](int i) {
        std::string call = "JA1";
        for (int k = 0; k < 4; ++k, i /= 26) call += static_cast<char>('A' + i % 26);
        return call;
    };
    for (int i = 0; i < kMany; ++i) ASSERT_EQ(work_on(10 + i, call_of(i), i % 6), CheckResult::DONE);
    ASSERT_EQ(work_on(50001, "JA9XYZ", 3), CheckResult::DONE);
    ASSERT_EQ(rejections(findings).size(), 0u);

    struct Dupe {
        std::uint32_t line;
        std::string call;
        int band;
        std::size_t first_line;
    };
    const std::vector<Dupe> dupes = {
        {50002, call_of(0), 0, 10},
        {50003, call_of(1234), 1234 % 6, 10 + 1234},
        {50004, "JA9XYZ", 3, 50001},
        {50005, call_of(kMany - 1), (kMany - 1) % 6, 10 + kMany - 1},
        {50006, call_of(32768), 32768 % 6, 10 + 32768},
        {50007, "JA9XYZ", 3, 50001},  // a second dupe of the same QSO
    };
    for (const Dupe& d : dupes) ASSERT_EQ(work_on(d.line, d.call, d.band), CheckResult::DONE) << d.call;
    const std::vector<RunFindings::Finding> kept = rejections(findings);
    ASSERT_EQ(kept.size(), dupes.size());
    for (std::size_t i = 0; i < dupes.size(); ++i) {
        SCOPED_TRACE(dupes[i].call);
        EXPECT_EQ(kept[i].line, dupes[i].line);
        EXPECT_EQ(kept[i].word, "DUPE!!");
        EXPECT_EQ(kept[i].first_line, dupes[i].first_line);
    }
    // The records are untouched by the lines kept beside them.
    for (int i = 0; i < kMany; i += 997) {
        const StationRecord& r = station(call_of(i).c_str());
        EXPECT_EQ(r.bands, 1) << call_of(i);
        EXPECT_STREQ(r.logged_call, call_of(i).c_str());
    }
    EXPECT_EQ(rig_.stations.order().size(), static_cast<std::size_t>(kMany + 1));
}

TEST_F(Stations, WithoutFirstLinesADupeGivesNone) {
    RunFindings findings;
    CheckContext context = rig_.context();
    context.findings = &findings;
    CaptureConsole out(rig_.console);
    for (std::uint32_t line : {4u, 9u}) {
        context.line_number = line;
        ASSERT_EQ(record_qso(checked_qso("JA1ABC", 2, kTK, 0, 1), QsoFields{}, context), CheckResult::DONE);
    }
    EXPECT_EQ(rig_.stations.first_lines(0), nullptr);
    const std::vector<RunFindings::Finding> kept = rejections(findings);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].line, 9u);
    EXPECT_EQ(kept[0].first_line, 0u);
}

struct Qso {
    const char* call;
    int band, area;
};

struct MismatchCase {
    const char* name;
    ContestVariant contest;
    Qso first, second;
    const char* console;
};

TEST_F(Stations, MismatchWarningsAndTheFirstQsoIsKept) {
    const std::vector<MismatchCase> cases = {
        {"portable suffix", KCJ, {"JH1XYZ    ", 0, kTK}, {"JH1XYZ/1  ", 1, kTK},
         "check call=> JH1XYZ/1   BAND: 3.5MHz         ORG:JH1XYZ    \n"},
        {"short call texts", KCJ, {"JA1ABC", 0, kTK}, {"JA1ABC/P", 5, kTK},
         "check call=>   JA1ABC/P BAND:  28MHz         ORG:    JA1ABC\n"},
        {"blanks only", KCJ, {"JA1ABC    ", 1, kTK}, {" JA1ABC   ", 0, kTK},
         "check call=>  JA1ABC    BAND: 1.9MHz         ORG:JA1ABC    \n"},
        {"area", KCJ, {"JA1ABC    ", 0, kTK}, {"JA1ABC    ", 2, kKN},
         "check aja==> JA1ABC     BAND:   7MHz KCJ: KN ORG: TK\n"},
        {"continent", KCJ, {"DL1AA     ", 4, kEU}, {"DL1AA     ", 3, kNA},
         "check aja==> DL1AA      BAND:  14MHz KCJ: NA ORG: EU\n"},
        {"call and area", KCJ, {"JA1ABC    ", 0, kTK}, {"JA1ABC/1  ", 3, kKN},
         "check call=> JA1ABC/1   BAND:  14MHz         ORG:JA1ABC    \n"
         "check aja==> JA1ABC/1   BAND:  14MHz KCJ: KN ORG: TK\n"},
        {"10 GHz", VU, {"JA1ABC    ", 0, kTK}, {"JA1ABC/1  ", 6, kTK},
         "check call=> JA1ABC/1   BAND:  10GHz         ORG:JA1ABC    \n"},
        {"1200 MHz", VU, {"JA1ABC    ", 0, kTK}, {"JA1ABC    ", 3, kKN},
         "check aja==> JA1ABC     BAND:1200MHz KCJ: KN ORG: TK\n"},
        {"KCWA still says KCJ", KCWA, {"JD1ABC    ", 0, kTK}, {"JD1ABC    ", 1, kMT},
         "check aja==> JD1ABC     BAND:   7MHz KCJ: MT ORG: TK\n"},
        {"same call and area", KCJ, {"JA1ABC    ", 0, kTK}, {"JA1ABC    ", 1, kTK}, ""},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        rig_.forget_stations();
        rig_.counters = RunCounters{};
        ASSERT_TRUE(make_tally(rig_.tally, kBandSlots, kAreaCount));
        set_contest(rig_.settings, c.contest);

        ASSERT_EQ(work(c.first.call, c.first.band, c.first.area), CheckResult::DONE);
        EXPECT_EQ(rig_.console, "");
        ASSERT_EQ(work(c.second.call, c.second.band, c.second.area, 60), CheckResult::DONE);
        EXPECT_EQ(rig_.console, c.console);
        rig_.console.clear();

        ASSERT_EQ(rig_.stations.order().size(), 1u);
        const StationRecord& r = **rig_.stations.order().begin();
        EXPECT_STREQ(r.logged_call, c.first.call);
        EXPECT_EQ(r.area, c.first.area);
        EXPECT_EQ(r.bands, 2);
        EXPECT_EQ(r.hit, 1);
        EXPECT_EQ(rig_.counters.qsos_accepted, 2);
        EXPECT_EQ(rig_.counters.stations_confirmed, 1);
        // Each QSO is tallied under its own area.
        EXPECT_EQ(qsos_with(rig_.tally, c.first.band, c.first.area), 1);
        EXPECT_EQ(qsos_with(rig_.tally, c.second.band, c.second.area), 1);
    }
}

TEST_F(Stations, HitOnceEnoughBandsAreWorked) {
    struct HitCase {
        int min_bands;
        std::vector<int> bands;
        std::vector<int> hit_after;
    };
    const std::vector<HitCase> cases = {
        {2, {0, 1, 2}, {0, 1, 1}},
        {2, {0, 0, 1}, {0, 0, 1}},  // a duplicate adds no band
        {1, {4, 5}, {1, 1}},
        {1, {3, 3}, {1, 1}},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.min_bands);
        rig_.forget_stations();
        rig_.settings.min_bands = static_cast<std::uint8_t>(c.min_bands);
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            ASSERT_EQ(work("JA1ABC    ", c.bands[i], kTK, static_cast<int>(10 * i)), CheckResult::DONE);
            EXPECT_EQ(station("JA1ABC").hit, c.hit_after[i]) << "after QSO " << i;
        }
    }
}

TEST_F(Stations, NoMemoryForANewRecordLeavesEverythingAsItWas) {
    ASSERT_EQ(work("JA1ABC    ", 0, kTK), CheckResult::DONE);
    {
        HeapLimit no_memory(0);
        EXPECT_EQ(work("JA1XYZ    ", 0, kTK, 10), CheckResult::OUT_OF_MEMORY);
        EXPECT_EQ(rig_.console, "");
        EXPECT_EQ(order(), "JA1ABC:1 ");
        EXPECT_EQ(rig_.counters.stations_confirmed, 1);
        EXPECT_EQ(rig_.counters.qsos_accepted, 1);
        EXPECT_EQ(rig_.tally.band_stats[0].qsos, 1);
        EXPECT_EQ(qsos_with(rig_.tally, 0, kTK), 1);
        // A known station needs no memory, not even for its duplicate.
        EXPECT_EQ(work("JA1ABC    ", 1, kTK, 20), CheckResult::DONE);
        EXPECT_EQ(work("JA1ABC    ", 1, kTK, 30), CheckResult::DONE);
    }
    EXPECT_EQ(order(), "JA1ABC:2 ");
    EXPECT_EQ(work("JA1XYZ    ", 0, kTK, 10), CheckResult::DONE);
    EXPECT_EQ(order(), "JA1ABC:2 JA1XYZ:1 ");
}

// Many stations, so that the index grows several times and the order is
// made by one sort of thousands of records. The expected order is the list
// order rule applied by a plain comparison of the records.
TEST_F(Stations, ManyStationsAreFoundAndOrderedAsTheRuleSays) {
    std::vector<std::string> calls;
    const char* const kPrefixes[] = {"JA", "JH", "JR", "JG", "7J", "7K", "7N", "W", "DL", "JS"};
    for (int i = 0; i < 1500; ++i) {
        std::string stem = kPrefixes[i % 10];
        stem += static_cast<char>('0' + i / 10 % 10);
        stem += static_cast<char>('A' + i / 100 % 26);
        stem += static_cast<char>('A' + i / 2600 % 26);
        // Calls that agree in their first six bytes and differ after them.
        for (const char* tail : {"", "A", "AR", "AQ", "ARK", "ARJ"}) calls.push_back(stem + tail);
    }
    // Bytes above 127 sort after every letter, as unsigned bytes do.
    calls.push_back("JA1AB\x82\xa0");
    calls.push_back("JA1ABZ");
    rig_.settings.reports.ahr_order = true;
    // Worked in a scrambled order (7919 is a prime that does not divide the
    // number of calls).
    for (std::size_t n = 0; n < calls.size(); ++n) {
        const std::size_t i = n * 7919 % calls.size();
        ASSERT_EQ(work(calls[i], static_cast<int>(i % 6), kTK), CheckResult::DONE) << calls[i];
        // Some stations on more bands, so that bands lead the order.
        for (int more = 1; more <= static_cast<int>(i % 4 == 0 ? i % 3 : 0); ++more)
            ASSERT_EQ(work(calls[i], static_cast<int>((i + more) % 6), kTK), CheckResult::DONE);
        // The order read now and then while the list grows: the index grows
        // after the sort has borrowed its slots and used the order's room.
        if (n % 1000 == 999) {
            ASSERT_GT(rig_.stations.order(2).size(), 0u);
        }
    }
    EXPECT_EQ(rig_.counters.stations_confirmed, static_cast<int>(calls.size()));
    EXPECT_EQ(rig_.console, "");

    const std::vector<const StationRecord*> expected = plain_order(calls);
    std::vector<const StationRecord*> listed;
    for (const StationRecord* r : rig_.stations.order()) listed.push_back(r);
    expect_same_records(listed, expected);

    // The head of it with the stations of two bands or more.
    const auto with_one_band = std::find_if(expected.begin(), expected.end(),
                                            [](const StationRecord* r) { return r->bands < 2; });
    ASSERT_NE(with_one_band, expected.begin());
    const std::vector<const StationRecord*> head(expected.begin(), with_one_band);
    listed.clear();
    for (const StationRecord* r : rig_.stations.order(2)) listed.push_back(r);
    EXPECT_EQ(listed, head);

    // Found again after the order was made.
    for (const StationRecord* r : expected) ASSERT_EQ(rig_.stations.find(r->base), r) << r->base;
    EXPECT_EQ(rig_.stations.find("JT1AB"), nullptr);
    EXPECT_EQ(rig_.stations.find("JA1AB\x82"), nullptr);
    EXPECT_EQ(rig_.stations.find("JA1ABZZZ"), nullptr);
}

// Long runs of calls that agree in their first six bytes, worked from the
// last to the first: the list order is still the plain comparison of bands,
// sort key and the whole call.
TEST_F(Stations, LongRunsOfASharedHeadKeepThePlainOrder) {
    std::vector<std::string> calls;
    for (const char* head : {"JA1ABC", "7K1ABC", "W1ABCD"}) {
        calls.push_back(head);
        for (int i = 0; i < 8000; ++i) {
            std::string call = head;
            for (int k = 0, rest = i; k < 1 + i % 4; ++k, rest /= 26) call += static_cast<char>('A' + rest % 26);
            calls.push_back(call);
        }
        calls.push_back(std::string(head) + "\x82\xa0");
    }
    std::sort(calls.begin(), calls.end());
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    for (std::size_t n = calls.size(); n-- > 0;) {
        ASSERT_EQ(work(calls[n], 0, kTK), CheckResult::DONE) << calls[n];
        if (n % 3 == 0) {
            ASSERT_EQ(work(calls[n], 1, kTK), CheckResult::DONE) << calls[n];
        }
    }

    const std::vector<const StationRecord*> expected = plain_order(calls);
    std::vector<const StationRecord*> listed;
    for (const StationRecord* r : rig_.stations.order()) listed.push_back(r);
    expect_same_records(listed, expected);
}

// A guess of the list's size, small, about right or far too large, makes
// the index large at once but changes nothing else.
TEST_F(Stations, AGuessOfTheSizeChangesNothing) {
    const auto fill = [this] { return work_3000_stations(); };
    const std::string unguessed = fill();
    ASSERT_EQ(rig_.stations.size(), 3000u);
    for (const std::size_t guess : {std::size_t{1}, std::size_t{3000}, std::size_t{1} << 40}) {
        SCOPED_TRACE(guess);
        rig_.forget_stations();
        rig_.stations.expect(guess);
        EXPECT_EQ(fill(), unguessed);
        EXPECT_EQ(rig_.stations.size(), 3000u);
        EXPECT_NE(rig_.stations.find("JA9ZD"), nullptr);
        EXPECT_EQ(rig_.stations.find("JA9ZM"), nullptr);
    }
}

// The cross-check reads log after log into one list, cleared between them.
TEST_F(Stations, AClearedListTakesTheNextLogAsANewOneDoes) {
    // A station left from before the clear would make dupes of these.
    const auto fill = [this] { return work_3000_stations(); };
    const std::string fresh = fill();
    ASSERT_EQ(rig_.stations.size(), 3000u);
    const std::string fresh_head = order(2);
    for (const bool small_pages : {false, true}) {
        SCOPED_TRACE(small_pages ? "small pages" : "large pages");
        if (small_pages) {
            rig_.stations = StationList(StationList::ForShortLogs{});
            EXPECT_EQ(fill(), fresh);
        }
        for (int log = 0; log < 2; ++log) {
            rig_.stations.clear();
            EXPECT_EQ(rig_.stations.size(), 0u);
            EXPECT_EQ(order(), "");
            EXPECT_EQ(rig_.stations.find("JA9ZD"), nullptr);
            EXPECT_EQ(fill(), fresh);
            EXPECT_EQ(order(2), fresh_head);
        }
    }
}

TEST_F(Stations, AMovedListLeavesAnEmptyOne) {
    ASSERT_EQ(work("JA1ABC", 0, kTK), CheckResult::DONE);
    ASSERT_EQ(work("JA2ABC", 0, kTK), CheckResult::DONE);
    StationList moved = std::move(rig_.stations);
    EXPECT_EQ(order(), "");
    EXPECT_EQ(rig_.stations.find("JA1ABC"), nullptr);
    ASSERT_NE(moved.find("JA2ABC"), nullptr);
    EXPECT_EQ(moved.order().size(), 2u);
    // The emptied list takes new stations as a fresh one does.
    ASSERT_EQ(work("JA3ABC", 1, kTK), CheckResult::DONE);
    EXPECT_EQ(order(), "JA3ABC:1 ");
}

}  // namespace
