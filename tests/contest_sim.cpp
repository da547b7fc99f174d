// A whole contest with known truth, for measuring the cross-check.
//
//   contest_sim write DIR TRUTH [--seed N] [--stations N] [--lines N]
//                     [--calls usual|close] [--rules original|2021]
//       writes every log that the entrants send into DIR, and what really
//       happened into the JSON file TRUTH (keep it outside DIR); --lines
//       sets the QSO lines of a log on average (100); --calls close gives
//       every station about 45 others whose calls are one edit from its own;
//       --rules 2021 holds the contest in 2026 under the rules from 2021
//       (foreign stations send their CQ zone, also to each other, and only
//       confirmed QSOs count), else in 2020 under the original ones;
//   contest_sim score TRUTH RESULTS [--check]
//       compares a cross-check's results.json with the truth and prints the
//       figures; --check makes a figure below its goal fail the run.
//
// The contest is the KCJ contest. Stations, their areas, calls, clocks and
// mistakes all come from the seed, so a seed always gives the same contest.
// Among them are the hard cases: a log in UTC that says JST, logs whose
// clock is a whole hour off, and senders with a slip in one row of their own
// sent column.
// The areas, bands and the contest's window come from the program's own
// tables; the zones and points of the rules from 2021 are the simulator's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

#include <nlohmann/json.hpp>

#include "check.h"

namespace {

using Json = nlohmann::ordered_json;

// splitmix64: the same numbers from a seed on every system and library.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    bool chance(double p) { return unit() < p; }
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))]; }
};

// How often each mistake is made, per logged QSO.
constexpr double kBustRate = 0.015;      // the other's call copied wrong
constexpr double kBadAreaRate = 0.010;   // the other's area copied wrong
constexpr double kMissedRate = 0.025;    // not logged at all: a NIL for the other side
constexpr double kDupeRate = 0.005;      // a second line for the same QSO, later
constexpr double kWorkedAgainRate = 0.003;  // the pair works again on the band: two dupes

enum Format { FIXED_NARROW, FIXED_WIDE, JARL_R2, JARL_R2_UTC, ZLOG_ALL, CABRILLO };
const char* const kFormatName[] = {"fixed-narrow", "fixed-wide", "jarl-r2", "jarl-r2", "zlog-all", "cabrillo"};
const char* const kExtension[] = {".txt", ".txt", ".log", ".log", ".all", ".cbr"};

struct Station {
    std::string call;  // as it signs, portable designator included
    std::string base;
    std::string area;
    bool foreign = false;
    bool sends_log = false;
    bool two_files = false;  // sends an early version first, then the final log
    Format format = FIXED_NARROW;
    int clock = 0;      // minutes its clock is ahead
    // A hard case: minutes its whole clock is off beyond that (an hour, or
    // UTC in a log that says JST), at any time of the contest.
    int whole_clock = 0;
    double activity = 1;
    std::string category;
    // Who sent the log, told wrong: the header's call when it is not the
    // station's ("" states the station's own), no call in the header at
    // all, or a file name that is no call.
    std::string header_call;
    bool states_call = true;
    std::string file_name;
};

// One line of a log as the entrant wrote it.
struct Record {
    int minute;  // contest minute on the entrant's clock
    int band;    // index within the contest
    std::string call;
    std::string area;
    std::string truth;  // good, nil, busted_call, bad_exchange, dupe
    std::string right;  // the call or area that was meant, for a mistake
    bool worked_sent_log;
    std::string sent = {};  // a slip in its own sent column, or empty for what it sent
    bool copied_slip = false;  // the other's row of this QSO holds a slip in its sent column
};

const ContestRecord& kcj() { return contest_record(KCJ); }

// The rules the contest is held under, as the simulator plays them.
struct ContestEra {
    const char* name;     // as --rules gives it
    int year;             // the contest begins on 15 August of it
    bool zones;           // foreign stations send their CQ zone ("05"), and work each other
    bool confirmed_only;  // a final score counts only QSOs that the other's log holds
    long mtime;           // the logs' file times begin here, after the contest
};
const ContestEra kEras[] = {
    {"original", 2020, false, false, 1597700000},
    {"2021", 2026, true, true, 1786800000},
};
const ContestEra* g_era = &kEras[0];

// The zones of the rules from 2021: "01" to "40".
std::vector<std::string> zone_codes() {
    std::vector<std::string> codes;
    for (int zone = 1; zone <= 40; ++zone) codes.push_back((zone < 10 ? "0" : "") + std::to_string(zone));
    return codes;
}

bool is_zone(const std::string& code) { return !code.empty() && code[0] >= '0' && code[0] <= '9'; }
// What a foreign station sends before 2021, written out here so that the
// truth's points never come from the program's own lookups.
bool is_continent(const std::string& code) {
    static const std::set<std::string> kContinents = {"AS", "NA", "SA", "EU", "AF", "OC"};
    return kContinents.count(code) != 0;
}

// The truth is the simulator's own: a station is its call without the
// portable designator (every call it writes is CALL or CALL/N), and the
// club calls of the rules are 8J to 8N, and of JA-JS or 7J-7N the five
// characters ending RL and the six with Y or Z fourth.
std::string station_of(const std::string& call) { return call.substr(0, call.find('/')); }

