// The record store: records in large blocks, numbered in the order they are
// taken, each one counted against the heap limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform.h"

namespace {

struct Sample {
    char text[11];
    std::int16_t number;
    std::uint8_t flag;
};

class Records : public ::testing::Test {
protected:
    ~Records() override { heap_set_limit(-1); }
};

TEST_F(Records, ZeroFilledNumberedAndKeptAcrossBlocks) {
    RecordStore store(sizeof(Sample));
    std::vector<Sample*> taken;
    // Enough records for a few blocks.
    for (int i = 0; i < 70000; ++i) {
        auto* s = static_cast<Sample*>(store.take());
        ASSERT_NE(s, nullptr);
        const Sample zero{};
        ASSERT_EQ(std::memcmp(s, &zero, sizeof zero), 0) << i;
        s->number = static_cast<std::int16_t>(i);
        s->flag = static_cast<std::uint8_t>(i);
        taken.push_back(s);
    }
    EXPECT_EQ(store.count(), 70000u);
    for (int i = 0; i < 70000; ++i) {
        ASSERT_EQ(store.at(static_cast<std::size_t>(i)), taken[static_cast<std::size_t>(i)]);
        EXPECT_EQ(taken[static_cast<std::size_t>(i)]->number, static_cast<std::int16_t>(i));
    }
}

TEST_F(Records, EachRecordCountsAgainstTheHeapLimit) {
    RecordStore store(sizeof(Sample));
    heap_set_limit(3);
    EXPECT_NE(store.take(), nullptr);
    EXPECT_NE(store.take(), nullptr);
    EXPECT_NE(store.take(), nullptr);
    EXPECT_EQ(store.take(), nullptr);
    EXPECT_EQ(store.take(), nullptr);
    EXPECT_EQ(store.count(), 3u);
    // The limit counts plain heap blocks too.
    heap_set_limit(1);
    void* block = heap_zalloc(8);
    EXPECT_NE(block, nullptr);
    heap_free(block);
    EXPECT_EQ(store.take(), nullptr);
    heap_set_limit(-1);
    EXPECT_NE(store.take(), nullptr);
    EXPECT_EQ(store.count(), 4u);
}

TEST_F(Records, AMovedStoreKeepsItsRecords) {
    RecordStore store(sizeof(Sample));
    auto* first = static_cast<Sample*>(store.take());
    ASSERT_NE(first, nullptr);
    first->number = 7;
    RecordStore other(std::move(store));
    EXPECT_EQ(store.count(), 0u);
    EXPECT_EQ(other.count(), 1u);
    EXPECT_EQ(static_cast<Sample*>(other.at(0))->number, 7);
    // The emptied store starts again at record 0.
    ASSERT_NE(store.take(), nullptr);
    EXPECT_EQ(store.count(), 1u);
}

// A cleared store hands out its own blocks again, zero-filled, and takes
// new ones only past them.
TEST_F(Records, AClearedStoreReusesItsBlocksZeroFilled) {
    for (const bool large_pages : {true, false}) {
        SCOPED_TRACE(large_pages ? "large pages" : "small pages");
        RecordStore store(sizeof(Sample), large_pages);
        std::vector<Sample*> before;
        for (int i = 0; i < 40000; ++i) {  // into a second block
            auto* s = static_cast<Sample*>(store.take());
            ASSERT_NE(s, nullptr);
            std::memset(s, 0xa5, sizeof *s);
            before.push_back(s);
        }
        store.clear();
        EXPECT_EQ(store.count(), 0u);
        const Sample zero{};
        for (int i = 0; i < 70000; ++i) {  // past the blocks made before
            auto* s = static_cast<Sample*>(store.take());
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(std::memcmp(s, &zero, sizeof zero), 0) << i;
            if (i < 40000) {
                ASSERT_EQ(s, before[static_cast<std::size_t>(i)]) << i;
            }
            s->number = static_cast<std::int16_t>(i);
        }
        EXPECT_EQ(store.count(), 70000u);
        EXPECT_EQ(static_cast<Sample*>(store.at(69999))->number, static_cast<std::int16_t>(69999));
        // Still one allocation a record.
        store.clear();
        heap_set_limit(1);
        EXPECT_NE(store.take(), nullptr);
        EXPECT_EQ(store.take(), nullptr);
        heap_set_limit(-1);
    }
}

// Small blocks, blocks just short of and at the size that is laid out for
// large pages, and one past a large page.
TEST(Pages, ZeroFilledWritableAndApartAtEverySize) {
    const std::size_t sizes[] = {1, 4095, 4096, 100000, (std::size_t{512} << 10) - 1,
                                 std::size_t{512} << 10, (std::size_t{3} << 20) + 5};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        auto* first = static_cast<unsigned char*>(pages_alloc(size));
        auto* second = static_cast<unsigned char*>(pages_alloc(size));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const std::vector<unsigned char> zero(size, 0);
        EXPECT_EQ(std::memcmp(first, zero.data(), size), 0);
        EXPECT_EQ(std::memcmp(second, zero.data(), size), 0);
        std::memset(first, 0xa5, size);
        EXPECT_EQ(std::memcmp(second, zero.data(), size), 0);
        EXPECT_EQ(first[0], 0xa5);
        EXPECT_EQ(first[size - 1], 0xa5);
        pages_free(first, size);
        pages_free(second, size);
    }
}

}  // namespace
