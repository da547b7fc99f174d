// One fuzz input as a whole sponsor run (-CROSS): how its bytes become the
// command line, a folder of logs, a results folder that exists already, the
// keys typed at prompts and the failures made to happen; and the checks
// every sponsor run must pass. Shared by the fuzz target and the regression
// test, so that a saved input replays exactly as it ran.
//
// Layout (a missing header byte counts as 0):
//   byte 0-3   one bit per option word of kCrossFuzzOptions (byte 0 bit 0
//              first), before -CROSS
//   byte 4     bit 0: -HTML; bit 1: the free argument is a -DATE= value;
//              bit 2: options begin with "/" instead of "-"; bit 3: the
//              results folder exists, with a results.txt; bit 4: the
//              results path is a plain file; bit 5: the folder is named
//              with a "/" after it; bit 6: "-cross" in lower case; bit 7:
//              the options come after the folder
//   byte 5     that many bytes at the start of the rest are one more
//              argument (cut at a zero byte)
//   byte 6     that many bytes at the end of the input are standard input
//   byte 7-8   0, or n: operator new fails after n - 1 allocations (byte 7
//              lowest)
//   the rest   the files of the folder, split at each byte 0x1e: a part's
//              first line is the file's name, the rest its bytes (a name
//              that is empty or holds "/" is "log" and the part's number)
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_case.h"

inline constexpr const char* kCrossFuzzOptions[32] = {
    "VU",   "KCWA", "KCJ",  "O",   "P",     "0",        "AHR",  "!",
    "C-",   "L-",   "I-",   "T-",  "S-",    "M-",       "M+",   "MC",
    "JSON", "JST",  "UTF8", "SJIS", "EN",   "JA",       "Y",    "HTML",
    "h",    "?",    "kcjvu", "-help", "-version", "html", "y",    "CROSS",
};

inline constexpr std::size_t kCrossFuzzHeaderSize = 9;
inline constexpr char kCrossFuzzFileBreak = '\x1e';
inline constexpr std::size_t kCrossFuzzMaxFiles = 24;
inline constexpr const char* kCrossFuzzFolder = "logs";
inline constexpr const char* kCrossFuzzResults = "logs-results";

struct CrossFuzzCase {
    std::vector<std::string> args;  // without the program name
    std::vector<std::pair<std::string, std::string>> files;  // name in the folder, bytes
    std::string input;              // standard input
    bool results_folder = false;    // exists before the run, with a results.txt
    bool results_file = false;      // the results path is a plain file
    long new_limit = -1;
};

inline CrossFuzzCase decode_cross_fuzz_input(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kCrossFuzzHeaderSize] = {};
    std::string_view body = fuzz_split_header(data, size, header);

    CrossFuzzCase fuzz;
    const char prefix = (header[4] & 0x04) ? '/' : '-';
    std::vector<std::string> options;
    fuzz_add_options(options, fuzz_bits(header), kCrossFuzzOptions, prefix);
    if (header[4] & 0x01) options.push_back(std::string(1, prefix) + "HTML");

    const std::string_view taken = fuzz_take_front(body, header[5]);
    const std::string word(taken.substr(0, taken.find('\0')));
    if (header[4] & 0x02) {
        options.push_back(std::string(1, prefix) + "DATE=" + word);
    } else if (!word.empty()) {
        options.push_back(word);
    }

    fuzz.input = fuzz_take_back(body, header[6]);

    const std::string cross = std::string(1, prefix) + ((header[4] & 0x40) ? "cross" : "CROSS");
    const std::string folder = std::string(kCrossFuzzFolder) + ((header[4] & 0x20) ? "/" : "");
    if (header[4] & 0x80) fuzz.args = {cross, folder};
    fuzz.args.insert(fuzz.args.end(), options.begin(), options.end());
    if (!(header[4] & 0x80)) {
        fuzz.args.push_back(cross);
        fuzz.args.push_back(folder);
    }
    fuzz.results_folder = (header[4] & 0x08) != 0;
    fuzz.results_file = (header[4] & 0x10) != 0;
    fuzz.new_limit = fuzz_limit(header[7] | (header[8] << 8));

    // The files: a later one of the same name takes its place.
    while (!body.empty() && fuzz.files.size() < kCrossFuzzMaxFiles) {
        const std::size_t end = body.find(kCrossFuzzFileBreak);
        std::string_view part = body.substr(0, end);
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        const std::size_t line_end = part.find('\n');
        std::string name(part.substr(0, line_end));
        part.remove_prefix(line_end == std::string_view::npos ? part.size() : line_end + 1);
        if (name.empty() || name.size() > 64 || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
            name == "." || name == "..")
            name = "log" + std::to_string(fuzz.files.size());
        bool replaced = false;
        for (auto& file : fuzz.files)
            if (file.first == name) {
                file.second = std::string(part);
                replaced = true;
            }
        if (!replaced) fuzz.files.emplace_back(name, std::string(part));
    }
    return fuzz;
}

