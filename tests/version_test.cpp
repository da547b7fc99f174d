// One version, from the build, in the program and in its manual page.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "version.h"

namespace {

TEST(Version, ProgramAndManualPageShowTheProjectVersion) {
    EXPECT_STREQ(kProgramVersion, "0.14");
    EXPECT_STREQ(kVersionLine, "talloga 0.14\n");
    const std::string page = read_file(TALLOGA_MAN_PAGE);
    EXPECT_NE(page.find("\n.TH TALLOGA 1 \"2026\" \"talloga 0.14\" "), std::string::npos);
    EXPECT_EQ(page.find("@PROJECT_"), std::string::npos) << "a placeholder was left";
}

}  // namespace
