// The console on POSIX: standard streams as bytes, keys read raw through termios.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform.h"
#include "system.h"

namespace {

// Terminal state to restore after a raw key read, also from a signal, and
// the raw state to take up again after a stop.
struct termios g_saved_termios;
struct termios g_raw_termios;
volatile std::sig_atomic_t g_raw_active = 0;

void restore_terminal() {
    if (g_raw_active) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
        g_raw_active = 0;
    }
}

extern "C" void on_signal_in_raw_mode(int signo) {
    restore_terminal();
    std::signal(signo, SIG_DFL);
    std::raise(signo);
}

// Ctrl-Z at the key prompt: the terminal is in its normal mode while the
// program is stopped, and raw again once it goes on.
extern "C" void on_stop_in_raw_mode(int) {
    const int saved_errno = errno;
    const bool was_raw = g_raw_active != 0;
    restore_terminal();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (was_raw) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_termios);
        g_raw_active = 1;
    }
    errno = saved_errno;
}

constexpr unsigned char kEscape = 0x1b;

const int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// The number of bytes of a UTF-8 character that starts with this byte; 1
// for ASCII and for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The rest of a UTF-8 key; its bytes arrive together, so a byte that is
// not there within a moment, or is no continuation byte, ends the key.
void read_key_rest(std::string& whole, std::size_t length) {
    while (whole.size() < length) {
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) return;
        unsigned char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) != 1) return;
        if ((byte & 0xC0) != 0x80) return;
        whole.push_back(static_cast<char>(byte));
    }
}

// The controlling terminal, for a question's copy; -2 before it is tried.
int g_question_terminal = -2;

// An escape sequence, as arrow and function keys send: ESC and whatever
// follows it within 50 ms of the byte before.
void drop_escape_sequence() {
    for (;;) {
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) return;
        unsigned char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) != 1) return;
    }
}

}  // namespace

// The character set of the locale that the environment names, asked once.
// LC_CTYPE goes back to "C" afterwards, so that nothing else of the run
// depends on the environment.
bool locale_is_utf8() {
    static const bool utf8 = [] {
        bool result = false;
        if (std::setlocale(LC_CTYPE, "")) {
            const char* codeset = ::nl_langinfo(CODESET);
            result = codeset && std::strcmp(codeset, "UTF-8") == 0;
        }
        std::setlocale(LC_CTYPE, "C");
        return result;
    }();
    return utf8;
}

bool terminal_is_utf8() { return ::isatty(STDOUT_FILENO) && locale_is_utf8(); }

bool locale_is_japanese() {
    return locale_names_japanese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool sys::open_question_terminal() {
    if (g_question_terminal == -2) {
        g_question_terminal = -1;
        if (!::isatty(STDOUT_FILENO) && ::isatty(STDIN_FILENO))
            g_question_terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    return g_question_terminal >= 0;
}

void sys::write_question_terminal(std::string_view text, bool) {
    if (g_question_terminal < 0) return;
    while (!text.empty()) {
        const ssize_t done = ::write(g_question_terminal, text.data(), text.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(done));
    }
}

int sys::read_terminal_key(std::string& whole) {
    if (::tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) {
        const int c = stdin_getc();
        if (c >= 0) whole.assign(1, static_cast<char>(c));
        return c;
    }
    g_raw_termios = g_saved_termios;
    g_raw_termios.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    g_raw_termios.c_cc[VMIN] = 1;
    g_raw_termios.c_cc[VTIME] = 0;

    struct sigaction old_actions[sizeof kRestoreSignals / sizeof kRestoreSignals[0]];
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof kRestoreSignals / sizeof kRestoreSignals[0]; ++i) {
        action.sa_handler = kRestoreSignals[i] == SIGTSTP ? on_stop_in_raw_mode : on_signal_in_raw_mode;
        ::sigaction(kRestoreSignals[i], &action, &old_actions[i]);
    }
    g_raw_active = 1;
    // TCSAFLUSH drops what is left of an earlier typed line.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_raw_termios);
    stdin_drop_buffered();

    unsigned char key = 0;
    int result = -1;
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, &key, 1);
        if (got == 1) {
            if (is_enter(key)) continue;  // raw mode stays on for the next key
            if (key == kEscape) {
                drop_escape_sequence();
                result = kKeyWithoutText;
                break;
            }
            result = key;
            whole.assign(1, static_cast<char>(key));
            if (console_is_utf8() || locale_is_utf8()) read_key_rest(whole, utf8_length(key));
            break;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    restore_terminal();
    for (std::size_t i = 0; i < sizeof kRestoreSignals / sizeof kRestoreSignals[0]; ++i)
        ::sigaction(kRestoreSignals[i], &old_actions[i], nullptr);
    return result;
}

long sys::read_stdin(unsigned char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) return static_cast<long>(got);
        if (errno != EINTR) return -1;
    }
}

void sys::write_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void sys::flush_stdout() { std::fflush(stdout); }

bool sys::stdin_is_terminal() { return ::isatty(STDIN_FILENO) != 0; }
