// The line a terminal shows of the rules a run applied; a pipe never has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kFixedLog = log_header(71) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") + "\n";
// 12:22 UTC on 15 August 2026 is 21:22 JST, inside the KCJ window of that day.
const std::string kCabrillo2026 =
    "START-OF-LOG: 3.0\nCALLSIGN: JA1ZZZ\nCONTEST: KCJ\n"
    "QSO:  7012 CW 2026-08-15 1222 JA1ZZZ        599 TK     JA2AAA        599 AC\nEND-OF-LOG:\n";
// 12:22 UTC is 21:22 JST here as well; only the year, 2019 being before 2021, leads to the
// original rules.
const std::string kCabrillo2019 =
    "START-OF-LOG: 3.0\nCALLSIGN: JA1ZZZ\nCONTEST: KCJ\n"
    "QSO:  7012 CW 2019-08-17 1222 JA1ZZZ        599 TK     JA2AAA        599 AC\nEND-OF-LOG:\n";
// The name TEST and first_year 2024 are what the last case expects to read back, as "TEST rules
// from 2024 on".
const std::string kOwnContest =
    "[contest]\nname = \"TEST\"\ntitle = \"Test\"\noptions = [\"TNC\"]\nfirst_year = 2024\n"
    "[window]\nstart = \"21:00 JST\"\nhours = 24\njapanese_time = \"JST\"\nforeign_time = \"JST\"\n"
    "[[band]]\nname = \"7\"\nkhz = [7000, 7300]\n"
    "[exchange]\njapanese = \"number\"\nforeign = \"number\"\n"
    "[points]\njapanese = { japanese = 1, foreign = 1 }\nforeign = { japanese = 1, foreign = 1 }\n"
    "[stations]\nspecial_prefixes = []\nclub_calls_rejected = false\n[sponsor]\nconfirmed_only = false\n";

// Each case runs twice with the same files and arguments, on a terminal and through a pipe, in a
// new folder each time.
TEST(RulesLine, TheTerminalTellsWhichRulesWereApplied) {
    struct Case {
        const char* what;
        std::string log;
        std::vector<std::string> args;
        std::string line;
    };
    // The expected lines include the line end, so "(original)" with further text behind it would
    // not match.
    const std::vector<Case> cases = {
        {"a fixed-column log has no date", kFixedLog, {"LOG"}, "  KCJ rules (original)\r\n"},
        {"-DATE= chooses the era", kFixedLog, {"LOG", "-DATE=2026-08-15"}, "  KCJ rules from 2021 on\r\n"},
        {"-DATE= of an early year", kFixedLog, {"LOG", "-DATE=2020-08-15"}, "  KCJ rules (original)\r\n"},
        {"a log's own dates", kCabrillo2026, {"LOG"}, "  KCJ rules from 2021 on\r\n"},
        {"a log's own dates before 2021", kCabrillo2019, {"LOG"}, "  KCJ rules (original)\r\n"},
        {"-DATE= wins over the log's dates", kCabrillo2026, {"LOG", "-DATE=2019-08-17"}, "  KCJ rules (original)\r\n"},
        {"VU has one era", kFixedLog, {"LOG", "-VU", "-DATE=2026-08-15"}, "  VU rules (original)\r\n"},
        {"a committee's own file", kFixedLog, {"LOG", "-RULES=own.toml"}, "  TEST rules from 2024 on\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.write("LOG.txt", c.log);
        // The file lies there in all the cases, but only the last one names it with -RULES=; the
        // others show that its mere presence changes nothing.
        dir.write("own.toml", kOwnContest);
        std::vector<std::string> args = c.args;
        // The expected lines are English, so both runs ask for English.
        args.push_back("-EN");
        const RunResult shown = run_on_terminal(dir, args, "C.UTF-8");
        EXPECT_NE(shown.out.find(c.line), std::string::npos) << shown.out;
        ScratchDir piped;
        piped.write("LOG.txt", c.log);
        piped.write("own.toml", kOwnContest);
        const RunResult run = run_talloga(piped, args);
        // With its two blanks this matches any of the expected lines, whichever contest or era
        // they name.
        EXPECT_EQ(run.out.find(" rules "), std::string::npos) << run.out;
    }
}

}  // namespace
