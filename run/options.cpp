// The run's settings: defaults, command-line options and the help text.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "run.h"
#include "text_format.h"
#include "texts.h"

// Has to run before any option is applied, because the first assignment wipes the whole of the
// settings. Switches not named here, such as write_json and write_html, keep the value that
// Settings{} gives them.
void set_defaults(Settings& settings) {
    settings = Settings{};
    // Comes after the reset, which would otherwise undo what set_contest stored.
    set_contest(settings, KCJ);
    settings.min_bands = 2;
    settings.reports.show_percent = true;
    settings.reports.write_mbc = true;
    settings.reports.write_mbl = true;
    settings.reports.write_ifo = true;
    settings.reports.write_tch = true;
    settings.reports.write_mls = true;
    settings.reports.mmp_mode = MMP_MAP;
    settings.console.show_counter = true;
}

namespace {

enum OptionEffect {
    HELP, CONTEST_VU, CONTEST_KCWA, CONTEST_KCJ, ONE_BAND, NO_MBC, NO_MBL, NO_IFO, NO_TCH,
    NO_MLS, NO_MMP, HOUR_MAPS, BAND_LIST, NO_PERCENT, AHR, NO_COUNTER, SHOW_ZERO, CABRILLO_JST,
    UTF8, SJIS, ENGLISH, JAPANESE, OVERWRITE_ALL, FULL_HELP, VERSION, WRITE_JSON, CROSS_CHECK,
    WRITE_HTML, SERVE,
};

struct OptionText {
    std::string_view text;
    OptionEffect effect;
};

// Texts stand without their prefix character and are matched exactly, so "-vu" and "-VU" are found
// but "-Vu" is not. The order counts too: of equally near words, nearest_option tends to keep the
// earlier one.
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
    {"utf8", UTF8}, {"UTF8", UTF8},
    {"sjis", SJIS}, {"SJIS", SJIS},
    {"en", ENGLISH}, {"EN", ENGLISH},
    {"ja", JAPANESE}, {"JA", JAPANESE},
    {"y", OVERWRITE_ALL}, {"Y", OVERWRITE_ALL},
    {"json", WRITE_JSON}, {"JSON", WRITE_JSON},
    {"cross", CROSS_CHECK}, {"CROSS", CROSS_CHECK},
    {"html", WRITE_HTML}, {"HTML", WRITE_HTML},
    {"serve", SERVE}, {"SERVE", SERVE},
};

// The two long words, matched as whole arguments: any other doubled prefix
// (--VU, /-help) stays an unknown option.
constexpr OptionText kLongOptions[] = {
    {"--help", FULL_HELP},
    {"--version", VERSION},
};

// The option an argument names, or nullptr.
const OptionText* find_option(const char* arg) {
    const std::string_view whole(arg);
    for (const OptionText& option : kLongOptions)
        if (option.text == whole) return &option;
    // Drops one character without looking at it. The argument must not be empty, since substr(1)
    // would then throw; arguments that passed is_option have at least their prefix.
    const std::string_view text = whole.substr(1);
    for (const OptionText& option : kOptions)
        if (option.text == text) return &option;
    return nullptr;
}

// "-DATE=yyyy-mm-dd" (or "-date="): the contest's first day. A day that the
// calendar does not have leaves it an unknown option.
bool apply_date_option(Settings& settings, const char* arg) {
    const std::string_view text = std::string_view(arg).substr(1);
    // compare stops at the end of a shorter text, so an argument such as "-D" is merely unequal
    // and needs no length test.
    if (text.compare(0, 5, "DATE=") != 0 && text.compare(0, 5, "date=") != 0) return false;
    const std::string_view date = text.substr(5);
    // The day is parsed into a local, so a rejected date leaves an earlier valid one in the
    // settings untouched.
    std::int32_t day = 0;
    if (date.size() == 10 && date[4] == '-' && calendar_day(date, day)) {
        settings.first_day_given = true;
        settings.first_day = day;
    }
    // True means only that the argument has the form of a date option, even when its day was
    // rejected. Whether a day was taken shows in first_day_given, which is_known_option reads.
    return true;
}

