// The shape of a text the program shows: its Japanese forms, and the
// English one. The texts themselves are include/texts.h.
#pragma once

#include <string_view>

struct JaText {
    std::string_view utf8;
    std::string_view sjis;
};

// A console text: the Japanese forms, and the English one that -EN shows.
struct ConsoleText : JaText {
    std::string_view en;
};

// The form of a text in a language and a character set.
inline std::string_view text_form(const ConsoleText& text, bool utf8, bool english) {
    return english ? text.en : utf8 ? text.utf8 : text.sjis;
}
