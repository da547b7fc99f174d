// The contest rules a run follows: what checking and the reports look up in
// them, made once for each rules record.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "check.h"
#include "contest.h"

namespace {

// Two digits of each zone, by zone number minus one.
constexpr auto kZoneTexts = [] {
    // Value-initialised, so the third character of each entry stays zero and code_text can hand
    // out data() as a C string.
    std::array<std::array<char, 3>, kZoneCount> texts{};
    for (int z = 0; z < kZoneCount; ++z) {
        // Zone 7 sits at index 6 and reads "07": the tens and the units are written separately, so
        // a zone below 10 keeps its leading zero.
        texts[static_cast<std::size_t>(z)][0] = static_cast<char>('0' + (z + 1) / 10);
        texts[static_cast<std::size_t>(z)][1] = static_cast<char>('0' + (z + 1) % 10);
    }
    return texts;
}();

}  // namespace

namespace {

// Zone 1 gives kZoneNumberBase itself. Zone 0, or one above kZoneCount, has no number, so a caller
// never gets an index outside the zone block.
std::optional<int> zone_number(int zone) {
    if (zone < 1 || zone > kZoneCount) return std::nullopt;
    return kZoneNumberBase + zone - 1;
}

}  // namespace

// The number a code has without the rules' help: its index in the area table, or its place in the
// zone block. For a domestic or continent code, an empty result makes make_rules_in_force assign a
// number of the rules' own.
std::optional<int> table_number(const ExchangeCode& code) {
    switch (code.kind) {
    case EXCHANGE_DOMESTIC:
    case EXCHANGE_CONTINENT: {
        const std::optional<int> a = find_area_code(code.code.c_str());
        if (!a) return std::nullopt;
        const AreaFlag flag = code.kind == EXCHANGE_DOMESTIC ? AREA_DOMESTIC : AREA_CONTINENT;
        // A code of the table is of the kind that the table gives it somewhere.
        for (const AreaFlag f : kAreaTable[*a].flags)
            if (f == flag) return a;
        return std::nullopt;
    }
    case EXCHANGE_ZONE: {
        const std::string& text = code.code;
        // Both digits are required here: "05" passes and "5" does not, whereas find_zone takes
        // either from a log field.
        if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
            return std::nullopt;
        return zone_number(10 * (text[0] - '0') + (text[1] - '0'));
    }
    default: return std::nullopt;
    }
}

std::optional<int> find_zone(const char* code) {
    // A zone of one figure reaches here padded to the field ("5 " or " 5").
    std::string_view digits(code);
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    // A field of blanks has been stripped to nothing by now and ends here, as does one of three or
    // more characters.
    if (digits.size() < 1 || digits.size() > 2) return std::nullopt;
    int zone = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        zone = 10 * zone + (c - '0');
    }
    return zone_number(zone);
}

