// The console's character set and language: UTF-8 on a UTF-8 terminal,
// -UTF8, -SJIS and -EN, answers for scripts (-Y), --help and --version.
#include <gtest/gtest.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"
#include "texts.h"

namespace {

// The whole text as UTF-8 by iconv, or "<not CP932>" when any byte of it
// does not convert: an independent check of the program's own conversion,
// which never gives a half-converted text.
std::string decode_cp932(const std::string& text) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // iconv_open reports failure with -1 cast to its handle type, not with null. The marker text
    // then makes the comparison in the calling test fail visibly.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no CP932 converter>";
    std::string in = text;
    // Three bytes of output for each byte of input are enough: a half-width katakana is one byte
    // in CP932 and three in UTF-8, and no other character grows more.
    std::string out(in.size() * 3 + 8, '\0');
    // iconv moves both pointers and lowers both counts as it goes, so it works on these variables
    // and leaves the strings' own sizes alone.
    char* src = in.data();
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    const size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    // Closed before the result is looked at, so that the failing path frees the converter too.
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "<not CP932>";
    // What is left unused is cut off. For the single byte B1 the buffer has 1 x 3 + 8 = 11 bytes,
    // 8 stay unused, and 3 remain.
    out.resize(out.size() - dst_left);
    return out;
}

bool ascii_only(const std::string& text) {
    // The cast is needed where char is signed: a byte such as 0x83 would be negative there and
    // would pass for ASCII.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The number is right-aligned in four columns, so n must have at most four digits; with more, the
// count of blanks would wrap around. For 5 the text has five blanks before the digit. The closing
// CR lets the next counter overwrite this one on a terminal.
std::string counter(int n) {
    const std::string digits = std::to_string(n);
    return "  " + std::string(4 - digits.size(), ' ') + digits + " Data read\r";
}

// Five QSO lines: the first station is worked twice, its first call with a
// half-width katakana; the last call is in kana and no area of a foreign
// station.
const std::string kLog = log_header(71) +
                         qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") + "\n" +
                         qso_line(NARROW, "2102", "JA1ABC", "TK", "14", "1") + "\n" +
                         qso_line(NARROW, "2103", "JA1XYZ/\xb1", "TK", "7", "1") + "\n" +
                         qso_line(NARROW, "2104", "JA1XYZ", "TK", "14", "1") + "\n" +
                         qso_line(NARROW, "2105", "\x83\x65\x83\x58\x83\x67", "TK", "7", "1") + "\n";

// What checking kLog prints without the counter, in Shift-JIS.
const std::string kNotices = "check call=> JA1XYZ     BAND:  14MHz         ORG:JA1XYZ/\xb1  \n"
                             "kcj ?? ====> 2105,\x83\x65\x83\x58\x83\x67    ,TK,   7,1\n";

// How a run shows itself: its character set and language, and whether on a
// terminal, which also shows the lines of notices and the score line.
struct Form {
    // All three default to false, which is the plain run into a pipe: Shift-JIS and Japanese.
    bool utf8 = false;
    bool english = false;
    bool terminal = false;
};

// The console of a run of kLog with LOG.mbc already there and n pressed.
std::string console_of_log(const Form& form) {
    // English is asked for first, as its texts are the same under either character set; only the
    // Japanese ones come in two forms.
    auto text = [&form](const ConsoleText& t) { return std::string(form.english ? t.en : form.utf8 ? t.utf8 : t.sjis); };
    const std::string kana = form.utf8 ? "\xef\xbd\xb1" : "\xb1";                           // ｱ
    const std::string test = form.utf8 ? "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88" : "\x83\x65\x83\x58\x83\x67";  // テスト
    // Four points on TK of 7 and 14 MHz.
    std::string score = "  score: 4 points x 2 multipliers = 8\n";
    if (!form.english)
        score = form.utf8 ? "  得点: 4 点 x 2 マルチ = 8\n"
                          : "  \x93\xbe\x93\x5f: 4 \x93\x5f x 2 \x83\x7d\x83\x8b\x83\x60 = 8\n";
    auto at = [&form](const char* line) { return form.terminal ? std::string("  (line ") + line + ")" : ""; };
    // A notice is printed before the counter of its own QSO, so the one for the fourth QSO stands
    // between counter(3) and counter(4). The n keeps LOG.mbc, which is why the list of written
    // reports at the end begins with .mbl.
    return banner() + counter(1) + counter(2) + counter(3) +
           "check call=> JA1XYZ     BAND:  14MHz         ORG:JA1XYZ/" + kana + "  " + at("5") + "\n" + counter(4) +
           "kcj ?? ====> 2105," + test + "    ,TK,   7,1" + at("6") + "\n" + counter(5) + summary(5, 4, 2, 2) +
           (form.terminal ? score + "  KCJ" + text(texts::kRulesOriginal) + "\n" : "") +
           "\n\"LOG.mbc\"" + text(texts::kExists) + "\n" + text(texts::kChoice) + "n\n" +
           // A terminal is told that the file was kept.
           (form.terminal ? text(texts::kKept) : std::string("Done.")) + "\n" +
           reports_written({".mbl", ".ifo", ".tch", ".mls", ".mmp"});
}

// The short form for pipes, where the text is Japanese and only the character set varies.
std::string console_of_log(bool utf8) { return console_of_log(Form{utf8}); }

// Whether this system has the locale, with UTF-8 as its character set; a
// locale that it lacks is no UTF-8 to the program either.
bool locale_loads_utf8(const std::string& name) {
    // Only the character type category is loaded, as it alone decides the character set. A null
    // handle means that the system lacks the locale.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (!locale) return false;
    // Compared before the locale is freed, since the returned name may belong to it.
    const bool utf8 = std::string(::nl_langinfo_l(CODESET, locale)) == "UTF-8";
    ::freelocale(locale);
    return utf8;
}

// The log, and an old LOG.mbc that the run asks about.
struct LogDir : ScratchDir {
    // With LOG.mbc in place each run has one question to ask, so a single key, n, carries it
    // through to the other reports.
    LogDir() {
        write("LOG.txt", kLog);
        write("LOG.mbc", "OLD");
    }
};

// Each test gets a directory of its own, so reports written by one test raise no question in
// another.
class ConsoleForm : public ::testing::Test {
protected:
    LogDir dir;
};

// ---- the character set

TEST_F(ConsoleForm, PipeKeepsShiftJisUnderAUtf8Locale) {
    // The locale alone must not change the bytes in a pipe, which another program may be reading;
    // just the options do that.
    const RunResult run = run_talloga_in_locale(dir, {"LOG"}, "n", "C.UTF-8");
    EXPECT_EQ(run.out, console_of_log(false));
    EXPECT_EQ(run.status, 0);
}

TEST_F(ConsoleForm, Utf8OptionWritesUtf8IntoAPipe) {
    // The second set shows two more rules: options may be in lower case, and of -UTF8 and -SJIS
    // the one nearer the start wins.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"LOG", "-UTF8"}, {"-utf8", "LOG", "-SJIS"}}) {
        // A run leaves its reports behind. In a directory used twice the second run would ask
        // about each of them and not match the expected text.
        LogDir fresh;
        const RunResult run = run_talloga_in_locale(fresh, args, "n", "C");
        EXPECT_EQ(run.out, console_of_log(true)) << args[0];
        EXPECT_EQ(run.status, 0);
    }
}

