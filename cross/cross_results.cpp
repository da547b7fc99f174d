// The cross-check's result files in DIR-results: results.txt, one check
// report per used log, results.csv and results.json; with -HTML also
// index.html and one page per used log.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cross.h"
#include "platform.h"
#include "read.h"
#include "report.h"
#include "text_format.h"
#include "texts.h"
#include "version.h"

namespace {

// A text in the console's language, as CP932 bytes or as UTF-8.
std::string_view in_cp932(const ConsoleText& text, const Settings& settings) {
    // The English text serves both encodings; the Japanese one has a form for each. Take the form
    // that fits the file: CP932 in the two text reports, UTF-8 in the pages and the JSON.
    return settings.english ? text.en : text.sjis;
}
std::string_view in_utf8(const ConsoleText& text, const Settings& settings) {
    return settings.english ? text.en : text.utf8;
}

// CP932 text in UTF-8; ASCII, as nearly every field is, as it stands.
std::string utf8_of(std::string_view text) {
    // The cast matters where char is signed: a lead byte 0x83 would read as -125 there and pass
    // for ASCII. The first byte of 0x80 or above sends the whole text through the conversion.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return cp932_to_utf8(text);
    return std::string(text);
}

// A file name as the system gave it: UTF-8 when it is, else CP932.
std::string name_utf8(const std::string& name) { return is_valid_utf8(name) ? name : utf8_of(name); }
// The reverse choice of name_utf8: a name that is not valid UTF-8 is taken to be CP932 already and
// stays as it is. An ASCII name is valid UTF-8.
std::string name_cp932(const std::string& name) { return is_valid_utf8(name) ? utf8_to_cp932(name) : name; }

// The single run's message for a file that is not a log, CP932 or UTF-8.
std::string message_cp932(const CrossLog& log, const Settings& settings) {
    // Call this just for a log with status LOG_NOT_A_LOG: not_a_log sets the message pointer that
    // is dereferenced here. With message_after_name the file name comes first and the text follows
    // it directly.
    std::string text = log.message_after_name ? name_cp932(log.file) : std::string();
    return text.append(in_cp932(*log.message, settings));
}
std::string message_utf8(const CrossLog& log, const Settings& settings) {
    std::string text = log.message_after_name ? name_utf8(log.file) : std::string();
    return text.append(in_utf8(*log.message, settings));
}

// std::to_string gives the minus itself, so a sign is added for positive values alone: 5 gives
// "+5", -3 gives "-3" and 0 stays "0".
std::string signed_minutes(int minutes) { return (minutes > 0 ? "+" : "") + std::to_string(minutes); }

const char* status_name(LogStatus status) {
    switch (status) {
    case LOG_USED: return "used";
    case LOG_REPLACED: return "replaced";
    case LOG_NOT_A_LOG: return "not_a_log";
    }
    // Reached for a value outside the cases above, so that a status added later gives an empty
    // name until it has a case of its own.
    return "";
}

int count_of(const CrossLog& log, Verdict verdict) {
    int n = 0;
    // The comparison adds 0 or 1 for each QSO. Each call walks the whole log, so a table row with
    // three verdicts makes three passes.
    for (const CrossQso& qso : log.qsos) n += qso.verdict == verdict;
    return n;
}

// The used logs per category (categories by name), each ranked by final
// score, then claimed score, then call.
std::vector<std::size_t> ranked_logs(const CrossRun& run) {
    // Indices into run.logs rather than copies: a log holds all its QSOs and texts, and the
    // callers need the log itself.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < run.logs.size(); ++i)
        if (run.logs[i].status == LOG_USED) order.push_back(i);
    // Category and call sort upwards, both scores downwards. The call settles what is left:
    // choose_cross_logs leaves one used log for a base call, so two used logs do not share a call
    // and the order is the same in every result file.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const CrossLog& x = run.logs[a];
        const CrossLog& y = run.logs[b];
        if (x.category != y.category) return x.category < y.category;
        if (x.final_score.score != y.final_score.score) return x.final_score.score > y.final_score.score;
        if (x.claimed.score != y.claimed.score) return x.claimed.score > y.claimed.score;
        return x.call < y.call;
    });
    return order;
}

std::string score_columns(const CrossScore& score) {
    // The widths 6, 6 and 9 make 21 characters, the width of one "  QSOs mults    score" group in
    // the heading of results.txt. Change them together.
    return right(std::to_string(score.qsos), 6) + right(std::to_string(score.multipliers), 6) +
           right(std::to_string(score.score), 9);
}

