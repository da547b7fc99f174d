// Fields written into a line buffer: where a field's text ends, and the
// blanks beside an aligned one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_format.h"

namespace {

// The size has to be passed, because a full field such as "JA1AB" has no terminator to stop at. In
// the other cases the bytes behind the first NUL must not show up in the text.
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
        // The buffer is longer than the five-byte field, so a dash still at index 5 proves that no
        // sixth byte, not even a terminator, was written.
        char out[8] = "-------";
        char* end = copy_field(out, c.field);
        EXPECT_EQ(std::string(out, end), c.text);
        EXPECT_EQ(out[5], '-') << c.text;  // nothing past the field's size
    }
}

// The width is a minimum: "K" in two columns gains a blank, while "1200" in two columns stays four
// bytes long. The caller's buffer must have room for the longer text.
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

TEST(CopyAligned, LeftTextAndRightNumbersAsTheStringFormsGiveThem) {
    struct Case {
        std::string written;
        std::string expected;
    };
    // The arguments are evaluated before the string is built, so out is already filled when it is
    // read, and the returned end gives the length.
    const auto left_of = [](std::string_view text, std::size_t width) {
        char out[16];
        return std::string(out, copy_left(out, text, width));
    };
    const auto right_of = [](long value, std::size_t width) {
        char out[32];
        return std::string(out, copy_right(out, value, width));
    };
    // The smallest value is written as a subtraction because 2147483648 does not fit in a long of
    // 32 bits.
    const std::vector<Case> cases = {
        {left_of("TK", 6), "TK    "},
        {left_of("\x93\x8c\x8b\x9e", 6), "\x93\x8c\x8b\x9e  "},  // bytes, not characters
        {left_of("ABCDEFG", 6), "ABCDEFG"},
        {right_of(0, 4), "   0"},
        {right_of(-12, 4), " -12"},
        {right_of(123456, 4), "123456"},
        {right_of(-2147483647L - 1, 1), "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
}

}  // namespace
