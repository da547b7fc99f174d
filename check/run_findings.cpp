// Keeps the rejected lines and the warnings of a run for its JSON result.
//
// A finding is a tag byte (0 for a rejection, else 1 + the warning's kind),
// its line and the line it repeats, then the word and the text, each after
// its length; numbers in groups of 7 bits, lowest first, so that a line
// number takes three bytes at most below 2,097,152. Blocks start small and grow to a megabyte; a
// finding never spans two blocks.
#include <algorithm>
#include <cstring>
#include <new>

#include "check.h"

namespace {

constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

std::size_t number_bytes(std::size_t number) {
    std::size_t n = 1;
    while (number >= 0x80) {
        number >>= 7;
        ++n;
    }
    return n;
}

char* put_number(char* at, std::size_t number) {
    while (number >= 0x80) {
        *at++ = static_cast<char>(0x80 | (number & 0x7f));
        number >>= 7;
    }
    *at++ = static_cast<char>(number);
    return at;
}

std::size_t get_number(const char* bytes, std::size_t& at) {
    std::size_t number = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at++]);
        number |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (byte < 0x80) return number;
    }
}

char* put_text(char* at, std::string_view text) {
    at = put_number(at, text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

}  // namespace

void RunFindings::add(std::uint8_t tag, std::uint32_t line, std::uint32_t first_line, std::string_view word,
                      std::string_view text) {
    const std::size_t need = 1 + number_bytes(line) + number_bytes(first_line) + number_bytes(word.size()) +
                             word.size() + number_bytes(text.size()) + text.size();
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < need) {
        std::size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
        if (size < need) size = need;
        blocks_.reserve(blocks_.size() + 1);  // may throw; nothing changed yet
        Block block;
        block.bytes.reset(new char[size]);
        block.size = size;
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    char* at = block.bytes.get() + block.used;
    *at++ = static_cast<char>(tag);
    at = put_number(at, line);
    at = put_number(at, first_line);
    at = put_text(at, word);
    at = put_text(at, text);
    block.used = static_cast<std::size_t>(at - block.bytes.get());
}

RunFindings::Finding RunFindings::read(const Block& block, std::size_t& at) {
    const char* bytes = block.bytes.get();
    Finding finding{};
    const unsigned char tag = static_cast<unsigned char>(bytes[at++]);
    finding.rejected = tag == 0;
    finding.kind = tag == 1 + MISMATCH_AREA ? MISMATCH_AREA : MISMATCH_CALL;
    finding.line = static_cast<std::uint32_t>(get_number(bytes, at));
    finding.first_line = static_cast<std::uint32_t>(get_number(bytes, at));
    const std::size_t word = get_number(bytes, at);
    finding.word = std::string_view(bytes + at, word);
    at += word;
    const std::size_t text = get_number(bytes, at);
    finding.text = std::string_view(bytes + at, text);
    at += text;
    return finding;
}

void RunFindings::add_rejection(std::uint32_t line, std::string_view reason, std::string_view text,
                                std::uint32_t first_line) {
    add(0, line, first_line, reason, text);
}

void RunFindings::add_warning(std::uint32_t line, MismatchKind kind, std::string_view call,
                              std::string_view text) {
    add(static_cast<std::uint8_t>(1 + kind), line, 0, trimmed(call, " "), text);
}
