// Other programs and whole files on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform.h"

// Runs other programs and handles whole files with POSIX calls. run_program and exec_program build
// their arguments alike, but the first spawns a child and polls it until a deadline, while the
// second turns this process into the program. The file functions work on descriptors of their own
// and answer with a bool alone.
extern char** environ;

namespace {

// The pointers lead into path and args, so both must outlive the vector unchanged. The nullptr
// ends the list.
std::vector<char*> argument_vector(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

std::string own_program_path() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the count n.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::string(path, static_cast<std::size_t>(n));
}

// Returns only when execv failed; otherwise this process image is gone.
void exec_program(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv = argument_vector(path, args);
    execv(path.c_str(), argv.data());
}

// Gives the child's exit status, or -1 when it could not start, was ended by a signal or ran past
// timeout_ms.
int run_program(const std::string& path, const std::vector<std::string>& args, const std::string& folder,
                const std::string& output, long timeout_ms) {
    std::vector<char*> argv = argument_vector(path, args);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // An output file must be new: if the name exists, O_EXCL fails the open.
    if (output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else of this process (its sockets, its database) is the child's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Actions run in the order added, so a relative output is opened before the folder changes.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const long long until = clock_ms() + timeout_ms;
    // The pause doubles from 200 us up to 25600, the first value not below 20000, and stays there.
    for (long pause_us = 200;; pause_us = pause_us < 20000 ? pause_us * 2 : pause_us) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (clock_ms() >= until) {
            kill(pid, SIGKILL);
            // Waits for the killed child, so that no zombie is left.
            waitpid(pid, &status, 0);
            return -1;
        }
        const timespec pause{0, pause_us * 1000};
        nanosleep(&pause, nullptr);
    }
}

bool write_new_file(const char* path, std::string_view bytes, bool durable) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // write may take only part of the bytes; done marks where the next call goes on.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (ok && durable && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    // O_EXCL made this file here, so no older file is removed.
    if (!ok) unlink(path);
    return ok;
}

bool replace_file(const char* from, const char* to) { return rename(from, to) == 0; }

bool remove_empty_folder(const char* path) { return rmdir(path) == 0; }

bool read_small_file(const char* path, std::string& bytes, std::size_t max) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; S_ISREG then turns it down.
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<unsigned long long>(info.st_size) <= max;
    bytes.clear();
    char block[1 << 16];
    while (ok) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        // Checked again while reading, since the file may have grown after fstat.
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > max) ok = false;
        if (n <= 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    close(fd);
    return ok;
}
