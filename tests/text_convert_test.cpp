// Text conversion between CP932 and UTF-8.  The tests run on every system,
// so they show that each side converts alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform.h"

namespace {

// One conversion: name is the trace shown with a failure, and from and to are compared as raw
// bytes.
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

// A lead byte whose next byte cannot follow it is replaced alone. In 83 20 5A the blank is
// therefore not swallowed: the result is the replacement character, the blank and "Z".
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

// The first four are the characters that a Shift-JIS table of another
// vendor maps to other code points.
TEST(TextConversion, CharactersConvertBothWays) {
    // Both directions are checked, so an entry must use the code that the way back yields. U+301C
    // reaches 81 60 too, but 81 60 decodes to U+FF5E; such one-way forms have their own test. The
    // kanji 95 5C shows that a second byte equal to the backslash code is not taken for a
    // backslash.
    const std::vector<ConvertCase> cases = {
        {"FULLWIDTH TILDE", "\x81\x60", "\xef\xbd\x9e"},
        {"FULLWIDTH HYPHEN-MINUS", "\x81\x7c", "\xef\xbc\x8d"},
        {"FULLWIDTH REVERSE SOLIDUS", "\x81\x5f", "\xef\xbc\xbc"},
        {"PARALLEL TO", "\x81\x61", "\xe2\x88\xa5"},
        {"FULLWIDTH NOT SIGN", "\x81\xca", "\xef\xbf\xa2"},
        {"a kanji whose second byte is 5Ch", "\x95\x5c", "\xe8\xa1\xa8"},
        {"circled digit one, NEC row 13", "\x87\x40", "\xe2\x91\xa0"},
        {"an IBM extension kanji", "\xfa\x5c", "\xe7\xba\x8a"},
        {"half-width katakana and sound mark", "\xb1\xdf", "\xef\xbd\xb1\xef\xbe\x9f"},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932_to_utf8(c.from), c.to);
        EXPECT_EQ(utf8_to_cp932(c.to), c.from);
    }
}

// Other systems write these characters in their JIS forms; they take the
// CP932 codes of their look-alikes.
TEST(Utf8ToCp932, JisFormsTakeTheirCp932Codes) {
    // Checked in one direction only: decoding 81 60 gives U+FF5E, never the WAVE DASH it may have
    // come from.
    const std::vector<ConvertCase> cases = {
        {"WAVE DASH", "\xe3\x80\x9c", "\x81\x60"},
        {"DOUBLE VERTICAL LINE", "\xe2\x80\x96", "\x81\x61"},
        {"MINUS SIGN", "\xe2\x88\x92", "\x81\x7c"},
        {"NOT SIGN", "\xc2\xac", "\x81\xca"},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_cp932(c.from), c.to);
    }
}

TEST(TextConversion, BrokenSequencesAreReplacedAlikeOnEverySystem) {
    const std::string replacement = "\xef\xbf\xbd";
    // The literals are split before "A" because a hex escape takes in every hex digit after it:
    // "\x40A" would be read as one number. The pair 85 40 has valid lead and second bytes, so both
    // go into a single replacement character.
    EXPECT_EQ(cp932_to_utf8("\x85\x40" "A"), replacement + "A") << "an unassigned pair is one character";
    EXPECT_EQ(cp932_to_utf8("\x80\xa0\xfd\xfe\xff"),
              replacement + replacement + replacement + replacement + replacement)
        << "80h, A0h and FDh-FFh are no characters";
    // The two results differ in how many bytes one mark stands for: C0 AF gives two marks for two
    // bytes, while the three bytes of the surrogate ED A0 80 give only one.
    EXPECT_EQ(utf8_to_cp932("\xc0\xaf"), "??") << "an overlong form is two broken bytes";
    EXPECT_EQ(utf8_to_cp932("\xed\xa0\x80" "A"), "?A") << "a surrogate is one character without a form";
}

// The texts come to 12,000 bytes in UTF-8 and 9,000 in CP932. Characters of two and three bytes
// alternate with single ones, so a conversion done in pieces would show a character cut at a
// piece's edge.
TEST(TextConversion, ALongTextGoesThroughWhole) {
    std::string utf8, cp932;
    for (int i = 0; i < 3000; ++i) {
        utf8 += "\xe3\x83\x88x";
        cp932 += "\x83\x67x";
    }
    EXPECT_EQ(utf8_to_cp932(utf8), cp932);
    EXPECT_EQ(cp932_to_utf8(cp932), utf8);
}

// Characters that CP932 converters are known to map differently from
// Shift_JIS tables: each must come out as the CP932 (Windows) character.
TEST(Cp932ToUtf8, CharactersWhereShiftJisTablesDiffer) {
    // A table that decodes 81 60 to the WAVE DASH U+301C fails the first check of its entry, and
    // one that cannot encode U+FF5E fails the second.
    const std::vector<ConvertCase> cases = {
        {"wave dash", "\x81\x60", "\xef\xbd\x9e"},              // ～ U+FF5E
        {"minus sign", "\x81\x7c", "\xef\xbc\x8d"},             // － U+FF0D
        {"full-width backslash", "\x81\x5f", "\xef\xbc\xbc"},   // ＼ U+FF3C
        {"parallel", "\x81\x61", "\xe2\x88\xa5"},               // ∥ U+2225
        {"circled one of the NEC row", "\x87\x40", "\xe2\x91\xa0"},  // ① U+2460
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932_to_utf8(c.from), c.to);
        EXPECT_EQ(utf8_to_cp932(c.to), c.from);
    }
}

}  // namespace