void write_results_txt(TextFile& file, const CrossRun& run) {
    const Settings& settings = run.settings;
    file.put("TALLOGA " + std::string(kProgramVersion) + "  " +
             contest_record(contest_variant(settings)).short_name + "  cross-check of " +
             std::to_string(run.totals.logs) + " files, " + std::to_string(run.totals.used) + " logs used\n");
    const std::vector<std::size_t> order = ranked_logs(run);
    // The 17 blanks stand over rank and call, which take 4 + 1 + 12 characters in a row; "claimed"
    // then fills the 21 of one score group, so that "final" begins over the second.
    const std::string heading = std::string(17, ' ') + left("claimed", 21) + "final\n" +
                                "rank call        " + "  QSOs mults    score" + "  QSOs mults    score" +
                                "   NIL  bust  exch  clock  file\n";
    std::string category = "\x01";  // no category is this
    int rank = 0;
    for (const std::size_t i : order) {
        const CrossLog& log = run.logs[i];
        // Looking at the log before is enough, as ranked_logs puts the logs of a category side by
        // side. The start value differs from an empty category too, so logs without a category
        // still get their heading, shown as "-".
        if (log.category != category) {
            category = log.category;
            rank = 0;
            file.put("\ncategory " + (category.empty() ? std::string("-") : category) + "\n" + heading);
        }
        // Ranks count on without a gap or a shared place: two logs with equal final scores get,
        // say, 3 and 4, in the order ranked_logs gave them.
        ++rank;
        std::string line = right(std::to_string(rank), 4) + " " + left(log.call, 12);
        line += score_columns(log.claimed) + score_columns(log.final_score);
        line += right(std::to_string(count_of(log, VERDICT_NIL)), 6);
        line += right(std::to_string(count_of(log, VERDICT_BUSTED_CALL)), 6);
        line += right(std::to_string(count_of(log, VERDICT_BAD_EXCHANGE)), 6);
        line += right(signed_minutes(log.offset), 7) + "  " + name_cp932(log.file) + "\n";
        file.put(line);
    }
    if (run.totals.not_used > 0) file.put("\nfiles not used\n");
    // These follow the order of run.logs, which list_cross_logs sorted by file name, and not the
    // ranking.
    for (const CrossLog& log : run.logs) {
        if (log.status == LOG_USED) continue;
        std::string line = "  " + name_cp932(log.file) + "  ";
        // replaced_by is an index into run.logs, and choose_cross_logs has already followed
        // chains: where a is replaced by b and b by c, a names c. The file shown here is therefore
        // the one that was used.
        if (log.status == LOG_REPLACED)
            line += "replaced by " + name_cp932(run.logs[static_cast<std::size_t>(log.replaced_by)].file);
        else
            line += "not a log: " + message_cp932(log, settings);
        file.put(line + "\n");
    }
}

// The reason a check report gives for a verdict.
std::string reason_text(const CrossQso& qso, const Settings& settings) {
    // Two verdicts have two texts each. With evidence_log at -1 no other log is named as evidence
    // in the report, so the text has to explain the verdict alone. reason_utf8 has the same cases
    // and must be changed along with this.
    switch (qso.verdict) {
    case VERDICT_BAD_EXCHANGE:
        return std::string(in_cp932(qso.evidence_log >= 0 ? texts::kCrossBadExchange : texts::kCrossBadMajority, settings));
    case VERDICT_BUSTED_CALL:
        return std::string(in_cp932(qso.evidence_log >= 0 ? texts::kCrossBusted : texts::kCrossBustedKnown, settings));
    case VERDICT_NIL: return std::string(in_cp932(texts::kCrossNil, settings));
    case VERDICT_UNIQUE: return std::string(in_cp932(texts::kCrossUnique, settings));
    case VERDICT_DUPE: return std::string(in_cp932(texts::kCrossDupe, settings));
    // The reason is there for such a QSO: keep_line gives this verdict just where line.reason is
    // set. Appending a null pointer to a string would be undefined.
    case VERDICT_REJECTED: return std::string(in_cp932(texts::kCrossRejected, settings)) + qso.reason;
    default: return {};
    }
}

std::string figures(const char* what, const CrossScore& score) {
    return std::string(what) + std::to_string(score.qsos) + " QSOs, " + std::to_string(score.points) +
           " points, " + std::to_string(score.multipliers) + " multipliers, score " + std::to_string(score.score) + "\n";
}

// The right call or area of a verdict, or "".
std::string right_text(const CrossRun& run, const CrossQso& qso) {
    // right is an index into run.rights, and keep_line starts it at -1 for "none". Testing it here
    // lets callers ask for any QSO without a check of their own.
    return qso.right >= 0 ? run.rights[static_cast<std::size_t>(qso.right)] : std::string();
}

