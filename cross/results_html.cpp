// The pages of -HTML: index.html, the ranking, and one page per used log.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "report.h"
#include "results.h"
#include "texts.h"

namespace {

// Writes the index page, with a ranking table for each category and lists of the logs outside it,
// and the page of a single log with its QSOs not counted and those that others miscopied.
// Everything goes straight through an HtmlWriter, whose close names no element, so each open must
// be paired by count and in order. The table helpers split that pairing: one function opens a
// table, its caller fills in rows, and close_table ends it. Text from the logs is CP932 and is
// converted before it is written, while the page's own texts are asked for in UTF-8. Both pages
// leave the body open for the footer and end with finish.
void head_cells(HtmlWriter& html, std::initializer_list<std::string_view> heads) {
    html.open("tr");
    for (std::string_view head : heads) html.leaf("th", head);
    html.close();
}

// Three cells, in the order of the three score heads on the index page. A cell added here needs a
// head in both head rows there.
void score_cells(HtmlWriter& html, const CrossScore& score) {
    html.leaf("td", std::to_string(score.qsos));
    html.leaf("td", std::to_string(score.multipliers));
    html.leaf("td", std::to_string(score.score));
}

// A table of findings up to its body: in a scrolling box, with its heads.
void open_findings(HtmlWriter& html, const char* id, std::initializer_list<std::string_view> heads) {
    // Leaves the div, the table and the tbody open, in that order, for close_table. The thead is
    // closed again before the body begins.
    html.open("div", {{"class", "scroll"}});
    html.open("table", {{"class", "findings"}, {"id", id}});
    html.open("thead");
    head_cells(html, heads);
    html.close();
    html.open("tbody");
}

// The body, the table and its box.
void close_table(HtmlWriter& html) {
    // Three closes for tbody, table and div. The ranking tables of the index page nest the same
    // three elements and are closed here too, so a change of nesting must be made in both places.
    html.close();
    html.close();
    html.close();
}

// One QSO with the line as read: its number and text.
void line_cell(HtmlWriter& html, const CrossLog& log, const CrossQso& qso) {
    // Fills two columns. The QSO must belong to the log passed with it, since the text is looked
    // up in that log.
    html.leaf("td", {{"class", "num"}}, std::to_string(qso.line));
    html.open("td");
    html.leaf("code", cp932_to_utf8(qso_text(log, qso)));
    html.close();
}

}  // namespace

