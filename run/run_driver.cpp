// The run: settings, the log, the checks, the summary and the reports.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "check.h"
#include "contest.h"
#include "cross.h"
#include "platform.h"
#include "read.h"
#include "report.h"
#include "run.h"
#include "tally.h"
#include "text_format.h"
#include "texts.h"
#include "version.h"

namespace {

constexpr const char* kAuthorNotice = "a contest log checker for Linux";

// Prints an early-end message, which always begins on a fresh line.
RunStatus end_early(const ConsoleText& text) {
    con_early_end({}, text);
    return RunStatus::ENDED_EARLY;
}

// Prints an early-end message that follows the log's name.
RunStatus end_early_with(const std::string& path, const ConsoleText& text) {
    con_early_end(path, text);
    return RunStatus::ENDED_EARLY;
}


// Whether the last component of a path holds a dot.
bool name_has_extension(const char* name) {
    return std::strchr(name + name_component_start(name), '.') != nullptr;
}

// The name the log is opened under: ".txt" is added to a name without one.
std::string log_path(const Settings& settings) {
    std::string path = settings.log_name;
    if (!name_has_extension(path.c_str())) path += ".txt";
    return path;
}

// The log's first line again, for what a terminal says of it: false when
// the log cannot be read again or is empty.
bool read_first_line(const std::string& path, std::string& line, std::size_t& length) {
    auto log = std::make_unique<LogFile>();
    constexpr std::size_t kKeep = 1024;  // more than any fixed-column header
    if (!log->open(path.c_str())) return false;
    log->limit_first_line();
    return log->read_line(line, kKeep, length);
}

// After the format message on a terminal: why the first line fits no format.
void explain_format(const std::string& path) {
    std::string line;
    std::size_t length = 0;
    if (!read_first_line(path, line, length)) {
        con_text(texts::kEmptyLog);
    } else {
        con_text(texts::kFirstLineHead);
        con_write(std::to_string(length));
        con_text(texts::kFirstLineTail);
    }
    con_write("\n");
}

// A fixed-column header is never checked; a terminal is told when it reads
// as a QSO, which is then missing from the score.
void warn_header_like_qso(const std::string& path, const Settings& settings) {
    if (settings.log.format > FIXED_WIDE || settings.log.bom) return;
    std::string line;
    std::size_t length = 0;
    if (!read_first_line(path, line, length)) return;
    if (!header_looks_like_qso(line, settings.log.wide_layout ? WIDE : NARROW, settings)) return;
    con_text(texts::kHeaderLikeQso);
    con_write("\n");
}

// The web intake is a program of its own beside this one, so that a single
// run loads none of its libraries: it is started in this process's place,
// told where this program is, with the same arguments.
RunStatus start_server(int argc, const char* const* argv) {
    const std::string self = own_program_path();
    if (!self.empty()) {
        const std::string dir = self.substr(0, name_component_start(self));
        std::vector<std::string> args{"--talloga=" + self};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        con_flush();
        for (const char* where : {"talloga-serve", "../libexec/talloga/talloga-serve"})
            exec_program(dir + where, args);
    }
    return end_early(texts::kServeNoServer);
}

// What a terminal is told of each option that is not known.
void tell_unknown_options(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!is_option(argv[i]) || is_known_option(argv[i])) continue;
        con_write("  \"");
        con_write(argv[i]);
        con_write("\"");
        con_text(texts::kUnknownOption);
        con_write(nearest_option(argv[i]));
        con_text(texts::kUnknownOptionEnd);
        con_write("\n");
    }
}

// After the not-found line on a terminal: the name as given, before ".txt"
// was added, is a file that can be read.
void tell_name_without_txt(const Settings& settings, const std::string& path) {
    if (path == settings.log_name) return;
    auto file = std::make_unique<LogFile>();
    if (!file->open(settings.log_name.c_str())) return;
    con_write("  \"");
    con_write(settings.log_name);
    con_write("\"");
    con_text(texts::kNameExists);
    con_write(path);
    con_text(texts::kNameExistsEnd);
    con_write("\n");
}

}  // namespace

bool prompt_log_name(Settings& settings) {
    con_write("\n");
    con_text(texts::kPromptName);
    con_write("\n");
    con_text(texts::kPromptNoExt);
    con_write("\n");
    char word[kTypedNameMax + 1];
    if (!stdin_read_word(word, kTypedNameMax)) return false;
    settings.log_name = word;
    return true;
}

