// The sponsor cross-check (-CROSS DIR): every log of a contest read as a
// single run reads it, each QSO matched against the other side's log, the
// verdicts and final scores written into DIR-results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "contest.h"
#include "settings.h"

struct ConsoleText;
class ResultFolder;

enum Verdict : std::uint8_t {
    VERDICT_NONE,  // not judged yet
    VERDICT_OK,
    VERDICT_BAD_EXCHANGE,
    VERDICT_BUSTED_CALL,
    VERDICT_NIL,
    VERDICT_NO_LOG,
    VERDICT_UNIQUE,
    VERDICT_DUPE,      // the single run's DUPE!!
    VERDICT_REJECTED,  // any other reason of the single run
};
inline constexpr int kVerdictCount = 9;

// The verdict as the JSON result names it ("ok", "busted_call", ...).
const char* verdict_name(Verdict verdict);
// Whether a QSO with the verdict counts for the final score; where the rules
// count only confirmed QSOs, no_log and unique do not.
bool verdict_counts(Verdict verdict, bool confirmed_only = false);

enum LineState : std::uint8_t { LINE_ACCEPTED, LINE_DUPE, LINE_REJECTED };

inline constexpr std::uint8_t kNoArea = 0xff;
// A record's band where its band field names none of the contest's: kept
// in a byte, as the record is one of hundreds of thousands.
inline constexpr std::int8_t kNoBand = -1;

// One QSO line of a log, kept whatever the single run made of it. Laid out
// without holes: a contest has hundreds of thousands of them.
struct CrossQso {
    char call[11];      // the call as logged, blanks removed
    char base[11];      // its base call, empty when it has none
    char time[5];       // HHMM as checked (JST), blanks removed
    char received[3];   // the area code as logged, blanks removed
    char band_text[5];  // the band as logged, blanks removed
    std::int8_t band;     // within the contest, or kNoBand
    std::uint8_t area;    // index of the received area, or kNoArea
    std::uint8_t points;
    LineState state;
    Verdict verdict;
    bool evidence_taken;    // this record already shows one busted call
    std::int16_t minutes;   // since the contest's start, or below 0 for no time
    std::uint16_t text_size;
    std::uint8_t sent;  // index of the area its row says was sent, or kNoArea
    std::uint32_t base_hash;  // of the base call, to find its records fast
    std::uint32_t line;       // physical line number, from 1
    std::uint32_t text_at;    // the line as read, in the log's texts
    std::int32_t partner_log;  // the matched record, or -1
    std::int32_t partner_qso;
    std::int32_t evidence_log;  // the record that shows a verdict, or -1
    std::int32_t evidence_qso;
    std::int32_t right;  // index into CrossRun::rights of the right call or area, or -1
    const char* reason;  // the single run's reason word of a rejected line
};

// A record's place in a log's order by station: a hash of its base call and
// band, and its QSO.
struct StationSlot {
    std::uint32_t key;
    std::uint32_t qso;
};

// How a used log came into its category among the rules'.
enum CategoryFit : std::uint8_t {
    CATEGORY_STATED,      // what it states puts it there
    CATEGORY_NOT_STATED,  // it states none: the category for such logs
    CATEGORY_UNKNOWN,     // what it states fits no category: there too
};

enum LogStatus : std::uint8_t { LOG_USED, LOG_REPLACED, LOG_NOT_A_LOG };

// Where a log's own call comes from: as stated (or its file's name), or from
// what its partners logged, for a log that states none, one that is no
// call, or one a single edit from theirs.
enum CallSource : std::uint8_t { CALL_STATED, CALL_NONE_STATED, CALL_NOT_A_CALL, CALL_ONE_EDIT };

struct CrossScore {
    int qsos = 0, points = 0, multipliers = 0;
    std::int64_t score = 0;  // points times multipliers, past 32 bits
};

