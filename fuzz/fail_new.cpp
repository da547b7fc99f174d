// The operator new that fails on demand.
#include "fail_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Atomic, as the sponsor run allocates on several threads.
namespace {
std::atomic<long> g_left{-1};  // allocations that still succeed; -1 no limit
std::atomic<bool> g_every_later{true};
std::atomic<long> g_made{0};
}  // namespace

void fail_new_after(long count, bool every_later) {
    g_left = count;
    g_every_later = every_later;
}

long new_allocations() { return g_made; }

// GCC takes free() on what operator new gave for a mismatch; here both sides
// are malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    long left = g_left.load(std::memory_order_relaxed);
    while (left > 0 && !g_left.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    if (left == 0) {
        if (!g_every_later) g_left = -1;
        throw std::bad_alloc();
    }
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    ++g_made;
    return block;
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
