// The command line on POSIX, where an absolute path begins with "/".
#include "options_cases.h"

namespace {

// "/" starts an option only when no further "/" follows; "-" always does.
TEST(ParseArguments, SlashArgumentIsANameWhenAnotherSlashFollows) {
    const std::vector<ParseCase> cases = {
        {{"/VU"}, NameResult::NONE, "", vu},
        {{"/O"}, NameResult::NONE, "", [](Settings& s) { s.min_bands = 1; }},
        {{"/x"}, NameResult::NONE, "", [](Settings&) {}},
        {{"/home/op/kcj.txt"}, NameResult::TAKEN, "/home/op/kcj.txt", [](Settings&) {}},
        {{"//LOG"}, NameResult::TAKEN, "//LOG", [](Settings&) {}},
        {{"/x/LOG"}, NameResult::TAKEN, "/x/LOG", [](Settings&) {}},
        {{"/VU/"}, NameResult::TAKEN, "/VU/", [](Settings&) {}},
        {{"-VU/x"}, NameResult::NONE, "", [](Settings&) {}},
        {{"-/x/LOG"}, NameResult::NONE, "", [](Settings&) {}},
        {{"LOG", "/x/LOG"}, NameResult::TAKEN, "/x/LOG", [](Settings&) {}},
        {{"/x/LOG", "LOG", "/O"}, NameResult::TAKEN, "LOG", [](Settings& s) { s.min_bands = 1; }},
    };
    expect_parses(cases);
}

}  // namespace
