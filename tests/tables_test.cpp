// The fixed contest tables: area codes and flags, bands and their labels,
// contest parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "run.h"
#include "test_hooks.h"
#include "test_support.h"

namespace {

TEST(AreaTable, CodesStandInTheirFixedOrder) {
    const std::string expected =
        "SY" "RM" "KK" "AB" "SC" "IS" "NM" "SB" "TC" "KR" "HD" "IR" "HY" "OM"  // 0-13
        "AM" "IT" "AT" "YM" "MG" "FS"                                          // 14-19
        "NI" "NN" "TK" "OH" "MY" "HJ" "OG" "MT" "KN" "CB" "ST" "IB" "TG" "GM"  // 20-33
        "YN" "SO" "GF" "AC" "ME"                                               // 34-38
        "KT" "SI" "NR" "OS" "WK" "HG"                                          // 39-44
        "TY" "FI" "IK"                                                         // 45-47
        "OY" "SN" "YG" "TT" "HS"                                               // 48-52
        "KA" "TS" "EH" "KC"                                                    // 53-56
        "FO" "SG" "NS" "TM" "KM" "OT" "MZ" "KG" "ON"                           // 57-65
        "AS" "NA" "SA" "EU" "AF" "OC";                                         // 66-71
    // The codes are joined into one string of 144 characters. Checking its length first keeps a
    // missing or extra code from shifting the slices taken in the loop, or from making substr
    // throw.
    ASSERT_EQ(expected.size(), 2u * kAreaCount);
    for (int a = 0; a < kAreaCount; ++a) {
        SCOPED_TRACE(a);
        // Three bytes are compared so that the terminator counts too: row 22 takes characters 44
        // and 45, "TK", and adds the '\0' that has to follow them in the table.
        EXPECT_EQ(std::string(kAreaTable[a].code, 3), expected.substr(2 * a, 2) + '\0');
        // Three double-byte characters at most, so the name fits its 7 bytes.
        EXPECT_GE(kAreaTable[a].name.size(), 4u);
        EXPECT_LE(kAreaTable[a].name.size(), 6u);
        // Together with the two bounds above, this leaves 4 and 6 bytes as the accepted lengths,
        // that is two or three double-byte characters.
        EXPECT_EQ(kAreaTable[a].name.size() % 2, 0u);
    }
}

TEST(AreaTable, ValidCodeCountsPerContest) {
    struct Count {
        int column, valid, domestic, continents;
    };
    // Of the 72 rows, 66 are domestic and 6 are continents. KCJ and VU leave out MT, giving 65
    // domestic areas. KCWA takes MT but leaves out OH, MY, HJ and TM, giving 62.
    const std::vector<Count> counts = {{KCJ, 71, 65, 6}, {VU, 65, 65, 0}, {KCWA, 62, 62, 0}};
    for (const Count& c : counts) {
        SCOPED_TRACE(c.column);
        int valid = 0, domestic = 0, continents = 0;
        for (const AreaRecord& area : kAreaTable) {
            const int flag = area.flags[c.column];
            // A flag above 2 would be counted as valid yet as neither domestic nor continent, so
            // the loop stops here before the sums can mislead.
            ASSERT_LE(flag, 2);
            valid += flag != 0;
            domestic += flag == 1;
            continents += flag == 2;
        }
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(domestic, c.domestic);
        EXPECT_EQ(continents, c.continents);
    }
}

TEST(AreaTable, IslandAndContinentRows) {
    struct Row {
        int index;
        const char* code;
        std::uint8_t kcj, vu, kcwa;
    };
    const std::vector<Row> rows = {
        {23, "OH", 1, 1, 0}, {24, "MY", 1, 1, 0}, {25, "HJ", 1, 1, 0}, {26, "OG", 1, 1, 1},
        {27, "MT", 0, 0, 1}, {60, "TM", 1, 1, 0}, {22, "TK", 1, 1, 1}, {65, "ON", 1, 1, 1},
        {66, "AS", 2, 0, 0}, {67, "NA", 2, 0, 0}, {68, "SA", 2, 0, 0}, {69, "EU", 2, 0, 0},
        {70, "AF", 2, 0, 0}, {71, "OC", 2, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const AreaRecord& area = kAreaTable[r.index];
        EXPECT_STREQ(area.code, r.code);
        // The contest constants index the flags directly, so a change to their values would read
        // another contest's column.
        EXPECT_EQ(area.flags[KCJ], r.kcj);
        EXPECT_EQ(area.flags[VU], r.vu);
        EXPECT_EQ(area.flags[KCWA], r.kcwa);
    }
    // Domestic rows never carry the continent flag, and the other way round.
    for (int a = 0; a < kAreaCount; ++a) {
        for (int column = 0; column < 3; ++column) {
            const int flag = kAreaTable[a].flags[column];
            // Row 66, AS, is the first continent. Flag 0 passes on both sides, since a contest may
            // leave an area out.
            if (a < 66) EXPECT_NE(flag, 2) << a;
            else EXPECT_NE(flag, 1) << a;
        }
    }
}

TEST(AreaTable, LookupByCode) {
    for (int a = 0; a < 72; ++a) {
        // The codes lie back to back without separators, so code a starts at byte 2 * a. The copy
        // into a string supplies the terminator that the lookup by c_str() is given.
        const std::string code(kAreaCodes + 2 * a, 2);
        SCOPED_TRACE(code);
        EXPECT_EQ(find_area_code(code.c_str()), a);
    }
    // Besides wrong case and wrong length, these try the edges of the letter range: '@' comes just
    // before 'A' and '[' just after 'Z' in ASCII. The bytes \x82\xa0 are negative where char is
    // signed, which matters to a lookup that computes an index from the letters.
    for (const char* other : {"", "T", "tk", "Tk", "TKX", "TK ", "ZZ", "XY", "T\n", "\x82\xa0", "@A", "A["}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(find_area_code(other), std::nullopt);
    }
}

TEST(BandTable, LookupByLogName) {
    struct Lookup {
        std::string_view text;
        std::optional<int> band;
    };
    // The indices run over the whole band table, not over one contest's bands. The match is exact:
    // "14400" must not pass for "144". The views with an explicit length keep their '\0', so a
    // comparison that stops there would wrongly accept "7\0" as band 2.
    const std::vector<Lookup> lookups = {
        {"1.9", 0}, {"3.5", 1}, {"7", 2}, {"14", 3}, {"21", 4}, {"28", 5}, {"50", 6},
        {"144", 7}, {"430", 8}, {"1200", 9}, {"2400", 10}, {"5600", 11}, {"10G", 12},
        {"10g", std::nullopt}, {"10GHz", std::nullopt}, {"10", std::nullopt}, {"7M", std::nullopt}, {"7MHz", std::nullopt},
        {"1.8", std::nullopt}, {"3,5", std::nullopt}, {"", std::nullopt}, {" 7", std::nullopt}, {"07", std::nullopt},
        {"14400", std::nullopt}, {"1200M", std::nullopt}, {std::string_view("7\0", 2), std::nullopt},
        {std::string_view("10G\0", 4), std::nullopt},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(std::string(l.text));
        EXPECT_EQ(find_band_name(l.text), l.band);
    }
}

// The band column as logs write it: the log name right-aligned in four
// columns. Any other bytes are left to find_band_name.
TEST(BandTable, LookupByRightAlignedColumn) {
    struct Lookup {
        std::string_view column;
        std::optional<int> band;
    };
    // Blanks are part of the match, so "7   " and a five-byte "    7" give no band. The literal
    // "\0\0\0" "7" is written in two pieces because "\07" would be read as a single octal escape.
    const std::vector<Lookup> lookups = {
        {" 1.9", 0}, {" 3.5", 1}, {"   7", 2}, {"  14", 3}, {"  21", 4}, {"  28", 5}, {"  50", 6},
        {" 144", 7}, {" 430", 8}, {"1200", 9}, {"2400", 10}, {"5600", 11}, {" 10G", 12},
        {"1.9 ", std::nullopt}, {"7   ", std::nullopt}, {"  7 ", std::nullopt}, {" 2 8", std::nullopt}, {"  10", std::nullopt},
        {" 10g", std::nullopt}, {"    ", std::nullopt}, {"0050", std::nullopt}, {"  7M", std::nullopt}, {"   ", std::nullopt},
        {"    7", std::nullopt}, {"", std::nullopt}, {std::string_view("\0\0\0" "7", 4), std::nullopt},
        {std::string_view("  7\0", 4), std::nullopt},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE("\"" + std::string(l.column) + "\"");
        EXPECT_EQ(find_band_column(l.column), l.band);
    }
}

TEST(BandTable, ConsoleReportAndTitledLabels) {
    struct Label {
        int band_index, band_offset;
        const char* console;
        const char* report;
        const char* titled;
    };
    // band_index counts from the contest's first band, and the offset leads to the table row:
    // index 3 with offset 6 is row 9, the 1200 MHz band.
    const std::vector<Label> labels = {
        {0, 0, " 1.9M", " 1.9", " 1.9MHz"}, {5, 0, "  28M", "  28", "  28MHz"},  // KCJ
        {0, 1, " 3.5M", " 3.5", " 3.5MHz"}, {1, 1, "   7M", "   7", "   7MHz"},  // KCWA
        {0, 6, "  50M", "  50", "  50MHz"}, {1, 6, " 144M", " 144", " 144MHz"},  // VU
        {3, 6, "1200M", "1200", "1200MHz"}, {5, 6, "5600M", "5600", "5600MHz"},
        {6, 6, "  10G", " 10G", "  10GHz"},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.console);
        std::string console;
        // An offset other than 0 or 1 is taken as VU, so a label row with a new offset needs its
        // own case here.
        const ContestVariant contest = l.band_offset == 0 ? KCJ : l.band_offset == 1 ? KCWA : VU;
        const RulesInForce& rules = rules_in_force(original_rules(contest));
        {
            // The inner block ends the capture's lifetime before the text is compared.
            CaptureConsole out(console);
            print_console_label(l.band_index, rules);
        }
        EXPECT_EQ(console, l.console);
        const BandRule& band = rules.rules->bands[static_cast<std::size_t>(l.band_index)];
        EXPECT_EQ(band.report_label, l.report);
        EXPECT_EQ(band.titled_label, l.titled);

        char titled[10];
        // The filler shows how far the copy writes. Each titled label has 7 characters, so byte 7
        // must be the terminator and byte 8 must still be 'x'.
        std::memset(titled, 'x', sizeof titled);
        copy_titled_label(l.band_index, l.band_offset, titled);
        EXPECT_EQ(std::string(titled, 9), std::string(l.titled) + '\0' + 'x');
    }
}

TEST(ContestParameters, SetContestSetsTheContestsFields) {
    struct Contest {
        ContestVariant variant;
        int band_offset, flag_column, band_count;
    };
    const std::vector<Contest> contests = {{KCJ, 0, 0, 6}, {VU, 6, 1, 7}, {KCWA, 1, 2, 2}};
    for (const Contest& c : contests) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        Settings s;
        set_defaults(s);
        // Another contest is set first, so a field that the second call failed to set would keep a
        // wrong value: for VU, flag column 0 and 6 bands have to become 1 and 7.
        set_contest(s, c.variant == KCJ ? KCWA : KCJ);
        set_contest(s, c.variant);
        EXPECT_EQ(contest_record(c.variant).band_offset, c.band_offset);
        EXPECT_EQ(s.flag_column, c.flag_column);
        EXPECT_EQ(s.band_count, c.band_count);
        EXPECT_EQ(contest_variant(s), c.variant);
        // Addresses are compared, not contents, so rules_in_force has to return the same object
        // for the same contest on repeated calls.
        EXPECT_EQ(s.rules, &rules_in_force(original_rules(c.variant)));
        // The contest's bands all lie inside the table, the last one included.
        EXPECT_LE(c.band_offset + c.band_count, kBandCountAll);
        // The count alone has to fit the slots because a contest's band indices start at 0: VU
        // ends at table row 12 but needs 7 slots.
        EXPECT_LE(c.band_count, kBandSlots);
    }
}

}  // namespace
