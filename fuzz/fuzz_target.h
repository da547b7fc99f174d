// What the libFuzzer targets share: a scratch directory on a tmpfs where
// there is one, room kept for the console, and one input run and checked.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TALLOGA_FUZZ_LSAN 1
#endif
#endif

// The directory the inputs run in, made by fuzz_target_start.
inline std::string& fuzz_scratch_dir() {
    static std::string dir;
    return dir;
}

// Room kept for the console, so that capturing it takes no storage while
// allocations are made to fail; made before the first input, so that no
// input seems to keep storage.
inline std::string& fuzz_console() {
    static std::string console;
    return console;
}

// Makes the scratch directory, "NAME-XXXXXX" in /dev/shm (else /tmp),
// emptied by Clear and removed at exit.
template <void (*Clear)(const std::string&)>
inline void fuzz_target_start(const char* name) {
    struct stat info {};
    const std::string base = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    fuzz_scratch_dir() = pattern;
    std::atexit([] {
        Clear(fuzz_scratch_dir());
        ::rmdir(fuzz_scratch_dir().c_str());
    });
    fuzz_console().reserve(8 << 20);
}

// Runs one case in the scratch directory, aborts where the checks find a
// fault, and empties the directory for the next.
template <typename Case>
inline void fuzz_target_run(const Case& fuzz, int (*run)(const Case&, const std::string&, std::string&),
                            const char* (*check)(const Case&, const std::string&, const std::string&, int),
                            void (*clear)(const std::string&)) {
    std::string& console = fuzz_console();
    console.clear();
#if TALLOGA_FUZZ_LSAN
    // Runs whose operator new is made to fail are not checked for leaks: the
    // in-process leak check reports storage there that a whole run of the
    // same input, checked after each run or at its exit, frees.
    if (fuzz.new_limit >= 0) __lsan_disable();
#endif
    const int status = run(fuzz, fuzz_scratch_dir(), console);
#if TALLOGA_FUZZ_LSAN
    if (fuzz.new_limit >= 0) __lsan_enable();
#endif
    if (const char* fault = check(fuzz, fuzz_scratch_dir(), console, status)) {
        std::fprintf(stderr, "check failed: %s\n", fault);
        std::abort();
    }
    clear(fuzz_scratch_dir());
}
