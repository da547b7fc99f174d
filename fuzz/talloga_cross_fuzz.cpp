// libFuzzer target: one whole sponsor run (-CROSS) per input (see
// cross_fuzz_case.h for how the bytes are used), in a scratch directory on
// a tmpfs, and the checks every sponsor run must pass.
#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "cross_fuzz_case.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TALLOGA_FUZZ_LSAN 1
#endif
#endif

namespace {

std::string g_dir;
std::string g_console;

void remove_scratch_dir() {
    fuzz_clear_tree(g_dir);
    ::rmdir(g_dir.c_str());
}

// One core: the run then works on one thread, so that an input replays as
// it ran and the allocation seams, which count without locks, hold. Each
// process takes its own core of those it may use.
void fuzz_use_one_core() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const int count = CPU_COUNT(&allowed);
    if (count <= 1) return;
    int wanted = static_cast<int>(::getpid() % count);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed) || wanted-- != 0) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_use_one_core();
    struct stat info {};
    const std::string base = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/talloga-cross-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    std::atexit(remove_scratch_dir);
    g_console.reserve(8 << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CrossFuzzCase fuzz = decode_cross_fuzz_input(data, size);
    std::string& console = g_console;
    console.clear();
#if TALLOGA_FUZZ_LSAN
    // As in the single run's target: runs made to fail are not leak-checked.
    if (fuzz.new_limit >= 0) __lsan_disable();
#endif
    const int status = run_cross_fuzz_case(fuzz, g_dir, console);
#if TALLOGA_FUZZ_LSAN
    if (fuzz.new_limit >= 0) __lsan_enable();
#endif
    if (const char* fault = fuzz_check_cross_run(fuzz, g_dir, console, status)) {
        std::fprintf(stderr, "check failed: %s\n", fault);
        std::abort();
    }
    fuzz_clear_tree(g_dir);
    return 0;
}
