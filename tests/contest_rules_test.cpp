// The contest rules records: what the three original contests are made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest.h"

namespace {

std::string joined_codes(const ContestRules& rules, ExchangeKind kind) {
    std::string text;
    for (const ExchangeCode& code : rules.codes)
        if (code.kind == kind) text += code.code;
    return text;
}

struct OriginalCase {
    int variant;
    const char* name;
    const char* title;
    int start_minute, length_minutes;
    std::size_t domestic_codes;
    const char* continents;
    const char* first_band;
    const char* last_titled;
    std::size_t bands;
    ExchangeKind foreign_sends;
    int foreign_points;
    int last_year;
};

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
        EXPECT_EQ(joined_codes(rules, EXCHANGE_DOMESTIC).size(), 2 * c.domestic_codes);
        EXPECT_EQ(joined_codes(rules, EXCHANGE_CONTINENT), c.continents);
        ASSERT_EQ(rules.bands.size(), c.bands);
        EXPECT_EQ(rules.bands.front().log_name, c.first_band);
        EXPECT_EQ(rules.bands.back().titled_label, c.last_titled);
        EXPECT_EQ(rules.sends[kClassDomestic], EXCHANGE_DOMESTIC);
        EXPECT_EQ(rules.sends[kClassForeign], c.foreign_sends);
        for (int entrant = 0; entrant < kClassCount; ++entrant) {
            EXPECT_EQ(rules.points[entrant][kClassDomestic], 1);
            EXPECT_EQ(rules.points[entrant][kClassForeign], c.foreign_points);
        }
        EXPECT_EQ(rules.multipliers.size(), *c.continents ? 2u : 1u);
        for (const MultiplierRule& m : rules.multipliers) EXPECT_TRUE(m.per_band);
        EXPECT_EQ(rules.default_zone[kClassForeign], kZoneJst);
        EXPECT_TRUE(rules.categories.empty());
        EXPECT_TRUE(rules.modes.empty());
        EXPECT_FALSE(rules.confirmed_only);
        EXPECT_TRUE(rules.club_calls_rejected);
    }
}

TEST(TableContestRules, CodesKeepTheirTableOrderAndWholeNames) {
    const ContestRules kcj = table_contest_rules(0);
    const ContestRules kcwa = table_contest_rules(2);
    // MT stands between OG and KN in KCWA only; OH, MY, HJ and TM are not KCWA's.
    EXPECT_EQ(joined_codes(kcj, EXCHANGE_DOMESTIC).substr(46, 8), "OHMYHJOG");
    EXPECT_EQ(joined_codes(kcj, EXCHANGE_DOMESTIC).substr(54, 4), "KNCB");
    EXPECT_EQ(joined_codes(kcwa, EXCHANGE_DOMESTIC).substr(46, 8), "OGMTKNCB");
    for (const ExchangeCode& code : kcwa.codes) EXPECT_NE(code.code, "TM");
    // The continent names cut in the table are whole here, without padding.
    const ExchangeCode& europe = kcj.codes[68];
    EXPECT_EQ(europe.code, "EU");
    EXPECT_EQ(europe.name, "\xe3\x83\xa8\xe3\x83\xbc\xe3\x83\xad\xe3\x83\x83\xe3\x83\x91");  // ヨーロッパ
    EXPECT_EQ(europe.name_sjis, "\x83\x88\x81\x5b\x83\x8d\x83\x62\x83\x70");
    EXPECT_EQ(europe.name_en, "Europe");
    const ExchangeCode& africa = kcj.codes[69];
    EXPECT_EQ(africa.name_sjis, "\x83\x41\x83\x74\x83\x8a\x83\x4a");  // アフリカ
    EXPECT_EQ(kcj.codes[0].name_en, "Soya");
    EXPECT_EQ(kcwa.codes[24].code, "MT");
    EXPECT_EQ(kcwa.codes[24].name_en, "Minamitorishima");
    // 10 GHz is named the same in every form it is written.
    const ContestRules vu = table_contest_rules(1);
    const BandRule& ten = vu.bands[6];
    EXPECT_EQ(ten.console_label, "  10G");
    EXPECT_EQ(ten.report_label, " 10G");
    EXPECT_EQ(ten.low_khz, 10000000);
    EXPECT_EQ(ten.other_names, (std::vector<std::string>{"10.1G", "3CM"}));
}

}  // namespace
