// A log's stated category mapped to a category of the definition: by the
// JARL codes and the Cabrillo sets each category takes.
#include <gtest/gtest.h>

#include <string>

#include "check.h"
#include "contest.h"
#include "test_support.h"

namespace {

struct CategoryCase {
    const char* stated;
    StatedCategory form;
    StationClass entrant;
    const char* code;  // nullptr: none fits
};

std::string code_of(const CategoryRule* category) { return category ? category->code : "(none)"; }

TEST(CategoryOfLog, KcjFrom2021) {
    const ContestRules* rules = find_builtin_rules("KCJ", 2021);
    ASSERT_NE(rules, nullptr);
    // DX (foreign only, any Cabrillo set) comes first; CP (QRP) before CA.
    const CategoryCase cases[] = {
        {"CP", STATED_CODE, DOMESTIC, "CP"},
        {" cm ", STATED_CODE, DOMESTIC, "CM"},
        {"DX", STATED_CODE, FOREIGN, "DX"},
        {"DX", STATED_CODE, DOMESTIC, nullptr},   // DX takes no Japanese station
        {"CS", STATED_CODE, DOMESTIC, nullptr},   // no such code
        {"CP CA", STATED_CODE, DOMESTIC, nullptr},
        {"SINGLE-OP ALL QRP", STATED_CABRILLO, DOMESTIC, "CP"},
        {"QRP ALL SINGLE-OP", STATED_CABRILLO, DOMESTIC, "CP"},
        {"SINGLE-OP ALL LOW", STATED_CABRILLO, DOMESTIC, "CA"},
        {"single-op all high cw", STATED_CABRILLO, DOMESTIC, "CA"},
        {"SINGLE-OP 40M LOW", STATED_CABRILLO, DOMESTIC, "C7"},
        {"SINGLE-OP  6M", STATED_CABRILLO, DOMESTIC, "C50"},
        {"MULTI-OP ALL HIGH", STATED_CABRILLO, DOMESTIC, "CM"},
        {"CHECKLOG", STATED_CABRILLO, DOMESTIC, "CL"},
        {"SINGLE-OP ALL LOW", STATED_CABRILLO, FOREIGN, "DX"},
        {"SINGLE-OP 2M", STATED_CABRILLO, DOMESTIC, nullptr},    // no 144 MHz category
        {"SINGLE-OP", STATED_CABRILLO, DOMESTIC, nullptr},       // CA names its band
        {"SINGLE-OP-ALL", STATED_CABRILLO, DOMESTIC, nullptr},   // words, not parts of one
        {"CA", STATED_CABRILLO, DOMESTIC, nullptr},              // a code is no Cabrillo value
        {"", STATED_CODE, DOMESTIC, "CA"},                       // none stated: the default
        {" ", STATED_CABRILLO, FOREIGN, "CA"},                   // CA, the default, takes both classes
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stated + "\"");
        EXPECT_EQ(code_of(category_of_log(*rules, c.stated, c.form, c.entrant)), c.code ? c.code : "(none)");
    }
}

TEST(CategoryOfLog, OwnCodesAndADefaultForOneClass) {
    std::string text = read_file(std::string(TALLOGA_EXAMPLES) + "/sample-contest.toml");
    const std::string mark = "default = true\n";
    const std::size_t at = text.find(mark);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + mark.size(), "entrants = [\"japanese\"]\n");
    ContestRules rules;
    RulesError error{};
    ASSERT_TRUE(parse_contest_rules(text, "sample-contest.toml", rules, error)) << rules_error_text(error, true, false);
    const CategoryCase cases[] = {
        {"SO", STATED_CODE, DOMESTIC, "S"},  // a JARL code of its own beside the code
        {"S", STATED_CODE, DOMESTIC, "S"},
        {"SO", STATED_CODE, FOREIGN, nullptr},
        {"MULTI-OP", STATED_CABRILLO, FOREIGN, "M"},
        {"", STATED_CODE, DOMESTIC, "S"},
        {"", STATED_CODE, FOREIGN, "M"},  // the default takes no foreign station
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stated + "\"");
        EXPECT_EQ(code_of(category_of_log(rules, c.stated, c.form, c.entrant)), c.code ? c.code : "(none)");
    }
}

}  // namespace