// The report goes from the whole to the detail: who sent the log, both scores and the clock
// offset, then the log's own QSOs that do not count or are unique, then the QSOs of other logs
// listed in log.miscopied. All text is put together as CP932; put_result decides whether the file
// gets it as UTF-8.
void write_check_report(TextFile& file, const CrossRun& run, const CrossLog& log) {
    const Settings& settings = run.settings;
    std::string head = log.call + "  " + name_cp932(log.file) + " (" + log_format_name(log.format) + ")";
    if (!log.category.empty()) head += "  category " + log.category;
    // kNone is no index into the area table, so the test has to come before the lookup.
    if (log.sent_area != kNone) head += "  sent " + std::string(kAreaTable[log.sent_area].code);
    file.put(head + "\n");
    // Both labels are nine characters long, so the figures of the two lines begin in the same
    // column.
    file.put(figures("claimed: ", log.claimed));
    file.put(figures("final:   ", log.final_score));
    file.put("clock offset: " + signed_minutes(log.offset) +
             " minutes against the other logs, taken out before matching\n");
    file.put("\n" + std::string(in_cp932(texts::kCrossNotCounted, settings)) + "\n");
    for (const CrossQso& qso : log.qsos) {
        // A unique QSO is listed even where it counts, so that the entrant can look at it again.
        // write_entrant_page picks its rows by the same test, and the two should stay alike.
        if (verdict_counts(qso.verdict) && qso.verdict != VERDICT_UNIQUE) continue;
        std::string text = "line " + std::to_string(qso.line) + ": " + std::string(qso_text(log, qso)) + "\n";
        text += "  " + std::string(verdict_name(qso.verdict)) + ": " + reason_text(qso, settings);
        if (qso.right >= 0)
            text += "  " + std::string(in_cp932(texts::kCrossRight, settings)) + " " + right_text(run, qso);
        text += "\n";
        // The evidence may be a whole log without a certain record: evidence_log is then set and
        // evidence_qso is -1, and the line ends after the file name. For a unique QSO the line is
        // left out whatever the fields hold.
        if (qso.evidence_log >= 0 && qso.verdict != VERDICT_UNIQUE) {
            const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
            text += "  " + std::string(in_cp932(texts::kCrossEvidence, settings)) + " " + name_cp932(other.file);
            if (qso.evidence_qso >= 0) {
                const CrossQso& record = other.qsos[static_cast<std::size_t>(qso.evidence_qso)];
                // The text must be looked up in the log that holds the record: keep_line stores
                // text_at as an offset into that log's own texts. Passing log instead of other
                // would cut out a piece of the wrong file.
                text += " line " + std::to_string(record.line) + ": " + std::string(qso_text(other, record));
            }
            text += "\n";
        }
        file.put(text);
    }
    file.put("\n" + std::string(in_cp932(texts::kCrossMiscopied, settings)) + "\n");
    // Each entry is a pair of indices, first into run.logs, then into the qsos of that log. They
    // hold as long as neither vector is reordered after the check.
    for (const auto& [other_log, other_qso] : log.miscopied) {
        const CrossLog& other = run.logs[static_cast<std::size_t>(other_log)];
        const CrossQso& qso = other.qsos[static_cast<std::size_t>(other_qso)];
        // Verdict and right value belong to the other station's record, not to a QSO of this log:
        // the entrant sees what others made of the contact.
        file.put(other.call + "  " + name_cp932(other.file) + " line " + std::to_string(qso.line) + ": " +
                 std::string(qso_text(other, qso)) + "\n  " + verdict_name(qso.verdict) + "  " +
                 std::string(in_cp932(texts::kCrossRight, settings)) + " " +
                 right_text(run, qso) + "\n");
    }
}

// A CSV field, quoted where it must be.
std::string csv_field(const std::string& text) {
    // Just a comma, a quote or a line break makes quotes necessary; other text goes out unchanged.
    // A quote inside is doubled, so a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void write_results_csv(TextFile& file, const CrossRun& run) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; without it
    // Japanese names may be read in the local code page.
    std::string text = "\xef\xbb\xbf";
    text += "category,rank,call,file,claimed_qsos,claimed_multipliers,claimed_score,final_qsos,final_multipliers,"
            "final_score,nil,busted_call,bad_exchange,clock_offset_minutes\r\n";
    std::string category = "\x01";
    int rank = 0;
    for (const std::size_t i : ranked_logs(run)) {
        const CrossLog& log = run.logs[i];
        // The rank starts again with each category, as in results.txt, but the category is a
        // column here and needs no heading row.
        if (log.category != category) rank = 0;
        category = log.category;
        ++rank;
        // The order must match the 14 names of the header row above; nothing checks it. The clock
        // offset goes out as a plain number, without the "+" that the text report gives, so that
        // it can be calculated with.
        const std::string fields[] = {
            utf8_of(log.category), std::to_string(rank), utf8_of(log.call), name_utf8(log.file),
            std::to_string(log.claimed.qsos), std::to_string(log.claimed.multipliers),
            std::to_string(log.claimed.score), std::to_string(log.final_score.qsos),
            std::to_string(log.final_score.multipliers), std::to_string(log.final_score.score),
            std::to_string(count_of(log, VERDICT_NIL)), std::to_string(count_of(log, VERDICT_BUSTED_CALL)),
            std::to_string(count_of(log, VERDICT_BAD_EXCHANGE)), std::to_string(log.offset)};
        for (std::size_t k = 0; k < std::size(fields); ++k) {
            if (k > 0) text += ',';
            text += csv_field(fields[k]);
        }
        text += "\r\n";
    }
    // The text is complete and in UTF-8 already, so it goes out as bytes in one piece, unlike the
    // CP932 lines that the text reports hand to put.
    file.put_bytes(text);
}

void score_json(JsonWriter& json, const char* name, const CrossScore* score) {
    json.key(name);
    // A missing score becomes null under its name rather than a left-out key, so each log's object
    // has the same keys.
    if (!score) return json.null_value();
    json.begin_object();
    json.member("qsos", score->qsos);
    json.member("points", score->points);
    json.member("multipliers", score->multipliers);
    json.member("score", score->score);
    json.end_object();
}

