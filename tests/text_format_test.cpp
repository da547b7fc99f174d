// Fields written into a line buffer: where a field's text ends, and the
// blanks before a right-aligned one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_format.h"

namespace {

TEST(FieldText, EndsAtTheFirstNulOrTheFieldsEnd) {
    struct Case {
        const char field[5];
        std::string text;
    };
    const std::vector<Case> cases = {
        {{'J', 'A', '\0', 'x', 'y'}, "JA"},
        {{'\0', 'x', 'y', 'z', 'w'}, ""},
        {{'J', 'A', '1', 'A', 'B'}, "JA1AB"},  // a full field has no terminator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field_text(c.field, sizeof c.field), c.text);
        char out[8] = "-------";
        char* end = copy_field(out, c.field);
        EXPECT_EQ(std::string(out, end), c.text);
        EXPECT_EQ(out[5], '-') << c.text;  // nothing past the field's size
    }
}

TEST(CopyRight, PadsShortTextAndNeverCutsLongText) {
    struct Case {
        const char* text;
        std::size_t width;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"K", 2, " K"}, {"KN", 2, "KN"}, {"", 2, "  "}, {"1200", 2, "1200"}, {"7", 4, "   7"},
    };
    for (const Case& c : cases) {
        char out[8];
        char* end = copy_right(out, c.text, c.width);
        EXPECT_EQ(std::string(out, end), c.written) << c.text;
    }
}

}  // namespace
