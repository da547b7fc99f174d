// Pages of memory on POSIX: anonymous mappings; large ones aligned to the
// large page and marked for it.
#include <sys/mman.h>

#include <cstdint>

#include "platform.h"

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeFrom = std::size_t{512} << 10;

std::size_t mapped_bytes(std::size_t bytes) {
    const std::size_t unit = bytes >= kLargeFrom ? kLargePage : 4096;
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

void* pages_alloc(std::size_t bytes, bool large_pages) {
    if (bytes == 0) bytes = 1;
    const std::size_t size = mapped_bytes(bytes);
    const bool large = bytes >= kLargeFrom;
    // A large block is cut out of a mapping one large page longer, so that
    // it starts on a large-page boundary.
    const std::size_t span = large ? size + kLargePage : size;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    if (!large) return mapped;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + span;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only a hint: without large pages the block is made of small ones.
    if (large_pages) ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void pages_free(void* block, std::size_t bytes) {
    if (block) ::munmap(block, mapped_bytes(bytes == 0 ? 1 : bytes));
}
