// Times whole runs of the program on generated logs of growing size, to
// show that a run costs about the same per QSO line at every size.
//
//   talloga_bench [repetitions]
//
// Each log goes into a fresh temporary directory; the run is made in
// process with the console captured, the counter off (-!) and all six
// reports written beside the log.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "generated_log.h"
#include "platform.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;

void remove_reports(const fs::path& dir) {
    for (const char* ext : {".mbc", ".mbl", ".ifo", ".tch", ".mls", ".mmp"})
        fs::remove(dir / (std::string("LOG") + ext));
}

struct Timing {
    double best_ms = 0;
    std::string summary;
    int status = 0;
};

Timing time_runs(const fs::path& dir, int repetitions) {
    Timing timing;
    const std::string no_keys;
    const char* argv[] = {"talloga", "-!", "LOG"};
    for (int r = 0; r < repetitions; ++r) {
        remove_reports(dir);  // an existing report would stop the run at its prompt
        std::string console;
        stdin_from_memory(&no_keys);
        con_capture(&console);
        const auto start = std::chrono::steady_clock::now();
        timing.status = exit_status(talloga_main(3, argv));
        const auto stop = std::chrono::steady_clock::now();
        con_capture(nullptr);
        stdin_from_memory(nullptr);
        const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
        if (r == 0 || ms < timing.best_ms) timing.best_ms = ms;
        const std::size_t at = console.rfind("                \n");
        const std::size_t end = console.find("hit!!\n", at);
        if (at != std::string::npos && end != std::string::npos)
            timing.summary = console.substr(at + 17, end + 5 - at - 17);
    }
    return timing;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path old_cwd = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("talloga-bench-" + std::to_string(std::random_device{}()));
    std::error_code error;
    if (!fs::create_directory(root, error)) {
        std::fprintf(stderr, "cannot make %s\n", root.string().c_str());
        return 1;
    }

    std::printf("%8s %10s %10s %12s %10s  %s\n", "lines", "bytes", "best ms", "us per line",
                "vs first", "summary");
    double first_per_line = 0;  // a linear run keeps the per-line cost near 1.00x of this
    for (int n : {1000, 3000, 10000, 30000}) {
        const fs::path dir = root / std::to_string(n);
        fs::create_directory(dir);
        const std::string log = bench::make_log(n);
        std::ofstream(dir / "LOG.txt", std::ios::binary) << log;
        fs::current_path(dir);
        const Timing timing = time_runs(dir, repetitions);
        fs::current_path(old_cwd);
        std::string summary = timing.summary;
        std::replace(summary.begin(), summary.end(), '\n', ';');
        const double per_line = timing.best_ms * 1000.0 / n;
        if (first_per_line == 0) first_per_line = per_line;
        std::printf("%8d %10zu %10.2f %12.3f %9.2fx  %s status %d\n", n, log.size(), timing.best_ms,
                    per_line, per_line / first_per_line, summary.c_str(), timing.status & 0xff);
        std::fflush(stdout);
    }
    fs::remove_all(root);
    return 0;
}