struct CrossLog {
    std::string file;  // the name inside DIR
    long long mtime = 0;
    LogStatus status = LOG_NOT_A_LOG;
    // Why it is not a log: the single run's message, after the file's name
    // when message_after_name.
    const ConsoleText* message = nullptr;
    bool message_after_name = false;
    bool listed_as_other = false;  // a FIFO, device or socket, never opened
    LogFormat format = FIXED_NARROW;
    std::string call;  // own call as stated, or from the file name, or from the partners
    CallSource call_source = CALL_STATED;
    std::string stated_call;  // the call before the partners' logs showed another, or ""
    int call_partners = 0;    // of those: the partners with a log, and those showing the call
    int call_votes = 0;
    std::string base;
    std::uint32_t base_hash = 0;
    std::string category;  // as stated
    // Its category among the rules' (nullptr where they have none: then
    // the category is its text), and how it came there.
    const CategoryRule* category_rule = nullptr;
    CategoryFit category_fit = CATEGORY_STATED;
    bool check_log = false;  // sent to help the check: its QSOs are evidence, it is never ranked
    std::optional<int> sent_area;  // own sent exchange, stated or from what others received
    bool sent_stated = false;
    int offset = 0;  // minutes its clock runs ahead
    int year = 0;    // of the contest day its own dates give (or -DATE='s); 0 for a log without dates
    // Minutes its QSOs were moved by when it was read again, a whole clock
    // found off; offset is then what is left beyond them.
    int clock_shift = 0;
    bool times_utc = false;  // its format or its rows gave the times as UTC
    int replaced_by = -1;
    std::vector<CrossQso> qsos;
    std::string texts;  // every QSO line as read
    // The QSOs with a base call, band and time: by key, base, band, minutes.
    std::vector<StationSlot> by_station;
    CrossScore checked, final_score;  // as a single run checks it, and after the cross-check
    std::int64_t stated_score = -1;   // the score the log claims (summary sheet, CLAIMED-SCORE:), or -1
    // QSOs of other logs that miscopied this station: log and QSO.
    std::vector<std::pair<std::int32_t, std::int32_t>> miscopied;
};

struct CrossTotals {
    int logs = 0, used = 0, qsos = 0;
    int verdicts[kVerdictCount] = {};
    int not_used = 0;
};

struct CrossRun {
    const Settings& settings;
    std::string dir;          // DIR, without a trailing separator
    std::string results_dir;  // DIR-results
    std::vector<CrossLog> logs;  // in file-name order
    std::vector<std::string> rights;
    CrossTotals totals;
};

// Whether a QSO is on a band that its log's entry counts: every band, or a
// single-band category's own. A QSO off it stays evidence for the partner.
inline bool on_entry_band(const CrossLog& log, const CrossQso& qso) {
    return !log.category_rule || log.category_rule->band < 0 || qso.band == log.category_rule->band;
}

// Minutes the log's clock runs ahead of the others': what its second reading
// took out and what is left.
inline int clock_offset(const CrossLog& log) { return log.offset - log.clock_shift; }
// How far a clock may be off and still be found QSO by QSO; a log off by
// more (an hour, UTC for JST, up to 12 hours) is a whole clock off.
inline constexpr int kOffsetSearch = 40;
inline bool whole_clock_off(const CrossLog& log) {
    const int offset = clock_offset(log);
    return offset > kOffsetSearch || offset < -kOffsetSearch;
}
// Minutes apart on a clock face, from 12 h behind to just under 12 h ahead:
// a clock hours off puts the QSOs after midnight on the day before.
inline int around_the_clock(int minutes) {
    int d = minutes % kMinutesPerDay;
    if (d < -kMinutesPerDay / 2) d += kMinutesPerDay;
    if (d >= kMinutesPerDay / 2) d -= kMinutesPerDay;
    return d;
}

// The line of a QSO as read.
inline std::string_view qso_text(const CrossLog& log, const CrossQso& qso) {
    return std::string_view(log.texts).substr(qso.text_at, qso.text_size);
}

// A hash of a base call, the same for equal calls.
std::uint32_t call_hash(const char* call);

