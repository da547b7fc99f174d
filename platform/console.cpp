// Console output and input on the standard streams, the same on every system.
#include "platform.h"
#include "system.h"
#include "texts.h"

namespace {

std::string* g_sink = nullptr;

// How the console is written (con_set_form).
bool g_utf8 = false;
bool g_english = false;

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
    const long got = sys::read_stdin(g_in.buffer, sizeof g_in.buffer);
    if (got <= 0) {
        g_in.ended = true;
        return -1;
    }
    g_in.pos = 0;
    g_in.fill = static_cast<std::size_t>(got);
    return 0;
}

}  // namespace

void con_write(std::string_view text) {
    if (g_sink) {
        g_sink->append(text);
        return;
    }
    sys::write_stdout(text);
}

void con_flush() {
    if (!g_sink) sys::flush_stdout();
}

void con_capture(std::string* sink) {
    con_flush();
    g_sink = sink;
}

void con_set_form(bool utf8, bool english) {
    g_utf8 = utf8;
    g_english = english;
}

bool console_is_utf8() { return g_utf8; }

void con_text(const ConsoleText& text) { con_write(g_english ? text.en : g_utf8 ? text.utf8 : text.sjis); }

void con_cp932(std::string_view text) {
    if (g_utf8) {
        con_write(cp932_to_utf8(text));
    } else {
        con_write(text);
    }
}

int stdin_getc() {
    if (g_in.memory) {
        if (g_in.memory_pos >= g_in.memory->size()) return -1;
        return static_cast<unsigned char>((*g_in.memory)[g_in.memory_pos++]);
    }
    if (g_in.pos >= g_in.fill && refill() != 0) return -1;
    return g_in.buffer[g_in.pos++];
}

void stdin_drop_buffered() { g_in.pos = g_in.fill = 0; }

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

int read_key(std::string* whole) {
    con_flush();
    std::string bytes;
    int key;
    if (!g_in.memory && sys::stdin_is_terminal()) {
        key = sys::read_terminal_key(bytes);
    } else {
        key = stdin_getc();
        while (is_enter(key)) key = stdin_getc();
        if (key >= 0) bytes.assign(1, static_cast<char>(key));
    }
    if (whole) *whole = bytes;
    return key;
}
