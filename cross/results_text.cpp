// results.txt, the ranking in fixed columns, and the check report of each
// used log.
#include <string>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "results.h"
#include "text_format.h"
#include "texts.h"
#include "version.h"

namespace {

// A figure right-aligned in its column, with a blank before it however wide
// it is: figures never run together.
std::string column(const std::string& figure, std::size_t width) { return " " + right(figure, width - 1); }

// Takes three columns of 6, 6 and 9, so 21 characters as long as the figures fit. The points
// before multiplication are left out here; figures() gives them in the check report.
std::string score_columns(const CrossScore& score) {
    return column(std::to_string(score.qsos), 6) + column(std::to_string(score.multipliers), 6) +
           column(std::to_string(score.score), 9);
}

// Builds one line of the check report. No blanks are added between the parts, so any spacing has
// to come from the texts themselves.
std::string figures(const ConsoleText& what, const CrossScore& score, const Settings& settings) {
    const auto say = [&](const ConsoleText& text) { return std::string(in_language(text, settings, false)); };
    return say(what) + say(texts::kReportQsos) + std::to_string(score.qsos) + say(texts::kReportPoints) +
           std::to_string(score.points) + say(texts::kReportMults) + std::to_string(score.multipliers) +
           say(texts::kReportScore) + std::to_string(score.score) + "\n";
}

}  // namespace

// Writes the ranking first, then sections for clocks, check logs, calls found and logs not used. A
// section's title goes out only when it has something to list, so an empty section leaves no trace
// in the file.
void write_results_txt(TextFile& file, const CrossResults& results) {
    const CrossRun& run = results.run;
    const Settings& settings = run.settings;
    const auto say = [&](const ConsoleText& text) { return std::string(in_language(text, settings, false)); };
    file.put("TALLOGA " + std::string(kProgramVersion) + "  " + contest_record(contest_variant(settings)).short_name +
             say(texts::kResultsCrossOf) + std::to_string(run.totals.logs) + say(texts::kResultsLogsUsed) +
             std::to_string(run.totals.used) + say(texts::kResultsLogsUsedEnd) + "\n");
    // What the log claims, the single run's check of it, and the final figures.
    const std::string heading = say(texts::kResultsHeading);
    for (const RankedLog& ranked : results.ranking) {
        const CrossLog& log = *ranked.log;
        // The title and heading are written where the ranking marks a new category, so the ranking
        // must keep the logs of one category together.
        if (ranked.starts_category)
            file.put("\n" + say(texts::kResultsCategory) + category_title(log, settings, false) + "\n" + heading);
        std::string line = right(std::to_string(ranked.rank), 4) + " " + left(log.call, 12);
        if (log.call.size() >= 12) line += ' ';
        // A negative stated score means the log claims none; a claim of 0 is printed. The nine
        // blanks are as wide as the column they replace, so the figures after them stay in place.
        line += log.stated_score >= 0 ? column(std::to_string(log.stated_score), 9) : std::string(9, ' ');
        line += score_columns(log.checked) + score_columns(log.final_score);
        line += column(std::to_string(count_of(log, VERDICT_NIL)), 6);
        line += column(std::to_string(count_of(log, VERDICT_BUSTED_CALL)), 6);
        line += column(std::to_string(count_of(log, VERDICT_BAD_EXCHANGE)), 6);
        // The file name comes after the fixed columns because its length varies. With a short call
        // and figures that fit, 4 + 1 + 12 + 9 + 21 + 21 + 18 + 7 characters make 93, and the name
        // follows two blanks later.
        line += column(signed_minutes(clock_offset(log)), 7) + "  " + file_name_cp932(log.file);
        const std::string mark = category_mark(log, settings, false);
        if (!mark.empty()) line += "  " + mark;
        file.put(line + "\n");
    }
    // A whole clock off is named: its QSOs were matched at the times put right.
    bool any_clock = false;
    for (const RankedLog& ranked : results.ranking) {
        const std::string clock = whole_clock_text(*ranked.log, settings, false);
        if (clock.empty()) continue;
        if (!any_clock) file.put("\n" + std::string(in_language(texts::kCrossClocks, settings, false)) + "\n");
        any_clock = true;
        file.put("     " + left(ranked.log->call, 12) + (ranked.log->call.size() >= 12 ? " " : "") + "  " + clock + "\n");
    }
    bool any_check_log = false;
    for (const CrossLog& log : run.logs) {
        // These are taken from the run's logs, so they stand in that order and not by rank.
        if (log.status != LOG_USED || !log.check_log) continue;
        if (!any_check_log) file.put("\n" + std::string(in_language(texts::kCrossCheckLogs, settings, false)) + "\n");
        any_check_log = true;
        file.put("     " + left(log.call, 12) + (log.call.size() >= 12 ? " " : "") + "  " + file_name_cp932(log.file) + "\n");
    }
    bool any_call_found = false;
    for (const CrossLog& log : run.logs) {
        // The status is not looked at here: a log that was not used is listed too if it has a
        // note.
        const std::string note = call_note(log, settings, false);
        if (note.empty()) continue;
        if (!any_call_found) file.put("\n" + std::string(in_language(texts::kCrossCallsFound, settings, false)) + "\n");
        any_call_found = true;
        file.put("  " + file_name_cp932(log.file) + "  " + note + "\n");
    }
    // The title depends on the total, the entries below on each log's status. Both must agree, or
    // entries would stand without their title.
    if (run.totals.not_used > 0) file.put("\n" + say(texts::kResultsNotUsed) + "\n");
    for (const CrossLog& log : run.logs) {
        if (log.status == LOG_USED) continue;
        std::string line = "  " + file_name_cp932(log.file) + "  ";
        // For a replaced log, replaced_by must be a valid index into run.logs, as it is used
        // without a check.
        if (log.status == LOG_REPLACED)
            line += say(texts::kResultsReplacedBy) + file_name_cp932(run.logs[static_cast<std::size_t>(log.replaced_by)].file);
        else
            line += say(texts::kResultsNotALog) + not_a_log_message(log, settings, false);
        file.put(line + "\n");
    }
}

