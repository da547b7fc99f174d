// The fuzz programs' operator new, which fails on demand (fuzz_fail_new_after):
// storage can run out at any allocation of a run.
#include <cstdlib>
#include <new>

#include "fuzz_case.h"

namespace {
long g_left = -1;  // allocations that still succeed; -1 no limit
}  // namespace

void fuzz_fail_new_after(long count) { g_left = count; }

// GCC takes free() on what operator new gave for a mismatch; here both sides
// are malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (g_left == 0) throw std::bad_alloc();
    if (g_left > 0) --g_left;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