// Every key is written for every QSO, with null where there is no value, so a reader of the JSON
// need not test whether a key exists.
void qso_json(JsonWriter& json, const CrossRun& run, const CrossQso& qso) {
    json.begin_object();
    json.member("line", qso.line);
    json.member("time", utf8_of(qso.time));
    json.member("band", utf8_of(qso.band_text));
    json.member("call", utf8_of(qso.call));
    json.member("received", utf8_of(qso.received));
    json.member("verdict", verdict_name(qso.verdict));
    json.key("right");
    if (qso.right >= 0) json.value(utf8_of(right_text(run, qso)));
    else json.null_value();
    json.key("partner");
    // Unlike the text report and the page, this gives the evidence of a unique QSO too, where
    // evidence_log is set.
    if (qso.evidence_log >= 0) {
        const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
        json.begin_object();
        json.member("call", utf8_of(other.call));
        json.member("file", name_utf8(other.file));
        // Null where the evidence names a log but no record in it. The partner object is still
        // written then, with line and time as null.
        const CrossQso* record =
            qso.evidence_qso >= 0 ? &other.qsos[static_cast<std::size_t>(qso.evidence_qso)] : nullptr;
        json.key("line");
        if (record) json.value(record->line);
        else json.null_value();
        json.key("time");
        // An empty time, as squeeze leaves for a field of blanks, becomes null rather than an
        // empty string.
        if (record && record->time[0]) json.value(utf8_of(record->time));
        else json.null_value();
        json.end_object();
    } else {
        json.null_value();
    }
    json.end_object();
}

void log_json(JsonWriter& json, const CrossRun& run, const CrossLog& log) {
    const Settings& settings = run.settings;
    // A file that is not a log has no format and no scores, but it has a message; the other two
    // statuses are the reverse. Its qsos array comes out empty, as not_a_log cleared the records.
    const bool read = log.status != LOG_NOT_A_LOG;
    json.begin_object();
    json.member("call", utf8_of(log.call));
    json.member("file", name_utf8(log.file));
    json.key("format");
    if (read) json.value(log_format_name(log.format));
    else json.null_value();
    json.member("status", status_name(log.status));
    json.key("message");
    if (read) json.null_value();
    else json.value(message_utf8(log, settings));
    json.member("category", utf8_of(log.category));
    json.key("sent");
    if (log.sent_area != kNone) json.value(kAreaTable[log.sent_area].code);
    else json.null_value();
    json.member("clock_offset_minutes", log.offset);
    score_json(json, "claimed", read ? &log.claimed : nullptr);
    // A replaced log was read and so shows its claimed score, but takes no part in the result: its
    // final score is null.
    score_json(json, "final", log.status == LOG_USED ? &log.final_score : nullptr);
    json.key("qsos");
    json.begin_array();
    for (const CrossQso& qso : log.qsos) qso_json(json, run, qso);
    json.end_array();
    json.end_object();
}

// Results made on every core a batch at a time, then written in order.
constexpr std::size_t kBatch = 64;

// The first log is written straight to the file. The others are made as separate strings, each by
// a JsonWriter that starts from the same place, and spliced in by index, so the document does not
// depend on which thread ends first.
void write_results_json(TextFile& file, const CrossRun& run) {
    JsonWriter json(file);
    begin_result_document(json, run.settings);
    json.key("logs");
    json.begin_array();
    // After the first, every log's object begins where the one before ended.
    if (!run.logs.empty()) log_json(json, run, run.logs[0]);
    // Each part in a cache line of its own: threads that write side by side
    // would slow each other down.
    struct alignas(64) Part {
        // The finished JSON text of one log.
        std::string made;
        // Where the part's writer stood at its end; splice takes it together with the text, so
        // that the main writer can go on from there.
        JsonWriter::Place end;
    };
    // Made once and used by every batch, so at most 64 logs are held as JSON text at a time,
    // however many the folder has.
    std::vector<Part> parts(kBatch);
    for (std::size_t from = 1; from < run.logs.size(); from += kBatch) {
        // The last batch may be short. With 130 logs, log 0 is already written, and the batches
        // start at 1, 65 and 129 with 64, 64 and 1 logs.
        const std::size_t count = std::min(kBatch, run.logs.size() - from);
        // Taken before the threads start, as the writer for the file is used by this thread alone;
        // the threads just read the copy.
        const JsonWriter::Place start = json.place();
        for_each_index(count, [&](std::size_t i) {
            // Takes over the buffer an earlier batch left in this slot, so that its room can be
            // used again. The string goes back into the slot after the log is made; until then the
            // slot holds nothing of use.
            std::string made = std::move(parts[i].made);
            made.clear();
            JsonWriter part(made, start);
            // log_json also looks into other logs, for the partner of a QSO. That needs no lock,
            // because run is const here and no thread changes it.
            log_json(part, run, run.logs[from + i]);
            parts[i].end = part.place();
            parts[i].made = std::move(made);
        });
        // Runs after for_each_index has come back, when each part of the batch is complete, and
        // keeps the order of run.logs.
        for (std::size_t i = 0; i < count; ++i) json.splice(parts[i].made, parts[i].end);
    }
    json.end_array();
    const CrossTotals& t = run.totals;
    json.key("totals");
    json.begin_object();
    json.member("logs", t.logs);
    json.member("used", t.used);
    json.member("qsos", t.qsos);
    // The verdicts reported as totals, each under the name verdict_name gives it. Duplicates and
    // rejected lines are not among them; they appear with the single QSOs.
    for (const Verdict verdict : {VERDICT_OK, VERDICT_NIL, VERDICT_BUSTED_CALL, VERDICT_BAD_EXCHANGE,
                                  VERDICT_NO_LOG, VERDICT_UNIQUE})
        json.member(verdict_name(verdict), t.verdicts[verdict]);
    json.end_object();
    json.end_object();
}

