// One fuzz input as a whole run: how its bytes become the command line, the
// log, the report files that exist already, the keys typed at prompts and
// the failures made to happen; and the checks every run must pass. Shared by
// the fuzz target and the regression test, so that a saved input replays
// exactly as it ran.
//
// An input whose first byte is kFuzzLayout2 has this layout (a missing header
// byte counts as 0):
//   byte 0       kFuzzLayout2
//   byte 1-4     one bit per option word of kFuzzOptions2 (byte 1 bit 0 first)
//   byte 5       bits 0-5: these reports (.mbc .. .mmp) exist before the run;
//                bit 6: the name is typed at the prompt; bit 7: options begin
//                with "/" instead of "-"
//   byte 6       bits 0-1: form of the log name; bit 2: the .json exists
//                before the run; bits 3-7: 29, 30 and 31 make the log the
//                log bytes 2, 4 and 16 times over, so that a log passes the
//                input's size; others once
//   byte 7       that many bytes at the end of the input are standard input
//   byte 8       0 leaves the heap seam alone, n lets only n - 1 heap blocks
//                succeed
//   byte 9-10    0, or n: operator new fails after n - 1 allocations
//                (byte 9 lowest)
//   byte 11-13   0, or n: reading the log fails after n - 1 bytes
//   byte 14      that many bytes at the start of the rest are one more
//                argument, before the name (cut at a zero byte)
//   the rest     the argument, the log bytes, the standard-input bytes
//
// An input whose first byte is kFuzzDefinition is a contest definition: the
// rest of it is written as rules.toml, and a short dated log is run with
// -RULES=rules.toml.
//
// Every other input has the first layout, which older saved inputs use:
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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "fail_new.h"

#include "../tests/test_hooks.h"
#include "check.h"
#include "contest.h"
#include "platform.h"
#include "run.h"
#include "texts.h"

inline constexpr const char* kFuzzOptions[16] = {
    "VU", "KCWA", "KCJ", "O", "P", "0", "AHR", "!",
    "C-", "L-", "I-", "T-", "S-", "M-", "M+", "MC",
};

inline constexpr std::uint8_t kFuzzLayout2 = 0xfe;
inline constexpr std::uint8_t kFuzzDefinition = 0xfd;

// The log a definition is run on: a Japanese and a foreign station, dated.
inline constexpr const char* kFuzzDefinitionLog =
    "START-OF-LOG: 3.0\nCALLSIGN: JA1ZZZ\nCONTEST: KCJ\n"
    "QSO:  7012 CW 2026-08-15 1222 JA1ZZZ        599 TK     JA2AAA        599 AC\n"
    "QSO: 14012 CW 2026-08-15 1230 JA1ZZZ        599 TK     K1AB          599 05\nEND-OF-LOG:\n";

// Every option word: the first sixteen as in the first layout, then the
// rest, some in their other spellings ("-" + "-help" is "--help").
inline constexpr const char* kFuzzOptions2[32] = {
    "VU",   "KCWA", "KCJ",  "O",  "P",  "0",  "AHR",   "!",
    "C-",   "L-",   "I-",   "T-", "S-", "M-", "M+",    "MC",
    "JSON", "JST",  "UTF8", "SJIS", "EN", "Y", "h",    "?",
    "kcjvu", "-help", "-version", "json", "y", "en", "utf8", "mc",
};

inline constexpr const char* kFuzzReportExtensions[6] = {".mbc", ".mbl", ".ifo",
                                                         ".tch", ".mls", ".mmp"};

inline constexpr std::size_t kFuzzHeaderSize = 4;

// ---- how the bytes of an input are taken apart (both targets)

// The input's first N bytes as the header, a missing byte 0; the rest is
// returned.
template <std::size_t N>
inline std::string_view fuzz_split_header(const std::uint8_t* data, std::size_t size, std::uint8_t (&header)[N]) {
    const std::size_t head = size < N ? size : N;
    for (std::size_t i = 0; i < head; ++i) header[i] = data[i];
    return std::string_view(reinterpret_cast<const char*>(data + head), size - head);
}

