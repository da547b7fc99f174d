/*
 * Starts the intake as a child process, plays the people who send it logs, and compares what was
 * acknowledged with what was kept. The port read from the server's console goes to IntakeClient,
 * where each page fetched leaves the cookie and token that the next form posted needs, so token_of
 * comes before upload. upload_from_many runs one client per thread and gathers the acknowledged
 * logs under a mutex. misses takes that list and checks it against a running server's pages, then
 * against the database and the logs folder.
 */
#include "serve_support.h"

#include "serve.h"
#include "serve_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

// A failed start does not throw: port_ stays 0, which started() reports, and console_ holds
// whatever was shown. pid_ may still be set then, for instance when the program could not be run,
// so the destructor has a process to reap.
ServerProcess::ServerProcess(const std::string& dir, const std::vector<std::string>& args, long file_size_limit) {
    StartedServer server = start_server_process(TALLOGA_BINARY, dir, args, file_size_limit);
    pid_ = server.pid;
    port_ = server.port;
    console_ = std::move(server.console);
    const std::string key_head = "Committee key (shown this once only): ";
    const std::size_t at = console_.find(key_head);
    // The key is the 32 characters after the heading. A server that shows no key leaves key_
    // empty, so a test that restarts on the same folder has to carry over the key from the first
    // start.
    if (at != std::string::npos) key_ = console_.substr(at + key_head.size(), 32);
}

ServerProcess::~ServerProcess() { kill_now(); }

void ServerProcess::kill_now() {
    // Guards more than a second call: kill with -1 would signal every process the user may signal,
    // and with 0 the whole process group of the test.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Waiting reaps the child, so the server has really ended before a test opens its database.
    // Setting pid_ to -1 afterwards lets the destructor follow an explicit kill_now without
    // touching a process id that may have been reused.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

IntakeClient::IntakeClient(int port) : client_("127.0.0.1", port) {
    // Fifty clients at once may wait for the listening queue.
    client_.set_connection_timeout(30);
    // In seconds, like the other two. When it runs out the Result holds no response, which
    // upload_from_many takes as no answer and sends again.
    client_.set_read_timeout(120);
    client_.set_write_timeout(10);
}

httplib::Headers IntakeClient::headers() const {
    std::string cookies;
    if (!form_cookie.empty()) cookies += "talloga_form=" + form_cookie;
    // Both cookies share one header, as in "talloga_form=a; talloga_committee=b"; the separator is
    // left out when the committee's stands alone.
    if (!committee_cookie.empty()) cookies += (cookies.empty() ? "" : "; ") + std::string("talloga_committee=") + committee_cookie;
    httplib::Headers h;
    if (!cookies.empty()) h.emplace("Cookie", cookies);
    return h;
}

void IntakeClient::keep_cookies(const httplib::Result& result) {
    if (!result) return;
    const std::size_t count = result->get_header_value_count("Set-Cookie");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string cookie = result->get_header_value("Set-Cookie", i);
        // For "talloga_form=abc; Path=/" the equals sign is at 12 and the semicolon at 16, so 16 -
        // 12 - 1 = 3 characters are taken. Without a semicolon the length is huge and substr stops
        // at the end.
        const std::string value = cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
        if (cookie.rfind("talloga_form=", 0) == 0) form_cookie = value;
        if (cookie.rfind("talloga_committee=", 0) == 0) committee_cookie = value;
    }
}

// Why a request got no answer the client could use.
std::string failure_of(const httplib::Result& result) {
    if (!result) return "no answer: " + httplib::to_string(result.error());
    return "status " + std::to_string(result->status);
}

httplib::Result IntakeClient::get(const std::string& path) {
    httplib::Result result = client_.Get(path.c_str(), headers());
    keep_cookies(result);
    // Set after a good answer too, so a page that came with status 200 but held no token is still
    // described.
    last_failure = failure_of(result);
    return result;
}

std::string IntakeClient::token_of(const std::string& path) {
    const httplib::Result page = get(path);
    if (!page) return {};
    const std::string head = "name=\"token\" value=\"";
    const std::size_t at = page->body.find(head);
    if (at == std::string::npos) return {};
    // The token is the 64 characters after the field's opening quote. It belongs to the form
    // cookie that get has just kept, and has to be posted by the same client.
    return page->body.substr(at + head.size(), 64);
}

httplib::Result IntakeClient::upload(const std::vector<std::pair<std::string, std::string>>& fields) {
    httplib::MultipartFormDataItems items;
    // The form's list always sends a category: CA, unless the fields name one.
    bool category = false;
    for (const auto& field : fields) category = category || field.first == "category";
    if (!category) items.push_back({"category", "CA", "", ""});
    // A file name is what makes a part of the form a file, so only "log" gets one.
    for (const auto& [name, value] : fields)
        items.push_back({name, value, name == "log" ? "LOG.TXT" : "", name == "log" ? "text/plain" : ""});
    httplib::Result result = client_.Post("/upload?lang=en", headers(), items);
    keep_cookies(result);
    return result;
}