bool is_club_call(const std::string& station) {
    const char first = station[0], second = station.size() > 1 ? station[1] : '\0';
    if (first == '8') return second >= 'J' && second <= 'N';
    const bool japanese = (first == 'J' && second >= 'A' && second <= 'S') || (first == '7' && second >= 'J' && second <= 'N');
    if (!japanese) return false;
    if (station.size() == 5) return station.compare(3, 2, "RL") == 0;
    return station.size() == 6 && (station[3] == 'Y' || station[3] == 'Z');
}

std::vector<std::string> area_codes(AreaFlag flag) {
    std::vector<std::string> codes;
    for (const AreaRecord& area : kAreaTable)
        if (area.flags[KCJ] == flag) codes.push_back(area.code);
    return codes;
}

// A call one edit from the call: a letter or digit changed, two neighbours
// swapped, one dropped or one added; never a real station, never a club.
std::string bust(Random& random, const std::string& call, const std::set<std::string>& bases) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string out = call;
        const std::size_t slash = call.find('/');
        const int length = static_cast<int>(slash == std::string::npos ? call.size() : slash);
        const int at = 2 + random.below(length - 2);  // the prefix letters stay
        switch (random.below(4)) {
        case 0: out[at] = alphabet[random.below(26)]; break;
        case 1:
            if (at + 1 >= length) continue;
            std::swap(out[at], out[at + 1]);
            break;
        case 2:
            if (length <= 4) continue;
            out.erase(at, 1);
            break;
        default:
            if (length >= 7) continue;
            out.insert(at, 1, alphabet[random.below(26)]);
        }
        const std::string station = station_of(out);
        if (out == call || out.size() > 10 || bases.count(station) || is_club_call(station)) continue;
        return out;
    }
    return call + "X";
}

std::string clock_text(int contest_minute, bool utc, bool colon) {
    int clock = (contest_minute + 60 * kcj().first_hour + (utc ? -9 * 60 : 0)) % kMinutesPerDay;
    if (clock < 0) clock += kMinutesPerDay;
    char text[8];
    std::snprintf(text, sizeof text, colon ? "%02d:%02d" : "%02d%02d", clock / 60, clock % 60);
    return text;
}

// The calendar day of a contest minute: the contest starts on 15 August.
std::string date_text(int contest_minute, bool utc, char separator) {
    const int from_midnight = contest_minute + 60 * kcj().first_hour + (utc ? -9 * 60 : 0);
    const int day = 15 + (from_midnight >= kMinutesPerDay ? 1 : 0) - (from_midnight < 0 ? 1 : 0);
    char text[12];
    std::snprintf(text, sizeof text, "%04d%c08%c%02d", g_era->year % 10000, separator, separator, day);
    return text;
}

std::string pad(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}
std::string right_aligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

const char* band_name(int band) { return kBandTable[kcj().band_offset + band].log_name; }
long band_khz(int band) { return kBandTable[kcj().band_offset + band].low_khz + 25; }
// The points of a QSO: from 2021 1 with a station of the entrant's own
// class (Japanese or foreign) and 2 with one of the other; before, 5 with a
// foreign station and 1 with a Japanese one.
int points_of(const Station& entrant, const std::string& area) {
    if (g_era->zones) return entrant.foreign == is_zone(area) ? 1 : 2;
    return is_continent(area) ? 5 : 1;
}
std::string points_text(const Station& entrant, const std::string& area) {
    return std::to_string(points_of(entrant, area));
}

// A zLog file states neither its zone nor its call: under the rules from
// 2021 a foreign station's, named by its call, is read in UTC, and is
// written so.
bool zlog_in_utc(const Station& s) { return g_era->zones && s.foreign; }

// A log's text, and the line on which each record stands.
struct LogText {
    std::string text;
    std::vector<int> lines;
};

// The sent column of a record's row.
std::string sent_text(const Station& s, const Record& r) { return r.sent.empty() ? s.area : r.sent; }

