// The report write sequence: names, progress lines, the existing-file
// prompt, failed writes and the key reading behind the prompt.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform.h"
#include "report.h"
#include "test_support.h"
#include "texts.h"

namespace {

// ---- report names

TEST(ReportFileName, CutsAtTheLastDotOfTheLastComponent) {
    // The rows fix two rules. Only the last dot counts, so "A.B.LOG" becomes "A.B.mbc" and "LOG."
    // loses its bare dot. A dot in a folder name is no extension, so "../x.d/LOG" gets ".mbc"
    // added at its end, and a backslash separates folders just as a slash does.
    struct Case {
        const char* log_name;
        const char* report;
    };
    const Case cases[] = {
        {"LOG", "LOG.mbc"},
        {"LOG.TXT", "LOG.mbc"},
        {"A.B.LOG", "A.B.mbc"},
        {"LOG.", "LOG.mbc"},
        {"sub/LOG", "sub/LOG.mbc"},
        {"sub/LOG.txt", "sub/LOG.mbc"},
        {"../logs/LOG", "../logs/LOG.mbc"},
        {"../x.d/LOG", "../x.d/LOG.mbc"},
        {"..\\LOG", "..\\LOG.mbc"},
        {"x.d\\LOG", "x.d\\LOG.mbc"},
        {"x.d\\LOG.DAT", "x.d\\LOG.mbc"},
    };
    for (const Case& c : cases) EXPECT_EQ(report_file_name(c.log_name, ".mbc"), c.report) << c.log_name;
}

// ---- the prompt on its own

struct Prompted {
    // The answer and the console text of one question, kept together because a right answer with a
    // wrong echo is still a failure.
    ExistingFileAnswer answer;
    std::string out;
};

// Asks once about LOG.ifo, with the keys taken from memory and the console text caught in the
// result. Input that runs out stands for the end of standard input. The flag goes through
// unchanged; it decides whether a blank line precedes the question.
Prompted prompt(const std::string& input, bool first) {
    Prompted result;
    StdinFromMemory in(input);
    CaptureConsole out(result.out);
    result.answer = ask_existing_file("LOG.ifo", first);
    return result;
}

// The console texts as strings, to be joined with others.
const std::string kWriteFailed(texts::kWriteFailed.sjis);
const std::string kNoReport(texts::kNoReport.sjis);

TEST(AskExistingFile, KeysAndTheirAnswers) {
    struct Case {
        char key;
        ExistingFileAnswer answer;
    };
    // Only U, Y and A, in either case, touch the file. Any other key in the table keeps it,
    // Escape, space and the lone high byte 0x82 included, so a slip of the finger cannot destroy a
    // report.
    const Case cases[] = {
        {'U', OVERWRITE}, {'u', OVERWRITE}, {'Y', OVERWRITE}, {'y', OVERWRITE},
        {'A', APPEND},    {'a', APPEND},    {'N', KEEP},      {'n', KEEP},
        {'\x1b', KEEP},   {'x', KEEP},      {' ', KEEP},      {'\x82', KEEP},
    };
    for (const Case& c : cases) {
        // One byte and no Enter: the answer has to come from the key alone.
        const Prompted p = prompt(std::string(1, c.key), true);
        EXPECT_EQ(p.answer, c.answer) << "key " << int(c.key);
        // The key is echoed with a line feed even when it is not one of the offered answers.
        EXPECT_EQ(p.out, prompt_text("LOG.ifo", std::string(1, c.key) + "\n")) << "key " << int(c.key);
    }
}

// The Enter typed after a key, or after the log name, is never the answer.
TEST(AskExistingFile, EnterIsSkipped) {
    struct Case {
        std::string input;
        ExistingFileAnswer answer;
        std::string echo;
    };
    // In the third row "\r\r\n\n" is skipped byte by byte, and N is then both the answer and the
    // echo. Where only line ends come, there is no key to echo, but the line is still ended.
    const std::vector<Case> cases = {
        {"\nu", OVERWRITE, "u\n"},
        {"\r\na", APPEND, "a\n"},
        {"\r\r\n\nN", KEEP, "N\n"},
        {"\n", KEEP, "\n"},      // then the input ends: kept
        {"\r\n", KEEP, "\n"},
    };
    for (const Case& c : cases) {
        const Prompted p = prompt(c.input, true);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(p.answer, c.answer);
        EXPECT_EQ(p.out, prompt_text("LOG.ifo", c.echo));
    }
}

// A typed name is cut at 79 bytes and the rest of its word is dropped; what
// follows the word's white space is read as before.
TEST(ReadWord, RestOfAnOverLongWordIsNoKey) {
    // 79 is the longest word accepted; with the closing null it just fills the 80-byte buffer
    // below.
    const std::string x79(79, 'x');
    struct Case {
        std::string input;
        std::string word;
        // An int, so that -1 for the end of the input stays apart from the keys.
        int key;  // read_key after the word
    };
    // In the second row the two U's are dropped with the long word, the line feed is skipped and
    // 'a' is the key. In the fourth, 78 x's and a U make exactly 79 bytes, so the U belongs to the
    // word and only the later 'u' is a key. The last row shows blanks skipped before the word and
    // two line feeds after it.
    const std::vector<Case> cases = {
        {x79 + "UUUUUU\n", x79, -1},
        {x79 + "UU\na", x79, 'a'},
        {x79 + "U", x79, -1},
        {std::string(78, 'x') + "U\nu", std::string(78, 'x') + "U", 'u'},
        {"  LOG\n\ny", "LOG", 'y'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        StdinFromMemory in(c.input);
        char word[80] = "";
        // Fatal, since without a word the key that follows would prove nothing.
        ASSERT_TRUE(stdin_read_word(word, 79));
        EXPECT_EQ(std::string(word), c.word);
        EXPECT_EQ(read_key(), c.key);
    }
}

TEST(AskExistingFile, BlankLineOnlyAfterTheFirstReport) {
    EXPECT_EQ(prompt("n", true).out, prompt_text("LOG.ifo", "n\n"));
    // The same question and key as above; the flag alone adds the line feed in front.
    EXPECT_EQ(prompt("n", false).out, "\n" + prompt_text("LOG.ifo", "n\n"));
}

TEST(AskExistingFile, EndOfInputKeepsAndEndsTheLine) {
    const Prompted p = prompt("", false);
    EXPECT_EQ(p.answer, KEEP);
    // The line feed after the question comes even without a key, so that the next message starts
    // on its own line.
    EXPECT_EQ(p.out, "\n" + prompt_text("LOG.ifo", "\n"));
}

TEST(AskExistingFile, TakesOneByteAtATime) {
    const std::string input = "au";
    std::string out;
    ExistingFileAnswer first, second, third;
    {
        // One input serves all three calls. If the first call read ahead, 'u' would be lost to the
        // second; as it is, 'a' and 'u' are used up in turn and the third call meets the end of
        // the input.
        StdinFromMemory in(input);
        CaptureConsole capture(out);
        first = ask_existing_file("A", true);
        second = ask_existing_file("B", false);
        third = ask_existing_file("C", false);
    }
    EXPECT_EQ(first, APPEND);
    EXPECT_EQ(second, OVERWRITE);
    EXPECT_EQ(third, KEEP);
}

// ---- the whole program

RunResult run_on(const ScratchDir& dir, const std::string& input,
                 const std::vector<std::string>& extra) {
    // The log is named without its extension although the tests using this helper write LOG.txt,
    // so each run also relies on the program finding the file. The extra switches follow the fixed
    // ones.
    std::vector<std::string> args{"LOG", "-!"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_talloga(dir, args, input);
}

// Gives each test a fresh folder holding just the two-band log. A report found there after a run
// was therefore written by that run, unless the test put it there first.
class Sequence : public ::testing::Test {
protected:
    void SetUp() override { dir.write("LOG.txt", two_band_log()); }

    RunResult run(const std::string& input, const std::vector<std::string>& extra = {}) {
        return run_on(dir, input, extra);
    }

    ScratchDir dir;
};

TEST_F(Sequence, WritesAllSixReportsInOrder) {
    // No report exists yet, so nothing is asked and the empty input is not needed.
    const RunResult r = run("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out),
              "\n" + reports_written({".mbc", ".mbl", ".ifo", ".tch", ".mls", ".mmp"}));
    for (const char* ext : kReportExtensions) EXPECT_TRUE(dir.exists(std::string("LOG") + ext)) << ext;
    EXPECT_EQ(dir.read("LOG.ifo"), kTwoBandIfo);
}

TEST(SequencePrompt, ExistingFileAnswers) {
    struct Case {
        std::string key;
        std::string file;
        bool written;
    };
    // Ends in a line break so that an appended report starts on a new line; the expected text is
    // the plain join of both, with nothing put between them.
    const std::string old = "OLD\r\n";
    const std::vector<Case> cases = {
        {"U", kTwoBandIfo, true},
        {"y", kTwoBandIfo, true},
        {"A", old + kTwoBandIfo, true},
        {"a", old + kTwoBandIfo, true},
        {"N", old, false},
        {"\x1b", old, false},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("LOG.txt", two_band_log());
        dir.write("LOG.ifo", old);
        // The three switches leave .ifo, .tch and .mls. The existing .ifo is then the first report
        // handled, which is why no extra blank line is expected before its question.
        const RunResult r = run_on(dir, c.key, {"-C-", "-L-", "-M-"});
        EXPECT_EQ(r.status, 0) << c.key;
        // A kept file still gets the bare "Done." line, and the later reports follow either way.
        EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.ifo", c.key + "\n") +
                                            (c.written ? reports_written({".ifo"}) : "Done.\n") +
                                            reports_written({".tch", ".mls"}))
            << c.key;
        EXPECT_EQ(dir.read("LOG.ifo"), c.file) << c.key;
    }
}

TEST_F(Sequence, EndOfInputKeepsTheFile) {
    // The fifth report exists, so the question falls in the middle of the sequence: the four
    // before it are written, it is kept for want of a key, and .mmp is still written after it.
    dir.write("LOG.mls", "OLD");
    const RunResult r = run("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out),
              "\n" + reports_written({".mbc", ".mbl", ".ifo", ".tch"}) + "\n" +
                  prompt_text("LOG.mls", "\n") + "Done.\n" + reports_written({".mmp"}));
    EXPECT_EQ(dir.read("LOG.mls"), "OLD");
}

TEST_F(Sequence, TwoExistingFilesInARow) {
    dir.write("LOG.mbc", "C");
    dir.write("LOG.mbl", "L");
    // One byte for each question: 'n' keeps .mbc and 'u' overwrites .mbl.
    const RunResult r = run("nu");
    EXPECT_EQ(r.status, 0);
    // The second question has its blank line although the first report was kept, not written:
    // having been handled is enough.
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.mbc", "n\n") + "Done.\n" + "\n" +
                                        prompt_text("LOG.mbl", "u\n") +
                                        reports_written({".mbl", ".ifo", ".tch", ".mls", ".mmp"}));
    EXPECT_EQ(dir.read("LOG.mbc"), "C");
    EXPECT_NE(dir.read("LOG.mbl"), "L");
}

TEST_F(Sequence, OnlyReportExistingHasNoSecondBlankLine) {
    dir.write("LOG.tch", "T");
    // Only .tch is left on. It is fourth in the full order but first in this run, and it is the
    // run that decides about the blank line.
    const RunResult r = run("n", {"-C-", "-L-", "-I-", "-S-", "-M-"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.tch", "n\n") + "Done.\n");
}

TEST_F(Sequence, LineFeedAfterAPromptedNameIsNotTheKey) {
    dir.write("LOG.mbc", "C");
    dir.write("LOG.mbl", "L");
    // With no log argument the name comes from standard input. "LOG" is the word, its line feed is
    // skipped and 'u' overwrites .mbc. The line feed after 'u' is skipped at the next question,
    // where the input ends, so .mbl is kept.
    const RunResult r = run_talloga(dir, {"-!"}, "LOG\nu\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.mbc", "u\n") + reports_written({".mbc"}) +
                                        "\n" + prompt_text("LOG.mbl", "\n") + "Done.\n" +
                                        reports_written({".ifo", ".tch", ".mls", ".mmp"}));
    EXPECT_NE(dir.read("LOG.mbc"), "C");
    EXPECT_EQ(dir.read("LOG.mbl"), "L");
}

// The existing reports of a log whose typed name ran past 79 bytes: the rest
// of the word answers no question, and the input's end keeps each report.
TEST(SequencePrompt, RestOfAnOverLongNameAnswersNothing) {
    ScratchDir dir;
    const std::string name(79, 'x');
    dir.write(name + ".txt", two_band_log());
    for (const char* ext : kReportExtensions) dir.write(name + ext, "OLD");
    // Six U's for six existing reports: if the rest of the word leaked into the questions, each
    // report could be overwritten by one of them.
    const RunResult r = run_talloga(dir, {"-!"}, name + "UUUUUU\n");
    EXPECT_EQ(r.status, 0);
    std::string expected = "\n";
    for (const char* ext : kReportExtensions) {
        // The text starts as a single line feed, so its size exceeds 1 from the second report on,
        // which puts a blank line before each question but the first.
        expected += (expected.size() > 1 ? "\n" : "") + prompt_text(name + ext, "\n") + "Done.\n";
        EXPECT_EQ(dir.read(name + ext), "OLD") << ext;
    }
    EXPECT_EQ(after_summary(r.out), expected);
}

TEST_F(Sequence, AllSwitchesOff) {
    const RunResult r = run("", {"-C-", "-L-", "-I-", "-T-", "-S-", "-M-"});
    // Having nothing to write counts as a failure, and the status says so along with the message.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), std::string("\n") + "\n  " + kNoReport + "\n");
    for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext)) << ext;
}