// Japanese messages (LC_MESSAGES) under either character set: the UTF-8 one
// is a locale that every system has, the Shift-JIS one need not be there.
TEST_F(ConsoleForm, TerminalShowsUtf8OnlyWhenItsLocaleIsUtf8) {
    struct Case {
        std::string locale;
        std::vector<std::string> args;
        bool utf8;
    };
    // The first two cases follow the locale, the next two have an option against it, and the last
    // has both options.
    const std::vector<Case> cases = {
        {"C.UTF-8", {"LOG"}, true},
        {"ja_JP.SJIS", {"LOG"}, false},
        {"C.UTF-8", {"LOG", "-SJIS"}, false},
        {"ja_JP.SJIS", {"LOG", "-UTF8"}, true},
        {"C.UTF-8", {"-SJIS", "-UTF8", "LOG"}, false},  // the option nearer the start wins
    };
    // One console text for each character set, indexed by the utf8 flag. Later cases overwrite
    // earlier ones, which does no harm, as each has been compared with the same expected text.
    std::string shown[2];
    for (const Case& c : cases) {
        LogDir fresh;
        const RunResult run = run_on_terminal(fresh, c.args, c.locale, {"n"}, "ja_JP.UTF-8");
        SCOPED_TRACE(c.locale + " " + c.args.back());
        // The terminal turns each line feed into CR LF.
        EXPECT_EQ(run.out, crlf(console_of_log(Form{c.utf8, false, true})));
        EXPECT_EQ(run.status, 0);
        shown[c.utf8] = run.out;
    }
    // The same characters in both forms.
    EXPECT_EQ(shown[1], decode_cp932(shown[0]));
}

