// Matching every QSO against the other side's log: clock offsets, matches,
// verdicts and the final scores.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "contest.h"
#include "cross.h"
#include "tally.h"

namespace {

constexpr int kWindow = 3;          // minutes between two records of one QSO, offsets applied
constexpr int kOffsetRounds = 20;   // the estimate settles long before
constexpr int kEnoughLogs = 3;      // others' logs that make a majority or a known call
constexpr int kWholeClockMatches = 5;  // exact matches that show a whole clock off beyond the search

bool is_record(const CrossQso& qso) { return qso.base[0] != '\0' && qso.band != kNoBand && qso.minutes >= 0; }

// The records of a log are ordered by the hash of the base call first, so
// that a lookup compares calls only where the hashes agree.
struct StationKey {
    const char* base;
    std::uint32_t hash;
    int band;
};

StationKey key_of(const CrossQso& qso) { return {qso.base, qso.base_hash, qso.band}; }

int compare_station(const CrossQso& qso, const StationKey& key) {
    if (qso.base_hash != key.hash) return qso.base_hash < key.hash ? -1 : 1;
    const int by_base = std::strcmp(qso.base, key.base);
    if (by_base != 0) return by_base;
    return qso.band - key.band;
}

// A log's records of one station on one band.
struct Records {
    const StationSlot* first;
    const StationSlot* last;
};

std::uint32_t slot_key(std::uint32_t base_hash, int band) {
    return base_hash ^ (static_cast<std::uint32_t>(band) + 1) * 0x9e3779b1u;
}

// Found by the key alone, which the order holds; the calls are compared only
// among the few slots of one key.
Records records_of(const CrossLog& log, const StationKey& station) {
    const std::uint32_t key = slot_key(station.hash, station.band);
    const StationSlot* begin = log.by_station.data();
    const StationSlot* end = begin + log.by_station.size();
    const StationSlot* first = std::partition_point(begin, end, [&](const StationSlot& s) { return s.key < key; });
    const StationSlot* last = std::partition_point(first, end, [&](const StationSlot& s) { return s.key == key; });
    const auto order = [&](const StationSlot& s) { return compare_station(log.qsos[s.qso], station); };
    first = std::partition_point(first, last, [&](const StationSlot& s) { return order(s) < 0; });
    last = std::partition_point(first, last, [&](const StationSlot& s) { return order(s) == 0; });
    return {first, last};
}

void index_records(CrossLog& log) {
    log.by_station.clear();
    for (std::uint32_t i = 0; i < log.qsos.size(); ++i)
        if (is_record(log.qsos[i])) log.by_station.push_back({slot_key(log.qsos[i].base_hash, log.qsos[i].band), i});
    log.by_station.shrink_to_fit();
    std::sort(log.by_station.begin(), log.by_station.end(), [&](const StationSlot& a, const StationSlot& b) {
        if (a.key != b.key) return a.key < b.key;
        const CrossQso& x = log.qsos[a.qso];
        const CrossQso& y = log.qsos[b.qso];
        const int c = compare_station(x, key_of(y));
        if (c != 0) return c < 0;
        return x.minutes != y.minutes ? x.minutes < y.minutes : a.qso < b.qso;
    });
}

// The deletion neighbourhood of a call: the call and each form with one
// character dropped. Two calls one edit apart always share one of them.
std::vector<std::string> deletions(std::string_view call) {
    std::vector<std::string> keys{std::string(call)};
    for (std::size_t i = 0; i < call.size(); ++i) {
        std::string key(call);
        key.erase(i, 1);
        if (i == 0 || key != keys.back()) keys.push_back(std::move(key));
    }
    return keys;
}

// What the logs that worked a station received from it.
struct StationFacts {
    int logs = 0;        // logs with an accepted QSO of it
    std::optional<int> top_area;
    int top_votes = 0;   // logs that received the top area
    int votes = 0;       // logs and areas received, one vote each
};

// A record of another log.
struct RecordRef {
    std::int32_t log;
    std::uint32_t qso;
};

struct Matcher {
    CrossRun& run;
    std::vector<int> used;  // the used logs' indices
    // The used logs by the hash of their base call, open addressing; -1 free.
    struct LogEntry {
        std::uint32_t hash;
        std::int32_t log;
    };
    std::vector<LogEntry> log_table;
    // By a used log's base call: the records of it in the other used logs
    // that no match took, by log, then time.
    std::unordered_map<std::string, std::vector<RecordRef>> unmatched_by_base;
    std::unordered_map<std::string, StationFacts> facts;
    std::unordered_multimap<std::string, std::string> known_by_deletion;  // calls worked by enough logs

