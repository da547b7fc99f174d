// talloga-serve: the web intake, started by `talloga -SERVE DIR`.
#include <sodium.h>

#include <string>

#include "platform.h"
#include "serve.h"
#include "texts.h"

int main(int argc, char** argv) {
    open_closed_std_streams();
    survive_failed_writes();
    ServeOptions options;
    std::string word;
    const OptionProblem problem = parse_serve_options(argc, argv, options, word);
    const Settings& settings = options.settings;
    const bool utf8 = settings.console.charset == CHARSET_UTF8 ||
                      (settings.console.charset == CHARSET_AUTO && terminal_is_utf8());
    const bool english = settings.console.english || (!settings.console.japanese && !locale_is_japanese());
    con_set_form(utf8, english);
    if (problem != OptionProblem::NONE) {
        con_text(problem == OptionProblem::NO_DIR ? texts::kNoName : texts::kServeBadOption);
        con_write(word + "\n");
        con_flush();
        return 2;
    }
    // A committee's definition is read before the server starts, as a
    // single run reads it before any log.
    if (std::string line; !read_own_rules(options, line, english, utf8)) {
        con_write(line + "\n");
        con_flush();
        return 2;
    }
    if (sodium_init() < 0) return 1;
    const int status = serve(options);
    con_flush();
    return status;
}
