#include "serve_support.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

ServerProcess::ServerProcess(const std::string& dir, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> words{TALLOGA_BINARY, "-SERVE", dir, "-PORT=0", "-EN"};
    words.insert(words.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // The lines up to the address, within 30 s.
    const std::string head = "Serving on http://127.0.0.1:";
    for (int waited = 0; waited < 300;) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) {
            ++waited;
            continue;
        }
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        console_.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = console_.find(head);
        if (at != std::string::npos && console_.find('\n', at) != std::string::npos) {
            port_ = std::atoi(console_.c_str() + at + head.size());
            break;
        }
    }
    close(out[0]);
    const std::string key_head = "Committee key (shown this once only): ";
    const std::size_t at = console_.find(key_head);
    if (at != std::string::npos) key_ = console_.substr(at + key_head.size(), 32);
}

ServerProcess::~ServerProcess() { kill_now(); }

void ServerProcess::kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

IntakeClient::IntakeClient(int port) : client_("127.0.0.1", port) {
    client_.set_connection_timeout(5);
    client_.set_read_timeout(60);
    client_.set_write_timeout(10);
}

httplib::Headers IntakeClient::headers() const {
    std::string cookies;
    if (!form_cookie.empty()) cookies += "talloga_form=" + form_cookie;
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
        const std::string value = cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
        if (cookie.rfind("talloga_form=", 0) == 0) form_cookie = value;
        if (cookie.rfind("talloga_committee=", 0) == 0) committee_cookie = value;
    }
}

httplib::Result IntakeClient::get(const std::string& path) {
    httplib::Result result = client_.Get(path.c_str(), headers());
    keep_cookies(result);
    return result;
}

std::string IntakeClient::token_of(const std::string& path) {
    const httplib::Result page = get(path);
    if (!page) return {};
    const std::string head = "name=\"token\" value=\"";
    const std::size_t at = page->body.find(head);
    if (at == std::string::npos) return {};
    return page->body.substr(at + head.size(), 64);
}

httplib::Result IntakeClient::upload(const std::vector<std::pair<std::string, std::string>>& fields) {
    httplib::MultipartFormDataItems items;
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
    return result && result->status == 303 && !committee_cookie.empty();
}

std::string receipt_location(const httplib::Result& result) {
    if (!result || result->status != 303) return {};
    return result->get_header_value("Location");
}
