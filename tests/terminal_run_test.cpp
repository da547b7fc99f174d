// Whole runs on a pseudo-terminal, as a user at a shell has them: the key
// at the existing-file prompt is read raw, the Enter typed after a key is
// never the next answer, and a stop at the prompt leaves the terminal in its
// normal mode until the program goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run.h"
#include "test_support.h"
#include "texts.h"

namespace {

using namespace std::chrono_literals;

const std::string kOld = "OLD\r\n";

std::string prompt_for(const std::string& name) {
    return "\"" + name + "\"" + std::string(texts::kExists.sjis) + "\r\n" +
           std::string(texts::kChoice.sjis);
}

// The program runs as a shell's job: a session leader owns the terminal and
// waits for the job, which runs talloga in its own foreground process group
// (so that a stop really stops it), and tells the test when the job stops
// and how it ended.
class TerminalRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(events_), 0); }

    void TearDown() override {
        if (job_ > 0) {
            ::kill(job_, SIGKILL);
            ::kill(job_, SIGCONT);
        }
        if (leader_ > 0) ::waitpid(leader_, nullptr, 0);
        for (int fd : {master_, events_[0], events_[1], stdout_pipe_[0], stdout_pipe_[1]})
            if (fd >= 0) ::close(fd);
    }

    // With piped, standard output goes into a pipe, read by piped_output();
    // the terminal stays standard input and the controlling terminal.
    void start(const ScratchDir& dir, const std::vector<std::string>& args, bool piped = false) {
        if (piped) {
            ASSERT_EQ(::pipe(stdout_pipe_), 0);
        }
        int slave = -1;
        ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
        leader_ = ::fork();
        ASSERT_GE(leader_, 0);
        if (leader_ == 0) lead(dir, args, slave);
        ::close(slave);
        ::close(events_[1]);
        events_[1] = -1;
        if (piped) {
            ::close(stdout_pipe_[1]);
            stdout_pipe_[1] = -1;
        }
        ASSERT_EQ(::read(events_[0], &job_, sizeof job_), static_cast<ssize_t>(sizeof job_));
    }

    // Collects the terminal's output until it holds the text.
    bool wait_for_output(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            drain(20);
        }
        return true;
    }

    // Waits until the terminal is raw (no line mode, no echo) or normal.
    bool wait_for_mode(bool raw) {
        for (int i = 0; i < 500; ++i) {
            struct termios t {};
            if (::tcgetattr(master_, &t) == 0) {
                const bool line_mode = t.c_lflag & ICANON, echo = t.c_lflag & ECHO;
                if (raw ? !line_mode && !echo : line_mode && echo) return true;
            }
            drain(10);
        }
        return false;
    }

    // Waits for the question about the report, read raw, and types the keys.
    void answer(const std::string& report, const std::string& keys) {
        ASSERT_TRUE(wait_for_output(prompt_for(report)));
        ASSERT_TRUE(wait_for_mode(true));
        type(keys);
    }

    void type(const std::string& keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // The next word from the leader: 'S' for a stop, else the exit status.
    int next_event() {
        struct pollfd p {events_[0], POLLIN, 0};
        for (int waited = 0; waited < 5000; waited += 20) {
            drain(0);
            if (::poll(&p, 1, 20) > 0) {
                int event = -2;
                if (::read(events_[0], &event, sizeof event) != sizeof event) return -2;
                if (event != 'S') {
                    job_ = -1;   // ended, and waited for by the leader
                    drain(100);  // what it printed last
                }
                return event;
            }
        }
        return -2;
    }

    // Everything the pipe got, once the job has ended.
    std::string piped_output() {
        std::string out;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(stdout_pipe_[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

    std::string output_;
    pid_t job_ = -1;

private:
    void drain(int milliseconds) {
        struct pollfd p {master_, POLLIN, 0};
        while (::poll(&p, 1, milliseconds) > 0 && (p.revents & POLLIN)) {
            char buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
            milliseconds = 0;
        }
    }

    [[noreturn]] void lead(const ScratchDir& dir, const std::vector<std::string>& args, int slave) {
        ::close(master_);
        ::close(events_[0]);
        ::setsid();
        if (::ioctl(slave, TIOCSCTTY, 0) != 0) _exit(1);
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            while (::tcgetpgrp(slave) != ::getpid()) std::this_thread::sleep_for(1ms);
            for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
            if (stdout_pipe_[1] >= 0) {
                ::dup2(stdout_pipe_[1], STDOUT_FILENO);
                ::close(stdout_pipe_[0]);
                ::close(stdout_pipe_[1]);
            }
            ::close(slave);
            if (::chdir(dir.path().c_str()) != 0) _exit(127);
            // A Japanese Shift-JIS terminal, whose bytes the prompts below
            // are (no such locale need be installed: the name says Japanese,
            // and a locale that does not load is no UTF-8).
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_CTYPE");
            ::unsetenv("LC_MESSAGES");
            ::setenv("LANG", "ja_JP.SJIS", 1);
            std::vector<char*> argv{const_cast<char*>(TALLOGA_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(TALLOGA_BINARY, argv.data());
            _exit(127);
        }
        ::setpgid(job, job);
        ::tcsetpgrp(slave, job);
        if (::write(events_[1], &job, sizeof job) != sizeof job) _exit(1);
        for (;;) {
            int status = 0;
            if (::waitpid(job, &status, WUNTRACED) < 0) _exit(1);
            int event = 'S';
            if (!WIFSTOPPED(status)) event = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (::write(events_[1], &event, sizeof event) != sizeof event) _exit(1);
            if (event != 'S') _exit(0);
        }
    }

    int master_ = -1;
    pid_t leader_ = -1;
    int events_[2] = {-1, -1};
    int stdout_pipe_[2] = {-1, -1};
};

TEST_F(TerminalRun, EnterAfterAKeyIsNotTheNextAnswer) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    dir.write("LOG.ifo", kOld);
    dir.write("LOG.tch", kOld);
    start(dir, {"LOG", "-!", "-C-", "-L-", "-S-", "-M-"});
    answer("LOG.ifo", "u");
    ASSERT_TRUE(wait_for_output(prompt_for("LOG.tch")));
    ASSERT_TRUE(wait_for_mode(true));
    // The Enter the user pressed after "u" arrives a moment after the next
    // prompt is up; the key that follows is the answer.
    std::this_thread::sleep_for(100ms);
    type("\r");
    std::this_thread::sleep_for(100ms);
    type("a");
    EXPECT_EQ(next_event(), 0);
    EXPECT_NE(output_.find(prompt_for("LOG.ifo") + "u\r\nWriting .ifo file... Done.\r\n"),
              std::string::npos)
        << output_;
    EXPECT_NE(output_.find(prompt_for("LOG.tch") + "a\r\nWriting .tch file... Done.\r\n"),
              std::string::npos)
        << output_;
    EXPECT_EQ(dir.read("LOG.ifo").rfind("Band information\r\n", 0), 0u);
    EXPECT_EQ(dir.read("LOG.tch").rfind(kOld + "Time chart\r\n", 0), 0u);
}

// The stop comes from Ctrl-Z typed at the terminal, or as SIGTSTP sent.
class TerminalStop : public TerminalRun, public ::testing::WithParamInterface<bool> {};

TEST_P(TerminalStop, StopAndContinueAtThePrompt) {
    const bool typed = GetParam();
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    dir.write("LOG.ifo", kOld);
    start(dir, {"LOG", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"});
    ASSERT_TRUE(wait_for_output(prompt_for("LOG.ifo")));
    ASSERT_TRUE(wait_for_mode(true));
    if (typed) {
        type("\x1a");
    } else {
        ::kill(job_, SIGTSTP);
    }
    ASSERT_EQ(next_event(), 'S');
    EXPECT_TRUE(wait_for_mode(false)) << "the terminal stays raw while stopped";
    ::kill(job_, SIGCONT);
    ASSERT_TRUE(wait_for_mode(true)) << "the key is not read raw again";
    type("u");
    EXPECT_EQ(next_event(), 0);
    EXPECT_NE(output_.find(prompt_for("LOG.ifo") + "u\r\nWriting .ifo file... Done.\r\n"),
              std::string::npos)
        << output_;
    EXPECT_EQ(dir.read("LOG.ifo").rfind("Band information\r\n", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(CtrlZOrSignal, TerminalStop, ::testing::Values(true, false));

// Keys that give no answer keep the file and echo only the line end: an
// escape sequence, read whole so that none of it is left for the next
// question, and control characters, which the terminal would take as
// commands.
struct NoAnswerKey {
    const char* name;
    const char* keys;
};

class TerminalNoAnswer : public TerminalRun, public ::testing::WithParamInterface<NoAnswerKey> {};

TEST_P(TerminalNoAnswer, KeepsTheFileAndEchoesOnlyTheLineEnd) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    dir.write("LOG.ifo", kOld);
    dir.write("LOG.tch", kOld);
    start(dir, {"LOG", "-!", "-C-", "-L-", "-S-", "-M-"});
    answer("LOG.ifo", GetParam().keys);
    answer("LOG.tch", "u");
    EXPECT_EQ(next_event(), 0);
    EXPECT_NE(output_.find(prompt_for("LOG.ifo") + "\r\n" + std::string(texts::kKept.sjis) + "\r\n\r\n" +
                           prompt_for("LOG.tch") +
                           "u\r\nWriting .tch file... Done.\r\n"),
              std::string::npos)
        << output_;
    for (char raw : {'\x1b', '\x04', '\x01', '\x7f'})
        EXPECT_EQ(output_.find(raw), std::string::npos) << static_cast<int>(raw);
    EXPECT_EQ(dir.read("LOG.ifo"), kOld);
    EXPECT_EQ(dir.read("LOG.tch").rfind("Time chart\r\n", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalNoAnswer,
                         ::testing::Values(NoAnswerKey{"ArrowUp", "\x1b[A"}, NoAnswerKey{"F5", "\x1b[15~"},
                                           NoAnswerKey{"LoneEscape", "\x1b"},
                                           NoAnswerKey{"EscapeAndALetter", "\x1b" "D"},
                                           NoAnswerKey{"CtrlD", "\x04"}, NoAnswerKey{"CtrlA", "\x01"},
                                           NoAnswerKey{"Delete", "\x7f"}),
                         [](const ::testing::TestParamInfo<NoAnswerKey>& info) { return info.param.name; });

TEST_F(TerminalRun, CtrlCAtTheQuestionEndsTheRunWithTheTerminalRestored) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    dir.write("LOG.ifo", kOld);
    start(dir, {"LOG", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"});
    answer("LOG.ifo", "\x03");
    EXPECT_EQ(next_event(), -1);  // ended by the signal
    EXPECT_TRUE(wait_for_mode(false));
    EXPECT_EQ(output_.find('\x03'), std::string::npos);
    EXPECT_EQ(dir.read("LOG.ifo"), kOld);
}

// Standard output into a pipe, the keys from the terminal: the question and
// the echo of its key show on the terminal too, while the pipe gets the
// bytes it gets without a terminal.
TEST_F(TerminalRun, TheQuestionShowsOnTheTerminalWhileOutputGoesToAPipe) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    dir.write("LOG.ifo", kOld);
    dir.write("LOG.tch", kOld);
    start(dir, {"LOG", "-!", "-C-", "-L-", "-S-", "-M-"}, true);
    answer("LOG.ifo", "u");
    answer("LOG.tch", "n");
    EXPECT_EQ(next_event(), 0);
    // The terminal shows the two questions and their keys, nothing else.
    EXPECT_EQ(output_, prompt_for("LOG.ifo") + "u\r\n\r\n" + prompt_for("LOG.tch") + "n\r\n");
    // Worked out as a pipe run without a terminal prints it.
    const std::string ja_exists(texts::kExists.sjis), ja_choice(texts::kChoice.sjis);
    EXPECT_EQ(piped_output(),
              "  TALLOGA.EXE  ver 0.14    a contest log checker for Linux\n"
              "                \n"
              "    2 data read\n"
              "    2 QSO(s) accept\n"
              "    1 station(s) confirm\n"
              "    1 station(s) hit!!\n"
              "\n"
              "\"LOG.ifo\"" + ja_exists + "\n" + ja_choice + "u\n"
              "Writing .ifo file... Done.\n"
              "\n"
              "\"LOG.tch\"" + ja_exists + "\n" + ja_choice + "n\n"
              "Done.\n");
    EXPECT_EQ(dir.read("LOG.ifo").rfind("Band information\r\n", 0), 0u);
    EXPECT_EQ(dir.read("LOG.tch"), kOld);
}

// ---- what only a terminal is told

TEST(NearestOption, KnownOnesAndTheNearestOfOthers) {
    for (const char* known : {"-VU", "-kcwa", "--help", "-?", "-DATE=2026-08-16", "-RULES=my.toml", "-SERVE"})
        EXPECT_TRUE(is_known_option(known)) << known;
    const std::vector<std::pair<const char*, const char*>> unknown = {
        {"-VHF", "-VU"},   {"-Vu", "-VU"},      {"--contest=VU", "-VU"}, {"-DATE=16/08/2026", "-DATE=YYYY-MM-DD"},
        {"-RULES", "-RULES=FILE"}, {"-HELP", "--help"}, {"--Version", "--version"},
    };
    for (const auto& [option, nearest] : unknown) {
        EXPECT_FALSE(is_known_option(option)) << option;
        EXPECT_EQ(nearest_option(option), nearest) << option;
    }
}

using Files = std::vector<std::pair<std::string, std::string>>;

struct HintCase {
    const char* name;
    Files files;
    std::vector<std::string> args;
    std::string hint;  // the line as the terminal shows it, Shift-JIS
    // A run without the cause of the hint: through a pipe both give the
    // same bytes.
    Files twin_files;
    std::vector<std::string> twin_args;
    bool twin_quiet = true;  // the twin on a terminal shows no such line
};

std::string sjis(const ConsoleText& text) { return std::string(text.sjis); }

std::string unknown(const std::string& option, const std::string& nearest) {
    return "  \"" + option + "\"" + sjis(texts::kUnknownOption) + nearest + sjis(texts::kUnknownOptionEnd) + "\r\n";
}

// A KCWA QSO: 01:05 UTC is 10:05 JST.
std::string cabrillo_naming(const std::string& contest) {
    return "START-OF-LOG: 3.0\nCONTEST: " + contest + "\nCALLSIGN: JA1ZZZ\n"
           "QSO:  7012 CW 2020-01-12 0105 JA1ZZZ 599 TK JA1ABC 599 KN\nEND-OF-LOG:\n";
}

class TerminalHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(TerminalHint, ShownOnATerminalAndNeverInAPipe) {
    const HintCase& c = GetParam();
    std::string piped_hint = c.hint;
    piped_hint.replace(piped_hint.size() - 2, 2, "\n");
    ScratchDir on_terminal, piped, twin;
    for (const auto& [name, bytes] : c.files) {
        on_terminal.write(name, bytes);
        piped.write(name, bytes);
    }
    for (const auto& [name, bytes] : c.twin_files) twin.write(name, bytes);
    const RunResult shown = run_on_terminal(on_terminal, c.args, "ja_JP.SJIS");
    EXPECT_NE(shown.out.find(c.hint), std::string::npos) << shown.out;
    const RunResult pipe = run_talloga_in_locale(piped, c.args, "", "ja_JP.SJIS");
    const RunResult without = run_talloga_in_locale(twin, c.twin_args, "", "ja_JP.SJIS");
    EXPECT_EQ(pipe.out, without.out);
    EXPECT_EQ(pipe.status, without.status);
    EXPECT_EQ(pipe.out.find(piped_hint), std::string::npos);
    if (c.twin_quiet) {
        ScratchDir quiet;
        for (const auto& [name, bytes] : c.twin_files) quiet.write(name, bytes);
        EXPECT_EQ(run_on_terminal(quiet, c.twin_args, "ja_JP.SJIS").out.find(c.hint), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hints, TerminalHint,
    ::testing::Values(
        HintCase{"MistypedContest", {{"LOG.txt", two_band_log()}}, {"LOG", "-VHF"}, unknown("-VHF", "-VU"),
                 {{"LOG.txt", two_band_log()}}, {"LOG"}},
        HintCase{"LongFormWithItsValue", {{"LOG.txt", two_band_log()}}, {"--contest=VU", "LOG"},
                 unknown("--contest=VU", "-VU"), {{"LOG.txt", two_band_log()}}, {"LOG"}},
        HintCase{"MixedCase", {{"LOG.txt", two_band_log()}}, {"-Vu", "LOG"}, unknown("-Vu", "-VU"),
                 {{"LOG.txt", two_band_log()}}, {"LOG"}},
        HintCase{"DateOfAnotherForm", {{"LOG.txt", two_band_log()}}, {"LOG", "-DATE=16/08/2026"},
                 unknown("-DATE=16/08/2026", "-DATE=YYYY-MM-DD"), {{"LOG.txt", two_band_log()}}, {"LOG"}},
        HintCase{"HeaderOfAnotherContest", {{"LOG.txt", cabrillo_naming("KCJ")}}, {"-KCWA", "LOG"},
                 "  " + sjis(texts::kOtherContest) + "KCJ" + sjis(texts::kOtherContestMiddle) + "KCWA" +
                     sjis(texts::kOtherContestEnd) + "\r\n",
                 {{"LOG.txt", cabrillo_naming("kcwa contest")}}, {"-KCWA", "LOG"}},
        HintCase{"NameWithoutItsTxt", {{"mylog", two_band_log()}}, {"mylog"},
                 "  \"mylog\"" + sjis(texts::kNameExists) + "mylog.txt" + sjis(texts::kNameExistsEnd) + "\r\n",
                 {}, {"mylog"}},
        HintCase{"ShortHelp", {}, {"-h"}, "  " + sjis(texts::kHelpPointer) + "\r\n", {}, {"-?"},
                 false}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

}  // namespace
