// results.json: every log with its QSOs and verdicts, and the totals.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "read.h"
#include "report.h"
#include "results.h"

namespace {

// Writes the whole run as one JSON document: the logs in the order of the run, each with its QSOs,
// then the totals. The call and file names are converted once up front and shared, so that a QSO
// can name its partner by index. The first log goes straight to the file's writer; the others are
// made in parallel into strings of their own and spliced in by order. Each part starts from the
// writer's place after a finished log, which is why the first log has to be written before any
// batch.
const char* status_name(LogStatus status) {
    switch (status) {
    case LOG_USED: return "used";
    case LOG_REPLACED: return "replaced";
    case LOG_NOT_A_LOG: return "not_a_log";
    }
    // Reached only by a value outside the three. Without a default in the switch, a compiler can
    // warn when a status is added.
    return "";
}

// Writes the key even without a score, with null as its value, so that readers find the same
// members in each log.
void score_json(JsonWriter& json, const char* name, const CrossScore* score) {
    json.key(name);
    if (!score) return json.null_value();
    json.begin_object();
    json.member("qsos", score->qsos);
    json.member("points", score->points);
    json.member("multipliers", score->multipliers);
    json.member("score", score->score);
    json.end_object();
}

// A CP932 text of a log as UTF-8. Most are ASCII, which is both: those go
// out as they stand, without a copy.
void text_value(JsonWriter& json, std::string_view cp932) {
    // The first byte from 0x80 up sends the whole text through the conversion and ends the
    // function. The cast is needed because such bytes are negative where char is signed.
    for (const char c : cp932)
        if (static_cast<unsigned char>(c) >= 0x80) return json.value(utf8_of(cp932));
    json.value(cp932);
}

void text_member(JsonWriter& json, std::string_view name, std::string_view cp932) {
    json.key(name);
    text_value(json, cp932);
}

// Each log's call and file name in UTF-8, made once: a QSO names its partner's.
struct Names {
    // All three vectors run parallel to run.logs, so one index serves them all.
    std::vector<std::string> call, file;
    // These point into the logs' own qsos, which must not grow or move while the names are in use.
    std::vector<const CrossQso*> qsos;  // each log's first QSO, at hand beside the names
};

void qso_json(JsonWriter& json, const CrossRun& run, const Names& names, const CrossLog& log, const CrossQso& qso) {
    json.begin_object();
    json.member("line", qso.line);
    text_member(json, "time", qso.time);
    text_member(json, "band", qso.band_text);
    text_member(json, "call", qso.call);
    text_member(json, "received", qso.received);
    json.member("verdict", verdict_name(qso.verdict));
    // Only where the entry's band leaves out a QSO that would count.
    if (off_entry_band(log, qso, run.settings)) json.member("not_counted", "other_band");
    json.key("right");
    if (qso.right >= 0) json.value(utf8_of(right_text(run, qso)));
    else json.null_value();
    json.key("partner");
    // Three cases: no partner log gives null, a log without a record gives its call and file with
    // line and time null, and a record fills in all four.
    if (qso.evidence_log >= 0) {
        const std::size_t at = static_cast<std::size_t>(qso.evidence_log);
        json.begin_object();
        json.member("call", names.call[at]);
        json.member("file", names.file[at]);
        const CrossQso* record =
            qso.evidence_qso >= 0 ? &names.qsos[at][static_cast<std::size_t>(qso.evidence_qso)] : nullptr;
        json.key("line");
        if (record) json.value(record->line);
        else json.null_value();
        json.key("time");
        // An empty time is written as null, not as an empty string.
        if (record && record->time[0]) text_value(json, record->time);
        else json.null_value();
        json.end_object();
    } else {
        json.null_value();
    }
    json.end_object();
}

void log_json(JsonWriter& json, const CrossRun& run, const Names& names, std::size_t at) {
    const CrossLog& log = run.logs[at];
    const Settings& settings = run.settings;
    // A replaced log was read as well, so it has a format and a checked score. Only a used log has
    // a final score.
    const bool read = log.status != LOG_NOT_A_LOG;
    json.begin_object();
    json.member("call", names.call[at]);
    if (call_corrected(log)) {
        // The call its partners' logs show, and what the log itself stated.
        json.key("stated_call");
        const std::string stated = stated_call_text(log);
        // Null tells a log that stated no call at all from one whose stated call was put right.
        if (stated.empty()) json.null_value();
        else json.value(stated);
        json.member("call_correction", call_correction_name(log));
        json.member("call_partners", log.call_partners);
        json.member("call_partners_showing", log.call_votes);
    }
    json.member("file", names.file[at]);
    json.key("format");
    if (read) json.value(log_format_name(log.format));
    else json.null_value();
    json.member("status", status_name(log.status));
    json.key("message");
    if (read) json.null_value();
    else json.value(not_a_log_message(log, settings, true));
    if (log.category_rule) {
        // The rules' category, and what the log itself stated.
        json.member("category", log.category_rule->code);
        json.member("category_stated", utf8_of(log.category));
        json.member("category_fit", log.category_fit == CATEGORY_STATED       ? "stated"
                                    : log.category_fit == CATEGORY_NOT_STATED ? "not_stated"
                                                                              : "unknown");
    } else {
        json.member("category", utf8_of(log.category));
    }
    if (log.check_log) json.member("check_log", true);
    json.key("sent");
    if (log.sent_area) json.value(code_text(*log.sent_area, *settings.rules));
    else json.null_value();
    json.member("clock_offset_minutes", clock_offset(log));
    json.key("claimed");
    // Negative means that nothing was claimed, while a claimed 0 is written as a score.
    if (log.stated_score >= 0) {
        json.begin_object();
        json.member("score", log.stated_score);
        json.end_object();
    } else {
        json.null_value();
    }
    score_json(json, "checked", read ? &log.checked : nullptr);
    score_json(json, "final", log.status == LOG_USED ? &log.final_score : nullptr);
    json.key("qsos");
    json.begin_array();
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < log.qsos.size(); ++k) {
        // QSOs name records spread over many other logs, so each one's record is asked for eight
        // QSOs ahead. With 10 QSOs, those at 8 and 9 are fetched at k = 0 and 1. This changes only
        // the speed, not the output.
        if (k + kAhead < log.qsos.size()) {
            const CrossQso& later = log.qsos[k + kAhead];
            // Both indexes must be checked, since either may be negative and is about to be used
            // as a subscript.
            if (later.evidence_log >= 0 && later.evidence_qso >= 0) {
                const CrossQso& record = names.qsos[static_cast<std::size_t>(later.evidence_log)]
                                                   [static_cast<std::size_t>(later.evidence_qso)];
                prefetch(&record.time);
                prefetch(&record.line);
            }
        }
        qso_json(json, run, names, log, log.qsos[k]);
    }
    json.end_array();
    json.end_object();
}

