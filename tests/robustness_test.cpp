// Bad input of every kind must end in a normal run: a summary, status 0 or
// 255, and no read outside a line (the suite also runs under ASan/UBSan).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "texts.h"

namespace {

std::string header(LogLayout layout) { return log_header(layout == WIDE ? 132 : 71); }

// A QSO line without its line feed; a remark follows the points.
std::string qso(LogLayout layout, const std::string& call, const std::string& band) {
    return qso_line(layout, "2101", call, "TK", band, "1", "  remark");
}

struct Summary {
    int lines = -1, qsos = -1, stations = -1, hits = -1;
};

// The four numbers of the summary that follows the blanked counter line.
Summary summary_of(const std::string& out) {
    Summary s;
    const std::size_t at = out.rfind("                \n");
    if (at == std::string::npos) return s;
    std::sscanf(out.c_str() + at,
                " %d data read\n %d QSO(s) accept\n %d station(s) confirm\n %d station(s) hit!!\n",
                &s.lines, &s.qsos, &s.stations, &s.hits);
    return s;
}

std::size_t count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Lines the reader sees in a body: a Ctrl-Z ends it, carriage returns vanish.
int lines_in(const std::string& body) {
    std::string seen;
    for (char c : body) {
        if (c == '\x1a') break;
        if (c != '\r') seen += c;
    }
    int lines = static_cast<int>(count(seen, "\n"));
    if (!seen.empty() && seen.back() != '\n') ++lines;
    return lines;
}

const std::string kNoReportEnd = "\n" + early_end(texts::kNoReport);

std::vector<std::string> quiet_no_reports() {
    return {"-!", "LOG", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-"};
}

void expect_sane(const RunResult& run) {
    EXPECT_TRUE(run.status == 0 || run.status == 255) << run.status;
    EXPECT_EQ(run.out.compare(0, banner().size(), banner()), 0);
}

TEST(Robustness, RandomBytesAreReadLineByLine) {
    for (LogLayout layout : {NARROW, WIDE}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            std::mt19937 random(seed);
            std::string body;
            for (int i = 0; i < 6000; ++i) {
                const unsigned r = random() % 256;
                body += random() % 30 == 0 ? '\n' : static_cast<char>(r);
            }
            // Odd seeds have no Ctrl-Z, so the whole body is read.
            if (seed % 2)
                for (char& c : body)
                    if (c == '\x1a') c = 'Z';
            ScratchDir dir;
            dir.write("LOG.txt", header(layout) + body);
            const RunResult run = run_in_process(dir, {"-!", "LOG"});
            SCOPED_TRACE(seed);
            expect_sane(run);
            const Summary s = summary_of(run.out);
            EXPECT_EQ(s.lines, lines_in(body));
            EXPECT_LE(s.qsos, s.lines);
        }
    }
}

TEST(Robustness, MutatedQsoLinesNeverBreakTheRun) {
    for (LogLayout layout : {NARROW, WIDE}) {
        std::mt19937 random(layout == WIDE ? 7 : 3);
        std::string body;
        const char* bands[] = {"1.9", "3.5", "7", "14", "21", "28"};
        for (int i = 0; i < 400; ++i) {
            std::string line = qso(layout, "JA1" + std::string(1, static_cast<char>('A' + i % 16)) +
                                               std::string(1, static_cast<char>('A' + i / 16 % 16)),
                                   bands[i % 6]);
            for (unsigned m = random() % 4; m > 0; --m)
                line[random() % line.size()] = static_cast<char>(random() % 256);
            body += line + "\n";
        }
        ScratchDir dir;
        dir.write("LOG.txt", header(layout) + body);
        const RunResult run = run_in_process(dir, {"-!", "LOG"});
        expect_sane(run);
        const Summary s = summary_of(run.out);
        EXPECT_EQ(s.lines, lines_in(body));
        EXPECT_GT(s.qsos, 0);  // most lines are left untouched or still valid
        EXPECT_LE(s.qsos, s.lines);
        EXPECT_LE(s.stations, s.qsos);
    }
}

// Shift-JIS characters in every field are kept as bytes, half characters
// at a field's end included, and the line is rejected for its first fault.
TEST(Robustness, ShiftJisBytesInFields) {
    struct Case {
        std::size_t at;  // 0-based column where the bytes replace the line's own
        std::string bytes;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {8, "\x82\x51\x82\x4f", "time?? ====> \x82\x51\x82\x4f,JA1ABC    ,TK,   7,1\n"},
        {13, "\x83\x81JA1ABC", "kcj ?? ====> 2101,\x83\x81JA1ABC  ,TK,   7,1\n"},
        {40, "\x93\x8c", "kcj ?? ====> 2101,JA1ABC    ,\x93\x8c,   7,1\n"},
        {39, "\x93\x8c\x8b", "kcj ?? ====> 2101,JA1ABC    ,\x8c\x8b,   7,1\n"},
        {58, "\x82\x50\x82\x4f", "band?? ====> 2101,JA1ABC    ,TK,\x82\x50\x82\x4f,1\n"},
        {68, "\x82\x50", "pts ?? ====> 2101,JA1ABC    ,TK,   7,\x82\n"},
    };
    for (const Case& c : cases) {
        std::string line = qso(NARROW, "JA1ABC", "7");
        line.replace(c.at, c.bytes.size(), c.bytes);
        ScratchDir dir;
        dir.write("LOG.txt", header(NARROW) + line + "\n");
        const RunResult run = run_in_process(dir, quiet_no_reports());
        SCOPED_TRACE(c.notice);
        EXPECT_EQ(run.out, banner() + c.notice + summary(1, 0, 0, 0) + kNoReportEnd);
        EXPECT_EQ(run.status, 255);
    }
}

// A call that ends on the lead byte of a double-byte character is still a
// domestic call; the reports print it as it came.
TEST(Robustness, HalfCharacterCallReachesTheReports) {
    std::string line = qso(NARROW, "JA1ABCDEF\x93", "7");
    line[23] = '\x8c';
    ScratchDir dir;
    dir.write("LOG.txt", header(NARROW) + line + "\n");
    const RunResult run = run_in_process(dir, {"-!", "-O", "LOG"});
    EXPECT_EQ(run.out, banner() + summary(1, 1, 1, 1) + "\n" + all_reports_written());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(dir.read("LOG.mbc").find("JA1ABCDEF\x93"), std::string::npos);
    EXPECT_NE(dir.read("LOG.mbl").find("JA1ABCDEF\x93"), std::string::npos);
}

// Lines of 100 KB: only their columns count; the rest is skipped whatever it
// holds, and the last one needs no line feed.
TEST(Robustness, VeryLongLines) {
    struct Case {
        LogLayout layout;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {NARROW,
         "time?? ====> \x82\xa0\x82\xa0,\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82,\x82\xa0,"
         "\x82\xa0\x82\xa0,\x82\n"},
        {WIDE,
         "time?? ====> \x82\xa0\x82\xa0,\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82,\xa0\x82,"
         "\x82\xa0\x82\xa0,\x82\n"},
    };
    const std::size_t kLong = 100 * 1024;
    for (const Case& c : cases) {
        std::string sjis;
        while (sjis.size() < kLong) sjis += "\x82\xa0";
        const std::string log = header(c.layout) +
                                qso(c.layout, "JA1ABC", "7") + std::string(kLong, 'x') + "\n" +
                                sjis + "\n" +
                                qso(c.layout, "JA1ABC", "3.5") + sjis + "\r" + std::string(kLong, ' ');
        ScratchDir dir;
        dir.write("LOG.txt", log);
        const RunResult run = run_in_process(dir, {"-!", "LOG"});
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(run.out,
                  banner() + c.notice + summary(3, 2, 1, 1) + "\n" + all_reports_written());
        EXPECT_EQ(run.status, 0);
    }
}

// Every cut of a valid line from 0 to 140 characters, each a line of its own
// with its own station: the cut decides the reason word, and nothing of one
// line reaches the next.
TEST(Robustness, EveryLineLengthInBothLayouts) {
    struct Case {
        LogLayout layout;
        // the shortest lines that pass the time, area, band and points checks
        std::size_t time, area, band, points;
    };
    const std::vector<Case> cases = {
        {NARROW, 12, 42, 62, 69},
        {WIDE, 12, 63, 104, 111},
    };
    for (const Case& c : cases) {
        std::string body;
        for (std::size_t length = 0; length <= 140; ++length) {
            // Letters A to P only: no cut of the call can look like a club station.
            const std::string call = std::string("JA1") + static_cast<char>('A' + length / 16 % 16) +
                                     static_cast<char>('A' + length % 16) + "A";
            std::string line = qso(c.layout, call, "7");
            line.resize(140, '-');
            body += line.substr(0, length) + "\n";
        }
        ScratchDir dir;
        dir.write("LOG.txt", header(c.layout) + body);
        const RunResult run = run_in_process(dir, quiet_no_reports());
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(count(run.out, "time?? ====>"), c.time);
        EXPECT_EQ(count(run.out, "kcj ?? ====>"), c.area - c.time);
        EXPECT_EQ(count(run.out, "band?? ====>"), c.band - c.area);
        EXPECT_EQ(count(run.out, "pts ?? ====>"), c.points - c.band);
        EXPECT_EQ(count(run.out, "====>"), c.points);
        const int accepted = 141 - static_cast<int>(c.points);
        const std::string expected_end = summary(141, accepted, accepted, 0) + kNoReportEnd;
        ASSERT_GE(run.out.size(), expected_end.size());
        EXPECT_EQ(run.out.substr(run.out.size() - expected_end.size()), expected_end);
        EXPECT_EQ(run.status, 255);
    }
}

// The log cut off after every byte: the first line decides the format, a
// cut QSO line is read as far as it goes and rejected unless its points
// column was reached.
TEST(Robustness, FileCutAnywhere) {
    for (LogLayout layout : {NARROW, WIDE}) {
        const std::string first = header(layout);
        const std::size_t points_column = layout == WIDE ? 110 : 68;  // 0-based
        std::vector<std::string> lines;
        for (const char* band : {"7", "3.5", "14"}) lines.push_back(qso(layout, "JA1ABC", band) + "\n");
        std::string log = first;
        for (const std::string& line : lines) log += line;

        ScratchDir dir;
        for (std::size_t cut = 0; cut <= log.size(); ++cut) {
            dir.write("LOG.txt", log.substr(0, cut));
            const RunResult run = run_in_process(dir, quiet_no_reports());
            SCOPED_TRACE(cut);
            EXPECT_EQ(run.status, 255);
            // A cut first line may still have a known length (a cut wide one).
            const std::size_t first_length = std::min(cut, first.size() - 1);
            const bool known = first_length == 71 || first_length == 76 || first_length == 113 ||
                               first_length == 118 || first_length == 132;
            if (!known) {
                EXPECT_EQ(run.out, banner() + early_end(texts::kBadFormat));
                continue;
            }
            int started = 0, accepted = 0;
            std::size_t start = first.size();
            for (const std::string& line : lines) {
                if (cut > start) ++started;
                if (cut > start + points_column) ++accepted;
                start += line.size();
            }
            const Summary s = summary_of(run.out);
            EXPECT_EQ(s.lines, started);
            EXPECT_EQ(s.qsos, accepted);
            EXPECT_EQ(s.stations, accepted > 0 ? 1 : 0);
            EXPECT_EQ(s.hits, accepted > 1 ? 1 : 0);
            EXPECT_EQ(count(run.out, "====>"), static_cast<std::size_t>(started - accepted));
            EXPECT_EQ(run.out.substr(run.out.size() - kNoReportEnd.size()), kNoReportEnd);
        }
    }
}

}  // namespace