httplib::Result IntakeClient::post_form(const std::string& path, const httplib::Params& params) {
    httplib::Result result = client_.Post(path.c_str(), headers(), params);
    keep_cookies(result);
    return result;
}

bool IntakeClient::sign_in(const std::string& key) {
    const std::string token = token_of("/committee?lang=en");
    const httplib::Result result = post_form("/committee/sign-in?lang=en", {{"token", token}, {"key", key}});
    // A 303 alone is not enough: post_form must also have kept a committee cookie, which the later
    // GETs send.
    return result && result->status == 303 && !committee_cookie.empty();
}

std::string receipt_location(const httplib::Result& result) {
    if (!result || result->status != 303) return {};
    return result->get_header_value("Location");
}

std::vector<SentLog> upload_from_many(int port, int clients, int each, std::vector<std::string>* stops) {
    std::vector<SentLog> sent;
    std::mutex sent_mutex;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            IntakeClient client(port);
            // Takes the mutex itself, so it must not be called while sent_mutex is held.
            const auto stop = [&](const std::string& why) {
                std::lock_guard<std::mutex> lock(sent_mutex);
                if (stops) stops->push_back("client " + std::to_string(c) + " stopped at " + why);
            };
            const std::string token = client.token_of("/?lang=en");
            if (token.empty()) return stop("the form, " + client.last_failure);
            for (int n = 0; n < each; ++n) {
                // Two stations a client, so that each also supersedes its own.
                const int station_number = c * 2 + n % 2;
                // Client 3's upload 5 has number 3 * 2 + 1 = 7 and goes to JA1AH; client 49
                // reaches 99, JA1DV. Two letters last for 676 stations, thus 338 clients.
                const std::string station = std::string("JA1") + static_cast<char>('A' + station_number / 26) +
                                            static_cast<char>('A' + station_number % 26);
                const std::string mark = " upload " + std::to_string(c) + "-" + std::to_string(n);
                const std::string log = log_header(71) + qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1", mark) +
                                        "\n" + qso_line(NARROW, "2200", "JA2AAA", "AC", "14", "1") + "\n";
                // A request that got no answer at all is sent again, as a
                // person would, twice at most; an answer is never retried.
                httplib::Result answer = client.upload({{"token", token}, {"call", station}, {"log", log}});
                // A try whose answer was lost may have been stored all the same, so the database
                // can hold more submissions than are returned here.
                for (int again = 0; again < 2 && !answer; ++again) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    answer = client.upload({{"token", token}, {"call", station}, {"log", log}});
                }
                const std::string receipt = receipt_location(answer);
                if (receipt.rfind("/receipt/", 0) != 0)
                    return stop("upload " + std::to_string(n) + ", " + failure_of(answer));
                std::lock_guard<std::mutex> lock(sent_mutex);
                // "/receipt/" is 9 characters long, and atoll reads the number after it up to the
                // first character that is no digit.
                sent.push_back({std::atoll(receipt.c_str() + 9), station, log});
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    return sent;
}

std::vector<std::string> misses(const std::string& dir, int port, const std::string& key,
                                const std::vector<SentLog>& sent) {
    std::vector<std::string> found;
    IntakeClient client(port);
    if (!client.sign_in(key)) return {"the key was not taken"};
    std::map<std::string, const SentLog*> latest;
    for (const SentLog& log : sent) {
        const httplib::Result stored = client.get("/committee/log/" + std::to_string(log.id));
        if (!stored || stored->status != 200 || stored->body != log.bytes)
            found.push_back("submission " + std::to_string(log.id) + " is not what was sent");
        const SentLog*& last = latest[log.station];
        // The list is in no order, so the highest number decides, not the last one seen.
        if (!last || last->id < log.id) last = &log;
    }
    // DIR/logs holds each station's latest in the database, which may be a
    // later one stored as the server was ended before its receipt went out.
    Store store;
    std::string error;
    if (!store.open(dir + "/talloga.sqlite3", error)) return {"the database does not open: " + error};
    std::map<std::string, long long> latest_stored;
    for (const Submission& row : store.latest()) {
        latest_stored[row.station] = row.id;
        if (read_file(dir + "/logs/" + station_file_name(row.station)) != row.form.file)
            found.push_back("logs/" + row.station + ".txt is not submission " + std::to_string(row.id));
    }
    // A station absent from the database reads as 0 here and counts as older. With 12
    // acknowledged, a stored 15 passes and a stored 9 is a miss.
    for (const auto& [station, log] : latest)
        if (latest_stored[station] < log->id) found.push_back(station + "'s latest is older than " + std::to_string(log->id));
    return found;
}
