// Files and names on Windows.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>

#include "platform.h"
#include "system.h"

namespace {

// A file is told by the serial number of its volume and its index there.
FileId file_id(const BY_HANDLE_FILE_INFORMATION& info) {
    FileId id;
    id.device = info.dwVolumeSerialNumber;
    id.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.known = true;
    return id;
}

// The last write, in the system's ticks of 100 ns.
long long write_ticks(const BY_HANDLE_FILE_INFORMATION& info) {
    return static_cast<long long>((static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
}

// What the system tells of the file a path leads to, links followed; opened
// with no access, so that a file in use is still told.
bool followed_file_info(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool got = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return got;
}

}  // namespace

bool LogFile::open_as(const char* path, bool regular_only) {
    close();
    id_ = FileId{};
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (regular_only && GetFileType(handle) != FILE_TYPE_DISK)) {
        std::fclose(f);
        return false;
    }
    start(f, file_id(info), static_cast<unsigned long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
          write_ticks(info));
    return true;
}

bool LogFile::changed() const {
    if (!file_) return true;
    BY_HANDLE_FILE_INFORMATION info{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    if (!GetFileInformationByHandle(handle, &info)) return true;
    const unsigned long long size = static_cast<unsigned long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return size != size_ || write_ticks(info) != mtime_;
}

namespace {

// Opens the file for writing without emptying it: -1 when that fails, when
// the file is one of `never`, or, for a replace that must not follow a
// link, when a symbolic link or junction stands at the path (the link itself
// is opened and looked at, so that nothing put there after a check is
// followed). Then a file on disk is emptied for a replace, or written at its
// end for an append.
int open_result(const char* path, TextFile::Mode mode, FileIdSet never, bool no_links) {
    DWORD disposition = OPEN_ALWAYS;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (mode == TextFile::MODE_NEW) disposition = CREATE_NEW;
    if (mode == TextFile::MODE_REPLACE_NOT_LINK) no_links = true;
    if (no_links) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      disposition, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    bool usable = true;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info{};
        usable = GetFileInformationByHandle(handle, &info) != 0 && !never.holds(file_id(info));
        if (usable && no_links) usable = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (usable && mode != TextFile::MODE_APPEND) usable = SetEndOfFile(handle) != 0;
    }
    if (!usable) {
        CloseHandle(handle);
        return -1;
    }
    int flags = _O_WRONLY | _O_BINARY;
    if (mode == TextFile::MODE_APPEND) flags |= _O_APPEND;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

// The stream of a descriptor open_result gave, or nullptr (the descriptor closed).
std::FILE* writable(int fd, TextFile::Mode mode) {
    // Binary: each CR LF is written as given.
    std::FILE* file = fd >= 0 ? _fdopen(fd, mode == TextFile::MODE_APPEND ? "ab" : "wb") : nullptr;
    if (!file && fd >= 0) _close(fd);
    return file;
}

}  // namespace

bool TextFile::open(const char* path, Mode mode, bool utf8, FileIdSet never) {
    restart(utf8);
    file_ = writable(open_result(path, mode, never, false), mode);
    // TextFile keeps the bytes in its own buffer: each flush is one write.
    if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!file_) failed_ = true;
    return file_ != nullptr;
}

bool TextFile::open_in(const ResultFolder& folder, const char* name, Mode mode, bool utf8, FileIdSet never) {
    restart(utf8);
    const std::string path = folder.path_ + "\\" + name;
    file_ = folder.handle_ ? writable(open_result(path.c_str(), mode, never, true), mode) : nullptr;
    if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!file_) failed_ = true;
    return file_ != nullptr;
}

bool ResultFolder::open(const char* path) {
    close();
    // Without FILE_SHARE_DELETE: while it is held, nobody can rename or
    // remove the folder, so its path keeps naming it.
    const HANDLE handle = CreateFileA(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        return false;
    }
    handle_ = handle;
    path_ = path;
    return true;
}

void ResultFolder::close() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    path_.clear();
}

bool ResultFolder::holds(const char* name) const { return handle_ && path_exists((path_ + "\\" + name).c_str()); }

