// Prints the speed figures of whole runs of the built program, each beside
// the I/O floor that it measures on the same machine:
//
//   talloga_speed [runs [path-to-talloga]]
//
// - the I/O floor: one `cat LOG.txt REPORTS > OUT` in the directory of the
//   30,000-line log, REPORTS holding the bytes of that log's six reports;
// - a 30,000-line run as a multiple of that floor;
// - a 300,000-line run as a multiple of the 30,000-line run;
// - the peak memory (resident set) of the 300,000-line run;
// - a 30,000-line run with -JSON, beside the I/O floor with LOG.json added
//   to REPORTS;
// - the memory that -JSON adds for each of 1,000,000 rejected lines, beyond
//   the line's own text: the peak of a run with -JSON less the peak of the
//   same run without, once for empty lines and once for QSO lines at a time
//   that is no clock time.
//
// A run is `talloga -! LOG` in the log's directory, standard input from
// /dev/null, standard output to /dev/null, with the reports of the previous
// run removed first. The kinds of run take turns, and each figure is
// the median of `runs` (default 7). The logs are KCJ logs of DOS lines with
// mostly distinct stations (generated_log.h).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "child.h"
#include "generated_log.h"

namespace {

namespace fs = std::filesystem;

const char* const kExtensions[] = {".mbc", ".mbl", ".ifo", ".tch", ".mls", ".mmp", ".json"};

using bench::Child;
using bench::median;
using bench::read_bytes;
using bench::run_child;

void remove_reports(const fs::path& dir) {
    for (const char* ext : kExtensions) fs::remove(dir / (std::string("LOG") + ext));
}

// What -JSON adds to the peak memory of a run, per line of a log of
// `lines` copies of the line, less the line's own bytes; negative when the
// run failed.
double json_bytes_per_line(const std::string& talloga, const fs::path& dir, const std::string& line, int lines);

Child run_talloga(const std::string& talloga, const fs::path& dir, bool json = false) {
    remove_reports(dir);
    std::vector<std::string> args{talloga, "-!", "LOG"};
    if (json) args.push_back("-JSON");
    return run_child(args, {dir});
}

double json_bytes_per_line(const std::string& talloga, const fs::path& dir, const std::string& line, int lines) {
    fs::create_directory(dir);
    {
        std::ofstream log(dir / "LOG.txt", std::ios::binary);
        log << bench::pad("", 71) << "\r\n";
        for (int i = 0; i < lines; ++i) log << line << "\r\n";
    }
    const Child plain = run_talloga(talloga, dir);
    const Child json = run_talloga(talloga, dir, true);
    fs::remove_all(dir);
    // Without -JSON no report is left to make, and the run ends with 255.
    if (plain.status < 0 || json.status != 0) return -1;
    return (json.peak_kb - plain.peak_kb) * 1024.0 / lines - static_cast<double>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string talloga = fs::absolute(argc > 2 ? argv[2] : TALLOGA_BINARY).string();

    std::string pattern = (fs::temp_directory_path() / "talloga-speed-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    const fs::path small = root / "30000";
    const fs::path large = root / "300000";
    std::uintmax_t small_bytes = 0, large_bytes = 0, report_bytes = 0;
    for (const auto& [dir, lines, bytes] :
         {std::tuple{small, 30000, &small_bytes}, std::tuple{large, 300000, &large_bytes}}) {
        fs::create_directory(dir);
        const std::string log = bench::make_log(lines, "\r\n");
        std::ofstream(dir / "LOG.txt", std::ios::binary) << log;
        *bytes = log.size();
        const Child first = run_talloga(talloga, dir);
        if (first.status != 0) {
            std::fprintf(stderr, "%s: a run of %d lines ended with status %d\n", talloga.c_str(),
                         lines, first.status);
            fs::remove_all(root);
            return 1;
        }
    }
    std::uintmax_t json_bytes = 0;
    {
        std::string reports;
        for (const char* ext : kExtensions) reports += read_bytes(small / (std::string("LOG") + ext));
        report_bytes = reports.size();
        std::ofstream(small / "REPORTS", std::ios::binary) << reports;
        if (run_talloga(talloga, small, true).status != 0) {
            std::fprintf(stderr, "%s: a run with -JSON failed\n", talloga.c_str());
            fs::remove_all(root);
            return 1;
        }
        const std::string json = read_bytes(small / "LOG.json");
        json_bytes = json.size();
        std::ofstream(small / "REPORTS_JSON", std::ios::binary) << reports << json;
    }

    std::vector<double> floor_ms, small_ms, large_ms, json_floor_ms, json_ms;
    long peak_kb = 0;
    for (int r = 0; r < runs; ++r) {
        floor_ms.push_back(run_child({"cat", "LOG.txt", "REPORTS"}, {small, "/dev/null", "OUT"}).ms);
        small_ms.push_back(run_talloga(talloga, small).ms);
        const Child big = run_talloga(talloga, large);
        large_ms.push_back(big.ms);
        peak_kb = std::max(peak_kb, big.peak_kb);
        json_floor_ms.push_back(run_child({"cat", "LOG.txt", "REPORTS_JSON"}, {small, "/dev/null", "OUT"}).ms);
        json_ms.push_back(run_talloga(talloga, small, true).ms);
    }
    constexpr int kRejected = 1000000;
    const double empty_line = json_bytes_per_line(talloga, root / "empty", "", kRejected);
    const std::string bad_time = bench::pad(bench::pad(" 11/02  2500 JA1ABC", 40) + "TK", 58) + "   7  CW  1";
    const double qso_line = json_bytes_per_line(talloga, root / "bad-time", bad_time, kRejected);
    fs::remove_all(root);
    if (empty_line < 0 || qso_line < 0) {
        std::fprintf(stderr, "%s: a run of rejected lines failed\n", talloga.c_str());
        return 1;
    }

    const double io_floor = median(floor_ms);
    const double small_run = median(small_ms);
    const double large_run = median(large_ms);
    const double peak_mb = peak_kb / 1024.0;
    std::printf("median of %d runs, %ld cores\n\n", runs, ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-34s %10s %10s  %-30s %s\n", "", "ms", "bytes", "figure", "goal");
    std::printf("%-34s %10.2f %10ju\n", "I/O floor: cat of log and reports", io_floor,
                small_bytes + report_bytes);
    std::printf("%-34s %10.2f %10ju  %6.2fx the I/O floor %9s at most 2x\n", "run of 30,000 lines",
                small_run, small_bytes, small_run / io_floor, "");
    std::printf("%-34s %10.2f %10ju  %6.2fx the 30,000-line run %3s at most 10.5x\n",
                "run of 300,000 lines", large_run, large_bytes, large_run / small_run, "");
    std::printf("%-34s %10s %10s  %6.1f MiB %18s at most 32 MiB\n", "peak memory at 300,000 lines", "",
                "", peak_mb, "");
    std::printf("%-34s %10.2f %10ju\n", "I/O floor with LOG.json", median(json_floor_ms),
                small_bytes + report_bytes + json_bytes);
    std::printf("%-34s %10.2f %10ju  %6.2fx that floor %13s at most 2x\n", "run of 30,000 lines, -JSON",
                median(json_ms), small_bytes, median(json_ms) / median(json_floor_ms), "");
    std::printf("%-34s %10s %10s  %6.1f bytes/line %11s at most 64\n", "-JSON, 1,000,000 empty lines", "", "",
                empty_line, "");
    std::printf("%-34s %10s %10zu  %6.1f bytes/line %11s at most 64\n", "-JSON, 1,000,000 time?? lines", "",
                bad_time.size(), qso_line, "");
    return 0;
}
