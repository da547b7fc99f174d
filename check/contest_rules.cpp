// Contest definitions: a TOML text read into a ContestRules record, every
// field checked, with the file, line and field of the first fault.
#define TOML_EXCEPTIONS 0
// The TOML_ switches must stand before the toml++ include to take effect. With exceptions off,
// toml::parse hands back a result that has to be tested, as parse_contest_rules does, instead of
// throwing.
#define TOML_ENABLE_FORMATTERS 0
#define TOML_ENABLE_WINDOWS_COMPAT 0
#include <toml++/toml.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "check.h"
#include "contest.h"
#include "platform.h"
#include "texts.h"

namespace {

// Indexed by entrant class, so the order must match kClassDomestic and kClassForeign. The same
// words serve as the keys of the points rows and columns.
constexpr std::string_view kClassWords[kClassCount] = {"japanese", "foreign"};

// Pairs a word of the definition with its kind. The words stay in lower case, since kind() lowers
// the file's word before it compares.
struct KindWord {
    std::string_view word;
    ExchangeKind kind;
};
constexpr KindWord kKindWords[] = {
    {"area", EXCHANGE_DOMESTIC}, {"continent", EXCHANGE_CONTINENT}, {"zone", EXCHANGE_ZONE},
    {"number", EXCHANGE_NUMBER}, {"none", EXCHANGE_NONE},           {"refused", EXCHANGE_REFUSED},
};

// The position is the weekday number, Sunday being 0. These three lists are searched with lowered
// text, so their entries must be lower case too.
constexpr std::string_view kWeekdays[7] = {"sunday",   "monday", "tuesday", "wednesday",
                                           "thursday", "friday", "saturday"};
// The position plus one is the month number.
constexpr std::string_view kMonths[12] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
constexpr std::string_view kOrdinals[5] = {"1st", "2nd", "3rd", "4th", "5th"};

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a UTF-8
    // byte can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Pads on the left with spaces; a text already as wide as the width, or wider, comes back whole,
// as the test keeps the unsigned subtraction from wrapping.
std::string right_aligned(std::string_view text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

// Reads one definition; stops at the first fault, which `error` holds.
class DefinitionReader {
public:
    DefinitionReader(std::string_view file, RulesError& error) : file_(file), error_(error) {}

    bool read(const toml::table& root, ContestRules& rules);
    bool fail(const toml::node* at, std::string field, const ConsoleText& fault,
              std::vector<std::string> words = {}) {
        error_.file = file_;
        error_.line = at ? static_cast<int>(at->source().begin.line) : 0;
        error_.field = std::move(field);
        error_.fault = &fault;
        error_.words = std::move(words);
        return false;
    }

private:
    bool known_keys(const toml::table& table, const std::string& field,
                    std::initializer_list<std::string_view> keys);
    const toml::table* table(const toml::table& parent, std::string_view key, const std::string& field,
                             bool required = true);
    bool text(const toml::table& t, std::string_view key, const std::string& field, std::string& out,
              bool required = true);
    bool number(const toml::table& t, std::string_view key, const std::string& field, long long low,
                long long high, long long& out, bool required = true);
    bool flag(const toml::table& t, std::string_view key, const std::string& field, bool& out);
    bool texts(const toml::table& t, std::string_view key, const std::string& field,
               std::vector<std::string>& out, bool required = true);
    bool kind(const toml::table& t, std::string_view key, const std::string& field, ExchangeKind& out);
    bool zone(const toml::table& t, std::string_view key, const std::string& field, int& out);
    bool entrant_classes(const toml::table& t, const std::string& field, std::array<bool, kClassCount>& out);

    bool contest(const toml::table& root, ContestRules& rules);
    bool window(const toml::table& root, ContestRules& rules);
    bool modes(const toml::table& root, ContestRules& rules);
    bool bands(const toml::table& root, ContestRules& rules);
    bool exchange(const toml::table& root, ContestRules& rules);
    bool code_list(const toml::table& exchange, std::string_view key, ExchangeKind kind, bool required,
                   ContestRules& rules, std::set<std::string>& seen);
    bool points(const toml::table& root, ContestRules& rules);
    bool multipliers(const toml::table& root, ContestRules& rules);
    bool stations(const toml::table& root, ContestRules& rules);
    bool categories(const toml::table& root, ContestRules& rules);
    bool sponsor(const toml::table& root, ContestRules& rules);

    std::string file_;
    // The caller's record, held by reference: it must outlive the reader.
    RulesError& error_;
    const toml::table* root_ = nullptr;
    int own_codes_ = 0;  // codes the original area table does not have
};

// Refuses a key outside the list, so that a misspelt optional field is reported rather than
// quietly ignored. The table iterates in key order, so of two unknown keys the alphabetically
// first is named, not the first in the file.
bool DefinitionReader::known_keys(const toml::table& table, const std::string& field,
                                  std::initializer_list<std::string_view> keys) {
    for (const auto& [key, node] : table) {
        // At the root the field prefix is empty and the key stands alone; elsewhere it becomes
        // "contest.name" or "band 2.khz".
        if (std::find(keys.begin(), keys.end(), key.str()) == keys.end())
            return fail(&node, field.empty() ? std::string(key.str()) : field + "." + std::string(key.str()),
                        texts::kRulesUnknownField);
    }
    return true;
}

const toml::table* DefinitionReader::table(const toml::table& parent, std::string_view key,
                                           const std::string& field, bool required) {
    const toml::node* node = parent.get(key);
    if (!node) {
        // An absent optional section gives null and leaves the error record untouched. A missing
        // required one has no node of its own, so the fault takes the parent's line.
        if (required) fail(&parent, field, texts::kRulesNoSection, {field});
        return nullptr;
    }
    if (!node->is_table()) {
        fail(node, field, texts::kRulesNotSection, {field});
        return nullptr;
    }
    return node->as_table();
}

// An absent optional field leaves `out` as it was, so the caller can set a default beforehand. A
// field that is present but empty is a fault even when it is optional.
bool DefinitionReader::text(const toml::table& t, std::string_view key, const std::string& field,
                            std::string& out, bool required) {
    const toml::node* node = t.get(key);
    if (!node) return required ? fail(&t, field, texts::kRulesMissing) : true;
    if (!node->is_string()) return fail(node, field, texts::kRulesNotText);
    out = node->as_string()->get();
    if (out.empty()) return fail(node, field, texts::kRulesEmpty);
    return true;
}

// Both bounds are inclusive, and only a TOML integer passes: 24.0 is refused. `out` is already
// overwritten when the range test fails, so it means something only after a true result.
bool DefinitionReader::number(const toml::table& t, std::string_view key, const std::string& field, long long low,
                              long long high, long long& out, bool required) {
    const toml::node* node = t.get(key);
    if (!node) return required ? fail(&t, field, texts::kRulesMissing) : true;
    if (!node->is_integer()) return fail(node, field, texts::kRulesNotNumber);
    out = node->as_integer()->get();
    if (out < low || out > high)
        return fail(node, field, texts::kRulesOutOfRange, {std::to_string(low), std::to_string(high)});
    return true;
}

// Has no optional form: a caller with an optional flag must first check that the key exists, as
// categories() does.
bool DefinitionReader::flag(const toml::table& t, std::string_view key, const std::string& field, bool& out) {
    const toml::node* node = t.get(key);
    if (!node) return fail(&t, field, texts::kRulesMissing);
    if (!node->is_boolean()) return fail(node, field, texts::kRulesNotFlag);
    out = node->as_boolean()->get();
    return true;
}

// Appends to `out`, so the caller passes an empty vector. An empty array is accepted here, and a
// caller that needs at least one entry must test for it; an empty string inside the array is a
// fault.
bool DefinitionReader::texts(const toml::table& t, std::string_view key, const std::string& field,
                             std::vector<std::string>& out, bool required) {
    const toml::node* node = t.get(key);
    if (!node) return required ? fail(&t, field, texts::kRulesMissing) : true;
    if (!node->is_array()) return fail(node, field, texts::kRulesNotTexts);
    for (const toml::node& item : *node->as_array()) {
        if (!item.is_string() || item.as_string()->get().empty())
            return fail(&item, field, texts::kRulesNotTexts);
        out.push_back(item.as_string()->get());
    }
    return true;
}

// Matches without regard to case but quotes the word in the error as the file spells it. It
// accepts all six kinds; where fewer make sense, as for a multiplier, the caller narrows them.
bool DefinitionReader::kind(const toml::table& t, std::string_view key, const std::string& field,
                            ExchangeKind& out) {
    std::string word;
    if (!text(t, key, field, word)) return false;
    for (const KindWord& k : kKindWords)
        if (k.word == lower(word)) {
            out = k.kind;
            return true;
        }
    return fail(t.get(key), field, texts::kRulesNoKind, {word});
}

bool DefinitionReader::zone(const toml::table& t, std::string_view key, const std::string& field, int& out) {
    std::string word;
    if (!text(t, key, field, word)) return false;
    const std::string up = upper(word);
    if (up == "JST") out = kZoneJst;
    else if (up == "UTC") out = kZoneUtc;
    else return fail(t.get(key), field, texts::kRulesNoZone, {word});
    return true;
}

// "entrants = [\"japanese\", \"foreign\"]"; both where it is left out.
bool DefinitionReader::entrant_classes(const toml::table& t, const std::string& field,
                                       std::array<bool, kClassCount>& out) {
    std::vector<std::string> words;
    if (!texts(t, "entrants", field, words, false)) return false;
    // With no words both classes start true, which covers an empty array as well as a missing key.
    // With words both start false and only the named ones are switched on.
    out = {words.empty(), words.empty()};
    for (const std::string& who : words) {
        const std::string word = lower(who);
        if (word == kClassWords[kClassDomestic]) out[kClassDomestic] = true;
        else if (word == kClassWords[kClassForeign]) out[kClassForeign] = true;
        else return fail(t.get("entrants"), field, texts::kRulesNoClass, {who});
    }
    return true;
}

// The order of the sections is part of the logic. Points and multipliers look at rules.sends,
// which exchange() fills, and categories look names up in rules.bands, which bands() fills. The &&
// chain stops at the first false, so the error record keeps the first fault. After a failure the
// rules are only partly filled.
bool DefinitionReader::read(const toml::table& root, ContestRules& rules) {
    root_ = &root;
    // Clears what an earlier reading left, since the vectors below are appended to.
    rules = ContestRules{};
    return known_keys(root, "", {"contest", "window", "modes", "band", "exchange", "points", "multiplier",
                                 "stations", "category", "sponsor"}) &&
           contest(root, rules) && window(root, rules) && modes(root, rules) && bands(root, rules) &&
           exchange(root, rules) && points(root, rules) && multipliers(root, rules) && stations(root, rules) &&
           categories(root, rules) && sponsor(root, rules);
}

bool DefinitionReader::contest(const toml::table& root, ContestRules& rules) {
    const toml::table* c = table(root, "contest", "contest");
    if (!c || !known_keys(*c, "contest", {"name", "title", "options", "first_year", "last_year", "header_names"}))
        return false;
    // A year left out stays 0: a first_year of 0 marks the original rules and a last_year of 0 an
    // era with no end, as holds() reads them.
    long long first = 0, last = 0;
    if (!text(*c, "name", "contest.name", rules.name) || !text(*c, "title", "contest.title", rules.title) ||
        !texts(*c, "options", "contest.options", rules.option_words) ||
        !number(*c, "first_year", "contest.first_year", 0, 9999, first, false) ||
        !number(*c, "last_year", "contest.last_year", 0, 9999, last, false) ||
        !texts(*c, "header_names", "contest.header_names", rules.header_names, false))
        return false;
    // texts() lets an empty array through, and a definition without an option word could never be
    // found.
    if (rules.option_words.empty()) return fail(c->get("options"), "contest.options", texts::kRulesNoOption);
    // The words are stored in upper case because the lookups raise the asked word and then compare
    // exactly. Each is tested for letters and digits before it is raised, so the error quotes the
    // file's spelling.
    for (std::string& word : rules.option_words) {
        for (char ch : word)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                return fail(c->get("options"), "contest.options", texts::kRulesBadOption, {word});
        word = upper(word);
    }
    // The same year in both fields is a valid era of one year.
    if (last != 0 && last < first)
        return fail(c->get("last_year"), "contest.last_year", texts::kRulesLastBeforeFirst);
    rules.first_year = static_cast<int>(first);
    rules.last_year = static_cast<int>(last);
    return true;
}

// "21:00 JST" or "12:00 UTC": the JST clock minute.
bool start_minute(std::string_view text, int& minute) {
    // The length is tested first because the fixed positions below depend on it: five characters
    // of clock, a space, three of zone.
    if (text.size() != 9 || text[2] != ':' || text[5] != ' ') return false;
    for (std::size_t i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9') return false;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    // The reports count by the clock hour.
    if (hour > 23 || minutes != 0) return false;
    const std::string zone = upper(text.substr(6));
    int clock = hour * 60 + minutes;
    if (zone == "UTC") clock = (clock + kZoneJst) % (24 * 60);
    else if (zone != "JST") return false;
    minute = clock;
    return true;
}

// "from the log", or "3rd Saturday of August".
bool day_rule(std::string_view text, WindowRule& window) {
    const std::string words = lower(text);
    if (words == "from the log") {
        window.day = DAY_FROM_LOG;
        return true;
    }
    const std::size_t first = words.find(' ');
    const std::size_t of = words.find(" of ");
    // "1st of August" has no weekday: the first space is also where " of " begins, so `of <=
    // first` refuses it. Without this test the length worked out for the weekday would wrap.
    if (first == std::string::npos || of == std::string::npos || of <= first) return false;
    const std::string ordinal = words.substr(0, first);
    const std::string weekday = words.substr(first + 1, of - first - 1);
    const std::string month = words.substr(of + 4);
    // A word not in the list gives the list's length, one past the last valid position, which the
    // combined test below catches: nth 6, weekday 7 or month 13.
    const auto at = [](const auto& list, const std::string& word) {
        return static_cast<int>(std::find(std::begin(list), std::end(list), word) - std::begin(list));
    };
    window.nth = at(kOrdinals, ordinal) + 1;
    window.weekday = at(kWeekdays, weekday);
    window.month = at(kMonths, month) + 1;
    if (window.nth > 5 || window.weekday > 6 || window.month > 12) return false;
    window.day = DAY_NTH_WEEKDAY;
    return true;
}

bool DefinitionReader::window(const toml::table& root, ContestRules& rules) {
    const toml::table* w = table(root, "window", "window");
    if (!w || !known_keys(*w, "window", {"start", "hours", "day", "japanese_time", "foreign_time"})) return false;
    // The default for a missing day: text() leaves it alone, and day_rule() then reads it like a
    // written one.
    std::string start, day = "from the log";
    long long hours = 0;
    if (!text(*w, "start", "window.start", start) || !number(*w, "hours", "window.hours", 1, 24, hours) ||
        !text(*w, "day", "window.day", day, false) ||
        !zone(*w, "japanese_time", "window.japanese_time", rules.default_zone[kClassDomestic]) ||
        !zone(*w, "foreign_time", "window.foreign_time", rules.default_zone[kClassForeign]))
        return false;
    if (!start_minute(start, rules.window.start_minute))
        return fail(w->get("start"), "window.start", texts::kRulesBadStart, {start});
    // The window is kept in minutes, 60 to 1440 for the 1 to 24 hours allowed.
    rules.window.length_minutes = static_cast<int>(hours) * 60;
    if (!day_rule(day, rules.window))
        return fail(w->get("day"), "window.day", texts::kRulesBadDay, {day});
    return true;
}

// Without this section the mode list and the reason stay empty. Where it stands, both fields are
// required, though the allowed list may have no entries.
bool DefinitionReader::modes(const toml::table& root, ContestRules& rules) {
    const toml::table* m = table(root, "modes", "modes", false);
    if (!m) return true;
    if (!known_keys(*m, "modes", {"allowed", "reason"}) || !texts(*m, "allowed", "modes.allowed", rules.modes) ||
        !text(*m, "reason", "modes.reason", rules.mode_reason))
        return false;
    // Kept in upper case, so a mode from a log must be raised before it is compared with these.
    for (std::string& mode : rules.modes) mode = upper(mode);
    // The reason must be exactly six bytes. That counts bytes and not characters, so a character
    // beyond ASCII takes up more than one.
    if (rules.mode_reason.size() != 6)
        return fail(m->get("reason"), "modes.reason", texts::kRulesBadReason);
    return true;
}

// Reads the [[band]] sections in file order. That order is kept in rules.bands, and a category
// refers to its band by position in it.
bool DefinitionReader::bands(const toml::table& root, ContestRules& rules) {
    const toml::node* node = root.get("band");
    if (!node) return fail(&root, "band", texts::kRulesNoBand);
    if (!node->is_array_of_tables()) return fail(node, "band", texts::kRulesNotSections, {"band"});
    const toml::array& list = *node->as_array();
    // The node handed over is the first band beyond the limit, so the error points at the line of
    // the surplus one.
    if (list.size() > static_cast<std::size_t>(kRulesMaxBands))
        return fail(&list[static_cast<std::size_t>(kRulesMaxBands)], "band " + std::to_string(kRulesMaxBands + 1),
                    texts::kRulesTooManyBands, {std::to_string(kRulesMaxBands)});
    // Holds, in upper case, the names and other names of all bands read so far, since a word in a
    // log must lead to one band only.
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const toml::table& b = *list[i].as_table();
        const std::string field = "band " + std::to_string(i + 1);
        if (!known_keys(b, field, {"name", "khz", "also"})) return false;
        BandRule band{};
        if (!text(b, "name", field + ".name", band.log_name) ||
            !texts(b, "also", field + ".also", band.other_names, false))
            return false;
        // A reference into `band`, which is moved into the list at the end of the loop, so all
        // uses of the name must come before that.
        const std::string& name = band.log_name;
        // Four bytes is the width the labels below are aligned to, and a longer name would push
        // the columns out.
        if (name.size() > 4 || name.find(' ') != std::string::npos)
            return fail(b.get("name"), field + ".name", texts::kRulesBadBandName);
        const toml::node* khz = b.get("khz");
        if (!khz) return fail(&b, field + ".khz", texts::kRulesNoRange);
        const toml::array* range = khz->as_array();
        // A khz value that is not an array gives a null `range`, so that test must come before the
        // elements are looked at.
        if (!range || range->size() != 2 || !(*range)[0].is_integer() || !(*range)[1].is_integer())
            return fail(khz, field + ".khz", texts::kRulesBadRange);
        band.low_khz = static_cast<long>((*range)[0].as_integer()->get());
        band.high_khz = static_cast<long>((*range)[1].as_integer()->get());
        if (band.low_khz <= 0 || band.high_khz < band.low_khz || band.high_khz > 1000000000)
            return fail(khz, field + ".khz", texts::kRulesRangeOrder);
        // Both ends belong to the range, so bands that share an edge overlap: 7000 to 7200 and
        // 7200 to 7300 are refused, because 7200 would lie in both.
        for (const BandRule& other : rules.bands)
            if (band.low_khz <= other.high_khz && other.low_khz <= band.high_khz)
                return fail(khz, field + ".khz", texts::kRulesOverlaps, {other.log_name});
        // The readers look a band's words up in upper case, as logs mostly
        // write them.
        for (std::string& word : band.other_names) word = upper(word);
        for (const std::string& word : band.other_names)
            if (!names.insert(word).second)
                return fail(b.get("also"), field + ".also", texts::kRulesOtherBand, {word});
        // The band's own name goes in after its other names, so an "also" entry that repeats the
        // name is refused as well. Only the copy in the set is raised; log_name keeps the file's
        // case.
        if (!names.insert(upper(name)).second)
            return fail(b.get("name"), field + ".name", texts::kRulesOtherBand, {name});
        // The labels the console and the reports show, from the name: a
        // gigahertz band is written with its G, any other in MHz.
        const bool giga = name.back() == 'G';
        band.report_label = right_aligned(name, 4);
        band.console_label = right_aligned(giga ? name : name + "M", 5);
        band.titled_label = giga ? right_aligned(name, 5) + "Hz" : band.report_label + "MHz";
        rules.bands.push_back(std::move(band));
    }
    if (rules.bands.empty()) return fail(node, "band", texts::kRulesNamesNoBand);
    return true;
}

// Reads one list of codes, all of the given kind. `seen` is shared by the calls from exchange(),
// so a code cannot stand both for an area and for a continent.
bool DefinitionReader::code_list(const toml::table& exchange, std::string_view key, ExchangeKind kind,
                                 bool required, ContestRules& rules, std::set<std::string>& seen) {
    const std::string field = "exchange." + std::string(key);
    const toml::node* node = exchange.get(key);
    if (!node) {
        if (!required) return true;
        return fail(&exchange, field, key == "areas" ? texts::kRulesNeedsAreas : texts::kRulesNeedsContinents);
    }
    const toml::array* list = node->as_array();
    if (!list || list->empty()) return fail(node, field, texts::kRulesNotCodes);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const toml::node& item = (*list)[i];
        // Entries count from 1 in errors: the third area is "exchange.areas 3".
        const std::string at = field + " " + std::to_string(i + 1);
        const toml::table* t = item.as_table();
        if (!t) return fail(&item, at, texts::kRulesNotCode);
        if (!known_keys(*t, at, {"code", "name", "english"})) return false;
        ExchangeCode code{};
        code.kind = kind;
        if (!text(*t, "code", at + ".code", code.code) || !text(*t, "name", at + ".name", code.name) ||
            !text(*t, "english", at + ".english", code.name_en))
            return false;
        code.code = upper(code.code);
        // Text() has refused an empty code, so one or two letters or digits remain. The code is
        // raised first, so "ab" and "AB" count as the same code in the test for duplicates.
        if (code.code.size() > 2 ||
            !std::all_of(code.code.begin(), code.code.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            return fail(t->get("code"), at + ".code", texts::kRulesBadCode, {code.code});
        if (!seen.insert(code.code).second)
            return fail(t->get("code"), at + ".code", texts::kRulesTwice, {code.code});
        code.name_sjis = utf8_to_cp932(code.name);
        // The count goes up only for a code without a table number, because && stops before the
        // increment otherwise. It is a member, not a local, so the limit covers areas and
        // continents together.
        if (!table_number(code) && ++own_codes_ > kRulesMaxOwnCodes)
            return fail(t->get("code"), at + ".code", texts::kRulesTooManyOwnCodes,
                        {code.code, std::to_string(kRulesMaxOwnCodes)});
        rules.codes.push_back(std::move(code));
    }
    return true;
}

// Both classes' kinds are read first, since they decide which lists are required. A list that
// nobody sends may be left out, but if it stands there it is still checked and its codes are
// added.
bool DefinitionReader::exchange(const toml::table& root, ContestRules& rules) {
    const toml::table* e = table(root, "exchange", "exchange");
    if (!e || !known_keys(*e, "exchange", {"japanese", "foreign", "areas", "continents"}) ||
        !kind(*e, "japanese", "exchange.japanese", rules.sends[kClassDomestic]) ||
        !kind(*e, "foreign", "exchange.foreign", rules.sends[kClassForeign]))
        return false;
    const auto sent = [&](ExchangeKind k) { return rules.sends[0] == k || rules.sends[1] == k; };
    std::set<std::string> seen;
    if (!code_list(*e, "areas", EXCHANGE_DOMESTIC, sent(EXCHANGE_DOMESTIC), rules, seen) ||
        !code_list(*e, "continents", EXCHANGE_CONTINENT, sent(EXCHANGE_CONTINENT), rules, seen))
        return false;
    // Zone codes are generated rather than read, with two digits: 1 becomes "01". They go through
    // the same set, so an area with the code "25" clashes as soon as a class sends zones and zone
    // 25 exists.
    if (sent(EXCHANGE_ZONE)) {
        for (int z = 1; z <= kZoneCount; ++z) {
            const std::string code = (z < 10 ? "0" : "") + std::to_string(z);
            if (!seen.insert(code).second)
                return fail(e, "exchange", texts::kRulesCodeIsZone, {code});
            rules.codes.push_back(ExchangeCode{code, EXCHANGE_ZONE, "", "", "CQ zone " + std::to_string(z)});
        }
    }
    // Tested last so that the total includes the generated zones.
    if (rules.codes.size() > static_cast<std::size_t>(kRulesMaxCodes))
        return fail(e, "exchange", texts::kRulesTooManyCodes, {std::to_string(kRulesMaxCodes)});
    return true;
}

// Fills points[entrant][worked]: the row is the class that sent in the log, the column the class
// of the station worked. In the file, "japanese" under points.foreign is what a foreign entrant
// gets for a Japanese station.
bool DefinitionReader::points(const toml::table& root, ContestRules& rules) {
    const toml::table* p = table(root, "points", "points");
    if (!p || !known_keys(*p, "points", {"japanese", "foreign"})) return false;
    for (int entrant = 0; entrant < kClassCount; ++entrant) {
        const std::string field = "points." + std::string(kClassWords[entrant]);
        const toml::node* row = p->get(kClassWords[entrant]);
        if (!row)
            return fail(p, field, texts::kRulesNoPointsRow, {std::string(kClassWords[entrant])});
        const toml::table* t = row->as_table();
        if (!t) return fail(row, field, texts::kRulesBadPointsRow);
        if (!known_keys(*t, field, {"japanese", "foreign"})) return false;
        for (int worked = 0; worked < kClassCount; ++worked) {
            const std::string at = field + "." + std::string(kClassWords[worked]);
            // A class whose exchange is refused needs no column, and its entry keeps the value
            // that ContestRules{} gave it. If the column is written anyway, it is checked and
            // stored like any other.
            if (rules.sends[worked] == EXCHANGE_REFUSED && !t->get(kClassWords[worked])) continue;
            if (!t->get(kClassWords[worked]))
                return fail(row, at, texts::kRulesNoPoints, {std::string(kClassWords[worked])});
            long long value = 0;
            if (!number(*t, kClassWords[worked], at, 0, kRulesMaxPoints, value)) return false;
            // The value is narrowed to eight bits, so kRulesMaxPoints must not go beyond 255.
            rules.points[static_cast<std::size_t>(entrant)][static_cast<std::size_t>(worked)] =
                static_cast<std::uint8_t>(value);
        }
    }
    return true;
}

bool DefinitionReader::multipliers(const toml::table& root, ContestRules& rules) {
    const toml::node* node = root.get("multiplier");
    if (!node) return true;  // a contest scored by points alone
    if (!node->is_array_of_tables()) return fail(node, "multiplier", texts::kRulesNotSections, {"multiplier"});
    const toml::array& list = *node->as_array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const toml::table& m = *list[i].as_table();
        const std::string field = "multiplier " + std::to_string(i + 1);
        if (!known_keys(m, field, {"kind", "per", "entrants"})) return false;
        MultiplierRule rule{};
        std::string per;
        if (!kind(m, "kind", field + ".kind", rule.kind) || !text(m, "per", field + ".per", per) ||
            !entrant_classes(m, field + ".entrants", rule.entrants))
            return false;
        // The words number, none and refused are valid exchanges but give nothing that could be
        // counted as a multiplier.
        if (rule.kind != EXCHANGE_DOMESTIC && rule.kind != EXCHANGE_CONTINENT && rule.kind != EXCHANGE_ZONE)
            return fail(m.get("kind"), field + ".kind", texts::kRulesNotMultKind);
        // A multiplier that neither class sends could never be earned, so it is treated as a fault
        // in the definition. This needs rules.sends, and so exchange() must have run.
        if (rules.sends[0] != rule.kind && rules.sends[1] != rule.kind)
            return fail(m.get("kind"), field + ".kind", texts::kRulesNobodySends);
        if (lower(per) == "band") rule.per_band = true;
        else if (lower(per) == "contest") rule.per_band = false;
        else return fail(m.get("per"), field + ".per", texts::kRulesBadPer, {per});
        // One rule per kind, even if two would name different entrants: the entrants are not
        // compared.
        for (const MultiplierRule& other : rules.multipliers)
            if (other.kind == rule.kind) return fail(&m, field + ".kind", texts::kRulesMultTwice);
        rules.multipliers.push_back(rule);
    }
    return true;
}

// The special prefixes and the club flag must be written out, though the prefix list may be empty;
// the prefixes for check logs may be left out.
bool DefinitionReader::stations(const toml::table& root, ContestRules& rules) {
    const toml::table* s = table(root, "stations", "stations");
    if (!s || !known_keys(*s, "stations", {"special_prefixes", "club_calls_rejected", "check_log_prefixes"}))
        return false;
    if (!texts(*s, "special_prefixes", "stations.special_prefixes", rules.special_prefixes) ||
        !flag(*s, "club_calls_rejected", "stations.club_calls_rejected", rules.club_calls_rejected) ||
        !texts(*s, "check_log_prefixes", "stations.check_log_prefixes", rules.check_log_prefixes, false))
        return false;
    // Raised once here, so that a comparison needs only the callsign in upper case.
    for (std::string& prefix : rules.special_prefixes) prefix = upper(prefix);
    for (std::string& prefix : rules.check_log_prefixes) prefix = upper(prefix);
    return true;
}

// Reads the optional [[category]] sections. Codes are unique without regard to case, and at most
// one category may be the default.
bool DefinitionReader::categories(const toml::table& root, ContestRules& rules) {
    const toml::node* node = root.get("category");
    if (!node) return true;
    if (!node->is_array_of_tables()) return fail(node, "category", texts::kRulesNotSections, {"category"});
    const toml::array& list = *node->as_array();
    std::set<std::string> codes;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const toml::table& c = *list[i].as_table();
        const std::string field = "category " + std::to_string(i + 1);
        if (!known_keys(c, field, {"code", "name", "english", "entrants", "check_log", "band", "default",
                                   "jarl_codes", "cabrillo"}))
            return false;
        CategoryRule category{};
        // Minus one means that the category is not tied to a band; 0 is the first band and cannot
        // serve for that.
        category.band = -1;
        std::string band;
        bool is_default = false;
        std::vector<std::string> jarl_codes;
        if (!text(c, "code", field + ".code", category.code) || !text(c, "name", field + ".name", category.name) ||
            !text(c, "english", field + ".english", category.name_en) ||
            !text(c, "band", field + ".band", band, false) ||
            !entrant_classes(c, field + ".entrants", category.entrants) ||
            !texts(c, "jarl_codes", field + ".jarl_codes", jarl_codes, false))
            return false;
        // flag() reports a missing key, so these two optional flags are read only where the key
        // stands. Otherwise check_log keeps its initial value and is_default stays false.
        if (c.get("check_log") && !flag(c, "check_log", field + ".check_log", category.check_log)) return false;
        if (c.get("default") && !flag(c, "default", field + ".default", is_default)) return false;
        category.code = upper(category.code);
        if (!codes.insert(category.code).second)
            return fail(c.get("code"), field + ".code", texts::kRulesTwice, {category.code});
        // The category's own code comes first in its list of accepted codes. A repeat of it in the
        // file is dropped, while other codes are added as they come, in upper case.
        category.jarl_codes.push_back(category.code);
        for (const std::string& code : jarl_codes)
            if (upper(code) != category.code) category.jarl_codes.push_back(upper(code));
        category.name_sjis = utf8_to_cp932(category.name);
        // Stores the position in rules.bands, so that list must not be reordered afterwards. The
        // name must match exactly, case included, and a band's other names do not count.
        if (!band.empty()) {
            for (std::size_t b = 0; b < rules.bands.size(); ++b)
                if (rules.bands[b].log_name == band) category.band = static_cast<int>(b);
            if (category.band < 0)
                return fail(c.get("band"), field + ".band", texts::kRulesNotBandOfContest, {band});
        }
        // Each entry is one set of Cabrillo words. All three are optional, and one left out stays
        // an empty string in the set.
        if (const toml::node* cab = c.get("cabrillo")) {
            const toml::array* sets = cab->as_array();
            if (!sets) return fail(cab, field + ".cabrillo", texts::kRulesNotCabrillo);
            for (const toml::node& item : *sets) {
                const toml::table* t = item.as_table();
                if (!t) return fail(&item, field + ".cabrillo", texts::kRulesNotCabrillo);
                if (!known_keys(*t, field + ".cabrillo", {"operator", "band", "power"})) return false;
                CabrilloCategory set;
                if (!text(*t, "operator", field + ".cabrillo.operator", set.operator_word, false) ||
                    !text(*t, "band", field + ".cabrillo.band", set.band, false) ||
                    !text(*t, "power", field + ".cabrillo.power", set.power, false))
                    return false;
                set.operator_word = upper(set.operator_word);
                set.band = upper(set.band);
                set.power = upper(set.power);
                category.cabrillo.push_back(std::move(set));
            }
        }
        if (is_default) {
            // An empty default_category can stand for "none yet" because text() refuses an empty
            // code. Writing "default = false" has the same effect as leaving it out.
            if (!rules.default_category.empty())
                return fail(c.get("default"), field + ".default", texts::kRulesDefaultTwice,
                            {rules.default_category});
            rules.default_category = category.code;
        }
        rules.categories.push_back(std::move(category));
    }
    return true;
}

bool DefinitionReader::sponsor(const toml::table& root, ContestRules& rules) {
    const toml::table* s = table(root, "sponsor", "sponsor");
    return s && known_keys(*s, "sponsor", {"confirmed_only"}) &&
           flag(*s, "confirmed_only", "sponsor.confirmed_only", rules.confirmed_only);
}

}  // namespace