// "-RULES=FILE" (or "-rules="): the contest definition to apply. A path
// longer than the room is cut, so that opening it fails and says so.
bool apply_rules_option(Settings& settings, const char* arg) {
    const std::string_view text = std::string_view(arg).substr(1);
    if (text.compare(0, 6, "RULES=") != 0 && text.compare(0, 6, "rules=") != 0) return false;
    const std::string_view path = text.substr(6, kLogNameMax);
    settings.rules_file.assign(path);
    return true;
}

}  // namespace

// The two options that carry a value are tried first, as the tables match only fixed words. An
// unknown option changes nothing and is not reported here; is_known_option answers that question.
void apply_option(Settings& settings, const char* arg) {
    if (apply_date_option(settings, arg) || apply_rules_option(settings, arg)) return;
    const OptionText* option = find_option(arg);
    if (!option) return;
    switch (option->effect) {
    case HELP: settings.mode.help_requested = true; break;
    case CONTEST_VU: set_contest(settings, VU); break;
    case CONTEST_KCWA: set_contest(settings, KCWA); break;
    case CONTEST_KCJ: set_contest(settings, KCJ); break;
    // Lowers the limit that the .mbc and .mbl reports compare with a station's band count, so
    // stations worked on a single band are listed as well.
    case ONE_BAND: settings.min_bands = 1; break;
    case NO_MBC: settings.reports.write_mbc = false; break;
    case NO_MBL: settings.reports.write_mbl = false; break;
    case NO_IFO: settings.reports.write_ifo = false; break;
    case NO_TCH: settings.reports.write_tch = false; break;
    case NO_MLS: settings.reports.write_mls = false; break;
    // Shares one field with -M+, so the two exclude each other: in "-M- -M+" the -M- is applied
    // last and the map stays off.
    case NO_MMP: settings.reports.mmp_mode = MMP_NONE; break;
    case HOUR_MAPS: settings.reports.mmp_mode = MMP_HOUR_MAPS; break;
    // Leaves mmp_mode alone: together with -M- the .mmp file is not written, and so neither are
    // its band groups.
    case BAND_LIST: settings.reports.mmp_band_list = true; break;
    case NO_PERCENT: settings.reports.show_percent = false; break;
    case AHR: settings.reports.ahr_order = true; break;
    case NO_COUNTER: settings.console.show_counter = false; break;
    case SHOW_ZERO: settings.reports.show_zero = true; break;
    case CABRILLO_JST: settings.log.cabrillo_jst = true; break;
    case UTF8: settings.console.charset = CHARSET_UTF8; break;
    case SJIS: settings.console.charset = CHARSET_SJIS; break;
    // Of -EN and -JA, the one applied last (nearest the start) wins.
    case ENGLISH: settings.console.english = true; settings.console.japanese = false; break;
    case JAPANESE: settings.console.japanese = true; settings.console.english = false; break;
    case OVERWRITE_ALL: settings.reports.overwrite_all = true; break;
    case FULL_HELP: settings.mode.full_help_requested = true; break;
    case VERSION: settings.mode.version_requested = true; break;
    case WRITE_JSON: settings.reports.write_json = true; break;
    case CROSS_CHECK: settings.mode.cross_check = true; break;
    case WRITE_HTML: settings.reports.write_html = true; break;
    case SERVE: settings.mode.serve = true; break;
    }
}

// An empty argument is no option and counts as a name. A lone "-" is an option, though one that no
// table holds. A slash may also begin a path, so that case is left to slash_argument_is_option.
bool is_option(const char* arg) {
    if (arg[0] == '-') return true;
    return arg[0] == '/' && slash_argument_is_option(arg);
}

