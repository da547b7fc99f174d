// A log past every 16-bit count: 37,000 lines, 36,000 QSOs, 36,000 points and
// 18,000 QSOs of a band in one ten-minute slot. Every figure is worked out
// below from how the log is made; a report column narrower than a figure
// grows.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace {

constexpr int kStations = 18000;
constexpr int kComments = 1000;

// JA1AAA, JA1AAB, ... with suffix letters A to X only (no club shape), on to
// JA2 after 24^3 calls.
std::string call_of(int i) {
    std::string call = "JA" + std::to_string(1 + i / (24 * 24 * 24));
    for (int k = 2; k >= 0; --k) {
        int step = 1;
        for (int j = 0; j < k; ++j) step *= 24;
        call += static_cast<char>('A' + i / step % 24);
    }
    return call;
}

// Each station on 7 MHz at 21:01 and on 14 MHz at 21:05, all in Tokyo for
// one point; a thousand comment lines at the end.
std::string large_log() {
    std::string log = log_header(71);
    for (int i = 0; i < kStations; ++i) {
        log += qso_line(NARROW, "2101", call_of(i), "TK", "7", "1") + "\n";
        log += qso_line(NARROW, "2105", call_of(i), "TK", "14", "1") + "\n";
    }
    for (int i = 0; i < kComments; ++i) log += "; note\n";
    return log;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LargeLog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir;
        dir_->write("LOG.txt", large_log());
        result_ = new RunResult(run_talloga(*dir_, {"LOG", "-JSON", "-!"}));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete dir_;
    }
    static ScratchDir* dir_;
    static RunResult* result_;
};

ScratchDir* LargeLog::dir_ = nullptr;
RunResult* LargeLog::result_ = nullptr;

TEST_F(LargeLog, CallsAreDistinctAndDomestic) {
    EXPECT_EQ(call_of(0), "JA1AAA");
    EXPECT_EQ(call_of(25), "JA1ABB");
    EXPECT_EQ(call_of(24 * 24 * 24 - 1), "JA1XXX");
    EXPECT_EQ(call_of(24 * 24 * 24), "JA2AAA");
}

TEST_F(LargeLog, SummaryCountsEveryLineAndQso) {
    ASSERT_EQ(result_->status, 0) << result_->out;
    EXPECT_TRUE(holds(result_->out, summary(36000 + kComments, 36000, kStations, kStations))) << result_->out;
}

TEST_F(LargeLog, BandInformationAddsUpAndGrowsItsColumns) {
    const std::string ifo = dir_->read("LOG.ifo");
    // 18,000 QSOs and points over one multiplier per band; half of the QSOs
    // each; the total's two multipliers make the score 72,000.
    EXPECT_TRUE(holds(ifo, "\r\n   7MHz 18000  18000     1  18000.000000 18000.000000 0.000 50.0%\r\n")) << ifo;
    EXPECT_TRUE(holds(ifo, "\r\n  14MHz 18000  18000     1  18000.000000 18000.000000 0.000 50.0%\r\n")) << ifo;
    EXPECT_TRUE(holds(ifo, "\r\nTotal   36000  36000     2  18000.000000 18000.000000 0.000  100%\r\n")) << ifo;
    EXPECT_TRUE(holds(ifo, "\r\nCW Only                     Total score:     72000\r\n")) << ifo;
}

TEST_F(LargeLog, TimeChartCountsTheFullSlot) {
    const std::string tch = dir_->read("LOG.tch");
    // The 21:00 slot, first of the first block, holds 18,000 on each band.
    const std::string rest(71, ' ');
    EXPECT_TRUE(holds(tch, "\r\n    7 +" + rest + "\r\n")) << tch;
    EXPECT_TRUE(holds(tch, "\r\n   14 +" + rest + "\r\n")) << tch;
    EXPECT_TRUE(holds(tch, "\r\n  Sum +" + rest + "\r\n")) << tch;
    std::string zeros;
    for (int h = 1; h < 12; ++h) zeros += "     0";
    EXPECT_TRUE(holds(tch, "\r\n        36000" + zeros + "\r\n")) << tch;
}

TEST_F(LargeLog, MultiListCellsAndSumsGrow) {
    const std::string mls = dir_->read("LOG.mls");
    EXPECT_TRUE(holds(mls, "   --    --   18000  18000   --    --     36000\r\n")) << mls;
    EXPECT_TRUE(holds(mls, "\r\nTotal                0     0  18000  18000     0     0    36000\r\n")) << mls;
}

TEST_F(LargeLog, JsonResultHoldsTheWholeFigures) {
    const nlohmann::json json = nlohmann::json::parse(dir_->read("LOG.json"));
    EXPECT_EQ(json["counts"]["lines_read"], 36000 + kComments);
    EXPECT_EQ(json["counts"]["qsos_accepted"], 36000);
    EXPECT_EQ(json["counts"]["stations_confirmed"], kStations);
    EXPECT_EQ(json["counts"]["stations_hit"], kStations);
    EXPECT_EQ(json["bands"][2]["qsos"], 18000);
    EXPECT_EQ(json["bands"][3]["points"], 18000);
    EXPECT_EQ(json["total"]["qsos"], 36000);
    EXPECT_EQ(json["total"]["points"], 36000);
    EXPECT_EQ(json["total"]["multipliers"], 2);
    EXPECT_EQ(json["total"]["score"], 72000);
}

}  // namespace
