// Text conversion between CP932 and UTF-8 on POSIX, with iconv(3).  "CP932" and never
// "SJIS": the latter maps byte 5Ch to the yen sign.
#include <cerrno>
#include <iconv.h>

#include "platform.h"
#include "system.h"

namespace {

// Converts the text; where iconv stops at a sequence it cannot take, skip
// tells how many bytes to pass over and `replacement` stands in for them.
std::string convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement,
                    std::size_t (*skip)(const unsigned char*, std::size_t)) {
    std::string out;
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter at all: ASCII stays, every other byte is replaced.
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x80) out += c;
            else out += replacement;
        }
        return out;
    }
    // Closed also when storage for the text runs out.
    struct Closer {
        iconv_t cd;
        ~Closer() { iconv_close(cd); }
    } closer{cd};
    out.reserve(text.size() + 16);
    char* src = const_cast<char*>(text.data());  // iconv does not write to it
    std::size_t src_left = text.size();
    char chunk[1024];
    while (src_left > 0) {
        char* dst = chunk;
        std::size_t dst_left = sizeof chunk;
        const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
        out.append(chunk, sizeof chunk - dst_left);
        if (done != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end of the text.
        const std::size_t n = skip(reinterpret_cast<const unsigned char*>(src), src_left);
        out += replacement;
        src += n;
        src_left -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::string cp932_to_utf8(std::string_view text) {
    return convert("UTF-8", "CP932", text, "\xef\xbf\xbd", cp932_skip);
}

std::string utf8_to_cp932(std::string_view text) {
    return convert("CP932", "UTF-8", text, "?", utf8_skip);
}
