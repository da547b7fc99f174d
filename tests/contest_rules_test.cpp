// The contest rules records: what the three original contests are made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "contest.h"
#include "run.h"
#include "test_support.h"

namespace {

// Joins the codes of one kind in list order, with nothing between them. The domestic and continent
// codes are two characters each, so a code at index i among its kind starts at character 2 * i;
// the substr() offsets and the size checks below rest on that.
std::string joined_codes(const ContestRules& rules, ExchangeKind kind) {
    std::string text;
    for (const ExchangeCode& code : rules.codes)
        if (code.kind == kind) text += code.code;
    return text;
}

// One row of expectations for a contest from the built-in tables; variant is the number handed to
// table_contest_rules().
struct OriginalCase {
    int variant;
    const char* name;
    const char* title;
    // start_minute counts from midnight, so 21 * 60 is 21:00. A window may run past midnight:
    // 21:00 plus 18 hours ends at 15:00 the next day.
    int start_minute, length_minutes;
    std::size_t domestic_codes;
    // The continent codes run together as joined_codes() returns them, or "" for a contest without
    // continents. It is never null, because the multiplier check reads its first character.
    const char* continents;
    const char* first_band;
    const char* last_titled;
    std::size_t bands;
    ExchangeKind foreign_sends;
    int foreign_points;
    // 0 means that the rules have no last year; KCJ stops at 2020 because another set of rules
    // begins in 2021.
    int last_year;
};

// Runs one list of checks over the three table variants. Values shared by all three stand directly
// in the loop, while values that differ come from the row.
TEST(TableContestRules, TheThreeOriginalContests) {
    const OriginalCase cases[] = {
        {0, "KCJ", "KCJ Contest", 21 * 60, 24 * 60, 65, "ASNASAEUAFOC", "1.9", "  28MHz", 6, EXCHANGE_CONTINENT, 5, 2020},
        {1, "VU", "KCJ VHF&UP Contest", 21 * 60, 18 * 60, 65, "", "50", "  10GHz", 7, EXCHANGE_REFUSED, 0, 0},
        {2, "KCWA", "KCWA Contest", 10 * 60, 10 * 60, 62, "", "3.5", "   7MHz", 2, EXCHANGE_REFUSED, 0, 0},
    };
    for (const OriginalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ContestRules rules = table_contest_rules(c.variant);
        EXPECT_EQ(rules.name, c.name);
        EXPECT_EQ(rules.title, c.title);
        EXPECT_EQ(rules.first_year, 0);
        EXPECT_EQ(rules.last_year, c.last_year);
        EXPECT_EQ(rules.window.start_minute, c.start_minute);
        EXPECT_EQ(rules.window.length_minutes, c.length_minutes);
        EXPECT_EQ(rules.window.day, DAY_FROM_LOG);
        // Two characters per code: 65 codes make a string of 130 characters, and KCWA's 62 make
        // 124.
        EXPECT_EQ(joined_codes(rules, EXCHANGE_DOMESTIC).size(), 2 * c.domestic_codes);
        EXPECT_EQ(joined_codes(rules, EXCHANGE_CONTINENT), c.continents);
        // This must stop the test on a mismatch, because front() and back() below are undefined on
        // an empty list.
        ASSERT_EQ(rules.bands.size(), c.bands);
        EXPECT_EQ(rules.bands.front().log_name, c.first_band);
        EXPECT_EQ(rules.bands.back().titled_label, c.last_titled);
        EXPECT_EQ(rules.sends[kClassDomestic], EXCHANGE_DOMESTIC);
        EXPECT_EQ(rules.sends[kClassForeign], c.foreign_sends);
        // The first index of points is the entrant's class, the second the class of the station
        // worked. Here the entrant makes no difference: in KCJ both rows are 1 for a domestic
        // station and 5 for a foreign one.
        for (int entrant = 0; entrant < kClassCount; ++entrant) {
            EXPECT_EQ(rules.points[entrant][kClassDomestic], 1);
            EXPECT_EQ(rules.points[entrant][kClassForeign], c.foreign_points);
        }
        // The first character of continents is the terminating null when the string is empty,
        // which leaves one multiplier. KCJ has continents and so a second one.
        EXPECT_EQ(rules.multipliers.size(), *c.continents ? 2u : 1u);
        for (const MultiplierRule& m : rules.multipliers) EXPECT_TRUE(m.per_band);
        // In the original rules even a foreign log is taken as JST by default; the KCJ rules from
        // 2021 change this to UTC.
        EXPECT_EQ(rules.default_zone[kClassForeign], kZoneJst);
        EXPECT_TRUE(rules.categories.empty());
        EXPECT_TRUE(rules.modes.empty());
        EXPECT_FALSE(rules.confirmed_only);
        EXPECT_TRUE(rules.club_calls_rejected);
    }
}

// Pins the order of the codes and their full names. Offset 46 is index 23: KCJ has OH, MY, HJ, OG
// at 23 to 26, while KCWA has OG, MT, KN, CB there. Taking four codes from KCJ's 65 and adding MT
// gives KCWA's 62.
TEST(TableContestRules, CodesKeepTheirTableOrderAndWholeNames) {
    const ContestRules kcj = table_contest_rules(0);
    const ContestRules kcwa = table_contest_rules(2);
    // MT stands between OG and KN in KCWA only; OH, MY, HJ and TM are not KCWA's.
    EXPECT_EQ(joined_codes(kcj, EXCHANGE_DOMESTIC).substr(46, 8), "OHMYHJOG");
    EXPECT_EQ(joined_codes(kcj, EXCHANGE_DOMESTIC).substr(54, 4), "KNCB");
    EXPECT_EQ(joined_codes(kcwa, EXCHANGE_DOMESTIC).substr(46, 8), "OGMTKNCB");
    // The slices above cover only part of the list, so the absence of TM needs a look at every
    // code.
    for (const ExchangeCode& code : kcwa.codes) EXPECT_NE(code.code, "TM");
    // The continent names cut in the table are whole here, without padding.
    const ExchangeCode& europe = kcj.codes[68];
    // The continents follow the 65 domestic codes, so AS is at 65, NA at 66, SA at 67, EU at 68
    // and AF at 69.
    EXPECT_EQ(europe.code, "EU");
    EXPECT_EQ(europe.name, "\xe3\x83\xa8\xe3\x83\xbc\xe3\x83\xad\xe3\x83\x83\xe3\x83\x91");  // ヨーロッパ
    // The same five characters take 10 bytes in Shift-JIS and 15 in UTF-8. An exact comparison of
    // the strings also catches padding left at the end.
    EXPECT_EQ(europe.name_sjis, "\x83\x88\x81\x5b\x83\x8d\x83\x62\x83\x70");
    EXPECT_EQ(europe.name_en, "Europe");
    const ExchangeCode& africa = kcj.codes[69];
    EXPECT_EQ(africa.name_sjis, "\x83\x41\x83\x74\x83\x8a\x83\x4a");  // アフリカ
    EXPECT_EQ(kcj.codes[0].name_en, "Soya");
    // MT is at index 24, which agrees with its place at characters 48 and 49 of the joined string.
    EXPECT_EQ(kcwa.codes[24].code, "MT");
    EXPECT_EQ(kcwa.codes[24].name_en, "Minamitorishima");
    // 10 GHz is named the same in every form it is written.
    const ContestRules vu = table_contest_rules(1);
    const BandRule& ten = vu.bands[6];
    EXPECT_EQ(ten.console_label, "  10G");
    EXPECT_EQ(ten.report_label, " 10G");
    // The unit is kHz: 10 GHz is 10,000,000 kHz.
    EXPECT_EQ(ten.low_khz, 10000000);
    EXPECT_EQ(ten.other_names, (std::vector<std::string>{"10.1G", "3CM"}));
}

}  // namespace