// Asks for memory that a loop reads a few turns later: the records of a
// contest are far too many to stay in the cache, and a turn waits for
// little else.
inline void prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// ---- threads (cross_threads.cpp)

// Calls work(i) for every i below count, spread over the usable cores; work
// must touch nothing that another i touches. The first exception that work
// throws is thrown again here, after every thread has ended.
void for_each_index(std::size_t count, const std::function<void(std::size_t)>& work);

// ---- reading (cross_read.cpp)

// Whether an own call is a call: 3 to 10 capital letters and digits, at
// least one of each, then any "/" designators of letters and digits.
bool is_station_call(std::string_view call);
// Gives the log the call, its base and the base's hash.
void set_own_call(CrossLog& log, const std::string& call);
// Whether one file name comes before another in natural order: the part
// before the first dot first ("X" before "X-v2"), numbers by value ("v2"
// before "v10").
bool name_before(std::string_view a, std::string_view b);

// Test seams: log_read is called after each log is read, with its path,
// before the file is looked at again for changes; folder_opened once the
// results folder is open, before anything is written in it.
struct CrossHooks {
    void (*log_read)(const std::string& path) = nullptr;
    void (*folder_opened)() = nullptr;
};
void set_cross_hooks(const CrossHooks* hooks);
const CrossHooks* cross_hooks();  // nullptr when none are set

// Lists the files directly in DIR, dot names left out: false when DIR cannot
// be listed.
bool list_cross_logs(CrossRun& run);
// Reads every log listed as a single run would read and check it, without a
// word on the console; show_progress is called after each file.
void read_cross_logs(CrossRun& run, void (*show_progress)(const CrossRun& run, std::size_t done));
// The year of the first log in the folder's order that has dates, among its
// first few logs; 0 when none has. Hooks are not told of these readings.
int first_dated_year(const CrossRun& run);
// The year that chooses the era of the whole run, from the years of the
// logs read: sponsor_rules_year's.
int cross_rules_year(const CrossRun& run);
// Who sent each log: a log that states no call, one that is no call, or one
// a single edit from the call its partners logged at its times, is that
// station's where their logs show it clearly; one that is no call and is
// not shown so is listed as not a log.
void identify_senders(CrossRun& run);
// Reads a used log again with every QSO's time moved by shift minutes: false,
// and the log as it was, when the second reading differs in more than its
// times or fails.
bool reread_cross_log(const CrossRun& run, CrossLog& log, int shift);
// Of two or more files for one station, the later (modification time, then
// more QSOs, then the later name) is used and the others are replaced.
void choose_cross_logs(CrossRun& run);

// ---- matching (cross_match.cpp)

// Clock offsets, matches, verdicts, the others who miscopied each station,
// the claimed and final scores and the totals. The logs are placed in their
// categories before (place_cross_logs): a single-band entry's final score
// counts its own band only.
void match_cross_logs(CrossRun& run);
// Whether two calls are one edit apart: a character changed, added or
// dropped, or two neighbours swapped.
bool one_edit_apart(std::string_view a, std::string_view b);
// The scores of the QSOs that are accepted, or of those that count: with a
// verdict that counts, on the entry's band.
CrossScore cross_score(const CrossLog& log, bool final_count, const Settings& settings);

// ---- categories (cross_categories.cpp)

// Each used log's category, and whether it is a check log: by the rules'
// categories where they have them, else as the log states it; CHECKLOG
// among its category's words, a check-log category or a call that begins
// with one of the rules' check-log prefixes makes it one.
void place_cross_logs(CrossRun& run);

// ---- results (cross_results.cpp)

// The result files in the open results folder, each with its "Writing ...
// Done." line: true when all were written.
bool write_cross_results(CrossRun& run, const ResultFolder& folder);

// ---- the run (cross_run.cpp)

// The whole sponsor run on the folder that settings.log_name names: false
// after an early end or when a result file could not be written.
bool run_cross_check(Settings& settings);
