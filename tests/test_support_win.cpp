// Running the built program on Windows.
#include "test_support.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// One argument as the C runtime of the child splits the command line.
std::string quoted(const std::string& arg) {
    std::string out = "\"";
    // Backslashes are held back until the next character tells what they mean: in a\b the one
    // stays single, while in a\"b it becomes three before the quote.
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// The TRUE makes the handle inheritable; the child gets it because CreateProcessA is also told to
// inherit handles.
HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input) {
    // Made absolute before any test changes the directory.
    static const std::string binary = std::filesystem::absolute(TALLOGA_BINARY).string();
    const std::string in_path = dir.path() + "/.stdin";
    const std::string out_path = dir.path() + "/.stdout";
    {
        std::ofstream in(in_path, std::ios::binary);
        in << input;
    }
    // The program's own path comes first, since the child takes the first word as argv[0].
    std::string command = quoted(binary);
    for (const std::string& a : args) command += " " + quoted(a);

    RunResult result;
    const HANDLE in = inheritable(in_path, GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(binary.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       dir.path().c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        // Only the low eight bits are kept, so an exit code of -1 reads as 255, within the range a
        // POSIX status has. If no process started, status keeps its -1.
        if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code & 0xff);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Both handles are closed before the files are deleted: they were opened without delete
    // sharing, so DeleteFileA would fail while they are held.
    CloseHandle(in);
    CloseHandle(out);
    result.out = read_file(out_path);
    DeleteFileA(in_path.c_str());
    DeleteFileA(out_path.c_str());
    return result;
}
