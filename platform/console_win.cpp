// The console on Windows: WriteConsoleW on a console, bytes elsewhere, and
// keys read one at a time with _getch.
#include <windows.h>

#include <algorithm>
#include <conio.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "platform.h"
#include "system.h"

namespace {

// Binary mode from the start: no CR is dropped from input, no Ctrl-Z ends
// it, and no CR is added to output, so pipes carry the same bytes as on POSIX.
struct BinaryStdio {
    BinaryStdio() {
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
} g_binary_stdio;

bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool stdout_is_console() {
    static const bool console = is_console(STD_OUTPUT_HANDLE);
    return console;
}

// Console text waits here until a line is complete, so that no double-byte
// character is split between two conversions.
std::string g_pending;

void write_console(HANDLE out, const std::wstring& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
        if (!WriteConsoleW(out, text.data() + done, count, &written, nullptr) || written == 0) return;
        done += written;
    }
}

// The bytes of a character that starts with this byte, in the console's
// character set: CP932, or UTF-8 under -UTF8.
std::size_t character_length(BYTE byte, bool utf8) {
    if (!utf8) return IsDBCSLeadByteEx(932, byte) ? 2 : 1;
    if (byte >= 0xc2 && byte <= 0xdf) return 2;
    if (byte >= 0xe0 && byte <= 0xef) return 3;
    if (byte >= 0xf0 && byte <= 0xf4) return 4;
    return 1;
}

void flush_pending() {
    // A character cut at the end waits for the rest of its bytes.
    const bool utf8 = console_is_utf8();
    std::size_t complete = 0;
    for (std::size_t i = 0; i < g_pending.size();) {
        const std::size_t length = character_length(static_cast<BYTE>(g_pending[i]), utf8);
        if (i + length > g_pending.size()) break;
        i += length;
        complete = i;
    }
    if (complete == 0) return;
    const UINT code_page = utf8 ? CP_UTF8 : 932;
    const int size = static_cast<int>(complete);
    const int wide_size = MultiByteToWideChar(code_page, 0, g_pending.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(code_page, 0, g_pending.data(), size, wide.data(), wide_size);
    write_console(GetStdHandle(STD_OUTPUT_HANDLE), wide);
    g_pending.erase(0, complete);
}

constexpr int kCtrlC = 3;
constexpr int kEscape = 0x1b;

// The console for a question's copy; nullptr when there is none to use.
HANDLE g_question_console = nullptr;
bool g_question_tried = false;

}  // namespace

long sys::read_stdin(unsigned char* buffer, std::size_t size) {
    const unsigned int count = size > 0x10000 ? 0x10000u : static_cast<unsigned int>(size);
    return _read(_fileno(stdin), buffer, count);
}

void sys::write_stdout(std::string_view text) {
    if (!stdout_is_console()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    g_pending.append(text);
    if (text.find_first_of("\r\n") != std::string_view::npos || g_pending.size() >= 4096) flush_pending();
}

void sys::flush_stdout() {
    if (stdout_is_console()) {
        flush_pending();
    } else {
        std::fflush(stdout);
    }
}

bool sys::stdin_is_terminal() { return is_console(STD_INPUT_HANDLE); }

bool terminal_is_utf8() { return false; }

bool locale_is_utf8() { return false; }

bool locale_is_japanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

bool sys::open_question_terminal() {
    if (!g_question_tried) {
        g_question_tried = true;
        if (!stdout_is_console() && is_console(STD_INPUT_HANDLE)) {
            const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr);
            DWORD mode = 0;
            if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
                g_question_console = console;
            } else if (console != INVALID_HANDLE_VALUE) {
                CloseHandle(console);
            }
        }
    }
    return g_question_console != nullptr;
}

void sys::write_question_terminal(std::string_view text, bool utf8) {
    if (!g_question_console || text.empty()) return;
    const UINT code_page = utf8 ? CP_UTF8 : 932;
    const int size = static_cast<int>(text.size());
    const int wide_size = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
    if (wide_size <= 0) return;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), wide_size);
    write_console(g_question_console, wide);
}

int sys::read_terminal_key(std::string& whole) {
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    stdin_drop_buffered();
    int key = _getch();
    while (is_enter(key)) key = _getch();
    // An arrow or function key comes as a prefix and its code; a double-byte
    // character as its two bytes.  Neither is an answer.
    if (key == 0x00 || key == 0xe0 || IsDBCSLeadByte(static_cast<BYTE>(key))) {
        _getch();
        return kKeyWithoutText;
    }
    // _getch hands Ctrl-C over as a key; it stops the program as elsewhere.
    if (key == kCtrlC) std::raise(SIGINT);
    // A lone Escape gives no answer either.
    if (key == kEscape) return kKeyWithoutText;
    whole.assign(1, static_cast<char>(key));
    return key;
}

bool stdout_is_terminal() { return stdout_is_console(); }
