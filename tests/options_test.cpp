// Settings defaults, the option table and the walk over the command line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "options_cases.h"
#include "platform.h"
#include "run.h"

namespace {

// Checks how a Settings record gets its values: first from set_defaults, then from single option
// texts, then from a whole argument list, with a separate check of how locale names choose the
// language. The table tests build an expected record by changing fresh defaults, run the code on
// another fresh record and compare the two as text through describe, so a stray change to any
// printed field fails as surely as a missing one. Settings must have been through set_defaults
// before apply_option or parse_arguments works on them, since an option writes only its own
// fields. The last tests cover program names, log names at the length limit and the path of a
// rules file.
TEST(SetDefaults, GivesEveryFieldItsDefaultWhateverWasThere) {
    // Every field away from its default first: the plain parts bytewise,
    // the name a long text.
    Settings s;
    // The two strings get ordinary assignments because they own storage: overwriting their bytes
    // would destroy their internal state, and the later assignment or destructor would then be
    // undefined.
    s.log_name = std::string(300, 'x');
    s.rules_file = std::string(300, 'r');
    // The generic lambda takes its size from the argument, so one call covers a number or a whole
    // nested struct. Each byte becomes A5h, which makes a one-byte field 165 if unsigned; no
    // default expected below has that pattern, so a field set_defaults forgets cannot pass by
    // chance. Use it only on parts that own nothing.
    const auto scramble = [](auto& part) { std::memset(static_cast<void*>(&part), 0xA5, sizeof part); };
    scramble(s.flag_column);
    scramble(s.band_count);
    scramble(s.min_bands);
    scramble(s.first_day_given);
    scramble(s.first_day);
    scramble(s.reports);
    scramble(s.console);
    scramble(s.log);
    scramble(s.mode);
    // The record is reused here rather than built anew, so set_defaults has to write even the
    // fields whose default is 0.
    set_defaults(s);
    EXPECT_EQ(s.flag_column, 0);
    EXPECT_EQ(s.log_name, "");
    EXPECT_EQ(s.rules_file, "");
    EXPECT_EQ(s.first_day_given, 0);
    EXPECT_EQ(s.first_day, 0);
    EXPECT_EQ(s.mode.full_help_requested, 0);
    EXPECT_EQ(s.mode.version_requested, 0);
    EXPECT_EQ(s.mode.cross_check, 0);
    // CHARSET_AUTO stands until -UTF8 or -SJIS replaces it. In the same way english and japanese
    // both at 0 mean that neither -EN nor -JA was given.
    EXPECT_EQ(s.console.charset, CHARSET_AUTO);
    EXPECT_EQ(s.console.english, 0);
    EXPECT_EQ(s.console.japanese, 0);
    EXPECT_EQ(s.reports.overwrite_all, 0);
    EXPECT_EQ(s.log.utf8, 0);
    EXPECT_EQ(s.log.headless, 0);
    EXPECT_EQ(s.mode.help_requested, 0);
    EXPECT_EQ(s.log.wide_layout, 0);
    // These two are defaults other than 0 that contest options move: -O lowers min_bands to 1,
    // while -VU turns the 6 bands into 7 and -KCWA into 2.
    EXPECT_EQ(s.min_bands, 2);
    EXPECT_EQ(s.band_count, 6);
    EXPECT_EQ(s.reports.show_percent, 1);
    EXPECT_EQ(s.reports.show_zero, 0);
    EXPECT_EQ(s.reports.mmp_band_list, 0);
    EXPECT_EQ(s.reports.write_mbc, 1);
    EXPECT_EQ(s.reports.write_mbl, 1);
    EXPECT_EQ(s.reports.write_ifo, 1);
    EXPECT_EQ(s.reports.write_tch, 1);
    EXPECT_EQ(s.reports.write_mls, 1);
    EXPECT_EQ(s.reports.mmp_mode, 1);
    EXPECT_EQ(s.reports.ahr_order, 0);
    EXPECT_EQ(s.console.show_counter, 1);
    EXPECT_EQ(s.log.format, FIXED_NARROW);
    EXPECT_EQ(s.log.bom, 0);
    EXPECT_EQ(s.log.cabrillo_jst, 0);
    EXPECT_EQ(s.reports.write_json, 0);
    EXPECT_EQ(s.reports.write_html, 0);
}

// One row of the table for apply_option. The change function is called for each row, so an
// argument that must be ignored needs an empty lambda; an empty std::function would throw when
// called.
struct OptionCase {
    // The whole argument, prefix included, because the prefix is part of what is tested: -O and /O
    // work, but //O does nothing.
    const char* arg;
    std::function<void(Settings&)> change;  // what the option does to the defaults
};

TEST(ApplyOption, EachOptionTextChangesOnlyItsField) {
    // Words are accepted all in capitals or all in small letters, but not mixed: -JST and -jst
    // count, -Jst does not. For the date, 2026-01-01 is day 56 * 365 + 14 leap days = 20454, and
    // 15 August lies 226 days later, which gives 20680. The date 1970-01-01 gives day 0, the same
    // as the default, so only first_day_given tells it from no date at all. 2026 is no leap year,
    // so its 29 February leaves both fields alone.
    const std::vector<OptionCase> cases = {
        {"-h", [](Settings& s) { s.mode.help_requested = 1; }},
        {"-H", [](Settings& s) { s.mode.help_requested = 1; }},
        {"-?", [](Settings& s) { s.mode.help_requested = 1; }},
        {"-vu", vu}, {"-VU", vu}, {"-kcjvu", vu}, {"/KCJVU", vu}, {"/vu", vu},
        {"-kcwa", kcwa}, {"/KCWA", kcwa},
        {"-o", [](Settings& s) { s.min_bands = 1; }},
        {"/O", [](Settings& s) { s.min_bands = 1; }},
        {"-c-", [](Settings& s) { s.reports.write_mbc = 0; }},
        {"-C-", [](Settings& s) { s.reports.write_mbc = 0; }},
        {"-l-", [](Settings& s) { s.reports.write_mbl = 0; }},
        {"-L-", [](Settings& s) { s.reports.write_mbl = 0; }},
        {"-i-", [](Settings& s) { s.reports.write_ifo = 0; }},
        {"-I-", [](Settings& s) { s.reports.write_ifo = 0; }},
        {"-t-", [](Settings& s) { s.reports.write_tch = 0; }},
        {"-T-", [](Settings& s) { s.reports.write_tch = 0; }},
        {"-s-", [](Settings& s) { s.reports.write_mls = 0; }},
        {"-S-", [](Settings& s) { s.reports.write_mls = 0; }},
        {"-m-", [](Settings& s) { s.reports.mmp_mode = MMP_NONE; }},
        {"-M-", [](Settings& s) { s.reports.mmp_mode = MMP_NONE; }},
        {"-m+", [](Settings& s) { s.reports.mmp_mode = MMP_HOUR_MAPS; }},
        {"-M+", [](Settings& s) { s.reports.mmp_mode = MMP_HOUR_MAPS; }},
        {"-mc", [](Settings& s) { s.reports.mmp_band_list = 1; }},
        {"-MC", [](Settings& s) { s.reports.mmp_band_list = 1; }},
        {"-p", [](Settings& s) { s.reports.show_percent = 0; }},
        {"-P", [](Settings& s) { s.reports.show_percent = 0; }},
        {"-ahr", [](Settings& s) { s.reports.ahr_order = 1; }},
        {"/AHR", [](Settings& s) { s.reports.ahr_order = 1; }},
        {"-!", [](Settings& s) { s.console.show_counter = 0; }},
        {"-0", [](Settings& s) { s.reports.show_zero = 1; }},
        {"-JST", [](Settings& s) { s.log.cabrillo_jst = 1; }},
        {"-jst", [](Settings& s) { s.log.cabrillo_jst = 1; }},
        {"/JST", [](Settings& s) { s.log.cabrillo_jst = 1; }},
        {"-Jst", [](Settings&) {}},
        {"-UTF8", [](Settings& s) { s.console.charset = CHARSET_UTF8; }},
        {"/utf8", [](Settings& s) { s.console.charset = CHARSET_UTF8; }},
        {"-SJIS", [](Settings& s) { s.console.charset = CHARSET_SJIS; }},
        {"-sjis", [](Settings& s) { s.console.charset = CHARSET_SJIS; }},
        {"-EN", [](Settings& s) { s.console.english = 1; }},
        {"/en", [](Settings& s) { s.console.english = 1; }},
        {"-JA", [](Settings& s) { s.console.japanese = 1; }},
        {"-ja", [](Settings& s) { s.console.japanese = 1; }},
        {"-Ja", [](Settings&) {}},
        {"-Y", [](Settings& s) { s.reports.overwrite_all = 1; }},
        {"-y", [](Settings& s) { s.reports.overwrite_all = 1; }},
        {"--help", [](Settings& s) { s.mode.full_help_requested = 1; }},
        {"--version", [](Settings& s) { s.mode.version_requested = 1; }},
        // The long words only as whole arguments with two dashes.
        {"/-help", [](Settings&) {}}, {"-/version", [](Settings&) {}}, {"--HELP", [](Settings&) {}},
        {"--h", [](Settings&) {}}, {"--Y", [](Settings&) {}}, {"--version=1", [](Settings&) {}},
        {"-Utf8", [](Settings&) {}}, {"-En", [](Settings&) {}}, {"-UTF-8", [](Settings&) {}},
        {"-version", [](Settings&) {}},
        {"-JSON", [](Settings& s) { s.reports.write_json = 1; }},
        {"-json", [](Settings& s) { s.reports.write_json = 1; }},
        {"/JSON", [](Settings& s) { s.reports.write_json = 1; }},
        {"-HTML", [](Settings& s) { s.reports.write_html = 1; }},
        {"-html", [](Settings& s) { s.reports.write_html = 1; }},
        {"/HTML", [](Settings& s) { s.reports.write_html = 1; }},
        {"-Html", [](Settings&) {}},
        {"-CROSS", [](Settings& s) { s.mode.cross_check = 1; }},
        {"-cross", [](Settings& s) { s.mode.cross_check = 1; }},
        {"/CROSS", [](Settings& s) { s.mode.cross_check = 1; }},
        {"-Cross", [](Settings&) {}}, {"-CROSS=DIR", [](Settings&) {}},
        // The web intake; its own options are the server's, not the run's.
        {"-SERVE", [](Settings& s) { s.mode.serve = 1; }},
        {"-serve", [](Settings& s) { s.mode.serve = 1; }},
        {"/SERVE", [](Settings& s) { s.mode.serve = 1; }},
        {"-Serve", [](Settings&) {}}, {"-PORT=8081", [](Settings&) {}}, {"-BIND=0.0.0.0", [](Settings&) {}},
        {"-DEADLINE=2026-11-30T23:59", [](Settings&) {}}, {"-MAXLOG=1M", [](Settings&) {}},
        {"-NEWKEY", [](Settings&) {}},
        // Mixed case, doubled prefixes, bare prefixes and near misses do nothing.
        {"-Vu", [](Settings&) {}}, {"-Kcwa", [](Settings&) {}}, {"-Ahr", [](Settings&) {}},
        {"--VU", [](Settings&) {}}, {"//O", [](Settings&) {}}, {"-/P", [](Settings&) {}},
        {"-", [](Settings&) {}}, {"/", [](Settings&) {}},
        {"-VU ", [](Settings&) {}}, {"-M", [](Settings&) {}}, {"-Mc", [](Settings&) {}},
        {"-help", [](Settings&) {}}, {"-C", [](Settings&) {}}, {"-!!", [](Settings&) {}},
        {"-KCJV", [](Settings&) {}}, {"-00", [](Settings&) {}},
        {"-Json", [](Settings&) {}}, {"-JSO", [](Settings&) {}},
        // The contest's first day (2026-08-15 is day 20680 since 1970).
        {"-DATE=2026-08-15", [](Settings& s) { s.first_day_given = 1; s.first_day = 20680; }},
        {"-date=2026-08-15", [](Settings& s) { s.first_day_given = 1; s.first_day = 20680; }},
        {"/DATE=1970-01-01", [](Settings& s) { s.first_day_given = 1; s.first_day = 0; }},
        {"-DATE=2026-02-29", [](Settings&) {}}, {"-DATE=2026/08/15", [](Settings&) {}},
        {"-DATE=2026-08-15 ", [](Settings&) {}}, {"-DATE=26-08-15", [](Settings&) {}},
        {"-Date=2026-08-15", [](Settings&) {}}, {"-DATE", [](Settings&) {}},
        {"-DATE=", [](Settings&) {}}, {"--DATE=2026-08-15", [](Settings&) {}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.arg);
        // Both records start from their own defaults in each round, so no option carries over into
        // the next row.
        Settings expected = defaults();
        c.change(expected);
        Settings s = defaults();
        apply_option(s, c.arg);
        // Comparing text shows the field that differs by name. The two rules pointers are printed
        // only as null or not null, so a change from one rule set to another would not show here.
        EXPECT_EQ(describe(s), describe(expected));
    }
}

TEST(ApplyOption, KcjOptionSetsAllThreeContestFieldsBack) {
    for (const char* arg : {"-kcj", "-KCJ", "/KCJ"}) {
        SCOPED_TRACE(arg);
        Settings s = defaults();
        // Starting from the defaults would prove nothing, as an option without effect would pass
        // too. kcwa first moves flag_column from 0 to 2 and band_count from 6 to 2, and the option
        // has to bring them back to 0 and 6.
        kcwa(s);
        apply_option(s, arg);
        EXPECT_EQ(describe(s), describe(defaults()));
    }
}

TEST(ParseArguments, OptionNearestTheStartWinsAndLastNameIsTaken) {
    // The outcome is as if options were applied from the last to the first. For -VU -KCWA, -KCWA
    // gives column 2 with 2 bands, then -VU replaces them with 1 and 7. Likewise -KCJ before -VU
    // ends at the defaults. Options on different fields add up, as -MC and -M- do, but -EN and -JA
    // exclude each other although they have a field each. An invalid second date does not disturb
    // the valid first one. Names follow the opposite rule: the last one counts.
    const std::vector<ParseCase> cases = {
        {{}, NameResult::NONE, "", [](Settings&) {}},
        {{"LOG"}, NameResult::TAKEN, "LOG", [](Settings&) {}},
        {{"LOG1", "LOG2"}, NameResult::TAKEN, "LOG2", [](Settings&) {}},
        {{"LOG1", "-O", "LOG2", "-P"}, NameResult::TAKEN, "LOG2",
         [](Settings& s) { s.min_bands = 1; s.reports.show_percent = 0; }},
        // The folder of -CROSS is the name, wherever it stands.
        {{"-CROSS", "DIR"}, NameResult::TAKEN, "DIR", [](Settings& s) { s.mode.cross_check = 1; }},
        {{"DIR", "-cross", "-JSON"}, NameResult::TAKEN, "DIR",
         [](Settings& s) { s.mode.cross_check = 1; s.reports.write_json = 1; }},
        {{"-CROSS"}, NameResult::NONE, "", [](Settings& s) { s.mode.cross_check = 1; }},
        {{"-VU", "-KCWA"}, NameResult::NONE, "", vu},
        {{"-KCWA", "-VU"}, NameResult::NONE, "", kcwa},
        {{"-KCJ", "-VU", "log.txt"}, NameResult::TAKEN, "log.txt", [](Settings&) {}},
        {{"-VU", "-KCJ"}, NameResult::NONE, "", vu},
        {{"-M+", "-M-"}, NameResult::NONE, "", [](Settings& s) { s.reports.mmp_mode = MMP_HOUR_MAPS; }},
        {{"-M-", "-M+"}, NameResult::NONE, "", [](Settings& s) { s.reports.mmp_mode = MMP_NONE; }},
        {{"-MC", "-M-"}, NameResult::NONE, "",
         [](Settings& s) { s.reports.mmp_band_list = 1; s.reports.mmp_mode = MMP_NONE; }},
        {{"-?", "LOG"}, NameResult::TAKEN, "LOG", [](Settings& s) { s.mode.help_requested = 1; }},
        {{"LOG", "/?"}, NameResult::TAKEN, "LOG", [](Settings& s) { s.mode.help_requested = 1; }},
        {{"-Vu", "LOG"}, NameResult::TAKEN, "LOG", [](Settings&) {}},
        {{"--VU", "-", "/", "x"}, NameResult::TAKEN, "x", [](Settings&) {}},
        {{"-O", "-o"}, NameResult::NONE, "", [](Settings& s) { s.min_bands = 1; }},
        {{"-UTF8", "-SJIS"}, NameResult::NONE, "", [](Settings& s) { s.console.charset = CHARSET_UTF8; }},
        {{"-sjis", "LOG", "-utf8"}, NameResult::TAKEN, "LOG",
         [](Settings& s) { s.console.charset = CHARSET_SJIS; }},
        {{"-DATE=2026-08-15", "-DATE=2025-08-16"}, NameResult::NONE, "",
         [](Settings& s) { s.first_day_given = 1; s.first_day = 20680; }},
        {{"-DATE=2026-08-15", "-DATE=2026-02-30"}, NameResult::NONE, "",
         [](Settings& s) { s.first_day_given = 1; s.first_day = 20680; }},
        // Of -EN and -JA, the one nearer the start wins.
        {{"-JA", "-EN"}, NameResult::NONE, "", [](Settings& s) { s.console.japanese = 1; }},
        {{"-en", "LOG", "-ja"}, NameResult::TAKEN, "LOG", [](Settings& s) { s.console.english = 1; }},
        {{"-h", "--help", "-EN"}, NameResult::NONE, "",
         [](Settings& s) { s.mode.help_requested = 1; s.mode.full_help_requested = 1; s.console.english = 1; }},
        // A name may itself hold a slash or a dash after its first character.
        {{"a-b/c.txt"}, NameResult::TAKEN, "a-b/c.txt", [](Settings&) {}},
    };
    // The helper puts a program name in front of each list, so the empty row is parsed with a
    // count of 1. It also puts the row's name into the expected settings, which is why the change
    // functions leave log_name out.
    expect_parses(cases);
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set (and not empty)
// decides; only a name that begins with "ja" is Japanese.
TEST(LocaleLanguage, FirstSetVariableDecides) {
    // A null pointer stands for a variable that is not set, which is also how getenv reports one.
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        bool japanese;
    };
    // Once a variable with text is found, the later ones no longer matter, even if it names no
    // Japanese locale. In the row with an empty LC_ALL, en_GB and ja_JP.UTF-8, the empty text is
    // skipped, en_GB decides, and the answer is false. The prefix must be in small letters and
    // complete, so JA_JP and a lone j are not Japanese.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "ja_JP.UTF-8", true},
        {nullptr, nullptr, "ja", true},
        {nullptr, nullptr, "en_US.UTF-8", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "", false},
        {nullptr, nullptr, "j", false},
        {nullptr, nullptr, "JA_JP", false},
        {"C", nullptr, "ja_JP.UTF-8", false},
        {"ja_JP.eucJP", nullptr, "C", true},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", true},
        {nullptr, "C", "ja_JP.UTF-8", false},
        {"", "", "ja_JP.UTF-8", true},  // empty is not set
        {"", "en_GB", "ja_JP.UTF-8", false},
        {"en_US", "ja_JP", "ja_JP", false},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so unset variables are shown as
        // a dash.
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_messages ? c.lc_messages : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_names_japanese(c.lc_all, c.lc_messages, c.lang), c.japanese);
    }
}

