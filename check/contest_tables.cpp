// The rules of the three original contests, made from the fixed tables.
#include <cstring>
#include <string_view>

#include "check.h"
#include "contest.h"
#include "texts.h"

namespace {

// English names of the area codes, in table order.
constexpr std::string_view kAreaEnglish[kAreaCount] = {
    "Soya", "Rumoi", "Kamikawa", "Abashiri", "Sorachi", "Ishikari", "Nemuro", "Shiribeshi",
    "Tokachi", "Kushiro", "Hidaka", "Iburi", "Hiyama", "Oshima", "Aomori", "Iwate", "Akita",
    "Yamagata", "Miyagi", "Fukushima", "Niigata", "Nagano", "Tokyo", "Izu Oshima", "Miyake",
    "Hachijo", "Ogasawara", "Minamitorishima", "Kanagawa", "Chiba", "Saitama", "Ibaraki",
    "Tochigi", "Gunma", "Yamanashi", "Shizuoka", "Gifu", "Aichi", "Mie", "Kyoto", "Shiga", "Nara",
    "Osaka", "Wakayama", "Hyogo", "Toyama", "Fukui", "Ishikawa", "Okayama", "Shimane",
    "Yamaguchi", "Tottori", "Hiroshima", "Kagawa", "Tokushima", "Ehime", "Kochi", "Fukuoka",
    "Saga", "Nagasaki", "Tsushima", "Kumamoto", "Oita", "Miyazaki", "Kagoshima", "Okinawa",
    "Asia", "North America", "South America", "Europe", "Africa", "Oceania",
};

// A name and the rest it was cut from, whole: the blanks that pad the rest
// to its column are no part of it.
std::string whole_name(std::string_view name, std::string_view rest) {
    std::string text(name);
    // The parts are joined before the blanks are cut, so a blank that ends the name and stands
    // before the rest survives: "A " and "B  " give "A B". Cutting single bytes suits the
    // Shift-JIS names too, as the second byte of a double-byte character is never a blank.
    text += rest;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Splits at single blanks. A leading or doubled blank is found at position 0 and adds no word, so
// "A  B" gives two words and an empty text none. The last word has no blank after it and is added
// before the loop breaks.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        if (blank != 0) words.emplace_back(text.substr(0, blank));
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    return words;
}

}  // namespace

// The variant must be a valid ContestVariant: it is cast unchecked and later picks the column of
// each area's flags.
ContestRules table_contest_rules(int variant) {
    const ContestVariant contest = static_cast<ContestVariant>(variant);
    const ContestRecord& record = contest_record(contest);
    ContestRules rules{};
    rules.name = record.short_name;
    rules.title = record.title;
    switch (contest) {
    case KCJ:
        rules.option_words = {"KCJ"};
        rules.header_names = {"KCJ", "KCJ CONTEST"};
        break;
    case VU:
        rules.option_words = {"VU", "KCJVU"};
        rules.header_names = {"KCJVU", "KCJ VHF&UP", "KCJ VHF&UP CONTEST"};
        break;
    case KCWA:
        rules.option_words = {"KCWA"};
        rules.header_names = {"KCWA", "KCWA CONTEST"};
        break;
    }
    // The original rules hold until KCJ changed them; the other two never did.
    rules.first_year = 0;
    rules.last_year = contest == KCJ ? 2020 : 0;
    // The record holds hours and the window minutes, so a first hour of 21 would become 1260. With
    // DAY_FROM_LOG, is_fixed_day accepts whichever day the log gives and compares no weekday or
    // month.
    rules.window = WindowRule{60 * record.first_hour, 60 * record.hours, DAY_FROM_LOG, 0, 0, 0};
    rules.default_zone = {kZoneJst, kZoneJst};

    // A contest's bands are one unbroken run of kBandTable, so b is the row in the whole table and
    // b - band_offset the place within the contest.
    for (int b = record.band_offset; b < record.band_offset + record.band_count; ++b) {
        const BandRecord& band = kBandTable[b];
        char titled[8];
        copy_titled_label(b - record.band_offset, record.band_offset, titled);
        rules.bands.push_back(BandRule{band.log_name, band.console_label, band.report_label, titled,
                                       band.low_khz, band.high_khz, words_of(band.other_names)});
    }

    bool continents = false;
    for (int a = 0; a < kAreaCount; ++a) {
        const AreaRecord& area = kAreaTable[a];
        const AreaFlag flag = area.flags[contest];
        // Skipped rows leave no gap, so a code's place in rules.codes can be lower than its row in
        // kAreaTable.
        if (flag == AREA_INVALID) continue;
        // Row a must mean the same area in kAreaTable, kAreaNames and kAreaEnglish; a change of
        // order in one has to be made in all three.
        const texts::AreaName& names = texts::kAreaNames[static_cast<std::size_t>(a)];
        const ExchangeKind kind = flag == AREA_CONTINENT ? EXCHANGE_CONTINENT : EXCHANGE_DOMESTIC;
        continents = continents || kind == EXCHANGE_CONTINENT;
        rules.codes.push_back(ExchangeCode{area.code, kind, whole_name(names.name.utf8, names.rest.utf8),
                                           whole_name(names.name.sjis, names.rest.sjis),
                                           std::string(kAreaEnglish[a])});
    }
    // Without continent codes a foreign station has nothing valid to send.
    rules.sends = {EXCHANGE_DOMESTIC, continents ? EXCHANGE_CONTINENT : EXCHANGE_REFUSED};
    // The second figure of each pair is for a foreign station worked. Both pairs are equal, so the
    // entrant's own class makes no difference to the points.
    const std::uint8_t foreign_points = continents ? 5 : 0;
    rules.points = {{{1, foreign_points}, {1, foreign_points}}};
    rules.multipliers.push_back(MultiplierRule{EXCHANGE_DOMESTIC, true, {true, true}});
    if (continents) rules.multipliers.push_back(MultiplierRule{EXCHANGE_CONTINENT, true, {true, true}});

    rules.special_prefixes = {"8J", "8K", "8L", "8M", "8N"};
    // Keeps club-shaped calls, such as six characters with Y or Z fourth, in class CLUB, which
    // assess_line rejects; false would have rules_station_class count them as domestic.
    rules.club_calls_rejected = true;
    rules.confirmed_only = false;
    return rules;
}
