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

enum ResultKind { RESULTS_TXT, CHECK_REPORT, RESULTS_CSV, RESULTS_JSON, INDEX_PAGE, ENTRANT_PAGE };

struct Writer {
    CrossRun& run;
    const ResultFolder& folder;  // DIR-results, opened once: every file is made in it
    CrossResults results;  // what every format is given
    std::vector<FileId> logs;  // what no result may be written over
    bool first = true;
    bool failed = false;
};

// What became of one result file, told on the console afterwards.
enum Written : std::uint8_t {
    WRITTEN,
    CLOSE_FAILED,    // written, but a write or the close failed
    NO_ROOM,         // opened, then storage ran out
    NOT_OPENED,
    ASK,             // it exists: the question decides, nothing was touched
    KEPT,
};

// Opens, writes and closes one result file without a word on the console;
// where a file is there, only once the question has been answered. Touches
// nothing of the run, so that files may be written on several threads.
Written put_result(const Writer& w, const std::string& name, ResultKind kind, const CrossLog* log,
                   bool answered) {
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
            if (!answered && !settings.overwrite_all) return ASK;
            // By a new file: emptying the old one and writing it again costs
            // some file systems a flush to disk for each.
            mode = w.folder.remove(at) ? TextFile::MODE_NEW : TextFile::MODE_REPLACE_NOT_LINK;
        }
        TextFile file;
        const bool utf8 = settings.console_charset == CHARSET_UTF8 && (kind == RESULTS_TXT || kind == CHECK_REPORT);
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

// The question for a file that is there, and the file written when the
// answer is to replace it.
Written ask_and_put(Writer& w, const std::string& name, ResultKind kind, const CrossLog* log) {
    bool keep = false;
    try {
        keep = ask_existing_file(w.run.results_dir + "/" + name, w.first) == KEEP;
    } catch (const std::bad_alloc&) {
        return NOT_OPENED;
    }
    w.first = false;
    return keep ? KEPT : put_result(w, name, kind, log, true);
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
    Written written = put_result(w, name, kind, log, false);
    if (written == ASK) written = ask_and_put(w, name, kind, log);
    tell_result(w, name, written);
}

// One result file for each used log: written on every core, then told in
// order, where a file that is there waits for its question in its place.
void write_log_results(Writer& w, ResultKind kind, std::string (*name_of)(const std::string& call)) {
    std::vector<const CrossLog*> used;
    for (const CrossLog& log : w.run.logs)
        if (log.status == LOG_USED) used.push_back(&log);
    std::vector<Written> written(used.size(), NOT_OPENED);
    try {
        for_each_index(used.size(),
                       [&](std::size_t i) { written[i] = put_result(w, name_of(used[i]->call), kind, used[i], false); });
    } catch (const std::bad_alloc&) {
        // A name that found no room is not opened: its file fails.
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        const std::string name = name_of(used[i]->call);
        if (written[i] == ASK) written[i] = ask_and_put(w, name, kind, used[i]);
        tell_result(w, name, written[i]);
    }
}

}  // namespace

bool write_cross_results(CrossRun& run, const ResultFolder& folder) {
    Writer w{run, folder, {run, rank_logs(run)}, {}};
    for (const CrossLog& log : run.logs) {
        const FileId id = file_id_of((run.dir + "/" + log.file).c_str());
        if (id.known) w.logs.push_back(id);
    }
    con_write("\n");
    write_result(w, "results.txt", RESULTS_TXT, nullptr);
    write_log_results(w, CHECK_REPORT, report_name);
    write_result(w, "results.csv", RESULTS_CSV, nullptr);
    write_result(w, "results.json", RESULTS_JSON, nullptr);
    if (run.settings.write_html) {
        write_result(w, "index.html", INDEX_PAGE, nullptr);
        write_log_results(w, ENTRANT_PAGE, page_name);
    }
    return !w.failed;
}
