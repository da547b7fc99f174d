// libFuzzer target: one whole run of the program per input (see fuzz_case.h
// for how the bytes are used), in a scratch directory on a tmpfs, and the
// checks every run must pass.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "fuzz_case.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TALLOGA_FUZZ_LSAN 1
#endif
#endif

namespace {

std::string g_dir;
// Room kept for the console, so that capturing it takes no storage while
// allocations are made to fail; made before the first input, so that no
// input seems to keep storage.
std::string g_console;

void remove_scratch_dir() {
    fuzz_clear_dir(g_dir);
    ::rmdir(g_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    struct stat info {};
    const std::string base = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/talloga-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    std::atexit(remove_scratch_dir);
    g_console.reserve(8 << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase fuzz = decode_fuzz_input(data, size);
    std::string& console = g_console;
    console.clear();
#if TALLOGA_FUZZ_LSAN
    // Runs whose operator new is made to fail are not checked for leaks: the
    // in-process leak check reports storage there that a whole run of the
    // same input, checked after each run or at its exit, frees.
    if (fuzz.new_limit >= 0) __lsan_disable();
#endif
    const int status = run_fuzz_case(fuzz, g_dir, console);
#if TALLOGA_FUZZ_LSAN
    if (fuzz.new_limit >= 0) __lsan_enable();
#endif
    if (const char* fault = fuzz_check_run(fuzz, g_dir, console, status)) {
        std::fprintf(stderr, "check failed: %s\n", fault);
        std::abort();
    }
    fuzz_clear_dir(g_dir);
    return 0;
}
