// One fuzz input as a whole run: how its bytes become the command line, the
// log, the report files that exist already and the keys typed at prompts.
// Shared by the fuzz target and the regression test, so that a saved input
// replays exactly as it ran.
//
// Layout of an input (a missing header byte counts as 0):
//   byte 0, 1  one bit per option word of kFuzzOptions (byte 0 bit 0 first)
//   byte 2     bits 0-5: these reports (.mbc .. .mmp) exist before the run;
//              bit 6: no name on the command line, it is typed at the prompt;
//              bit 7: options begin with "/" instead of "-"
//   byte 3     bits 0-3: that many bytes at the end of the input are standard
//              input (the keys); bits 4-5: form of the log name;
//              bits 6-7: 0 leaves the heap alone, 1 to 3 let only 0 to 2
//              heap blocks succeed
//   the rest   the log, then the standard-input bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/test_hooks.h"
#include "platform.h"
#include "run.h"

inline constexpr const char* kFuzzOptions[16] = {
    "VU", "KCWA", "KCJ", "O", "P", "0", "AHR", "!",
    "C-", "L-", "I-", "T-", "S-", "M-", "M+", "MC",
};

inline constexpr const char* kFuzzReportExtensions[6] = {".mbc", ".mbl", ".ifo",
                                                         ".tch", ".mls", ".mmp"};

inline constexpr std::size_t kFuzzHeaderSize = 4;

struct FuzzCase {
    std::vector<std::string> args;       // without the program name
    std::string log_path;                // where the log is written
    std::string log;                     // the log's bytes
    std::string input;                   // standard input
    std::vector<std::string> existing;   // report files made before the run
    long heap_limit = -1;
};

// The log name as typed and the file the program opens for it.
struct FuzzName {
    const char* typed;
    const char* file;
};

inline constexpr FuzzName kFuzzNames[4] = {
    {"log", "log.txt"},
    {"log.txt", "log.txt"},
    {"a.b.log", "a.b.log"},
    {"LOG.DAT", "LOG.DAT"},
};

inline std::string fuzz_report_stem(const std::string& typed) {
    const std::size_t dot = typed.rfind('.');
    return dot == std::string::npos ? typed : typed.substr(0, dot);
}

// File names are relative to the directory the case runs in: a name that
// begins with "/" would be taken for an option.
inline FuzzCase decode_fuzz_input(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kFuzzHeaderSize] = {0, 0, 0, 0};
    const std::size_t head = size < kFuzzHeaderSize ? size : kFuzzHeaderSize;
    for (std::size_t i = 0; i < head; ++i) header[i] = data[i];
    const std::uint8_t* body = data + head;
    std::size_t body_size = size - head;

    FuzzCase fuzz;
    const char prefix = (header[2] & 0x80) ? '/' : '-';
    const unsigned option_bits = header[0] | (header[1] << 8);
    for (int i = 0; i < 16; ++i)
        if (option_bits & (1u << i)) fuzz.args.push_back(std::string(1, prefix) + kFuzzOptions[i]);

    const FuzzName& name = kFuzzNames[(header[3] >> 4) & 3];
    const std::string typed = name.typed;
    fuzz.log_path = name.file;

    std::size_t key_count = header[3] & 0x0f;
    if (key_count > body_size) key_count = body_size;
    body_size -= key_count;
    fuzz.log.assign(reinterpret_cast<const char*>(body), body_size);
    const std::string keys(reinterpret_cast<const char*>(body + body_size), key_count);

    if (header[2] & 0x40) {
        fuzz.input = typed + "\n" + keys;
    } else {
        fuzz.args.push_back(typed);
        fuzz.input = keys;
    }

    const std::string stem = fuzz_report_stem(typed);
    for (int i = 0; i < 6; ++i)
        if (header[2] & (1u << i)) fuzz.existing.push_back(stem + kFuzzReportExtensions[i]);

    const int heap = header[3] >> 6;
    if (heap != 0) fuzz.heap_limit = heap - 1;
    return fuzz;
}

inline bool fuzz_write_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Removes every plain file in dir (the run makes no subdirectories).
inline void fuzz_clear_dir(const std::string& dir) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string entry_name = entry->d_name;
        if (entry_name != "." && entry_name != "..") names.push_back(entry_name);
    }
    ::closedir(listing);
    for (const std::string& entry_name : names) ::unlink((dir + "/" + entry_name).c_str());
}

// In dir: lays out the files, runs talloga_main with the console captured
// and standard input from memory, and returns its result (0 or -1), or 1 when
// dir could not be entered or left.  The files stay for the caller to look at
// or clear.
inline int run_fuzz_case(const FuzzCase& fuzz, const std::string& dir, std::string& console) {
    char old_dir[4096];
    if (!::getcwd(old_dir, sizeof old_dir) || ::chdir(dir.c_str()) != 0) return 1;
    fuzz_write_file(fuzz.log_path, fuzz.log);
    for (const std::string& path : fuzz.existing) fuzz_write_file(path, "old\n");

    std::vector<const char*> argv{"talloga"};
    for (const std::string& arg : fuzz.args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);

    const int status = [&] {
        StdinFromMemory in(fuzz.input);
        CaptureConsole out(console);
        HeapLimit heap(fuzz.heap_limit);
        return talloga_main(static_cast<int>(argv.size()) - 1, argv.data());
    }();
    return ::chdir(old_dir) == 0 ? status : 1;
}