LogText write_log(const Station& s, const std::vector<Record>& records) {
    LogText out;
    int line = 0;
    auto put = [&](const std::string& text) {
        out.text += text + "\r\n";
        ++line;
    };
    switch (s.format) {
    case FIXED_NARROW:
    case FIXED_WIDE: {
        const bool wide = s.format == FIXED_WIDE;
        put(pad("DATE    TIME CALLSIGN   SENT     RCVD", wide ? 118 : 76));
        const std::size_t wider = wide ? 21 : 0;
        for (const Record& r : records) {
            put(" " + date_text(r.minute, false, '/').substr(5) + "  " + clock_text(r.minute, false, false) + " " +
                pad(r.call, 10) + pad(" 599 " + s.area, 17 + wider) + pad(r.area, 2) + std::string(16 + wider, ' ') +
                right_aligned(band_name(r.band), 4) + "  CW  " + points_text(s, r.area));
            out.lines.push_back(line);
        }
        break;
    }
    case JARL_R2:
    case JARL_R2_UTC: {
        const bool utc = s.format == JARL_R2_UTC;
        put("<SUMMARYSHEET VERSION=R2.0>");
        put("<CONTESTNAME>KCJ</CONTESTNAME>");
        put("<CATEGORYCODE>" + s.category + "</CATEGORYCODE>");
        if (s.states_call) put("<CALLSIGN>" + (s.header_call.empty() ? s.call : s.header_call) + "</CALLSIGN>");
        put("</SUMMARYSHEET>");
        put("<LOGSHEET TYPE=R2.0>");
        put(std::string("DATE ") + (utc ? "(UTC)" : "(JST)") + " TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS");
        for (const Record& r : records) {
            put(date_text(r.minute, utc, '-') + " " + clock_text(r.minute, utc, true) + " " + band_name(r.band) +
                " CW " + r.call + " 599 " + sent_text(s, r) + " 599 " + r.area + " " + r.area + " " + points_text(s, r.area));
            out.lines.push_back(line);
        }
        put("</LOGSHEET>");
        break;
    }
    case ZLOG_ALL: {
        const bool utc = zlog_in_utc(s);
        put("zLog for Windows Version 2.8");
        put("Date       Time  Callsign    RSTs ExSent RSTr ExRcvd  Mult  Mult2 Band  Mode Pt Memo");
        for (const Record& r : records) {
            put(date_text(r.minute, utc, '/') + " " + clock_text(r.minute, utc, true) + " " + pad(r.call, 12) +
                " 599 " + pad(sent_text(s, r), 7) + " 599 " + pad(r.area, 7) + " " + pad(r.area, 6) + pad("", 6) +
                pad(band_name(r.band), 5) + "CW   " + pad(points_text(s, r.area), 3));
            out.lines.push_back(line);
        }
        break;
    }
    case CABRILLO:
        put("START-OF-LOG: 3.0");
        put("CONTEST: KCJ");
        if (s.states_call) put("CALLSIGN: " + (s.header_call.empty() ? s.call : s.header_call));
        put("CATEGORY-OPERATOR: SINGLE-OP");
        put("CATEGORY-BAND: ALL");
        for (const Record& r : records) {
            put("QSO: " + pad(std::to_string(band_khz(r.band)), 6) + " CW " + date_text(r.minute, true, '-') + " " +
                clock_text(r.minute, true, false) + " " + pad(s.call, 13) + " 599 " + pad(sent_text(s, r), 6) + " " +
                pad(r.call, 13) + " 599 " + r.area);
            out.lines.push_back(line);
        }
        put("END-OF-LOG:");
        break;
    }
    return out;
}

std::string file_stem(const std::string& call) {
    std::string stem = call;
    std::replace(stem.begin(), stem.end(), '/', '_');
    return stem;
}