namespace {

// The order counts as well as the words: the same prefixes listed in another order do not match.
bool same_words(const std::vector<std::string>& words, std::initializer_list<const char*> expected) {
    if (words.size() != expected.size()) return false;
    std::size_t i = 0;
    for (const char* word : expected)
        if (words[i++] != word) return false;
    return true;
}

// The result keeps a pointer to the rules and indexes into their codes, so the rules must stay in
// place, with their code list unchanged, for as long as it is used.
RulesInForce make_rules_in_force(const ContestRules& rules) {
    RulesInForce r{};
    r.rules = &rules;
    r.serial = rules.serial;
    r.band_count = static_cast<std::uint8_t>(std::min<std::size_t>(rules.bands.size(), kRulesMaxBands));
    for (int b = 0; b < r.band_count; ++b) {
        const std::string& name = rules.bands[static_cast<std::size_t>(b)].log_name;
        r.band_names[b] = packed(name);
        r.band_columns[b] = packed_column(name);
    }
    r.window_start = rules.window.start_minute;
    r.window_length = rules.window.length_minutes;
    // Must come before the loop over the codes, which takes any other value to mean that the
    // number is already defined.
    for (std::int16_t& index : r.code_index) index = kNoCodeIndex;
    bool zones = false;
    for (std::size_t i = 0; i < rules.codes.size(); ++i) {
        const ExchangeCode& code = rules.codes[i];
        std::optional<int> number = table_number(code);
        // The reader keeps a definition within the numbers a byte holds.
        if (!number && (code.kind == EXCHANGE_DOMESTIC || code.kind == EXCHANGE_CONTINENT) &&
            r.own_codes.size() < static_cast<std::size_t>(kRulesMaxOwnCodes)) {
            // The first own code gets kOwnNumberBase, the next one more, and so on. code_text
            // subtracts the base again to find the entry, so the order of own_codes must not
            // change afterwards.
            number = kOwnNumberBase + static_cast<int>(r.own_codes.size());
            OwnCode own{};
            // At most two bytes are copied into the zeroed entry; the strcmp in find_own_code
            // relies on the zero that follows them.
            std::memcpy(own.code, code.code.c_str(), std::min<std::size_t>(code.code.size(), 2));
            own.number = static_cast<std::uint8_t>(*number);
            for (int c = 0; c < kClassCount; ++c) own.sent[c] = rules.sends[static_cast<std::size_t>(c)] == code.kind;
            r.own_codes.push_back(own);
        }
        // The first definition of a number wins: a later code that leads to the same number is
        // skipped, as is one that got no number at all.
        if (!number || r.code_index[*number] != kNoCodeIndex) continue;
        r.code_index[*number] = static_cast<std::int16_t>(i);
        r.numbers.push_back(*number);
        // Own codes lie above the zones and set this too. That does no harm, because mult_count
        // looks at own_codes first.
        zones = zones || *number >= kZoneNumberBase;
    }
    // A contest of the original codes keeps the tally it always had.
    r.mult_count = !r.own_codes.empty() ? kOwnNumberBase + static_cast<int>(r.own_codes.size())
                   : zones              ? kOwnNumberBase
                                        : kAreaCount;
    for (int c = 0; c < kClassCount; ++c) {
        r.sends[c] = rules.sends[static_cast<std::size_t>(c)];
        for (int e = 0; e < kClassCount; ++e)
            r.points[e][c] = rules.points[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)];
        // Says whether a class sends this area under the present rules. An area that the rules
        // leave out is false for every class.
        for (int a = 0; a < kAreaCount; ++a)
            r.area_sent[c][a] = r.code_index[a] != kNoCodeIndex &&
                                rules.codes[static_cast<std::size_t>(r.code_index[a])].kind == r.sends[c];
    }
    for (int entrant = 0; entrant < kClassCount; ++entrant) {
        for (int n = 0; n < kMultNumbers; ++n) {
            MultCount count = MULT_NONE;
            if (r.code_index[n] != kNoCodeIndex) {
                const ExchangeKind kind = rules.codes[static_cast<std::size_t>(r.code_index[n])].kind;
                // There is no early exit: if several multiplier rules fit the same kind and
                // entrant, the last one decides between per band and once.
                for (const MultiplierRule& m : rules.multipliers)
                    if (m.kind == kind && m.entrants[static_cast<std::size_t>(entrant)])
                        count = m.per_band ? MULT_PER_BAND : MULT_ONCE;
            }
            r.counts[entrant][n] = count;
        }
    }
    r.fixed_stations = rules.club_calls_rejected &&
                       same_words(rules.special_prefixes, {"8J", "8K", "8L", "8M", "8N"});
    return r;
}

}  // namespace

namespace {

// The original contests' rules are made before the program starts, so that
// no run spends storage on them.
struct OriginalRules {
    // Each entry of in_force points at its neighbour in rules, so this object must stay where it
    // was made; a copy would still point into the first one.
    ContestRules rules[kContestCount];
    RulesInForce in_force[kContestCount];
    // The order must follow the values of ContestVariant, since original_rules uses the variant as
    // the index.
    OriginalRules() : rules{table_contest_rules(KCJ), table_contest_rules(VU), table_contest_rules(KCWA)} {
        for (int v = 0; v < kContestCount; ++v) in_force[v] = make_rules_in_force(rules[v]);
    }
};

// Being a local static, it is built at the first call, even if that comes from another static
// initialiser that runs before the one below.
const OriginalRules& originals() {
    static const OriginalRules made;
    return made;
}
[[maybe_unused]] const OriginalRules& g_made_at_start = originals();

}  // namespace

const ContestRules& original_rules(ContestVariant variant) { return originals().rules[variant]; }

// Goes by address, not by content: a copy of the original rules does not count as original. A
// first_year other than 0 rules them out at once.
bool is_original_rules(const ContestRules& rules) {
    if (rules.first_year != 0) return false;
    for (const ContestRules& original : originals().rules)
        if (&rules == &original) return true;
    for (const ContestRules& builtin : builtin_contest_rules())
        if (&rules == &builtin) return true;
    return false;
}