    explicit Matcher(CrossRun& r) : run(r) {}

    CrossLog& log(int i) { return run.logs[static_cast<std::size_t>(i)]; }
    const CrossLog& log(int i) const { return run.logs[static_cast<std::size_t>(i)]; }
    // The used log of a base call with its hash, or -1.
    int log_of(const char* base, std::uint32_t hash) const {
        const std::size_t mask = log_table.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const LogEntry& entry = log_table[at];
            if (entry.log < 0) return -1;
            if (entry.hash == hash && log(entry.log).base == base) return entry.log;
        }
    }
    int log_of(const CrossQso& qso) const { return log_of(qso.base, qso.base_hash); }
    // Each used log under its base call; the first of a base keeps it.
    void add_log(int i) {
        const CrossLog& added = log(i);
        if (log_of(added.base.c_str(), added.base_hash) >= 0) return;
        const std::size_t mask = log_table.size() - 1;
        std::size_t at = added.base_hash & mask;
        while (log_table[at].log >= 0) at = (at + 1) & mask;
        log_table[at] = {added.base_hash, i};
    }
    // Minutes between two records, both clocks' offsets taken out: on the
    // clock face where a whole clock is off and its log could not be read
    // again.
    int apart(int a, const CrossQso& x, int b, const CrossQso& y) {
        const int d = (x.minutes - log(a).offset) - (y.minutes - log(b).offset);
        if (std::abs(log(a).offset) > kOffsetSearch || std::abs(log(b).offset) > kOffsetSearch)
            return around_the_clock(d);
        return d;
    }
    int add_right(const std::string& text) {
        run.rights.push_back(text);
        return static_cast<int>(run.rights.size()) - 1;
    }
};

