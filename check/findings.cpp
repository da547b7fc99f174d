// Each finding of the checks, said once, taken by the console, by the run's
// findings for LOG.json and LOG.html, and by a run's line sink.
#include <cstring>
#include <new>

#include "check.h"
#include "platform.h"
#include "text_format.h"

namespace {

bool is_mismatch(FindingKind kind) {
    return kind == FindingKind::CALL_MISMATCH || kind == FindingKind::AREA_MISMATCH;
}

// "  (line 12)", or for a dupe whose first line is known "  (line 12, first
// line 7)"; empty when the run shows no lines.
std::string line_note(const CheckContext& context, std::size_t first_line = 0) {
    if (!context.show_lines) return {};
    std::string note = "  (line " + std::to_string(context.line_number);
    if (first_line) note += ", first line " + std::to_string(first_line);
    return note + ")";
}

// A warning names the station as this line logs it and as it was logged first.
void show_mismatch(const CheckContext& context, const Finding& finding) {
    const CheckedQso& qso = *finding.qso;
    const StationRecord& station = *finding.station;
    const bool call = finding.kind == FindingKind::CALL_MISMATCH;
    con_write(call ? "check call=>" : "check aja==>");
    con_write(" ");
    con_cp932(right(qso.call, 10));
    con_write(" BAND:");
    print_console_label(qso.band, *context.settings.rules);
    con_write("Hz ");
    if (call) {
        con_write("        ORG:");
        con_cp932(right(station.logged_call, 10));
    } else {
        con_write("KCJ:");
        con_write(right(code_text(qso.area, *context.settings.rules), 3));
        con_write(" ORG:");
        con_write(right(code_text(station.area, *context.settings.rules), 3));
    }
    con_write(line_note(context));
    con_write("\n");
}

// The console: each rejected line and each warning, an accepted line not.
void show(const CheckContext& context, const Finding& finding) {
    if (finding.kind == FindingKind::ACCEPTED) return;
    if (is_mismatch(finding.kind)) return show_mismatch(context, finding);
    const std::string note = line_note(context, finding.first_line);
    if (finding.words) con_cp932(std::string(finding.reason) + " ====> " + *finding.words + note + "\n");
    else print_reject_line(finding.reason, finding.fields, note);
}

// The run's findings (-JSON, -HTML): the same, with the line's number and text.
bool keep(const CheckContext& context, const Finding& finding) {
    if (!context.findings || finding.kind == FindingKind::ACCEPTED) return true;
    try {
        if (is_mismatch(finding.kind)) {
            const MismatchKind kind = finding.kind == FindingKind::CALL_MISMATCH ? MISMATCH_CALL : MISMATCH_AREA;
            context.findings->add_warning(context.line_number, kind, finding.qso->call, context.line_text);
        } else {
            context.findings->add_rejection(context.line_number, finding.reason, context.line_text,
                                            finding.first_line);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The sink: the verdict on every line, no warning.
bool pass_to_sink(const CheckContext& context, const Finding& finding) {
    if (!context.sink || is_mismatch(finding.kind)) return true;
    const CheckedQso* qso = finding.kind == FindingKind::REJECTED ? nullptr : finding.qso;
    return context.sink->take(context.sink->keeper, context, CheckedLine{finding.fields, finding.reason, qso});
}

}  // namespace

bool tell(const CheckContext& context, const Finding& finding) {
    // A run that keeps every line shows none of them.
    if (!context.sink) show(context, finding);
    return keep(context, finding) && pass_to_sink(context, finding);
}

CheckResult reject_line(const char* reason, const QsoFields& fields, CheckContext& context,
                        const std::string* words) {
    const bool kept = tell(context, {FindingKind::REJECTED, fields, reason, nullptr, 0, nullptr, words});
    return kept ? CheckResult::REJECTED : CheckResult::OUT_OF_MEMORY;
}
