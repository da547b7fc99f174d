// The run's result for scripts (-JSON): one JSON object in UTF-8.
#include <cstdio>
#include <string>
#include <string_view>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "contest.h"
#include "report.h"
#include "texts.h"
#include "version.h"

namespace {

// What a reason word tells the entrant, in English.
const char* why(std::string_view reason) {
    // An unknown word gives an empty string. The text is passed on as a C string, so en has to end
    // in a zero byte.
    const ConsoleText* text = reason_text(reason);
    return text ? text->en.data() : "";
}

const char* result_name(ReportResult result) {
    switch (result) {
    case REPORT_OFF: return "off";
    case REPORT_WRITTEN: return "written";
    case REPORT_APPENDED: return "appended";
    case REPORT_KEPT: return "kept";
    case REPORT_FAILED: return "failed";
    }
    // Reached by a value outside the enumerators, which then counts as failed.
    return "failed";
}

void write_counts(JsonWriter& json, const RunCounters& counters) {
    json.begin_object();
    json.member("lines_read", counters.lines_read);
    json.member("qsos_accepted", counters.qsos_accepted);
    json.member("stations_confirmed", counters.stations_confirmed);
    json.member("stations_hit", counters.stations_hit);
    json.end_object();
}

// The areas worked on a band, in the order the reports list them.
void write_areas(JsonWriter& json, const Tally& tally, int band, const Settings& settings) {
    json.begin_array();
    // Walks the rule set's list and not the tally, which fixes the order. Areas without a QSO on
    // the band are left out, so an unworked band gives an empty array.
    for (const int a : settings.rules->numbers)
        if (qsos_with(tally, band, a) != 0) json.value(code_text(a, *settings.rules));
    json.end_array();
}

void write_bands(JsonWriter& json, const ReportTables& t) {
    json.begin_array();
    // The same index i selects the band's statistics, its name in the rules and its areas in the
    // tally, so these must share one band order.
    for (int i = 0; i < t.settings.band_count; ++i) {
        const BandStats& stats = t.tally.band_stats[i];
        json.begin_object();
        json.member("band", t.settings.rules->rules->bands[static_cast<std::size_t>(i)].log_name);
        json.member("qsos", stats.qsos);
        json.member("points", stats.points);
        json.member("multipliers", stats.mults);
        json.key("areas");
        write_areas(json, t.tally, i, t.settings);
        json.end_object();
    }
    json.end_array();
}

// A text the log states, in UTF-8, or null where it states none.
void write_stated(JsonWriter& json, std::string_view name, const std::string& text) {
    // The key is written in either case, so a reader finds the member even when the log states
    // nothing.
    json.key(name);
    if (text.empty()) json.null_value();
    else json.value(cp932_to_utf8(text));
}

void write_entrant(JsonWriter& json, const LogEntrant* entrant) {
    // Stands in for a missing entrant: its empty texts come out as null, and the object keeps both
    // members.
    const LogEntrant none;
    json.begin_object();
    write_stated(json, "call", (entrant ? *entrant : none).call);
    write_stated(json, "category", (entrant ? *entrant : none).category);
    json.end_object();
}

// The start of the window that the dates of a text log were checked
// against, in JST: "2026-08-15T21:00+09:00"; null for a log without dates.
void write_contest_start(JsonWriter& json, const ReportTables& t) {
    if (!t.counters.dated) return json.null_value();
    // A window starts on the hour.
    char clock[32];
    // window_start counts minutes from midnight: 1260 / 60 = 21 gives "T21:00+09:00", which
    // follows the date from day_text.
    std::snprintf(clock, sizeof clock, "T%02d:00+09:00", t.settings.rules->window_start / 60);
    json.value(day_text(t.counters.start_day) + clock);
}

// Goes through the same findings as write_warnings and takes the ones marked rejected; that
// function takes the others. Each finding thus lands in exactly one of the two arrays.
void write_rejected(JsonWriter& json, const RunFindings& findings) {
    json.begin_array();
    findings.visit([&json](const RunFindings::Finding& finding) {
        if (!finding.rejected) return;
        json.begin_object();
        json.member("line", finding.line);
        // 0 means that there is no earlier line to point to; the member is then left out, not
        // written as null.
        if (finding.first_line != 0) json.member("first_line", finding.first_line);
        json.member("reason", finding.word);
        // In a rejected finding, word is the reason's key, so it is written unconverted and also
        // looked up for its explanation. In a warning the same field holds a call and is converted
        // from CP932.
        json.member("why", why(finding.word));
        json.member("text", cp932_to_utf8(finding.text));
        json.end_object();
    });
    json.end_array();
}

void write_warnings(JsonWriter& json, const RunFindings& findings) {
    json.begin_array();
    findings.visit([&json](const RunFindings::Finding& finding) {
        if (finding.rejected) return;
        json.begin_object();
        json.member("line", finding.line);
        // Every kind other than MISMATCH_CALL is reported as "area", so a new kind of warning
        // would need its own case here.
        json.member("kind", finding.kind == MISMATCH_CALL ? "call" : "area");
        json.member("call", cp932_to_utf8(finding.word));
        json.member("text", cp932_to_utf8(finding.text));
        json.end_object();
    });
    json.end_array();
}

void write_outcomes(JsonWriter& json, const ReportOutcome* outcomes, const Settings& settings) {
    json.begin_array();
    // outcomes must point to at least kTextReportCount entries. Each report is listed whatever its
    // result, with the file name formed from the log's name and the outcome's extension.
    for (int i = 0; i < kTextReportCount; ++i) {
        json.begin_object();
        json.member("file", file_name_utf8(report_file_name(settings.log_name.c_str(), outcomes[i].extension)));
        json.member("result", result_name(outcomes[i].result));
        json.end_object();
    }
    json.end_array();
}

}  // namespace

