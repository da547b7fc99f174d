// Inside cross/: what each result format writes, and what the formats share.
// The writer (cross_results.cpp) opens the files, asks and writes in order;
// each format is a file of its own: results_text.cpp (results.txt and the
// check reports), results_csv.cpp, results_json.cpp, results_html.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console_text.h"
#include "cross.h"

class TextFile;

// A used log in the order of the results, with its rank in its category:
// from 1, logs of one final score sharing the rank of the first of them.
struct RankedLog {
    const CrossLog* log;
    int rank;
    bool starts_category;
};

// What every format is given: the run, and the ranks, counted once.
struct CrossResults {
    const CrossRun& run;
    std::vector<RankedLog> ranking;
};

// The used logs per category (categories by name), check logs left out,
// each ranked by final score; equal scores share a rank, and are listed by
// claimed score, then call.
std::vector<RankedLog> rank_logs(const CrossRun& run);

// ---- what the formats share (results_common.cpp)

// A text in the console's language, as CP932 bytes or as UTF-8.
inline std::string_view in_language(const ConsoleText& text, const Settings& settings, bool utf8) {
    return text_form(text, utf8, settings.console.english);
}
// A used log's category: the rules' code, else the text the log states.
std::string category_code(const CrossLog& log);
// As a heading names it: the code and the category's name in the language,
// else the stated text; "-" for none.
std::string category_title(const CrossLog& log, const Settings& settings, bool utf8);
// Why a log is in the rules' category it did not state; "" when it stated it.
std::string category_mark(const CrossLog& log, const Settings& settings, bool utf8);
// The single run's message for a file that is not a log.
std::string not_a_log_message(const CrossLog& log, const Settings& settings, bool utf8);
// Whether a used log's call is the one its partners' logs show, not the one
// it states.
inline bool call_corrected(const CrossLog& log) { return log.status != LOG_NOT_A_LOG && log.call_source != CALL_STATED; }
// Why a call was corrected, as results.json and results.csv name it
// ("none_stated", "not_a_call", "one_edit"); "" for one as stated.
const char* call_correction_name(const CrossLog& log);
// The call a corrected log states, as the results may show it: printable
// ASCII, "?" for the rest, cut; "" where it states none.
std::string stated_call_text(const CrossLog& log);
// Where a log's own call came from when the other logs gave it, or "".
std::string call_note(const CrossLog& log, const Settings& settings, bool utf8);
// The reason a check report or a page gives for a verdict of a QSO of the
// log; a nil tells what the other log holds nearest, where it holds anything.
std::string verdict_reason(const CrossRun& run, const CrossLog& log, const CrossQso& qso, bool utf8);
// What a whole clock off is, as the check report and results.txt name it
// ("clock 9 h behind: the log is in UTC"); "" for a clock near the others'.
std::string whole_clock_text(const CrossLog& log, const Settings& settings, bool utf8);
// A verdict as the check reports and pages name it: the JSON result's word
// in English, a Japanese one otherwise.
std::string verdict_word(Verdict verdict, const Settings& settings, bool utf8);
// The right call or area of a verdict, or "".
std::string right_text(const CrossRun& run, const CrossQso& qso);
// Minutes with their sign, "+" before those above 0.
std::string signed_minutes(int minutes);
int count_of(const CrossLog& log, Verdict verdict);
// Whether a QSO that would count is left out by the entry's band.
bool off_entry_band(const CrossLog& log, const CrossQso& qso, const Settings& settings);
// Whether a QSO of the log is listed among those not counted.
bool listed_as_removed(const CrossLog& log, const CrossQso& qso, const Settings& settings);
// The check report's name: the call, "/" written "_".
std::string report_name(const std::string& call);
// The page of a used log, beside its check report.
std::string page_name(const std::string& call);

// ---- the formats

void write_results_txt(TextFile& file, const CrossResults& results);
void write_check_report(TextFile& file, const CrossResults& results, const CrossLog& log);
void write_results_csv(TextFile& file, const CrossResults& results);
void write_results_json(TextFile& file, const CrossResults& results);
void write_index_page(TextFile& file, const CrossResults& results);
void write_entrant_page(TextFile& file, const CrossResults& results, const CrossLog& log);