void set_mtime(const std::string& path, long seconds) {
    utimbuf times{seconds, seconds};
    utime(path.c_str(), &times);
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// Under the rules from 2021 a foreign station's log states its times' zone
// (a JARL sheet's header, Cabrillo's UTC), and every format and the station
// with two files are Japanese ones; some foreign stations send logs too.
void place_formats_2021(std::vector<Station>& stations) {
    int next = FIXED_NARROW;
    bool two_files = false, foreign_log = false;
    for (Station& s : stations) {
        if (s.foreign) {
            if (s.format != JARL_R2 && s.format != JARL_R2_UTC) s.format = CABRILLO;
            if (!foreign_log) s.sends_log = foreign_log = true;
        } else if (next <= CABRILLO) {
            s.sends_log = true;
            s.format = static_cast<Format>(next++);
        } else if (!two_files) {
            two_files = s.sends_log = s.two_files = true;
        }
    }
}

// One foreign station that sends a Cabrillo log sends a zLog file instead,
// its times in UTC; its QSOs and every other draw stay as they were.
void send_foreign_zlog_2021(std::vector<Station>& stations) {
    for (Station& s : stations)
        if (s.foreign && s.sends_log && s.format == CABRILLO) {
            s.format = ZLOG_ALL;
            return;
        }
}

// Japanese calls of the usual shapes, none of them a club's; foreign calls
// with the continent or zone they send.
std::vector<Station> make_stations(Random& random, int count, bool close) {
    const std::vector<std::string> prefixes = {"JA", "JE", "JF", "JG", "JH", "JI", "JJ", "JK", "JL", "JM",
                                               "JN", "JO", "JP", "JQ", "JR", "JS", "7K", "7L", "7M", "7N"};
    struct Foreign {
        const char* prefix;
        const char* continent;
        const char* zone;
    };
    const std::vector<Foreign> foreign = {{"K", "NA", "05"},  {"W", "NA", "04"},  {"VE", "NA", "04"},
                                          {"DL", "EU", "14"}, {"G", "EU", "14"},  {"F", "EU", "14"},
                                          {"VK", "OC", "30"}, {"ZL", "OC", "32"}, {"HL", "AS", "25"},
                                          {"BV", "AS", "24"}, {"PY", "SA", "11"}, {"LU", "SA", "13"},
                                          {"ZS", "AF", "38"}};
    const std::vector<std::string> domestic = area_codes(AREA_DOMESTIC);
    const std::vector<std::string> categories = {"CS", "CM", "C7", "C14"};
    // Close calls (JA1AB and the like) come from a space barely larger than
    // the stations: each has about 45 others one edit away, by its prefix,
    // area digit or last two letters.
    const int room = count * 102 / 100;
    const int close_letters = std::min(26, (room + 4159) / 4160);
    const int close_digits = std::min(10, (room + 416 * close_letters - 1) / (416 * close_letters));
    std::vector<Station> stations;
    std::set<std::string> bases;
    while (static_cast<int>(stations.size()) < count) {
        Station s;
        std::string suffix;
        const int letters = random.chance(0.15) ? 2 : 3;
        for (int i = 0; i < letters; ++i) suffix += static_cast<char>('A' + random.below(i == 0 ? 24 : 26));  // no Y or Z first
        s.foreign = random.chance(0.08);
        if (s.foreign) {
            const Foreign& f = random.pick(foreign);
            s.call = std::string(f.prefix) + static_cast<char>('1' + random.below(9)) + suffix;
            s.area = g_era->zones ? f.zone : f.continent;
        } else {
            s.call = random.pick(prefixes) + static_cast<char>('0' + random.below(10)) + suffix;
            s.area = random.pick(domestic);
        }
        if (close) {
            s.foreign = false;
            s.call = std::string("J") + "AEFGHIJKLMNOPQRS"[random.below(16)] +
                     static_cast<char>('0' + random.below(close_digits)) +
                     static_cast<char>('A' + random.below(close_letters)) + static_cast<char>('A' + random.below(26));
            s.area = random.pick(domestic);
        }
        s.base = station_of(s.call);
        if (bases.count(s.base) || is_club_call(s.base)) continue;
        if (!s.foreign && random.chance(0.08)) s.call += "/" + std::to_string(random.below(10));
        bases.insert(s.base);
        s.activity = 0.3 + 3.0 * random.unit() * random.unit();
        s.sends_log = random.chance(0.55 + 0.12 * s.activity);
        const int spread = random.below(100);
        s.clock = spread < 70 ? 0 : spread < 95 ? random.below(11) - 5 : (random.below(2) ? 1 : -1) * (6 + random.below(10));
        const int f = random.below(100);
        s.format = f < 30   ? FIXED_NARROW
                   : f < 40 ? FIXED_WIDE
                   : f < 62 ? JARL_R2
                   : f < 68 ? JARL_R2_UTC
                   : f < 80 ? ZLOG_ALL
                            : CABRILLO;
        s.category = random.pick(categories);
        stations.push_back(s);
    }
    // What the measure needs at least once: each format among the logs, a
    // station that sends two files.
    if (g_era->zones) {
        place_formats_2021(stations);
        send_foreign_zlog_2021(stations);
        return stations;
    }
    for (int f = FIXED_NARROW; f <= CABRILLO; ++f) {
        stations[static_cast<std::size_t>(f)].sends_log = true;
        stations[static_cast<std::size_t>(f)].format = static_cast<Format>(f);
    }
    stations[6].sends_log = true;
    stations[6].two_files = true;
    return stations;
}

// The hard cases, on Japanese stations that send a log, past those that the
// measure needs for its formats: a log in UTC that says JST (a JARL sheet
// 9 hours behind), a fixed-column log an hour ahead, a zLog file an hour
// behind, each at any time of the contest; and senders that make a slip in
// their own sent column in one row (the first row of every other one).
constexpr std::size_t kSlips = 10;

struct HardCases {
    std::vector<std::size_t> slips;  // the stations that make one
};

HardCases place_hard_cases(std::vector<Station>& stations) {
    HardCases hard;
    struct Clock {
        Format format;
        int minutes;
        bool placed;
    };
    Clock clocks[] = {{JARL_R2, -9 * 60, false}, {FIXED_NARROW, 60, false}, {ZLOG_ALL, -60, false}};
    for (std::size_t i = 7; i < stations.size(); ++i) {
        Station& s = stations[i];
        if (!s.sends_log || s.foreign || s.two_files) continue;
        bool placed = false;
        for (Clock& c : clocks) {
            if (c.placed || s.format != c.format) continue;
            s.clock = 0;
            s.whole_clock = c.minutes;
            c.placed = placed = true;
            break;
        }
        if (!placed && hard.slips.size() < kSlips && (s.format == JARL_R2 || s.format == ZLOG_ALL || s.format == CABRILLO))
            hard.slips.push_back(i);
    }
    return hard;
}

bool by_minute(const Record& x, const Record& y) { return x.minute < y.minute; }

// One row of a sender's log says another area was sent: the other still
// copied what was sent, and its QSO keeps its truth.
void make_slip(Random& random, const std::vector<Station>& stations, std::vector<std::vector<Record>>& logs,
               std::size_t sender, bool first, const std::vector<std::string>& domestic) {
    const Station& s = stations[sender];
    std::vector<Record>& records = logs[sender];
    if (records.empty()) return;
    std::stable_sort(records.begin(), records.end(), by_minute);
    Record& r = records[first ? 0 : static_cast<std::size_t>(random.below(static_cast<int>(records.size())))];
    while (r.sent.empty() || r.sent == s.area) r.sent = random.pick(domestic);
    if (r.truth != "good" && r.truth != "bad_exchange") return;
    for (std::size_t p = 0; p < stations.size(); ++p) {
        if (stations[p].base != station_of(r.call)) continue;
        for (Record& theirs : logs[p])
            if (station_of(theirs.call) == s.base && theirs.band == r.band && theirs.truth != "dupe")
                theirs.copied_slip = true;
    }
}

// How a single run sees a line of a log whose clock is off: a dated format
// rejects a time outside the window as T.OVER (the window of most lines is
// the contest's), and a dupe only of a line it took.
std::vector<std::string> single_run_rejects(const Station& s, const std::vector<Record>& records, int window) {
    const bool dated = s.format != FIXED_NARROW && s.format != FIXED_WIDE;
    std::vector<std::string> rejects(records.size());
    std::set<std::pair<std::string, int>> seen;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Record& r = records[k];
        if (dated && (r.minute < 0 || r.minute >= window)) rejects[k] = "T.OVER";
        else if (!seen.insert({station_of(r.call), r.band}).second) rejects[k] = "DUPE!!";
    }
    return rejects;
}