TEST_F(Sequence, NoAcceptedQsoMeansNoReport) {
    // Replaces the fixture's log with one whose two QSO lines are both turned down. The log is
    // still read and summed up, but ends just as if all reports were switched off.
    dir.write("LOG.txt", std::string(71, '-') + "\n" +
                             qso_line(NARROW, "2100", "JA1AAA", "TK", "50", "1") + "\n" +
                             qso_line(NARROW, "2200", "JA1AAA", "ZZ", "7", "1") + "\n");
    const RunResult r = run("");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), std::string("\n") + "\n  " + kNoReport + "\n");
    for (const char* ext : kReportExtensions) EXPECT_FALSE(dir.exists(std::string("LOG") + ext)) << ext;
}

TEST_F(Sequence, DirectoryAtTheReportPathIsAFailure) {
    // A directory counts as an existing file, so the question comes first and only the answer 'u'
    // leads to the failing open.
    ASSERT_EQ(::mkdir(dir.file("LOG.ifo").c_str(), 0755), 0);
    const RunResult r = run("u");
    EXPECT_EQ(r.status, 255);
    // The open fails, so "Done." is followed by the error and no progress line for .ifo. The
    // remaining reports are still written, and the one failure decides the exit status.
    EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".mbc", ".mbl"}) + "\n" +
                                        prompt_text("LOG.ifo", "u\n") + "Done.\n" +
                                        "\"LOG.ifo\"" + kWriteFailed + "\n" +
                                        reports_written({".tch", ".mls", ".mmp"}));
    EXPECT_TRUE(dir.exists("LOG.mmp"));
}