// Leaves the outermost object open so that the caller can add its own members; the caller must end
// it.
void begin_result_document(JsonWriter& json, const Settings& settings) {
    json.begin_object();
    json.member("program", "talloga");
    json.member("version", kProgramVersion);
    json.member("contest", settings.rules->rules->name);
    // The rules applied, where they are not the original tables': a result
    // of those keeps its bytes.
    const ContestRules& rules = *settings.rules->rules;
    if (!is_original_rules(rules)) json.member("rules", rules_line(rules));
}

// Written as it goes: a log may reject millions of lines, and the document
// is never held whole.
void write_json_report(TextFile& file, const ReportTables& t, const ReportOutcome* outcomes) {
    // Without findings nothing is written, not even an empty object, since this comes before the
    // first output.
    if (!t.findings) return;
    const RunFindings& findings = *t.findings;
    // Output follows the order of the calls, so each key must be followed directly by its one
    // value, and each begin needs its end. The helpers below write exactly one value apiece.
    JsonWriter json(file);
    begin_result_document(json, t.settings);
    json.key("log");
    json.begin_object();
    json.member("path", file_name_utf8(findings.log_path));
    json.member("format", log_format_name(t.settings.log.format));
    json.member("lines", findings.log_lines);
    json.end_object();
    json.key("entrant");
    write_entrant(json, t.entrant);
    json.key("contest_start");
    write_contest_start(json, t);
    json.key("counts");
    write_counts(json, t.counters);
    json.key("bands");
    write_bands(json, t);
    json.key("total");
    json.begin_object();
    json.member("qsos", t.tally.total_stats.qsos);
    json.member("points", t.tally.total_stats.points);
    json.member("multipliers", t.tally.total_stats.mults);
    // Worked out from the total statistics by the same rules_score call as the score in the band
    // information report, so the two agree.
    json.member("score", rules_score(t.tally.total_stats, *t.settings.rules));
    json.end_object();
    json.key("claimed");
    // Null tells a log without a claimed score from one that claims 0.
    if (t.counters.score_claimed) {
        json.begin_object();
        json.member("score", t.counters.claimed_score);
        json.end_object();
    } else {
        json.null_value();
    }
    json.key("rejected");
    write_rejected(json, findings);
    json.key("warnings");
    write_warnings(json, findings);
    json.key("reports");
    write_outcomes(json, outcomes, t.settings);
    // Ends the object that begin_result_document opened.
    json.end_object();
}
