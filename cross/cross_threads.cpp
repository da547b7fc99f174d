// Work spread over the cores: each index is done once, by one thread, and
// nothing is shared between indices, so the result is the same on any
// number of threads.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "cross.h"
#include "platform.h"

void for_each_index(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto take_turns = [&] {
        try {
            for (std::size_t i; !stop && (i = next++) < count;) work(i);
        } catch (...) {
            // The first failure is the one the caller sees; the rest stop.
            const std::lock_guard<std::mutex> lock(failure_lock);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(usable_cores()), count);
    std::vector<std::thread> helpers;
    try {
        for (std::size_t t = 1; t < wanted; ++t) helpers.emplace_back(take_turns);
    } catch (const std::system_error&) {
        // Fewer threads, or this one alone, do the same work.
    } catch (const std::bad_alloc&) {
    }
    take_turns();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}