int median(std::vector<int>& values) {
    const auto middle = values.begin() + static_cast<long>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Each log's offset: the median, over its QSOs that match exactly, of the
// time apart with the partner's own offset taken out; again until it
// settles. A whole clock off by more than the search (an hour, or UTC for
// JST) is the median of every exact match's time apart, at any time of the
// day, where most of them agree on it within the window. The records that
// may match are looked up once.
void estimate_offsets(Matcher& m) {
    // For each log, its QSOs that may match exactly: the partner, and where
    // the times apart of its candidate records begin (they end where the
    // next QSO's begin); near ones within the search, and all of them.
    struct Exact {
        std::int32_t partner;
        std::uint32_t first;
    };
    struct alignas(64) Candidates {
        std::vector<Exact> exact, whole;
        std::vector<std::int16_t> apart, whole_apart;
    };
    std::vector<Candidates> of(m.run.logs.size());
    for_each_index(m.used.size(), [&](std::size_t u) {
        const int a = m.used[u];
        const CrossLog& log = m.log(a);
        Candidates& mine = of[static_cast<std::size_t>(a)];
        for (const CrossQso& qso : log.qsos) {
            if (qso.state != LINE_ACCEPTED || !is_record(qso)) continue;
            const int b = m.log_of(qso);
            if (b < 0 || b == a) continue;
            const CrossLog& other = m.log(b);
            const Records records = records_of(other, {log.base.c_str(), log.base_hash, qso.band});
            const std::size_t first = mine.apart.size(), whole_first = mine.whole_apart.size();
            for (const StationSlot* r = records.first; r != records.last; ++r) {
                const CrossQso& record = other.qsos[r->qso];
                if (record.state != LINE_ACCEPTED) continue;
                const int d = qso.minutes - record.minutes;
                if (std::abs(d) <= kOffsetSearch) mine.apart.push_back(static_cast<std::int16_t>(d));
                mine.whole_apart.push_back(static_cast<std::int16_t>(around_the_clock(d)));
            }
            if (mine.apart.size() > first) mine.exact.push_back({b, static_cast<std::uint32_t>(first)});
            if (mine.whole_apart.size() > whole_first)
                mine.whole.push_back({b, static_cast<std::uint32_t>(whole_first)});
        }
        mine.exact.push_back({-1, static_cast<std::uint32_t>(mine.apart.size())});  // the end of the last
        mine.whole.push_back({-1, static_cast<std::uint32_t>(mine.whole_apart.size())});
    });
    std::vector<int> next(m.run.logs.size(), 0);
    for (int round = 0; round < kOffsetRounds; ++round) {
        // Each log's next offset from the offsets of the round before.
        std::vector<char> changed(m.used.size(), 0);
        for_each_index(m.used.size(), [&](std::size_t u) {
            const int a = m.used[u];
            const Candidates& mine = of[static_cast<std::size_t>(a)];
            const int own = m.log(a).offset;
            std::vector<int> differences;
            differences.reserve(mine.exact.size());
            for (std::size_t e = 0; e + 1 < mine.exact.size(); ++e) {
                const int other = m.log(mine.exact[e].partner).offset;
                // A partner's whole clock off puts its true matches beyond the search.
                if (std::abs(other) > kOffsetSearch) continue;
                const int expected = own - other;
                int best = mine.apart[mine.exact[e].first];
                for (std::uint32_t k = mine.exact[e].first + 1; k < mine.exact[e + 1].first; ++k)
                    if (std::abs(mine.apart[k] - expected) < std::abs(best - expected)) best = mine.apart[k];
                differences.push_back(best + other);
            }
            int offset = differences.empty() ? 0 : median(differences);
            differences.clear();
            for (std::size_t e = 0; e + 1 < mine.whole.size(); ++e) {
                const int other = m.log(mine.whole[e].partner).offset;
                const int expected = own - other;
                int best = mine.whole_apart[mine.whole[e].first];
                for (std::uint32_t k = mine.whole[e].first + 1; k < mine.whole[e + 1].first; ++k)
                    if (std::abs(around_the_clock(mine.whole_apart[k] - expected)) <
                        std::abs(around_the_clock(best - expected)))
                        best = mine.whole_apart[k];
                differences.push_back(around_the_clock(best + other));
            }
            if (!differences.empty()) {
                const int whole = median(differences);
                const auto agree = std::count_if(differences.begin(), differences.end(), [&](int d) {
                    return std::abs(around_the_clock(d - whole)) <= kWindow;
                });
                if (std::abs(whole) > kOffsetSearch && agree >= kWholeClockMatches &&
                    2 * agree > static_cast<long>(differences.size()))
                    offset = whole;
            }
            next[static_cast<std::size_t>(a)] = offset;
            changed[u] = offset != own;
        });
        for (const int a : m.used) m.log(a).offset = next[static_cast<std::size_t>(a)];
        if (std::find(changed.begin(), changed.end(), 1) == changed.end()) break;
    }
}

// A log whose whole clock is off is read again with its times moved back,
// so that the single run's window and dupes see the times as they were;
// the others' offsets are then found again.
void take_out_whole_clocks(Matcher& m) {
    std::vector<int> off;
    for (const int a : m.used)
        if (std::abs(m.log(a).offset) > kOffsetSearch) off.push_back(a);
    if (off.empty()) return;
    std::vector<char> again(off.size(), 0);
    for_each_index(off.size(), [&](std::size_t i) {
        CrossLog& log = m.log(off[i]);
        if (!reread_cross_log(m.run, log, -log.offset)) return;
        index_records(log);
        again[i] = 1;
    });
    for (std::size_t i = 0; i < off.size(); ++i)
        if (again[i]) m.log(off[i]).offset = 0;
    if (std::find(again.begin(), again.end(), 1) != again.end()) estimate_offsets(m);
}

struct Candidate {
    int apart;     // minutes, absolute
    int rejected;  // rejected records among the two
    std::uint32_t mine, theirs;
};

// Pairs the records of two logs of each other on each band, nearest first.
// Log a pairs with each later log b: its records of b with b's records of a.
// No two logs' turns touch one record, so they run side by side.
void match_records(Matcher& m) {
    for_each_index(m.used.size(), [&](std::size_t u) {
        const int a = m.used[u];
        std::vector<Candidate> candidates;
        CrossLog& log = m.log(a);
        const std::vector<StationSlot>& order = log.by_station;
        for (std::size_t i = 0; i < order.size();) {
            const CrossQso& head = log.qsos[order[i].qso];
            std::size_t j = i + 1;
            while (j < order.size() && compare_station(log.qsos[order[j].qso], key_of(head)) == 0) ++j;
            const int b = m.log_of(head);
            if (b > a) {
                CrossLog& other = m.log(b);
                const Records records = records_of(other, {log.base.c_str(), log.base_hash, head.band});
                candidates.clear();
                for (std::size_t k = i; k < j; ++k) {
                    const CrossQso& mine = log.qsos[order[k].qso];
                    for (const StationSlot* r = records.first; r != records.last; ++r) {
                        const CrossQso& theirs = other.qsos[r->qso];
                        const int d = std::abs(m.apart(a, mine, b, theirs));
                        if (d > kWindow) continue;
                        const int rejected = (mine.state != LINE_ACCEPTED) + (theirs.state != LINE_ACCEPTED);
                        candidates.push_back({d, rejected, order[k].qso, r->qso});
                    }
                }
                std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
                    if (x.apart != y.apart) return x.apart < y.apart;
                    if (x.rejected != y.rejected) return x.rejected < y.rejected;
                    return x.mine != y.mine ? x.mine < y.mine : x.theirs < y.theirs;
                });
                for (const Candidate& c : candidates) {
                    CrossQso& mine = log.qsos[c.mine];
                    CrossQso& theirs = other.qsos[c.theirs];
                    if (mine.partner_log >= 0 || theirs.partner_log >= 0) continue;
                    mine.partner_log = b;
                    mine.partner_qso = static_cast<std::int32_t>(c.theirs);
                    theirs.partner_log = a;
                    theirs.partner_qso = static_cast<std::int32_t>(c.mine);
                }
            }
            i = j;
        }
    });
}