TEST(ParseArguments, ProgramNameIsNeverLookedAt) {
    // The first entry looks like an option on purpose: if it were read, flag_column would become
    // 1. The array has no null pointer at its end, so the walk must stop by the count it is given.
    const char* argv[] = {"-VU", "LOG"};
    Settings s = defaults();
    EXPECT_EQ(parse_arguments(s, 2, argv), NameResult::TAKEN);
    EXPECT_EQ(s.flag_column, 0);
    EXPECT_EQ(s.log_name, "LOG");

    // With a count of 1 there is nothing to parse: the result is NONE and the name keeps its empty
    // default.
    const char* only_name[] = {"talloga.exe"};
    Settings t = defaults();
    EXPECT_EQ(parse_arguments(t, 1, only_name), NameResult::NONE);
    EXPECT_EQ(t.log_name, "");
}

// Starts each test with a log name already in place, so that a refused name can be told from one
// that was stored, cut or cleared. The framework builds a new fixture object for each test, so
// changes to the settings do not reach the next one.
class LongName : public ::testing::Test {
protected:
    LongName() {
        set_defaults(settings_);
        settings_.log_name = "old.txt";
    }
    Settings settings_;
};

TEST_F(LongName, NameAsLongAsAPathFits) {
    // 4095 characters is the longest name accepted; the tests below show that one more is refused.
    const std::string name(4095, 'n');
    const char* argv[] = {"talloga", name.c_str()};
    EXPECT_EQ(parse_arguments(settings_, 2, argv), NameResult::TAKEN);
    EXPECT_EQ(settings_.log_name, name);
    // Storing a name of full length must leave the fields of the other groups at their defaults.
    EXPECT_EQ(settings_.mode.help_requested, 0);
    EXPECT_EQ(settings_.log.wide_layout, 0);
}

