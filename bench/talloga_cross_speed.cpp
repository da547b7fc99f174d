// Prints the speed and memory figures of the cross-check (talloga -CROSS),
// each beside the I/O floor that it measures on the same machine:
//
//   talloga_cross_speed [runs [path-to-talloga [path-to-contest_sim]]]
//
// Two contests are made by the contest simulator: one of about 2,000 logs
// and one of about 200, of about 300 QSO lines each.
// - the I/O floor: one process that reads every log of the folder and then
//   writes the same result files that the cross-check wrote; and the same
//   done by the shell, `cat DIR/* >/dev/null && cp -r DIR-results copy`;
// - the cross-check of 2,000 logs as a multiple of those floors, on all
//   cores and on one core;
// - the 2,000 logs as a multiple of the 200;
// - the peak memory (resident set) of the 2,000 logs, against 200 bytes per
//   QSO line plus 20 MB;
// - close calls (every station has about 45 others one edit away): 2,000
//   logs of 300 lines, of 600 lines, and 4,000 logs of 300 lines, on all
//   cores; doubling the lines or the logs should cost at most 2.2 times.
// A run is `talloga -CROSS DIR -Y -!`, standard input from /dev/null and
// standard output to /dev/null, with the results of the run before removed. The kinds of run take turns, and each figure
// is the median of `runs` (default 5).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child.h"

namespace {

namespace fs = std::filesystem;

using bench::Child;
using bench::median;
using bench::read_bytes;
using bench::run_child;
using bench::write_bytes;

// The floor itself, in a process of its own: every log of dir read whole,
// then every file of results written again into out. It reads those results
// from the system's cache first, which a run does not: the floor is a little
// high, in the program's favour.
int floor_run(const fs::path& dir, const fs::path& results, const fs::path& out) {
    std::size_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) bytes += read_bytes(entry.path()).size();
    fs::create_directories(out);
    for (const fs::directory_entry& entry : fs::directory_iterator(results)) {
        write_bytes(out / entry.path().filename(), read_bytes(entry.path()));
    }
    return bytes > 0 ? 0 : 1;
}

struct Contest {
    fs::path dir;
    long logs = 0, lines = 0;
};

