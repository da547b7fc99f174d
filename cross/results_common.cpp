// What the cross-check's result formats share: the ranks, texts in the
// console's language, names and reasons.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "contest.h"
#include "platform.h"
#include "read.h"
#include "results.h"
#include "texts.h"

namespace {

// Picks and sorts the logs to be ranked, and turns what a run stores about logs and QSOs into the
// texts and file names that the result writers print. The text functions take the language from
// the settings and the encoding from the utf8 flag, while category_code and right_text hand back
// stored text that a UTF-8 writer must still convert. An empty string from the notes, marks and
// reasons means there is nothing to show. QSO evidence is held as indexes into run.logs and the
// qsos of the log found there, with a negative index for none, so those vectors must keep their
// order.
bool same_category_as(const CrossLog& a, const CrossLog& b) {
    // Rules are compared by address. The stated text parts only logs without a rule, so two logs
    // that worded the same rule's category differently still stand in one category.
    return a.category_rule == b.category_rule && (a.category_rule || a.category == b.category);
}

}  // namespace

std::string category_code(const CrossLog& log) { return log.category_rule ? log.category_rule->code : log.category; }

// The heading of a category. Without a rule it is the text the log stated, kept as CP932 or
// converted, and "-" where the log stated nothing.
std::string category_title(const CrossLog& log, const Settings& settings, bool utf8) {
    if (!log.category_rule) {
        if (log.category.empty()) return "-";
        return utf8 ? cp932_to_utf8(log.category) : log.category;
    }
    const CategoryRule& rule = *log.category_rule;
    // The English name serves both encodings; only the Japanese one is held in two spellings.
    return rule.code + " " + (settings.console.english ? rule.name_en : utf8 ? rule.name : rule.name_sjis);
}

// Empty for a log without a rule, or one whose stated category fitted. For a category that was
// stated but did not fit, the stated text follows the message so that a reader can see what was
// written.
std::string category_mark(const CrossLog& log, const Settings& settings, bool utf8) {
    if (!log.category_rule || log.category_fit == CATEGORY_STATED) return {};
    if (log.category_fit == CATEGORY_NOT_STATED) return std::string(in_language(texts::kCrossCategoryNotStated, settings, utf8));
    return std::string(in_language(texts::kCrossCategoryUnknown, settings, utf8)) +
           (utf8 ? cp932_to_utf8(log.category) : log.category);
}

// Returns pointers into run.logs, so the run must outlive the ranking and its logs must not move.
// Replaced logs, files that are no logs and check logs get no rank.
std::vector<RankedLog> rank_logs(const CrossRun& run) {
    std::vector<const CrossLog*> order;
    for (const CrossLog& log : run.logs)
        if (log.status == LOG_USED && !log.check_log) order.push_back(&log);
    // The rules' categories in their order; else the stated texts by name.
    std::sort(order.begin(), order.end(), [](const CrossLog* x, const CrossLog* y) {
        // Address order is the rules' order only while the rules lie in one array. std::less gives
        // a total order over pointers even where plain < would not.
        if (x->category_rule != y->category_rule) return std::less<const CategoryRule*>()(x->category_rule, y->category_rule);
        if (!x->category_rule && x->category != y->category) return x->category < y->category;
        if (x->final_score.score != y->final_score.score) return x->final_score.score > y->final_score.score;
        // The checked score and then the call settle the order of logs with equal final scores, so
        // the output does not vary, but they do not part their ranks.
        if (x->checked.score != y->checked.score) return x->checked.score > y->checked.score;
        return x->call < y->call;
    });
    std::vector<RankedLog> ranking;
    ranking.reserve(order.size());
    int place = 0;  // in the category, from 1
    for (const CrossLog* log : order) {
        const bool same_category = !ranking.empty() && same_category_as(*ranking.back().log, *log);
        // The place goes up for tied logs too, and a tied log takes over the rank before it. Final
        // scores 100, 90, 90, 80 have places 1, 2, 3, 4 and get ranks 1, 2, 2, 4.
        place = same_category ? place + 1 : 1;
        const bool tie = same_category && ranking.back().log->final_score.score == log->final_score.score;
        ranking.push_back({log, tie ? ranking.back().rank : place, !same_category});
    }
    return ranking;
}

// Fixed words for the CSV and JSON results, the same in either language. Empty for a log whose
// call was not corrected.
const char* call_correction_name(const CrossLog& log) {
    if (!call_corrected(log)) return "";
    switch (log.call_source) {
    case CALL_ONE_EDIT: return "one_edit";
    case CALL_NOT_A_CALL: return "not_a_call";
    default: return "none_stated";
    }
}