// Builds one line from the file, the line number if there is one, the field and the fault, with
// the fault's %1, %2 and so on replaced by the record's words. A record without a fault text ends
// after the field.
std::string rules_error_text(const RulesError& error, bool english, bool utf8) {
    // The file's own words are UTF-8; a Shift-JIS line has them in its bytes.
    const auto word = [&](const std::string& text) { return english || utf8 ? text : utf8_to_cp932(text); };
    std::string text = error.file;
    if (error.line > 0) text += ":" + std::to_string(error.line);
    text += ": ";
    if (!error.field.empty()) text += word(error.field) + " ";
    const std::string_view form = error.fault ? text_form(*error.fault, utf8, english) : std::string_view();
    // For "%1" n is 0, the first word. The 9 stands for "no placeholder" and works while a record
    // has at most nine words. A "%" before a character below "1" wraps to a huge number, so it too
    // is copied as plain text, as is a number with no word to match.
    for (std::size_t i = 0; i < form.size(); ++i) {
        // No byte of a Shift-JIS character is a "%".
        const std::size_t n = i + 1 < form.size() && form[i] == '%' ? static_cast<std::size_t>(form[i + 1] - '1') : 9;
        if (n < error.words.size()) {
            text += word(error.words[n]);
            ++i;
        } else {
            text += form[i];
        }
    }
    // A field or a fault may quote the file's own bytes: the line stays one.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// Reads the text as TOML first and then as a definition. A syntax fault leaves `rules` untouched
// and has no field, only a line and the parser's own description; a fault found by the reader
// leaves `rules` partly filled. Use the record only after a true result.
bool parse_contest_rules(std::string_view text, std::string_view file, ContestRules& rules, RulesError& error) {
    toml::parse_result result = toml::parse(text, file);
    if (!result) {
        const toml::parse_error& fault = result.error();
        error = RulesError{std::string(file), static_cast<int>(fault.source().begin.line), "", &texts::kRulesNoToml,
                           {std::string(fault.description())}};
        return false;
    }
    DefinitionReader reader(file, error);
    if (!reader.read(result.table(), rules)) return false;
    // A successful reading takes the next number, starting at 1, so two readings differ even when
    // they come from the same file. The counter is atomic because definitions may be read on
    // several threads at once.
    static std::atomic<std::uint64_t> readings{0};
    rules.serial = ++readings;
    return true;
}

// Faults in opening or reading have neither line nor field, so the message goes from the path
// straight to the fault.
bool load_contest_rules(const char* path, ContestRules& rules, RulesError& error) {
    LogFile file;
    std::string text;
    if (!file.open_regular(path)) {
        error = RulesError{path, 0, "", &texts::kRulesCannotOpen, {}};
        return false;
    }
    // TOML holds no Ctrl-Z: one is a fault at its line, never the file's end.
    file.keep_ctrl_z();
    if (!file.read_rest(text)) {
        error = RulesError{path, 0, "", &texts::kRulesCannotRead, {}};
        return false;
    }
    return parse_contest_rules(text, path, rules, error);
}

namespace {

// A built-in definition, read the first time a run asks for it: reading
// one takes longer than a short log, so a run reads only its contest's.
struct BuiltinSlot {
    // A once_flag can be neither copied nor moved, so the slots are made in one go at their final
    // number and the vector cannot grow.
    std::once_flag once;
    bool valid = false;
    ContestRules rules;
};

// Returns the record in the slot itself, or null for a definition that does not parse. The slots
// are static and do not move, so the address stays valid and the same for the whole run, and
// callers may compare records by address.
const ContestRules* builtin_at(std::size_t i) {
    static std::vector<BuiltinSlot> slots(builtin_definitions().size());
    BuiltinSlot& slot = slots[i];
    // Threads asking for the same slot wait until the first has read it. A failed reading is not
    // tried again: `valid` stays false, and the error is dropped with the lambda.
    std::call_once(slot.once, [&slot, i] {
        const BuiltinDefinition& definition = builtin_definitions()[i];
        RulesError error{};
        // The tests read every built-in definition; one that is not valid
        // never ships.
        slot.valid = parse_contest_rules(definition.text, definition.file, slot.rules, error);
    });
    return slot.valid ? &slot.rules : nullptr;
}

// Whether the built-in definition may be one of the word's contest: its
// options stand on one line of its own.
bool may_name_option(std::string_view text, const std::string& word) {
    const std::size_t at = text.find("\noptions = [");
    if (at == std::string_view::npos) return true;
    const std::size_t end = text.find('\n', at + 1);
    // The quotes make it a whole-word match: "DX" is not found inside "ADX". The word must come in
    // upper case, like the line it is sought in.
    return upper(text.substr(at, end == std::string_view::npos ? end : end - at)).find("\"" + word + "\"") !=
           std::string::npos;
}

// Both ends of an era are inclusive. Year 0 asks for the original rules and matches only a
// first_year of 0, whatever the last_year. For 2022, an era from 2020 to 2023 holds, as does one
// from 2020 without an end, but not one from 2024.
bool holds(const ContestRules& rules, const std::string& word, int year) {
    if (std::find(rules.option_words.begin(), rules.option_words.end(), word) == rules.option_words.end())
        return false;
    const bool from = year == 0 ? rules.first_year == 0 : rules.first_year <= year;
    const bool until = year == 0 || rules.last_year == 0 || year <= rules.last_year;
    return from && until;
}

}  // namespace

// Reads all the definitions on the first call and leaves out those that are not valid. The list
// holds copies, so their addresses differ from those find_builtin_rules returns, and the two must
// not be mixed when comparing by address.
const std::vector<ContestRules>& builtin_contest_rules() {
    static const std::vector<ContestRules> all = [] {
        std::vector<ContestRules> rules;
        for (std::size_t i = 0; i < builtin_definitions().size(); ++i)
            if (const ContestRules* one = builtin_at(i)) rules.push_back(*one);
        return rules;
    }();
    return all;
}

// The first match in list order wins if eras overlap. The result points into `all`, so it lasts
// only as long as the caller's vector stays unchanged.
const ContestRules* find_contest_rules(const std::vector<ContestRules>& all, std::string_view option_word,
                                       int year) {
    const std::string word = upper(option_word);
    for (const ContestRules& rules : all)
        if (holds(rules, word, year)) return &rules;
    return nullptr;
}

// Gives the same choice as a search of the whole list, but parses only definitions whose options
// line may hold the word, and stops at the first that fits. Null means that no era of the contest
// holds the year, or that the word is unknown.
const ContestRules* find_builtin_rules(std::string_view option_word, int year) {
    const std::string word = upper(option_word);
    const std::vector<BuiltinDefinition>& definitions = builtin_definitions();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (!may_name_option(definitions[i].text, word)) continue;
        const ContestRules* rules = builtin_at(i);
        if (rules && holds(*rules, word, year)) return rules;
    }
    return nullptr;
}

// Only the first year is shown: a name "X" with first_year 2024 gives "X rules from 2024", and the
// original rules give just "X rules".
std::string rules_line(const ContestRules& rules) {
    std::string line = rules.name + " rules";
    if (rules.first_year != 0) line += " from " + std::to_string(rules.first_year);
    return line;
}
