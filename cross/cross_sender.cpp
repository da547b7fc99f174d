// Who sent each log. A log that states no call, one that is no call, or
// one whose call most of its partners never logged, is asked about: the
// call that its partners' logs hold at its QSOs' bands and times is its
// station's, where they show it clearly. Where they show nothing clear,
// the log's whole clock may be off: its clock is searched, and they are
// asked again at the times it gives.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cross.h"

namespace {

// How far apart a partner's record may lie: the clocks are not known yet.
constexpr int kSearch = 40;
// Minutes either side within which the partners' records of the station
// give one clock offset: their own clocks are a few minutes off.
constexpr int kClockSpread = 3;
// The partners with a log that must show a call before it is taken, and
// their share: two thirds leave room for a partner's own NIL or busted call
// and for one whose clock is far off, while a correct log's call is in
// nearly every partner's log.
constexpr int kFewestPartners = 3;

bool is_record(const CrossQso& qso) {
    return qso.state == LINE_ACCEPTED && qso.base[0] != '\0' && qso.band != kNoBand && qso.minutes >= 0;
}

std::int32_t time_key(int band, int minutes) { return band * 65536 + minutes; }

// A used log's accepted records: the stations worked, by the hash of their
// base call, and the records by band and time.
struct Worked {
    std::vector<std::uint32_t> stations;
    std::vector<std::pair<std::int32_t, std::uint32_t>> by_time;  // time_key, QSO
};

void index_stations(const CrossLog& log, Worked& worked) {
    for (const CrossQso& qso : log.qsos)
        if (is_record(qso)) worked.stations.push_back(qso.base_hash);
    std::sort(worked.stations.begin(), worked.stations.end());
    worked.stations.erase(std::unique(worked.stations.begin(), worked.stations.end()), worked.stations.end());
}

void index_times(const CrossLog& log, Worked& worked) {
    for (std::uint32_t i = 0; i < log.qsos.size(); ++i)
        if (is_record(log.qsos[i])) worked.by_time.emplace_back(time_key(log.qsos[i].band, log.qsos[i].minutes), i);
    std::sort(worked.by_time.begin(), worked.by_time.end());
}

struct SenderFinding {
    std::string call;  // empty: nothing clear
    int partners = 0, votes = 0;
    bool own_shown = false;  // they show the log's own call clearly
};

struct Asking {
    const CrossRun& run;
    // The used logs by the hash of their base call, then by index: a
    // station's files side by side, found without a string made.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> files;
    std::vector<Worked> worked;
};

// Calls each(file) for every used log of the station, first to last.
template <typename Each>
void for_files(const Asking& a, std::uint32_t hash, const char* base, Each each) {
    const std::pair<std::uint32_t, std::uint32_t> from{hash, 0};
    for (auto f = std::lower_bound(a.files.begin(), a.files.end(), from); f != a.files.end() && f->first == hash; ++f)
        if (a.run.logs[f->second].base == base) each(static_cast<std::size_t>(f->second));
}

// A station's first used log, or -1.
long first_file(const Asking& a, std::uint32_t hash, const char* base) {
    long first = -1;
    for_files(a, hash, base, [&](std::size_t f) {
        if (first < 0) first = static_cast<long>(f);
    });
    return first;
}

// The partners of the log that sent a log, each as its first file.
std::vector<std::size_t> partners_of(const Asking& a, const CrossLog& log) {
    std::vector<std::size_t> partners;
    for (const CrossQso& qso : log.qsos) {
        if (!is_record(qso) || log.base == qso.base) continue;
        const long first = first_file(a, qso.base_hash, qso.base);
        if (first >= 0) partners.push_back(static_cast<std::size_t>(first));
    }
    std::sort(partners.begin(), partners.end());
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    return partners;
}

// Whether fewer than half the partners hold the log's call at all.
bool call_doubtful(const Asking& a, const CrossLog& log) {
    const std::vector<std::size_t> partners = partners_of(a, log);
    if (static_cast<int>(partners.size()) < kFewestPartners) return false;
    std::size_t holding = 0;
    for (const std::size_t p : partners) {
        bool holds = false;
        for_files(a, a.run.logs[p].base_hash, a.run.logs[p].base.c_str(), [&](std::size_t f) {
            const std::vector<std::uint32_t>& stations = a.worked[f].stations;
            holds = holds || std::binary_search(stations.begin(), stations.end(), log.base_hash);
        });
        holding += holds ? 1 : 0;
    }
    return 2 * holding < partners.size();
}

// Whether a call may be the log's own: for a stated call, only it or a call
// one edit from it.
bool may_be_own(const CrossLog& log, bool stated, const char* call) {
    return !stated || log.base == call || one_edit_apart(log.base, call);
}

// Calls each(qso, record, partner) for the records on the QSO's band of each
// partner that sent a log, in every used log of it, whose minutes lie within
// near of the QSO's (anywhere on the band for near < 0); partner is the
// partner's first file.
template <typename Each>
void for_partner_records(const Asking& a, const CrossLog& log, int near, Each each) {
    for (const CrossQso& qso : log.qsos) {
        if (!is_record(qso) || log.base == qso.base) continue;
        const long partner = first_file(a, qso.base_hash, qso.base);
        if (partner < 0) continue;
        const std::int32_t first = near < 0 ? time_key(qso.band, 0) : time_key(qso.band, qso.minutes - near);
        const std::int32_t last = near < 0 ? time_key(qso.band + 1, 0) - 1 : time_key(qso.band, qso.minutes + near);
        for_files(a, qso.base_hash, qso.base, [&](std::size_t f) {
            const CrossLog& other = a.run.logs[f];
            const auto& by_time = a.worked[f].by_time;
            const std::pair<std::int32_t, std::uint32_t> from{first, 0};
            for (auto r = std::lower_bound(by_time.begin(), by_time.end(), from); r != by_time.end() && r->first <= last;
                 ++r)
                each(qso, other.qsos[r->second], static_cast<std::uint32_t>(partner));
        });
    }
}

// The call the partners' logs hold at the log's QSOs, its clock taken to run
// shift minutes ahead (on the clock face where it is not 0).
SenderFinding ask_partners(const Asking& a, const CrossLog& log, bool stated, int shift) {
    SenderFinding finding;
    finding.partners = static_cast<int>(partners_of(a, log).size());
    if (finding.partners < kFewestPartners) return finding;
    std::vector<std::pair<std::string, std::size_t>> shown;  // a call, and a partner that holds it
    // Near the QSO's time, or anywhere on the band for a clock moved.
    for_partner_records(a, log, shift == 0 ? kSearch : -1,
                        [&](const CrossQso& qso, const CrossQso& record, std::uint32_t partner) {
                            if (std::abs(around_the_clock(qso.minutes - shift - record.minutes)) > kSearch) return;
                            if (may_be_own(log, stated, record.base)) shown.emplace_back(record.base, partner);
                        });
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // The partners that show each call: the most, and the next most.
    std::string best;
    int most = 0, next = 0;
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t j = i;
        while (j < shown.size() && shown[j].first == shown[i].first) ++j;
        const int count = static_cast<int>(j - i);
        if (count > most) {
            next = most;
            most = count;
            best = shown[i].first;
        } else if (count > next) {
            next = count;
        }
        i = j;
    }
    const bool clear = most >= kFewestPartners && 3 * most >= 2 * finding.partners && most >= 2 * next;
    finding.own_shown = clear && best == log.base;
    if (!clear || best == log.base || !is_station_call(best)) return finding;
    finding.call = best;
    finding.votes = most;
    return finding;
}

