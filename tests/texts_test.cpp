// Every Japanese text's bytes must be the CP932 encoding of its UTF-8 text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "texts.h"

namespace {

std::string to_cp932(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no CP932 converter>";
    std::string in(utf8);
    std::string out(in.size() * 2 + 8, '\0');
    char* src = in.data();
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    const size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "<not convertible>";
    out.resize(out.size() - dst_left);
    return out;
}

void expect_cp932(const JaText& text) {
    EXPECT_EQ(to_cp932(text.utf8), std::string(text.sjis)) << text.utf8;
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
