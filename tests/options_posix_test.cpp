// The command line on POSIX, where an absolute path begins with "/".
#include "options_cases.h"

namespace {

// "/" starts an option only when no further "/" follows; "-" always does.
TEST(ParseArguments, SlashArgumentIsANameWhenAnotherSlashFollows) {
    const std::vector<ParseCase> cases = {
        {{"/VU"}, NAME_NONE, "", vu},
        {{"/O"}, NAME_NONE, "", [](Settings& s) { s.min_bands = 1; }},
        {{"/x"}, NAME_NONE, "", [](Settings&) {}},
        {{"/home/op/kcj.txt"}, NAME_TAKEN, "/home/op/kcj.txt", [](Settings&) {}},
        {{"//LOG"}, NAME_TAKEN, "//LOG", [](Settings&) {}},
        {{"/x/LOG"}, NAME_TAKEN, "/x/LOG", [](Settings&) {}},
        {{"/VU/"}, NAME_TAKEN, "/VU/", [](Settings&) {}},
        {{"-VU/x"}, NAME_NONE, "", [](Settings&) {}},
        {{"-/x/LOG"}, NAME_NONE, "", [](Settings&) {}},
        {{"LOG", "/x/LOG"}, NAME_TAKEN, "/x/LOG", [](Settings&) {}},
        {{"/x/LOG", "LOG", "/O"}, NAME_TAKEN, "LOG", [](Settings& s) { s.min_bands = 1; }},
    };
    expect_parses(cases);
}

}  // namespace
