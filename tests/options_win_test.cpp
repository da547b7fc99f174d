// The command line on Windows, where "/" always starts an option: a path
// there begins with a drive or a backslash.
#include "options_cases.h"

namespace {

TEST(ParseArguments, SlashArgumentIsAlwaysAnOption) {
    const auto nothing = [](Settings&) {};
    const std::vector<ParseCase> cases = {
        {{"/VU"}, NameResult::NONE, "", vu},
        {{"/O"}, NameResult::NONE, "", [](Settings& s) { s.min_bands = 1; }},
        {{"/home/op/kcj.txt"}, NameResult::NONE, "", nothing},
        {{"//LOG"}, NameResult::NONE, "", nothing},
        {{"/x/LOG"}, NameResult::NONE, "", nothing},
        {{"/VU/"}, NameResult::NONE, "", nothing},
        {{"C:/logs/LOG"}, NameResult::TAKEN, "C:/logs/LOG", nothing},
        {{"C:\\logs\\LOG"}, NameResult::TAKEN, "C:\\logs\\LOG", nothing},
        {{"\\logs\\LOG"}, NameResult::TAKEN, "\\logs\\LOG", nothing},
        {{"LOG", "/x/LOG"}, NameResult::TAKEN, "LOG", nothing},
        {{"/x/LOG", "LOG", "/O"}, NameResult::TAKEN, "LOG", [](Settings& s) { s.min_bands = 1; }},
    };
    expect_parses(cases);
}

}  // namespace
