// What the cross-check takes as evidence: of a line the single run rejects,
// only whole words.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cross.h"
#include "test_support.h"

namespace {

// A Cabrillo log of the call, with the QSO lines given after "QSO: ".
std::string cabrillo(const std::string& call, const std::vector<std::string>& qsos) {
    std::string text = "START-OF-LOG: 3.0\r\nCONTEST: KCJ\r\nCALLSIGN: " + call + "\r\n";
    for (const std::string& qso : qsos) text += "QSO: " + qso + "\r\n";
    return text + "END-OF-LOG:\r\n";
}

}  // namespace

// A word cut to its field is rejected by the single run; the record of the
// line then shows no area and no station that the cut word would make.
TEST(CrossEvidence, RejectedLineKeepsOnlyWholeWords) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("contest"));
    dir.write("contest/JR3PQS.cbr",
              cabrillo("JR3PQS", {"7012   CW 2026-08-15 1220 JR3PQS  599 OS  JH2KLM       599 TKX",
                                  "14030  CW 2026-08-15 1230 JR3PQS  599 OS  JA1ABCDEFGH  599 TK",
                                  "50100  CW 2026-08-15 1240 JR3PQS  599 OS  JE4DFG       599 OY",
                                  "21040  CW 2026-08-15 1250 JR3PQS  599 OS  JF6WXB       599 FO"}));
    Settings settings;
    set_defaults(settings);
    CrossRun run{settings, dir.file("contest"), {}, {}, {}, {}};
    ASSERT_TRUE(list_cross_logs(run));
    read_cross_logs(run, nullptr);
    ASSERT_EQ(run.logs.size(), 1u);
    const CrossLog& log = run.logs[0];
    ASSERT_EQ(log.status, LOG_USED);
    struct Line {
        const char* reason;  // the single run's, nullptr for accepted
        const char* base;
        bool has_area;
    } const expected[] = {
        {"kcj ??", "JH2KLM", false},  // TKX, not TK
        {"call??", "", true},         // JA1ABCDEFG is no station of the line
        {"band??", "JE4DFG", true},   // rejected for its band: its words are whole
        {nullptr, "JF6WXB", true},
    };
    ASSERT_EQ(log.qsos.size(), std::size(expected));
    for (std::size_t i = 0; i < log.qsos.size(); ++i) {
        const CrossQso& qso = log.qsos[i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(qso.reason ? qso.reason : "(accepted)", expected[i].reason ? expected[i].reason : "(accepted)");
        EXPECT_STREQ(qso.base, expected[i].base);
        EXPECT_EQ(qso.area != kNoArea, expected[i].has_area);
    }
}