// ---- the pages (-HTML): index.html and one page per used log

// The page of a used log, beside its check report: the call, "/" written "_".
std::string page_name(const std::string& call);

// The reason a verdict is given, in UTF-8.
std::string reason_utf8(const CrossQso& qso, const Settings& settings) {
    // The same cases as in reason_text, from the UTF-8 form of the texts. A new verdict needs its
    // text in both.
    switch (qso.verdict) {
    case VERDICT_BAD_EXCHANGE:
        return std::string(in_utf8(qso.evidence_log >= 0 ? texts::kCrossBadExchange : texts::kCrossBadMajority, settings));
    case VERDICT_BUSTED_CALL:
        return std::string(in_utf8(qso.evidence_log >= 0 ? texts::kCrossBusted : texts::kCrossBustedKnown, settings));
    case VERDICT_NIL: return std::string(in_utf8(texts::kCrossNil, settings));
    case VERDICT_UNIQUE: return std::string(in_utf8(texts::kCrossUnique, settings));
    case VERDICT_DUPE: return std::string(in_utf8(texts::kCrossDupe, settings));
    case VERDICT_REJECTED: return std::string(in_utf8(texts::kCrossRejected, settings)) + qso.reason;
    default: return {};
    }
}

void head_cells(HtmlWriter& html, std::initializer_list<std::string_view> heads) {
    html.open("tr");
    // An empty head still makes a cell. The index page relies on this to keep its two head rows
    // equally long.
    for (std::string_view head : heads) html.leaf("th", head);
    html.close();
}

void score_cells(HtmlWriter& html, const CrossScore& score) {
    // The order QSOs, multipliers, score is that of the second head row on the index page.
    html.leaf("td", std::to_string(score.qsos));
    html.leaf("td", std::to_string(score.multipliers));
    html.leaf("td", std::to_string(score.score));
}

// The page has a header with the totals, one ranking table for each category and a list of the
// files not used. Elements are closed without their names, innermost first, so each open needs its
// close in the right place.
void write_index_page(TextFile& file, const CrossRun& run) {
    const Settings& settings = run.settings;
    const auto say = [&](const ConsoleText& text) { return in_utf8(text, settings); };
    HtmlWriter html(file, settings.english ? "en" : "ja");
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
    // Closes the list of facts, and the next call the header.
    html.close();
    html.close();
    html.open("main");
    std::string category = "\x01";  // no category is this
    int rank = 0;
    // Closes tbody, table and the scroll box around it, in this order; thead is closed where the
    // heading is written.
    const auto end_table = [&] {
        html.close();
        html.close();
        html.close();
    };
    for (const std::size_t i : ranked_logs(run)) {
        const CrossLog& log = run.logs[i];
        if (log.category != category) {
            // A rank above 0 means that a table is open: it is set to 0 just before a table begins
            // and raised by the first row. So nothing is closed ahead of the first category.
            if (rank > 0) end_table();
            category = log.category;
            rank = 0;
            html.leaf("h2", std::string(say(texts::kPageCategory)) + " " +
                                (category.empty() ? std::string("-") : cp932_to_utf8(category)));
            html.open("div", {{"class", "scroll"}});
            html.open("table", {{"class", "ranking"}});
            html.open("thead");
            // Both head rows and each body row have 13 cells. The empty ones fill the columns:
            // "claimed" and "final" stand over the first of their three, and the second row names
            // all six.
            head_cells(html, {say(texts::kPageRank), say(texts::kPageCall), say(texts::kPageClaimedHead), "", "",
                              say(texts::kPageFinalHead), "", "", "NIL", say(texts::kPageBusted),
                              say(texts::kPageBadExchange), say(texts::kPageClock), say(texts::kPageLog)});
            head_cells(html, {"", "", say(texts::kPageQsos), say(texts::kPageMultsHead), say(texts::kPageScore),
                              say(texts::kPageQsos), say(texts::kPageMultsHead), say(texts::kPageScore), "", "", "",
                              "", ""});
            html.close();
            html.open("tbody");
        }
        ++rank;
        html.open("tr");
        html.leaf("td", std::to_string(rank));
        html.open("td");
        // The link uses the function that write_log_results uses to name the pages, so the two
        // agree for calls with "/" as well.
        html.leaf("a", {{"href", page_name(log.call)}}, cp932_to_utf8(log.call));
        html.close();
        score_cells(html, log.claimed);
        score_cells(html, log.final_score);
        for (const Verdict verdict : {VERDICT_NIL, VERDICT_BUSTED_CALL, VERDICT_BAD_EXCHANGE})
            html.leaf("td", std::to_string(count_of(log, verdict)));
        html.leaf("td", signed_minutes(log.offset));
        html.leaf("td", name_utf8(log.file));
        html.close();
    }
    // The last category has no successor that would close its table. With no used log the rank is
    // still 0 and no table was opened.
    if (rank > 0) end_table();
    if (run.totals.not_used > 0) {
        html.leaf("h2", say(texts::kPageNotUsed));
        html.open("ul");
        for (const CrossLog& log : run.logs) {
            if (log.status == LOG_USED) continue;
            std::string line = name_utf8(log.file) + ": ";
            if (log.status == LOG_REPLACED)
                line += std::string(say(texts::kPageReplacedBy)) +
                        name_utf8(run.logs[static_cast<std::size_t>(log.replaced_by)].file);
            else
                line += message_utf8(log, settings);
            html.leaf("li", line);
        }
        html.close();
    }
    // Closes main; body is still open here, so the footer goes inside it.
    html.close();
    write_page_footer(html);
    html.finish();
}

