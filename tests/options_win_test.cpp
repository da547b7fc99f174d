// The command line on Windows, where "/" always starts an option: a path
// there begins with a drive or a backslash.
#include "options_cases.h"

namespace {

TEST(ParseArguments, SlashArgumentIsAlwaysAnOption) {
    const auto nothing = [](Settings&) {};
    const std::vector<ParseCase> cases = {
        {{"/VU"}, NAME_NONE, "", vu},
        {{"/O"}, NAME_NONE, "", [](Settings& s) { s.min_bands = 1; }},
        {{"/home/op/kcj.txt"}, NAME_NONE, "", nothing},
        {{"//LOG"}, NAME_NONE, "", nothing},
        {{"/x/LOG"}, NAME_NONE, "", nothing},
        {{"/VU/"}, NAME_NONE, "", nothing},
        {{"C:/logs/LOG"}, NAME_TAKEN, "C:/logs/LOG", nothing},
        {{"C:\\logs\\LOG"}, NAME_TAKEN, "C:\\logs\\LOG", nothing},
        {{"\\logs\\LOG"}, NAME_TAKEN, "\\logs\\LOG", nothing},
        {{"LOG", "/x/LOG"}, NAME_TAKEN, "LOG", nothing},
        {{"/x/LOG", "LOG", "/O"}, NAME_TAKEN, "LOG", [](Settings& s) { s.min_bands = 1; }},
    };
    expect_parses(cases);
}

}  // namespace