TEST_F(LongName, LongerNameIsRefusedAndNothingIsOverwritten) {
    const std::string name(4096, 'n');
    const std::string longer(10000, 'z');
    // The loop takes the shortest name that is refused and one far beyond the limit, by pointer,
    // so the long strings are not copied.
    for (const std::string* arg : {&name, &longer}) {
        SCOPED_TRACE(arg->size());
        // Options stand on both sides of the name to show that its refusal does not end the walk:
        // -O and -P must both take effect.
        const char* argv[] = {"talloga", "-O", arg->c_str(), "-P"};
        Settings expected = settings_;
        expected.min_bands = 1;
        expected.reports.show_percent = 0;
        // A copy, so that the second name also meets the untouched settings of the fixture.
        Settings s = settings_;
        EXPECT_EQ(parse_arguments(s, 4, argv), NameResult::TOO_LONG);
        // The description includes log_name, so this also proves that old.txt is still there and
        // no shortened name took its place.
        EXPECT_EQ(describe(s), describe(expected));
    }
}

TEST_F(LongName, EarlierShortNameDoesNotStandInForTheLastOne) {
    const std::string name(4096, 'n');
    // The last name decides even when it cannot be kept. Falling back to short.txt would run the
    // program on a log other than the one named last.
    const char* argv[] = {"talloga", "short.txt", name.c_str()};
    EXPECT_EQ(parse_arguments(settings_, 3, argv), NameResult::TOO_LONG);
    EXPECT_EQ(settings_.log_name, "old.txt");
}

// Unlike a log name, a rules path that is too long is cut and parsing goes on: the table's path of
// kLogNameMax + 1 characters loses its last one, and the result is NONE, not TOO_LONG. An empty
// path after the equals sign leaves rules_file at its default.
TEST(ParseArguments, RulesFileIsTakenWhole) { expect_parses(kRulesOptionCases); }

}  // namespace
