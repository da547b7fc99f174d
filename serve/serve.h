// The web intake: entrants upload their logs and see their check at once;
// the committee sees every submission, runs the cross-check and publishes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "contest.h"
#include "run.h"

struct ConsoleText;

// ---- options (serve_options.cpp)

struct ServeOptions {
    std::string dir;      // the contest's folder: database, logs/, public/
    std::string talloga;  // the program that makes each single run and the cross-check
    std::string bind = "127.0.0.1";
    int port = 8080;      // 0: any free port, which the console then tells
    bool deadline_given = false;
    long long deadline = 0;  // seconds since 1970-01-01 UTC
    std::size_t max_log = std::size_t{5} << 20;
    bool new_key = false;
    // The run's own options as given (the contest, -DATE=, -RULES=, ...),
    // passed on to each single run and to the cross-check.
    std::vector<std::string> run_options;
    Settings settings;
    // -RULES='s definition, which settings.own_rules then points to.
    ContestRules own_rules;
};

enum class OptionProblem { NONE, NO_PROGRAM, NO_DIR, BAD_PORT, BAD_DEADLINE, BAD_MAXLOG };

// The server's command line: `--talloga=PATH`, then what talloga was given.
// Sets what names the problem in `word`.
OptionProblem parse_serve_options(int argc, const char* const* argv, ServeOptions& options,
                                  std::string& word);
// Reads -RULES='s definition, where one is given, for the form and the
// pages, and passes it on to the runs by its full path, since they run in
// folders of their own. False, with the line a single run ends with (in
// English or Japanese, UTF-8 or Shift-JIS), for a definition that is not
// valid.
bool read_own_rules(ServeOptions& options, std::string& error_line, bool english, bool utf8);
// "YYYY-MM-DDTHH:MM" in JST as seconds since 1970-01-01 UTC.
bool parse_deadline(std::string_view text, long long& seconds);
// The date and time in JST that a moment shows, "YYYY-MM-DD HH:MM:SS".
std::string jst_text(long long seconds);

// ---- the form (serve_form.cpp)

struct UploadForm {
    std::string call, category, name, email, remark;
    bool has_file = false;
    std::string file;  // the log's bytes
};

enum class FormProblem { NONE, NO_FILE, TOO_LARGE, NO_CALL, BAD_CALL, BAD_CATEGORY, BAD_TEXT };

// A category the form offers: its code and its names.
struct FormCategory {
    std::string code, name_ja, name_en;
};

// Checks and tidies the fields: the call upper case without blanks, the
// texts trimmed; a category must be one of `categories` unless it is empty.
FormProblem check_form(UploadForm& form, const std::vector<FormCategory>& categories,
                       std::size_t max_log);
// Whether a text has the shape of a call sign: letters, digits and "/",
// with a digit and a letter, 3 to 15 characters.
bool is_call(std::string_view call);
// The name under which a station's latest log stands in DIR/logs: made from
// a call that is_call passed, "/" written as "_".
std::string station_file_name(std::string_view call);
// Whether every byte is UTF-8 and no control character but tab and line ends.
bool is_plain_text(std::string_view text);
// The rules whose categories the form offers: -RULES='s definition, else
// the contest's era that -DATE= gives, else its newest.
const ContestRules& form_rules(const Settings& settings);
// The categories of those rules.
std::vector<FormCategory> form_categories(const Settings& settings);

// ---- keys and tokens (serve_keys.cpp)

// n random bytes from the system's source, as 2n hex digits.
std::string random_hex(std::size_t bytes);
// A key's hash as it is stored.
std::string key_hash(std::string_view key);
// Whether two texts are equal, in a time that tells nothing of where they differ.
bool same_secret(std::string_view a, std::string_view b);

// The token that a page's forms carry against requests made by other
// sites: bound to a random cookie of the browser, signed with a secret of
// this run of the server.
class FormTokens {
public:
    FormTokens();
    std::string token_for(std::string_view cookie) const;
    bool valid(std::string_view cookie, std::string_view token) const;

private:
    std::string secret_;
};

// ---- storage (serve_store.cpp)

struct Submission {
    long long id = 0;
    long long received = 0;  // seconds since 1970-01-01 UTC
    UploadForm form;         // as the entrant filled it in, the file included
    std::string station;     // the call that the log states, else the form's
    std::string log_call, log_category;  // what the log states, or empty
    std::string format;      // the format found
    long long score = 0;
    int qsos = 0;
    std::string result_json;  // the single run's result
    std::string page_html;    // and its page
    std::string receipt_hash;  // of the receipt's token
    bool latest = false;       // the station's latest
};

// Submissions as the public list shows them.
struct ListedSubmission {
    std::string station, category;
    long long received = 0;
};

class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();
    // Opens or makes the database: false, with the library's message.
    bool open(const std::string& path, std::string& error);
    // The committee key's stored hash, or empty.
    std::string key_hash_stored();
    bool store_key_hash(const std::string& hash);
    // Stores a submission and commits it: its number, or 0 when it failed
    // (then nothing of it is kept).
    long long add(const Submission& submission);
    // One submission, the bytes of its log included: false when there is none.
    bool get(long long id, Submission& out);
    // Every submission without its bytes and pages, the newest first.
    std::vector<Submission> all();
    // Each station's latest, its bytes included.
    std::vector<Submission> latest();
    // The stations' latest logs, the newest first.
    std::vector<ListedSubmission> public_list();
    // Whether the database is whole.
    bool integrity_ok();

private:
    struct sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

// ---- checking a log (serve_check.cpp)

struct CheckOutcome {
    bool is_log = false;
    std::string result_json, page_html;
    std::string format, log_call, log_category;
    long long score = 0;
    int qsos = 0;
};

// Checks one log as a single run does, in a worker of a pool as large as
// the cores: false when the run could not be made (storage, the program).
// The log is named after the form's call, which is_call passed.
bool check_log_bytes(const ServeOptions& options, std::string_view bytes, const std::string& call, bool english,
                     CheckOutcome& outcome);
// Brings DIR/logs up to date: each station's latest log, nothing else.
bool write_latest_logs(const ServeOptions& options, Store& store);
// Stores a submission, then puts its log into DIR/logs: false when it could
// not be stored (then nothing of it is kept).
bool store_and_put(const ServeOptions& options, Store& store, Submission& submission);
// Writes one station's latest log into DIR/logs, in one step.
bool put_station_log(const ServeOptions& options, const std::string& station, std::string_view bytes);
// The cross-check of DIR/logs into DIR/logs-results: true when it ran.
bool run_cross_check_of_logs(const ServeOptions& options);
// The regular files of a folder by name, each at most max bytes.
std::map<std::string, std::string> read_folder_files(const std::string& dir, std::size_t max);
// Copies the cross-check's results into DIR/public.
bool publish_results(const ServeOptions& options);

// ---- the server (serve_http.cpp)

// Runs the server until it is stopped: the process's exit status.
int serve(const ServeOptions& options);
