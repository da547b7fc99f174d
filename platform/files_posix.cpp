// Files and names on POSIX.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <time.h>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "platform.h"

namespace {

long long mtime_ns(const struct stat& info) {
#if defined(__APPLE__)
    return static_cast<long long>(info.st_mtimespec.tv_sec) * 1000000000 + info.st_mtimespec.tv_nsec;
#else
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
}

}  // namespace

bool LogFile::open_as(const char* path, bool regular_only) {
    close();
    id_ = FileId{};
    std::FILE* f = nullptr;
    struct stat info {};
    if (regular_only) {
        // Without blocking, so that a FIFO put at the path after it was
        // listed is looked at and refused, never waited on.
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(f = ::fdopen(fd, "rb"))) {
            ::close(fd);
            return false;
        }
    } else {
        f = std::fopen(path, "rb");
        if (!f) return false;
        if (::fstat(fileno(f), &info) != 0 || S_ISDIR(info.st_mode)) {
            std::fclose(f);
            return false;
        }
    }
    FileId id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.known = true;
    start(f, id, static_cast<unsigned long long>(info.st_size), mtime_ns(info));
    return true;
}

bool LogFile::changed() const {
    struct stat info {};
    if (!file_ || ::fstat(fileno(file_), &info) != 0) return true;
    return static_cast<unsigned long long>(info.st_size) != size_ || mtime_ns(info) != mtime_;
}

namespace {

int write_flags(TextFile::Mode mode) {
    // Opened without blocking, so that a FIFO with no reader fails at once
    // instead of hanging the run; the writes then block as usual. Never
    // O_TRUNC: what the path leads to is known only once it is open, and a
    // link to the log may have appeared there since any check of the name.
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    switch (mode) {
    case TextFile::MODE_NEW: flags |= O_EXCL; break;
    case TextFile::MODE_REPLACE: break;
    case TextFile::MODE_REPLACE_NOT_LINK: flags |= O_NOFOLLOW; break;
    case TextFile::MODE_APPEND: flags |= O_APPEND; break;
    }
    return flags;
}

// The stream of a descriptor just opened for writing, once it is known to
// be none of `never` and, for a replace, emptied; nullptr (and the
// descriptor closed) otherwise.
std::FILE* writable(int fd, TextFile::Mode mode, FileIdSet never) {
    bool usable = fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    struct stat info {};
    if (usable) usable = ::fstat(fd, &info) == 0;
    if (usable) {
        FileId id;
        id.device = info.st_dev;
        id.inode = info.st_ino;
        id.known = true;
        usable = !never.holds(id);
    }
    // Only a regular file has a length to cut; a FIFO or a device is written
    // as it is. A new file is not cut: on ext4 a cut to nothing has the close
    // start writing it back at once, a file at a time.
    if (usable && mode != TextFile::MODE_APPEND && S_ISREG(info.st_mode) && info.st_size > 0)
        usable = ::ftruncate(fd, 0) == 0;
    std::FILE* file = usable ? ::fdopen(fd, mode == TextFile::MODE_APPEND ? "ab" : "wb") : nullptr;
    if (!file && fd >= 0) ::close(fd);
    return file;
}

}  // namespace

bool TextFile::open(const char* path, Mode mode, bool utf8, FileIdSet never) {
    restart(utf8);
    file_ = writable(::open(path, write_flags(mode), 0666), mode, never);
    // TextFile keeps the bytes in its own buffer: each flush is one write.
    if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!file_) failed_ = true;
    return file_ != nullptr;
}

bool TextFile::open_in(const ResultFolder& folder, const char* name, Mode mode, bool utf8, FileIdSet never) {
    restart(utf8);
    const int fd = folder.fd_ >= 0 ? ::openat(folder.fd_, name, write_flags(mode) | O_NOFOLLOW, 0666) : -1;
    file_ = writable(fd, mode, never);
    if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!file_) failed_ = true;
    return file_ != nullptr;
}

bool ResultFolder::open(const char* path) {
    close();
    fd_ = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd_ >= 0;
}

void ResultFolder::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ResultFolder::holds(const char* name) const {
    struct stat info {};
    return fd_ >= 0 && ::fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ResultFolder::holds_link(const char* name) const {
    struct stat info {};
    return fd_ >= 0 && ::fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

FileId ResultFolder::id_of(const char* name) const {
    struct stat info {};
    FileId id;
    if (fd_ < 0 || ::fstatat(fd_, name, &info, 0) != 0) return id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.known = true;
    return id;
}

bool ResultFolder::remove(const char* name) const { return fd_ >= 0 && ::unlinkat(fd_, name, 0) == 0; }

bool path_is_file(const char* path, const FileId& id) {
    struct stat info {};
    return id.known && ::stat(path, &info) == 0 && info.st_dev == id.device &&
           info.st_ino == id.inode;
}

bool path_exists(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0;
}

std::size_t name_component_start(std::string_view path) {
    // Names are UTF-8 here, whose characters never hold a separator byte.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

bool slash_argument_is_option(const char* arg) { return std::strchr(arg + 1, '/') == nullptr; }

void open_closed_std_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one: the ones below are open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) ::close(opened);
    }
}

bool list_folder(const char* path, std::vector<FolderEntry>& entries) {
    DIR* folder = ::opendir(path);
    if (!folder) return false;
    const std::string head = std::string(path) + "/";
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        const std::string full = head + name;
        FolderEntry found{name, ENTRY_OTHER, 0};
        if (::lstat(full.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::stat(full.c_str(), &info) != 0)
            info.st_mode = 0;  // a broken link
        if (S_ISREG(info.st_mode)) found.kind = ENTRY_FILE;
        if (S_ISDIR(info.st_mode)) found.kind = ENTRY_FOLDER;
        found.mtime = static_cast<long long>(info.st_mtime);
        entries.push_back(std::move(found));
    }
    ::closedir(folder);
    return true;
}

FolderState make_folder(const char* path) {
    struct stat info {};
    if (::lstat(path, &info) != 0) {
        if (::mkdir(path, 0777) != 0 && errno != EEXIST) return FOLDER_FAILED;
        if (::lstat(path, &info) != 0) return FOLDER_FAILED;
    }
    return S_ISDIR(info.st_mode) ? FOLDER_READY : FOLDER_NOT_FOLDER;
}

bool remove_name(const char* path) { return ::unlink(path) == 0; }

bool path_is_link(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

std::string full_path(const char* path) {
    char* resolved = ::realpath(path, nullptr);
    if (!resolved) return {};
    std::string full = resolved;
    std::free(resolved);
    return full;
}

FileId file_id_of(const char* path) {
    struct stat info {};
    FileId id;
    if (::stat(path, &info) != 0) return id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.known = true;
    return id;
}

bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) != 0; }

long long clock_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int usable_cores() {
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return std::max(1, CPU_COUNT(&cores));
#else
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
#endif
}

void survive_failed_writes() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