// Expects settings that already hold the defaults. With "-KCWA a.log b.log -VU" it applies -VU,
// takes b.log, passes over a.log and applies -KCWA, which decides the contest.
NameResult parse_arguments(Settings& settings, int argc, const char* const* argv) {
    NameResult result = NameResult::NONE;
    // From the last argument to the first: the option nearest the start is
    // applied last and wins, and the name is the last non-option argument.
    for (int i = argc - 1; i >= 1; --i) {
        const char* arg = argv[i];
        if (is_option(arg)) {
            apply_option(settings, arg);
        } else if (result == NameResult::NONE) {
            // A name of exactly kLogNameMax bytes is still taken. A longer one leaves log_name as
            // it was and also ends the search: result is no longer NONE, so a shorter name before
            // it is not used instead.
            if (std::strlen(arg) > kLogNameMax) {
                result = NameResult::TOO_LONG;
            } else {
                settings.log_name = arg;
                result = NameResult::TAKEN;
            }
        }
    }
    return result;
}

// The heads are padded by hand to eight columns. A tail of blanks instead of a line feed puts two
// options on one line, so these calls must stay in pairs.
void print_help() {
    auto line = [](std::string_view head, const ConsoleText& text, std::string_view tail) {
        con_write(head);
        con_text(text);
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

// Prints the table in its order, under the same two heading lines as print_help. The table is for
// display alone: an option added to kOptions appears here only when it gets its own entry.
void print_full_help() {
    struct HelpLine {
        std::string_view words;  // empty: an empty line
        const ConsoleText* text;
    };
    static constexpr HelpLine kLines[] = {
        {"-KCJ", &texts::kHelpKcj},
        {"-VU -KCJVU", &texts::kHelpVu},
        {"-KCWA", &texts::kHelpKcwa},
        {"", nullptr},
        {"-O", &texts::kHelpOne},
        {"-P", &texts::kHelpPercent},
        {"-0", &texts::kHelpZero},
        {"-AHR", &texts::kHelpAhr},
        {"-!", &texts::kHelpCounter},
        {"", nullptr},
        {"-C-", &texts::kHelpNoMbc},
        {"-L-", &texts::kHelpNoMbl},
        {"-I-", &texts::kHelpNoIfo},
        {"-T-", &texts::kHelpNoTch},
        {"-S-", &texts::kHelpNoMls},
        {"-M-", &texts::kHelpNoMmp},
        {"", nullptr},
        {"-M+", &texts::kHelpHourMap},
        {"-MC", &texts::kHelpBandList},
        {"-JSON", &texts::kHelpJson},
        {"-HTML", &texts::kHelpHtml},
        {"", nullptr},
        {"-JST", &texts::kHelpJst},
        {"-DATE=", &texts::kHelpDate},
        {"-RULES=FILE", &texts::kHelpRules},
        {"-CROSS DIR", &texts::kHelpCross},
        {"", nullptr},
        {"-SERVE DIR", &texts::kServeHelpServe},
        {"-PORT=", &texts::kServeHelpPort},
        {"-BIND=", &texts::kServeHelpBind},
        {"-DEADLINE=", &texts::kServeHelpDeadline},
        {"-MAXLOG=", &texts::kServeHelpMaxLog},
        {"-NEWKEY", &texts::kServeHelpNewKey},
        {"", nullptr},
        {"-UTF8", &texts::kHelpUtf8},
        {"-SJIS", &texts::kHelpSjis},
        {"-EN", &texts::kHelpEnglish},
        {"-JA", &texts::kHelpJapanese},
        {"-Y", &texts::kHelpYes},
        {"", nullptr},
        {"-? -h -H", &texts::kHelpShort},
        {"--help", &texts::kHelpFull},
        {"--version", &texts::kHelpVersion},
        {"", nullptr},
    };
    con_write("\n  TALLOGA  HELP\n");
    con_write("  TALLOGA.EXE [filename][options]\n\n");
    for (const HelpLine& help : kLines) {
        // The pointer, not the words, decides: an entry without a text prints just its line feed.
        if (help.text) {
            // Twelve columns leave one blank after the longest entry, "-RULES=FILE" with its
            // eleven characters.
            con_write("  " + left(help.words, 12));
            con_text(*help.text);
        }
        con_write("\n");
    }
    con_write("  ");
    con_text(texts::kHelpSpelling);
    con_write("\n");
}

// Tries the argument out on settings of its own, so that asking changes nothing in the run's. Any
// -RULES= argument counts as known, whether or not its file can be opened.
bool is_known_option(const char* arg) {
    if (find_option(arg)) return true;
    Settings probe;
    set_defaults(probe);
    if (apply_rules_option(probe, arg)) return true;
    // Relies on first_day_given being unset after set_defaults: it is then set only if this very
    // argument held a valid day.
    return apply_date_option(probe, arg) && probe.first_day_given;
}

namespace {

// Edits that turn one word into the other.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // One row of the usual edit distance table is enough. After round i, row[j] is the distance
    // from the first i characters of a to the first j of b; the starting row stands for an empty
    // a, which needs j insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's value for j - 1, which the row itself no longer holds once
        // that place has been overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of dropping a character of a, inserting one of b, and going on from the
            // diagonal, which costs 1 only if the characters differ. "VV" against "VU" ends at 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string upper_word(std::string_view text) {
    std::string word(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which bytes above 0x7f can be as plain char.
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

}  // namespace

// Suggests an option for an unknown word by the smallest edit distance, with both sides in upper
// case so that case costs nothing. There is no limit on the distance, so some option is always
// returned, even for a word unlike all of them.
std::string nearest_option(const char* arg) {
    std::string_view text(arg);
    while (!text.empty() && (text.front() == '-' || text.front() == '/')) text.remove_prefix(1);
    const std::string word = upper_word(text);
    // Options with a value are missing from the tables, so they are recognised by their beginning.
    // This also catches a date option whose day was rejected, and the answer then shows the
    // expected form.
    if (word.compare(0, 4, "DATE") == 0) return "-DATE=YYYY-MM-DD";
    if (word.compare(0, 5, "RULES") == 0) return "-RULES=FILE";
    // "--contest=VU": the words on either side of "=" too.
    std::vector<std::string> tries = {word};
    // For "--contest=VU" the tries are CONTEST=VU, CONTEST and VU; the last matches at distance 0
    // and gives "-VU".
    const std::size_t equals = word.find('=');
    if (equals != std::string::npos) {
        tries.push_back(word.substr(0, equals));
        tries.push_back(word.substr(equals + 1));
    }
    std::string best;
    // The largest value there is, so the first candidate is always taken and best never stays
    // empty.
    std::size_t best_distance = static_cast<std::size_t>(-1);
    bool best_same_start = false;
    // The candidate is the bare word to measure against, and shown is the spelling to return, with
    // its prefix.
    const auto consider = [&](const std::string& candidate, const std::string& shown) {
        for (const std::string& tried : tries) {
            const std::size_t distance = edit_distance(tried, candidate);
            // A lone "-" leaves an empty word, which has no first character to compare. Each
            // distance is then the candidate's length, and "-H" wins as the first of length 1.
            const bool same_start = !tried.empty() && tried[0] == candidate[0];
            // Of two as near, the one that begins as the word does.
            if (distance < best_distance || (distance == best_distance && same_start && !best_same_start)) {
                // For "-P-" the word "P-" is 1 away from "C-", which is met first, and also 1 away
                // from "P". The latter begins alike and replaces it, so "-P" is returned.
                best = shown;
                best_distance = distance;
                best_same_start = same_start;
            }
        }
    };
    // The long words lose their two dashes for the comparison but are returned as they stand in
    // the table, in lower case, the only form that find_option accepts.
    for (const OptionText& option : kLongOptions) consider(upper_word(option.text.substr(2)), std::string(option.text));
    // Both spellings of an option become the same candidate here; the second ties with the first
    // in distance and beginning, so it changes nothing.
    for (const OptionText& option : kOptions) consider(upper_word(option.text), "-" + upper_word(option.text));
    return best;
}
