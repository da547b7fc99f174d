// Field formatting shared by the console and the reports: right- and
// left-aligned text, integers and fixed-point numbers at a minimum width.
#pragma once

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

// A decimal integer right-aligned in at least width characters.
inline std::string right(long value, std::size_t width) {
    return right(std::to_string(value), width);
}
inline std::string right(int value, std::size_t width) { return right(static_cast<long>(value), width); }

// A real number with the given decimals, right-aligned; halfway cases go to
// the even digit because the C library rounds the exact binary value.
inline std::string fixed(double value, int decimals, std::size_t width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return right(std::string_view(buffer), width);
}
