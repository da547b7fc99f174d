// Running the built program on POSIX.
#include "test_support.h"

#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input) {
    return run_talloga(dir, args, input, [] {});
}

RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input, const std::function<void()>& in_child) {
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
        ::close(in_fd);
        ::close(out_fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TALLOGA_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        in_child();
        ::execv(TALLOGA_BINARY, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    result.out = read_file(out_path);
    ::unlink(in_path.c_str());
    ::unlink(out_path.c_str());
    return result;
}