void write_index_page(TextFile& file, const CrossResults& results) {
    const CrossRun& run = results.run;
    const Settings& settings = run.settings;
    // The fixed true asks for UTF-8 whatever the console uses; the settings decide only the
    // language.
    const auto say = [&](const ConsoleText& text) { return in_language(text, settings, true); };
    HtmlWriter html(file, settings.console.english ? "en" : "ja");
    // The bytes are an en dash in UTF-8. The space after them also ends the last hex escape, which
    // would otherwise take in a following hex digit.
    const std::string title = std::string(contest_record(contest_variant(settings)).title) + " \xe2\x80\x93 " +
                              std::string(say(texts::kPageCrossTitle));
    write_page_head(html, title);
    html.open("body");
    html.open("header");
    html.leaf("h1", title);
    html.open("dl", {{"class", "facts"}});
    const std::pair<const ConsoleText*, int> facts[] = {
        {&texts::kPageLog, run.totals.logs}, {&texts::kPageLogsUsed, run.totals.used}, {&texts::kPageQsos, run.totals.qsos}};
    for (const auto& [term, value] : facts) {
        html.open("div");
        html.leaf("dt", say(*term));
        html.leaf("dd", std::to_string(value));
        html.close();
    }
    html.close();
    html.close();
    html.open("main");
    // Depends on rank_logs having put the logs of a category side by side: a table begins at each
    // starts_category and runs until the next one.
    for (const RankedLog& ranked : results.ranking) {
        const CrossLog& log = *ranked.log;
        if (ranked.starts_category) {
            // The table before is closed when a new category begins. The first category has none
            // before it, and closing there would end main instead.
            if (&ranked != &results.ranking.front()) close_table(html);
            html.leaf("h2", std::string(say(texts::kPageCategory)) + " " + category_title(log, settings, true));
            html.open("div", {{"class", "scroll"}});
            html.open("table", {{"class", "ranking"}});
            html.open("thead");
            // Both head rows and the rows below have 14 cells. The empty heads hold the columns in
            // line, as the checked and the final score take three columns each.
            head_cells(html, {say(texts::kPageRank), say(texts::kPageCall), say(texts::kPageClaimedHead),
                              say(texts::kPageCheckedHead), "", "", say(texts::kPageFinalHead), "", "", "NIL",
                              say(texts::kPageBusted), say(texts::kPageBadExchange), say(texts::kPageClock),
                              say(texts::kPageLog)});
            head_cells(html, {"", "", say(texts::kPageScore), say(texts::kPageQsos), say(texts::kPageMultsHead),
                              say(texts::kPageScore), say(texts::kPageQsos), say(texts::kPageMultsHead),
                              say(texts::kPageScore), "", "", "", "", ""});
            html.close();
            html.open("tbody");
        }
        html.open("tr");
        html.leaf("td", std::to_string(ranked.rank));
        html.open("td");
        html.leaf("a", {{"href", page_name(log.call)}}, cp932_to_utf8(log.call));
        html.close();
        // A negative score means that the log claimed none and leaves the cell empty, while a
        // claimed 0 is shown as 0.
        html.leaf("td", log.stated_score >= 0 ? std::to_string(log.stated_score) : std::string());
        score_cells(html, log.checked);
        score_cells(html, log.final_score);
        for (const Verdict verdict : {VERDICT_NIL, VERDICT_BUSTED_CALL, VERDICT_BAD_EXCHANGE})
            html.leaf("td", std::to_string(count_of(log, verdict)));
        html.leaf("td", signed_minutes(clock_offset(log)));
        // The last cell holds more than the file's name: the mark on the category and the note on
        // a corrected call follow it where there are any.
        html.open("td");
        html.text(file_name_utf8(log.file));
        const std::string mark = category_mark(log, settings, true);
        if (!mark.empty()) html.leaf("span", {{"class", "first"}}, mark);
        const std::string note = call_note(log, settings, true);
        if (!note.empty()) html.leaf("span", {{"class", "first"}}, note);
        html.close();
        html.close();
    }
    // Closes the table of the last category, which no later category closes. With an empty ranking
    // no table was opened, and closing would upset the nesting.
    if (!results.ranking.empty()) close_table(html);
    // Check logs are used but not ranked, so this list is where the index links to their pages.
    // The test keeps the heading away when there are none, and must match the one in the loop.
    if (std::any_of(run.logs.begin(), run.logs.end(),
                    [](const CrossLog& log) { return log.status == LOG_USED && log.check_log; })) {
        html.leaf("h2", say(texts::kCrossCheckLogs));
        html.open("ul", {{"id", "check-logs"}});
        for (const CrossLog& log : run.logs) {
            if (log.status != LOG_USED || !log.check_log) continue;
            html.open("li");
            html.leaf("a", {{"href", page_name(log.call)}}, cp932_to_utf8(log.call));
            html.text(" " + file_name_utf8(log.file));
            html.close();
        }
        html.close();
    }
    // The heading hangs on the total, the entries on each log's status, so the two must agree or
    // the list comes out empty or missing.
    if (run.totals.not_used > 0) {
        html.leaf("h2", say(texts::kPageNotUsed));
        html.open("ul");
        for (const CrossLog& log : run.logs) {
            if (log.status == LOG_USED) continue;
            std::string line = file_name_utf8(log.file) + ": ";
            // replaced_by is an index into run.logs and is read only under this status. The other
            // logs that reach this point must have a message.
            if (log.status == LOG_REPLACED)
                line += std::string(say(texts::kPageReplacedBy)) +
                        file_name_utf8(run.logs[static_cast<std::size_t>(log.replaced_by)].file);
            else
                line += not_a_log_message(log, settings, true);
            html.leaf("li", line);
        }
        html.close();
    }
    // Closes main; the body is still open when the footer is written.
    html.close();
    write_page_footer(html);
    html.finish();
}

