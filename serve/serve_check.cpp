// Each upload checked as a single run checks a log, by the program itself
// in a process of its own: one hostile log can end no more than its run,
// and no rule is written twice. The cross-check and publishing likewise.
#include <condition_variable>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform.h"
#include "serve.h"
#include "texts.h"

namespace {

constexpr long kRunTimeoutMs = 120000;
constexpr long kCrossTimeoutMs = 1800000;
constexpr std::size_t kResultMax = std::size_t{256} << 20;

// The pool of workers that check uploads: as many at a time as the cores,
// so that the deadline's rush waits here and the pages stay quick.
class Workers {
public:
    Workers() : free_(usable_cores()) {}
    void take() {
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }
    void give() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++free_;
        }
        freed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    int free_;
};

Workers& workers() {
    static Workers pool;
    return pool;
}

std::string text_member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string> report_options(bool english) {
    return {"-Y", "-JSON", "-HTML", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-", english ? "-EN" : "-JA"};
}

std::mutex& logs_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

bool check_log_bytes(const ServeOptions& options, std::string_view bytes, const std::string& call, bool english,
                     CheckOutcome& outcome) {
    const std::string work = options.dir + "/work";
    if (make_folder(work.c_str()) != FOLDER_READY) return false;
    // A folder of its own for each check, the log named after the form's
    // call: the page names the log as the entrant knows it, and nothing of
    // the server's folders.
    const std::string folder = work + "/" + random_hex(12);
    if (make_folder(folder.c_str()) != FOLDER_READY) return false;
    const std::string name = station_file_name(call);
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string log = folder + "/" + name, json = folder + "/" + stem + ".json",
                      page = folder + "/" + stem + ".html", console = folder + ".out";
    // Read once by the run and removed: no need to wait for the disk.
    const bool written = write_new_file(log.c_str(), bytes, false);
    int status = -1;
    if (written) {
        // The options given first win over the committee's own.
        std::vector<std::string> args = report_options(english);
        args.insert(args.end(), options.run_options.begin(), options.run_options.end());
        args.push_back(name);
        workers().take();
        status = run_program(options.talloga, args, folder, console, kRunTimeoutMs);
        workers().give();
    }
    const bool has_result = status >= 0 && read_small_file(json.c_str(), outcome.result_json, kResultMax) &&
                            read_small_file(page.c_str(), outcome.page_html, kResultMax);
    std::string said;
    read_small_file(console.c_str(), said, kResultMax);
    for (const std::string& file : {log, json, page, console}) remove_name(file.c_str());
    remove_empty_folder(folder.c_str());
    if (status < 0) return false;
    if (!has_result) {
        // Only the run's own word makes it no log; a run that could not
        // write its result is a failure of the server.
        for (std::string_view text : {texts::kBadFormat.en, texts::kBadFormat.sjis, texts::kBadFormat.utf8})
            if (said.find(text) != std::string::npos) return true;
        return false;
    }
    outcome.is_log = true;
    const nlohmann::json result = nlohmann::json::parse(outcome.result_json, nullptr, false);
    if (!result.is_object()) return false;
    if (const auto found = result.find("log"); found != result.end() && found->is_object())
        outcome.format = text_member(*found, "format");
    if (const auto found = result.find("entrant"); found != result.end() && found->is_object()) {
        outcome.log_call = text_member(*found, "call");
        outcome.log_category = text_member(*found, "category");
    }
    if (const auto found = result.find("total"); found != result.end() && found->is_object()) {
        outcome.score = found->value("score", 0LL);
        outcome.qsos = found->value("qsos", 0);
    }
    return true;
}

bool put_station_log(const ServeOptions& options, const std::string& station, std::string_view bytes) {
    const std::string logs = options.dir + "/logs";
    if (make_folder(logs.c_str()) != FOLDER_READY) return false;
    // A dot name, which the cross-check never reads, until it is whole. Not
    // waited for on the disk: the database holds it, and the next start
    // writes again whatever a power cut left here.
    const std::string part = logs + "/." + random_hex(8);
    if (!write_new_file(part.c_str(), bytes, false)) return false;
    if (replace_file(part.c_str(), (logs + "/" + station_file_name(station)).c_str())) return true;
    remove_name(part.c_str());
    return false;
}

bool write_latest_logs(const ServeOptions& options, Store& store) {
    std::lock_guard<std::mutex> lock(logs_mutex());
    const std::string logs = options.dir + "/logs";
    if (make_folder(logs.c_str()) != FOLDER_READY) return false;
    bool ok = true;
    std::vector<std::string> names;
    for (const Submission& latest : store.latest()) {
        const std::string name = station_file_name(latest.station);
        names.push_back(name);
        std::string now;
        if (read_small_file((logs + "/" + name).c_str(), now, latest.form.file.size()) && now == latest.form.file)
            continue;
        ok = put_station_log(options, latest.station, latest.form.file) && ok;
    }
    std::vector<FolderEntry> entries;
    if (!list_folder(logs.c_str(), entries)) return false;
    for (const FolderEntry& entry : entries) {
        if (entry.kind == ENTRY_FOLDER) continue;
        bool kept = false;
        for (const std::string& name : names) kept = kept || name == entry.name;
        if (!kept) ok = remove_name((logs + "/" + entry.name).c_str()) && ok;
    }
    return ok;
}

bool store_and_put(const ServeOptions& options, Store& store, Submission& submission) {
    std::lock_guard<std::mutex> lock(logs_mutex());
    submission.id = store.add(submission);
    if (submission.id == 0) return false;
    // The database holds it now; DIR/logs follows, and is made whole at the
    // next start or cross-check should this write fail.
    put_station_log(options, submission.station, submission.form.file);
    return true;
}

bool run_cross_check_of_logs(const ServeOptions& options) {
    std::vector<std::string> args{"-CROSS", "-Y", "-HTML"};
    args.insert(args.end(), options.run_options.begin(), options.run_options.end());
    args.push_back(options.dir + "/logs");
    return run_program(options.talloga, args, "", "", kCrossTimeoutMs) >= 0;
}

std::map<std::string, std::string> read_folder_files(const std::string& dir, std::size_t max) {
    std::map<std::string, std::string> files;
    std::vector<FolderEntry> entries;
    if (!list_folder(dir.c_str(), entries)) return files;
    for (const FolderEntry& entry : entries) {
        if (entry.kind != ENTRY_FILE || entry.name.empty() || entry.name[0] == '.') continue;
        std::string bytes;
        if (read_small_file((dir + "/" + entry.name).c_str(), bytes, max)) files[entry.name] = std::move(bytes);
    }
    return files;
}

bool publish_results(const ServeOptions& options) {
    const std::map<std::string, std::string> files = read_folder_files(options.dir + "/logs-results", kResultMax);
    if (files.empty()) return false;
    const std::string target = options.dir + "/public";
    if (make_folder(target.c_str()) != FOLDER_READY) return false;
    bool ok = true;
    for (const auto& [name, bytes] : files) {
        const std::string part = target + "/." + random_hex(8);
        if (!write_new_file(part.c_str(), bytes) || !replace_file(part.c_str(), (target + "/" + name).c_str())) {
            remove_name(part.c_str());
            ok = false;
        }
    }
    std::vector<FolderEntry> entries;
    if (list_folder(target.c_str(), entries))
        for (const FolderEntry& entry : entries)
            if (entry.kind != ENTRY_FOLDER && !files.count(entry.name)) remove_name((target + "/" + entry.name).c_str());
    return ok;
}
