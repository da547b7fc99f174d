// Console output and input on the standard streams, the same on every system.
#include "console_text.h"
#include "platform.h"
#include "system.h"

namespace {

std::string* g_sink = nullptr;

// How the console is written (con_set_form).
bool g_utf8 = false;
bool g_english = false;

// The question's copy on the terminal, and its form.
bool g_mirror = false;
bool g_mirror_utf8 = false;
bool g_mirror_english = false;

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

namespace {
void write_out(std::string_view text) {
    if (g_sink) {
        g_sink->append(text);
        return;
    }
    sys::write_stdout(text);
}
}  // namespace

void con_write(std::string_view text) {
    write_out(text);
    if (g_mirror) sys::write_question_terminal(text, g_mirror_utf8);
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

void con_set_question_form(bool utf8, bool english) {
    g_mirror_utf8 = utf8;
    g_mirror_english = english;
}

void con_begin_question() {
    // Flushed first, so that the terminal shows nothing before what came
    // before it in the pipe.
    con_flush();
    g_mirror = !g_sink && sys::open_question_terminal();
}

void con_end_question() { g_mirror = false; }

bool console_is_utf8() { return g_utf8; }

void con_text(const ConsoleText& text) {
    write_out(text_form(text, g_utf8, g_english));
    if (g_mirror) sys::write_question_terminal(text_form(text, g_mirror_utf8, g_mirror_english), g_mirror_utf8);
}

void con_early_end(std::string_view name, const ConsoleText& text) {
    con_write("\n  ");
    if (!name.empty()) con_write(name);
    con_text(text);
    con_write("\n");
}

bool locale_names_japanese(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* name : {lc_all, lc_messages, lang})
        if (name && *name) return name[0] == 'j' && name[1] == 'a';
    return false;
}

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
    // A word longer than max_len is cut, and the rest of it is read and
    // dropped: none of it may answer a question that follows.
    while (c != -1 && !is_white(c)) {
        if (n < max_len) word[n++] = static_cast<char>(c);
        c = stdin_getc();
    }
    // The white space after the word stays unread, for the key prompt.
    if (c != -1) stdin_unget();
    word[n] = '\0';
    return true;
}

int read_key(std::string* whole) {
    con_flush();
    std::string bytes;
    int key;
    if (!g_in.memory && sys::stdin_is_terminal()) {
        key = sys::read_terminal_key(bytes);
        // A control character echoed raw would be taken by the terminal as
        // a command: it is a key without text.
        if (key >= 0 && (key < 0x20 || key == 0x7f)) {
            key = kKeyWithoutText;
            bytes.clear();
        }
    } else {
        key = stdin_getc();
        while (is_enter(key)) key = stdin_getc();
        if (key >= 0) bytes.assign(1, static_cast<char>(key));
    }
    if (whole) *whole = bytes;
    return key;
}