// The one band that a single-band entry counts, or -1 for all: under the
// rules from 2021, a sheet that states C7 or C14 (the other formats state
// no category, or all bands).
int entry_band(const Station& entrant) {
    const bool sheet = entrant.format == JARL_R2 || entrant.format == JARL_R2_UTC;
    if (g_era->year < 2021 || !sheet || (entrant.category != "C7" && entrant.category != "C14")) return -1;
    const std::string name = entrant.category.substr(1);
    for (int band = 0; band < kcj().band_count; ++band)
        if (name == band_name(band)) return band;
    return -1;
}

// A good QSO counts in the final score; under the rules from 2021 only
// where the other station's log confirms it, and on a single-band entry's
// own band.
bool counts_in_final(const Station& entrant, const Record& r) {
    const int band = entry_band(entrant);
    return r.truth == "good" && (!g_era->confirmed_only || r.worked_sent_log) && (band < 0 || r.band == band);
}

// The final score under the rules from 2021, as the rules say it: the points
// of the QSOs that count, times the multipliers, each area on each band and,
// for a Japanese entrant, each CQ zone on each band.
Json final_score_2021(const Station& entrant, const std::vector<Record>& records) {
    long points = 0;
    std::set<std::pair<int, std::string>> multipliers;
    for (const Record& r : records) {
        if (!counts_in_final(entrant, r)) continue;
        points += points_of(entrant, r.area);
        if (!is_zone(r.area) || !entrant.foreign) multipliers.insert({r.band, r.area});
    }
    const long mults = static_cast<long>(multipliers.size());
    return {{"points", points}, {"multipliers", mults}, {"score", points * mults}};
}

// Three logs that say wrong who sent them, each of a station with enough
// QSOs for its partners to show it: a JARL sheet whose header call is one
// edit from the station's, one without a call named contest-log.log, and a
// fixed-column log renamed "my log 2026.txt". Their own draws, so that the
// rest of the contest is the same as without them.
void plant_sender_faults(std::vector<Station>& stations, const std::vector<std::vector<Record>>& logs,
                         const std::set<std::string>& bases, std::uint64_t seed) {
    Random random{seed ^ 0x5e4de75u};
    int planted = 0;
    for (std::size_t i = 7; i < stations.size() && planted < 3; ++i) {
        Station& s = stations[i];
        // A whole clock off is a hard case of its own.
        if (!s.sends_log || s.two_files || logs[i].size() < 20 || s.whole_clock != 0) continue;
        const bool sheet = s.format == JARL_R2 || s.format == JARL_R2_UTC;
        const bool fixed = s.format == FIXED_NARROW || s.format == FIXED_WIDE;
        if (planted == 0 && sheet) {
            s.header_call = bust(random, s.call, bases);
        } else if (planted == 1 && sheet) {
            s.states_call = false;
            s.file_name = "contest-log.log";
        } else if (planted == 2 && fixed) {
            s.file_name = "my log 2026.txt";
        } else {
            continue;
        }
        ++planted;
    }
}

// Two logs with both faults at once, so that who sent them is found before
// their clocks are: a JARL sheet in UTC that says JST, without a call and
// named "contest-log-utc.log", and a Cabrillo log an hour ahead whose
// header call is one edit from the station's. Busy stations past the other
// hard cases, so that enough partners show them; their own draws.
void plant_sender_and_clock_faults(std::vector<Station>& stations, const HardCases& hard,
                                   const std::set<std::string>& bases, std::uint64_t seed) {
    Random random{seed ^ 0xc10c4ca11u};
    int planted = 0;
    for (std::size_t i = 7; i < stations.size() && planted < 2; ++i) {
        Station& s = stations[i];
        if (!s.sends_log || s.foreign || s.two_files || s.whole_clock != 0 || s.activity < 1.5 ||
            std::find(hard.slips.begin(), hard.slips.end(), i) != hard.slips.end())
            continue;
        if (planted == 0 && s.format == JARL_R2) {
            s.whole_clock = -9 * 60;
            s.states_call = false;
            s.file_name = "contest-log-utc.log";
        } else if (planted == 1 && s.format == CABRILLO) {
            s.whole_clock = 60;
            s.header_call = bust(random, s.call, bases);
        } else {
            continue;
        }
        s.clock = 0;
        ++planted;
    }
}