// The language: on a terminal the locale's, unless -EN or -JA says (the one
// nearer the start wins); a pipe keeps Japanese unless -EN, and its bytes.
TEST_F(ConsoleForm, LanguageOfTheLocaleOnATerminalOnly) {
    struct Case {
        std::string locale;
        std::vector<std::string> args;
        bool english_on_terminal;
        bool english_in_pipe;
    };
    // Terminal and pipe differ in the cases where the locale alone asks for English: the pipe
    // stays Japanese there. With an option given, both columns agree.
    const std::vector<Case> cases = {
        {"ja_JP.UTF-8", {"LOG"}, false, false},
        {"en_US.UTF-8", {"LOG"}, true, false},
        {"C", {"LOG"}, true, false},
        {"POSIX", {"LOG"}, true, false},
        {"C.UTF-8", {"LOG"}, true, false},
        {"C", {"LOG", "-JA"}, false, false},
        {"en_US.UTF-8", {"-ja", "LOG"}, false, false},
        {"ja_JP.UTF-8", {"LOG", "-EN"}, true, true},
        {"C", {"-JA", "-EN", "LOG"}, false, false},
        {"ja_JP.UTF-8", {"-EN", "LOG", "-JA"}, true, true},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args) args += " " + a;
        SCOPED_TRACE(c.locale + args);
        // Two directories, as the terminal run writes reports that the piped run would otherwise
        // ask about.
        LogDir on_terminal, in_pipe;
        // Asked of the system rather than read from the name: where en_US.UTF-8 is not installed,
        // the program does not see UTF-8 either, and the expected text must follow.
        const bool utf8 = locale_loads_utf8(c.locale);
        const RunResult shown = run_on_terminal(on_terminal, c.args, c.locale, {"n"});
        EXPECT_EQ(shown.out, crlf(console_of_log(Form{utf8, c.english_on_terminal, true})));
        const RunResult piped = run_talloga_in_locale(in_pipe, c.args, "n", c.locale);
        // The character set is Shift-JIS here whatever the locale, so utf8 is fixed at false.
        EXPECT_EQ(piped.out, console_of_log(Form{false, c.english_in_pipe, false}));
        EXPECT_EQ(piped.status, 0);
    }
}