bool ResultFolder::holds_link(const char* name) const {
    return handle_ && path_is_link((path_ + "\\" + name).c_str());
}

FileId ResultFolder::id_of(const char* name) const {
    return handle_ ? file_id_of((path_ + "\\" + name).c_str()) : FileId{};
}

bool ResultFolder::remove(const char* name) const {
    return handle_ && remove_name((path_ + "\\" + name).c_str());
}

bool path_is_file(const char* path, const FileId& id) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!id.known || !followed_file_info(path, info)) return false;
    const FileId other = file_id(info);
    return other.device == id.device && other.inode == id.inode;
}

bool path_exists(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
    // Devices (NUL, COM1) and files held open without sharing have no
    // attributes to give, but something stands there.
    const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return true;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

std::size_t sys::name_component_start(std::string_view path, unsigned code_page) {
    std::size_t start = 0;
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(path[at]); };
    if (path.size() >= 2 && path[1] == ':' && ((byte(0) | 0x20) >= 'a' && (byte(0) | 0x20) <= 'z'))
        start = i = 2;
    while (i < path.size()) {
        if (path[i] == '\\' || path[i] == '/') {
            start = ++i;
        } else if (IsDBCSLeadByteEx(code_page, byte(i)) && i + 1 < path.size()) {
            i += 2;  // the second byte of a double-byte character is never a separator
        } else {
            ++i;
        }
    }
    return start;
}

std::size_t name_component_start(std::string_view path) { return sys::name_component_start(path, CP_ACP); }

// A Windows path begins with a drive or a backslash, never with "/".
bool slash_argument_is_option(const char*) { return true; }

void open_closed_std_streams() {
    // A stream the program was started without has no handle; it is opened
    // on NUL, so that no file opened later takes its descriptor.
    struct Stream {
        std::FILE* file;
        const char* mode;
    };
    for (const Stream& s : {Stream{stdin, "rb"}, Stream{stdout, "wb"}, Stream{stderr, "wb"}}) {
        const int fd = _fileno(s.file);
        if (fd < 0 || _get_osfhandle(fd) < 0) std::freopen("NUL", s.mode, s.file);
    }
}

namespace {

long long unix_seconds(const FILETIME& time) {
    const unsigned long long ticks =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<long long>(ticks / 10000000ull) - 11644473600ll;
}

// What a link or junction leads to: a file, a folder or nothing.
EntryKind link_target(const std::string& path, long long& mtime) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!followed_file_info(path.c_str(), info)) return ENTRY_OTHER;
    mtime = unix_seconds(info.ftLastWriteTime);
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ENTRY_FOLDER : ENTRY_FILE;
}

}  // namespace

bool list_folder(const char* path, std::vector<FolderEntry>& entries) {
    const std::string head = std::string(path) + "\\";
    WIN32_FIND_DATAA data{};
    const HANDLE find = FindFirstFileA((head + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty folder still has "." and ".."; anything else failed.
        return false;
    }
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        FolderEntry found{name, ENTRY_FILE, unix_seconds(data.ftLastWriteTime)};
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            found.kind = link_target(head + name, found.mtime);
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found.kind = ENTRY_FOLDER;
        entries.push_back(found);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

FolderState make_folder(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreateDirectoryA(path, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FOLDER_FAILED;
        attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return FOLDER_FAILED;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FOLDER_NOT_FOLDER;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FOLDER_READY : FOLDER_NOT_FOLDER;
}

bool remove_name(const char* path) { return DeleteFileA(path) != 0; }

bool path_is_link(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string full_path(const char* path) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : std::string();
}

FileId file_id_of(const char* path) {
    BY_HANDLE_FILE_INFORMATION info{};
    return followed_file_info(path, info) ? file_id(info) : FileId{};
}

long long clock_ms() { return static_cast<long long>(GetTickCount64()); }

int usable_cores() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    int count = 0;
    for (; process; process &= process - 1) ++count;
    return count;
}

// A write to a closed pipe or a full disk fails with an error here already.
void survive_failed_writes() {}
