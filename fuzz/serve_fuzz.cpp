// libFuzzer target for what an upload brings to the web intake's own code:
// the form's fields and the log's bytes, split at 0xff bytes (call,
// category, name, e-mail, remark, then the file), and a deadline's text.
// Whatever comes in, a form that passes leaves a call that names a file in
// DIR/logs and nothing else, and texts that pages may show.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "serve.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (parts.size() < 5) {
        const std::size_t end = input.find('\xff', at);
        if (end == std::string_view::npos) break;
        parts.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    parts.resize(5);
    UploadForm form;
    form.call = parts[0];
    form.category = parts[1];
    form.name = parts[2];
    form.email = parts[3];
    form.remark = parts[4];
    form.file = std::string(input.substr(at));
    form.has_file = true;
    const std::vector<FormCategory> categories = {{"CA", "電信部門", "CW"}, {"XM", "", ""}};
    if (check_form(form, categories, 4096) == FormProblem::NONE) {
        require(is_call(form.call));
        const std::string name = station_file_name(form.call);
        require(name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0);
        for (std::size_t i = 0; i + 4 < name.size(); ++i) {
            const char c = name[i];
            require((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        }
        for (const std::string* text : {&form.name, &form.email, &form.remark}) {
            require(is_plain_text(*text));
            require(text->empty() || (text->front() != ' ' && text->back() != ' '));
        }
        require(form.category == "CA" || form.category == "XM");
        require(!form.file.empty() && form.file.size() <= 4096);
    }
    // A deadline that reads is the moment whose JST text it is.
    long long seconds = 0;
    const std::string_view deadline = input.substr(0, 16);
    if (parse_deadline(deadline, seconds)) {
        std::string shown = jst_text(seconds).substr(0, 16);
        shown[10] = 'T';
        require(shown == deadline);
    }
    return 0;
}