namespace {

// Field by field, so that a failure names the field that differs.
void expect_same_rules(const ContestRules& a, const ContestRules& b) {
    // Compares two sets of rules without stopping at the first differing value. An ASSERT here
    // returns from this helper only, so the calling test goes on with its next contest.
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.option_words, b.option_words);
    EXPECT_EQ(a.first_year, b.first_year);
    EXPECT_EQ(a.last_year, b.last_year);
    EXPECT_EQ(a.window.start_minute, b.window.start_minute);
    EXPECT_EQ(a.window.length_minutes, b.window.length_minutes);
    EXPECT_EQ(a.window.day, b.window.day);
    EXPECT_EQ(a.default_zone, b.default_zone);
    EXPECT_EQ(a.header_names, b.header_names);
    EXPECT_EQ(a.modes, b.modes);
    EXPECT_EQ(a.mode_reason, b.mode_reason);
    // The sizes have to agree before the loop, since it indexes b with positions taken from a. The
    // codes and multipliers below are guarded in the same way.
    ASSERT_EQ(a.bands.size(), b.bands.size());
    for (std::size_t i = 0; i < a.bands.size(); ++i) {
        // Adds the band's name to a failure message, which would otherwise show only two differing
        // values.
        SCOPED_TRACE(a.bands[i].log_name);
        EXPECT_EQ(a.bands[i].log_name, b.bands[i].log_name);
        EXPECT_EQ(a.bands[i].console_label, b.bands[i].console_label);
        EXPECT_EQ(a.bands[i].report_label, b.bands[i].report_label);
        EXPECT_EQ(a.bands[i].titled_label, b.bands[i].titled_label);
        EXPECT_EQ(a.bands[i].low_khz, b.bands[i].low_khz);
        EXPECT_EQ(a.bands[i].high_khz, b.bands[i].high_khz);
        EXPECT_EQ(a.bands[i].other_names, b.bands[i].other_names);
    }
    ASSERT_EQ(a.codes.size(), b.codes.size());
    for (std::size_t i = 0; i < a.codes.size(); ++i) {
        SCOPED_TRACE(a.codes[i].code);
        EXPECT_EQ(a.codes[i].code, b.codes[i].code);
        EXPECT_EQ(a.codes[i].kind, b.codes[i].kind);
        EXPECT_EQ(a.codes[i].name, b.codes[i].name);
        EXPECT_EQ(a.codes[i].name_sjis, b.codes[i].name_sjis);
        EXPECT_EQ(a.codes[i].name_en, b.codes[i].name_en);
    }
    EXPECT_EQ(a.sends, b.sends);
    EXPECT_EQ(a.points, b.points);
    ASSERT_EQ(a.multipliers.size(), b.multipliers.size());
    for (std::size_t i = 0; i < a.multipliers.size(); ++i) {
        EXPECT_EQ(a.multipliers[i].kind, b.multipliers[i].kind);
        EXPECT_EQ(a.multipliers[i].per_band, b.multipliers[i].per_band);
        EXPECT_EQ(a.multipliers[i].entrants, b.multipliers[i].entrants);
    }
    EXPECT_EQ(a.special_prefixes, b.special_prefixes);
    EXPECT_EQ(a.club_calls_rejected, b.club_calls_rejected);
    EXPECT_EQ(a.check_log_prefixes, b.check_log_prefixes);
    // Only the number of categories is compared. The table rules have none, so equal counts mean
    // that both lists are empty.
    EXPECT_EQ(a.categories.size(), b.categories.size());
    EXPECT_EQ(a.default_category, b.default_category);
    EXPECT_EQ(a.confirmed_only, b.confirmed_only);
}

