// Text conversion between CP932 and UTF-8 on Windows, through the system's
// tables for code page 932.  Where a sequence cannot be converted, the same
// bytes are replaced as on POSIX.
#include <windows.h>

#include <string>

#include "platform.h"
#include "system.h"

namespace {

constexpr UINT kCp932 = 932;
constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

const unsigned char* bytes_of(std::string_view text, std::size_t at) {
    return reinterpret_cast<const unsigned char*>(text.data()) + at;
}

// The length of the well-formed UTF-8 character at p, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF, as iconv takes them.
std::size_t utf8_char_length(const unsigned char* p, std::size_t left) {
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (p[0] < 0x80) return 1;
    if (p[0] >= 0xc2 && p[0] <= 0xdf) {
        length = 2;
    } else if (p[0] >= 0xe0 && p[0] <= 0xef) {
        length = 3;
        if (p[0] == 0xe0) low = 0xa0;
        if (p[0] == 0xed) high = 0x9f;
    } else if (p[0] >= 0xf0 && p[0] <= 0xf4) {
        length = 4;
        if (p[0] == 0xf0) low = 0x90;
        if (p[0] == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf) return 0;
    return length;
}

// The JIS forms of these characters, which iconv's CP932 also takes, as the
// forms that code page 932 holds.
wchar_t cp932_form(wchar_t c) {
    switch (c) {
    case 0x301c: return 0xff5e;  // WAVE DASH: FULLWIDTH TILDE
    case 0x2016: return 0x2225;  // DOUBLE VERTICAL LINE: PARALLEL TO
    case 0x2212: return 0xff0d;  // MINUS SIGN: FULLWIDTH HYPHEN-MINUS
    case 0x2014: return 0x2015;  // EM DASH: HORIZONTAL BAR
    case 0x00a2: return 0xffe0;  // CENT SIGN
    case 0x00a3: return 0xffe1;  // POUND SIGN
    case 0x00ac: return 0xffe2;  // NOT SIGN
    case 0x00a5: return 0x005c;  // YEN SIGN: the byte 5Ch
    case 0x203e: return 0x007e;  // OVERLINE: the byte 7Eh
    default: return c;
    }
}

}  // namespace

std::string cp932_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char* p = bytes_of(text, i);
        const std::size_t left = text.size() - i;
        if (p[0] < 0x80) {
            out.push_back(static_cast<char>(p[0]));
            ++i;
            continue;
        }
        // The API gives U+30FB for what it cannot map, so each character is
        // checked on its own.  80h, A0h and FDh-FFh are no characters.
        const std::size_t length = IsDBCSLeadByteEx(kCp932, p[0]) ? 2 : 1;
        wchar_t wide[2];
        int count = 0;
        if (length <= left && (length == 2 || (p[0] >= 0xa1 && p[0] <= 0xdf)))
            count = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, text.data() + i,
                                        static_cast<int>(length), wide, 2);
        char utf8[8];
        const int size =
            count > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, count, utf8, sizeof utf8, nullptr, nullptr) : 0;
        if (size > 0) {
            out.append(utf8, static_cast<std::size_t>(size));
            i += length;
        } else {
            out.append(kReplacement);
            i += cp932_skip(p, left);
        }
    }
    return out;
}

std::string utf8_to_cp932(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char* p = bytes_of(text, i);
        const std::size_t left = text.size() - i;
        const std::size_t length = utf8_char_length(p, left);
        if (length == 1) {
            out.push_back(static_cast<char>(p[0]));
            ++i;
            continue;
        }
        wchar_t wide[2];
        const int count = length == 0 ? 0
                                      : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + i,
                                                            static_cast<int>(length), wide, 2);
        if (count == 1) wide[0] = cp932_form(wide[0]);
        char cp932[4];
        BOOL used_default = FALSE;
        const int size = count > 0 ? WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, count, cp932,
                                                         sizeof cp932, "?", &used_default)
                                   : 0;
        if (size > 0 && !used_default) {
            out.append(cp932, static_cast<std::size_t>(size));
            i += length;
        } else {
            out.push_back('?');
            i += utf8_skip(p, left);
        }
    }
    return out;
}
