// The run's result for scripts (-JSON): one JSON object in UTF-8.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "report.h"
#include "version.h"

namespace {

using Json = nlohmann::ordered_json;

struct ReasonText {
    std::string_view reason;
    const char* why;
};

// Each reason word with what it tells the entrant.
constexpr ReasonText kReasons[] = {
    {"CLUB??", "a club or special station, which does not count in this contest"},
    {"time??", "the time is not a clock time HHMM"},
    {"T.OVER", "the time lies outside the contest period"},
    {"kcj ??", "the area code is not one of this contest, or does not fit a domestic or foreign station"},
    {"band??", "the band is not a band of this contest"},
    {"pts ??", "the points do not fit the area: 1 for a domestic area, 5 for a continent"},
    {"0pts  ", "the QSO is logged with 0 points"},
    {"call??", "the call field holds no call"},
    {"DUPE!!", "this station was worked on this band before"},
    {"form??", "the line does not have the fields of its log format"},
};

const char* why(std::string_view reason) {
    for (const ReasonText& text : kReasons)
        if (text.reason == reason) return text.why;
    return "";
}

const char* result_name(ReportResult result) {
    switch (result) {
    case REPORT_OFF: return "off";
    case REPORT_WRITTEN: return "written";
    case REPORT_APPENDED: return "appended";
    case REPORT_KEPT: return "kept";
    case REPORT_FAILED: return "failed";
    }
    return "failed";
}

// A file name as the system gave it: UTF-8 when it is, else CP932.
std::string name_text(const std::string& name) { return is_valid_utf8(name) ? name : cp932_to_utf8(name); }

Json counts(const RunCounters& counters) {
    Json json;
    json["lines_read"] = counters.lines_read;
    json["qsos_accepted"] = counters.qsos_accepted;
    json["stations_confirmed"] = counters.stations_confirmed;
    json["stations_hit"] = counters.stations_hit;
    return json;
}

Json bands(const ReportTables& t) {
    Json json = Json::array();
    for (int i = 0; i < t.settings.band_count; ++i) {
        const BandStats& stats = t.band_stats[i];
        Json band;
        band["band"] = kBandTable[i + t.settings.band_offset].log_name;
        band["qsos"] = stats.qsos;
        band["points"] = stats.points;
        band["multipliers"] = stats.mults;
        json.push_back(std::move(band));
    }
    return json;
}

Json rejected(const RunFindings& findings) {
    Json json = Json::array();
    for (const RunFindings::Rejection& rejection : findings.rejected) {
        Json entry;
        entry["line"] = rejection.line;
        entry["reason"] = rejection.reason;
        entry["why"] = why(rejection.reason);
        entry["text"] = cp932_to_utf8(rejection.text);
        json.push_back(std::move(entry));
    }
    return json;
}

Json warnings(const RunFindings& findings) {
    Json json = Json::array();
    for (const RunFindings::Warning& warning : findings.warnings) {
        Json entry;
        entry["line"] = warning.line;
        entry["kind"] = warning.kind == MISMATCH_CALL ? "call" : "area";
        entry["call"] = cp932_to_utf8(warning.call);
        entry["text"] = cp932_to_utf8(warning.text);
        json.push_back(std::move(entry));
    }
    return json;
}

Json reports(const ReportOutcome* outcomes, const Settings& settings) {
    Json json = Json::array();
    for (int i = 0; i < kTextReportCount; ++i) {
        Json entry;
        entry["file"] = name_text(report_file_name(settings.log_name, outcomes[i].extension));
        entry["result"] = result_name(outcomes[i].result);
        json.push_back(std::move(entry));
    }
    return json;
}

}  // namespace

void write_json_report(TextFile& file, const ReportTables& t, const ReportOutcome* outcomes) {
    if (!t.findings) return;
    const RunFindings& findings = *t.findings;
    Json json;
    json["program"] = "talloga";
    json["version"] = kProgramVersion;
    json["contest"] = contest_record(contest_variant(t.settings)).short_name;
    json["log"]["path"] = name_text(findings.log_path);
    json["log"]["format"] = log_format_name(t.settings.log_format);
    json["log"]["lines"] = findings.log_lines;
    json["counts"] = counts(t.counters);
    json["bands"] = bands(t);
    json["total"]["qsos"] = t.total_stats.qsos;
    json["total"]["points"] = t.total_stats.points;
    json["total"]["multipliers"] = t.total_stats.mults;
    json["total"]["score"] = contest_score(t.total_stats);
    if (t.counters.score_claimed) {
        json["claimed"]["score"] = t.counters.claimed_score;
    } else {
        json["claimed"] = nullptr;
    }
    json["rejected"] = rejected(findings);
    json["warnings"] = warnings(findings);
    json["reports"] = reports(outcomes, t.settings);
    // A byte that slipped through unconverted becomes U+FFFD, never an
    // exception.
    file.put_bytes(json.dump(2, ' ', false, Json::error_handler_t::replace));
    file.put_bytes("\n");
}