// Finds a built-in definition by its exact file name, or returns nullptr. The pointer leads into
// the collection builtin_definitions() returns, so that collection must outlive the call.
const BuiltinDefinition* builtin(const char* file) {
    for (const BuiltinDefinition& d : builtin_definitions())
        if (std::string(d.file) == file) return &d;
    return nullptr;
}

TEST(BuiltinDefinitions, TheOriginalFilesGiveWhatTheTablesGive) {
    // The order matters: the position of each file is also the variant number of the table it is
    // compared with.
    const char* files[] = {"kcj.toml", "vu.toml", "kcwa.toml"};
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(files[variant]);
        const BuiltinDefinition* d = builtin(files[variant]);
        ASSERT_NE(d, nullptr);
        // Fresh rules for each file, so that nothing parsed from the one before can hide a field
        // this one fails to set.
        ContestRules rules;
        RulesError error{};
        // The file name goes in only to label a fault. The two flags of rules_error_text() choose
        // the language and the character set: true, false is English, false, true is Japanese in
        // UTF-8, and false, false is Japanese in Shift-JIS.
        ASSERT_TRUE(parse_contest_rules(d->text, d->file, rules, error)) << rules_error_text(error, true, false);
        expect_same_rules(rules, table_contest_rules(variant));
    }
    // Every built-in definition is valid, the original KCJ first.
    ASSERT_EQ(builtin_contest_rules().size(), builtin_definitions().size());
    // Two built-in definitions are named KCJ; a last year of 2020 identifies the older one.
    EXPECT_EQ(builtin_contest_rules().front().last_year, 2020);
}

