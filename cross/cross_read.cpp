// Reading the logs of the folder: each file as a single run reads it, every
// QSO line kept through the checker's line sink.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "contest.h"
#include "cross.h"
#include "platform.h"
#include "read.h"
#include "tally.h"
#include "texts.h"

namespace {

const CrossHooks* g_hooks = nullptr;

// The largest file read as a log: a contest log is a few megabytes at most.
constexpr unsigned long long kLargestLog = 256ull << 20;

// The field without its blanks, cut to the room of out (size with terminator).
template <std::size_t N>
void squeeze(const char* field, char (&out)[N]) {
    std::size_t n = 0;
    for (const char* p = field; *p && n + 1 < N; ++p)
        if (*p != ' ') out[n++] = *p;
    out[n] = '\0';
}

struct Keeper {
    CrossLog& log;
    bool too_large = false;  // the file grew past the largest log while it was read
};

bool keep_line(void* keeper, const CheckContext& context, const CheckedLine& line) {
    CrossLog& log = static_cast<Keeper*>(keeper)->log;
    const Settings& settings = context.settings;
    if (log.texts.size() > kLargestLog) {
        static_cast<Keeper*>(keeper)->too_large = true;
        return false;
    }
    try {
        CrossQso qso{};
        squeeze(line.fields.call, qso.call);
        squeeze(line.fields.time, qso.time);
        squeeze(line.fields.area_code, qso.received);
        squeeze(line.fields.band, qso.band_text);
        qso.reason = line.reason;
        qso.state = !line.reason ? LINE_ACCEPTED : line.qso ? LINE_DUPE : LINE_REJECTED;
        qso.verdict = qso.state == LINE_DUPE ? VERDICT_DUPE : qso.state == LINE_REJECTED ? VERDICT_REJECTED
                                                                                        : VERDICT_NONE;
        qso.area = kNoArea;
        if (line.qso) {
            std::memcpy(qso.base, line.qso->base, sizeof qso.base);
            qso.minutes = line.qso->minutes;
            qso.band = line.qso->band;
            qso.area = line.qso->area;
            qso.points = line.qso->points;
        } else {
            // A rejected record is still evidence of a QSO where it has a
            // station, band and time; a word cut to its field is evidence
            // of nothing.
            if (!line.fields.call_too_long) base_call(line.fields.call, qso.base);
            const ContestTime time = contest_minutes(line.fields.time, *settings.rules, settings.clock_shift);
            qso.minutes = static_cast<std::int16_t>(time.fault == TimeFault::NONE ? time.minutes : -1);
            const std::optional<int> band = find_band(line.fields.band, *settings.rules);
            qso.band = band ? static_cast<std::int8_t>(*band) : kNoBand;
            const std::optional<int> area =
                line.fields.exchange_too_long ? std::nullopt : any_code(line.fields.area_code, *settings.rules);
            if (area) qso.area = static_cast<std::uint8_t>(*area);
        }
        qso.sent = kNoArea;
        if (!context.line_sent.empty() && context.line_sent.size() < 3) {
            char sent[3] = {};
            for (std::size_t i = 0; i < context.line_sent.size(); ++i)
                sent[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(context.line_sent[i])));
            const std::optional<int> area = any_code(sent, *settings.rules);
            if (area) qso.sent = static_cast<std::uint8_t>(*area);
        }
        log.times_utc = log.times_utc || context.line_utc;
        qso.base_hash = call_hash(qso.base);
        qso.line = context.line_number;
        qso.text_at = static_cast<std::uint32_t>(log.texts.size());
        // A longer line is kept as far as a record holds it.
        const std::size_t size = std::min<std::size_t>(context.line_text.size(), 0xffff);
        qso.text_size = static_cast<std::uint16_t>(size);
        qso.partner_log = qso.partner_qso = qso.evidence_log = qso.evidence_qso = qso.right = -1;
        log.texts.append(context.line_text.substr(0, size));
        log.qsos.push_back(qso);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void not_a_log(CrossLog& log, const ConsoleText& message, bool after_name) {
    log.status = LOG_NOT_A_LOG;
    log.message = &message;
    log.message_after_name = after_name;
    log.qsos.clear();
    log.qsos.shrink_to_fit();
    log.texts.clear();
    log.texts.shrink_to_fit();
}

std::string upper_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The call a file name gives: up to its first dot, upper case, "_" as "/";
// a resubmission's name ("JA1ABC-v2", "JA1ABC (1)") gives the call before
// its first "-", blank or "(".
std::string call_of_name(const std::string& name) {
    std::string call = upper_case(name.substr(0, name.find('.')));
    std::replace(call.begin(), call.end(), '_', '/');
    const std::string stem = call.substr(0, call.find_first_of("- ("));
    return is_station_call(stem) ? stem : call;
}


enum ReadOutcome { READ_DONE, READ_CHANGED, READ_NOT_A_LOG };

ReadOutcome refuse(CrossLog& log, const ConsoleText& message, bool after_name) {
    not_a_log(log, message, after_name);
    return READ_NOT_A_LOG;
}

// The reading threads' station lists, each emptied and used again for log
// after log: a new one would map and zero fresh pages for every log. They
// belong to the run rather than to the threads, since where thread storage
// is emulated (MinGW) a thread_local object's storage may be freed before
// its destructor runs at thread exit.
class StationLists {
public:
    // A list for one log, given back when the lease ends.
    class Lease {
    public:
        Lease(StationLists& lists, std::unique_ptr<StationList> list) : lists_(lists), list_(std::move(list)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { lists_.give(std::move(list_)); }
        StationList& operator*() const { return *list_; }

    private:
        StationLists& lists_;
        std::unique_ptr<StationList> list_;
    };

    Lease take() {
        std::unique_ptr<StationList> list;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (!free_.empty()) {
                list = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!list) list = std::make_unique<StationList>(StationList::ForShortLogs{});
        return Lease(*this, std::move(list));
    }

private:
    void give(std::unique_ptr<StationList> list) noexcept {
        const std::lock_guard<std::mutex> hold(lock_);
        try {
            free_.push_back(std::move(list));
        } catch (const std::bad_alloc&) {
            // Ended here instead of kept.
        }
    }

    std::mutex lock_;
    std::vector<std::unique_ptr<StationList>> free_;
};

// Reads one log as a single run would, keeping every QSO line: READ_CHANGED
// when the file was written to meanwhile, what was read then thrown away.
// Every QSO's time is moved by shift minutes. A look only (looking) tells no
// hook: the log is read for its dates.
ReadOutcome read_once(const CrossRun& run, CrossLog& log, Settings& settings, LogEntrant& entrant,
                      StationList& stations, int shift = 0, bool looking = false) {
    settings = run.settings;
    settings.console.show_counter = false;
    settings.reports.write_json = false;
    settings.clock_shift = static_cast<std::int16_t>(shift);
    log.qsos.clear();
    log.texts.clear();
    log.times_utc = false;
    const std::string path = run.dir + "/" + log.file;
    auto file = std::make_unique<LogFile>();
    if (!file->open_regular(path.c_str())) return refuse(log, texts::kNotFound, true);
    if (file->size() > kLargestLog) return refuse(log, texts::kCrossTooLarge, false);
    const LogResult layout = detect_layout(*file, settings);
    if (layout != LogResult::READ) {
        file->close();
        return refuse(log, layout == LogResult::READ_FAILED ? texts::kReadFailed : texts::kBadFormat,
                      layout == LogResult::READ_FAILED);
    }
    Tally tally;
    if (!make_tally(tally, settings.band_count, settings.rules->mult_count)) return refuse(log, texts::kNoMemory, false);
    RunCounters counters{};
    stations.clear();
    entrant = LogEntrant{};
    Keeper keeper{log};
    const LineSink sink{keep_line, &keeper};
    CheckContext context{settings, stations, tally, counters, 0, {}, nullptr, &entrant, &sink};
    // A log that states no call is its name's station's, as its results are.
    const std::string named = call_of_name(log.file);
    if (is_station_call(named)) context.named_call = named;
    log.qsos.reserve(static_cast<std::size_t>(file->size() / 70));
    log.texts.reserve(static_cast<std::size_t>(file->size()));
    LogResult read = LogResult::READ;
    try {
        read = read_log(*file, context);
    } catch (const std::bad_alloc&) {
        read = LogResult::FAILED;
    }
    if (g_hooks && g_hooks->log_read && !looking) g_hooks->log_read(path);
    const bool changed = file->changed();
    file->close();
    if (keeper.too_large) return refuse(log, texts::kCrossTooLarge, false);
    if (changed) return READ_CHANGED;
    if (read == LogResult::READ_FAILED) return refuse(log, texts::kReadFailed, true);
    if (read == LogResult::WRONG_FORMAT) return refuse(log, texts::kBadFormat, false);
    if (read != LogResult::READ) return refuse(log, texts::kNoMemory, false);
    log.stated_score = counters.score_claimed ? counters.claimed_score : -1;
    log.year = counters.dated ? year_of_day(counters.start_day) : 0;
    return READ_DONE;
}

// A log written to while it is read is read again, a few times at most.
constexpr int kReadTries = 3;

// The area most of its rows say was sent, the earliest row's of those on a
// tie; none where no row says one.
std::optional<int> usual_sent(const CrossLog& log) {
    int counts[kMultNumbers] = {};
    std::optional<int> best;
    int best_count = 0;
    for (const CrossQso& qso : log.qsos)
        if (qso.state == LINE_ACCEPTED && qso.sent < kMultNumbers) ++counts[qso.sent];
    for (const CrossQso& qso : log.qsos) {
        if (qso.state != LINE_ACCEPTED || qso.sent >= kMultNumbers) continue;
        if (counts[qso.sent] > best_count) {
            best = qso.sent;
            best_count = counts[qso.sent];
        }
    }
    return best;
}

void read_one(const CrossRun& run, CrossLog& log, StationLists& lists) {
    Settings settings = run.settings;
    LogEntrant entrant;
    ReadOutcome outcome = READ_CHANGED;
    {
        const StationLists::Lease stations = lists.take();
        for (int i = 0; i < kReadTries && outcome == READ_CHANGED; ++i)
            outcome = read_once(run, log, settings, entrant, *stations);
    }
    if (outcome == READ_CHANGED) return not_a_log(log, texts::kCrossChanged, false);
    if (outcome != READ_DONE) return;

    log.status = LOG_USED;
    log.format = settings.log.format;
    log.category = entrant.category;
    // One row's slip in its own sent column does not make the log's sent
    // exchange: most of its rows do.
    std::optional<int> sent = usual_sent(log);
    if (!sent && !entrant.sent.empty()) sent = any_code(entrant.sent.c_str(), *settings.rules);
    if (sent) {
        log.sent_area = sent;
        log.sent_stated = true;
    }
    log.qsos.shrink_to_fit();
    log.texts.shrink_to_fit();
    log.call = entrant.call.empty() ? call_of_name(log.file) : upper_case(entrant.call);
    if (!is_station_call(log.call)) {
        // Not a log unless the other logs show whose it is: its QSOs are
        // kept until they are asked.
        log.status = LOG_NOT_A_LOG;
        log.message = &texts::kCrossNotACall;
        log.message_after_name = false;
        log.call_source = entrant.call.empty() ? CALL_NONE_STATED : CALL_NOT_A_CALL;
        return;
    }
    set_own_call(log, log.call);
}

}  // namespace

void set_cross_hooks(const CrossHooks* hooks) { g_hooks = hooks; }

void set_own_call(CrossLog& log, const std::string& call) {
    log.call = call;
    char base[11];
    char text[11] = {};
    std::strncpy(text, call.c_str(), 10);
    base_call(text, base);
    log.base = base;
    log.base_hash = call_hash(base);
}

const CrossHooks* cross_hooks() { return g_hooks; }

bool is_station_call(std::string_view call) {
    const std::size_t slash = call.find('/');
    const std::string_view own = call.substr(0, slash);
    if (own.size() < 3 || own.size() > 10) return false;
    bool letter = false, digit = false;
    for (const char c : own) {
        letter = letter || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
    }
    if (!letter || !digit) return false;
    // Each designator after a "/" holds letters and digits only.
    if (slash == std::string_view::npos) return true;
    std::string_view rest = call.substr(slash + 1);
    for (;;) {
        const std::size_t next = rest.find('/');
        const std::string_view part = rest.substr(0, next);
        if (part.empty()) return false;
        for (const char c : part)
            if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
        if (next == std::string_view::npos) return true;
        rest.remove_prefix(next + 1);
    }
}

bool name_before(std::string_view a, std::string_view b) {
    // The part before the first dot decides first: "X.log" before "X-v2.log".
    const auto stem = [](std::string_view name) { return name.substr(0, name.find('.')); };
    const auto natural = [](std::string_view x, std::string_view y) {
        const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
        std::size_t i = 0, j = 0;
        while (i < x.size() && j < y.size()) {
            if (is_digit(x[i]) && is_digit(y[j])) {
                std::size_t ei = i, ej = j;
                while (ei < x.size() && is_digit(x[ei])) ++ei;
                while (ej < y.size() && is_digit(y[ej])) ++ej;
                // Numbers compared by value: leading zeros dropped, then the longer is larger.
                std::size_t zi = i, zj = j;
                while (zi + 1 < ei && x[zi] == '0') ++zi;
                while (zj + 1 < ej && y[zj] == '0') ++zj;
                const std::string_view nx = x.substr(zi, ei - zi), ny = y.substr(zj, ej - zj);
                if (nx.size() != ny.size()) return nx.size() < ny.size() ? -1 : 1;
                if (nx != ny) return nx < ny ? -1 : 1;
                i = ei;
                j = ej;
                continue;
            }
            if (x[i] != y[j]) return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[j]) ? -1 : 1;
            ++i;
            ++j;
        }
        if (i < x.size()) return 1;
        if (j < y.size()) return -1;
        return 0;
    };
    const int by_stem = natural(stem(a), stem(b));
    if (by_stem != 0) return by_stem < 0;
    const int whole = natural(a, b);
    return whole != 0 ? whole < 0 : a < b;
}

bool list_cross_logs(CrossRun& run) {
    std::vector<FolderEntry> entries;
    if (!list_folder(run.dir.c_str(), entries)) return false;
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (const FolderEntry& entry : entries) {
        if (entry.name.empty() || entry.name[0] == '.' || entry.kind == ENTRY_FOLDER) continue;
        CrossLog log;
        log.file = entry.name;
        log.mtime = entry.mtime;
        log.call = call_of_name(entry.name);
        if (entry.kind == ENTRY_OTHER) {
            // Never opened: nothing in the folder may hang the run.
            log.listed_as_other = true;
            not_a_log(log, texts::kBadFormat, false);
        }
        run.logs.push_back(std::move(log));
    }
    return true;
}

void read_cross_logs(CrossRun& run, void (*show_progress)(const CrossRun& run, std::size_t done)) {
    std::atomic<std::size_t> done{0};
    std::mutex progress;
    StationLists lists;
    for_each_index(run.logs.size(), [&](std::size_t i) {
        if (!run.logs[i].listed_as_other) read_one(run, run.logs[i], lists);
        const std::size_t now = ++done;
        // One thread at a time on the console; a thread that would wait
        // leaves the line to the next one.
        if (show_progress && progress.try_lock()) {
            show_progress(run, now);
            progress.unlock();
        }
    });
    if (show_progress) show_progress(run, run.logs.size());
}

int first_dated_year(const CrossRun& run) {
    // A folder of logs without dates is looked through no further than this.
    constexpr int kLooks = 16;
    int looks = 0;
    StationList stations{StationList::ForShortLogs{}};
    for (const CrossLog& log : run.logs) {
        if (log.listed_as_other) continue;
        if (looks++ == kLooks) break;
        CrossLog look;
        look.file = log.file;
        Settings settings = run.settings;
        LogEntrant entrant;
        if (read_once(run, look, settings, entrant, stations, 0, true) == READ_DONE && look.year != 0) return look.year;
    }
    return 0;
}

int cross_rules_year(const CrossRun& run) {
    std::vector<int> years;
    for (const CrossLog& log : run.logs)
        if (log.status == LOG_USED) years.push_back(log.year);
    return sponsor_rules_year(run.settings, years);
}

bool reread_cross_log(const CrossRun& run, CrossLog& log, int shift) {
    CrossLog again;
    again.file = log.file;
    Settings settings = run.settings;
    LogEntrant entrant;
    try {
        StationList stations{StationList::ForShortLogs{}};
        if (read_once(run, again, settings, entrant, stations, shift) != READ_DONE) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The same lines, or the file is no longer the one that was checked.
    if (again.qsos.size() != log.qsos.size() || again.texts != log.texts) return false;
    again.qsos.shrink_to_fit();
    log.qsos = std::move(again.qsos);
    log.clock_shift = shift;
    log.by_station.clear();
    return true;
}

void choose_cross_logs(CrossRun& run) {
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < run.logs.size(); ++i)
        if (run.logs[i].status == LOG_USED) used.push_back(i);
    // One station's files side by side, the one to use last: the latest,
    // then the one with more QSOs, then the later name.
    std::sort(used.begin(), used.end(), [&](std::size_t a, std::size_t b) {
        const CrossLog& x = run.logs[a];
        const CrossLog& y = run.logs[b];
        if (x.base != y.base) return x.base < y.base;
        if (x.mtime != y.mtime) return x.mtime < y.mtime;
        if (x.qsos.size() != y.qsos.size()) return x.qsos.size() < y.qsos.size();
        return name_before(x.file, y.file);
    });
    for (std::size_t k = 0; k + 1 < used.size(); ++k) {
        CrossLog& log = run.logs[used[k]];
        const CrossLog& next = run.logs[used[k + 1]];
        if (log.base != next.base) continue;
        log.status = LOG_REPLACED;
        log.replaced_by = static_cast<int>(used[k + 1]);
    }
    // Each replaced file names the one used in the end.
    for (std::size_t k = used.size(); k-- > 0;) {
        CrossLog& log = run.logs[used[k]];
        if (log.status != LOG_REPLACED) continue;
        const CrossLog& next = run.logs[static_cast<std::size_t>(log.replaced_by)];
        if (next.status == LOG_REPLACED) log.replaced_by = next.replaced_by;
    }
}
