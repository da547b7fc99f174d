// The upload form's fields: what an entrant may send, and what is refused.
#include <cctype>
#include <cstdlib>
#include <string>

#include "check.h"
#include "contest.h"
#include "serve.h"

namespace {

// Works in place. Text made only of blanks becomes empty, so check_form's later tests with empty()
// treat it as not given.
void trim(std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(0, first);
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
}

// Bytes of the UTF-8 character that begins at p, or 0 when none does.
std::size_t utf8_length(const unsigned char* p, std::size_t left) {
    // The caller must leave at least one byte at p, as the loop in is_plain_text does.
    const unsigned char c = p[0];
    std::size_t n = 0;
    unsigned min = 0;
    if (c < 0x80) return 1;
    if (c >= 0xc2 && c <= 0xdf) n = 2, min = 0x80;
    else if (c >= 0xe0 && c <= 0xef) n = 3, min = 0x800;
    else if (c >= 0xf0 && c <= 0xf4) n = 4, min = 0x10000;
    else return 0;
    // Tested before the loop below, so a character cut off at the end of the text is refused and
    // no byte past it is read.
    if (left < n) return 0;
    // Keeps the lead byte's payload bits. For e3 81 82, n is 3 and the code starts as 3, then
    // becomes 193, then 12354, which is U+3042.
    unsigned code = c & (0x7f >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xc0) != 0x80) return 0;
        code = code << 6 | (p[i] & 0x3f);
    }
    // Refuses a character written longer than it needs, such as e0 80 80, whose code 0 is below
    // min, and also the surrogates.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return n;
}

}  // namespace

// Steps by whole characters, so one malformed byte fails the whole text. Empty text passes.
bool is_plain_text(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = p[i];
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return false;
        const std::size_t n = utf8_length(p + i, text.size() - i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Takes capitals only, so check_form folds the case first. JA1ABC/1 passes; JA1//P, /JA1ABC and
// ABC do not.
bool is_call(std::string_view call) {
    if (call.size() < 3 || call.size() > 15 || call.front() == '/' || call.back() == '/') return false;
    bool digit = false, letter = false;
    char before = 0;
    for (char c : call) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c >= 'A' && c <= 'Z') letter = true;
        else if (c != '/' || before == '/') return false;
        before = c;
    }
    return digit && letter;
}

// A slash would split the name into a folder and a file, so JA1ABC/1 gives JA1ABC_1.txt.
std::string station_file_name(std::string_view call) {
    std::string name;
    for (char c : call) name += c == '/' ? '_' : c;
    return name + ".txt";
}

FormProblem check_form(UploadForm& form, const std::vector<FormCategory>& categories,
                       std::size_t max_log) {
    if (!form.has_file || form.file.empty()) return FormProblem::NO_FILE;
    if (form.file.size() > max_log) return FormProblem::TOO_LARGE;
    struct Field {
        std::string* text;
        std::size_t max;
    };
    // Sizes are counted in bytes, before trimming. The fields are changed in place, so the
    // caller's form holds the trimmed text afterwards.
    for (const Field& field : {Field{&form.call, 40}, Field{&form.category, 40}, Field{&form.name, 200},
                               Field{&form.email, 200}, Field{&form.remark, 2000}}) {
        if (field.text->size() > field.max || !is_plain_text(*field.text)) return FormProblem::BAD_TEXT;
        trim(*field.text);
    }
    std::string call;
    // Spaces inside the call go too: "ja1 abc" becomes JA1ABC.
    for (char c : form.call)
        if (c != ' ') call += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    form.call = call;
    if (form.call.empty()) return FormProblem::NO_CALL;
    if (!is_call(form.call)) return FormProblem::BAD_CALL;
    // A contest without categories accepts only an empty one; a contest with categories needs an
    // exact match of the code.
    if (!form.category.empty() || !categories.empty()) {
        bool known = false;
        for (const FormCategory& category : categories) known = known || category.code == form.category;
        if (!known) return FormProblem::BAD_CATEGORY;
    }
    return FormProblem::NONE;
}

// The reference points into the settings, the built-in rules or a static, so nothing is copied.
const ContestRules& form_rules(const Settings& settings) {
    if (settings.own_rules) return *settings.own_rules;
    // The era that -DATE= gives, else the newest of the contest's.
    const std::string name = contest_record(contest_variant(settings)).short_name;
    const std::vector<ContestRules>& all = builtin_contest_rules();
    const ContestRules* newest = nullptr;
    // The strict comparison keeps the first of two entries with the same first_year.
    for (const ContestRules& rules : all)
        if (rules.name == name && (!newest || rules.first_year > newest->first_year)) newest = &rules;
    if (newest && settings.first_day_given && !newest->option_words.empty()) {
        const int year = std::atoi(day_text(settings.first_day).c_str());
        if (const ContestRules* dated = find_contest_rules(all, newest->option_words.front(), year)) return *dated;
    }
    // Static, so the reference stays valid when no entry has the contest's name. Its category list
    // is empty, and so form_categories returns none.
    static const ContestRules none{};
    return newest ? *newest : none;
}

std::vector<FormCategory> form_categories(const Settings& settings) {
    std::vector<FormCategory> categories;
    for (const CategoryRule& rule : form_rules(settings).categories)
        categories.push_back({rule.code, rule.name, rule.name_en});
    return categories;
}