std::string stated_call_text(const CrossLog& log) {
    // Of a log that states none, stated_call is what its file's name gave.
    if (!call_corrected(log) || log.call_source == CALL_NONE_STATED) return "";
    // A stated call that is no call may hold anything.
    std::string stated;
    // At most 20 bytes are kept, and each byte outside printable ASCII becomes a '?', so a
    // two-byte character may give two. The result is plain ASCII and needs no conversion in any
    // output.
    for (const char c : log.stated_call.substr(0, 20)) stated += c >= ' ' && c <= '~' ? c : '?';
    return stated;
}

// Builds one sentence out of text pieces: what was stated, the call used instead, then how many
// partners there were and how many of them showed that call.
std::string call_note(const CrossLog& log, const Settings& settings, bool utf8) {
    if (!call_corrected(log)) return "";
    const auto say = [&](const ConsoleText& text) { return std::string(in_language(text, settings, utf8)); };
    const std::string stated = stated_call_text(log);
    std::string text;
    switch (log.call_source) {
    case CALL_ONE_EDIT:
        text = say(texts::kCrossCallStated) + stated + say(texts::kCrossCallOneEdit) + log.call +
               say(texts::kCrossCallOneEditEnd);
        break;
    case CALL_NOT_A_CALL:
        text = say(texts::kCrossCallStated) + stated + say(texts::kCrossCallNotACall) + log.call +
               say(texts::kCrossCallShownEnd);
        break;
    default: text = say(texts::kCrossCallNoneStated) + log.call + say(texts::kCrossCallShownEnd); break;
    }
    return text + say(texts::kCrossCallPartners) + std::to_string(log.call_partners) + say(texts::kCrossCallShowing) +
           std::to_string(log.call_votes) + say(texts::kCrossCallCountEnd);
}

// Only for a log that has a message set, as it is dereferenced unchecked; the writers call it for
// files that are no logs.
std::string not_a_log_message(const CrossLog& log, const Settings& settings, bool utf8) {
    std::string text;
    if (log.message_after_name) text = utf8 ? file_name_utf8(log.file) : file_name_cp932(log.file);
    return text.append(in_language(*log.message, settings, utf8));
}

std::string verdict_reason(const CrossRun& run, const CrossLog& log, const CrossQso& qso, bool utf8) {
    const Settings& settings = run.settings;
    const auto say = [&](const ConsoleText& text) { return std::string(in_language(text, settings, utf8)); };
    // A QSO that would count, but not for this entry.
    if (off_entry_band(log, qso, settings)) return say(texts::kCrossOtherBand);
    if (qso.verdict == VERDICT_NIL && qso.evidence_log >= 0 && qso.evidence_qso >= 0) {
        // What the other log holds nearest: its band, and how far its time
        // lies from this QSO's, both clocks' offsets taken out.
        const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
        const CrossQso& record = other.qsos[static_cast<std::size_t>(qso.evidence_qso)];
        // Positive when the other log has the later time. With this QSO at minute 605 and an
        // offset of 5, and the record at 612 with an offset of 0, it is 612 - 600 = 12, shown as
        // "+12".
        int apart = (record.minutes - other.offset) - (qso.minutes - log.offset);
        // A whole clock that could not be taken out is off across midnight.
        if (std::abs(other.offset) > kOffsetSearch || std::abs(log.offset) > kOffsetSearch)
            apart = around_the_clock(apart);
        const std::string band = utf8 ? utf8_of(record.band_text) : std::string(record.band_text);
        return say(texts::kCrossNilNearest) + band + ", " + signed_minutes(apart) + say(texts::kCrossMinutes);
    }
    switch (qso.verdict) {
    case VERDICT_BAD_EXCHANGE:
        if (qso.evidence_log >= 0 && qso.evidence_qso >= 0) {
            // The partner's line shows another sent exchange than the right
            // one: the reason says why both are shown.
            const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
            const CrossQso& record = other.qsos[static_cast<std::size_t>(qso.evidence_qso)];
            if (record.sent != kNoArea && record.sent != other.sent_area) return say(texts::kCrossBadExchangeSlip);
        }
        // A negative evidence_log means that no single partner log backs the verdict, so the text
        // must not point to one.
        return say(qso.evidence_log >= 0 ? texts::kCrossBadExchange : texts::kCrossBadMajority);
    case VERDICT_BUSTED_CALL: return say(qso.evidence_log >= 0 ? texts::kCrossBusted : texts::kCrossBustedKnown);
    case VERDICT_NIL: return say(texts::kCrossNil);
    // Where only confirmed QSOs count, the report says why these do not.
    case VERDICT_UNIQUE:
        return say(settings.rules->rules->confirmed_only ? texts::kCrossUniqueUnconfirmed : texts::kCrossUnique);
    case VERDICT_NO_LOG:
        if (settings.rules->rules->confirmed_only) return say(texts::kCrossNoLogUnconfirmed);
        return {};
    case VERDICT_DUPE: return say(texts::kCrossDupe);
    case VERDICT_REJECTED: return say(texts::kCrossRejected) + qso.reason;
    default: return {};
    }
}

