#include "test_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform.h"
#include "run.h"

namespace {
void remove_tree(const std::string& path) {
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) {
    }
}
}  // namespace

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/talloga-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

ScratchDir::~ScratchDir() { remove_tree(path_); }

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string ScratchDir::read(const std::string& name) const { return read_file(file(name)); }

bool ScratchDir::exists(const std::string& name) const {
    struct stat info {};
    return ::lstat(file(name).c_str(), &info) == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input) {
    const std::string in_path = dir.path() + "/.stdin";
    const std::string out_path = dir.path() + "/.stdout";
    {
        std::ofstream in(in_path, std::ios::binary);
        in << input;
    }
    RunResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) _exit(127);
        const int in_fd = ::open(in_path.c_str(), O_RDONLY);
        const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TALLOGA_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TALLOGA_BINARY, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = read_file(out_path);
    ::unlink(in_path.c_str());
    ::unlink(out_path.c_str());
    return result;
}

RunResult run_in_process(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input) {
    char old_cwd[4096];
    if (!::getcwd(old_cwd, sizeof old_cwd)) throw std::runtime_error("getcwd failed");
    if (::chdir(dir.path().c_str()) != 0) throw std::runtime_error("chdir failed");
    std::vector<const char*> argv{"talloga"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    RunResult result;
    stdin_from_memory(&input);
    con_capture(&result.out);
    result.status = talloga_main(static_cast<int>(argv.size()), argv.data()) & 0xff;
    con_capture(nullptr);
    stdin_from_memory(nullptr);
    if (::chdir(old_cwd) != 0) throw std::runtime_error("chdir back failed");
    return result;
}

std::string banner() { return "  TALLOGA.EXE  ver 0.14    a contest log checker for Linux\n"; }

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