// Matches only ever take records, so these are all that a busted call's
// evidence may be found among.
void index_unmatched(Matcher& m) {
    for (const int d : m.used) {
        const CrossLog& log = m.log(d);
        for (const StationSlot& slot : log.by_station) {
            const CrossQso& record = log.qsos[slot.qso];
            if (record.partner_log >= 0 || m.log_of(record) < 0) continue;
            m.unmatched_by_base[record.base].push_back({d, slot.qso});
        }
    }
    // By log, then as each log orders a station's records on a band (time,
    // then line), which breaks ties between records as that order did.
    for (auto& [base, refs] : m.unmatched_by_base)
        std::sort(refs.begin(), refs.end(), [&](const RecordRef& x, const RecordRef& y) {
            if (x.log != y.log) return x.log < y.log;
            const CrossQso& p = m.log(x.log).qsos[x.qso];
            const CrossQso& q = m.log(y.log).qsos[y.qso];
            return p.minutes != q.minutes ? p.minutes < q.minutes : x.qso < y.qso;
        });
}

void gather_facts(Matcher& m) {
    struct Vote {
        const char* base;
        std::uint32_t hash;
        int log;
        int area;
    };
    const auto votes_for = [](const CrossQso& qso) { return qso.state == LINE_ACCEPTED && qso.base[0]; };
    // By hash first: one station's votes together, few calls compared. The
    // hash's top byte cuts them into parts in that order, sorted side by side.
    constexpr std::size_t kParts = 256;
    const auto part_of = [](std::uint32_t hash) { return static_cast<std::size_t>(hash >> 24); };
    std::vector<std::size_t> starts(kParts + 1, 0);
    for (const int a : m.used)
        for (const CrossQso& qso : m.log(a).qsos)
            if (votes_for(qso)) ++starts[part_of(qso.base_hash) + 1];
    for (std::size_t p = 0; p < kParts; ++p) starts[p + 1] += starts[p];
    std::vector<Vote> votes(starts[kParts]);
    {
        std::vector<std::size_t> at(starts.begin(), starts.end() - 1);
        for (const int a : m.used)
            for (const CrossQso& qso : m.log(a).qsos)
                if (votes_for(qso)) votes[at[part_of(qso.base_hash)]++] = {qso.base, qso.base_hash, a, qso.area};
    }
    struct alignas(64) Found {
        std::vector<std::pair<const char*, StationFacts>> stations;
    };
    std::vector<Found> found(kParts);
    for_each_index(kParts, [&](std::size_t p) {
        const auto first = votes.begin() + static_cast<long>(starts[p]);
        const auto last = votes.begin() + static_cast<long>(starts[p + 1]);
        std::sort(first, last, [](const Vote& x, const Vote& y) {
            if (x.hash != y.hash) return x.hash < y.hash;
            const int c = std::strcmp(x.base, y.base);
            if (c != 0) return c < 0;
            return x.log != y.log ? x.log < y.log : x.area < y.area;
        });
        int counts[kMultNumbers];
        for (std::size_t i = starts[p]; i < starts[p + 1];) {
            std::size_t j = i;
            StationFacts facts;
            std::fill(std::begin(counts), std::end(counts), 0);
            int last_log = -1, last_area = -1;
            for (; j < starts[p + 1] && votes[j].hash == votes[i].hash && std::strcmp(votes[j].base, votes[i].base) == 0;
                 ++j) {
                if (votes[j].log != last_log) ++facts.logs;
                if ((votes[j].log != last_log || votes[j].area != last_area) && votes[j].area < kMultNumbers) {
                    ++counts[votes[j].area];
                    ++facts.votes;
                }
                last_log = votes[j].log;
                last_area = votes[j].area;
            }
            for (int area = 0; area < kMultNumbers; ++area) {
                if (counts[area] > facts.top_votes) {
                    facts.top_votes = counts[area];
                    facts.top_area = area;
                }
            }
            found[p].stations.emplace_back(votes[i].base, facts);
            i = j;
        }
    });
    votes = {};
    for (const Found& part : found)
        for (const auto& [base, facts] : part.stations) m.facts.emplace(base, facts);
    for (const auto& [base, facts] : m.facts)
        if (facts.logs >= kEnoughLogs)
            for (std::string& key : deletions(base)) m.known_by_deletion.emplace(std::move(key), base);
}

