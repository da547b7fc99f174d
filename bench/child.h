// What the POSIX benchmark programs share: a timed child process, the
// median of the times, a file read and written whole.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct Child {
    double ms = 0;
    long peak_kb = 0;  // resident set high-water mark
    int status = -1;
};

// Where a child runs and what its standard input and output are.
struct ChildSetup {
    fs::path dir;                       // empty: where the benchmark runs
    const char* in_path = "/dev/null";
    const char* out_path = "/dev/null";  // created or truncated, as a shell redirection does
    bool one_core = false;
};

// Runs argv as the setup says, and times it from the fork to the end of the
// child.
inline Child run_child(const std::vector<std::string>& args, const ChildSetup& setup = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string where = setup.dir.string();

    Child child;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!where.empty() && ::chdir(where.c_str()) != 0) _exit(126);
        if (setup.one_core) {
            cpu_set_t cores;
            CPU_ZERO(&cores);
            CPU_SET(0, &cores);
            if (::sched_setaffinity(0, sizeof cores, &cores) != 0) _exit(126);
        }
        const int in = ::open(setup.in_path, O_RDONLY);
        const int out = ::open(setup.out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) _exit(126);
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &wstatus, 0, &usage) != pid) return child;
    child.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    child.peak_kb = usage.ru_maxrss;
    child.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return child;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The whole file in one read, as the fastest reader would take it.
inline std::string read_bytes(const fs::path& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return bytes;
    std::error_code error;
    bytes.resize(static_cast<std::size_t>(fs::file_size(path, error)));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace bench
