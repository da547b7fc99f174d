// Every Japanese text's bytes must be the CP932 encoding of its UTF-8 text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform.h"
#include "texts.h"

namespace {

void expect_cp932(const JaText& text) {
    EXPECT_EQ(utf8_to_cp932(text.utf8), std::string(text.sjis)) << text.utf8;
    EXPECT_EQ(cp932_to_utf8(text.sjis), std::string(text.utf8)) << text.utf8;
}

}  // namespace

TEST(Cp932Texts, MessagesAndHelp) {
    for (const JaText* text :
         {&texts::kNotFound, &texts::kReadFailed, &texts::kBadFormat, &texts::kNoMemory, &texts::kNoReport,
          &texts::kNameTooLong, &texts::kNoName, &texts::kPromptName, &texts::kPromptNoExt,
          &texts::kExists, &texts::kChoice, &texts::kWriteFailed, &texts::kFullWidthSpace,
          &texts::kHelpVu, &texts::kHelpKcwa, &texts::kHelpOne, &texts::kHelpPercent,
          &texts::kHelpZero, &texts::kHelpAhr, &texts::kHelpCounter, &texts::kHelpNoMbc,
          &texts::kHelpNoMbl, &texts::kHelpNoIfo, &texts::kHelpNoTch, &texts::kHelpNoMls,
          &texts::kHelpNoMmp, &texts::kHelpHourMap, &texts::kHelpBandList, &texts::kHelpHelp})
        expect_cp932(*text);
}

TEST(Cp932Texts, AreaNamesFitTheirField) {
    std::set<std::string> codes;
    for (const texts::AreaName& row : texts::kAreaNames) {
        expect_cp932(row.name);
        EXPECT_LE(row.name.sjis.size(), 6u) << row.name.utf8;
        if (!row.rest.sjis.empty()) expect_cp932(row.rest);
        // The area table finds its names by code, so no code may stand twice.
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    }
}