const StationFacts* facts_of(const Matcher& m, const char* base) {
    const auto it = m.facts.find(base);
    return it == m.facts.end() ? nullptr : &it->second;
}

// Whether the area received is the clear choice of enough logs.
bool clear_majority(const StationFacts& facts) {
    return facts.top_votes >= kEnoughLogs && 2 * facts.top_votes > facts.votes;
}

// A used log one edit from the logged call that holds an unmatched record of
// this station on the band, near in time: the busted call's evidence.
// Looked for among the few records of this station that no match took,
// rather than in every log one edit away: among close calls those are many.
bool find_bust_evidence(Matcher& m, int a, std::uint32_t index) {
    CrossQso& qso = m.log(a).qsos[index];
    const auto unmatched = m.unmatched_by_base.find(m.log(a).base);
    if (unmatched == m.unmatched_by_base.end()) return false;
    int best_log = -1;
    std::uint32_t best_record = 0;
    int best_apart = kWindow + 1;
    int last_log = -1;
    bool near_call = false;  // the last log's call is one edit from the logged one
    for (const RecordRef& ref : unmatched->second) {
        const int d = ref.log;
        CrossLog& other = m.log(d);
        const CrossQso& record = other.qsos[ref.qso];
        if (d == a || record.band != qso.band || record.partner_log >= 0 || record.evidence_taken) continue;
        if (d != last_log) {
            last_log = d;
            near_call = one_edit_apart(qso.base, other.base);
        }
        if (!near_call) continue;
        const int apart = std::abs(m.apart(a, qso, d, record));
        if (apart < best_apart || (apart == best_apart && d < best_log)) {
            best_apart = apart;
            best_log = d;
            best_record = ref.qso;
        }
    }
    if (best_log < 0) return false;
    CrossLog& other = m.log(best_log);
    // The other side's record was right: it is paired with this QSO.
    CrossQso& record = other.qsos[best_record];
    record.evidence_taken = true;
    record.partner_log = a;
    record.partner_qso = static_cast<std::int32_t>(index);
    qso.verdict = VERDICT_BUSTED_CALL;
    qso.evidence_log = best_log;
    qso.evidence_qso = static_cast<std::int32_t>(best_record);
    qso.right = m.add_right(other.call);
    other.miscopied.push_back({a, static_cast<std::int32_t>(index)});
    return true;
}

// Whether the log holds an accepted QSO of the station, on any band.
bool has_worked(const Matcher& m, const CrossLog& log, const std::string& base) {
    const std::uint32_t hash = call_hash(base.c_str());
    for (int band = 0; band < m.run.settings.band_count; ++band) {
        const Records records = records_of(log, {base.c_str(), hash, band});
        for (const StationSlot* r = records.first; r != records.last; ++r)
            if (log.qsos[r->qso].state == LINE_ACCEPTED) return true;
    }
    return false;
}