// The log must belong to results.run: the evidence and miscopied entries are indexes into that
// run's logs and their QSOs. Unlike in results.txt, the titles of both QSO lists are written even
// when nothing follows.
void write_check_report(TextFile& file, const CrossResults& results, const CrossLog& log) {
    const CrossRun& run = results.run;
    const Settings& settings = run.settings;
    const auto say = [&](const ConsoleText& text) { return std::string(in_language(text, settings, false)); };
    std::string head = log.call + "  " + file_name_cp932(log.file) + " (" + log_format_name(log.format) + ")";
    if (log.category_rule || !log.category.empty())
        head += "  " + say(texts::kResultsCategory) + category_title(log, settings, false);
    // The area's code is looked up in the rules, so settings.rules must be set whenever a log has
    // a sent area.
    if (log.sent_area) head += say(texts::kReportSent) + std::string(code_text(*log.sent_area, *settings.rules));
    file.put(head + "\n");
    const std::string note = call_note(log, settings, false);
    if (!note.empty()) file.put(note + "\n");
    const std::string mark = category_mark(log, settings, false);
    if (!mark.empty()) file.put(mark + "\n");
    if (log.stated_score >= 0) file.put(say(texts::kReportClaimed) + std::to_string(log.stated_score) + "\n");
    file.put(figures(texts::kReportChecked, log.checked, settings));
    file.put(figures(texts::kReportFinal, log.final_score, settings));
    file.put(say(texts::kReportClock) + signed_minutes(clock_offset(log)) + say(texts::kReportClockEnd) + "\n");
    const std::string clock = whole_clock_text(log, settings, false);
    if (!clock.empty()) file.put(clock + "\n");
    file.put("\n" + say(texts::kCrossNotCounted) + "\n");
    for (const CrossQso& qso : log.qsos) {
        // The settings have a say in what is listed, not the verdict alone.
        if (!listed_as_removed(log, qso, settings)) continue;
        std::string text = say(texts::kReportLine) + std::to_string(qso.line) + ": " + std::string(qso_text(log, qso)) + "\n";
        text += "  " + verdict_word(qso.verdict, settings, false) + ": " + verdict_reason(results.run, log, qso, false);
        if (qso.right >= 0) text += "  " + say(texts::kCrossRight) + " " + right_text(run, qso);
        text += "\n";
        // A negative index means no evidence, and a unique QSO shows none even if it has an index.
        // With evidence_log 3 and evidence_qso -1, the line names the file of run.logs[3] and
        // stops there; with a QSO index it also quotes that record.
        if (qso.evidence_log >= 0 && qso.verdict != VERDICT_UNIQUE) {
            const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
            text += "  " + say(texts::kCrossEvidence) + " " + file_name_cp932(other.file);
            if (qso.evidence_qso >= 0) {
                const CrossQso& record = other.qsos[static_cast<std::size_t>(qso.evidence_qso)];
                text += " " + say(texts::kReportLine) + std::to_string(record.line) + ": " +
                        std::string(qso_text(other, record));
            }
            text += "\n";
        }
        file.put(text);
    }
    file.put("\n" + say(texts::kCrossMiscopied) + "\n");
    // Each pair is a log index and a QSO index within that log. The record belongs to the other
    // station, so the call, file, line and verdict printed are all from its log, not from the one
    // this report is for.
    for (const auto& [other_log, other_qso] : log.miscopied) {
        const CrossLog& other = run.logs[static_cast<std::size_t>(other_log)];
        const CrossQso& qso = other.qsos[static_cast<std::size_t>(other_qso)];
        file.put(other.call + "  " + file_name_cp932(other.file) + " " + say(texts::kReportLine) +
                 std::to_string(qso.line) + ": " + std::string(qso_text(other, qso)) + "\n  " +
                 verdict_word(qso.verdict, settings, false) + "  " +
                 say(texts::kCrossRight) + " " + right_text(run, qso) + "\n");
    }
}
