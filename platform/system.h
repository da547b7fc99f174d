// What each system's side of the platform layer gives the shared code:
// console_posix.cpp and files_posix.cpp, or console_win.cpp and files_win.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

// Reads at most size bytes of standard input: the count, 0 at its end, -1 on
// an error (which ends the input too).
long read_stdin(unsigned char* buffer, std::size_t size);
// Writes console text to standard output as the system wants it shown;
// bytes unchanged when standard output is no console.
void write_stdout(std::string_view text);
void flush_stdout();
// True when standard input is a terminal or console, so keys are read one by one.
bool stdin_is_terminal();
// One key read raw from the terminal, after the keys typed ahead are dropped;
// Enter is skipped, as at read_key.  -1 at the end of input.  `whole` gets
// the bytes of the key (all of a UTF-8 character on a UTF-8 terminal).
int read_terminal_key(std::string& whole);
// Opens the terminal for a question's copy, once: true when standard output
// is no terminal, standard input is one, and the controlling terminal
// (/dev/tty, CONOUT$) opens.
bool open_question_terminal();
// Writes console bytes (UTF-8 or CP932) to that terminal.
void write_question_terminal(std::string_view text, bool utf8);

}  // namespace sys

// Whether the console is written in UTF-8 (con_set_form).
bool console_is_utf8();

// Next byte of standard input, or -1 at its end.
int stdin_getc();
// Drops what standard input has buffered (the rest of a typed line).
void stdin_drop_buffered();

// The Enter pressed after a key; never a key itself.
inline bool is_enter(int c) { return c == '\r' || c == '\n'; }

// Bytes to pass over where a UTF-8 text cannot be converted: a whole
// character that has no CP932 form, or one byte of a broken sequence.
std::size_t utf8_skip(const unsigned char* p, std::size_t left);
// Bytes to pass over where a CP932 text cannot be converted: a lead byte
// with its trail byte, or one stray byte.
std::size_t cp932_skip(const unsigned char* p, std::size_t left);

namespace sys {
// name_component_start for names in the given code page (Windows only).
std::size_t name_component_start(std::string_view path, unsigned code_page);
}  // namespace sys
