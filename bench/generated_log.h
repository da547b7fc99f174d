// Large KCJ logs for the benchmarks: narrow layout, mostly distinct stations.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Every 40th station is a foreign one.
inline bool foreign(unsigned s) { return s % 40 == 39; }

// The call of station s: JA to JS prefixes with every digit and a suffix of
// three letters A to X, so no call has the shape of a club station.
inline std::string call_of(unsigned s) {
    static const char kSecond[] = "ABCDEFGHIJKLMNOPQRS";
    std::string call;
    if (foreign(s)) {
        call = "W";
    } else {
        call = "J";
        call += kSecond[s % 19];
    }
    call += static_cast<char>('0' + s / 19 % 10);
    unsigned rest = s / 190;
    for (int i = 0; i < 3; ++i) {
        call += static_cast<char>('A' + rest % 24);
        rest /= 24;
    }
    return call;
}

// A narrow-layout log of n QSO lines, each ending in line_end: about four in
// five lines work a new station, the others an earlier station on another
// band; the times run through the whole contest day.
inline std::string make_log(int n, const std::string& line_end = "\n") {
    static const char* const kBands[] = {"1.9", "3.5", "7", "14", "21", "28"};
    static const char* const kAreas[] = {"SY", "KK", "IS", "AM", "MG", "FS", "NI", "NN", "TK",
                                         "KN", "CB", "ST", "IB", "GM", "SO", "AC", "KT", "OS",
                                         "HG", "OY", "HS", "KA", "EH", "FO", "KM", "KG", "ON"};
    static const char* const kContinents[] = {"AS", "NA", "SA", "EU", "AF", "OC"};
    constexpr unsigned kAreaCount = sizeof kAreas / sizeof kAreas[0];

    std::string log =
        pad("DATE    TIME CALLSIGN   SENT     RCVD            MLT     BAND  MODE PTS", 71) + line_end;
    log.reserve(static_cast<std::size_t>(n) * (76 + line_end.size()) + log.size());
    unsigned stations = 0;
    std::vector<int> next_band;  // per station: how many bands it has been worked on
    for (int i = 0; i < n; ++i) {
        unsigned s;
        if (i % 5 == 4 && stations > 0) {
            s = static_cast<unsigned>(i * 7919u) % stations;
            if (next_band[s] >= 6) s = stations;  // all bands taken: a new station instead
        } else {
            s = stations;
        }
        if (s == stations) {
            ++stations;
            next_band.push_back(0);
        }
        const int band = (static_cast<int>(s) + next_band[s]++) % 6;
        const int minutes = static_cast<int>(static_cast<long>(i) * 1440 / n);
        const int clock = (21 * 60 + minutes) % 1440;
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", clock / 60 % 100, clock % 60);
        const char* area = foreign(s) ? kContinents[s % 6] : kAreas[s % kAreaCount];
        const std::string band_text = kBands[band];
        log += " 11/02  ";
        log += time;
        log += " " + pad(call_of(s), 10) + pad(" 599 TKM", 17) + area + std::string(16, ' ');
        log += std::string(4 - band_text.size(), ' ') + band_text + "  CW  ";
        log += foreign(s) ? "5" : "1";
        log += "      " + line_end;
    }
    return log;
}

}  // namespace bench
