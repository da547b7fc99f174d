// libFuzzer target: one whole run of the program per input (see fuzz_case.h
// for how the bytes are used), in a scratch directory on a tmpfs.
#include <cstdint>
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
    std::string console;
    const int status = run_fuzz_case(fuzz, g_dir, console);
    fuzz_clear_dir(g_dir);
    // A run ends with 0 or -1 and always starts with the banner.
    if ((status != 0 && status != -1) || console.compare(0, 13, "  TALLOGA.EXE") != 0) std::abort();
    return 0;
}