TEST_F(Sequence, DirectoryKeptAtThePromptIsNoFailure) {
    ASSERT_EQ(::mkdir(dir.file("LOG.ifo").c_str(), 0755), 0);
    // With 'n' the directory is not opened, so nothing fails and the status stays 0.
    const RunResult r = run("n", {"-C-", "-L-"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.ifo", "n\n") + "Done.\n" +
                                        reports_written({".tch", ".mls", ".mmp"}));
}

TEST(SequenceFailure, FullDiskIsAFailure) {
    // Overwriting and appending both have to notice the failure.
    for (const char* key : {"u", "a"}) {
        ScratchDir dir;
        dir.write("LOG.txt", two_band_log());
        // On Linux /dev/full opens normally and fails each write for lack of space. With buffered
        // output such an error may show only at the flush or close, so a successful open proves
        // nothing.
        ASSERT_EQ(::symlink("/dev/full", dir.file("LOG.tch").c_str()), 0);
        const RunResult r = run_on(dir, key, {"-C-", "-L-"});
        EXPECT_EQ(r.status, 255) << key;
        // Unlike the directory case, the open works here, so the progress line for .tch appears
        // before the error.
        EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".ifo"}) + "\n" +
                                            prompt_text("LOG.tch", std::string(key) + "\n") +
                                            reports_written({".tch"}) + "\"LOG.tch\"" +
                                            kWriteFailed + "\n" + reports_written({".mls", ".mmp"}))
            << key;
        EXPECT_EQ(dir.read("LOG.ifo"), kTwoBandIfo);
        EXPECT_TRUE(dir.exists("LOG.mmp"));
    }
}