// A whole clock off puts the partners' records of the station hours from
// the log's times. Each record on the QSO's band in a partner's log, at any
// time, gives a call and how far the log's time lies from it on the clock
// face: the station's own call stands at one such distance in nearly every
// partner's log, where another call seldom does in two. The minutes the
// log's clock runs ahead by the call that most partners show so, where at
// least three do and it lies beyond the search; else 0.
int search_clock(const Asking& a, const CrossLog& log, bool stated) {
    struct Sighting {
        std::uint32_t hash;
        const char* call;
        int apart;
        std::uint32_t partner;
    };
    std::vector<Sighting> seen;
    for_partner_records(a, log, -1, [&](const CrossQso& qso, const CrossQso& record, std::uint32_t partner) {
        if (!may_be_own(log, stated, record.base)) return;
        const int apart = around_the_clock(qso.minutes - record.minutes);
        seen.push_back({record.base_hash, record.base, apart, partner});
        // Twelve hours either way meet: near the end, once more past it.
        if (apart < -kMinutesPerDay / 2 + 2 * kClockSpread)
            seen.push_back({record.base_hash, record.base, apart + kMinutesPerDay, partner});
    });
    std::sort(seen.begin(), seen.end(), [](const Sighting& x, const Sighting& y) {
        if (x.hash != y.hash) return x.hash < y.hash;
        const int c = std::strcmp(x.call, y.call);
        if (c != 0) return c < 0;
        return x.apart != y.apart ? x.apart < y.apart : x.partner < y.partner;
    });
    // For each call, the partners within a spread of one distance: the most.
    std::size_t most = 0;
    int offset = 0;
    std::vector<std::uint32_t> partners;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        partners.clear();
        std::size_t j = i;
        for (; j < seen.size() && seen[j].hash == seen[i].hash && std::strcmp(seen[j].call, seen[i].call) == 0 &&
               seen[j].apart - seen[i].apart <= 2 * kClockSpread;
             ++j)
            partners.push_back(seen[j].partner);
        std::sort(partners.begin(), partners.end());
        const auto count = static_cast<std::size_t>(std::unique(partners.begin(), partners.end()) - partners.begin());
        if (count > most) {
            most = count;
            offset = around_the_clock(seen[i + (j - i - 1) / 2].apart);  // the window's middle record
        }
    }
    if (most < static_cast<std::size_t>(kFewestPartners) || std::abs(offset) <= kSearch) return 0;
    return offset;
}

}  // namespace

