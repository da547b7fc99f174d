// Work spread over the cores: every index done once, a failure thrown
// again only after every thread has ended, and threads that end cleanly
// after reading logs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cross.h"
#include "test_support.h"

namespace {

TEST(ForEachIndex, EveryIndexOnceAtAnyCount) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> done(count);
        for_each_index(count, [&](std::size_t i) { ++done[i]; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i].load(), 1) << i;
    }
}

TEST(ForEachIndex, TheFirstFailureComesBackAfterEveryThreadEnded) {
    std::atomic<int> running{0}, after_end{0};
    const auto work = [&](std::size_t i) {
        ++running;
        std::this_thread::yield();
        if (i == 3) {
            --running;
            throw std::runtime_error("index 3");
        }
        --running;
    };
    try {
        for_each_index(10000, work);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "index 3");
        // No work still runs once the failure is back.
        after_end = running.load();
    }
    EXPECT_EQ(after_end.load(), 0);
}

// The reading threads each take a station list; the threads end after
// every read, and nothing of theirs may outlive them (with emulated thread
// storage a thread_local list was ended on freed memory now and then).
TEST(ForEachIndex, ReadingThreadsEndCleanlyRunAfterRun) {
    ScratchDir dir;
    std::filesystem::copy(std::filesystem::path(TALLOGA_EXAMPLES) / "contest", dir.file("contest"));
    Settings settings;
    set_defaults(settings);
    for (int round = 0; round < 60; ++round) {
        CrossRun run{settings, dir.file("contest"), {}, {}, {}, {}};
        ASSERT_TRUE(list_cross_logs(run));
        read_cross_logs(run, nullptr);
        ASSERT_EQ(run.logs.size(), 5u);
        for (const CrossLog& log : run.logs) ASSERT_EQ(log.status, LOG_USED) << log.file;
    }
}

}  // namespace
