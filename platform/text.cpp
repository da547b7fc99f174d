// What the text conversions of every system share: where a sequence that
// cannot be converted ends, so that each side replaces the same bytes.
#include "system.h"

namespace {
bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }
}  // namespace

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

std::size_t cp932_skip(const unsigned char* p, std::size_t left) {
    const bool lead = (p[0] >= 0x81 && p[0] <= 0x9f) || (p[0] >= 0xe0 && p[0] <= 0xfc);
    const bool trail = left > 1 && p[1] >= 0x40 && p[1] <= 0xfc && p[1] != 0x7f;
    return lead && trail ? 2 : 1;
}