TEST_F(ConsoleForm, NonAsciiKeyIsReadAndEchoedWhole) {
    // A second existing report gives a second question, which is where a leftover byte of the
    // first key would show up.
    dir.write("LOG.mbl", "OLD");
    // é keeps LOG.mbc; had a byte of it been left over, u would not reach
    // the second prompt as its key.
    const RunResult run = run_on_terminal(dir, {"LOG", "-!"}, "C.UTF-8", {"\xc3\xa9", "u"});
    const std::string choice(texts::kChoice.en);
    // After the key comes the message that the file was kept, and then at once the question for
    // LOG.mbl; no stray answer stands between them.
    EXPECT_NE(run.out.find(choice + "\xc3\xa9\r\n" + std::string(texts::kKept.en) + "\r\n\r\n\"LOG.mbl\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(choice + "u\r\nWriting .mbl file... Done.\r\n"), std::string::npos) << run.out;
    // The two files show which question each key reached: the first report is untouched and the
    // second is replaced.
    EXPECT_EQ(dir.read("LOG.mbc"), "OLD");
    EXPECT_NE(dir.read("LOG.mbl"), "OLD");
    EXPECT_EQ(run.status, 0);
}

TEST_F(ConsoleForm, InvalidLogBytesBecomeTheReplacementCharacter) {
    ScratchDir other;
    // The byte 82 begins a two-byte character, but what follows cannot complete it. Band 99 gets
    // the QSO refused, so that its call is printed in a notice.
    other.write("LOG.txt", log_header(71) + qso_line(NARROW, "2101", "JA2AAA\x82", "TK", "99", "1") + "\n");
    const RunResult run = run_talloga(other, {"LOG", "-UTF8", "-!"});
    // The one bad byte becomes one character, followed by three blanks, so the call still fills
    // ten columns on the screen although it now takes more bytes.
    EXPECT_EQ(run.out, banner() + "band?? ====> 2101,JA2AAA\xef\xbf\xbd   ,TK,  99,1\n" + summary(1, 0, 0, 0) +
                           "\n\n  " + std::string(texts::kNoReport.utf8) + "\n");
}

// ---- what only a terminal shows

// Each is run on a terminal under LANG=C (English) and through a pipe, which
// shows none of it.
struct TerminalCase {
    const char* name;
    std::string log;
    std::vector<std::string> args;
    std::string notes;  // the terminal's lines after the banner, before CR LF
    std::string piped;  // the pipe's, after the banner
    // The same for both runs: the terminal's extra lines must not change the exit status.
    int status;
};

TEST(TerminalNotes, ShowLinesScoreAndWhyAFormatIsRefused) {
    // With all six reports switched off the run asks nothing and writes nothing, so the console
    // text is the whole result. Such a run ends with status 255.
    const std::vector<std::string> no_reports = {"LOG", "-!", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-"};
    const std::string no_report = "\n\n  No report to write.\n";
    // The same message from the pipe, which stays Japanese under LANG=C while the terminal turns
    // English.
    const std::string no_report_ja = "\n\n  " + std::string(texts::kNoReport.sjis) + "\n";
    const std::string fixed = log_header(71) +
                              qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") + "\n" +    // 2
                              qso_line(NARROW, "2102", "JA1ABC", "TK", "7", "1") + "\n" +    // 3 dupe of 2
                              qso_line(NARROW, "2103", "JA2XYZ", "AC", "14", "1") + "\n" +   // 4
                              qso_line(NARROW, "2104", "JA2XYZ", "AC", "14", "1") + "\n" +   // 5 dupe of 4
                              qso_line(NARROW, "2105", "JA1ABC/1", "KN", "14", "1") + "\n" + // 6 two warnings
                              qso_line(NARROW, "2106", "JA1ABC", "TK", "7", "1") + "\n" +    // 7 dupe of 2
                              qso_line(NARROW, "2107", "JA1ABC", "TK", "99", "1") + "\n";    // 8
    // The QSO of JA1ABC/1 gets two warnings, one for a call written differently from before and
    // one for the area KN after TK. Warnings do not refuse it: it still counts as a QSO.
    const std::string fixed_notices[] = {
        "DUPE!! ====> 2102,JA1ABC    ,TK,   7,1", "DUPE!! ====> 2104,JA2XYZ    ,AC,  14,1",
        "check call=> JA1ABC/1   BAND:  14MHz         ORG:JA1ABC    ",
        "check aja==> JA1ABC/1   BAND:  14MHz KCJ: KN ORG: TK",
        "DUPE!! ====> 2106,JA1ABC    ,TK,   7,1", "band?? ====> 2107,JA1ABC    ,TK,  99,1"};
    const std::string fixed_lines[] = {"  (line 3, first line 2)", "  (line 5, first line 4)", "  (line 6)",
                                       "  (line 6)", "  (line 7, first line 2)", "  (line 8)"};
    std::string fixed_shown, fixed_piped;
    // The terminal's text has the line numbers and the pipe's does not. The bound must follow both
    // arrays when a notice is added.
    for (int i = 0; i < 6; ++i) {
        fixed_shown += fixed_notices[i] + fixed_lines[i] + "\n";
        fixed_piped += fixed_notices[i] + "\n";
    }
    // 3 points; TK on 7 MHz, AC and KN on 14 MHz.
    fixed_shown += summary(7, 3, 2, 1) + "  score: 3 points x 3 multipliers = 9\n  KCJ rules (original)\n";
    fixed_piped += summary(7, 3, 2, 1);

    const auto jarl = [](const std::string& claimed) {
        return "<SUMMARYSHEET VERSION=R2.0>\n"
               "<TOTALSCORE>" + claimed + "</TOTALSCORE>\n"
               "</SUMMARYSHEET>\n"
               "<LOGSHEET TYPE=R2.0>\n"
               "DATE (JST) TIME BAND MODE CALLSIGN SENTRST SENTNo RCVRST RCVNo MULTI PTS\n"
               "2026-11-07 21:05 7 CW JA1ABC 599 TK 599 TK TK 1\n"
               "2026-11-07 21:15 14 CW JA1ABC 599 TK 599 KN KN 1\n"
               "</LOGSHEET>\n";
    };
    // The second row's area differs from the first's: a warning of line 7.
    const std::string jarl_warning = "check aja==> JA1ABC     BAND:  14MHz KCJ: KN ORG: TK";
    // A header of 71 characters whose columns hold a QSO.
    const std::string qso = qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1");
    // Blanks bring the QSO up to 71 characters, a length that marks a fixed-column header. The
    // program therefore takes it as the header and counts only the second line: one QSO, not a
    // duplicate.
    const std::string like_qso = qso + std::string(71 - qso.size(), ' ') + "\n" + qso + "\n";
    const std::string like_note =
        "  The first line looks like a QSO, but it was taken as the header and not checked.\n";
    // The 38 in this text is the length of the line in the case that uses it; the two must be
    // changed together.
    const std::string why =
        "  The first line is 38 characters long; a fixed-column header has 71, 76, 113, 118 or 132, "
        "and the other formats begin with <SUMMARYSHEET, START-OF-LOG:, zLog for Windows or an ADIF field.\n";

    // A claimed score is shown in the pipe too, as a line of its own, but the comparison with the
    // checked score and the warning about it appear on the terminal only.
    const std::vector<TerminalCase> cases = {
        {"lines of notices", fixed, no_reports, fixed_shown + no_report, fixed_piped + no_report_ja, 255},
        {"claimed as scored", jarl("4"), no_reports,
         jarl_warning + "  (line 7)\n" + summary(2, 2, 1, 1) +
             "  score: 2 points x 2 multipliers = 4, claimed 4\n  KCJ rules from 2021 on\n" + no_report,
         jarl_warning + "\n" + summary(2, 2, 1, 1) + "  claimed score: 4\n" + no_report_ja, 255},
        {"claimed more", jarl("40"), no_reports,
         jarl_warning + "  (line 7)\n" + summary(2, 2, 1, 1) +
             "  score: 2 points x 2 multipliers = 4, claimed 40\n" +
             "  WARNING: the claimed score is not the score checked here.\n  KCJ rules from 2021 on\n" + no_report,
         jarl_warning + "\n" + summary(2, 2, 1, 1) + "  claimed score: 40\n" + no_report_ja, 255},
        {"header like a QSO", like_qso, no_reports,
         like_note + summary(1, 1, 1, 0) + "  score: 1 points x 1 multipliers = 1\n  KCJ rules (original)\n" + no_report,
         summary(1, 1, 1, 0) + no_report_ja, 255},
        {"first line of 38", std::string(38, 'x') + "\n", {"LOG"}, "\n  Wrong log format!\n" + why,
         "\n  " + std::string(texts::kBadFormat.sjis) + "\n", 255},
        {"empty log", "", {"LOG"}, "\n  Wrong log format!\n  The log is empty.\n",
         "\n  " + std::string(texts::kBadFormat.sjis) + "\n", 255},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("LOG.txt", c.log);
        // Both runs can share the directory, since none of these cases writes a report. No keys
        // are given because none of them asks a question.
        const RunResult shown = run_on_terminal(dir, c.args, "C");
        EXPECT_EQ(shown.out, crlf(banner() + c.notes));
        EXPECT_EQ(shown.status, c.status);
        const RunResult piped = run_talloga_in_locale(dir, c.args, "", "C");
        EXPECT_EQ(piped.out, banner() + c.piped);
        EXPECT_EQ(piped.status, c.status);
    }
}

// ---- reports in UTF-8

TEST(Utf8Reports, AreTheDefaultReportsConverted) {
    // The same log in two directories, one run with -UTF8 and one without, so that the character
    // set is the only difference between the reports.
    ScratchDir plain, utf8;
    plain.write("LOG.txt", kLog);
    utf8.write("LOG.txt", kLog);
    // These options make the reports longer, with one-band stations and both additions to .mmp, so
    // that more of their text goes through the conversion.
    ASSERT_EQ(run_talloga(plain, {"LOG", "-O", "-M+", "-MC"}).status, 0);
    ASSERT_EQ(run_talloga(utf8, {"LOG", "-O", "-M+", "-MC", "-UTF8"}).status, 0);
    for (const char* ext : kReportExtensions) {
        const std::string name = std::string("LOG") + ext;
        // If a default report were not valid CP932, decode_cp932 would return its marker text and
        // the comparison would fail.
        EXPECT_EQ(utf8.read(name), decode_cp932(plain.read(name))) << name;
    }
    // Worked out by hand: the title's full-width space, a call with ｱ and
    // an area name, each line still ending in CR LF.
    EXPECT_EQ(utf8.read("LOG.mbc").substr(0, 3), "\xe3\x80\x80");
    EXPECT_NE(utf8.read("LOG.mbc").find("JA1XYZ/\xef\xbd\xb1"), std::string::npos);
    EXPECT_NE(utf8.read("LOG.mls").find("  SY  \xe5\xae\x97\xe8\xb0\xb7"), std::string::npos);
    EXPECT_NE(utf8.read("LOG.mls").find("\r\n"), std::string::npos);
    // With CR LF throughout, even an empty line has a CR between two line feeds, so two in a row
    // would mean that a CR was lost.
    EXPECT_EQ(utf8.read("LOG.mls").find("\n\n"), std::string::npos);
}

TEST(Utf8Reports, AppendAddsUtf8AfterTheOldText) {
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    dir.write("LOG.mbc", "OLD\r\n");
    // All reports but .mbc are switched off, so the one key, a, answers the one question.
    ASSERT_EQ(run_talloga(dir, {"LOG", "-UTF8", "-L-", "-I-", "-T-", "-S-", "-M-"}, "a").status, 0);
    const std::string mbc = dir.read("LOG.mbc");
    // Five bytes of old text with its line end, then the three bytes of the full-width space that
    // begins the title: nothing is put between them.
    EXPECT_EQ(mbc.substr(0, 8), "OLD\r\n\xe3\x80\x80");
}

// ---- English

// The short help of -h in English, line by line as it stands in the help.
const std::string kEnglishHelp =
    "\n  TALLOGA  HELP\n"
    "  TALLOGA.EXE [filename][options]\n\n"
    "  -VU   Sets the KCJ VHF&UP Contest.\n"
    "  -KCWA Sets the KCWA Contest.\n\n"
    "  -O    .mbc and .mbl also list one-band stations.\n"
    "  -P    .ifo shows no percentages.\n"
    "  -0    .mls shows counts of zero as 0.\n"
    "  -AHR  Sorts callsigns JA, JH, JR.\n"
    "  -!    No counter on the screen.\n\n"
    "  -C-   No .mbc file.      -L-   No .mbl file.\n"
    "  -I-   No .ifo file.      -T-   No .tch file.\n"
    "  -S-   No .mls file.      -M-   No .mmp file.\n\n"
    "  -M+   .mmp shows the multipliers per hour and band.\n"
    "  -MC   .mmp adds the multipliers by number of bands.\n\n"
    "  -?    Shows the help.\n";

TEST(English, EveryDialogueIsEnglishAndAscii) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string expected;  // after the banner
    };
    // kNotices holds two lines and is split at its first line feed, because the first belongs
    // before counter(4) and the second before counter(5).
    const std::string counted = counter(1) + counter(2) + counter(3) +
                                kNotices.substr(0, kNotices.find('\n') + 1) + counter(4) +
                                kNotices.substr(kNotices.find('\n') + 1) + counter(5) + summary(5, 4, 2, 2);
    // The last case presses x, which is none of the three keys offered: it is echoed, and the run
    // ends with Done. as after n, without Writing.
    const std::vector<Case> cases = {
        {{"-EN", "-h"}, "", kEnglishHelp},
        {{"-H", "-en", "-UTF8"}, "", kEnglishHelp},
        {{"-EN", "NOPE.DAT"}, "", "\n  NOPE.DAT not found!\n"},
        {{"-EN"}, "", "\nType the name of the log file to read.\nNo extension needed.\n\n  No file name.\n"},
        {{"-EN", "BAD"}, "", "\n  Wrong log format!\n"},
        {{"-EN", std::string(5000, 'L')}, "", "\n  File name too long.\n"},
        {{"-EN", "LOG", "-!", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-"}, "",
         kNotices + summary(5, 4, 2, 2) + "\n\n  No report to write.\n"},
        {{"-EN", "LOG", "-L-", "-I-", "-T-", "-S-", "-M-"}, "x",
         counted + "\n\"LOG.mbc\" already exists.\nU: overwrite  A: append  N: keep : x\nDone.\n"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that a report written by one cannot raise a question in the
        // next.
        ScratchDir dir;
        dir.write("LOG.txt", kLog);
        dir.write("LOG.mbc", "OLD");
        dir.write("BAD.txt", "short\n");
        const RunResult run = run_talloga(dir, c.args, c.input);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run.out, banner() + c.expected);
    }
    // Without log fields that are not ASCII, nothing is.
    ScratchDir dir;
    // The unknown area XX brings a notice into the output, and the old LOG.tch brings a question.
    // Both are thus checked for ASCII, with no kana from the log to disturb the check.
    dir.write("LOG.txt", log_header(76) + qso_line(NARROW, "2101", "JA1ABC", "TK", "7", "1") + "\n" +
                             qso_line(NARROW, "2102", "JA1ABC", "XX", "14", "1") + "\n");
    dir.write("LOG.tch", "OLD");
    const RunResult run = run_talloga(dir, {"LOG", "-EN"}, "n");
    EXPECT_TRUE(ascii_only(run.out)) << run.out;
    EXPECT_NE(run.out.find("\"LOG.tch\" already exists.\n"), std::string::npos);
}

TEST(English, WriteFailureLineAndReportsStayTheSame) {
    ScratchDir english, japanese;
    for (ScratchDir* dir : {&english, &japanese}) {
        dir->write("LOG.txt", kLog);
        // Opening /dev/full succeeds and writing to it fails as on a full disk, so the link gives
        // a report that exists, can be chosen for overwriting, and then cannot be written.
        ASSERT_EQ(::symlink("/dev/full", dir->file("LOG.tch").c_str()), 0);
    }
    // The options leave .ifo and .tch: one report that succeeds and one that fails.
    const RunResult run = run_talloga(english, {"LOG", "-EN", "-!", "-C-", "-L-", "-S-", "-M-"}, "u");
    // The failure is found after the usual Writing line has been printed, so its message follows
    // that line instead of replacing it.
    EXPECT_EQ(run.out, banner() + kNotices + summary(5, 4, 2, 2) + "\n" + reports_written({".ifo"}) + "\n" +
                           "\"LOG.tch\" already exists.\nU: overwrite  A: append  N: keep : u\n" +
                           reports_written({".tch"}) + "\"LOG.tch\" could not be written.\n");
    EXPECT_EQ(run.status, 255);
    ASSERT_EQ(run_talloga(japanese, {"LOG", "-!", "-C-", "-L-", "-S-", "-M-"}, "u").status, 255);
    // The language changes the console only; the report that succeeded must be the same byte for
    // byte.
    EXPECT_EQ(english.read("LOG.ifo"), japanese.read("LOG.ifo"));
}

// ---- -Y

TEST(OverwriteAll, ReplacesEveryReportWithoutAQuestion) {
    // The fresh directory supplies the expected reports, written where no old ones stood.
    ScratchDir fresh, old;
    for (ScratchDir* dir : {&fresh, &old}) dir->write("LOG.txt", kLog);
    for (const char* ext : kReportExtensions) old.write(std::string("LOG") + ext, "OLD OLD OLD OLD\r\n");
    ASSERT_EQ(run_talloga(fresh, {"LOG"}).status, 0);
    // The second pass finds the reports of the first, so -y is tried on full reports and not on
    // the short old text.
    for (const char* option : {"-Y", "-y"}) {
        // The n waiting on standard input is never read.
        const RunResult run = run_talloga(old, {"LOG", option, "-!"}, "n");
        EXPECT_EQ(run.out, banner() + kNotices + summary(5, 4, 2, 2) + "\n" + all_reports_written());
        EXPECT_EQ(run.status, 0);
        for (const char* ext : kReportExtensions) {
            const std::string name = std::string("LOG") + ext;
            // Equal content also shows that nothing was appended to the old text and none of it
            // was left at the end.
            EXPECT_EQ(old.read(name), fresh.read(name)) << option << name;
        }
    }
}

TEST(OverwriteAll, NeverFollowsALinkAtAReportPath) {
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    dir.write("victim", "KEEP ME");
    // One link leads to an existing file and the other to a name that does not exist. Following
    // the first would overwrite a file, and following the second would create one.
    ASSERT_EQ(::symlink("victim", dir.file("LOG.ifo").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("LOG.mls").c_str()), 0);
    const RunResult run = run_talloga(dir, {"LOG", "-Y", "-!", "-C-", "-L-", "-M-"});
    const std::string failed(texts::kWriteFailed.sjis);
    // Both linked reports fail without a Writing line, and .tch between them is still written: one
    // failed report does not stop the ones after it, though the run ends with 255.
    EXPECT_EQ(run.out, banner() + kNotices + summary(5, 4, 2, 2) + "\nDone.\n\"LOG.ifo\"" + failed + "\n" + reports_written({".tch"}) +
                           "Done.\n\"LOG.mls\"" + failed + "\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(dir.read("victim"), "KEEP ME");
    EXPECT_FALSE(dir.exists("nowhere"));
    EXPECT_TRUE(dir.exists("LOG.tch"));
}

// ---- --help and --version

const std::string kFullHelpHead = "\n  TALLOGA  HELP\n  TALLOGA.EXE [filename][options]\n\n";

std::string full_help_sjis() {
    // Every head is padded to the same width, so the texts line up in one column. Wording comes
    // from the program's own tables; what this checks is the options, their order and the blank
    // lines between groups.
    auto l = [](const char* head, const ConsoleText& text) { return std::string(head) + std::string(text.sjis) + "\n"; };
    return kFullHelpHead +
           l("  -KCJ        ", texts::kHelpKcj) + l("  -VU -KCJVU  ", texts::kHelpVu) +
           l("  -KCWA       ", texts::kHelpKcwa) + "\n" +
           l("  -O          ", texts::kHelpOne) + l("  -P          ", texts::kHelpPercent) +
           l("  -0          ", texts::kHelpZero) + l("  -AHR        ", texts::kHelpAhr) +
           l("  -!          ", texts::kHelpCounter) + "\n" +
           l("  -C-         ", texts::kHelpNoMbc) + l("  -L-         ", texts::kHelpNoMbl) +
           l("  -I-         ", texts::kHelpNoIfo) + l("  -T-         ", texts::kHelpNoTch) +
           l("  -S-         ", texts::kHelpNoMls) + l("  -M-         ", texts::kHelpNoMmp) + "\n" +
           l("  -M+         ", texts::kHelpHourMap) + l("  -MC         ", texts::kHelpBandList) +
           l("  -JSON       ", texts::kHelpJson) + l("  -HTML       ", texts::kHelpHtml) + "\n" +
           l("  -JST        ", texts::kHelpJst) + l("  -DATE=      ", texts::kHelpDate) + l("  -RULES=FILE ", texts::kHelpRules) +
           l("  -CROSS DIR  ", texts::kHelpCross) + "\n" +
           l("  -SERVE DIR  ", texts::kServeHelpServe) + l("  -PORT=      ", texts::kServeHelpPort) +
           l("  -BIND=      ", texts::kServeHelpBind) + l("  -DEADLINE=  ", texts::kServeHelpDeadline) +
           l("  -MAXLOG=    ", texts::kServeHelpMaxLog) + l("  -NEWKEY     ", texts::kServeHelpNewKey) + "\n" +
           l("  -UTF8       ", texts::kHelpUtf8) + l("  -SJIS       ", texts::kHelpSjis) +
           l("  -EN         ", texts::kHelpEnglish) + l("  -JA         ", texts::kHelpJapanese) +
           l("  -Y          ", texts::kHelpYes) + "\n" +
           l("  -? -h -H    ", texts::kHelpShort) + l("  --help      ", texts::kHelpFull) +
           l("  --version   ", texts::kHelpVersion) + "\n" + l("  ", texts::kHelpSpelling);
}

TEST(LongOptions, HelpIsTheFullHelpAndWinsOverTheShortOne) {
    // Neither the position of --help nor a log that exists or is missing changes the result.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h", "--help"}, {"--help", "-?"}, {"LOG", "--help"}, {"--help", "MISSING"}}) {
        ScratchDir dir;
        dir.write("LOG.txt", kLog);
        const RunResult run = run_talloga(dir, args);
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run.out, banner() + full_help_sjis());
        EXPECT_EQ(run.status, 0);
        // The log in the third-last and similar cases must not be processed: no report may appear.
        EXPECT_FALSE(dir.exists("LOG.ifo"));
    }
}

TEST(LongOptions, HelpInUtf8AndInEnglish) {
    ScratchDir dir;
    const RunResult utf8 = run_talloga(dir, {"--help", "-UTF8"});
    // Just the help is converted here; the banner is compared as it stands.
    EXPECT_EQ(utf8.out, banner() + decode_cp932(full_help_sjis()));

    const RunResult english = run_talloga(dir, {"-EN", "--help"});
    EXPECT_TRUE(ascii_only(english.out));
    for (const char* line : {"  -KCJ        Sets the KCJ contest (the default).\n",
                             "  -Y          Overwrites existing reports without asking.\n",
                             "  --version   Shows the version only.\n",
                             "  -SERVE DIR  DIR: runs the web server that takes the logs into DIR.\n",
                             "  Options may also begin with / and be in lower case (/vu, -o).\n"})
        EXPECT_NE(english.out.find(line), std::string::npos) << line;
    // The same lines as the Japanese help.
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    // The English output begins with the banner, so the banner is added to the Japanese side too
    // before the line feeds are counted.
    EXPECT_EQ(lines(english.out), lines(banner() + full_help_sjis()));
    EXPECT_EQ(english.status, 0);
}

TEST(LongOptions, VersionIsOneLineAndWinsOverEverything) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"-h", "--version"}, {"--version", "--help"}, {"LOG", "--version", "-EN"},
             {"--version", std::string(5000, 'L')}, {"-UTF8", "--version", "MISSING"}}) {
        ScratchDir dir;
        dir.write("LOG.txt", kLog);
        const RunResult run = run_talloga(dir, args);
        SCOPED_TRACE(args[0]);
        // The whole output: no banner comes before it, and neither the overlong name nor the
        // missing log is complained about.
        EXPECT_EQ(run.out, "talloga 0.14\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(dir.exists("LOG.ifo"));
    }
}

TEST(LongOptions, OtherDoubledPrefixesAreStillIgnored) {
    ScratchDir dir;
    dir.write("LOG.txt", kLog);
    // Long options are recognised in this exact spelling only; capitals, a slash, a shortened name
    // or a single dash are passed over, and LOG is then read as usual.
    const RunResult run = run_talloga(dir, {"--HELP", "/-help", "--h", "--VERSION", "-version", "LOG", "-!"});
    // The 12 is the length of the text after the banner. With -! there is no counter, so the first
    // notice follows the banner directly and proves that no help was printed.
    EXPECT_EQ(run.out.substr(0, banner().size() + 12), banner() + "check call=>");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(dir.exists("LOG.ifo"));
}

}  // namespace