int write_contest(const std::string& dir, const std::string& truth_path, std::uint64_t seed, int count,
                  int lines_per_log, bool close) {
    Random random{seed};
    std::vector<Station> stations = make_stations(random, count, close);
    const HardCases hard = place_hard_cases(stations);
    std::set<std::string> bases;
    for (const Station& s : stations) bases.insert(s.base);
    plant_sender_and_clock_faults(stations, hard, bases, seed);
    const std::vector<std::string> domestic = area_codes(AREA_DOMESTIC);
    const std::vector<std::string> continents = g_era->zones ? zone_codes() : area_codes(AREA_CONTINENT);
    const int bands = kcj().band_count;
    const int window = 60 * kcj().hours;

    double total = 0;
    for (const Station& s : stations) total += s.activity;
    auto pick_station = [&]() {
        double at = random.unit() * total;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            at -= stations[i].activity;
            if (at <= 0) return i;
        }
        return stations.size() - 1;
    };

    std::vector<std::vector<Record>> logs(stations.size());
    std::set<std::tuple<std::size_t, std::size_t, int>> worked;  // pair and band
    // Each QSO gives a line to every side that sends a log, and the busy
    // stations both work most and send most.
    double sending = 0;
    for (const Station& s : stations) sending += s.sends_log ? s.activity : 0;
    const long logs_sent = std::count_if(stations.begin(), stations.end(), [](const Station& s) { return s.sends_log; });
    const long qso_count = static_cast<long>(lines_per_log * logs_sent / (2 * sending / total));
    for (long q = 0; q < qso_count; ++q) {
        const std::size_t a = pick_station(), b = pick_station();
        if (a == b || (stations[a].foreign && stations[b].foreign && !g_era->zones)) continue;
        const int band = random.below(bands);
        if (!worked.insert({std::min(a, b), std::max(a, b), band}).second) continue;
        // Both clocks show a time inside the window.
        const int early = std::max({0, -stations[a].clock, -stations[b].clock});
        const int late = window - std::max({0, stations[a].clock, stations[b].clock});
        const int minute = early + random.below(late - early);
        // At most one side misses it.
        const int missed = random.chance(kMissedRate) ? (random.below(2) ? 1 : 2) : 0;
        const bool again = random.chance(kWorkedAgainRate);
        const int again_minute = minute + 1 + random.below(120);
        for (int side = 1; side <= 2; ++side) {
            const std::size_t me = side == 1 ? a : b, other = side == 1 ? b : a;
            if (!stations[me].sends_log || missed == side) continue;
            const Station& o = stations[other];
            const int shown = stations[me].clock + stations[me].whole_clock;
            Record r{minute + shown, band, o.call, o.area, "good", "", o.sends_log};
            // Some log a portable station without its designator.
            if (r.call != o.base && random.chance(0.2)) r.call = o.base;
            // A QSO that the other log misses is a NIL whatever else was
            // miscopied, unless the call was: then it is the bust.
            if (random.chance(kBustRate)) {
                r.right = o.call;
                r.call = bust(random, o.call, bases);
                r.truth = "busted_call";
            } else if (o.sends_log && missed != 0) {
                r.truth = "nil";
            } else if (random.chance(kBadAreaRate)) {
                const std::vector<std::string>& codes = o.foreign ? continents : domestic;
                while (r.area == o.area) r.area = random.pick(codes);
                r.right = o.area;
                r.truth = "bad_exchange";
            }
            logs[me].push_back(r);
            if (random.chance(kDupeRate)) {
                Record dupe = r;
                dupe.minute = std::min(window - 1 + stations[me].whole_clock, r.minute + 1 + random.below(60));
                dupe.truth = "dupe";
                logs[me].push_back(dupe);
            }
            if (again && again_minute < late) {
                Record second{again_minute + shown, band, o.call, o.area, "dupe", "", o.sends_log};
                logs[me].push_back(second);
            }
        }
    }

    plant_sender_faults(stations, logs, bases, seed);
    for (std::size_t k = 0; k < hard.slips.size(); ++k) make_slip(random, stations, logs, hard.slips[k], k % 2 == 0, domestic);

    mkdir(dir.c_str(), 0777);
    Json truth;
    truth["seed"] = seed;
    truth["contest"] = kcj().short_name;
    truth["rules"] = g_era->name;
    truth["stations"] = stations.size();
    Json files = Json::array();
    long mtime = g_era->mtime;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const Station& s = stations[i];
        if (!s.sends_log) continue;
        std::vector<Record>& records = logs[i];
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& x, const Record& y) { return x.minute < y.minute; });
        // A line is a dupe when an earlier line has the same station on the
        // band, as the single run sees it: by station, whatever else. A
        // second QSO after a busted first one is no dupe, but real.
        std::set<std::pair<std::string, int>> seen;
        for (Record& r : records) {
            if (!seen.insert({station_of(r.call), r.band}).second) {
                r.truth = "dupe";
                r.right.clear();
            } else if (r.truth == "dupe") {
                r.truth = "good";
            }
        }
        const std::string stem = file_stem(s.call);
        if (s.two_files) {
            // An early version without its last QSOs, in another format and
            // under an older time: replaced by the final log.
            Station early = s;
            early.format = std::string(kExtension[s.format]) == ".txt" ? CABRILLO : FIXED_NARROW;
            std::vector<Record> part(records.begin(), records.begin() + static_cast<long>(records.size() / 2));
            const std::string name = stem + kExtension[early.format];
            write_file(dir + "/" + name, write_log(early, part).text);
            set_mtime(dir + "/" + name, mtime - 86400);
            files.push_back({{"file", name}, {"call", s.call}, {"status", "replaced"}});
        }
        // The early version has another format, and so another extension.
        const std::string name = s.file_name.empty() ? stem + kExtension[s.format] : s.file_name;
        const LogText text = write_log(s, records);
        write_file(dir + "/" + name, text.text);
        set_mtime(dir + "/" + name, mtime + static_cast<long>(i));
        Json lines = Json::array();
        int final_qsos = 0;
        const std::vector<std::string> rejects = single_run_rejects(s, records, window);
        for (std::size_t k = 0; k < records.size(); ++k) {
            const Record& r = records[k];
            if (counts_in_final(s, r)) ++final_qsos;
            Json line = {{"line", text.lines[k]}, {"truth", r.truth}, {"worked_sent_log", r.worked_sent_log}};
            if (!r.right.empty()) line["right"] = r.right;
            if (!rejects[k].empty()) line["single_run"] = rejects[k];
            if (!r.sent.empty()) line["sent_slip"] = r.sent;
            if (r.copied_slip) line["copied_slip"] = true;
            lines.push_back(line);
        }
        files.push_back({{"file", name},
                         {"call", s.call},
                         {"status", "used"},
                         {"format", kFormatName[s.format]},
                         {"clock", s.clock + s.whole_clock},
                         {"final_qsos", final_qsos},
                         {"qsos", lines}});
        if (g_era->zones) files.back()["final_score"] = final_score_2021(s, records);
        if (!s.header_call.empty()) files.back()["sender_told"] = "header call " + s.header_call;
        else if (!s.states_call) files.back()["sender_told"] = "no call";
        else if (!s.file_name.empty()) files.back()["sender_told"] = "no call, a name that is none";
    }
    // Not a log at all.
    write_file(dir + "/notes.txt", "Thanks for the contest, see you next year!\r\n");
    files.push_back({{"file", "notes.txt"}, {"call", "NOTES"}, {"status", "not_a_log"}});
    truth["files"] = files;
    std::ofstream(truth_path, std::ios::binary) << truth.dump(1) << "\n";
    return 0;
}