// One QSO with the line as read: its number and text.
void line_cell(HtmlWriter& html, const CrossLog& log, const CrossQso& qso) {
    html.leaf("td", {{"class", "num"}}, std::to_string(qso.line));
    html.open("td");
    // log has to be the one that holds qso, as the text is found by its offset in that log's
    // texts.
    html.leaf("code", cp932_to_utf8(qso_text(log, qso)));
    html.close();
}

// The page shows what the check report shows, from the same fields: scores, the QSOs not counted
// or unique, and those others miscopied. A change to what one of them lists belongs in the other
// too.
void write_entrant_page(TextFile& file, const CrossRun& run, const CrossLog& log) {
    const Settings& settings = run.settings;
    const auto say = [&](const ConsoleText& text) { return in_utf8(text, settings); };
    HtmlWriter html(file, settings.english ? "en" : "ja");
    const std::string call = cp932_to_utf8(log.call);
    write_page_head(html, call + " \xe2\x80\x93 " + std::string(say(texts::kPageCrossTitle)));
    html.open("body");
    html.open("header");
    html.open("p");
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
    fact(texts::kPageLog, name_utf8(log.file) + " (" + log_format_name(log.format) + ")");
    if (!log.category.empty()) fact(texts::kPageCategory, cp932_to_utf8(log.category));
    fact(texts::kPageClock, signed_minutes(log.offset));
    // Closes the list of facts; the header stays open for the score line.
    html.close();
    html.open("p", {{"class", "score"}});
    html.leaf("span", {{"class", "figure"}, {"id", "score"}}, std::to_string(log.final_score.score));
    html.leaf("span", std::string(say(texts::kPageFinalScore)) + ": " + std::to_string(log.final_score.points) + " " +
                          std::string(say(texts::kPagePoints)) + " \xc3\x97 " +
                          std::to_string(log.final_score.multipliers) + " " + std::string(say(texts::kPageMults)) +
                          " = " + std::to_string(log.final_score.score) + "; " +
                          std::string(say(texts::kPageClaimed)) + ": " + std::to_string(log.claimed.score));
    html.close();
    html.close();
    html.open("main");
    html.leaf("h2", say(texts::kCrossNotCounted));
    bool any = false;
    // Looks ahead whether the table would have a row, so that a clean log gets a sentence instead
    // of an empty table. The test is the exact opposite of the one that skips a QSO in the loop
    // below; change both together.
    for (const CrossQso& qso : log.qsos) any = any || !verdict_counts(qso.verdict) || qso.verdict == VERDICT_UNIQUE;
    if (!any) {
        html.leaf("p", say(texts::kPageNoneRemoved));
    } else {
        html.open("div", {{"class", "scroll"}});
        html.open("table", {{"class", "findings"}, {"id", "removed"}});
        html.open("thead");
        head_cells(html, {say(texts::kPageLine), say(texts::kPageAsRead), say(texts::kPageVerdict), say(texts::kPageWhy)});
        html.close();
        html.open("tbody");
        for (const CrossQso& qso : log.qsos) {
            if (verdict_counts(qso.verdict) && qso.verdict != VERDICT_UNIQUE) continue;
            html.open("tr", {{"id", "line-" + std::to_string(qso.line)}});
            line_cell(html, log, qso);
            html.open("td");
            html.leaf("code", {{"class", "word"}}, verdict_name(qso.verdict));
            html.close();
            html.open("td");
            html.text(reason_utf8(qso, settings));
            if (qso.right >= 0)
                html.leaf("span", {{"class", "first"}},
                          std::string(say(texts::kCrossRight)) + " " +
                              cp932_to_utf8(run.rights[static_cast<std::size_t>(qso.right)]));
            if (qso.evidence_log >= 0 && qso.verdict != VERDICT_UNIQUE) {
                const CrossLog& other = run.logs[static_cast<std::size_t>(qso.evidence_log)];
                std::string evidence = std::string(say(texts::kCrossEvidence)) + " " + name_utf8(other.file);
                // With a record, the words and the quoted line share one span, the line itself as
                // code; without one the span holds just the file name.
                if (qso.evidence_qso >= 0) {
                    const CrossQso& record = other.qsos[static_cast<std::size_t>(qso.evidence_qso)];
                    evidence += " " + std::string(say(texts::kPageLine)) + " " + std::to_string(record.line) + ": ";
                    html.open("span", {{"class", "first"}});
                    html.text(evidence);
                    html.leaf("code", cp932_to_utf8(qso_text(other, record)));
                    html.close();
                } else {
                    html.leaf("span", {{"class", "first"}}, evidence);
                }
            }
            // Closes the cell with the reason, then the row.
            html.close();
            html.close();
        }
        // Closes tbody, table and the scroll box.
        html.close();
        html.close();
        html.close();
    }
    html.leaf("h2", say(texts::kCrossMiscopied));
    if (log.miscopied.empty()) {
        html.leaf("p", say(texts::kPageNoMiscopied));
    } else {
        html.open("div", {{"class", "scroll"}});
        html.open("table", {{"class", "findings"}, {"id", "miscopied"}});
        html.open("thead");
        head_cells(html, {say(texts::kPageCall), say(texts::kPageLine), say(texts::kPageAsRead), say(texts::kPageVerdict)});
        html.close();
        html.open("tbody");
        for (const auto& [other_log, other_qso] : log.miscopied) {
            const CrossLog& other = run.logs[static_cast<std::size_t>(other_log)];
            const CrossQso& qso = other.qsos[static_cast<std::size_t>(other_qso)];
            html.open("tr");
            html.open("td");
            // Leads to the page of the station that wrote the record, while the line and the
            // verdict in this row come from its log.
            html.leaf("a", {{"href", page_name(other.call)}}, cp932_to_utf8(other.call));
            html.close();
            line_cell(html, other, qso);
            html.open("td");
            html.leaf("code", {{"class", "word"}}, verdict_name(qso.verdict));
            html.close();
            html.close();
        }
        html.close();
        html.close();
        html.close();
    }
    html.close();
    write_page_footer(html);
    html.finish();
}