// Results made on every core a batch at a time, then written in order.
constexpr std::size_t kBatch = 64;

}  // namespace

void write_results_json(TextFile& file, const CrossResults& results) {
    const CrossRun& run = results.run;
    Names names;
    // Has to be complete before the first log is written, because a QSO may name any log of the
    // run, later ones included.
    for (const CrossLog& log : run.logs) {
        names.call.push_back(utf8_of(log.call));
        names.file.push_back(file_name_utf8(log.file));
        names.qsos.push_back(log.qsos.data());
    }
    JsonWriter json(file);
    begin_result_document(json, run.settings);
    json.key("logs");
    json.begin_array();
    // After the first, every log's object begins where the one before ended.
    if (!run.logs.empty()) log_json(json, run, names, 0);
    // Each part in a cache line of its own: threads that write side by side
    // would slow each other down.
    struct alignas(64) Part {
        std::string made;
        JsonWriter::Place end;
    };
    std::vector<Part> parts(kBatch);
    // Starts at 1, after the log already written. With 130 logs the batches begin at 1, 65 and 129
    // and hold 64, 64 and 1.
    for (std::size_t from = 1; from < run.logs.size(); from += kBatch) {
        const std::size_t count = std::min(kBatch, run.logs.size() - from);
        // Taken anew for each batch, once the batch before has been spliced in.
        const JsonWriter::Place start = json.place();
        // The threads only read the run, the names and the start, and each index writes to its own
        // part, so no lock is needed.
        for_each_index(count, [&](std::size_t i) {
            // The string is moved out and cleared so that the memory it gained in earlier batches
            // can be used again.
            std::string made = std::move(parts[i].made);
            made.clear();
            JsonWriter part(made, start);
            log_json(part, run, names, from + i);
            parts[i].end = part.place();
            parts[i].made = std::move(made);
        });
        // Splicing by index keeps the order of run.logs, whichever thread finished first.
        for (std::size_t i = 0; i < count; ++i) json.splice(parts[i].made, parts[i].end);
    }
    json.end_array();
    const CrossTotals& t = run.totals;
    json.key("totals");
    json.begin_object();
    json.member("logs", t.logs);
    json.member("used", t.used);
    json.member("qsos", t.qsos);
    // Duplicates and rejected lines are not among these, so the numbers need not add up to the QSO
    // total.
    for (const Verdict verdict : {VERDICT_OK, VERDICT_NIL, VERDICT_BUSTED_CALL, VERDICT_BAD_EXCHANGE,
                                  VERDICT_NO_LOG, VERDICT_UNIQUE})
        json.member(verdict_name(verdict), t.verdicts[verdict]);
    json.end_object();
    json.end_object();
}