void count_hits(const StationList& stations, RunCounters& counters, Settings& settings) {
    for (std::size_t n = 0; n < stations.size(); ++n)
        if (stations.at(n)->hit) ++counters.stations_hit;
    if (counters.stations_hit == 0) {
        settings.reports.write_mbc = false;
        settings.reports.write_mbl = false;
    }
    if (counters.stations_confirmed == 0) {
        settings.reports.write_ifo = false;
        settings.reports.write_tch = false;
        settings.reports.write_mls = false;
        settings.reports.mmp_mode = MMP_NONE;
    }
}

void print_summary(const RunCounters& counters, bool claimed_line) {
    std::string text = "                \n";
    text += " " + right(counters.lines_read, 4) + " data read\n";
    text += " " + right(counters.qsos_accepted, 4) + " QSO(s) accept\n";
    text += " " + right(counters.stations_confirmed, 4) + " station(s) confirm\n";
    text += " " + right(counters.stations_hit, 4) + " station(s) hit!!\n";
    if (claimed_line && counters.score_claimed) text += "  claimed score: " + std::to_string(counters.claimed_score) + "\n";
    con_write(text);
}

void print_score_line(const RunCounters& counters, const BandStats& total_stats, const RulesInForce& rules) {
    const std::int64_t score = rules_score(total_stats, rules);
    con_text(texts::kScoreHead);
    con_write(std::to_string(total_stats.points));
    con_text(texts::kScorePoints);
    con_write(std::to_string(total_stats.mults));
    con_text(texts::kScoreMults);
    con_write(std::to_string(score));
    if (counters.score_claimed) {
        con_text(texts::kScoreClaimed);
        con_write(std::to_string(counters.claimed_score));
    }
    con_write("\n");
    if (counters.score_claimed && counters.claimed_score != score) {
        con_text(texts::kScoreDiffers);
        con_write("\n");
    }
}