// Tells put_result which writer to call. CHECK_REPORT and ENTRANT_PAGE need a log, as put_result
// dereferences it for them; the others pass a null pointer.
enum ResultKind { RESULTS_TXT, CHECK_REPORT, RESULTS_CSV, RESULTS_JSON, INDEX_PAGE, ENTRANT_PAGE };

// What the result files share. logs is filled before the first file is written. The flags change
// just in ask_and_put and tell_result, outside the threads; put_result takes the Writer as const.
struct Writer {
    CrossRun& run;
    std::vector<FileId> logs;  // what no result may be written over
    // True until the first question about an existing file has been asked; handed on to
    // ask_existing_file.
    bool first = true;
    // Set once a result could not be written and not reset, so one failure makes
    // write_cross_results return false while the other files are still written.
    bool failed = false;
};

// What became of one result file, told on the console afterwards.
enum Written : std::uint8_t {
    WRITTEN,
    CLOSE_FAILED,    // written, but a write or the close failed
    NO_ROOM,         // opened, then storage ran out
    // Also given for a path that is a link or one of the logs, and when memory runs out before the
    // file is open.
    NOT_OPENED,
    ASK,             // it exists: the question decides, nothing was touched
    // The answer was to leave the file as it is: nothing is told and it is no failure.
    KEPT,
};

// Opens, writes and closes one result file without a word on the console;
// where a file is there, only once the question has been answered. Touches
// nothing of the run, so that files may be written on several threads.
Written put_result(const Writer& w, const std::string& path, ResultKind kind, const CrossLog* log,
                   bool answered) {
    const Settings& settings = w.run.settings;
    // Tells the handler below how far things went: storage that runs out after the open gives
    // NO_ROOM, before it NOT_OPENED, and tell_result words the two differently.
    bool opened = false;
    try {
        // Never through a link, never over a log of the folder.
        const FileIdSet never(w.logs.data(), w.logs.size());
        // Comes before the question, so that nobody is asked about a file that would be refused
        // anyway. The logs are compared by file identity and not by name.
        if (path_is_link(path.c_str()) || never.holds(file_id_of(path.c_str()))) return NOT_OPENED;
        TextFile::Mode mode = TextFile::MODE_NEW;
        // ASK is returned before anything is removed or opened, so the later call with answered
        // set can begin from the start. If the old file cannot be removed, it is opened for
        // replacing instead.
        if (path_exists(path.c_str())) {
            // Appending makes no sense for a result: it is replaced.
            if (!answered && !settings.overwrite_all) return ASK;
            // By a new file: emptying the old one and writing it again costs
            // some file systems a flush to disk for each.
            mode = remove_name(path.c_str()) ? TextFile::MODE_NEW : TextFile::MODE_REPLACE_NOT_LINK;
        }
        TextFile file;
        // Just these two kinds are composed in CP932 and need turning into UTF-8 for a UTF-8
        // console. The CSV, the JSON and the pages are UTF-8 from the start, and converting them
        // again would spoil them.
        const bool utf8 = settings.console_charset == CHARSET_UTF8 && (kind == RESULTS_TXT || kind == CHECK_REPORT);
        if (!file.open(path.c_str(), mode, utf8, never)) return NOT_OPENED;
        opened = true;
        switch (kind) {
        case RESULTS_TXT: write_results_txt(file, w.run); break;
        case CHECK_REPORT: write_check_report(file, w.run, *log); break;
        case RESULTS_CSV: write_results_csv(file, w.run); break;
        case RESULTS_JSON: write_results_json(file, w.run); break;
        case INDEX_PAGE: write_index_page(file, w.run); break;
        case ENTRANT_PAGE: write_entrant_page(file, w.run, *log); break;
        }
        // The close has the last word: a file whose close fails counts as failed, even if its
        // writer ran to the end.
        return file.close() ? WRITTEN : CLOSE_FAILED;
    } catch (const std::bad_alloc&) {
        return opened ? NO_ROOM : NOT_OPENED;
    }
}

