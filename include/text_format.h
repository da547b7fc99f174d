// Field formatting shared by the console and the reports: right- and
// left-aligned text, integers and fixed-point numbers at a minimum width;
// and the same for lines built in a buffer of known size.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// Text right-aligned in at least width bytes.
inline std::string right(std::string_view text, std::size_t width) {
    std::string out;
    if (text.size() < width) out.assign(width - text.size(), ' ');
    out.append(text);
    return out;
}

// Text left-aligned in at least width bytes.
inline std::string left(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// A NUL-terminated field right-aligned, as "%4s" prints it.
inline std::string right(const char* text, std::size_t width) {
    return right(std::string_view(text, std::strlen(text)), width);
}

// A decimal integer right-aligned in at least width characters: a number
// wider than its column is printed whole.
inline std::string right(long long value, std::size_t width) {
    return right(std::to_string(value), width);
}
inline std::string right(long value, std::size_t width) { return right(static_cast<long long>(value), width); }
inline std::string right(int value, std::size_t width) { return right(static_cast<long long>(value), width); }

// A real number with the given decimals, right-aligned; halfway cases go to
// the even digit because the C library rounds the exact binary value.
inline std::string fixed(double value, int decimals, std::size_t width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return right(std::string_view(buffer), width);
}

// The text of a field of size bytes that a NUL ends when it is shorter.
inline std::string_view field_text(const char* field, std::size_t size) {
    const void* nul = std::memchr(field, '\0', size);
    return std::string_view(field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : size);
}

// ---- into a buffer: each copies to out and returns the end of what it wrote

inline char* copy_text(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A field of N bytes that a NUL ends when it is shorter, for a buffer with
// room for all N: a copy of known size is cheaper than finding the end first.
template <std::size_t N>
inline char* copy_field(char* out, const char (&field)[N]) {
    std::memcpy(out, field, N);
    std::size_t n = 0;
    while (n < N && out[n] != '\0') ++n;
    return out + n;
}

// Text right-aligned in at least width bytes.
inline char* copy_right(char* out, std::string_view text, std::size_t width) {
    if (text.size() < width) {
        std::memset(out, ' ', width - text.size());
        out += width - text.size();
    }
    return copy_text(out, text);
}

// Text left-aligned in at least width bytes.
inline char* copy_left(char* out, std::string_view text, std::size_t width) {
    out = copy_text(out, text);
    if (text.size() < width) {
        std::memset(out, ' ', width - text.size());
        out += width - text.size();
    }
    return out;
}

// A decimal integer right-aligned in at least width characters, the
// buffer having room for all its digits.
inline char* copy_right(char* out, long long value, std::size_t width) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return copy_right(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}
