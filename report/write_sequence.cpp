// Names, opens and hands out the report files in their fixed order.
#include <new>
#include <string>
#include <string_view>

#include "platform.h"
#include "report.h"
#include "texts.h"

namespace {

// The six reports, then the JSON result, which lists what became of them,
// and the page.
enum ReportId { MBC, MBL, IFO, TCH, MLS, MMP, JSON, HTML };

struct ReportEntry {
    ReportId id;
    const char* extension;
};

constexpr ReportEntry kReports[] = {
    {MBC, ".mbc"}, {MBL, ".mbl"}, {IFO, ".ifo"}, {TCH, ".tch"}, {MLS, ".mls"}, {MMP, ".mmp"},
    {JSON, ".json"}, {HTML, ".html"},
};
static_assert(JSON == kTextReportCount);

bool switched_on(ReportId id, const Settings& settings) {
    switch (id) {
    case MBC: return settings.reports.write_mbc;
    case MBL: return settings.reports.write_mbl;
    case IFO: return settings.reports.write_ifo;
    case TCH: return settings.reports.write_tch;
    case MLS: return settings.reports.write_mls;
    case MMP: return settings.reports.mmp_mode != MMP_NONE;
    case JSON: return settings.reports.write_json;
    case HTML: return settings.reports.write_html;
    }
    return false;
}

void write_report(ReportId id, TextFile& file, const ReportTables& t, const ReportOutcome* outcomes) {
    switch (id) {
    case MBC: write_mbc_report(file, t.stations, t.settings); break;
    case MBL: write_mbl_report(file, t.stations, t.settings); break;
    case IFO: write_ifo_report(file, t.tally.band_stats, t.tally.total_stats, t.settings); break;
    case TCH: write_tch_report(file, t.tally.band_charts, t.tally.total_chart, t.settings); break;
    case MLS: write_mls_report(file, t.tally, t.settings); break;
    case MMP: write_mmp_report(file, t.tally, t.settings); break;
    case JSON: write_json_report(file, t, outcomes); break;
    case HTML: write_html_report(file, t); break;
    }
}

enum OpenOutcome { OPENED, OPENED_TO_APPEND, KEPT, OPEN_FAILED };

// A file that cannot be appended to (the JSON result, the page) is
// overwritten instead.
OpenOutcome open_report_file(TextFile& file, const std::string& name, bool first,
                             const FileId& log_file, const Settings& settings,
                             bool appendable) {
    // A name that is the log itself (LOG.mbc read as the log, or a link to
    // it) fails without a prompt: no answer may replace or extend the log.
    if (path_is_file(name.c_str(), log_file)) return OPEN_FAILED;
    // A report that is not there is created only if nothing appears at its
    // path before the open; with -Y nobody reads the name, so a link there
    // is never followed.
    TextFile::Mode mode = TextFile::MODE_NEW;
    if (path_exists(name.c_str())) {
        if (settings.reports.overwrite_all) {
            mode = TextFile::MODE_REPLACE_NOT_LINK;
        } else {
            switch (ask_existing_file(name, first)) {
            case OVERWRITE: mode = TextFile::MODE_REPLACE; break;
            case APPEND: mode = appendable ? TextFile::MODE_APPEND : TextFile::MODE_REPLACE; break;
            case KEEP: return KEPT;
            }
        }
    }
    const bool utf8 = settings.console.charset == CHARSET_UTF8;
    // Also told from the opened file, for a link that appeared since.
    if (!file.open(name.c_str(), mode, utf8, log_file)) return OPEN_FAILED;
    return mode == TextFile::MODE_APPEND ? OPENED_TO_APPEND : OPENED;
}

// The log name without the extension of its last component.
std::string_view report_stem(const char* log_name) {
    std::string_view name(log_name);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot >= name_component_start(name))
        name.remove_suffix(name.size() - dot);
    return name;
}

}  // namespace

std::string report_file_name(const char* log_name, const char* extension) {
    return std::string(report_stem(log_name)) + extension;
}

ExistingFileAnswer ask_existing_file(const std::string& file_name, bool first) {
    con_begin_question();
    if (!first) con_write("\n");
    con_write("\"" + file_name + "\"");
    con_text(texts::kExists);
    con_write("\n");
    con_text(texts::kChoice);
    std::string whole;
    const int key = read_key(&whole);
    // Only the line end for a key that gives no character: the file is kept.
    if (key < 0 || key == kKeyWithoutText) {
        con_write("\n");
        con_end_question();
        return KEEP;
    }
    con_write(whole);  // a key of several bytes is echoed whole
    con_write("\n");
    con_end_question();
    switch (key) {
    case 'U': case 'u': case 'Y': case 'y': return OVERWRITE;
    case 'A': case 'a': return APPEND;
    default: return KEEP;
    }
}

namespace {

// Handles one enabled report and tells what became of it; the JSON result
// reads what became of the six before it.
ReportResult handle_report(const ReportEntry& report, const ReportTables& tables, bool first,
                           const ReportOutcome* outcomes) {
    bool failed = false;
    ReportResult result = REPORT_WRITTEN;
    try {
        const std::string name = report_file_name(tables.settings.log_name.c_str(), report.extension);
        TextFile file;
        const OpenOutcome outcome =
            open_report_file(file, name, first, tables.log_file, tables.settings,
                             report.id < kTextReportCount);
        failed = outcome == OPEN_FAILED;
        if (outcome == KEPT) result = REPORT_KEPT;
        if (outcome == OPENED_TO_APPEND) result = REPORT_APPENDED;
        if (outcome == OPENED || outcome == OPENED_TO_APPEND) {
            con_write("Writing ");
            con_write(report.extension);
            con_write(" file... ");
            write_report(report.id, file, tables, outcomes);
            if (!file.close()) failed = true;
        }
    } catch (const std::bad_alloc&) {
        // Like a failed write: what reached the file stays there.
        failed = true;
    }
    // A terminal is told that a kept file was not written; a pipe keeps its
    // bytes.
    if (result == REPORT_KEPT && stdout_is_terminal()) {
        con_text(texts::kKept);
        con_write("\n");
    } else {
        con_write("Done.\n");
    }
    if (failed) {
        // Printed from its parts: storage may be short.
        con_write("\"");
        con_write(report_stem(tables.settings.log_name.c_str()));
        con_write(report.extension);
        con_write("\"");
        con_text(texts::kWriteFailed);
        con_write("\n");
    }
    return failed ? REPORT_FAILED : result;
}

}  // namespace

WriteResult write_reports(const ReportTables& tables) {
    con_write("\n");
    bool first = true;
    bool any_on = false;
    bool any_failed = false;
    ReportOutcome outcomes[kTextReportCount];
    for (const ReportEntry& report : kReports) {
        ReportOutcome* kept = report.id < kTextReportCount ? &outcomes[report.id] : nullptr;
        if (kept) *kept = {report.extension, REPORT_OFF};
        if (!switched_on(report.id, tables.settings)) continue;
        any_on = true;
        const ReportResult result = handle_report(report, tables, first, outcomes);
        if (kept) kept->result = result;
        if (result == REPORT_FAILED) any_failed = true;
        first = false;
    }
    if (!any_on) return WriteResult::NONE_ENABLED;
    return any_failed ? WriteResult::SOME_FAILED : WriteResult::WRITTEN;
}