TEST(BuiltinDefinitions, KcjFrom2021) {
    // Looks the contest up in small letters and with a year after 2021, so both the matching
    // without regard to case and the choice by year are used. The pointer is read long after this
    // statement, so the collection it leads into must stay alive.
    const ContestRules* kcj = find_contest_rules(builtin_contest_rules(), "kcj", 2026);
    ASSERT_NE(kcj, nullptr);
    EXPECT_EQ(kcj->first_year, 2021);
    EXPECT_EQ(rules_line(*kcj), "KCJ rules from 2021");
    // 12:00 UTC is 21:00 JST; a foreign log that states no zone is in UTC.
    EXPECT_EQ(kcj->window.start_minute, 21 * 60);
    EXPECT_EQ(kcj->window.length_minutes, 24 * 60);
    EXPECT_EQ(kcj->default_zone[kClassDomestic], kZoneJst);
    EXPECT_EQ(kcj->default_zone[kClassForeign], kZoneUtc);
    EXPECT_EQ(kcj->modes, std::vector<std::string>{"CW"});
    EXPECT_EQ(kcj->mode_reason, "mode??");
    // 1.9 to 50 MHz without 3.8 MHz: seven bands, 3.5 MHz up to 3580 kHz.
    ASSERT_EQ(kcj->bands.size(), 7u);
    EXPECT_EQ(kcj->bands[1].high_khz, 3580);
    EXPECT_EQ(kcj->bands[0].other_names, (std::vector<std::string>{"1.8", "160M"}));
    // 66 areas, MT among them, then the zones "01" to "40".
    ASSERT_EQ(kcj->codes.size(), 106u);
    // Ten characters from offset 46 are the codes at 23 to 27. MT comes last, after OG, and not
    // between OG and KN as in KCWA.
    EXPECT_EQ(joined_codes(*kcj, EXCHANGE_DOMESTIC).substr(46, 10), "OHMYHJOGMT");
    // The zones start right after the 66 areas, so zone n is at index 65 + n: "01" at 66 and "40"
    // at 105.
    EXPECT_EQ(kcj->codes[66].code, "01");
    EXPECT_EQ(kcj->codes[66].kind, EXCHANGE_ZONE);
    EXPECT_EQ(kcj->codes[105].code, "40");
    EXPECT_EQ(kcj->codes[105].name_en, "CQ zone 40");
    EXPECT_EQ(kcj->sends[kClassForeign], EXCHANGE_ZONE);
    // Rows are the entrant's class and columns the class worked, domestic first: 1 point within
    // the same class, 2 points between the classes.
    const PointsTable points = {{{1, 2}, {2, 1}}};
    EXPECT_EQ(kcj->points, points);
    ASSERT_EQ(kcj->multipliers.size(), 2u);
    EXPECT_EQ(kcj->multipliers[1].kind, EXCHANGE_ZONE);
    EXPECT_TRUE(kcj->multipliers[1].per_band);
    // The pair is indexed by entrant class, domestic first, so zones count as multipliers for
    // Japanese entrants only. The DX category below has the opposite pair and is for foreign
    // entrants only.
    EXPECT_EQ(kcj->multipliers[1].entrants, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(kcj->check_log_prefixes, (std::vector<std::string>{"8J", "8N", "8M"}));
    EXPECT_TRUE(kcj->confirmed_only);
    // DX CP CA, C18 to C50, CM SWL CL; a log that states none is CA.
    std::string codes;
    // A blank follows each code, the last one too, which is why the expected text ends in a blank.
    for (const CategoryRule& c : kcj->categories) codes += c.code + " ";
    EXPECT_EQ(codes, "DX CP CA C18 C35 C7 C14 C21 C28 C50 CM SWL CL ");
    EXPECT_EQ(kcj->default_category, "CA");
    EXPECT_EQ(kcj->categories[0].entrants, (std::array<bool, 2>{false, true}));
    // band is an index into the contest's bands. The seven single-band categories stand at 3 to 9
    // in band order, so the band is the category's index less 3: C18 gives 0 and C50 gives 6.
    EXPECT_EQ(kcj->categories[3].band, 0);
    EXPECT_EQ(kcj->categories[9].band, 6);
    EXPECT_EQ(kcj->categories[9].jarl_codes, std::vector<std::string>{"C50"});
    ASSERT_EQ(kcj->categories[1].cabrillo.size(), 1u);
    EXPECT_EQ(kcj->categories[1].cabrillo[0].power, "QRP");
    EXPECT_TRUE(kcj->categories[12].check_log);
    EXPECT_FALSE(kcj->categories[2].check_log);
}

// Checks both sides of the change of rules: 2020 still gives the original KCJ and 2021 the new
// one. Year 0 stands for no year and gives the original. KCJVU shows that an option word finds a
// contest as well as its name does.
TEST(BuiltinDefinitions, TheYearChoosesTheEra) {
    struct Case {
        const char* word;
        int year;
        const char* name;  // nullptr: none
        int first_year;
    };
    const Case cases[] = {
        {"KCJ", 0, "KCJ", 0},     {"kcj", 2020, "KCJ", 0}, {"KCJ", 2021, "KCJ", 2021},
        {"KCJ", 2026, "KCJ", 2021}, {"vu", 2026, "VU", 0},   {"KCJVU", 0, "VU", 0},
        {"KCWA", 1999, "KCWA", 0},  {"XYZ", 0, nullptr, 0},  {"", 2026, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.year));
        const ContestRules* rules = find_contest_rules(builtin_contest_rules(), c.word, c.year);
        // What a run reads, only the contest's own definitions, finds the same.
        const ContestRules* read = find_builtin_rules(c.word, c.year);
        // For a word that names no contest both lookups must return null, whatever the year. The
        // continue keeps the null pointers from being read below.
        if (!c.name) {
            EXPECT_EQ(rules, nullptr);
            EXPECT_EQ(read, nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->name, c.name);
        EXPECT_EQ(read->first_year, c.first_year);
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->name, c.name);
        EXPECT_EQ(rules->first_year, c.first_year);
    }
    // With first_year 0 the line leaves out the "from" part that the 2021 rules show.
    EXPECT_EQ(rules_line(builtin_contest_rules().front()), "KCJ rules");
}

