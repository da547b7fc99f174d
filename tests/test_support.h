// Helpers for the tests: scratch directories, running the program, reading
// files back as bytes, and the run objects that checking a line fills.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "read.h"
#include "run.h"
#include "tally.h"
#include "test_hooks.h"
#include "texts.h"

// A fresh directory that is removed again with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

struct RunResult {
    std::string out;  // standard output, as bytes
    int status = -1;  // exit status 0 to 255, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it
};

// Runs the built talloga in dir with the arguments and standard input.
RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input = "");
// The same, with a step taken in the child just before the program starts
// (closing a descriptor, lowering a limit).
RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input, const std::function<void()>& in_child);
// The same under a locale ("C.UTF-8"): the only one the run's environment
// names, as LANG; LC_ALL, LC_CTYPE and LC_MESSAGES are removed (POSIX only,
// as is run_on_terminal).
RunResult run_talloga_in_locale(const ScratchDir& dir, const std::vector<std::string>& args,
                                const std::string& input, const std::string& locale);

// Runs the built talloga in dir on a pseudo-terminal under the locale, and
// LC_MESSAGES when messages is given.  Each key is typed once the program
// waits for a key in raw mode; the result is everything the terminal showed
// (the terminal turns each "\n" into CR LF).
RunResult run_on_terminal(const ScratchDir& dir, const std::vector<std::string>& args,
                          const std::string& locale, const std::vector<std::string>& keys = {},
                          const std::string& messages = "");

// Runs the built talloga in dir with standard input and output on pipes
// (POSIX only). Once the output holds wait_for, calls meanwhile, types the
// keys and ends the input; with drop_output the reader of the output then
// goes away, as "| head -c1" does, and out holds what came before.
RunResult run_with_step(const ScratchDir& dir, const std::vector<std::string>& args,
                        const std::string& wait_for, const std::function<void()>& meanwhile,
                        const std::string& keys, bool drop_output = false);

// Runs talloga_main in this process, in dir, with console output captured.
RunResult run_in_process(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input = "");

std::string read_file(const std::string& path);

// The banner line as the program prints it.
std::string banner();

// Turns each "\n" into CR LF, as report files hold their lines.
std::string crlf(const std::string& text);

// The text with its first `from` made `to`; a failure of the test where
// it has none.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// ---- end-to-end output

// The extensions of every report, in the order the program writes them.
// The two heading lines over each category of an English results.txt.
inline constexpr const char* kResultsHeadingEn =
    "                   claimed  checked              final\n"
    "rank call            score  QSOs mults    score  QSOs mults    score   NIL  bust  exch  clock  file\n";
inline constexpr const char* kReportExtensions[] = {".mbc", ".mbl", ".ifo", ".tch", ".mls", ".mmp"};

// A log's first line of the given length; only its length matters.
std::string log_header(std::size_t length);

// A narrow log of one station worked on 7 and 14 MHz: a hit, so that every
// report has content.
std::string two_band_log();
// Its .ifo as bytes.
extern const std::string kTwoBandIfo;

// A QSO line of the layout as a logger writes it, without its line feed:
// a date, the time at column 9, the call at 14, a report and the sent
// exchange, the area code at 41 (wide 62), the band right-aligned in 59-62
// (wide 101-104), the mode, the points at 69 (wide 111), then the rest.
// Each field is cut or filled with blanks to its columns.
std::string qso_line(LogLayout layout, const std::string& time, const std::string& call,
                     const std::string& area, const std::string& band, const std::string& points,
                     const std::string& rest = "");

// The text, cut or filled with blanks to the width.
std::string pad(const std::string& text, std::size_t width);

// The summary after the log is read: the blanked counter line, then the
// four counts, each after a blank in four columns or as wide as it is.
std::string summary(int lines, int qsos, int stations, int hits);

// One "Writing .ext file... Done." line per extension.
std::string reports_written(std::initializer_list<const char*> extensions);
std::string all_reports_written();

// The message a run ends with when it stops early.
std::string early_end(const JaText& text);

// The line that tells a report could not be written.
std::string write_failed(const std::string& stem, const std::string& extension);

// Whether out is the normal run's console output in which some reports
// failed, each as a write failure: "Done." alone or after its own "Writing"
// line, then its write-failure line.  failed counts them.
bool reports_failed_cleanly(const std::string& normal, const std::string& out,
                            const std::string& stem, int& failed);

// The console output after the summary: the write sequence and what follows.
std::string after_summary(const std::string& out);

// The existing-file question for a report, then the echo of the key.
std::string prompt_text(const std::string& name, const std::string& echo);

// ---- the run objects

// What one run fills while its lines are checked, fresh and with default
// settings; the console output of record() and check() goes to `console`.
struct RunRig {
    RunRig();
    explicit RunRig(ContestVariant variant);

    CheckContext context();
    CheckResult record(const CheckedQso& qso, const QsoFields& fields = {});
    CheckResult check(const QsoFields& fields);
    // Starts an empty station list.
    void forget_stations();

    Settings settings{};
    StationList stations;
    Tally tally;  // room for every band slot
    RunCounters counters{};
    std::string console;
};

// A QSO as the checker passes it to record_qso: the call column text (ten
// bytes at most), its base call, and the hour and ten-minute slot of the
// contest minute.
CheckedQso checked_qso(std::string_view call, int band, int area, int minutes, int points);

// ---- reports

// What the writer puts into a fresh file, as bytes.
std::string write_to_string(const std::function<void(TextFile&)>& write);

// The 72 area codes in area order, two letters each.
inline constexpr char kAreaCodes[] =
    "SYRMKKABSCISNMSBTCKRHDIRHYOMAMITATYMMGFSNINNTKOHMYHJOGMTKNCBSTIBTGGMYNSOGFACMEKTSINROSWK"
    "HGTYFIIKOYSNYGTTHSKATSEHKCFOSGNSTMKMOTMZKGONASNASAEUAFOC";

// The areas a contest's multiplier list and map show, in area order.
std::vector<int> contest_areas(ContestVariant contest);