// A call one edit away that enough other logs worked, for a call that too
// few logs have to be a station of its own: the most worked of them, the
// first by call on a tie.
bool find_known_call(Matcher& m, int a, CrossQso& qso) {
    std::string best;
    int best_logs = 0;
    for (const std::string& key : deletions(qso.base)) {
        const auto range = m.known_by_deletion.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            const std::string& call = it->second;
            if (!one_edit_apart(qso.base, call)) continue;
            const int logs = facts_of(m, call.c_str())->logs - (has_worked(m, m.log(a), call) ? 1 : 0);
            if (logs < kEnoughLogs) continue;
            if (logs > best_logs || (logs == best_logs && call < best)) {
                best = call;
                best_logs = logs;
            }
        }
    }
    if (best.empty()) return false;
    qso.verdict = VERDICT_BUSTED_CALL;
    qso.right = m.add_right(best);
    return true;
}

// The record of this station nearest in time in the partner's log, on any
// band: what the partner's log holds instead of the QSO.
void nearest_record(Matcher& m, int a, CrossQso& qso, int b) {
    const CrossLog& other = m.log(b);
    int best_apart = 0;
    for (int band = 0; band < m.run.settings.band_count; ++band) {
        const Records records = records_of(other, {m.log(a).base.c_str(), m.log(a).base_hash, band});
        for (const StationSlot* r = records.first; r != records.last; ++r) {
            const int apart = std::abs(m.apart(a, qso, b, other.qsos[r->qso]));
            if (qso.evidence_qso < 0 || apart < best_apart ||
                (apart == best_apart && r->qso < static_cast<std::uint32_t>(qso.evidence_qso))) {
                best_apart = apart;
                qso.evidence_qso = static_cast<std::int32_t>(r->qso);
            }
        }
    }
}

// A QSO that matches nothing may be a busted call, shown by the record of
// the station really worked; that record is then matched.
void find_busted_call(Matcher& m, int a, std::uint32_t index) {
    const CrossQso& qso = m.log(a).qsos[index];
    if (qso.partner_log < 0 && is_record(qso)) find_bust_evidence(m, a, index);
}

void judge(Matcher& m, int a, std::uint32_t index) {
    CrossLog& log = m.log(a);
    CrossQso& qso = log.qsos[index];
    if (qso.verdict != VERDICT_NONE) return;
    if (qso.partner_log >= 0) {
        CrossLog& partner = m.log(qso.partner_log);
        const CrossQso& theirs = partner.qsos[static_cast<std::size_t>(qso.partner_qso)];
        qso.evidence_log = qso.partner_log;
        qso.evidence_qso = qso.partner_qso;
        // Right is what the sender usually sent, whatever one row of its own
        // says; what its row for this QSO says is right too, both logs agreeing.
        const bool as_usual = !partner.sent_area || qso.area == *partner.sent_area;
        const bool as_their_row = theirs.sent != kNoArea && qso.area == theirs.sent;
        if (!as_usual && !as_their_row) {
            qso.verdict = VERDICT_BAD_EXCHANGE;
            qso.right = m.add_right(code_text(*partner.sent_area, *m.run.settings.rules));
            partner.miscopied.push_back({a, static_cast<std::int32_t>(index)});
        } else {
            qso.verdict = VERDICT_OK;
        }
        return;
    }
    const int b = m.log_of(qso);
    if (b >= 0) {
        qso.verdict = VERDICT_NIL;
        qso.evidence_log = b;
        if (b != a && is_record(qso)) nearest_record(m, a, qso, b);
        return;
    }
    // A call fewer than three logs have, one edit from a call that three
    // others worked, is that call copied wrong, also where two logs made the
    // same mistake.
    const StationFacts* facts = facts_of(m, qso.base);
    if ((!facts || facts->logs < kEnoughLogs) && find_known_call(m, a, qso)) return;
    if (facts && facts->logs >= 2) {
        if (clear_majority(*facts) && qso.area != facts->top_area) {
            qso.verdict = VERDICT_BAD_EXCHANGE;
            qso.right = m.add_right(code_text(*facts->top_area, *m.run.settings.rules));
        } else {
            qso.verdict = VERDICT_NO_LOG;
        }
        return;
    }
    qso.verdict = VERDICT_UNIQUE;
}

}  // namespace

