// The Windows build has no web intake: -SERVE says so in one line.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(NoServer, ServeSaysSoInOneLine) {
    ScratchDir dir;
    const RunResult run = run_talloga(dir, {"-SERVE", "DIR", "-EN"});
    EXPECT_EQ(run.out, banner() + "\n  This build has no web server.\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(dir.exists("DIR"));
}

}  // namespace