namespace {

// The era of the rules that a text log's own dates choose, where neither
// -DATE= nor -RULES= chose one: the log is read once to find its contest
// day, with nothing shown, and then left where the reading begins again.
LogResult choose_era_from_log(LogFile& log, Settings& settings) {
    if (settings.own_rules || settings.first_day_given || settings.log.format <= FIXED_WIDE) return LogResult::READ;
    Settings quiet = settings;
    quiet.console.show_counter = false;
    StationList stations;
    Tally tally;
    if (!make_tally(tally, quiet.band_count, quiet.rules->mult_count)) return LogResult::FAILED;
    RunCounters counters{};
    LogEntrant entrant;
    const LineSink discard{[](void*, const CheckContext&, const CheckedLine&) { return true; }, nullptr};
    CheckContext context{quiet, stations, tally, counters, 0, {}, nullptr, &entrant};
    context.sink = &discard;
    const LogResult read = read_log(log, context);
    if (read == LogResult::FAILED || read == LogResult::READ_FAILED) return read;
    // A log of no format the readers take is told so by the reading itself.
    if (read == LogResult::READ && counters.dated) {
        const ContestRules& rules = applied_rules(settings, counters);
        if (!is_original_rules(rules)) set_rules(settings, rules);
    }
    return log.rewind() ? detect_layout(log, settings) : LogResult::READ_FAILED;
}

RunStatus run(int argc, const char* const* argv) {
    // The options come first, though nothing of them shows before the banner:
    // they choose the console's form, and --version prints no banner.
    Settings settings;
    set_defaults(settings);
    // Storage that runs out while the options are taken still gets the
    // banner first, in the form the defaults give.
    bool options_taken = true;
    NameResult name = NameResult::NONE;
    try {
        name = parse_arguments(settings, argc, argv);
    } catch (const std::bad_alloc&) {
        set_defaults(settings);
        options_taken = false;
    }
    const bool utf8 = settings.console.charset == CHARSET_UTF8 ||
                      (settings.console.charset == CHARSET_AUTO && terminal_is_utf8());
    // What only a terminal shows is for the person before it, in their
    // language; a pipe keeps its bytes, Japanese unless -EN.
    const bool on_terminal = stdout_is_terminal();
    const bool english_user = !settings.console.japanese && !locale_is_japanese();
    const bool english = settings.console.english || (on_terminal && english_user);
    con_set_form(utf8, english);
    // The question's copy on the terminal, when the output goes to a pipe.
    con_set_question_form(settings.console.charset == CHARSET_UTF8 ||
                              (settings.console.charset == CHARSET_AUTO && locale_is_utf8()),
                          settings.console.english || english_user);
    if (settings.mode.version_requested) {
        con_write(kVersionLine);
        return RunStatus::DONE;
    }

    con_write("  TALLOGA.EXE  ver ");
    con_write(left(kProgramVersion, 5));
    con_write("   ");
    con_write(kAuthorNotice);
    con_write("\n");
    if (!options_taken) return end_early(texts::kNoMemory);
    if (on_terminal) tell_unknown_options(argc, argv);

    Tally tally;
    if (!make_tally(tally, settings.band_count, settings.rules->mult_count)) return end_early(texts::kNoMemory);

    StationList stations;

    if (settings.mode.full_help_requested) {
        print_full_help();
        return RunStatus::DONE;
    }
    if (settings.mode.help_requested) {
        print_help();
        if (on_terminal) {
            con_write("  ");
            con_text(texts::kHelpPointer);
            con_write("\n");
        }
        return RunStatus::DONE;
    }
    if (name == NameResult::TOO_LONG) return end_early(texts::kNameTooLong);
    // A committee's definition is read before any log: one that is not
    // valid ends the run with where and what its fault is.
    ContestRules own_rules;
    if (!settings.rules_file.empty()) {
        RulesError error{};
        if (!load_contest_rules(settings.rules_file.c_str(), own_rules, error)) {
            con_write(rules_error_text(error, english, utf8) + "\n");
            return RunStatus::ENDED_EARLY;
        }
        settings.own_rules = &own_rules;
        set_rules(settings, own_rules);
    } else if (settings.first_day_given) {
        const ContestRules& rules = applied_rules(settings, year_of_day(settings.first_day));
        if (!is_original_rules(rules)) set_rules(settings, rules);
    }
    if (settings.mode.serve) return start_server(argc, argv);
    if (settings.mode.cross_check) {
        if (name == NameResult::NONE) return end_early(texts::kNoName);
        return run_cross_check(settings) ? RunStatus::DONE : RunStatus::ENDED_EARLY;
    }
    if (name == NameResult::NONE && !prompt_log_name(settings)) return end_early(texts::kNoName);

    auto log = std::make_unique<LogFile>();
    const std::string path = log_path(settings);
    if (!log->open(path.c_str())) {
        end_early_with(path, texts::kNotFound);
        if (on_terminal) tell_name_without_txt(settings, path);
        return RunStatus::ENDED_EARLY;
    }

    RunCounters counters{};
    const LogResult layout = detect_layout(*log, settings);
    if (layout != LogResult::READ) {
        log->close();
        if (layout == LogResult::READ_FAILED) return end_early_with(path, texts::kReadFailed);
        end_early(texts::kBadFormat);
        if (on_terminal) explain_format(path);
        return RunStatus::ENDED_EARLY;
    }
    const LogResult era = choose_era_from_log(*log, settings);
    if (era == LogResult::READ_FAILED) return end_early_with(path, texts::kReadFailed);
    if (era != LogResult::READ) return end_early(texts::kNoMemory);
    if (!make_tally(tally, settings.band_count, settings.rules->mult_count)) return end_early(texts::kNoMemory);
    if (on_terminal) warn_header_like_qso(path, settings);
    std::unique_ptr<RunFindings> findings;
    if (settings.reports.write_json || settings.reports.write_html) {
        findings.reset(new (std::nothrow) RunFindings);
        if (!findings) return end_early(texts::kNoMemory);
        findings->log_path = path;
    }
    LogEntrant entrant;
    CheckContext context{settings, stations, tally, counters, 0, {}, findings.get(), &entrant};
    context.show_lines = on_terminal;
    if (findings || on_terminal) stations.keep_first_lines();
    // Most lines of a contest log work a station not worked before, and a
    // QSO line is some 78 bytes; a guess too small costs only some growing.
    stations.expect(static_cast<std::size_t>(log->size() / 78 * 3 / 4));
    const LogResult read = read_log(*log, context);
    if (findings) findings->log_lines = log->line_number();
    log->close();
    if (read == LogResult::READ_FAILED) return end_early_with(path, texts::kReadFailed);
    if (read == LogResult::WRONG_FORMAT) return end_early(texts::kBadFormat);
    if (read != LogResult::READ) return end_early(texts::kNoMemory);

    count_hits(stations, counters, settings);
    print_summary(counters, !on_terminal);

    set_tally_counts(tally, *settings.rules, entrant_class(entrant.call));
    complete_tally(tally);
    if (on_terminal) {
        print_score_line(counters, tally.total_stats, *settings.rules);
        print_rules_line(applied_rules(settings, counters));
    }

    const ReportTables tables{stations, settings, tally, log->id(), counters, findings.get(), &entrant};
    const WriteResult written = write_reports(tables);
    if (written == WriteResult::NONE_ENABLED) return end_early(texts::kNoReport);
    return written == WriteResult::WRITTEN ? RunStatus::DONE : RunStatus::ENDED_EARLY;
}

}  // namespace

RunStatus talloga_main(int argc, const char* const* argv) {
    // Storage can run out anywhere; the reports catch it for themselves.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return end_early(texts::kNoMemory);
    }
}