// A contest written only for these tests: numbers exchanged on two bands of
// its own, on the second Sunday of June.
constexpr const char* kNumbersContest =
    "[contest]\n"                        // 1
    "name = \"TEST\"\n"                  // 2
    "title = \"Test Numbers Contest\"\n" // 3
    "options = [\"TNC\"]\n"              // 4
    "first_year = 2024\n"                // 5
    "\n"                                 // 6
    "[window]\n"                         // 7
    "start = \"09:00 JST\"\n"            // 8
    "hours = 3\n"                        // 9
    "day = \"2nd Sunday of June\"\n"     // 10
    "japanese_time = \"JST\"\n"          // 11
    "foreign_time = \"UTC\"\n"           // 12
    "\n"                                 // 13
    "[[band]]\n"                         // 14
    "name = \"144\"\n"                   // 15
    "khz = [144000, 146000]\n"           // 16
    "also = [\"2M\"]\n"                  // 17
    "\n"                                 // 18
    "[[band]]\n"                         // 19
    "name = \"430\"\n"                   // 20
    "khz = [430000, 440000]\n"           // 21
    "\n"                                 // 22
    "[exchange]\n"                       // 23
    "japanese = \"number\"\n"            // 24
    "foreign = \"refused\"\n"            // 25
    "\n"                                 // 26
    "[points]\n"                         // 27
    "japanese = { japanese = 3 }\n"      // 28
    "foreign = { japanese = 2 }\n"       // 29
    "\n"                                 // 30
    "[stations]\n"                       // 31
    "special_prefixes = []\n"            // 32
    "club_calls_rejected = false\n"      // 33
    "\n"                                 // 34
    "[sponsor]\n"                        // 35
    "confirmed_only = true\n";           // 36

// Follows each entry of the small definition into the parsed rules, including what it leaves out:
// no last year gives 0, and no areas or multipliers give empty lists.
TEST(ContestDefinition, ACommitteesOwnContest) {
    ContestRules rules;
    RulesError error{};
    ASSERT_TRUE(parse_contest_rules(kNumbersContest, "t.toml", rules, error)) << rules_error_text(error, true, false);
    EXPECT_EQ(rules.name, "TEST");
    EXPECT_EQ(rules.option_words, std::vector<std::string>{"TNC"});
    EXPECT_EQ(rules.first_year, 2024);
    EXPECT_EQ(rules.last_year, 0);
    EXPECT_EQ(rules.window.start_minute, 9 * 60);
    // The definition states 3 hours and the rules hold minutes, hence 180.
    EXPECT_EQ(rules.window.length_minutes, 180);
    EXPECT_EQ(rules.window.day, DAY_NTH_WEEKDAY);
    // "2nd Sunday of June" is split into three numbers: nth 2, weekday 0 for Sunday, and month 6,
    // with months counted from 1.
    EXPECT_EQ(rules.window.nth, 2);
    EXPECT_EQ(rules.window.weekday, 0);
    EXPECT_EQ(rules.window.month, 6);
    ASSERT_EQ(rules.bands.size(), 2u);
    // The definition states no labels; all three are made from the name "144", each with a leading
    // blank.
    EXPECT_EQ(rules.bands[0].console_label, " 144M");
    EXPECT_EQ(rules.bands[0].report_label, " 144");
    EXPECT_EQ(rules.bands[0].titled_label, " 144MHz");
    EXPECT_EQ(rules.bands[1].low_khz, 430000);
    EXPECT_TRUE(rules.codes.empty());
    EXPECT_TRUE(rules.multipliers.empty());
    EXPECT_EQ(rules.sends[kClassDomestic], EXCHANGE_NUMBER);
    EXPECT_EQ(rules.sends[kClassForeign], EXCHANGE_REFUSED);
    // The definition gives no points for working a foreign station, and both entries become 0.
    // Foreign stations are refused in this contest. Leaving out the points for a Japanese station
    // is a fault, as the next test shows.
    const PointsTable points = {{{3, 0}, {2, 0}}};
    EXPECT_EQ(rules.points, points);
    EXPECT_TRUE(rules.special_prefixes.empty());
    EXPECT_FALSE(rules.club_calls_rejected);
    EXPECT_TRUE(rules.confirmed_only);
    EXPECT_EQ(rules_line(rules), "TEST rules from 2024");
}

