// The findings kept for the JSON result: every rejection and warning comes
// back as it was kept, in its order, whatever the lengths of its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

// Feeds rejections and warnings into a RunFindings, reads them back through its visitor and
// compares them field by field with what went in. Each test builds its expected list as Kept
// records, which own their strings, so one list can be both the input and the expected result. The
// order of the calls matters, because the comparison goes by position.
struct Kept {
    bool rejected;
    MismatchKind kind;
    std::uint32_t line;
    std::uint32_t first_line;
    std::string word;
    std::string text;
};

// Copies word and text into strings of its own, so the result does not depend on the storage of
// the findings.
std::vector<Kept> read_back(const RunFindings& findings) {
    std::vector<Kept> kept;
    findings.visit([&kept](const RunFindings::Finding& f) {
        kept.push_back({f.rejected, f.kind, f.line, f.first_line, std::string(f.word), std::string(f.text)});
    });
    return kept;
}

// The size check comes first because a failed ASSERT leaves this helper, before the loop could
// index past the end of the shorter list.
void expect_same(const std::vector<Kept>& got, const std::vector<Kept>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("finding " + std::to_string(i));
        EXPECT_EQ(got[i].rejected, want[i].rejected);
        // A rejection is added without a kind, so the MISMATCH_CALL in the rejected rows only
        // fills the field and is not compared.
        if (!want[i].rejected) {
            EXPECT_EQ(got[i].kind, want[i].kind);
        }
        EXPECT_EQ(got[i].line, want[i].line);
        EXPECT_EQ(got[i].first_line, want[i].first_line);
        EXPECT_EQ(got[i].word, want[i].word);
        EXPECT_EQ(got[i].text, want[i].text);
    }
}

TEST(RunFindings, EachComesBackAsKept) {
    // Numbers and lengths on both sides of one and two bytes (127, 128,
    // 16,384), the largest line, a text larger than any block, an empty text
    // and a zero byte.
    const std::vector<Kept> cases = {
        {true, MISMATCH_CALL, 2, 0, "time??", ""},
        {false, MISMATCH_CALL, 127, 0, "JA1ABC/1", std::string(127, 'a')},
        {false, MISMATCH_AREA, 128, 0, "JH1QRP", std::string(128, 'b')},
        {true, MISMATCH_CALL, 16384, 0, "form??", std::string(16384, 'c')},
        {true, MISMATCH_CALL, 4294967295u, 4294967294u, "DUPE!!", std::string(3 << 20, 'd')},
        {true, MISMATCH_CALL, 200, 128, "DUPE!!", "dupe"},
        {true, MISMATCH_CALL, 7, 0, "call??", std::string("x\0y", 3)},
    };
    RunFindings findings;
    for (const Kept& k : cases) {
        // Only a rejection passes a first line; the warning rows therefore expect 0 there.
        if (k.rejected) findings.add_rejection(k.line, k.word, k.text, k.first_line);
        else findings.add_warning(k.line, k.kind, k.word, k.text);
    }
    expect_same(read_back(findings), cases);
}

// Blanks go from both ends of the call, so one of ten blanks comes back empty while its text
// stays.
TEST(RunFindings, TheCallOfAWarningIsKeptWithoutItsBlanks) {
    RunFindings findings;
    findings.add_warning(9, MISMATCH_CALL, "  JA1ABC  ", "line");
    findings.add_warning(10, MISMATCH_AREA, "          ", "line");
    expect_same(read_back(findings), {{false, MISMATCH_CALL, 9, 0, "JA1ABC", "line"},
                                      {false, MISMATCH_AREA, 10, 0, "", "line"}});
}

TEST(RunFindings, ManyFindingsKeepTheirOrderAcrossBlocks) {
    RunFindings findings;
    std::vector<Kept> want;
    for (std::uint32_t line = 1; line <= 200000; ++line) {
        const std::string text(line % 97, static_cast<char>('A' + line % 26));
        if (line % 3) {
            findings.add_rejection(line, "T.OVER", text);
            want.push_back({true, MISMATCH_CALL, line, 0, "T.OVER", text});
        } else {
            findings.add_warning(line, MISMATCH_AREA, "JR1XYZ", text);
            want.push_back({false, MISMATCH_AREA, line, 0, "JR1XYZ", text});
        }
    }
    expect_same(read_back(findings), want);
}

}  // namespace
