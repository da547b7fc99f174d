// What the checks found, as the console, the run's findings and a line sink
// each take it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check.h"
#include "test_hooks.h"
#include "test_support.h"

namespace {

QsoFields fields_of(const char* time, const char* call, const char* area, const char* band) {
    QsoFields f{};
    std::string_view(time).copy(f.time, 4);
    std::string_view(call).copy(f.call, 10);
    std::string_view(area).copy(f.area_code, 2);
    std::string_view(band).copy(f.band, 4);
    f.points[0] = '1';
    return f;
}

// Four lines of a KCJ log: a QSO, the same station again on another band
// with another call text and area, a dupe of the first, a time that is none.
const QsoFields kLines[] = {
    fields_of("2101", "JA1ABC    ", "TK", "   7"),
    fields_of("2102", "JA1ABC/1  ", "KN", "  14"),
    fields_of("2103", "JA1ABC    ", "TK", "   7"),
    fields_of("2460", "JA1XYZ    ", "TK", "   7"),
};

struct SunkLine {
    std::uint32_t line;
    std::string reason;  // "" for an accepted line
    bool qso;
};

bool operator==(const SunkLine& a, const SunkLine& b) {
    return a.line == b.line && a.reason == b.reason && a.qso == b.qso;
}
void PrintTo(const SunkLine& s, std::ostream* out) { *out << s.line << ":" << s.reason << ":" << s.qso; }

bool sink_line(void* keeper, const CheckContext& context, const CheckedLine& line) {
    static_cast<std::vector<SunkLine>*>(keeper)->push_back(
        {context.line_number, line.reason ? line.reason : "", line.qso != nullptr});
    return true;
}

// Each kept finding as "line kind word first_line text".
std::vector<std::string> kept(const RunFindings& findings) {
    std::vector<std::string> out;
    findings.visit([&out](const RunFindings::Finding& f) {
        const char* kind = f.rejected ? "rejected" : f.kind == MISMATCH_CALL ? "call" : "area";
        out.push_back(std::to_string(f.line) + " " + kind + " " + std::string(f.word) + " " +
                      std::to_string(f.first_line) + " " + std::string(f.text));
    });
    return out;
}

struct Taken {
    std::string console;
    std::vector<std::string> findings;
    std::vector<SunkLine> sunk;
};

// The four lines checked, with the lines shown and the findings kept, and
// with a sink when `sunk`.
Taken check_lines(bool sunk) {
    RunRig rig;
    RunFindings findings;
    Taken run;
    const LineSink sink{sink_line, &run.sunk};
    rig.stations.keep_first_lines();
    CheckContext context = rig.context();
    context.findings = &findings;
    context.show_lines = true;
    if (sunk) context.sink = &sink;
    const std::string texts[] = {"one", "two", "three", "four"};
    {
        CaptureConsole out(run.console);
        for (std::uint32_t i = 0; i < 4; ++i) {
            context.line_number = i + 1;
            context.line_text = texts[i];
            check_line(kLines[i], context);
        }
    }
    run.findings = kept(findings);
    return run;
}

const std::vector<std::string> kKept = {
    "2 call JA1ABC/1 0 two",
    "2 area JA1ABC/1 0 two",
    "3 rejected DUPE!! 1 three",
    "4 rejected time?? 0 four",
};

TEST(Findings, TheConsoleShowsEachRejectionAndWarningOnce) {
    const Taken run = check_lines(false);
    EXPECT_EQ(run.console,
              "check call=> JA1ABC/1   BAND:  14MHz         ORG:JA1ABC      (line 2)\n"
              "check aja==> JA1ABC/1   BAND:  14MHz KCJ: KN ORG: TK  (line 2)\n"
              "DUPE!! ====> 2103,JA1ABC    ,TK,   7,1  (line 3, first line 1)\n"
              "time?? ====> 2460,JA1XYZ    ,TK,   7,1  (line 4)\n");
    EXPECT_EQ(run.findings, kKept);
    EXPECT_TRUE(run.sunk.empty());
}

TEST(Findings, ASinkTakesTheVerdictOfEveryLineAndTheConsoleNothing) {
    const Taken run = check_lines(true);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.findings, kKept);
    const std::vector<SunkLine> expected = {
        {1, "", true}, {2, "", true}, {3, "DUPE!!", true}, {4, "time??", false}};
    EXPECT_EQ(run.sunk, expected);
}

}  // namespace