// The question for a file that is there, and the file written when the
// answer is to replace it.
Written ask_and_put(Writer& w, const std::string& path, ResultKind kind, const CrossLog* log) {
    bool keep = false;
    try {
        keep = ask_existing_file(path, w.first) == KEEP;
    } catch (const std::bad_alloc&) {
        // Without room to ask, the old file stays untouched and the result counts as failed.
        return NOT_OPENED;
    }
    w.first = false;
    // With answered as true, put_result does not return ASK again, so one question settles the
    // file.
    return keep ? KEPT : put_result(w, path, kind, log, true);
}

// The console lines of one result file.
void tell_result(Writer& w, const std::string& name, const std::string& path, Written written) {
    if (written == KEPT) return;
    // The lines depend on how far the file came: NOT_OPENED gives just the failure, NO_ROOM
    // "Writing" and the failure, CLOSE_FAILED "Writing", "Done." and the failure.
    if (written != NOT_OPENED) con_write("Writing " + name + " file... ");
    if (written == WRITTEN || written == CLOSE_FAILED) con_write("Done.\n");
    if (written == WRITTEN) return;
    con_write("\"" + path + "\"");
    con_text(texts::kWriteFailed);
    con_write("\n");
    w.failed = true;
}

// Writes one result file, with its console lines.
void write_result(Writer& w, const std::string& name, ResultKind kind, const CrossLog* log) {
    const std::string path = w.run.results_dir + "/" + name;
    // The first try passes answered as false and so leaves an existing file alone unless
    // overwrite_all is set.
    Written written = put_result(w, path, kind, log, false);
    if (written == ASK) written = ask_and_put(w, path, kind, log);
    tell_result(w, name, path, written);
}

// One result file for each used log: written on every core, then told in
// order, where a file that is there waits for its question in its place.
void write_log_results(Writer& w, ResultKind kind, std::string (*name_of)(const std::string& call)) {
    // Pointers into run.logs, which hold because no log is added or moved while results are
    // written.
    std::vector<const CrossLog*> used;
    for (const CrossLog& log : w.run.logs)
        if (log.status == LOG_USED) used.push_back(&log);
    // Starting from NOT_OPENED makes a file that no thread got to count as failed rather than
    // written.
    std::vector<Written> written(used.size(), NOT_OPENED);
    const auto path_of = [&](std::size_t i) { return w.run.results_dir + "/" + name_of(used[i]->call); };
    try {
        // Each thread sets just the element of its own index, so the vector needs no lock. Nothing
        // is asked or printed here: a thread leaves ASK behind, and the loop below deals with it.
        for_each_index(used.size(), [&](std::size_t i) { written[i] = put_result(w, path_of(i), kind, used[i], false); });
    } catch (const std::bad_alloc&) {
        // A path that found no room is not opened: its file fails.
    }
    // Runs on the calling thread in the order of run.logs, so the console lines come out the same
    // on each run, whichever file was ready first.
    for (std::size_t i = 0; i < used.size(); ++i) {
        const std::string path = path_of(i);
        if (written[i] == ASK) written[i] = ask_and_put(w, path, kind, used[i]);
        tell_result(w, name_of(used[i]->call), path, written[i]);
    }
}

// The check report's name: the call, "/" written "_".
std::string report_name(const std::string& call) {
    std::string name = call;
    std::replace(name.begin(), name.end(), '/', '_');
    // The call may come from the log or from a file name, so characters that would part a path or
    // are not allowed in Windows file names, and control characters, become "_" too. JA1ABC/1
    // gives JA1ABC_1.txt.
    for (char& c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return name + ".txt";
}

std::string page_name(const std::string& call) {
    std::string name = report_name(call);
    // Swaps the last four characters, the ".txt" that report_name puts at the end: JA1ABC_1.txt
    // becomes JA1ABC_1.html. A change to that ending has to be made here as well.
    return name.replace(name.size() - 4, 4, ".html");
}

}  // namespace

// Collects the identities of the logs first, then writes the files one kind after another. A file
// that fails does not stop those after it.
bool write_cross_results(CrossRun& run) {
    Writer w{run, {}};
    for (const CrossLog& log : run.logs) {
        // Covers each file listed, also those replaced or not a log: none of them may be
        // overwritten by a result.
        const FileId id = file_id_of((run.dir + "/" + log.file).c_str());
        if (id.known) w.logs.push_back(id);
    }
    con_write("\n");
    write_result(w, "results.txt", RESULTS_TXT, nullptr);
    write_log_results(w, CHECK_REPORT, report_name);
    write_result(w, "results.csv", RESULTS_CSV, nullptr);
    write_result(w, "results.json", RESULTS_JSON, nullptr);
    if (run.settings.write_html) {
        write_result(w, "index.html", INDEX_PAGE, nullptr);
        write_log_results(w, ENTRANT_PAGE, page_name);
    }
    return !w.failed;
}