std::uint32_t call_hash(const char* call) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char* p = call; *p; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    return hash;
}

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
    case VERDICT_NONE: return "";
    case VERDICT_OK: return "ok";
    case VERDICT_BAD_EXCHANGE: return "bad_exchange";
    case VERDICT_BUSTED_CALL: return "busted_call";
    case VERDICT_NIL: return "nil";
    case VERDICT_NO_LOG: return "no_log";
    case VERDICT_UNIQUE: return "unique";
    case VERDICT_DUPE: return "dupe";
    case VERDICT_REJECTED: return "rejected";
    }
    return "";
}

bool verdict_counts(Verdict verdict, bool confirmed_only) {
    if (verdict == VERDICT_NO_LOG || verdict == VERDICT_UNIQUE) return !confirmed_only;
    return verdict == VERDICT_OK;
}

bool one_edit_apart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1 || a == b) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);  // one added
    if (a.substr(i + 1) == b.substr(i + 1)) return true;             // one changed
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

CrossScore cross_score(const CrossLog& log, bool final_count, const Settings& settings) {
    // Made for each count: a thread_local one would be ended at thread exit,
    // which emulated thread storage (MinGW) does not always survive.
    Tally tally;
    if (!make_tally(tally, settings.band_count, settings.rules->mult_count)) throw std::bad_alloc();
    set_tally_counts(tally, *settings.rules, entrant_class(log.base));
    for (const CrossQso& qso : log.qsos) {
        if (qso.state != LINE_ACCEPTED) continue;
        if (final_count && (!verdict_counts(qso.verdict, settings.rules->rules->confirmed_only) || !on_entry_band(log, qso)))
            continue;
        tally_qso(tally, qso.band, qso.points, qso.area, qso.minutes / 60, (qso.minutes % 60) / 10);
    }
    complete_tally(tally);
    const BandStats& total = tally.total_stats;
    return {total.qsos, total.points, total.mults, rules_score(total, *settings.rules)};
}

void match_cross_logs(CrossRun& run) {
    Matcher m(run);
    for_each_index(run.logs.size(), [&](std::size_t i) {
        CrossLog& log = run.logs[i];
        if (log.status == LOG_NOT_A_LOG) return;
        log.checked = cross_score(log, false, run.settings);
        if (log.status != LOG_USED) {
            // Only its figures are listed.
            log.qsos = {};
            log.texts = {};
            return;
        }
        index_records(log);
    });
    for (std::size_t i = 0; i < run.logs.size(); ++i)
        if (run.logs[i].status == LOG_USED) m.used.push_back(static_cast<int>(i));
    std::size_t table = 16;
    while (table < 2 * m.used.size()) table *= 2;
    m.log_table.assign(table, Matcher::LogEntry{0, -1});
    for (const int a : m.used) m.add_log(a);
    estimate_offsets(m);
    take_out_whole_clocks(m);
    match_records(m);
    index_unmatched(m);
    gather_facts(m);
    // A log that states no sent exchange sent what most others received.
    for (const int a : m.used) {
        CrossLog& log = m.log(a);
        if (log.sent_stated) continue;
        const StationFacts* facts = facts_of(m, log.base.c_str());
        if (facts) log.sent_area = facts->top_area;
    }
    for (const auto step : {find_busted_call, judge}) {
        for (const int a : m.used) {
            CrossLog& log = m.log(a);
            for (std::uint32_t i = 0; i < log.qsos.size(); ++i)
                if (log.qsos[i].state == LINE_ACCEPTED) step(m, a, i);
        }
    }
    CrossTotals& totals = run.totals;
    totals = CrossTotals{};
    totals.logs = static_cast<int>(run.logs.size());
    for (CrossLog& log : run.logs) {
        if (log.status != LOG_USED) {
            ++totals.not_used;
            continue;
        }
        ++totals.used;
        std::sort(log.miscopied.begin(), log.miscopied.end());
        log.final_score = cross_score(log, true, run.settings);
        for (const CrossQso& qso : log.qsos) {
            if (qso.state == LINE_ACCEPTED) ++totals.qsos;
            ++totals.verdicts[qso.verdict];
        }
    }
}
