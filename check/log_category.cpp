// The category of a definition that a log's own words put it in.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "contest.h"

namespace {

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: toupper is undefined for a negative char, which a byte above 127 can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The words are views into the text and last only as long as it does. Blanks and tabs in any
// number separate them, and a text of nothing else gives no words.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = text.size();
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// A set fits when every value it names is one of the log's words: the
// values of CATEGORY-OPERATOR, -BAND and -POWER are words of their own, so
// which line said them does not matter.
bool set_fits(const CabrilloCategory& set, const std::vector<std::string_view>& words) {
    for (const std::string& value : {set.operator_word, set.band, set.power}) {
        // An empty value asks for nothing, so a set with all three empty fits any words.
        if (value.empty()) continue;
        bool found = false;
        for (std::string_view word : words) found = found || same_word(word, value);
        if (!found) return false;
    }
    return true;
}

// A stated code must be a single word and equal one of the category's codes. In any other form one
// fitting set is enough, and words that no set names do no harm.
bool fits(const CategoryRule& category, std::string_view stated, StatedCategory form) {
    if (form == STATED_CODE) {
        const std::vector<std::string_view> words = words_of(stated);
        if (words.size() != 1) return false;
        for (const std::string& code : category.jarl_codes)
            if (same_word(code, words.front())) return true;
        return false;
    }
    const std::vector<std::string_view> words = words_of(stated);
    for (const CabrilloCategory& set : category.cabrillo)
        if (set_fits(set, words)) return true;
    return false;
}

}  // namespace

const CategoryRule* category_of_log(const ContestRules& rules, std::string_view stated, StatedCategory form,
                                    StationClass entrant) {
    // Every class but FOREIGN, CLUB included, is looked up as domestic.
    const int who = entrant == FOREIGN ? kClassForeign : kClassDomestic;
    // A log that states nothing gets the default category if it is open to the entrant, wherever
    // it stands in the list, or else the first open one. Null means that none is open.
    if (words_of(stated).empty()) {
        const CategoryRule* first = nullptr;
        for (const CategoryRule& category : rules.categories) {
            if (!category.entrants[who]) continue;
            if (category.code == rules.default_category) return &category;
            if (!first) first = &category;
        }
        return first;
    }
    // The first fit in the definition's order wins. A category that asks only for a band must
    // stand after one that asks for the same band and a power, or it would take that one's logs.
    // Stated words that fit nothing give null, not the default.
    for (const CategoryRule& category : rules.categories)
        if (category.entrants[who] && fits(category, stated, form)) return &category;
    return nullptr;
}
