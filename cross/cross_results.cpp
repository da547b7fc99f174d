// The cross-check's result files in DIR-results: results.txt, one check
// report per used log, results.csv and results.json; with -HTML also
// index.html and one page per used log. Each is opened, asked for where it
// is there, and written in order here; what it holds is its format's.
#include <new>
#include <string>
#include <vector>

#include "cross.h"
#include "platform.h"
#include "report.h"
#include "results.h"
#include "texts.h"

namespace {

// Tells put_result which writer to call. CHECK_REPORT and ENTRANT_PAGE need a log, as put_result
// dereferences it for them; the others pass a null pointer.
enum ResultKind { RESULTS_TXT, CHECK_REPORT, RESULTS_CSV, RESULTS_JSON, INDEX_PAGE, ENTRANT_PAGE };

struct Writer {
    CrossRun& run;
    const ResultFolder& folder;  // DIR-results, opened once: every file is made in it
    CrossResults results;  // what every format is given
    std::vector<FileId> logs;  // what no result may be written over
    bool replace = false;  // the one answer for every result file that is there
    // Set once a result could not be written and not reset, so one failure makes
    // write_cross_results return false while the other files are still written.
    bool failed = false;
};

// What became of one result file, told on the console afterwards.
enum Written : std::uint8_t {
    WRITTEN,
    CLOSE_FAILED,    // written, but a write or the close failed
    NO_ROOM,         // opened, then storage ran out
    NOT_OPENED,
    KEPT,            // it is there, and is kept
};

// Opens, writes and closes one result file without a word on the console;
// a file that is there is replaced only with -Y or after the one question.
// Touches nothing of the run, so that files may be written on several
// threads.
Written put_result(const Writer& w, const std::string& name, ResultKind kind, const CrossLog* log) {
    const Settings& settings = w.run.settings;
    bool opened = false;
    try {
        // Never through a link, never over a log of the folder.
        const FileIdSet never(w.logs.data(), w.logs.size());
        const char* at = name.c_str();
        if (w.folder.holds_link(at) || never.holds(w.folder.id_of(at))) return NOT_OPENED;
        TextFile::Mode mode = TextFile::MODE_NEW;
        if (w.folder.holds(at)) {
            // Appending makes no sense for a result: it is replaced.
            if (!w.replace && !settings.reports.overwrite_all) return KEPT;
            // By a new file: emptying the old one and writing it again costs
            // some file systems a flush to disk for each.
            mode = w.folder.remove(at) ? TextFile::MODE_NEW : TextFile::MODE_REPLACE_NOT_LINK;
        }
        TextFile file;
        const bool utf8 = settings.console.charset == CHARSET_UTF8 && (kind == RESULTS_TXT || kind == CHECK_REPORT);
        if (!file.open_in(w.folder, at, mode, utf8, never)) return NOT_OPENED;
        opened = true;
        switch (kind) {
        case RESULTS_TXT: write_results_txt(file, w.results); break;
        case CHECK_REPORT: write_check_report(file, w.results, *log); break;
        case RESULTS_CSV: write_results_csv(file, w.results); break;
        case RESULTS_JSON: write_results_json(file, w.results); break;
        case INDEX_PAGE: write_index_page(file, w.results); break;
        case ENTRANT_PAGE: write_entrant_page(file, w.results, *log); break;
        }
        return file.close() ? WRITTEN : CLOSE_FAILED;
    } catch (const std::bad_alloc&) {
        return opened ? NO_ROOM : NOT_OPENED;
    }
}

// The console lines of one result file.
void tell_result(Writer& w, const std::string& name, Written written) {
    if (written == KEPT) return;
    if (written != NOT_OPENED) con_write("Writing " + name + " file... ");
    if (written == WRITTEN || written == CLOSE_FAILED) con_write("Done.\n");
    if (written == WRITTEN) return;
    con_write("\"" + w.run.results_dir + "/" + name + "\"");
    con_text(texts::kWriteFailed);
    con_write("\n");
    w.failed = true;
}

// Writes one result file, with its console lines.
void write_result(Writer& w, const std::string& name, ResultKind kind, const CrossLog* log) {
    tell_result(w, name, put_result(w, name, kind, log));
}

// One result file for each used log: written on every core, then told in
// order.
void write_log_results(Writer& w, ResultKind kind, std::string (*name_of)(const std::string& call)) {
    std::vector<const CrossLog*> used;
    for (const CrossLog& log : w.run.logs)
        if (log.status == LOG_USED) used.push_back(&log);
    std::vector<Written> written(used.size(), NOT_OPENED);
    try {
        for_each_index(used.size(),
                       [&](std::size_t i) { written[i] = put_result(w, name_of(used[i]->call), kind, used[i]); });
    } catch (const std::bad_alloc&) {
        // A name that found no room is not opened: its file fails.
    }
    for (std::size_t i = 0; i < used.size(); ++i) tell_result(w, name_of(used[i]->call), written[i]);
}

// Whether any of the files the run writes is in the folder already.
bool any_result_there(const Writer& w) {
    std::vector<std::string> names = {"results.txt", "results.csv", "results.json"};
    if (w.run.settings.reports.write_html) names.push_back("index.html");
    for (const CrossLog& log : w.run.logs) {
        if (log.status != LOG_USED) continue;
        names.push_back(report_name(log.call));
        if (w.run.settings.reports.write_html) names.push_back(page_name(log.call));
    }
    for (const std::string& name : names)
        if (w.folder.holds(name.c_str())) return true;
    return false;
}

}  // namespace

bool write_cross_results(CrossRun& run, const ResultFolder& folder) {
    Writer w{run, folder, {run, rank_logs(run)}, {}};
    for (const CrossLog& log : run.logs) {
        const FileId id = file_id_of((run.dir + "/" + log.file).c_str());
        if (id.known) w.logs.push_back(id);
    }
    con_write("\n");
    // One question for all result files that are there, not one a file.
    if (!run.settings.reports.overwrite_all && any_result_there(w)) {
        try {
            w.replace = ask_existing_file(run.results_dir, true) != KEEP;
        } catch (const std::bad_alloc&) {
            w.replace = false;
        }
    }
    write_result(w, "results.txt", RESULTS_TXT, nullptr);
    write_log_results(w, CHECK_REPORT, report_name);
    write_result(w, "results.csv", RESULTS_CSV, nullptr);
    write_result(w, "results.json", RESULTS_JSON, nullptr);
    if (run.settings.reports.write_html) {
        write_result(w, "index.html", INDEX_PAGE, nullptr);
        write_log_results(w, ENTRANT_PAGE, page_name);
    }
    return !w.failed;
}