// The log must belong to results.run, because its evidence and its miscopied pairs are indexes
// into that run's logs.
void write_entrant_page(TextFile& file, const CrossResults& results, const CrossLog& log) {
    const CrossRun& run = results.run;
    const Settings& settings = run.settings;
    const auto say = [&](const ConsoleText& text) { return in_language(text, settings, true); };
    HtmlWriter html(file, settings.console.english ? "en" : "ja");
    const std::string call = cp932_to_utf8(log.call);
    write_page_head(html, call + " \xe2\x80\x93 " + std::string(say(texts::kPageCrossTitle)));
    html.open("body");
    html.open("header");
    html.open("p");
    // A relative link, so the index must lie in the same directory as this page.
    html.leaf("a", {{"href", "index.html"}}, say(texts::kPageAllResults));
    html.close();
    html.leaf("h1", call);
    html.open("dl", {{"class", "facts"}});
    const auto fact = [&](const ConsoleText& term, const std::string& value) {
        html.open("div");
        html.leaf("dt", say(term));
        html.leaf("dd", value);
        html.close();
    };
    fact(texts::kPageLog, file_name_utf8(log.file) + " (" + log_format_name(log.format) + ")");
    const std::string note = call_note(log, settings, true);
    if (!note.empty()) fact(texts::kPageCall, note);
    // Left out when there is neither a rule nor a stated text, as the title would be only "-".
    if (log.category_rule || !log.category.empty()) {
        const std::string mark = category_mark(log, settings, true);
        fact(texts::kPageCategory, category_title(log, settings, true) + (mark.empty() ? "" : " (" + mark + ")"));
    }
    fact(texts::kPageClock, signed_minutes(clock_offset(log)));
    html.close();
    html.open("p", {{"class", "score"}});
    html.leaf("span", {{"class", "figure"}, {"id", "score"}}, std::to_string(log.final_score.score));
    // Shows how the score came about, such as 120 points × 15 = 1800. The product is the stored
    // score and is not worked out here, and the claimed score follows only if the log had one.
    html.leaf("span", std::string(say(texts::kPageFinalScore)) + ": " + std::to_string(log.final_score.points) + " " +
                          std::string(say(texts::kPagePoints)) + " \xc3\x97 " +
                          std::to_string(log.final_score.multipliers) + " " + std::string(say(texts::kPageMults)) +
                          " = " + std::to_string(log.final_score.score) +
                          (log.stated_score >= 0 ? "; " + std::string(say(texts::kPageClaimed)) + ": " +
                                                       std::to_string(log.stated_score)
                                                 : std::string()));
    html.close();
    html.close();
    html.open("main");
    html.leaf("h2", say(texts::kCrossNotCounted));
    // The same test as in the loop below, so that a table is opened only if it will get a row.
    // Change both together.
    if (std::none_of(log.qsos.begin(), log.qsos.end(),
                     [&](const CrossQso& qso) { return listed_as_removed(log, qso, settings); })) {
        html.leaf("p", say(texts::kPageNoneRemoved));
    } else {
        open_findings(html, "removed",
                      {say(texts::kPageLine), say(texts::kPageAsRead), say(texts::kPageVerdict), say(texts::kPageWhy)});
        for (const CrossQso& qso : log.qsos) {
            if (!listed_as_removed(log, qso, settings)) continue;
            // The id lets a link lead to a single line, as in "line-12".
            html.open("tr", {{"id", "line-" + std::to_string(qso.line)}});
            line_cell(html, log, qso);
            html.open("td");
            html.leaf("code", {{"class", "word"}}, verdict_word(qso.verdict, settings, true));
            html.close();
            html.open("td");
            html.text(verdict_reason(run, log, qso, true));
            if (qso.right >= 0)
                html.leaf("span", {{"class", "first"}},
                          std::string(say(texts::kCrossRight)) + " " +
                              cp932_to_utf8(run.rights[static_cast<std::size_t>(qso.right)]));
            // A unique QSO may carry evidence too, but it is not shown as such.
            if (qso.evidence_log >= 0 && qso.verdict != VERDICT_UNIQUE) {
                const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
                std::string evidence = std::string(say(texts::kCrossEvidence)) + " " + file_name_utf8(other.file);
                // Evidence may name a log without a record in it. Then only the file is given, as
                // there is no line to quote.
                if (qso.evidence_qso >= 0) {
                    const CrossQso& record = other.qsos[static_cast<std::size_t>(qso.evidence_qso)];
                    evidence += " " + std::string(say(texts::kPageLine)) + " " + std::to_string(record.line) + ": ";
                    // Opened by hand rather than written as a leaf because it holds both plain
                    // text and a code element.
                    html.open("span", {{"class", "first"}});
                    html.text(evidence);
                    html.leaf("code", cp932_to_utf8(qso_text(other, record)));
                    html.close();
                } else {
                    html.leaf("span", {{"class", "first"}}, evidence);
                }
            }
            html.close();
            html.close();
        }
        close_table(html);
    }
    html.leaf("h2", say(texts::kCrossMiscopied));
    if (log.miscopied.empty()) {
        html.leaf("p", say(texts::kPageNoMiscopied));
    } else {
        open_findings(html, "miscopied",
                      {say(texts::kPageCall), say(texts::kPageLine), say(texts::kPageAsRead), say(texts::kPageVerdict)});
        // Each pair is a log's index and the index of a QSO in it. These are lines of other logs,
        // judged there, and not of the log this page is for.
        for (const auto& [other_log, other_qso] : log.miscopied) {
            const CrossLog& other = run.logs[static_cast<std::size_t>(other_log)];
            const CrossQso& qso = other.qsos[static_cast<std::size_t>(other_qso)];
            html.open("tr");
            html.open("td");
            html.leaf("a", {{"href", page_name(other.call)}}, cp932_to_utf8(other.call));
            html.close();
            // Takes the other log, not this page's: the line number and its text are found in the
            // file that holds the QSO.
            line_cell(html, other, qso);
            html.open("td");
            html.leaf("code", {{"class", "word"}}, verdict_word(qso.verdict, settings, true));
            html.close();
            html.close();
        }
        close_table(html);
    }
    html.close();
    write_page_footer(html);
    html.finish();
}
