// The text module's shared part: the UTF-8 checks, names and trims, and
// what the conversions of every system share: where a sequence that cannot
// be converted ends, so that each side replaces the same bytes.
#include "system.h"
#include "text.h"

namespace {
// Measures UTF-8 and CP932 sequences and picks the conversion a text or name needs. The skip
// functions return at least 1, so a converter always moves on; the stricter utf8_sequence_length
// returns 0 for a bad sequence, and is_valid_utf8 steps through a text with it.
bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }
}  // namespace

// Needs left of at least 1. Only the continuation bits are checked: ED A0 80 gives 3 here, but 0
// from utf8_sequence_length.
std::size_t utf8_skip(const unsigned char* p, std::size_t left) {
    std::size_t n = 1;
    if (p[0] >= 0xc2 && p[0] <= 0xdf) n = 2;
    else if (p[0] >= 0xe0 && p[0] <= 0xef) n = 3;
    else if (p[0] >= 0xf0 && p[0] <= 0xf4) n = 4;
    if (n > left) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if (!is_continuation(p[i])) return 1;
    return n;
}

// 81 5C gives 2, so a trail byte equal to a backslash goes with its lead; 81 20 gives 1.
std::size_t cp932_skip(const unsigned char* p, std::size_t left) {
    const bool lead = (p[0] >= 0x81 && p[0] <= 0x9f) || (p[0] >= 0xe0 && p[0] <= 0xfc);
    const bool trail = left > 1 && p[1] >= 0x40 && p[1] <= 0xfc && p[1] != 0x7f;
    return lead && trail ? 2 : 1;
}

// The text must not be empty, as its first byte is read unchecked.
std::size_t utf8_sequence_length(std::string_view text) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        // The narrowed second byte shuts out overlong forms (E0, F0), surrogates (ED) and values
        // above U+10FFFF (F4).
        if (c == 0xe0) low = 0xa0;
        if (c == 0xed) high = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) low = 0x90;
        if (c == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(text[k]);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xbf)) return 0;
    }
    return n;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence_length(text.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Any byte from 80h up makes the whole text count as CP932.
std::string utf8_of(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return cp932_to_utf8(text);
    return std::string(text);
}

std::string file_name_utf8(const std::string& name) { return is_valid_utf8(name) ? name : utf8_of(name); }
std::string file_name_cp932(const std::string& name) { return is_valid_utf8(name) ? utf8_to_cp932(name) : name; }