// Four header bytes as one number of bits, the first byte lowest.
inline std::uint32_t fuzz_bits(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Each option word whose bit is set, in order, after the prefix.
template <std::size_t N>
inline void fuzz_add_options(std::vector<std::string>& args, std::uint32_t bits, const char* const (&words)[N],
                             char prefix) {
    static_assert(N <= 32, "one bit a word");
    for (std::size_t i = 0; i < N; ++i)
        if (bits & (std::uint32_t{1} << i)) args.push_back(std::string(1, prefix) + words[i]);
}

// The first n bytes of the body, or all of it where it is shorter, taken off it.
inline std::string_view fuzz_take_front(std::string_view& body, std::size_t n) {
    const std::string_view front = body.substr(0, n);
    body.remove_prefix(front.size());
    return front;
}

// The last n bytes of the body, or all of it where it is shorter, taken off it.
inline std::string fuzz_take_back(std::string_view& body, std::size_t n) {
    if (n > body.size()) n = body.size();
    std::string back(body.substr(body.size() - n));
    body.remove_suffix(n);
    return back;
}

// A count of the header as a limit: 0 leaves it off (-1), n lets n - 1 succeed.
inline long fuzz_limit(long n) { return n == 0 ? -1 : n - 1; }

struct FuzzCase {
    std::vector<std::string> args;       // without the program name
    std::string log_path;                // where the log is written
    std::string log;                     // the log's bytes
    std::string input;                   // standard input
    std::vector<std::string> existing;   // report files made before the run
    std::string stem;                    // the reports' names without extension
    long heap_limit = -1;
    long new_limit = -1;                 // allocations of operator new that succeed
    long read_limit = -1;                // bytes of the log read before reads fail
    std::string definition;              // written as rules.toml, where the input is one
};

// operator new fails, as long as it stands, once count allocations have
// succeeded (fuzz/fail_new.cpp).
class FailNew {
public:
    explicit FailNew(long count) { fail_new_after(count); }
    ~FailNew() { fail_new_after(-1); }
    FailNew(const FailNew&) = delete;
    FailNew& operator=(const FailNew&) = delete;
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
inline FuzzCase decode_first_layout(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kFuzzHeaderSize] = {};
    std::string_view body = fuzz_split_header(data, size, header);

    FuzzCase fuzz;
    const char prefix = (header[2] & 0x80) ? '/' : '-';
    fuzz_add_options(fuzz.args, header[0] | (header[1] << 8), kFuzzOptions, prefix);

    const FuzzName& name = kFuzzNames[(header[3] >> 4) & 3];
    const std::string typed = name.typed;
    fuzz.log_path = name.file;

    const std::string keys = fuzz_take_back(body, header[3] & 0x0f);
    fuzz.log.assign(body);

    if (header[2] & 0x40) {
        fuzz.input = typed + "\n" + keys;
    } else {
        fuzz.args.push_back(typed);
        fuzz.input = keys;
    }

    const std::string stem = fuzz_report_stem(typed);
    for (int i = 0; i < 6; ++i)
        if (header[2] & (1u << i)) fuzz.existing.push_back(stem + kFuzzReportExtensions[i]);

    fuzz.heap_limit = fuzz_limit(header[3] >> 6);
    fuzz.stem = stem;
    return fuzz;
}

inline constexpr std::size_t kFuzzHeaderSize2 = 15;

inline FuzzCase decode_second_layout(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kFuzzHeaderSize2] = {};
    std::string_view body = fuzz_split_header(data, size, header);

    FuzzCase fuzz;
    const char prefix = (header[5] & 0x80) ? '/' : '-';
    fuzz_add_options(fuzz.args, fuzz_bits(header + 1), kFuzzOptions2, prefix);

    const std::string_view word = fuzz_take_front(body, header[14]);
    if (!word.empty()) fuzz.args.push_back(std::string(word.substr(0, word.find('\0'))));

    const std::string keys = fuzz_take_back(body, header[7]);
    const int repeat = header[6] >> 3;
    const int copies = repeat == 31 ? 16 : repeat == 30 ? 4 : repeat == 29 ? 2 : 1;
    for (int i = 0; i < copies; ++i) fuzz.log.append(body);

    const FuzzName& name = kFuzzNames[header[6] & 3];
    const std::string typed = name.typed;
    fuzz.log_path = name.file;
    if (header[5] & 0x40) {
        fuzz.input = typed + "\n" + keys;
    } else {
        fuzz.args.push_back(typed);
        fuzz.input = keys;
    }
    fuzz.stem = fuzz_report_stem(typed);
    for (int i = 0; i < 6; ++i)
        if (header[5] & (1u << i)) fuzz.existing.push_back(fuzz.stem + kFuzzReportExtensions[i]);
    if (header[6] & 4) fuzz.existing.push_back(fuzz.stem + ".json");

    fuzz.heap_limit = fuzz_limit(header[8]);
    fuzz.new_limit = fuzz_limit(header[9] | (header[10] << 8));
    fuzz.read_limit = fuzz_limit(header[11] | (header[12] << 8) | (header[13] << 16));
    return fuzz;
}

