// The text module of the platform layer (platform/text.cpp, and the
// conversions of each system's side), for every folder: UTF-8 checks, the
// conversions between CP932 and UTF-8, names in either form, and trims.
// Field widths are include/text_format.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);
// The bytes of the strict UTF-8 sequence that text (not empty) begins
// with, or 0 when it begins with none.
std::size_t utf8_sequence_length(std::string_view text);

// CP932 bytes to UTF-8; an invalid sequence becomes U+FFFD.
std::string cp932_to_utf8(std::string_view text);
// UTF-8 to CP932; a character with no CP932 form becomes '?'.
std::string utf8_to_cp932(std::string_view text);
// CP932 text in UTF-8; ASCII, as nearly every field is, as it stands.
std::string utf8_of(std::string_view text);

// A file name as the system gave it (UTF-8 where it is valid UTF-8, else
// CP932), in UTF-8 or in CP932.
std::string file_name_utf8(const std::string& name);
std::string file_name_cp932(const std::string& name);

// The text without the blanks around it; a text log's blanks are blanks
// and tabs, a field's only blanks (" "). Inline: the readers trim every
// word of every row.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = " \t") {
    const auto blank = [blanks](char c) {
        for (char b : blanks)
            if (c == b) return true;
        return false;
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}
