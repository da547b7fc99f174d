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

#include "test_support.h"
#include "texts.h"

namespace {

using namespace std::chrono_literals;

const std::string kOld = "OLD\r\n";

std::string small_log() {
    return log_header(71) + qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1") + "\n" +
           qso_line(NARROW, "2200", "JA1AAA", "TK", "14", "1") + "\n";
}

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
        for (int fd : {master_, events_[0], events_[1]})
            if (fd >= 0) ::close(fd);
    }

    void start(const ScratchDir& dir, const std::vector<std::string>& args) {
        int slave = -1;
        ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
        leader_ = ::fork();
        ASSERT_GE(leader_, 0);
        if (leader_ == 0) lead(dir, args, slave);
        ::close(slave);
        ::close(events_[1]);
        events_[1] = -1;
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
            ::close(slave);
            if (::chdir(dir.path().c_str()) != 0) _exit(127);
            // A Shift-JIS terminal, whose bytes the prompts below are.
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_CTYPE");
            ::setenv("LANG", "C", 1);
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
};

TEST_F(TerminalRun, EnterAfterAKeyIsNotTheNextAnswer) {
    ScratchDir dir;
    dir.write("LOG.txt", small_log());
    dir.write("LOG.ifo", kOld);
    dir.write("LOG.tch", kOld);
    start(dir, {"LOG", "-!", "-C-", "-L-", "-S-", "-M-"});
    ASSERT_TRUE(wait_for_output(prompt_for("LOG.ifo")));
    ASSERT_TRUE(wait_for_mode(true));
    type("u");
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
    dir.write("LOG.txt", small_log());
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

}  // namespace
