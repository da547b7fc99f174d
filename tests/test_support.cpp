/*
 * Supplies the tests with scratch directories that live as long as their object, an in-process run
 * with redirected input and console, builders for log lines and expected console text, and a run
 * object for calling the checker directly. A test writes built log lines into a ScratchDir, runs
 * the program there and compares the captured bytes with the text builders' results joined in
 * print order. RunRig holds the settings, stations, tally and counters as members and makes a
 * context from them for each check, so results add up over the calls on one rig.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform.h"
#include "run.h"

namespace fs = std::filesystem;

// create_directory gives false both for a name already there and for an error, so either leads to
// another random name, up to 100 tries. The generic form has forward slashes, matching the "/"
// that file() joins with.
ScratchDir::ScratchDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = fs::temp_directory_path() / ("talloga-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(path, error)) {
            path_ = path.generic_string();
            return;
        }
    }
    throw std::runtime_error("no scratch directory");
}

// With an error_code, remove_all reports a failure there instead of throwing from a destructor.
ScratchDir::~ScratchDir() {
    std::error_code error;
    fs::remove_all(path_, error);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string ScratchDir::read(const std::string& name) const { return read_file(file(name)); }

// symlink_status looks at the link itself, so a link whose target is missing still counts as
// existing.
bool ScratchDir::exists(const std::string& name) const {
    std::error_code error;
    return fs::symlink_status(file(name), error).type() != fs::file_type::not_found;
}

// A file that cannot be opened gives the same empty string as an empty file; ScratchDir::exists
// tells the two apart.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The working directory belongs to the whole process, so the old one is put back before returning.
// argv points into the strings of args, which outlive the call.
RunResult run_in_process(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input) {
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir.path());
    std::vector<const char*> argv{"talloga"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    RunResult result;
    {
        // Both objects are destroyed at the end of this block, the capture first, so result is
        // returned only after the capture that refers to result.out is gone.
        StdinFromMemory in(input);
        CaptureConsole out(result.out);
        result.status = exit_status(talloga_main(static_cast<int>(argv.size()), argv.data()));
    }
    fs::current_path(old_cwd);
    return result;
}

std::string banner() { return "  TALLOGA.EXE  ver 0.14    a contest log checker for Linux\n"; }

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// ADD_FAILURE marks the test as failed but lets it run on, with the text unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from;
    else text.replace(at, from.size(), to);
    return text;
}

std::string log_header(std::size_t length) {
    std::string line = "DATE    TIME CALLSIGN   SENT     RCVD";
    line.resize(length, ' ');
    return line + "\n";
}

std::string pad(const std::string& text, std::size_t width) {
    std::string out = text;
    out.resize(width, ' ');
    return out;
}

namespace {
// A blank, then the count right-aligned in four columns, or in as many as
// its digits take.
std::string right5(int n) {
    // 7 gives four blanks and the digit, 12345 gives one blank and its five digits. Without the
    // size test the unsigned subtraction would wrap for five digits or more.
    const std::string digits = std::to_string(n);
    return " " + std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
}
}  // namespace

std::string summary(int lines, int qsos, int stations, int hits) {
    return "                \n" +
           right5(lines) + " data read\n" +
           right5(qsos) + " QSO(s) accept\n" +
           right5(stations) + " station(s) confirm\n" +
           right5(hits) + " station(s) hit!!\n";
}

// KCJ leaves out area 27 and keeps 71; VU leaves out 27 and 66 to 71 and keeps 65; KCWA leaves out
// 23, 24, 25, 60 and 66 to 71 and keeps 62.
std::vector<int> contest_areas(ContestVariant contest) {
    std::vector<int> areas;
    for (int a = 0; a < 72; ++a) {
        if (contest == KCJ && a == 27) continue;
        if (contest == VU && (a == 27 || a > 65)) continue;
        if (contest == KCWA && (a == 23 || a == 24 || a == 25 || a == 60 || a > 65)) continue;
        areas.push_back(a);
    }
    return areas;
}

std::string reports_written(std::initializer_list<const char*> extensions) {
    std::string out;
    for (const char* ext : extensions) out += std::string("Writing ") + ext + " file... Done.\n";
    return out;
}

std::string all_reports_written() {
    std::string out;
    for (const char* ext : kReportExtensions) out += reports_written({ext});
    return out;
}

std::string early_end(const JaText& text) { return "\n  " + std::string(text.sjis) + "\n"; }

// Without a summary the marker and the whole output come back, so a failed comparison shows what
// was printed.
std::string after_summary(const std::string& out) {
    const std::string last = " station(s) hit!!\n";
    const std::size_t at = out.find(last);
    if (at == std::string::npos) return "<no summary in>\n" + out;
    return out.substr(at + last.size());
}

std::string prompt_text(const std::string& name, const std::string& echo) {
    return "\"" + name + "\"" + std::string(texts::kExists.sjis) + "\n" + std::string(texts::kChoice.sjis) + echo;
}

RunRig::RunRig() {
    set_defaults(settings);
    if (!make_tally(tally, kBandSlots, kAreaCount)) std::abort();
}

RunRig::RunRig(ContestVariant variant) : RunRig() { set_contest(settings, variant); }

CheckContext RunRig::context() {
    return CheckContext{settings, stations, tally, counters, 0, {}};
}

CheckResult RunRig::record(const CheckedQso& qso, const QsoFields& fields) {
    CheckContext run = context();
    CaptureConsole out(console);
    return record_qso(qso, fields, run);
}

CheckResult RunRig::check(const QsoFields& fields) {
    CheckContext run = context();
    CaptureConsole out(console);
    return check_line(fields, run);
}

void RunRig::forget_stations() { stations = StationList(); }

CheckedQso checked_qso(std::string_view call, int band, int area, int minutes, int points) {
    CheckedQso qso{};
    // copy adds no terminating zero, so what follows a shorter call is what qso{} put there.
    // base_call reads qso.call and has to come after it.
    call.copy(qso.call, 10);
    base_call(qso.call, qso.base);
    qso.band = static_cast<std::int8_t>(band);
    qso.area = static_cast<std::uint8_t>(area);
    qso.points = static_cast<std::uint8_t>(points);
    qso.minutes = static_cast<std::int16_t>(minutes);
    qso.hour = static_cast<std::int16_t>(minutes / 60);
    qso.slot = static_cast<std::int16_t>(minutes % 60 / 10);
    return qso;
}

std::string write_to_string(const std::function<void(TextFile&)>& write) {
    ScratchDir dir;
    TextFile file;
    EXPECT_TRUE(file.open(dir.file("report").c_str(), TextFile::MODE_NEW));
    write(file);
    EXPECT_TRUE(file.close());
    return dir.read("report");
}

std::string qso_line(LogLayout layout, const std::string& time, const std::string& call,
                     const std::string& area, const std::string& band, const std::string& points,
                     const std::string& rest) {
    // The wide layout has 21 more columns before the area code and the band.
    const std::size_t wider = layout == WIDE ? 21 : 0;
    const std::string band4 = band.size() < 4 ? std::string(4 - band.size(), ' ') + band : pad(band, 4);
    // Narrow: the date takes 8 columns, the time 9 to 12, the call 14 to 23, 17 more reach column
    // 40, then the area code at 41 and, after 16 blanks, the band at 59. Wide adds 21 twice, so
    // the area code moves by 21 but the band and points by 42.
    return " 11/02  " + pad(time, 4) + " " + pad(call, 10) + pad(" 599 TKM", 17 + wider) +
           pad(area, 2) + std::string(16 + wider, ' ') + band4 + "  CW  " + pad(points, 1) + rest;
}

std::string two_band_log() {
    return log_header(71) + qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1") + "\n" +
           qso_line(NARROW, "2200", "JA1AAA", "TK", "14", "1") + "\n";
}

const std::string kTwoBandIfo = crlf(
    "Band information\n"
    "\n"
    "        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n"
    "--------------------------------------------------\n"
    " 1.9MHz    0      0     0    -     -     -     -  \n"
    " 3.5MHz    0      0     0    -     -     -     -  \n"
    "   7MHz    1      1     1   1.00  1.00 1.000 50.0%\n"
    "  14MHz    1      1     1   1.00  1.00 1.000 50.0%\n"
    "  21MHz    0      0     0    -     -     -     -  \n"
    "  28MHz    0      0     0    -     -     -     -  \n"
    "--------------------------------------------------\n"
    "Total      2      2     2   1.00  1.00 1.000  100%\n"
    "CW Only                     Total score:         4\n"
    "\n");

std::string write_failed(const std::string& stem, const std::string& extension) {
    return "\"" + stem + extension + "\"" + std::string(texts::kWriteFailed.sjis) + "\n";
}

bool reports_failed_cleanly(const std::string& normal, const std::string& out,
                            const std::string& stem, int& failed) {
    failed = 0;
    const std::string last = " station(s) hit!!\n";
    std::size_t at = normal.find(last);
    if (at == std::string::npos) return false;
    at += last.size() + 1;  // and the write sequence's first line feed
    if (out.compare(0, at, normal, 0, at) != 0) return false;
    std::size_t o = at;
    for (std::size_t n = at; n < normal.size();) {
        // normal has to end in a line feed, since each piece is taken up to and including one.
        const std::size_t end = normal.find('\n', n) + 1;
        const std::string line = normal.substr(n, end - n);  // "Writing .ext file... Done.\n"
        n = end;
        // "Writing " is 8 characters, so for "Writing .ifo file... Done." this takes the four from
        // offset 8, ".ifo".
        const std::string fail = write_failed(stem, line.substr(8, line.find(' ', 8) - 8));
        bool matched = false;
        // The plain line is tried last because it is also the start of line + fail: matched first,
        // it would leave the failure line over and the next report would not match.
        for (const std::string& form : {line + fail, "Done.\n" + fail, line}) {
            if (out.compare(o, form.size(), form) != 0) continue;
            o += form.size();
            if (form != line) ++failed;
            matched = true;
            break;
        }
        if (!matched) return false;
    }
    return o == out.size();
}