bool make_contest(const std::string& sim, const fs::path& root, const char* name, int stations, int lines,
                  Contest& contest, const char* calls = "usual") {
    contest.dir = root / name;
    const fs::path truth = root / (std::string(name) + "-truth.json");
    if (run_child({sim, "write", contest.dir.string(), truth.string(), "--seed", "2026", "--stations",
                   std::to_string(stations), "--lines", std::to_string(lines), "--calls", calls})
            .status != 0)
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(contest.dir)) {
        const std::string text = read_bytes(entry.path());
        ++contest.logs;
        contest.lines += std::count(text.begin(), text.end(), '\n');
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--floor") return floor_run(argv[2], argv[3], argv[4]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string talloga = fs::absolute(argc > 2 ? argv[2] : TALLOGA_BINARY).string();
    const std::string sim = fs::absolute(argc > 3 ? argv[3] : TALLOGA_CONTEST_SIM).string();
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::string pattern = (fs::temp_directory_path() / "talloga-cross-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    Contest large, small, close, close_long, close_many;
    // Among fewer stations fewer QSOs are new ones, so the small contest asks
    // for more to have as many lines a log as the large one: about 295.
    if (!make_contest(sim, root, "large", 2800, 300, large) || !make_contest(sim, root, "small", 280, 360, small) ||
        !make_contest(sim, root, "close", 2800, 300, close, "close") ||
        !make_contest(sim, root, "close-long", 2800, 600, close_long, "close") ||
        !make_contest(sim, root, "close-many", 5600, 300, close_many, "close")) {
        std::fprintf(stderr, "%s: the contests could not be made\n", sim.c_str());
        fs::remove_all(root);
        return 1;
    }
    // Each run writes its results afresh, as the floor does.
    auto cross = [&](const Contest& contest, bool one_core = false) {
        fs::remove_all(contest.dir.string() + "-results");
        bench::ChildSetup setup;
        setup.one_core = one_core;
        return run_child({talloga, "-CROSS", contest.dir.string(), "-Y", "-!"}, setup);
    };
    if (cross(large).status != 0 || cross(small).status != 0 || cross(close).status != 0 ||
        cross(close_long).status != 0 || cross(close_many).status != 0) {
        std::fprintf(stderr, "%s: a cross-check did not end with status 0\n", talloga.c_str());
        fs::remove_all(root);
        return 1;
    }
    cross(large);
    const fs::path results = root / "large-results";
    std::uintmax_t result_bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(results)) result_bytes += entry.file_size();

    std::vector<double> floor_ms, shell_ms, large_ms, one_core_ms, small_ms, close_ms, close_long_ms, close_many_ms;
    long peak_kb = 0;
    const std::string shell_floor = "cat '" + large.dir.string() + "'/* >/dev/null && cp -r '" + results.string() +
                                    "' '" + (root / "shell-out").string() + "'";
    for (int r = 0; r < runs; ++r) {
        fs::remove_all(root / "floor-out");
        floor_ms.push_back(run_child({self, "--floor", large.dir.string(), results.string(), (root / "floor-out").string()}).ms);
        fs::remove_all(root / "shell-out");
        shell_ms.push_back(run_child({"sh", "-c", shell_floor}).ms);
        const Child big = cross(large);
        large_ms.push_back(big.ms);
        peak_kb = std::max(peak_kb, big.peak_kb);
        one_core_ms.push_back(cross(large, true).ms);
        small_ms.push_back(cross(small).ms);
        close_ms.push_back(cross(close).ms);
        close_long_ms.push_back(cross(close_long).ms);
        close_many_ms.push_back(cross(close_many).ms);
    }
    fs::remove_all(root);

    const double io_floor = median(floor_ms), all_cores = median(large_ms), one_core = median(one_core_ms);
    const double shell = median(shell_ms), close_base = median(close_ms);
    const double peak_mb = peak_kb / 1024.0;
    const double budget_mb = (200.0 * static_cast<double>(large.lines) + 20e6) / (1024.0 * 1024.0);
    std::printf("median of %d runs, %ld cores\n\n", runs, ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-40s %10s %10s  %s\n", "", "ms", "", "figure (goal)");
    std::printf("%-40s %10.1f %10s  %ld files, %ju bytes of results\n", "I/O floor: read logs, write results", io_floor,
                "", large.logs, result_bytes);
    std::printf("%-40s %10.1f\n", "I/O floor: cat logs, cp -r results", shell);
    std::printf("%-40s %10.1f %10s  %.2fx the I/O floor, %.2fx cat and cp (at most 3x)\n",
                "cross-check, 2,000 logs, all cores", all_cores, "", all_cores / io_floor, all_cores / shell);
    std::printf("%-40s %10.1f %10s  %.2fx the I/O floor, %.2fx cat and cp (at most 3x)\n",
                "cross-check, 2,000 logs, one core", one_core, "", one_core / io_floor, one_core / shell);
    std::printf("%-40s %10.1f %10s  the 2,000 logs take %.2fx this (at most 11x)\n",
                "cross-check, 200 logs, all cores", median(small_ms), "", all_cores / median(small_ms));
    std::printf("%-40s %10s %10s  %.1f MiB for %ld lines (at most %.1f MiB)\n", "peak memory, 2,000 logs", "", "",
                peak_mb, large.lines, budget_mb);
    std::printf("%-40s %10s %10s  %ld files, %ld lines\n", "the small contest", "", "", small.logs, small.lines);
    std::printf("%-40s %10.1f %10s  %ld files, %ld lines\n", "close calls, 2,000 logs, 300 lines", close_base, "",
                close.logs, close.lines);
    std::printf("%-40s %10.1f %10s  %.2fx the 300 lines (at most 2.2x); %ld lines\n",
                "close calls, 2,000 logs, 600 lines", median(close_long_ms), "", median(close_long_ms) / close_base,
                close_long.lines);
    std::printf("%-40s %10.1f %10s  %.2fx the 2,000 logs (at most 2.2x); %ld files\n",
                "close calls, 4,000 logs, 300 lines", median(close_many_ms), "", median(close_many_ms) / close_base,
                close_many.logs);
    return 0;
}