std::string verdict_word(Verdict verdict, const Settings& settings, bool utf8) {
    if (settings.console.english) return verdict_name(verdict);
    // Indexed by the verdict's value, so the table must keep the order of the enum.
    const JaText& word = texts::kVerdictWords[verdict];
    return std::string(utf8 ? word.utf8 : word.sjis);
}

std::string whole_clock_text(const CrossLog& log, const Settings& settings, bool utf8) {
    if (!whole_clock_off(log)) return {};
    const auto say = [&](const ConsoleText& text) { return std::string(in_language(text, settings, utf8)); };
    const int offset = clock_offset(log);
    const int minutes = offset < 0 ? -offset : offset;
    std::string text = say(texts::kCrossClock);
    // Full hours are told in hours: an offset of -540 gives 540 minutes, hence 9 hours, behind. An
    // offset of 90 stays 90 minutes.
    if (minutes % 60 == 0) text += std::to_string(minutes / 60) + say(texts::kCrossClockHours);
    else text += std::to_string(minutes) + say(texts::kCrossClockMinutes);
    text += say(offset < 0 ? texts::kCrossClockBehind : texts::kCrossClockAhead);
    // UTC times read as JST are nine hours behind, and JST read as UTC ahead.
    if (offset == -9 * 60 && !log.times_utc) text += say(texts::kCrossClockInUtc);
    if (offset == 9 * 60 && log.times_utc) text += say(texts::kCrossClockInJst);
    return text;
}

std::string right_text(const CrossRun& run, const CrossQso& qso) {
    return qso.right >= 0 ? run.rights[static_cast<std::size_t>(qso.right)] : std::string();
}

// Zero gets no sign: 5 gives "+5", 0 gives "0" and -5 gives "-5".
std::string signed_minutes(int minutes) { return (minutes > 0 ? "+" : "") + std::to_string(minutes); }

// Goes by the verdict alone, so QSOs off the entry's band are counted as well.
int count_of(const CrossLog& log, Verdict verdict) {
    int n = 0;
    for (const CrossQso& qso : log.qsos) n += qso.verdict == verdict;
    return n;
}

bool off_entry_band(const CrossLog& log, const CrossQso& qso, const Settings& settings) {
    return qso.state == LINE_ACCEPTED && verdict_counts(qso.verdict, settings.rules->rules->confirmed_only) &&
           !on_entry_band(log, qso);
}

// Wider than what was taken from the score: a unique QSO is listed even where the rules let it
// count.
bool listed_as_removed(const CrossLog& log, const CrossQso& qso, const Settings& settings) {
    return !verdict_counts(qso.verdict, settings.rules->rules->confirmed_only) || qso.verdict == VERDICT_UNIQUE ||
           off_entry_band(log, qso, settings);
}

// Turns a call into a file name: "JA1ABC/1" gives "JA1ABC_1.txt".
std::string report_name(const std::string& call) {
    std::string name = call;
    std::replace(name.begin(), name.end(), '/', '_');
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // replaced as control characters.
    for (char& c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    // COM1 and LPT1 are calls as the readers take them, and devices to
    // Windows whatever follows: written "COM1_", which no call gives.
    const bool device = name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
                        name[3] >= '0' && name[3] <= '9';
    return name + (device ? "_.txt" : ".txt");
}

std::string page_name(const std::string& call) {
    std::string name = report_name(call);
    // Relies on report_name ending in the four characters ".txt", so "COM1" becomes "COM1_.html".
    // The links in the pages are made here, so a page must be stored under this same name.
    return name.replace(name.size() - 4, 4, ".html");
}