inline FuzzCase decode_definition(const std::uint8_t* data, std::size_t size) {
    FuzzCase fuzz;
    fuzz.definition.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz.log = kFuzzDefinitionLog;
    fuzz.log_path = "log.txt";
    fuzz.stem = "log";
    fuzz.args = {"-RULES=rules.toml", "-JSON", "log"};
    return fuzz;
}

inline FuzzCase decode_fuzz_input(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == kFuzzLayout2) return decode_second_layout(data, size);
    if (size > 0 && data[0] == kFuzzDefinition) return decode_definition(data, size);
    return decode_first_layout(data, size);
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

// Runs talloga_main on the arguments, with the console captured, standard
// input from memory and the failures that the limits make happen (-1: none):
// 0 for a run that ended well, -1 for one that did not.
inline int fuzz_run_main(const std::vector<std::string>& args, const std::string& input, std::string& console,
                         long heap_limit, long read_limit, long new_limit) {
    std::vector<const char*> argv{"talloga"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    StdinFromMemory in(input);
    CaptureConsole out(console);
    HeapLimit heap(heap_limit);
    FailLogReads reads(read_limit);
    FailNew allocations(new_limit);
    return talloga_main(static_cast<int>(argv.size()) - 1, argv.data()) == RunStatus::DONE ? 0 : -1;
}

// In dir: lays out the files, runs the case, and returns its result (0 or
// -1), or 1 when dir could not be entered or left.  The files stay for the
// caller to look at or clear.
inline int run_fuzz_case(const FuzzCase& fuzz, const std::string& dir, std::string& console) {
    char old_dir[4096];
    if (!::getcwd(old_dir, sizeof old_dir) || ::chdir(dir.c_str()) != 0) return 1;
    fuzz_write_file(fuzz.log_path, fuzz.log);
    if (!fuzz.definition.empty()) fuzz_write_file("rules.toml", fuzz.definition);
    for (const std::string& path : fuzz.existing) fuzz_write_file(path, "old\n");
    const int status =
        fuzz_run_main(fuzz.args, fuzz.input, console, fuzz.heap_limit, fuzz.read_limit, fuzz.new_limit);
    return ::chdir(old_dir) == 0 ? status : 1;
}

// ---- the checks of every run

// Whether the console, from `from` on, holds the text in one of the forms
// it is shown in.
inline bool fuzz_console_has(const std::string& console, std::size_t from, const std::string& before,
                             const ConsoleText& text, const std::string& after) {
    for (const std::string_view form : {text.sjis, text.utf8, text.en})
        if (console.find(before + std::string(form) + after, from) != std::string::npos) return true;
    return false;
}

// Whether the console ends with the text in one of its forms.
inline bool fuzz_console_ends(const std::string& console, const std::string& before,
                              const ConsoleText& text) {
    for (const std::string_view form : {text.sjis, text.utf8, text.en}) {
        const std::string tail = before + std::string(form) + "\n";
        if (console.size() >= tail.size() &&
            console.compare(console.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

// The end of the console summary, npos when there is none. The log's lines
// may show in notices before it, so the last one is the summary.
inline std::size_t fuzz_summary_end(const std::string& console) {
    const std::string last = " station(s) hit!!\n";
    const std::size_t at = console.rfind(last);
    return at == std::string::npos ? at : at + last.size();
}

// The count printed before the words in the summary that ends at `end`;
// false when the summary does not hold it.
inline bool fuzz_summary_count(const std::string& console, std::size_t end, const char* words,
                               long& count) {
    const std::size_t at = console.rfind(std::string(" ") + words + "\n", end);
    if (at == std::string::npos) return false;
    std::size_t start = console.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    char* stop = nullptr;
    const std::string number = console.substr(start, at - start);
    count = std::strtol(number.c_str(), &stop, 10);
    return stop != number.c_str() && *stop == '\0';
}

inline bool fuzz_read_file(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return true;
}

// The four counts of a JSON result, read as the strict parser goes rather
// than from a tree of the whole document, which would cost more than the
// run. They are found as a tree would give them: the top object's last
// "counts", an object, and in it each key's last value, an integer.
class FuzzCountsReader : public nlohmann::json_sax<nlohmann::json> {
public:
    static constexpr std::size_t kCount = 4;
    static constexpr const char* kKeys[kCount] = {"lines_read", "qsos_accepted", "stations_confirmed",
                                                  "stations_hit"};
    // Whether the key's count was found, and its value.
    bool found(std::size_t i) const { return counts_object_ && found_[i]; }
    long value(std::size_t i) const { return values_[i]; }

    bool null() override { return other_value(); }
    bool boolean(bool) override { return other_value(); }
    bool number_integer(number_integer_t n) override { return integer(static_cast<long>(n)); }
    bool number_unsigned(number_unsigned_t n) override { return integer(static_cast<long>(n)); }
    bool number_float(number_float_t, const string_t&) override { return other_value(); }
    bool string(string_t&) override { return other_value(); }
    bool binary(binary_t&) override { return other_value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        if (depth_ == 1) top_key_is_counts_ = name == "counts";
        if (depth_ == 2 && in_counts_) {
            count_key_ = kCount;
            for (std::size_t i = 0; i < kCount; ++i)
                if (name == kKeys[i]) count_key_ = i;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value where "counts" or one of its keys stands: it is that one now.
    void value_here(bool object, bool integer, long n) {
        if (depth_ == 1 && top_is_object_ && top_key_is_counts_) {
            counts_object_ = object;
            std::fill(std::begin(found_), std::end(found_), false);
        } else if (depth_ == 2 && in_counts_ && count_key_ < kCount) {
            found_[count_key_] = integer;
            values_[count_key_] = n;
        }
    }
    bool other_value() {
        value_here(false, false, 0);
        return true;
    }
    bool integer(long n) {
        value_here(false, true, n);
        return true;
    }
    bool open(bool object) {
        if (depth_ == 0) top_is_object_ = object;
        value_here(object, false, 0);
        if (depth_ == 1) in_counts_ = top_is_object_ && top_key_is_counts_ && object;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        if (depth_ == 1) in_counts_ = false;
        return true;
    }

    int depth_ = 0;
    bool top_is_object_ = false;
    bool top_key_is_counts_ = false;
    bool in_counts_ = false;  // within the "counts" object, at depth 2 for its keys
    bool counts_object_ = false;
    std::size_t count_key_ = kCount;
    bool found_[kCount] = {};
    long values_[kCount] = {};
};

// What a run in dir did wrong, or nullptr: a status other than 0 or -1; no
// banner (only --version prints none); a report left after the log could not
// be read; a JSON result written whole that is no strict JSON, or whose counts
// are not those of the console summary. The console holds the log's words
// and the name's too, so what it says is checked against the files.
// What every definition that is read must be: within the limits, its labels
// of their widths; one that is not valid ends the run with its one line and
// no result.
inline const char* fuzz_check_definition(const FuzzCase& fuzz, const std::string& dir, const std::string& console) {
    ContestRules rules;
    RulesError error{};
    if (!parse_contest_rules(fuzz.definition, "rules.toml", rules, error)) {
        // Through a pipe, without -EN: Japanese in Shift-JIS.
        const std::string line = rules_error_text(error, false, false) + "\n";
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if (static_cast<unsigned char>(line[i]) < 0x20) return "a control character in a definition's fault";
        if (console.size() < line.size() || console.compare(console.size() - line.size(), line.size(), line) != 0)
            return "a definition's fault not the run's last line";
        std::string bytes;
        for (const char* extension : kFuzzReportExtensions)
            if (fuzz_read_file(dir + "/" + fuzz.stem + extension, bytes)) return "a report after a definition's fault";
        return fuzz_read_file(dir + "/" + fuzz.stem + ".json", bytes) ? "a result after a definition's fault" : nullptr;
    }
    if (rules.bands.empty() || rules.bands.size() > static_cast<std::size_t>(kRulesMaxBands)) return "band count";
    for (const BandRule& band : rules.bands)
        if (band.console_label.size() != 5 || band.report_label.size() != 4 || band.titled_label.size() != 7 ||
            band.low_khz > band.high_khz)
            return "a band's labels or range";
    if (rules.codes.size() > static_cast<std::size_t>(kRulesMaxCodes)) return "code count";
    int own_codes = 0;
    for (const ExchangeCode& code : rules.codes) {
        if (code.code.empty() || code.code.size() > 2) return "a code's width";
        if (code.kind != EXCHANGE_ZONE && !table_number(code)) ++own_codes;
    }
    if (own_codes > kRulesMaxOwnCodes) return "more codes of its own than numbers for them";
    for (const auto& row : rules.points)
        for (std::uint8_t points : row)
            if (points > kRulesMaxPoints) return "points above one digit";
    if (!rules.mode_reason.empty() && rules.mode_reason.size() != 6) return "a mode reason's width";
    if (rules.window.length_minutes < 60 || rules.window.length_minutes > 24 * 60) return "window length";
    for (const CategoryRule& category : rules.categories)
        if (category.band >= static_cast<int>(rules.bands.size())) return "a category's band";
    return nullptr;
}

inline const char* fuzz_check_run(const FuzzCase& fuzz, const std::string& dir,
                                  const std::string& console, int status) {
    if (status != 0 && status != -1) return "status neither 0 nor -1";
    if (!fuzz.definition.empty())
        if (const char* fault = fuzz_check_definition(fuzz, dir, console)) return fault;
    if (console.compare(0, 13, "  TALLOGA.EXE") != 0 && console.compare(0, 8, "talloga ") != 0)
        return "no banner and no version line";
    std::vector<std::string> results;
    for (const char* extension : kFuzzReportExtensions) results.push_back(fuzz.stem + extension);
    results.push_back(fuzz.stem + ".json");

    // The run's last line tells that the log could not be read, or was not
    // found: then no report is written, and what the console showed before
    // came from the name, not from a summary.
    const bool not_found = fuzz_console_ends(console, "", texts::kNotFound);
    if (not_found || fuzz_console_ends(console, "\n  " + fuzz.log_path, texts::kReadFailed)) {
        for (const std::string& name : results) {
            std::string bytes;
            const bool existed = std::find(fuzz.existing.begin(), fuzz.existing.end(), name) !=
                                 fuzz.existing.end();
            const bool there = fuzz_read_file(dir + "/" + name, bytes);
            if (there != existed || (there && bytes != "old\n"))
                return not_found ? "a report of a log not found" : "a report after a read error";
        }
        if (not_found) return nullptr;
    }

    // What the write sequence says comes after the summary.
    const std::string json_name = fuzz.stem + ".json";
    const std::size_t summary_end = fuzz_summary_end(console);
    if (summary_end != std::string::npos &&
        console.find("Writing .json file... Done.\n", summary_end) != std::string::npos &&
        !fuzz_console_has(console, summary_end, "\"" + json_name + "\"", texts::kWriteFailed, "")) {
        std::string bytes;
        if (!fuzz_read_file(dir + "/" + json_name, bytes)) return "no JSON result";
        FuzzCountsReader reader;
        if (!nlohmann::json::sax_parse(bytes, &reader, nlohmann::json::input_format_t::json, true, false))
            return "JSON result is no strict JSON";
        // The summary's words for each count, in the reader's order.
        const char* const words[FuzzCountsReader::kCount] = {"data read", "QSO(s) accept", "station(s) confirm",
                                                             "station(s) hit!!"};
        for (std::size_t i = 0; i < FuzzCountsReader::kCount; ++i) {
            long shown = 0;
            if (!fuzz_summary_count(console, summary_end, words[i], shown)) return "JSON result without a summary";
            if (!reader.found(i) || reader.value(i) != shown) return "JSON counts differ from the summary";
        }
    }
    return nullptr;
}
