// The web intake's own rules: its command line, the deadline, the form's
// fields and the tokens of its forms.
#include <gtest/gtest.h>

#include <sodium.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "serve.h"

namespace {

// One command line and what must come of it. A row that is refused has a null change, which is how
// the loop tells the two kinds apart.
struct OptionCase {
    std::vector<const char*> args;  // after "talloga-serve --talloga=talloga"
    OptionProblem problem;
    std::function<void(ServeOptions&)> change;  // from the defaults, DIR taken
};

// Feeds each command line to parse_serve_options and compares every accepted result with the
// defaults plus the row's own change. The rows cover either case, a slash for the dash, and the
// folder before or after other options. They also fix the edges: 65536 is no port while 0 is, and
// 256M is the largest log limit taken, since 257M is refused.
TEST(ServeOptions, CommandLine) {
    const std::vector<OptionCase> cases = {
        {{"-SERVE", "DIR"}, OptionProblem::NONE, [](ServeOptions&) {}},
        {{"/serve", "DIR/"}, OptionProblem::NONE, [](ServeOptions&) {}},
        {{"-SERVE", "DIR", "-PORT=9000", "-BIND=0.0.0.0", "-MAXLOG=1M", "-NEWKEY"}, OptionProblem::NONE,
         [](ServeOptions& o) {
             o.port = 9000;
             o.bind = "0.0.0.0";
             // M counts 1024 * 1024 bytes and K counts 1024, so 3K below gives 3072; a bare number
             // is bytes.
             o.max_log = 1048576;
             o.new_key = true;
         }},
        {{"-serve", "-port=0", "-maxlog=3K", "DIR"}, OptionProblem::NONE, [](ServeOptions& o) {
             o.port = 0;
             o.max_log = 3072;
         }},
        {{"-SERVE", "DIR", "-MAXLOG=2048"}, OptionProblem::NONE, [](ServeOptions& o) { o.max_log = 2048; }},
        {{"-SERVE", "DIR", "-MAXLOG=256M"}, OptionProblem::NONE, [](ServeOptions& o) { o.max_log = 268435456; }},
        // 2026-11-30 is day 20787 since 1970; 23:59 JST is 14:59 UTC.
        {{"-SERVE", "DIR", "-DEADLINE=2026-11-30T23:59"}, OptionProblem::NONE, [](ServeOptions& o) {
             o.deadline_given = true;
             // Day 20787 * 86400 = 1795996800, and 14:59 UTC adds 53940 seconds. The option is
             // read as Japanese time and held as UTC.
             o.deadline = 1796050740;
         }},
        // The run's own options go on to each check, in their order.
        {{"-VU", "-SERVE", "-DATE=2026-08-15", "DIR", "-O"}, OptionProblem::NONE, [](ServeOptions& o) {
             // -SERVE and the folder are taken out, and what is left keeps its order although the
             // two stood between.
             o.run_options = {"-VU", "-DATE=2026-08-15", "-O"};
         }},
        {{"-SERVE", "DIR", "-PORT=65536"}, OptionProblem::BAD_PORT, nullptr},
        {{"-SERVE", "DIR", "-PORT="}, OptionProblem::BAD_PORT, nullptr},
        {{"-SERVE", "DIR", "-PORT=80a"}, OptionProblem::BAD_PORT, nullptr},
        {{"-SERVE", "DIR", "-PORT=-1"}, OptionProblem::BAD_PORT, nullptr},
        {{"-SERVE", "DIR", "-MAXLOG=0"}, OptionProblem::BAD_MAXLOG, nullptr},
        {{"-SERVE", "DIR", "-MAXLOG=257M"}, OptionProblem::BAD_MAXLOG, nullptr},
        {{"-SERVE", "DIR", "-MAXLOG=5G"}, OptionProblem::BAD_MAXLOG, nullptr},
        {{"-SERVE", "DIR", "-DEADLINE=2026-11-31T00:00"}, OptionProblem::BAD_DEADLINE, nullptr},
        {{"-SERVE", "DIR", "-DEADLINE=2026-11-30 23:59"}, OptionProblem::BAD_DEADLINE, nullptr},
        {{"-SERVE", "DIR", "-DEADLINE=2026-11-30T24:00"}, OptionProblem::BAD_DEADLINE, nullptr},
        {{"-SERVE", "DIR", "-DEADLINE=2026-11-30"}, OptionProblem::BAD_DEADLINE, nullptr},
        {{"-SERVE"}, OptionProblem::NO_DIR, nullptr},
    };
    for (const OptionCase& c : cases) {
        std::vector<const char*> argv = {"talloga-serve", "--talloga=talloga"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const char* a : argv) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        ServeOptions options;
        std::string word;
        // An assertion, since the checks below mean nothing once the outcome is another one; it
        // ends the whole test at that row.
        ASSERT_EQ(parse_serve_options(static_cast<int>(argv.size()), argv.data(), options, word), c.problem);
        if (!c.change) {
            // The word that is wrong is named; a missing folder has none.
            EXPECT_EQ(word.empty(), c.problem == OptionProblem::NO_DIR);
            continue;
        }
        // Starting from fresh defaults also shows that an option changed nothing besides its own
        // field.
        ServeOptions expected;
        // Holds for the row with "DIR/" as well: the slash at the end is dropped.
        expected.dir = "DIR";
        c.change(expected);
        EXPECT_EQ(options.talloga, "talloga");
        EXPECT_EQ(options.dir, expected.dir);
        EXPECT_EQ(options.port, expected.port);
        EXPECT_EQ(options.bind, expected.bind);
        EXPECT_EQ(options.max_log, expected.max_log);
        EXPECT_EQ(options.new_key, expected.new_key);
        EXPECT_EQ(options.deadline_given, expected.deadline_given);
        EXPECT_EQ(options.deadline, expected.deadline);
        EXPECT_EQ(options.run_options, expected.run_options);
    }
    // Started by hand, without talloga's word of where it is.
    const char* alone[] = {"talloga-serve", "-SERVE", "DIR"};
    ServeOptions options;
    std::string word;
    // The folder is given here, so only the absent --talloga= can be what is refused.
    EXPECT_EQ(parse_serve_options(3, alone, options, word), OptionProblem::NO_PROGRAM);
}

// What -RULES= gives the form, and how the runs, each in a folder of its
// own, find the file.
TEST(ServeOptions, OwnRulesForTheFormAndTheRuns) {
    const std::string sample = std::string(TALLOGA_EXAMPLES) + "/sample-contest.toml";
    // Named from where the server starts; each run finds it by its full path.
    const std::string rules = "-rules=" + std::filesystem::relative(sample).string();
    // The option goes on in capitals though it is typed in lower case, and with the full path,
    // because a relative one would not lead to the file from a run's own folder.
    const std::string full = "-RULES=" + std::filesystem::canonical(sample).string();
    // "-rules=" takes 7 characters, so this looks at the first one of the path. An absolute path
    // would let the test pass without any conversion.
    ASSERT_NE(rules.substr(7, 1), "/");
    std::vector<const char*> argv = {"talloga-serve", "--talloga=talloga", "-SERVE", "DIR", "-DATE=2026-06-14",
                                     rules.c_str()};
    ServeOptions options;
    std::string word, line;
    ASSERT_EQ(parse_serve_options(static_cast<int>(argv.size()), argv.data(), options, word), OptionProblem::NONE);
    ASSERT_TRUE(read_own_rules(options, line, true, false)) << line;
    // The pointer aims into the same ServeOptions object, so that object has to outlive any use of
    // its settings.
    ASSERT_EQ(options.settings.own_rules, &options.own_rules);
    EXPECT_EQ(options.own_rules.title, "Sample Sprint");
    std::string codes;
    for (const FormCategory& category : form_categories(options.settings)) codes += category.code + " ";
    EXPECT_EQ(codes, "S M CL ");
    // Only the rules option is rewritten; -DATE stays as typed and in its place.
    EXPECT_EQ(options.run_options, (std::vector<std::string>{"-DATE=2026-06-14", full}));

    // Without -RULES= the built-in definition: KCJ's 2021 categories.
    argv.pop_back();
    ServeOptions builtin;
    ASSERT_EQ(parse_serve_options(static_cast<int>(argv.size()), argv.data(), builtin, word), OptionProblem::NONE);
    // Having no rules file is a success, and the null pointer checked next stands for the built-in
    // definition.
    ASSERT_TRUE(read_own_rules(builtin, line, true, false));
    EXPECT_EQ(builtin.settings.own_rules, nullptr);
    EXPECT_EQ(form_categories(builtin.settings).size(), 13u);

    // A definition that cannot be read: the single run's line.
    argv.push_back("/rules=no-such-rules.toml");
    ServeOptions missing;
    // Parsing succeeds although there is no such file; the failure appears only when
    // read_own_rules opens it, and the line names the path as it was typed.
    ASSERT_EQ(parse_serve_options(static_cast<int>(argv.size()), argv.data(), missing, word), OptionProblem::NONE);
    EXPECT_FALSE(read_own_rules(missing, line, true, false));
    EXPECT_EQ(line, "no-such-rules.toml: cannot be opened: no such file, or not readable");
    // In Japanese, as the console is written: 開けません: ファイルがないか、読めません
    EXPECT_FALSE(read_own_rules(missing, line, false, true));
    EXPECT_EQ(line, "no-such-rules.toml: \xe9\x96\x8b\xe3\x81\x91\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93: "
                    "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\x8c\xe3\x81\xaa\xe3\x81\x84"
                    "\xe3\x81\x8b\xe3\x80\x81\xe8\xaa\xad\xe3\x82\x81\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93");
    // After a failed read the settings must not point at a half-read definition.
    EXPECT_EQ(missing.settings.own_rules, nullptr);
}

// Nine hours, 32400 seconds, are added to UTC. Thus -1 becomes 32399 seconds, 08:59:59 on the same
// day. In the last case 54000 + 32400 makes exactly 86400, which carries the date over the leap
// day into March.
TEST(ServeOptions, JstTexts) {
    EXPECT_EQ(jst_text(0), "1970-01-01 09:00:00");
    EXPECT_EQ(jst_text(-1), "1970-01-01 08:59:59");
    EXPECT_EQ(jst_text(1796050740), "2026-11-30 23:59:00");
    // 2024-02-29 15:00 UTC is 2024-03-01 00:00 JST: day 19782, 54000 s.
    EXPECT_EQ(jst_text(19782LL * 86400 + 54000), "2024-03-01 00:00:00");
}

// A call needs a letter and a digit, has at most 15 characters, and may have a slash only between
// other characters, never two together. Lower case and blanks are refused here because check_form
// tidies the call first.
TEST(ServeForm, Calls) {
    struct Case {
        const char* call;
        bool is_call;
    };
    for (const Case& c : std::vector<Case>{
             {"JA1ABC", true}, {"JA1ABC/1", true}, {"7K1TUV", true}, {"JA1/ABC", true}, {"K1A", true},
             {"JA1ABCDEFGHIJKL", true}, {"JA1ABCDEFGHIJKLM", false}, {"JA", false}, {"ABC", false},
             {"123", false}, {"ja1abc", false}, {"JA1 AB", false}, {"JA1ABC//1", false}, {"/JA1ABC", false},
             {"JA1ABC/", false}, {"JA1.ABC", false}, {"../JA1", false}, {"", false}}) {
        EXPECT_EQ(is_call(c.call), c.is_call) << c.call;
    }
    EXPECT_EQ(station_file_name("JA1ABC"), "JA1ABC.txt");
    // The slash has to go, or the name would point into a subfolder of the logs.
    EXPECT_EQ(station_file_name("JA1ABC/1"), "JA1ABC_1.txt");
}

// Each row alters one good form and names the problem expected. Where two things are wrong the row
// fixes which is told: a missing file comes before a missing call, and a control character in a
// call is bad text, not a bad call.
TEST(ServeForm, FieldsTidiedOrRefused) {
    struct Case {
        const char* what;
        std::function<void(UploadForm&)> change;
        FormProblem problem;
    };
    const std::vector<FormCategory> categories = {{"CA", "電信部門", "CW"}, {"XM", "", ""}};
    // The NUL row gives its length, or the string would end after "a". The escape in the last row
    // is cut from "ABC" because those letters are hex digits and would be read as part of it.
    const std::vector<Case> cases = {
        {"as sent", [](UploadForm&) {}, FormProblem::NONE},
        {"a file of the limit", [](UploadForm& f) { f.file.assign(100, 'x'); }, FormProblem::NONE},
        {"a byte more", [](UploadForm& f) { f.file.assign(101, 'x'); }, FormProblem::TOO_LARGE},
        {"no file and no call", [](UploadForm& f) { f.has_file = false; f.call.clear(); }, FormProblem::NO_FILE},
        {"an empty file", [](UploadForm& f) { f.file.clear(); }, FormProblem::NO_FILE},
        {"blanks for a call", [](UploadForm& f) { f.call = " \t "; }, FormProblem::NO_CALL},
        {"a call of letters", [](UploadForm& f) { f.call = "JAABC"; }, FormProblem::BAD_CALL},
        {"another category", [](UploadForm& f) { f.category = "ZZ"; }, FormProblem::BAD_CATEGORY},
        {"a category in lower case", [](UploadForm& f) { f.category = "ca"; }, FormProblem::BAD_CATEGORY},
        {"no category", [](UploadForm& f) { f.category.clear(); }, FormProblem::BAD_CATEGORY},
        {"a name of 201 bytes", [](UploadForm& f) { f.name.assign(201, 'a'); }, FormProblem::BAD_TEXT},
        {"a remark with a tab and lines", [](UploadForm& f) { f.remark = "a\tb\r\nc"; }, FormProblem::NONE},
        {"DEL in an address", [](UploadForm& f) { f.email = "a\x7f@b"; }, FormProblem::BAD_TEXT},
        {"a NUL in a name", [](UploadForm& f) { f.name = std::string("a\0b", 3); }, FormProblem::BAD_TEXT},
        {"an overlong slash", [](UploadForm& f) { f.name = "\xc0\xaf"; }, FormProblem::BAD_TEXT},
        {"a surrogate", [](UploadForm& f) { f.name = "\xed\xa0\x80"; }, FormProblem::BAD_TEXT},
        {"a cut character", [](UploadForm& f) { f.name = "\xe5\xb1"; }, FormProblem::BAD_TEXT},
        {"four bytes", [](UploadForm& f) { f.remark = "\xf0\x9f\x93\xbb"; }, FormProblem::NONE},
        {"a control character in the call", [](UploadForm& f) { f.call = "JA1\x1b" "ABC"; }, FormProblem::BAD_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, since check_form tidies the form in place.
        UploadForm form;
        form.call = " ja1 abc ";
        form.category = "CA";
        form.name = "  山田 太郎  ";
        form.email = "taro@example.org";
        form.has_file = true;
        form.file = "log";
        c.change(form);
        // The limit is 100 bytes here, so a file of 100 passes and one of 101 is too large.
        EXPECT_EQ(check_form(form, categories, 100), c.problem);
        if (c.problem == FormProblem::NONE) {
            // The blank inside the call goes as well as those around it, while the name below
            // keeps its inner blank and loses only the outer ones. No accepted row alters either
            // field, so both checks fit them all.
            EXPECT_EQ(form.call, "JA1ABC");
            EXPECT_EQ(form.name, "山田 太郎");
        }
    }
}

TEST(ServeKeys, TokensAndSecrets) {
    // libsodium has to be initialised before its other functions are used; it returns 0, or 1 when
    // that was done already, and -1 on failure.
    ASSERT_GE(sodium_init(), 0);
    const FormTokens tokens;
    const std::string cookie = random_hex(16);
    // 16 random bytes, each written as two hex digits.
    ASSERT_EQ(cookie.size(), 32u);
    EXPECT_NE(random_hex(16), cookie);
    const std::string token = tokens.token_for(cookie);
    EXPECT_TRUE(tokens.valid(cookie, token));
    EXPECT_FALSE(tokens.valid(random_hex(16), token));
    std::string changed = token;
    // Picks a digit that surely differs from the one there, so the token is changed on every run
    // whatever the random cookie was.
    changed[10] = changed[10] == '0' ? '1' : '0';
    EXPECT_FALSE(tokens.valid(cookie, changed));
    // The token does belong to this cookie of 31 characters, so the refusal shows that the
    // cookie's length is checked apart from the signature.
    EXPECT_FALSE(tokens.valid(cookie.substr(0, 31), tokens.token_for(cookie.substr(0, 31))));
    // Another run of the server signs with another secret.
    EXPECT_FALSE(FormTokens().valid(cookie, token));
    EXPECT_TRUE(same_secret("abc", "abc"));
    EXPECT_FALSE(same_secret("abc", "abd"));
    // A secret that merely begins with the other one must not count as equal.
    EXPECT_FALSE(same_secret("abc", "abcd"));
    EXPECT_EQ(key_hash("k"), key_hash("k"));
    EXPECT_NE(key_hash("k"), key_hash("K"));
    EXPECT_EQ(key_hash("k").size(), 64u);
}

}  // namespace