void identify_senders(CrossRun& run) {
    const auto unknown = [](const CrossLog& log) {
        return log.status == LOG_NOT_A_LOG && log.call_source != CALL_STATED;
    };
    Asking a{run, {}, std::vector<Worked>(run.logs.size())};
    for (std::size_t i = 0; i < run.logs.size(); ++i)
        if (run.logs[i].status == LOG_USED) a.files.emplace_back(run.logs[i].base_hash, static_cast<std::uint32_t>(i));
    std::sort(a.files.begin(), a.files.end());
    for_each_index(run.logs.size(), [&](std::size_t i) {
        if (run.logs[i].status == LOG_USED) index_stations(run.logs[i], a.worked[i]);
    });
    // Most contests ask about no log: their records by time are never made.
    std::vector<char> asked(run.logs.size(), 0);
    for_each_index(run.logs.size(), [&](std::size_t i) {
        const CrossLog& log = run.logs[i];
        asked[i] = unknown(log) || (log.status == LOG_USED && call_doubtful(a, log));
    });
    if (std::find(asked.begin(), asked.end(), 1) == asked.end()) return;
    for_each_index(run.logs.size(), [&](std::size_t i) {
        if (run.logs[i].status == LOG_USED) index_times(run.logs[i], a.worked[i]);
    });
    std::vector<SenderFinding> findings(run.logs.size());
    for_each_index(run.logs.size(), [&](std::size_t i) {
        if (!asked[i]) return;
        const bool stated = !unknown(run.logs[i]);
        findings[i] = ask_partners(a, run.logs[i], stated, 0);
        if (!findings[i].call.empty() || findings[i].own_shown) return;
        const int shift = search_clock(a, run.logs[i], stated);
        if (shift != 0) findings[i] = ask_partners(a, run.logs[i], stated, shift);
    });
    for (std::size_t i = 0; i < run.logs.size(); ++i) {
        CrossLog& log = run.logs[i];
        const SenderFinding& found = findings[i];
        if (!found.call.empty()) {
            // A stated call keeps its designator: JJ8UYZ/8 is JJ8UDZ/8.
            const std::size_t slash = log.call.find('/');
            const bool stated = !unknown(log);
            log.stated_call = log.call;
            log.call_source = stated ? CALL_ONE_EDIT : log.call_source;
            set_own_call(log, stated && slash != std::string::npos ? found.call + log.call.substr(slash) : found.call);
            log.call_partners = found.partners;
            log.call_votes = found.votes;
            log.status = LOG_USED;
            log.message = nullptr;
        } else if (unknown(log)) {
            // Listed as it was read: not a log, its QSOs no evidence.
            log.qsos = {};
            log.texts = {};
            log.category.clear();
            log.check_log = false;
            log.sent_area.reset();
            log.sent_stated = false;
        }
    }
}
