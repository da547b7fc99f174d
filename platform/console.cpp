// Console output and input on POSIX standard streams.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

#include "platform.h"

namespace {

std::string* g_sink = nullptr;

// Standard input is read through our own buffer so that the log name prompt
// and the key prompt take their bytes from one stream.
struct StdinState {
    const std::string* memory = nullptr;
    std::size_t memory_pos = 0;
    unsigned char buffer[4096];
    std::size_t pos = 0;
    std::size_t fill = 0;
    bool ended = false;
} g_in;

int refill() {
    if (g_in.ended) return -1;
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, g_in.buffer, sizeof g_in.buffer);
        if (got > 0) {
            g_in.pos = 0;
            g_in.fill = static_cast<std::size_t>(got);
            return 0;
        }
        if (got < 0 && errno == EINTR) continue;
        g_in.ended = true;
        return -1;
    }
}

// Next byte of standard input, or -1 at its end.
int stdin_getc() {
    if (g_in.memory) {
        if (g_in.memory_pos >= g_in.memory->size()) return -1;
        return static_cast<unsigned char>((*g_in.memory)[g_in.memory_pos++]);
    }
    if (g_in.pos >= g_in.fill && refill() != 0) return -1;
    return g_in.buffer[g_in.pos++];
}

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

// The Enter pressed after a key; never a key itself.
bool is_enter(int c) { return c == '\r' || c == '\n'; }

const int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

int read_raw_key() {
    if (::tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return stdin_getc();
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
    g_in.pos = g_in.fill = 0;

    unsigned char key = 0;
    int result = -1;
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, &key, 1);
        if (got == 1) {
            if (is_enter(key)) continue;  // raw mode stays on for the next key
            result = key;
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

}  // namespace

void con_write(std::string_view text) {
    if (g_sink) {
        g_sink->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void con_char(char c) { con_write(std::string_view(&c, 1)); }

void con_flush() {
    if (!g_sink) std::fflush(stdout);
}

void con_capture(std::string* sink) {
    con_flush();
    g_sink = sink;
}

void stdin_from_memory(const std::string* bytes) {
    g_in.memory = bytes;
    g_in.memory_pos = 0;
    g_in.pos = g_in.fill = 0;
    g_in.ended = false;
}

static bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Puts back the byte that stdin_getc returned last.
static void stdin_unget() {
    if (g_in.memory) {
        --g_in.memory_pos;
    } else {
        --g_in.pos;
    }
}

bool stdin_read_word(char* word, std::size_t max_len) {
    con_flush();
    int c = stdin_getc();
    while (c != -1 && is_white(c)) c = stdin_getc();
    if (c == -1) return false;
    std::size_t n = 0;
    for (;;) {
        word[n++] = static_cast<char>(c);
        if (n == max_len) break;
        c = stdin_getc();
        if (c == -1) break;
        if (is_white(c)) {
            // The white space after the word stays unread, for the key prompt.
            stdin_unget();
            break;
        }
    }
    word[n] = '\0';
    return true;
}

int read_key() {
    con_flush();
    if (!g_in.memory && ::isatty(STDIN_FILENO)) return read_raw_key();
    int c = stdin_getc();
    while (is_enter(c)) c = stdin_getc();
    return c;
}
