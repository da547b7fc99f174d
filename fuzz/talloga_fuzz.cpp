// libFuzzer target: one whole run of the program per input (see fuzz_case.h
// for how the bytes are used), in a scratch directory on a tmpfs, and the
// checks every run must pass.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "fuzz_case.h"

namespace {

std::string g_dir;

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase fuzz = decode_fuzz_input(data, size);
    // Room kept for the console, so that capturing it takes no storage
    // while allocations are made to fail.
    static std::string console = [] {
        std::string room;
        room.reserve(8 << 20);
        return room;
    }();
    console.clear();
    const int status = run_fuzz_case(fuzz, g_dir, console);
    if (const char* fault = fuzz_check_run(fuzz, g_dir, console, status)) {
        std::fprintf(stderr, "check failed: %s\n", fault);
        std::abort();
    }
    fuzz_clear_dir(g_dir);
    return 0;
}