Json read_json(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(2);
    }
    return Json::parse(file);
}

bool removes(const std::string& verdict) {
    return verdict == "nil" || verdict == "busted_call" || verdict == "bad_exchange";
}

// A part of a whole, as a percentage.
struct Share {
    long part, whole;
    double percent() const { return 100.0 * static_cast<double>(part) / static_cast<double>(whole); }
};

// The percentage with its decimals, or "no case" for a share of nothing.
std::string percent_text(const Share& share, int decimals) {
    if (share.whole == 0) return "no case";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f%%", decimals, share.percent());
    return text;
}

// The percentage with the part and the whole beside it.
std::string share_text(const Share& share, int decimals) {
    if (share.whole == 0) return percent_text(share, decimals);
    return percent_text(share, decimals) + " (" + std::to_string(share.part) + " of " + std::to_string(share.whole) + ")";
}

// The hard cases' own figures: the logs with a whole clock off, and the
// QSOs of the cases judged as the truth says.
constexpr int kWholeClock = 40;  // minutes: a clock off by more is a whole clock off
struct HardCaseFigures {
    long clocks = 0, clocks_found = 0;
    Share clock_qsos{0, 0}, slip_qsos{0, 0};
};

int score(const std::string& truth_path, const std::string& results_path, bool check) {
    const Json truth = read_json(truth_path);
    const Json results = read_json(results_path);
    // The results name the rules they applied where those are not the
    // original ones.
    bool rules_wrong = false;
    if (truth.contains("rules")) {
        const std::string want = truth.at("rules") == "2021" ? "KCJ rules from 2021" : "";
        const std::string got = results.value("rules", "");
        rules_wrong = got != want;
        if (rules_wrong) std::cout << "rules applied: \"" << got << "\", expected \"" << want << "\"\n";
    }
    std::map<std::string, const Json*> by_file;
    for (const Json& log : results.at("logs")) by_file[log.at("file").get<std::string>()] = &log;

    long wrong_with_log = 0, found = 0, removed = 0, removed_wrong = 0, good = 0, good_removed = 0;
    long same_kind = 0, used = 0, exact = 0, status_wrong = 0, missing_lines = 0;
    long scored = 0, exact_score = 0;  // logs whose truth has a final score, and those the results give
    long station_wrong = 0, told_wrong = 0, told_found = 0;  // logs that say wrong who sent them, and those found
    std::map<std::string, long> confusion;  // truth -> verdict, for the misses
    HardCaseFigures hard;
    for (const Json& file : truth.at("files")) {
        const std::string name = file.at("file");
        const auto it = by_file.find(name);
        if (it == by_file.end() || it->second->at("status") != file.at("status")) {
            ++status_wrong;
            std::cout << "status of " << name << ": expected " << file.at("status") << "\n";
            continue;
        }
        if (file.at("status") != "used") continue;
        const Json& log = *it->second;
        // The station the results give the log, whatever the log states.
        const bool same_station = station_of(log.value("call", "")) == station_of(file.at("call"));
        if (!same_station) {
            ++station_wrong;
            std::cout << "station of " << name << ": expected " << file.at("call") << ", got " << log.value("call", "")
                      << "\n";
        }
        if (file.contains("sender_told")) {
            ++told_wrong;
            if (same_station) ++told_found;
        }
        std::map<long, std::string> verdicts;
        for (const Json& qso : log.at("qsos")) verdicts[qso.at("line").get<long>()] = qso.at("verdict");
        ++used;
        if (log.at("final").at("qsos") == file.at("final_qsos")) ++exact;
        if (file.contains("final_score")) {
            ++scored;
            const Json& want = file.at("final_score");
            const Json& got = log.at("final");
            if (got.at("points") == want.at("points") && got.at("multipliers") == want.at("multipliers") &&
                got.at("score") == want.at("score"))
                ++exact_score;
        }
        const int clock = file.value("clock", 0);
        const bool whole_clock = std::abs(clock) > kWholeClock;
        if (whole_clock) {
            ++hard.clocks;
            if (log.value("clock_offset_minutes", 0) == clock) ++hard.clocks_found;
        }
        for (const Json& line : file.at("qsos")) {
            const std::string t = line.at("truth");
            const auto v = verdicts.find(line.at("line").get<long>());
            if (v == verdicts.end()) {
                ++missing_lines;
                continue;
            }
            const std::string& verdict = v->second;
            // A good QSO counts: ok, or with a station that sent no log.
            const bool as_truth = verdict == t || (t == "good" && (verdict == "ok" || verdict == "no_log" ||
                                                                   verdict == "unique"));
            if (whole_clock) {
                ++hard.clock_qsos.whole;
                hard.clock_qsos.part += as_truth;
            }
            if (line.contains("copied_slip")) {
                ++hard.slip_qsos.whole;
                hard.slip_qsos.part += as_truth;
            }
            if (t == "dupe") {
                if (verdict != "dupe") ++confusion["dupe -> " + verdict];
                continue;
            }
            const bool wrong = t != "good";
            if (wrong && line.at("worked_sent_log").get<bool>()) {
                ++wrong_with_log;
                if (removes(verdict)) ++found;
            }
            if (removes(verdict)) {
                ++removed;
                if (wrong) ++removed_wrong;
                if (verdict == t) ++same_kind;
            }
            if (!wrong) {
                ++good;
                if (removes(verdict)) ++good_removed;
            }
            if ((wrong && verdict != t) || (!wrong && removes(verdict))) ++confusion[t + " -> " + verdict];
        }
    }
    const Share recall{found, wrong_with_log}, precision{removed_wrong, removed};
    const Share good_loss{good_removed, good}, exact_share{exact, used};
    std::printf("logs used %ld, good QSOs %ld, wrong QSOs whose station sent a log %ld\n", used, good, wrong_with_log);
    std::printf("found of the wrong QSOs (station sent a log): %s, goal 99.5%%\n", share_text(recall, 2).c_str());
    std::printf("removed QSOs truly wrong: %s, goal 99.5%%; of the same kind: %s\n", share_text(precision, 2).c_str(),
                percent_text(Share{same_kind, removed}, 2).c_str());
    std::printf("good QSOs removed: %s, goal at most 0.1%%\n", share_text(good_loss, 3).c_str());
    std::printf("logs with the exact final QSO count: %s, goal 95%%\n", share_text(exact_share, 2).c_str());
    if (hard.clocks > 0 || hard.slip_qsos.whole > 0)
        std::printf("hard cases: %ld logs with a whole clock off, %ld of them found to the minute; their QSOs judged as "
                "the truth: %s; receivers of a sender's slip judged as the truth: %s\n",
                hard.clocks, hard.clocks_found, share_text(hard.clock_qsos, 2).c_str(),
                share_text(hard.slip_qsos, 2).c_str());
    const Share score_share{exact_score, scored};
    if (scored) std::printf("logs with the exact final score: %s, goal 95%%\n", share_text(score_share, 2).c_str());
    if (told_wrong)
        std::printf("logs that say wrong who sent them, given their station: %s\n",
                    share_text(Share{told_found, told_wrong}, 0).c_str());
    for (const auto& [kind, n] : confusion) std::printf("  %s: %ld\n", kind.c_str(), n);
    if (station_wrong) std::printf("logs given another station %ld\n", station_wrong);
    if (status_wrong || missing_lines) std::printf("files with a wrong status %ld, QSO lines missing %ld\n", status_wrong, missing_lines);
    if (!check) return 0;
    // A figure of nothing meets no goal: a run that scored nothing fails.
    const bool met = recall.whole > 0 && recall.percent() >= 99.5 && precision.whole > 0 &&
                     precision.percent() >= 99.5 && good_loss.whole > 0 && good_loss.percent() <= 0.1 &&
                     exact_share.whole > 0 && exact_share.percent() >= 95.0 && status_wrong == 0 &&
                     missing_lines == 0 && station_wrong == 0 && hard.clocks_found == hard.clocks && !rules_wrong &&
                     (scored == 0 || score_share.percent() >= 95.0);
    std::printf("%s\n", met ? "every goal met" : "a goal was missed");
    return met ? 0 : 1;
}