TEST_F(Sequence, DanglingLinkIsAnExistingFile) {
    // A check that follows links would find nothing at this path. The question must come all the
    // same, because writing would create the link's target.
    ASSERT_EQ(::symlink("missing-target", dir.file("LOG.mls").c_str()), 0);
    const RunResult r = run("n", {"-C-", "-L-", "-I-", "-T-", "-M-"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.mls", "n\n") + "Done.\n");
    // Keeping the report must not have created a file through the link.
    EXPECT_FALSE(dir.exists("missing-target"));
}

// A report path that is the log itself, by its name or through a link, is
// not opened and not asked about, whatever key waits.
TEST(SequenceFailure, LogIsNeverWrittenAsAReport) {
    // log_arg is what the command line names and log_file is what stands on disk; they differ
    // where the program has to find the extension.
    struct Case {
        const char* what;
        std::string log_arg;
        std::string log_file;
        const char* link;  // "", "symbolic" or "hard": LOG.ifo made a link to the log
    };
    // The first row needs no link: cutting "LOG.ifo" at its dot and adding ".ifo" gives the log's
    // own name back.
    const std::vector<Case> cases = {
        {"log named as the report", "LOG.ifo", "LOG.ifo", ""},
        {"symbolic link to the log", "LOG", "LOG.txt", "symbolic"},
        {"hard link to the log", "LOG", "LOG.txt", "hard"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write(c.log_file, two_band_log());
        if (std::string(c.link) == "symbolic") {
            // The target is a bare name because a symbolic link is resolved from the folder it
            // stands in. The hard link below takes full paths instead, and since it is a second
            // name for the same file, comparing names or resolving links cannot reveal it.
            ASSERT_EQ(::symlink(c.log_file.c_str(), dir.file("LOG.ifo").c_str()), 0);
        } else if (std::string(c.link) == "hard") {
            ASSERT_EQ(::link(dir.file(c.log_file).c_str(), dir.file("LOG.ifo").c_str()), 0);
        }
        SCOPED_TRACE(c.what);
        // -Y, which answers for every report, cannot replace the log either.
        for (const char* answer : {"-!", "-Y"}) {
            // The waiting u's would overwrite the log if a question were asked. The expected
            // output holds no question, only the write failure for LOG.ifo.
            const RunResult r = run_talloga(dir, {c.log_arg, "-!", "-C-", "-L-", answer}, "uuuu");
            EXPECT_EQ(r.status, 255) << answer;
            EXPECT_EQ(after_summary(r.out), "\nDone.\n\"LOG.ifo\"" + kWriteFailed + "\n" +
                                                reports_written({".tch", ".mls", ".mmp"}))
                << answer;
            // The log must be unchanged byte for byte; a failed status alone would not show that
            // it had not been emptied.
            EXPECT_EQ(dir.read(c.log_file), two_band_log()) << answer;
            EXPECT_TRUE(dir.exists("LOG.mmp"));
            // Clears the reports of this pass, so that the -Y pass starts from the same folder and
            // meets no existing files.
            for (const char* ext : {".tch", ".mls", ".mmp"}) ::unlink(dir.file(std::string("LOG") + ext).c_str());
        }
    }
}

// A FIFO at a report path: without a reader it fails to open at once, and
// the run goes on; with a reader the report goes to it.  An alarm ends a
// run that hangs.
TEST(SequenceFailure, FifoWithoutAReaderFailsAndTheRunGoesOn) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    ASSERT_EQ(::mkfifo(dir.file("LOG.ifo").c_str(), 0644), 0);
    // A blocking open for writing waits on a FIFO until a reader comes, whereas one with
    // O_NONBLOCK fails at once. The default action of the alarm signal ends the process, so a wait
    // shows up as a wrong status and not as a stuck test.
    const RunResult r = run_talloga(dir, {"LOG", "-!", "-C-", "-L-"}, "u", [] { ::alarm(20); });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.ifo", "u\n") + "Done.\n" +
                                        "\"LOG.ifo\"" + kWriteFailed + "\n" +
                                        reports_written({".tch", ".mls", ".mmp"}));
    EXPECT_TRUE(dir.exists("LOG.mmp"));
}

TEST(SequenceFailure, FifoWithAReaderIsWritten) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    ASSERT_EQ(::mkfifo(dir.file("LOG.ifo").c_str(), 0644), 0);
    // Read and write ends both held here: the FIFO has a reader, and reading
    // it afterwards never waits for a writer.
    const int fifo = ::open(dir.file("LOG.ifo").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    // Nothing is read until the run is over, so the whole report has to fit into the FIFO's
    // buffer.
    const RunResult r = run_talloga(dir, {"LOG", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"}, "u",
                                    [] { ::alarm(20); });
    std::string got;
    char buffer[4096];
    // As the test holds a write end itself, an emptied FIFO gives no end of file; the non-blocking
    // read returns -1 instead, and that ends the loop.
    for (ssize_t n; (n = ::read(fifo, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    ::close(fifo);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.ifo", "u\n") + reports_written({".ifo"}));
    EXPECT_EQ(got, kTwoBandIfo);
}

TEST(SequenceNames, ReportsStandBesideTheLog) {
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    dir.write("sub/LOG.txt", two_band_log());
    dir.write("sub/LOG.ifo", "OLD");
    // The question shows the path with its folder, as the log was named, and the report lands in
    // sub and not in the working folder.
    const RunResult sub = run_talloga(dir, {"sub/LOG", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"}, "u");
    EXPECT_EQ(sub.status, 0);
    EXPECT_EQ(after_summary(sub.out), "\n" + prompt_text("sub/LOG.ifo", "u\n") + reports_written({".ifo"}));
    EXPECT_EQ(dir.read("sub/LOG.ifo"), kTwoBandIfo);

    dir.write("A.B.LOG", two_band_log());
    // Only ".LOG" is cut, so the report is A.B.ifo. No such file exists yet, so no key is needed.
    const RunResult dotted = run_talloga(dir, {"A.B.LOG", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"});
    EXPECT_EQ(dotted.status, 0);
    EXPECT_EQ(dir.read("A.B.ifo"), kTwoBandIfo);
}

// ---- the key on a terminal

class TerminalKey : public ::testing::Test {
protected:
    // The test types into the master side and reads there what the terminal shows. The result
    // comes back through a separate pipe, because on the terminal it would mix with the echo under
    // test.
    void SetUp() override {
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(::pipe(report), 0);
    }
    void TearDown() override {
        // The check matters: after a failed fork child is -1, and kill with -1 signals every
        // process the user may signal. A child that has already exited stays a zombie until
        // waitpid, so its number cannot have passed to another process.
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        // -1 marks a descriptor that was not opened or that a test has closed itself.
        for (int fd : {master, slave, report[0], report[1]})
            if (fd >= 0) ::close(fd);
    }

    // The child reads a word first when asked, then one key, and reports the
    // key and whether the terminal's modes came back.
    void start(bool read_word_first) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only the terminal side stays open here, so that a closed master
            // hangs it up.
            ::dup2(slave, STDIN_FILENO);
            ::close(slave);
            ::close(master);
            ::close(report[0]);
            // Taken before the first read, so that a change left behind by either the word or the
            // key shows up.
            struct termios before {};
            ::tcgetattr(STDIN_FILENO, &before);
            char word[80] = "";
            if (read_word_first) stdin_read_word(word, 79);
            const int key = read_key();
            struct termios after {};
            ::tcgetattr(STDIN_FILENO, &after);
            // The second number is 1 when the local flags, which hold line mode and echo, and the
            // minimum read count are as before.
            const int result[2] = {key, before.c_lflag == after.c_lflag &&
                                            before.c_cc[VMIN] == after.c_cc[VMIN]};
            // _exit skips the exit handlers and output buffers copied from the test program, which
            // would otherwise run or be printed twice.
            if (::write(report[1], result, sizeof result) != sizeof result) _exit(2);
            _exit(0);
        }
    }

    // Waits until the terminal has left line mode and echo.
    bool wait_for_raw_mode() {
        // 500 rounds of 10 ms, so about 5 seconds at most. A key sent before the modes change
        // would still meet line mode and be echoed, so tests wait here before typing.
        for (int i = 0; i < 500; ++i) {
            struct termios t {};
            // Asked through the master: on Linux this gives the modes of the terminal side, which
            // the child changes.
            if (::tcgetattr(master, &t) == 0 && !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Whatever the terminal sent back within the time, as bytes.
    std::string drain(int milliseconds) {
        std::string got;
        struct pollfd p {master, POLLIN, 0};
        // The time limit starts anew after each piece, so the loop ends once the terminal has been
        // silent that long.
        while (::poll(&p, 1, milliseconds) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Fills two ints, the key and the modes flag. The test program holds the pipe's write end too,
    // so a child that dies early gives no end of file but runs into the 5 second limit and returns
    // false.
    bool child_result(int* result) {
        struct pollfd p {report[0], POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        return ::read(report[0], result, 2 * sizeof(int)) == 2 * sizeof(int);
    }

    int master = -1;
    int slave = -1;
    int report[2] = {-1, -1};
    pid_t child = -1;
};

TEST_F(TerminalKey, KeyWithoutEnterAndWithoutEcho) {
    start(false);
    ASSERT_TRUE(wait_for_raw_mode());
    // No Enter follows; in line mode the child would not be given this byte at all.
    ASSERT_EQ(::write(master, "k", 1), 1);
    int result[2] = {0, 0};
    ASSERT_TRUE(child_result(result));
    EXPECT_EQ(result[0], 'k');
    EXPECT_EQ(result[1], 1) << "terminal modes not restored";
    // Checked after the child has answered, so an echo of 'k' at any point would be waiting here.
    EXPECT_EQ(drain(100), "");
}

TEST_F(TerminalKey, RestOfATypedLineIsNotTheKey) {
    // The word's line leaves " rest\n" behind, and a whole further line waits
    // unread; neither is the key.
    const std::string typed = "LOG rest\nx\n";
    // Typed before the child starts, while the terminal is still in line mode, so both lines are
    // already waiting when the word is read. The word takes "LOG", and the key must be the 'a'
    // sent later, not a blank, 'r' or 'x'.
    ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    start(true);
    ASSERT_TRUE(wait_for_raw_mode());
    drain(50);  // the echo of the typed line
    ASSERT_EQ(::write(master, "a", 1), 1);
    int result[2] = {0, 0};
    ASSERT_TRUE(child_result(result));
    EXPECT_EQ(result[0], 'a');
    EXPECT_EQ(result[1], 1) << "terminal modes not restored";
}

TEST_F(TerminalKey, HangupEndsTheWait) {
    start(false);
    // Makes sure the child is already waiting for a key, so that the hangup ends a wait in
    // progress.
    ASSERT_TRUE(wait_for_raw_mode());
    ::close(master);
    // Keeps TearDown from closing the number again, as it might by then belong to another open
    // file.
    master = -1;
    ::close(slave);
    slave = -1;
    int result[2] = {0, 0};
    ASSERT_TRUE(child_result(result));
    // A hangup reads as the end of the input. The modes flag is not checked, as the terminal it
    // would describe is gone.
    EXPECT_EQ(result[0], -1);
}

}  // namespace
