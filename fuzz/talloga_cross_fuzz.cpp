// libFuzzer target: one whole sponsor run (-CROSS) per input (see
// cross_fuzz_case.h for how the bytes are used), in a scratch directory on
// a tmpfs, and the checks every sponsor run must pass.
#include <sched.h>
#include <unistd.h>

#include <cstdint>

#include "cross_fuzz_case.h"
#include "fuzz_target.h"

namespace {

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
    fuzz_target_start<fuzz_clear_tree>("talloga-cross-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_target_run(decode_cross_fuzz_input(data, size), run_cross_fuzz_case, fuzz_check_cross_run, fuzz_clear_tree);
    return 0;
}
