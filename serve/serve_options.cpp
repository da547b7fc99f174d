// The server's command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "check.h"
#include "contest.h"
#include "platform.h"
#include "serve.h"

namespace {

// The value of "-WORD=value" or "-word=value" (also with "/"), or nullptr.
const char* option_value(const char* arg, std::string_view upper, std::string_view lower) {
    // Skips the one prefix character, so arg must not be empty: substr(1) would throw. The result
    // points into arg and lives as long as it does; "-PORT=" gives an empty value, not nullptr.
    const std::string_view text = std::string_view(arg).substr(1);
    for (std::string_view word : {upper, lower})
        if (text.size() >= word.size() && text.compare(0, word.size(), word) == 0)
            return arg + 1 + word.size();
    return nullptr;
}

bool whole_word(const char* arg, std::string_view upper, std::string_view lower) {
    const std::string_view text = std::string_view(arg).substr(1);
    return text == upper || text == lower;
}

// Digits only, at most max.
bool take_count(std::string_view digits, unsigned long long max, unsigned long long& value) {
    // Twelve digits at most keep the sum far below the 64-bit limit, so the loop cannot overflow.
    // Leading zeros count towards the twelve.
    if (digits.empty() || digits.size() > 12) return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= max;
}

}  // namespace

bool parse_deadline(std::string_view text, long long& seconds) {
    std::int32_t day = 0;
    // The size is tested first, which keeps the fixed positions after it in bounds.
    if (text.size() != 16 || text[4] != '-' || text[10] != 'T' || text[13] != ':') return false;
    if (!calendar_day(text.substr(0, 10), day)) return false;
    unsigned long long hour = 0, minute = 0;
    if (!take_count(text.substr(11, 2), 23, hour) || !take_count(text.substr(14, 2), 59, minute)) return false;
    constexpr long long kJst = 9 * 3600;
    // The text is read as Japanese time, nine hours ahead of UTC. Day 0 at 09:00 gives 32400 -
    // 32400 = 0. The day is widened before the multiplication, which would overflow 32 bits after
    // 24855 days.
    seconds = static_cast<long long>(day) * 86400 + static_cast<long long>(hour * 3600 + minute * 60) - kJst;
    return true;
}

std::string jst_text(long long seconds) {
    const long long local = seconds + 9 * 3600;
    long long day = local / 86400;
    long long rest = local % 86400;
    // Division truncates towards zero, so times before day 0 need a borrow: seconds = -32401 gives
    // local = -1, day 0 and rest -1, which become day -1 and rest 86399, shown as 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --day;
    }
    char clock[16];
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return day_text(static_cast<std::int32_t>(day)) + clock;
}

bool read_own_rules(ServeOptions& options, std::string& error_line, bool english, bool utf8) {
    Settings& settings = options.settings;
    if (settings.rules_file.empty()) return true;
    RulesError error{};
    if (!load_contest_rules(settings.rules_file.c_str(), options.own_rules, error)) {
        error_line = rules_error_text(error, english, utf8);
        return false;
    }
    // This points into the same options object, so that object must outlive its settings; a copy's
    // pointer would still lead to the original's rules.
    settings.own_rules = &options.own_rules;
    const std::string full = full_path(settings.rules_file.c_str());
    // Without a full path the run options keep the path as it was typed.
    if (full.empty()) return true;
    // The prefix character is kept and the word is put in capitals: "/rules=my.txt" becomes
    // "/RULES=" and the full path.
    for (std::string& arg : options.run_options)
        if (option_value(arg.c_str(), "RULES=", "rules=")) arg = arg.substr(0, 1) + "RULES=" + full;
    return true;
}

// Reads the words twice: parse_arguments fills the settings, then the loop picks out the server's
// own options. On a bad option, word holds that option; on success it is empty.
OptionProblem parse_serve_options(int argc, const char* const* argv, ServeOptions& options,
                                  std::string& word) {
    constexpr std::string_view kProgram = "--talloga=";
    if (argc < 2 || std::strncmp(argv[1], kProgram.data(), kProgram.size()) != 0 ||
        !argv[1][kProgram.size()])
        return OptionProblem::NO_PROGRAM;
    options.talloga = argv[1] + kProgram.size();
    // The run's settings from the same words as a single run reads them.
    std::vector<const char*> run_argv{argv[0]};
    // argv[1] names the program and is left out, so parse_arguments sees argv[0] followed directly
    // by the user's words.
    for (int i = 2; i < argc; ++i) run_argv.push_back(argv[i]);
    set_defaults(options.settings);
    const NameResult name = parse_arguments(options.settings, static_cast<int>(run_argv.size()), run_argv.data());
    if (name != NameResult::TAKEN) return OptionProblem::NO_DIR;
    // The directory arrives in the place where a single run has its log name. Trailing slashes go,
    // but a lone "/" stays.
    options.dir = options.settings.log_name;
    while (options.dir.size() > 1 && options.dir.back() == '/') options.dir.pop_back();

    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (!is_option(arg)) continue;
        word = arg;
        unsigned long long value = 0;
        if (const char* port = option_value(arg, "PORT=", "port=")) {
            if (!take_count(port, 65535, value)) return OptionProblem::BAD_PORT;
            options.port = static_cast<int>(value);
        } else if (const char* bind = option_value(arg, "BIND=", "bind=")) {
            options.bind = bind;
        } else if (const char* deadline = option_value(arg, "DEADLINE=", "deadline=")) {
            if (!parse_deadline(deadline, options.deadline)) return OptionProblem::BAD_DEADLINE;
            // A flag of its own is needed because 0 is a valid deadline in seconds.
            options.deadline_given = true;
        } else if (const char* max = option_value(arg, "MAXLOG=", "maxlog=")) {
            std::string_view digits(max);
            unsigned long long unit = 1;
            if (!digits.empty() && (digits.back() == 'K' || digits.back() == 'k')) unit = 1024;
            if (!digits.empty() && (digits.back() == 'M' || digits.back() == 'm')) unit = 1024 * 1024;
            if (unit != 1) digits.remove_suffix(1);
            // At most 256 MiB: a log larger than that is no contest log.
            if (!take_count(digits, (256ull << 20) / unit, value) || value == 0) return OptionProblem::BAD_MAXLOG;
            options.max_log = static_cast<std::size_t>(value * unit);
        } else if (whole_word(arg, "NEWKEY", "newkey")) {
            options.new_key = true;
        } else if (!whole_word(arg, "SERVE", "serve")) {
            // Any option not matched above is kept here, so a new server option needs its own
            // branch or it ends up among the run options.
            options.run_options.push_back(arg);
        }
    }
    word.clear();
    return OptionProblem::NONE;
}
