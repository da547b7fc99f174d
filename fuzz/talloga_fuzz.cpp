// libFuzzer target: one whole run of the program per input (see fuzz_case.h
// for how the bytes are used), in a scratch directory on a tmpfs, and the
// checks every run must pass.
#include <cstdint>

#include "fuzz_case.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_target_start<fuzz_clear_dir>("talloga-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_target_run(decode_fuzz_input(data, size), run_fuzz_case, fuzz_check_run, fuzz_clear_dir);
    return 0;
}
