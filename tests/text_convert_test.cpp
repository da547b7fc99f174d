// Text conversion between CP932 and UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform.h"

namespace {

struct ConvertCase {
    const char* name;
    std::string from;
    std::string to;
};

TEST(Utf8ToCp932, CharactersWithoutACp932FormBecomeQuestionMarks) {
    const std::vector<ConvertCase> cases = {
        {"ASCII, backslash and tilde stay", "JA1ABC \\ ~", "JA1ABC \\ ~"},
        {"kana and kanji", "\xe3\x83\x88\xe3\x82\xa6\xe4\xba\xac", "\x83\x67\x83\x45\x8b\x9e"},
        {"half-width kana", "\xef\xbd\xb6", "\xb6"},
        {"full-width space", "\xe3\x80\x80", "\x81\x40"},
        {"e with acute", "caf\xc3\xa9!", "caf?!"},
        {"a character outside the BMP", "a\xf0\x9f\x98\x80z", "a?z"},
        {"a stray continuation byte", "a\x80z", "a?z"},
        {"a sequence cut off at the end", "ab\xe3\x83", "ab??"},
        {"a sequence broken in the middle", "\xe3\x83z", "??z"},
        {"empty", "", ""},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_cp932(c.from), c.to);
    }
}

TEST(Cp932ToUtf8, InvalidSequencesBecomeReplacementCharacters) {
    const std::string replacement = "\xef\xbf\xbd";
    const std::vector<ConvertCase> cases = {
        {"ASCII, backslash stays a backslash", "A\\B", "A\\B"},
        {"kana and kanji", "\x83\x67\x83\x45\x8b\x9e", "\xe3\x83\x88\xe3\x82\xa6\xe4\xba\xac"},
        {"half-width kana", "\xb6", "\xef\xbd\xb6"},
        {"a lead byte at the end", "A\x83", "A" + replacement},
        {"a lead byte before a byte that cannot follow it", "\x83\x20Z", replacement + " Z"},
        {"a byte that is never in CP932", "\xa0Z", replacement + "Z"},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932_to_utf8(c.from), c.to);
    }
}

TEST(TextConversion, ALongTextGoesThroughWhole) {
    std::string utf8, cp932;
    for (int i = 0; i < 3000; ++i) {
        utf8 += "\xe3\x83\x88x";
        cp932 += "\x83\x67x";
    }
    EXPECT_EQ(utf8_to_cp932(utf8), cp932);
    EXPECT_EQ(cp932_to_utf8(cp932), utf8);
}

}  // namespace
