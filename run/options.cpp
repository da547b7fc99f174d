// The run's settings: defaults, command-line options and the help text.
#include <cstring>
#include <string_view>

#include "check.h"
#include "platform.h"
#include "run.h"
#include "texts.h"

void set_defaults(Settings& settings) {
    settings = Settings{};
    set_contest(settings, KCJ);
    settings.min_bands = 2;
    settings.show_percent = true;
    settings.write_mbc = true;
    settings.write_mbl = true;
    settings.write_ifo = true;
    settings.write_tch = true;
    settings.write_mls = true;
    settings.mmp_mode = MMP_MAP;
    settings.show_counter = true;
}

namespace {

enum OptionEffect {
    HELP, CONTEST_VU, CONTEST_KCWA, CONTEST_KCJ, ONE_BAND, NO_MBC, NO_MBL, NO_IFO, NO_TCH,
    NO_MLS, NO_MMP, HOUR_MAPS, BAND_LIST, NO_PERCENT, AHR, NO_COUNTER, SHOW_ZERO, CABRILLO_JST,
};

struct OptionText {
    std::string_view text;
    OptionEffect effect;
};

constexpr OptionText kOptions[] = {
    {"h", HELP}, {"H", HELP}, {"?", HELP},
    {"vu", CONTEST_VU}, {"VU", CONTEST_VU}, {"kcjvu", CONTEST_VU}, {"KCJVU", CONTEST_VU},
    {"kcwa", CONTEST_KCWA}, {"KCWA", CONTEST_KCWA},
    {"kcj", CONTEST_KCJ}, {"KCJ", CONTEST_KCJ},
    {"o", ONE_BAND}, {"O", ONE_BAND},
    {"c-", NO_MBC}, {"C-", NO_MBC},
    {"l-", NO_MBL}, {"L-", NO_MBL},
    {"i-", NO_IFO}, {"I-", NO_IFO},
    {"t-", NO_TCH}, {"T-", NO_TCH},
    {"s-", NO_MLS}, {"S-", NO_MLS},
    {"m-", NO_MMP}, {"M-", NO_MMP},
    {"m+", HOUR_MAPS}, {"M+", HOUR_MAPS},
    {"mc", BAND_LIST}, {"MC", BAND_LIST},
    {"p", NO_PERCENT}, {"P", NO_PERCENT},
    {"ahr", AHR}, {"AHR", AHR},
    {"!", NO_COUNTER},
    {"0", SHOW_ZERO},
    {"jst", CABRILLO_JST}, {"JST", CABRILLO_JST},
};

}  // namespace

void apply_option(Settings& settings, const char* arg) {
    const std::string_view text(arg + 1);
    for (const OptionText& option : kOptions) {
        if (option.text != text) continue;
        switch (option.effect) {
        case HELP: settings.help_requested = true; break;
        case CONTEST_VU: set_contest(settings, VU); break;
        case CONTEST_KCWA: set_contest(settings, KCWA); break;
        case CONTEST_KCJ: set_contest(settings, KCJ); break;
        case ONE_BAND: settings.min_bands = 1; break;
        case NO_MBC: settings.write_mbc = false; break;
        case NO_MBL: settings.write_mbl = false; break;
        case NO_IFO: settings.write_ifo = false; break;
        case NO_TCH: settings.write_tch = false; break;
        case NO_MLS: settings.write_mls = false; break;
        case NO_MMP: settings.mmp_mode = MMP_NONE; break;
        case HOUR_MAPS: settings.mmp_mode = MMP_HOUR_MAPS; break;
        case BAND_LIST: settings.mmp_band_list = true; break;
        case NO_PERCENT: settings.show_percent = false; break;
        case AHR: settings.ahr_order = true; break;
        case NO_COUNTER: settings.show_counter = false; break;
        case SHOW_ZERO: settings.show_zero = true; break;
        case CABRILLO_JST: settings.cabrillo_jst = true; break;
        }
        return;
    }
}

bool is_option(const char* arg) {
    if (arg[0] == '-') return true;
    return arg[0] == '/' && slash_argument_is_option(arg);
}

int parse_arguments(Settings& settings, int argc, const char* const* argv) {
    int result = NAME_NONE;
    // From the last argument to the first: the option nearest the start is
    // applied last and wins, and the name is the last non-option argument.
    for (int i = argc - 1; i >= 1; --i) {
        const char* arg = argv[i];
        if (is_option(arg)) {
            apply_option(settings, arg);
        } else if (result == NAME_NONE) {
            const std::size_t len = std::strlen(arg);
            if (len > kLogNameMax) {
                result = NAME_TOO_LONG;
            } else {
                std::memcpy(settings.log_name, arg, len + 1);
                result = NAME_TAKEN;
            }
        }
    }
    return result;
}

void print_help() {
    auto line = [](std::string_view head, const JaText& text, std::string_view tail) {
        con_write(head);
        con_write(text.sjis);
        con_write(tail);
    };
    con_write("\n  TALLOGA  HELP\n");
    con_write("  TALLOGA.EXE [filename][options]\n\n");
    line("  -VU   ", texts::kHelpVu, "\n");
    line("  -KCWA ", texts::kHelpKcwa, "\n\n");
    line("  -O    ", texts::kHelpOne, "\n");
    line("  -P    ", texts::kHelpPercent, "\n");
    line("  -0    ", texts::kHelpZero, "\n");
    line("  -AHR  ", texts::kHelpAhr, "\n");
    line("  -!    ", texts::kHelpCounter, "\n\n");
    line("  -C-   ", texts::kHelpNoMbc, "    ");
    line("  -L-   ", texts::kHelpNoMbl, "\n");
    line("  -I-   ", texts::kHelpNoIfo, "    ");
    line("  -T-   ", texts::kHelpNoTch, "\n");
    line("  -S-   ", texts::kHelpNoMls, "    ");
    line("  -M-   ", texts::kHelpNoMmp, "\n\n");
    line("  -M+   ", texts::kHelpHourMap, "\n");
    line("  -MC   ", texts::kHelpBandList, "\n\n");
    line("  -?    ", texts::kHelpHelp, "\n");
}