bool choose_era(const std::string& name) {
    for (const ContestEra& era : kEras)
        if (name == era.name) g_era = &era;
    return name == g_era->name;
}

int usage() {
    std::cerr << "usage: contest_sim write DIR TRUTH [--seed N] [--stations N] [--lines N]\n"
                 "                 [--calls usual|close] [--rules original|2021]\n"
                 "       contest_sim score TRUTH RESULTS [--check]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "write") {
        std::uint64_t seed = 1;
        int stations = 100, lines = 100;
        bool close = false;
        for (std::size_t i = 3; i + 1 < args.size(); i += 2) {
            if (args[i] == "--seed") seed = std::stoull(args[i + 1]);
            else if (args[i] == "--stations") stations = std::max(10, std::stoi(args[i + 1]));
            else if (args[i] == "--lines") lines = std::max(1, std::stoi(args[i + 1]));
            else if (args[i] == "--calls" && (args[i + 1] == "usual" || args[i + 1] == "close")) close = args[i + 1] == "close";
            else if (args[i] == "--rules" && choose_era(args[i + 1])) continue;
            else return usage();
        }
        return write_contest(args[1], args[2], seed, stations, lines, close);
    }
    if (args.size() >= 3 && args[0] == "score") return score(args[1], args[2], args.size() > 3 && args[3] == "--check");
    return usage();
}
