// Other programs and whole files on Windows, where the web intake is not
// built: the program's path and the files are there, programs are not run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform.h"

// Handles whole files through Win32 handles, while starting programs is a stub: run_program gives
// -1 and exec_program simply returns. The file functions answer with a bool, and write_new_file
// deletes what it began when a step fails. own_program_path gives an empty string when the path
// does not fit in MAX_PATH.
std::string own_program_path() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(path, n);
}

void exec_program(const std::string&, const std::vector<std::string>&) {}

int run_program(const std::string&, const std::vector<std::string>&, const std::string&, const std::string&, long) {
    return -1;
}

bool remove_empty_folder(const char* path) { return RemoveDirectoryA(path) != 0; }

bool write_new_file(const char* path, std::string_view bytes, bool durable) {
    // CREATE_NEW fails on an existing name, so the deletion below can only meet the file made
    // here.
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        // WriteFile counts in a DWORD, so the bytes go in pieces of at most 1 MiB: 2.5 MiB takes
        // pieces of 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    if (ok && durable && !FlushFileBuffers(file)) ok = false;
    // Closed before the deletion, which this handle, opened without sharing, would block.
    if (!CloseHandle(file)) ok = false;
    if (!ok) DeleteFileA(path);
    return ok;
}

bool replace_file(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool read_small_file(const char* path, std::string& bytes, std::size_t max) {
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
              static_cast<unsigned long long>(size.QuadPart) <= max;
    bytes.clear();
    char block[1 << 16];
    while (ok) {
        DWORD n = 0;
        if (!ReadFile(file, block, sizeof block, &n, nullptr)) ok = false;
        if (!ok || n == 0) break;
        // Tested before the append, so bytes never grows beyond max.
        if (bytes.size() + n > max) ok = false;
        else bytes.append(block, n);
    }
    CloseHandle(file);
    return ok;
}
