// Keeps the rejected lines and the warnings of a run for its JSON result.
#include <new>

#include "check.h"

namespace {
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}
}  // namespace

bool note_rejection(CheckContext& context, const char* reason, std::size_t first_line) {
    if (!context.findings) return true;
    try {
        context.findings->rejected.push_back(
            {context.line_number, reason, std::string(context.line_text), first_line});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool note_mismatch(CheckContext& context, MismatchKind kind, const char* call) {
    if (!context.findings) return true;
    try {
        context.findings->warnings.push_back(
            {context.line_number, kind, trimmed(call), std::string(context.line_text)});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