// Each case spoils the valid definition in one place and expects one complete message. The line in
// a message is that of the changed text, so any edit to the definition above moves the expected
// numbers.
TEST(ContestDefinition, EachFaultGetsItsOwnMessage) {
    std::string six_bands;
    for (int b = 0; b < 6; ++b) {
        const std::string low = std::to_string(1000000 + 10000 * b);
        six_bands += "[[band]]\nname = \"B" + std::to_string(b) + "\"\nkhz = [" + low + ", " + low + "]\n\n";
    }
    struct Case {
        const char* what;
        std::string text;
        // The whole line in English and in Japanese; for a line that is no
        // TOML, how it begins.
        std::string message;
        // Written in UTF-8; the expected Shift-JIS line is converted from it.
        std::string japanese;
    };
    // A missing field is reported at the header of its table, as there is no line of its own to
    // point at. The duplicate case writes "AB" and "ab": codes are compared without regard to
    // case, and the message shows capitals.
    const Case cases[] = {
        {"a missing field", replaced(kNumbersContest, "title = \"Test Numbers Contest\"\n", ""),
         "t.toml:1: contest.title is missing", "t.toml:1: contest.title がありません"},
        {"a band without a range", replaced(kNumbersContest, "khz = [430000, 440000]\n", ""),
         "t.toml:19: band 2.khz is missing: a band needs its range, as khz = [7000, 7300]",
         "t.toml:19: band 2.khz がありません: バンドには khz = [7000, 7300] のような範囲が要ります"},
        {"a duplicate code",
         replaced(kNumbersContest, "japanese = \"number\"\n",
                  "japanese = \"area\"\nareas = [\n"
                  "  { code = \"AB\", name = \"\xe7\x94\xb2\", english = \"A\" },\n"
                  "  { code = \"ab\", name = \"\xe4\xb9\x99\", english = \"B\" },\n]\n"),
         "t.toml:27: exchange.areas 2.code \"AB\" stands twice", "t.toml:27: exchange.areas 2.code \"AB\" が二度あります"},
        {"a points table that leaves a pair out", replaced(kNumbersContest, "foreign = { japanese = 2 }", "foreign = { }"),
         "t.toml:29: points.foreign.japanese is missing: the points with a japanese station",
         "t.toml:29: points.foreign.japanese がありません: japanese の局との交信の得点です"},
        {"a line that is no TOML", replaced(kNumbersContest, "name = \"TEST\"", "name = TEST"),
         "t.toml:2: is no TOML line: ", "t.toml:2: TOML の行として読めません: "},
        {"a misspelt field", replaced(kNumbersContest, "also = [", "alse = ["),
         "t.toml:17: band 1.alse is no field of this definition (misspelt?)",
         "t.toml:17: band 1.alse はこの定義の項目ではありません（綴りの誤り？）"},
        {"an eighth band", replaced(kNumbersContest, "[exchange]\n", six_bands + "[exchange]\n"),
         "t.toml:43: band 8 is one too many: a contest has at most 7 bands",
         "t.toml:43: band 8 は多すぎます: バンドは 7 つまでです"},
        {"an exchange of no kind", replaced(kNumbersContest, "\"number\"", "\"prefecture\""),
         "t.toml:24: exchange.japanese \"prefecture\" is no exchange: area, continent, zone, number, none or refused",
         "t.toml:24: exchange.japanese \"prefecture\" は交換の種類ではありません: "
         "area、continent、zone、number、none、refused のどれかです"},
        {"a start time of another shape", replaced(kNumbersContest, "09:00 JST", "9:00 JST"),
         "t.toml:8: window.start \"9:00 JST\" must be a time on the hour, as \"21:00 JST\" or \"12:00 UTC\"",
         "t.toml:8: window.start \"9:00 JST\" は \"21:00 JST\" や \"12:00 UTC\" のような正時の時刻にしてください"},
    };
    // The line in English, in Japanese UTF-8, and in Shift-JIS.
    const auto expect_line = [](const RulesError& error, const std::string& english, const std::string& japanese) {
        // The three forms stand in the same order as the expected lines, since the loop pairs them
        // by index.
        const std::string forms[] = {rules_error_text(error, true, false), rules_error_text(error, false, true),
                                     rules_error_text(error, false, false)};
        const std::string expected[] = {english, japanese, utf8_to_cp932(japanese)};
        for (int i = 0; i < 3; ++i) {
            // A trailing blank in the expected text marks it as a beginning only. The rest of such
            // a line comes from the TOML parser, so the check asks that something follows without
            // fixing its words.
            if (expected[i].back() == ' ') {
                EXPECT_EQ(forms[i].substr(0, expected[i].size()), expected[i]);
                EXPECT_GT(forms[i].size(), expected[i].size());  // toml++ says what it found
            } else {
                EXPECT_EQ(forms[i], expected[i]);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContestRules rules;
        RulesError error{};
        ASSERT_FALSE(parse_contest_rules(c.text, "t.toml", rules, error));
        expect_line(error, c.message, c.japanese);
    }
    // The tenth: a file that is not there.
    ContestRules rules;
    RulesError error{};
    // A file that cannot be opened has no line to report, so the message goes straight from the
    // name to the fault.
    EXPECT_FALSE(load_contest_rules("no-such-definition.toml", rules, error));
    expect_line(error, "no-such-definition.toml: cannot be opened: no such file, or not readable",
                "no-such-definition.toml: 開けません: ファイルがないか、読めません");
}

// A word of the file in a Japanese line is in the line's character set.
TEST(ContestDefinition, TheFilesOwnWordsInAShiftJisLine) {
    ContestRules rules;
    RulesError error{};
    ASSERT_FALSE(parse_contest_rules(replaced(kNumbersContest, "\"number\"", "\"\xe7\x9c\x8c\""), "t.toml", rules,
                                     error));  // 県
    // The English line repeats the word in the bytes the file holds, e7 9c 8c in UTF-8.
    EXPECT_EQ(rules_error_text(error, true, false),
              "t.toml:24: exchange.japanese \"\xe7\x9c\x8c\" is no exchange: area, continent, zone, number, none or refused");
    // "県" は交換の種類ではありません: ...
    const std::string sjis = rules_error_text(error, false, false);
    // In Shift-JIS the same character is 8c a7, so a word copied over without conversion would
    // fail here. Only the beginning of the line is compared.
    const std::string head = "t.toml:24: exchange.japanese \"\x8c\xa7\" \x82\xcd\x8c\xf0\x8a\xb7\x82\xcc";
    EXPECT_EQ(sjis.substr(0, head.size()), head);
}

// The complete example the README and the manual page show is valid, and
// says what they say it says.
TEST(ContestDefinition, TheDocumentedExample) {
    const std::string path = std::string(TALLOGA_EXAMPLES) + "/sample-contest.toml";
    ContestRules rules;
    RulesError error{};
    ASSERT_TRUE(load_contest_rules(path.c_str(), rules, error)) << rules_error_text(error, true, false);
    EXPECT_EQ(rules.name, "SPRINT");
    EXPECT_EQ(rules.window.start_minute, 20 * 60);
    EXPECT_EQ(rules.window.length_minutes, 120);
    EXPECT_EQ(rules.window.day, DAY_NTH_WEEKDAY);
    EXPECT_EQ(rules.window.nth, 2);
    EXPECT_EQ(rules.window.month, 6);
    EXPECT_EQ(rules.modes, (std::vector<std::string>{"CW", "SSB"}));
    // Three areas come first and the 40 zones after them, which puts the last area, Kanto, at
    // index 2.
    ASSERT_EQ(rules.codes.size(), 3u + 40u);
    EXPECT_EQ(rules.codes[2].name_en, "Kanto");
    EXPECT_EQ(rules.codes[2].name_sjis, "\x8a\xd6\x93\x8c");  // 関東
    // A Japanese entrant gets 1 point for a Japanese station and 3 for a foreign one; a foreign
    // entrant gets 3 for a Japanese station and nothing for another foreign one.
    const PointsTable points = {{{1, 3}, {3, 0}}};
    EXPECT_EQ(rules.points, points);
    ASSERT_EQ(rules.multipliers.size(), 2u);
    EXPECT_FALSE(rules.multipliers[1].per_band);
    EXPECT_EQ(rules.default_category, "S");
    EXPECT_EQ(rules.categories[0].jarl_codes, (std::vector<std::string>{"S", "SO"}));
    EXPECT_TRUE(rules.categories[2].check_log);
    const std::string readme = read_file(std::string(TALLOGA_EXAMPLES) + "/../README.md");
    const std::string example = read_file(path);
    // The README must hold the example byte for byte in a toml block, so a change to either one
    // needs the same change in the other. The closing fence follows directly because the file ends
    // in a newline.
    EXPECT_NE(readme.find("```toml\n" + example + "```\n"), std::string::npos);
}

// A Ctrl-Z ends a DOS log, but TOML forbids it: a definition that holds one
// is refused at its line, not read as far as the Ctrl-Z and taken as valid.
TEST(ContestDefinition, ACtrlZIsAFaultNotTheEndOfTheFile) {
    const std::string example = read_file(std::string(TALLOGA_EXAMPLES) + "/sample-contest.toml");
    // With a final newline the number of newlines equals the number of lines, and the added Ctrl-Z
    // begins a line of its own. Without it the expected line would be one too high.
    ASSERT_EQ(example.back(), '\n');
    const std::size_t lines = static_cast<std::size_t>(std::count(example.begin(), example.end(), '\n'));
    ScratchDir dir;
    dir.write("rules.toml", example + "\x1a\n");
    const std::string path = dir.file("rules.toml");
    ContestRules rules;
    RulesError error{};
    ASSERT_FALSE(load_contest_rules(path.c_str(), rules, error));
    // The message starts with the path as it was passed in, then the line just after the example's
    // last one.
    const std::string expected = path + ":" + std::to_string(lines + 1) + ": is no TOML line: ";
    EXPECT_EQ(rules_error_text(error, true, false).substr(0, expected.size()), expected);
}

// A character that is no blank and no key character where toml++ looks for
// either (here an accented letter as a key) is a fault of its line.
TEST(ContestDefinition, ANonAsciiKeyIsAFault) {
    ContestRules rules;
    RulesError error{};
    // The two bytes c3 a9 are one accented letter in UTF-8, placed inside an inline table where a
    // key or a blank may stand.
    ASSERT_FALSE(parse_contest_rules("x = { \xc3\xa9 = 1 }\n", "t.toml", rules, error));
    const std::string expected = "t.toml:1: is no TOML line: ";
    EXPECT_EQ(rules_error_text(error, true, false).substr(0, expected.size()), expected);
}

// Turns a written date into the day number that settings and counters use. A date that
// calendar_day() refuses marks the test as failed, but the helper still returns; ASSERT cannot be
// used in a function that returns a value.
std::int32_t day_of(const char* date) {
    std::int32_t day = 0;
    EXPECT_TRUE(calendar_day(date, day)) << date;
    return day;
}

// -RULES= first; else -DATE=, else the log's own first day, chooses the era;
// no date at all keeps the original rules.
TEST(AppliedRules, TheDateChoosesTheEra) {
    // Only the name is set, which is enough to recognise these rules. Settings keeps a pointer to
    // them, so they are declared outside the loop and outlive each Settings.
    ContestRules own{};
    own.name = "OWN";
    struct Case {
        const char* what;
        const char* date_option;  // nullptr: none
        const char* log_day;      // nullptr: the log has no dates
        bool vu;
        bool own_rules;
        const char* name;
        int first_year;
    };
    const Case cases[] = {
        {"no date", nullptr, nullptr, false, false, "KCJ", 0},
        {"-DATE= in 2026", "2026-08-15", nullptr, false, false, "KCJ", 2021},
        {"-DATE= in 2020", "2020-08-15", nullptr, false, false, "KCJ", 0},
        {"the log's day in 2026", nullptr, "2026-08-15", false, false, "KCJ", 2021},
        {"the log's day in 2019", nullptr, "2019-08-17", false, false, "KCJ", 0},
        {"-DATE= before the log's day", "2019-08-17", "2026-08-15", false, false, "KCJ", 0},
        {"VU in 2026", "2026-08-15", nullptr, true, false, "VU", 0},
        {"a committee's own file", "2026-08-15", "2026-08-15", false, true, "OWN", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        // The defaults go in first so that the choices of the case stand on top of them. They
        // select KCJ, as the rows without vu show.
        set_defaults(settings);
        if (c.vu) set_contest(settings, VU);
        if (c.date_option) {
            // The flag is needed beside the day, because day 0 is itself a date in 1970 and cannot
            // stand for "not given".
            settings.first_day_given = true;
            settings.first_day = day_of(c.date_option);
        }
        if (c.own_rules) settings.own_rules = &own;
        RunCounters counters{};
        if (c.log_day) {
            // The log's day likewise comes with a flag. In the row with both dates the option's
            // 2019 must win over the log's 2026, which gives first_year 0.
            counters.dated = true;
            counters.start_day = day_of(c.log_day);
        }
        const ContestRules& rules = applied_rules(settings, counters);
        EXPECT_EQ(rules.name, c.name);
        EXPECT_EQ(rules.first_year, c.first_year);
    }
    // Days count from 1 January 1970: 56 years of 365 days are 20440, 14 leap days make 20454 for
    // 1 January 2026, and 226 more reach 15 August.
    EXPECT_EQ(year_of_day(20680), 2026);  // 2026-08-15
    EXPECT_EQ(year_of_day(0), 1970);
}

// The logs are counted by era, not by single year, and 0 stands for a log without dates. In the
// fourth row 2019 and 2020 together outvote 2026 by two to one, though each year occurs once.
TEST(AppliedRules, TheSponsorModeTakesTheEraOfMostDatedLogs) {
    Settings settings;
    set_defaults(settings);
    struct Case {
        std::vector<int> years;
        int first_year;  // of the era chosen; -1: no year
    };
    const Case cases[] = {
        {{}, -1},
        {{0, 0}, -1},                       // logs without dates choose nothing
        {{2026, 2026, 2019}, 2021},
        {{2019, 2020, 2026, 0, 0}, 0},      // 2019 and 2020 are one era
        {{2019, 2026}, 2021},               // as many: the newer era
    };
    for (const Case& c : cases) {
        const int year = sponsor_rules_year(settings, c.years);
        if (c.first_year < 0) {
            // With no dated log the result is 0, which is no year, so there is no era to look up.
            EXPECT_EQ(year, 0);
            continue;
        }
        // The function returns a year and not an era, so the year is passed back through
        // applied_rules() to see which rules it selects.
        EXPECT_EQ(applied_rules(settings, year).first_year, c.first_year);
        // Needed beside the check above: where the original rules are expected, a year of 0 could
        // select them too and hide that no year was chosen.
        EXPECT_NE(year, 0);
    }
}

}  // namespace
