// One JSON document written as a stream; nlohmann quotes each string.
#include <algorithm>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform.h"
#include "report.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kBlanks = "                                                                ";
// Most keys and short values, with the separator and indent before them, are
// gathered into one piece of at most this size: a document has millions.
constexpr std::size_t kPiece = 192;

bool is_object(char level) { return level == 'o' || level == 'O'; }
bool holds_value(char level) { return level == 'O' || level == 'A'; }

struct Decimal {
    char digits[24];
    std::size_t size;
    std::string_view text() const { return std::string_view(digits, size); }
};

template <class Number>
Decimal decimal(Number number) {
    Decimal decimal;
    const auto result = std::to_chars(decimal.digits, decimal.digits + sizeof decimal.digits, number);
    decimal.size = static_cast<std::size_t>(result.ptr - decimal.digits);
    return decimal;
}

// Printable ASCII without a quote or a backslash: the string as it stands
// between quotes is what nlohmann writes for it, without making a tree.
bool needs_no_escape(std::string_view text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
    return true;
}

}  // namespace

// A long text is quoted piece by piece, so that no copy of it all is made.
// Each piece ends before an ASCII byte, which never belongs to the sequence
// before it: a piece is escaped as it would be within the whole.
void JsonWriter::quoted(std::string_view text) {
    if (text.size() + 2 <= kPiece && needs_no_escape(text)) {
        char piece[kPiece];
        piece[0] = '"';
        std::memcpy(piece + 1, text.data(), text.size());
        piece[text.size() + 1] = '"';
        return put(std::string_view(piece, text.size() + 2));
    }
    constexpr std::size_t kLong = 1 << 16;
    put("\"");
    while (!text.empty()) {
        std::size_t cut = std::min(kLong, text.size());
        while (cut < text.size() && static_cast<unsigned char>(text[cut]) >= 0x80) ++cut;
        const std::string_view piece = text.substr(0, cut);
        if (needs_no_escape(piece)) {
            put(piece);
        } else {
            const std::string escaped = Json(piece).dump(-1, ' ', false, Json::error_handler_t::replace);
            put(std::string_view(escaped).substr(1, escaped.size() - 2));
        }
        text.remove_prefix(cut);
    }
    put("\"");
}

void JsonWriter::put(std::string_view bytes) {
    if (file_) file_->put_bytes(bytes);
    else out_->append(bytes);
}

void JsonWriter::new_line(std::size_t depth) {
    put("\n");
    for (std::size_t blanks = 2 * depth; blanks > 0;) {
        const std::size_t n = std::min(blanks, kBlanks.size());
        put(kBlanks.substr(0, n));
        blanks -= n;
    }
}

void JsonWriter::line_then(bool comma, std::size_t depth, std::string_view tail) {
    const std::size_t blanks = 2 * depth;
    if (blanks <= kBlanks.size() && 2 + blanks + tail.size() <= kPiece) {
        char piece[kPiece];
        std::size_t size = 0;
        if (comma) piece[size++] = ',';
        piece[size++] = '\n';
        std::memcpy(piece + size, kBlanks.data(), blanks);
        size += blanks;
        if (!tail.empty()) std::memcpy(piece + size, tail.data(), tail.size());
        return put(std::string_view(piece, size + tail.size()));
    }
    if (comma) put(",");
    new_line(depth);
    put(tail);
}

void JsonWriter::before_value() {
    if (keyed_) {
        keyed_ = false;
        return;
    }
    if (open_.empty()) return;
    char& level = open_.back();
    const bool comma = holds_value(level);
    level = is_object(level) ? 'O' : 'A';
    line_then(comma, open_.size(), {});
}

void JsonWriter::key(std::string_view name) {
    char& level = open_.back();
    const bool comma = holds_value(level);
    level = 'O';
    keyed_ = true;
    constexpr std::size_t kName = 64;
    if (name.size() <= kName && needs_no_escape(name)) {
        char tail[kName + 4];
        tail[0] = '"';
        std::memcpy(tail + 1, name.data(), name.size());
        std::memcpy(tail + 1 + name.size(), "\": ", 3);
        return line_then(comma, open_.size(), std::string_view(tail, name.size() + 4));
    }
    line_then(comma, open_.size(), {});
    quoted(name);
    put(": ");
}

void JsonWriter::begin(char bracket) {
    before_value();
    open_.push_back(bracket == '{' ? 'o' : 'a');
    put(std::string_view(&bracket, 1));
}

void JsonWriter::end(char bracket) {
    const bool filled = holds_value(open_.back());
    open_.pop_back();
    // The document's last bracket and its line feed go out together, so that
    // no cut leaves a document that looks whole.
    const char last[2] = {bracket, '\n'};
    const std::string_view closing(last, open_.empty() ? 2 : 1);
    if (filled) line_then(false, open_.size(), closing);
    else put(closing);
}

void JsonWriter::begin_object() { begin('{'); }
void JsonWriter::end_object() { end('}'); }
void JsonWriter::begin_array() { begin('['); }
void JsonWriter::end_array() { end(']'); }

void JsonWriter::value(std::string_view text) {
    before_value();
    quoted(text);
}

void JsonWriter::value(bool flag) {
    before_value();
    put(flag ? "true" : "false");
}

void JsonWriter::null_value() {
    before_value();
    put("null");
}

void JsonWriter::signed_value(long long number) {
    before_value();
    put(decimal(number).text());
}

void JsonWriter::unsigned_value(unsigned long long number) {
    before_value();
    put(decimal(number).text());
}

void JsonWriter::tree(const nlohmann::ordered_json& small) {
    before_value();
    // A dumped tree starts at no indent; its inner lines move in to this
    // level. Line feeds stand only between its pieces, never in a string.
    const std::string text = small.dump(2, ' ', false, Json::error_handler_t::replace);
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        put(std::string_view(text).substr(from, at - from));
        new_line(open_.size());
        from = at + 1;
    }
    put(std::string_view(text).substr(from));
}