// Removes everything in dir, folders too.
inline void fuzz_clear_tree(const std::string& dir) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        std::filesystem::remove_all(entry.path(), error);
}

// In dir: lays out the folder of logs and the results that exist, runs the
// case, and returns its result (0 or -1), or 1 when dir could not be
// entered or left. The files stay for the caller to look at or clear.
inline int run_cross_fuzz_case(const CrossFuzzCase& fuzz, const std::string& dir, std::string& console) {
    const std::string folder = dir + "/" + kCrossFuzzFolder;
    const std::string results = dir + "/" + kCrossFuzzResults;
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    for (const auto& file : fuzz.files) fuzz_write_file(folder + "/" + file.first, file.second);
    if (fuzz.results_file) {
        fuzz_write_file(results, "old\n");
    } else if (fuzz.results_folder) {
        std::filesystem::create_directory(results, error);
        fuzz_write_file(results + "/results.txt", "old\n");
    }

    char old_dir[4096];
    if (!::getcwd(old_dir, sizeof old_dir) || ::chdir(dir.c_str()) != 0) return 1;
    const int status = fuzz_run_main(fuzz.args, fuzz.input, console, -1, -1, fuzz.new_limit);
    return ::chdir(old_dir) == 0 ? status : 1;
}

// ---- the checks of every sponsor run

// The names directly in a folder.
inline std::vector<std::string> fuzz_names_in(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// What a sponsor run in dir did wrong, or nullptr: a status other than 0 or
// -1; no banner; a log of the folder changed, removed or added to; a file
// made beside the folder and its results; a results path that was a plain
// file changed; a run that ended 0 on fresh results without a results.json
// that is strict JSON whose totals agree with its list of logs and with the
// folder.
inline const char* fuzz_check_cross_run(const CrossFuzzCase& fuzz, const std::string& dir,
                                        const std::string& console, int status) {
    if (status != 0 && status != -1) return "status neither 0 nor -1";
    if (console.compare(0, 13, "  TALLOGA.EXE") != 0 && console.compare(0, 8, "talloga ") != 0)
        return "no banner and no version line";

    const std::string folder = dir + "/" + kCrossFuzzFolder;
    const std::vector<std::string> names = fuzz_names_in(folder);
    if (names.size() != fuzz.files.size()) return "the folder of logs gained or lost a file";
    for (const auto& file : fuzz.files) {
        std::string bytes;
        if (!fuzz_read_file(folder + "/" + file.first, bytes) || bytes != file.second)
            return "a log of the folder changed";
    }
    for (const std::string& name : fuzz_names_in(dir))
        if (name != kCrossFuzzFolder && name != kCrossFuzzResults) return "a file made beside the results";
    const std::string results = dir + "/" + kCrossFuzzResults;
    if (fuzz.results_file) {
        std::string bytes;
        if (!fuzz_read_file(results, bytes) || bytes != "old\n") return "a results path that is a file changed";
        return nullptr;
    }
    if (status != 0 || fuzz.results_folder) return nullptr;

    // The run ended 0 on results it made afresh: either it wrote none
    // (help, version) or results.json holds the whole contest.
    std::error_code error;
    if (!std::filesystem::exists(results, error)) return nullptr;
    std::string bytes;
    if (!fuzz_read_file(results + "/results.json", bytes)) return "results written, but no results.json";
    const nlohmann::json result = nlohmann::json::parse(bytes, nullptr, false, false);
    if (result.is_discarded()) return "results.json is no strict JSON";
    const auto logs = result.find("logs");
    const auto totals = result.find("totals");
    if (logs == result.end() || !logs->is_array() || totals == result.end() || !totals->is_object())
        return "results.json without its logs and totals";
    std::size_t non_dot = 0;
    for (const std::string& name : names) non_dot += name[0] != '.';
    const auto count = [&](const char* key) {
        const auto at = totals->find(key);
        return at != totals->end() && at->is_number_integer() ? at->get<long>() : -1;
    };
    if (count("logs") != static_cast<long>(logs->size()) || logs->size() > non_dot)
        return "results.json counts logs the folder does not hold";
    long used = 0;
    for (const auto& log : *logs) {
        const auto state = log.is_object() ? log.find("status") : log.end();
        used += state != log.end() && state->is_string() && *state == "used";
    }
    if (count("used") != used || used == 0) return "results.json counts used logs it does not list";
    long verdicts = 0;
    for (const char* key : {"ok", "nil", "busted_call", "bad_exchange", "no_log", "unique"}) {
        if (count(key) < 0) return "results.json without a count of a verdict";
        verdicts += count(key);
    }
    if (verdicts > count("qsos")) return "results.json counts more verdicts than QSOs";
    return nullptr;
}