// The original rules are answered without the lock. Others are cached by address together with
// their serial, and the reference stays valid until rules with another serial are looked up at the
// same address.
const RulesInForce& rules_in_force(const ContestRules& rules) {
    const OriginalRules& o = originals();
    for (int v = 0; v < kContestCount; ++v)
        if (&rules == &o.rules[v]) return o.in_force[v];
    static std::mutex lock;
    static std::map<const ContestRules*, std::unique_ptr<RulesInForce>> made;
    // Held while the entry is made as well, so two threads asking for the same new rules cannot
    // both build them.
    const std::lock_guard<std::mutex> hold(lock);
    // A new address inserts a null pointer, which the test below treats like an outdated serial.
    // Entries are held by pointer, so adding more does not move those already handed out.
    std::unique_ptr<RulesInForce>& r = made[&rules];
    // A run's own definition lives on its stack: the next run's may be read
    // into the same place.
    if (!r || r->serial != rules.serial) r = std::make_unique<RulesInForce>(make_rules_in_force(rules));
    return *r;
}

// The settings hold a pointer into the cache, not a copy, so both the rules and their cache entry
// must outlast the use of the settings.
void set_rules(Settings& settings, const ContestRules& rules) {
    const RulesInForce& r = rules_in_force(rules);
    settings.rules = &r;
    settings.band_count = r.band_count;
}

namespace {

// Only the text is lowered: the tail must be given in lower case.
bool ends_with_nocase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

// The band table's name of a band that the rules do not have; empty where
// the rules have a band of that name, so that the line is not taken as one
// of it.
std::string_view outside_band(std::optional<int> table_band, const RulesInForce& rules) {
    if (!table_band) return {};
    const std::string_view name = kBandTable[*table_band].log_name;
    for (const BandRule& band : rules.rules->bands)
        if (band.log_name == name) return {};
    return name;
}

}  // namespace

std::string_view band_of_word(std::string_view word, const RulesInForce& rules) {
    std::string_view text = word;
    // "MHz" goes entirely, but "GHz" loses just its last two letters, so "1.2GHz" is compared as
    // "1.2G" and cannot be mistaken for a band in MHz.
    if (ends_with_nocase(text, "mhz")) text.remove_suffix(3);
    else if (ends_with_nocase(text, "ghz")) text.remove_suffix(2);
    // A bare "MHz" leaves nothing, which must not be matched against the names.
    if (text.empty()) return {};
    for (const BandRule& band : rules.rules->bands) {
        if (band.log_name == text) return band.log_name;
        for (const std::string& other : band.other_names)
            if (other == text) return band.log_name;
    }
    // The table is asked with the whole word, unit included. A band it knows but the rules lack
    // still yields a name, so the caller must not take a non-empty result as a band of the rules.
    return outside_band(find_band_spelling(word), rules);
}

std::string_view band_of_khz(long khz, const RulesInForce& rules) {
    // Both limits belong to the band; where ranges overlap, the first band listed is taken.
    for (const BandRule& band : rules.rules->bands)
        if (khz >= band.low_khz && khz <= band.high_khz) return band.log_name;
    return outside_band(find_band_khz(khz), rules);
}

void print_console_label(int band_index, const RulesInForce& rules) {
    con_write(rules.rules->bands[static_cast<std::size_t>(band_index)].console_label);
}

const char* code_text(int number, const RulesInForce& rules) {
    if (number >= 0 && number < kAreaCount) return kAreaTable[number].code;
    if (number >= kZoneNumberBase && number < kOwnNumberBase)
        return kZoneTexts[static_cast<std::size_t>(number - kZoneNumberBase)].data();
    // For a number below the base this wraps to a huge value, so the test of the number itself has
    // to stand beside the one of the size.
    const std::size_t own = static_cast<std::size_t>(number - kOwnNumberBase);
    if (number >= kOwnNumberBase && own < rules.own_codes.size()) return rules.own_codes[own].code;
    return "";
}

std::string_view code_name_sjis(int number, const RulesInForce& rules) {
    if (number < 0 || number >= kMultNumbers || rules.code_index[number] == kNoCodeIndex) return {};
    return rules.rules->codes[static_cast<std::size_t>(rules.code_index[number])].name_sjis;
}

std::string_view code_name(int number, const RulesInForce& rules) {
    if (number < 0 || number >= kMultNumbers || rules.code_index[number] == kNoCodeIndex) return {};
    return rules.rules->codes[static_cast<std::size_t>(rules.code_index[number])].name;
}

