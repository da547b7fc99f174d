// The sponsor run: the folder, reading with a progress line, matching, the
// summary and the result files.
#include <string>

#include "check.h"
#include "contest.h"
#include "cross.h"
#include "platform.h"
#include "text_format.h"
#include "texts.h"

namespace {

bool end_early(const std::string& name, const ConsoleText& text) {
    con_early_end(name, text);
    return false;
}

// The progress line: on a terminal only, at most ten times a second, and
// always for the last file.
struct Progress {
    bool shown = false;
    long long last_ms = -1000;
    std::size_t last_done = 0;  // the count shown; threads may report out of order
};
Progress g_progress;

void put_progress(const CrossRun& run, std::size_t done, const char* after) {
    con_write("\r  " + std::to_string(done) + " / " + std::to_string(run.logs.size()) + " files read" + after);
    con_flush();
    g_progress.shown = true;
}

void show_progress(const CrossRun& run, std::size_t done) {
    const long long now = clock_ms();
    if (done <= g_progress.last_done || (done < run.logs.size() && now - g_progress.last_ms < 100)) return;
    g_progress.last_ms = now;
    g_progress.last_done = done;
    put_progress(run, done, "");
}

// Once every file is read: the matching, which takes a moment on a large
// contest.
void show_matching(const CrossRun& run) { put_progress(run, run.logs.size(), ", matching"); }

void clear_progress() {
    if (!g_progress.shown) return;
    con_write("\r" + std::string(40, ' ') + "\r");
    g_progress.shown = false;
}

void print_cross_summary(const CrossRun& run) {
    const CrossTotals& t = run.totals;
    const auto line = [](const char* what, int n) { return " " + left(what, 16) + right(std::to_string(n), 7) + "\n"; };
    std::string text = "\n";
    text += line("logs read", t.logs);
    text += line("logs used", t.used);
    text += line("QSOs", t.qsos);
    text += line("QSOs confirmed", t.verdicts[VERDICT_OK]);
    text += line("NIL", t.verdicts[VERDICT_NIL]);
    text += line("busted calls", t.verdicts[VERDICT_BUSTED_CALL]);
    text += line("bad exchanges", t.verdicts[VERDICT_BAD_EXCHANGE]);
    text += line("no log", t.verdicts[VERDICT_NO_LOG]);
    text += line("uniques", t.verdicts[VERDICT_UNIQUE]);
    con_write(text);
    for (const CrossLog& log : run.logs) {
        if (log.status == LOG_USED) continue;
        con_write(" not used: " + log.file + "  ");
        if (log.status == LOG_REPLACED) {
            con_write("replaced by " + run.logs[static_cast<std::size_t>(log.replaced_by)].file);
        } else {
            if (log.message_after_name) con_write(log.file);
            con_text(*log.message);
        }
        con_write("\n");
    }
}

// DIR as given, without the separators after it.
std::string folder_name(const char* name) {
    std::string dir = name;
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

// The results folder beside DIR, named after DIR's real name where DIR
// ends in "." or "..": "-CROSS ." in contest/ writes contest-results.
std::string results_folder(const std::string& dir) {
    const std::string last = dir.substr(name_component_start(dir));
    if (last != "." && last != "..") return dir + "-results";
    std::string full = full_path(dir.c_str());
    while (full.size() > 1 && (full.back() == '/' || full.back() == '\\')) full.pop_back();
    return full.empty() ? dir + "-results" : full + "-results";
}

// The original rules are the tables' own record, made before the run.
void follow_rules(Settings& settings, const ContestRules& rules) {
    set_rules(settings, settings.own_rules || rules.first_year != 0 ? rules : original_rules(contest_variant(settings)));
}

}  // namespace

bool run_cross_check(Settings& settings) {
    CrossRun run{settings, folder_name(settings.log_name.c_str()), {}, {}, {}, {}};
    run.results_dir = results_folder(run.dir);
    if (!list_cross_logs(run)) return end_early(run.dir, texts::kNotFound);
    // A results path that cannot be a folder ends the run before any log is
    // read; the folder itself is made only when there is something to write.
    const char* results = run.results_dir.c_str();
    if (path_is_link(results) || (path_exists(results) && make_folder(results) != FOLDER_READY))
        return end_early(run.results_dir, texts::kCrossNotFolder);
    const bool progress = settings.console.show_counter && stdout_is_terminal();
    g_progress = Progress{};
    // One era for the whole run. A committee's file, or -DATE='s year, says
    // it before any log is read; else the first log with dates gives the era
    // the logs are read under, and where most dated logs fall in another,
    // they are read again under that.
    const bool era_given = settings.own_rules || settings.first_day_given;
    follow_rules(settings, applied_rules(settings, settings.first_day_given ? year_of_day(settings.first_day)
                                                   : era_given               ? 0
                                                                             : first_dated_year(run)));
    read_cross_logs(run, progress ? show_progress : nullptr);
    if (!era_given) {
        const ContestRules& era = applied_rules(settings, cross_rules_year(run));
        if (era.first_year != settings.rules->rules->first_year) {
            follow_rules(settings, era);
            read_cross_logs(run, progress ? show_progress : nullptr);
        }
    }
    if (progress) show_matching(run);
    identify_senders(run);
    choose_cross_logs(run);
    place_cross_logs(run);
    match_cross_logs(run);
    clear_progress();
    if (run.totals.used == 0) return end_early(run.dir + ": ", texts::kCrossNoLog);
    print_cross_summary(run);
    const FolderState made = make_folder(results);
    if (made == FOLDER_NOT_FOLDER) return end_early(run.results_dir, texts::kCrossNotFolder);
    if (made == FOLDER_FAILED) return end_early(run.results_dir, texts::kWriteFailed);
    // Opened once: whatever is put at its path from now on receives nothing.
    ResultFolder folder;
    if (!folder.open(results)) return end_early(run.results_dir, texts::kCrossNotFolder);
    if (cross_hooks() && cross_hooks()->folder_opened) cross_hooks()->folder_opened();
    const bool written = write_cross_results(run, folder);
    // Last, where the committee finds everything.
    con_write("\n");
    con_text(texts::kCrossResultsIn);
    con_write(run.results_dir + "\n");
    return written;
}
