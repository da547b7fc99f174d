// Running the built program on POSIX.
#include "test_support.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// LC_ALL outranks LC_CTYPE and LC_MESSAGES, and those outrank LANG, so a value inherited from the
// shell would hide the locale under test. With an empty messages, LC_MESSAGES stays unset and the
// messages follow LANG as well.
void use_locale(const std::string& locale, const std::string& messages = "") {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", locale.c_str(), 1);
    if (!messages.empty()) ::setenv("LC_MESSAGES", messages.c_str(), 1);
}

// Replaces the process image, so it may only run in a forked child. The pointers in argv refer to
// the strings of args, which must live until execv, and the null pointer at the end is how execv
// finds the last argument. _exit leaves with 127 without running the exit handlers or flushing the
// stream buffers that fork copied from the test process.
[[noreturn]] void exec_talloga(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TALLOGA_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TALLOGA_BINARY, argv.data());
    _exit(127);
}

}  // namespace

RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input) {
    return run_talloga(dir, args, input, [] {});
}

RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input, const std::function<void()>& in_child) {
    // Input and output pass through files rather than pipes, so neither side can block on a full
    // pipe and the parent has nothing to do but wait.
    const std::string in_path = dir.path() + "/.stdin";
    const std::string out_path = dir.path() + "/.stdout";
    {
        // The stream lives only in this block: its destructor flushes the input to disk before the
        // child opens the file.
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
        // Runs once descriptors 0 and 1 are in place, so a step that closes one of them acts on
        // what the program will find.
        in_child();
        exec_talloga(args);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives status -1 and signal 9.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    result.out = read_file(out_path);
    ::unlink(in_path.c_str());
    ::unlink(out_path.c_str());
    return result;
}

RunResult run_talloga_in_locale(const ScratchDir& dir, const std::vector<std::string>& args,
                                const std::string& input, const std::string& locale) {
    return run_talloga(dir, args, input, [&locale] { use_locale(locale); });
}

RunResult run_on_terminal(const ScratchDir& dir, const std::vector<std::string>& args,
                          const std::string& locale, const std::vector<std::string>& keys,
                          const std::string& messages) {
    int master = -1;
    // forkpty makes the new terminal the child's descriptors 0, 1 and 2, so standard error is
    // collected in out too.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) _exit(127);
        use_locale(locale, messages);
        exec_talloga(args);
    }
    RunResult result;
    std::size_t next_key = 0;
    // The echo of a typed key is the first output after its wait, so a key
    // is typed at most once between two pieces of output.
    bool typed_in_this_wait = false;
    // Each quiet poll lasts 20 ms, so 500 in a row make ten seconds; any output starts the count
    // again.
    for (int polls = 0; polls < 500; ++polls) {
        struct pollfd p {master, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;  // the program has ended and closed the terminal
            result.out.append(buffer, static_cast<std::size_t>(n));
            typed_in_this_wait = false;
            polls = 0;
            continue;
        }
        // Nothing more to show: type the next key when the program waits
        // for one in raw mode.
        struct termios modes {};
        if (::tcgetattr(master, &modes) != 0) break;
        // The master side sees the modes the program has set. While ICANON is on, a key would sit
        // in the terminal's line buffer until a line end came.
        const bool raw = !(modes.c_lflag & ICANON);
        if (raw && !typed_in_this_wait && next_key < keys.size()) {
            const std::string& key = keys[next_key++];
            if (::write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
            typed_in_this_wait = true;
        }
    }
    ::kill(pid, SIGKILL);  // a run that still waits after ten quiet seconds
    ::close(master);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

RunResult run_with_step(const ScratchDir& dir, const std::vector<std::string>& args,
                        const std::string& wait_for, const std::function<void()>& meanwhile,
                        const std::string& keys, bool drop_output) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) _exit(127);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        // The child must not keep in[1]: its own copy of the write end would hold the pipe open,
        // and it would never see the end of its input.
        for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        ::alarm(20);  // a run that hangs ends
        exec_talloga(args);
    }
    ::close(in[0]);
    ::close(out[1]);
    RunResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(n));
        // The whole output so far is searched, since wait_for may arrive split over two reads.
        if (result.out.find(wait_for) == std::string::npos) continue;
        meanwhile();
        // The reader goes away before the keys are typed, so whatever the program writes in answer
        // to them meets a pipe that nobody reads.
        if (drop_output) {
            ::close(out[0]);
            out[0] = -1;
        }
        const bool typed = ::write(in[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        ::close(in[1]);
        in[1] = -1;
        if (!typed || drop_output) break;
        // The rest of the output is read on.
        for (; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(n));
        break;
    }
    // The loop marks an end it has closed with -1, so none is closed twice. Both are still open
    // here if wait_for never appeared.
    for (const int fd : {in[1], out[0]})
        if (fd >= 0) ::close(fd);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    return result;
}