// Tries the rules' own codes, as sent by the given class or, with a negative sender, by any. Both
// "A " and " A" are looked up as "A".
std::optional<int> find_own_code(const char* code, const RulesInForce& rules, int sender) {
    // A field pads a code of one character with a blank, on either side.
    const char first = code[0];
    const char second = first != '\0' ? code[1] : '\0';
    // A third character is refused even if it is a blank.
    if (second != '\0' && code[2] != '\0') return std::nullopt;
    char key[3] = {first, second, '\0'};
    if (key[1] == ' ') key[1] = '\0';
    if (key[0] == ' ') {
        key[0] = key[1];
        key[1] = '\0';
    }
    // Two blanks end here: the second is cut, then the shift leaves an empty key.
    if (key[0] == '\0' || key[0] == ' ') return std::nullopt;
    for (const OwnCode& own : rules.own_codes)
        if (std::strcmp(own.code, key) == 0 && (sender < 0 || own.sent[sender])) return own.number;
    return std::nullopt;
}

std::optional<int> any_code(const char* code, const RulesInForce& rules) {
    // A code of the rules' own is theirs, though the table may have it as
    // another kind.
    if (!rules.own_codes.empty())
        if (const std::optional<int> own = find_own_code(code, rules, -1)) return own;
    const std::optional<int> area = find_area_code(code);
    // A tally no larger than kZoneNumberBase means that the rules have no zones, so the number is
    // not tried as one.
    if (area || rules.mult_count <= kZoneNumberBase) return area;
    // A zone, whoever sent it.
    const std::optional<int> number = find_zone(code);
    // With own codes the tally reaches past the zones even if the rules define none, hence this
    // second check.
    if (!number || rules.code_index[*number] == kNoCodeIndex) return std::nullopt;
    return number;
}

StationClass entrant_class(const std::string& call) {
    if (call.empty()) return DOMESTIC;
    // Zeroed and one longer than the copy, so a call cut at ten characters still ends in a zero.
    char text[11] = {};
    std::strncpy(text, call.c_str(), 10);
    char base[11];
    base_call(text, base);
    return station_class(base) == FOREIGN ? FOREIGN : DOMESTIC;
}

void infer_points(QsoFields& fields, const Settings& settings, StationClass entrant) {
    const ContestRules& rules = *settings.rules->rules;
    char points = ' ';
    // The points go with the class that sends a code of this kind, the
    // station's own class first where both may send it (a number or a zone,
    // "05"); a word longer than a code is none.
    char base[11];
    base_call(fields.call, base);
    const int first = rules_station_class(base, *settings.rules) == FOREIGN ? kClassForeign : kClassDomestic;
    for (int i = 0; i < kClassCount && points == ' ' && !fields.exchange_too_long; ++i) {
        // Starts at the station's own class and wraps round, so each class is tried once.
        const int sender = (first + i) % kClassCount;
        const StationClass worked = sender == kClassForeign ? FOREIGN : DOMESTIC;
        if (!find_code(fields.area_code, *settings.rules, worked)) continue;
        const int p = rules.points[entrant == FOREIGN ? kClassForeign : kClassDomestic][static_cast<std::size_t>(sender)];
        // The field holds one digit, so points must lie between 0 and 9; a code that no class
        // sends leaves it blank.
        points = static_cast<char>('0' + p);
    }
    fields.points[0] = points;
    fields.points[1] = '\0';
}

// Works out on a copy what a domestic entrant would get. Only if the line shows that same figure
// is it replaced by the entrant's own: where domestic gives 1 and foreign 3, a logged 1 becomes 3
// for a foreign entrant, while a logged 2 stays.
void refer_points_to(QsoFields& fields, const Settings& settings, StationClass entrant) {
    QsoFields japanese = fields;
    infer_points(japanese, settings, DOMESTIC);
    if (japanese.points[0] == fields.points[0]) infer_points(fields, settings, entrant);
}

// Copies the entrant's row, so the tally has to be set again if the rules or the entrant's class
// change.
void set_tally_counts(Tally& tally, const RulesInForce& rules, StationClass entrant) {
    const int e = entrant == FOREIGN ? kClassForeign : kClassDomestic;
    for (int n = 0; n < kMultSlots; ++n) tally.counts[n] = rules.counts[e][n];
}

std::int64_t rules_score(const BandStats& total_stats, const RulesInForce& rules) {
    // Without multiplier rules the points alone are the score.
    if (rules.rules->multipliers.empty()) return total_stats.points;
    return contest_score(total_stats);
}
