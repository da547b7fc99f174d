// The server: the entrant's pages, the committee's pages, and each
// connection read within a whole-request time limit of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "check.h"
#include "contest.h"
#include "platform.h"
#include "report.h"
#include "serve.h"
#include "texts.h"

namespace {

constexpr long long kRequestMs = 30000;   // a whole request, from its first byte to its last
constexpr long long kResponseMs = 300000; // the check and the answer, after that
constexpr int kPollMs = 5000;             // one read or write
constexpr std::size_t kFieldsRoom = 64 * 1024;  // the form's other fields, beside the log
// The largest result file that send_listed_file will read into memory, 256 MiB.
constexpr std::size_t kResultMax = std::size_t{256} << 20;
// Twelve hours, 43200 seconds, counted from signing in. Using the session does not extend it.
constexpr long long kSessionSeconds = 12 * 3600;

long long clock_now_ms() { return clock_ms(); }

// A connection's socket, read and written within the time the server
// gives a request: cut off when the whole request has not come by then,
// however slowly its bytes trickle in.
class TimedStream : public httplib::Stream {
public:
    // The limit is one fixed moment set when the stream is made, not a timeout renewed by each
    // read. That is what stops a client that sends a byte now and then.
    explicit TimedStream(int sock) : sock_(sock), until_(clock_now_ms() + kRequestMs) {}
    // The request is in: from now on the answer has its own time.
    void request_read() { until_ = clock_now_ms() + kResponseMs; }
    bool is_readable() const override { return wait(POLLIN); }
    bool is_writable() const override { return wait(POLLOUT); }
    // Returns -1 when the time is up or nothing came, and 0 when the client has closed its side. A
    // recv broken off by a signal is simply repeated.
    ssize_t read(char* ptr, size_t size) override {
        if (!wait(POLLIN)) return -1;
        ssize_t n;
        do n = recv(sock_, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!wait(POLLOUT)) return -1;
        ssize_t n;
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return. Without it,
        // SIGPIPE would by default end the whole server.
        do n = send(sock_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    socket_t socket() const override { return sock_; }
    // Tells process_and_close_socket whether the connection has used up its time, under whichever
    // limit is in force by then.
    bool timed_out() const { return clock_now_ms() >= until_; }

private:
    // Waits for the shorter of the time left and kPollMs. With 20000 ms left, it gives up after
    // 5000 ms of silence; with 2000 ms left, after 2000. After a signal the time left is worked
    // out afresh, so interruptions cannot lengthen the wait.
    bool wait(short events) const {
        for (;;) {
            const long long left = until_ - clock_now_ms();
            if (left <= 0) return false;
            pollfd fd{sock_, events, 0};
            const int n = poll(&fd, 1, static_cast<int>(left < kPollMs ? left : kPollMs));
            if (n < 0 && errno == EINTR) continue;
            // An error or a hang-up also makes poll return more than 0; the recv or send that
            // follows then reports it.
            return n > 0;
        }
    }
    // When the socket gives no address, ip and port keep what the caller put in them. For a family
    // other than the two below, ip becomes empty and port is left alone.
    void address(bool local, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t size = sizeof addr;
        auto* any = reinterpret_cast<sockaddr*>(&addr);
        if ((local ? getsockname(sock_, any, &size) : getpeername(sock_, any, &size)) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    // Borrowed: process_and_close_socket closes it, not this class.
    int sock_;
    // A moment on the clock of clock_now_ms, in milliseconds, not a duration.
    long long until_;
};

// Lets a handler, which is given only the request and the response, reach its connection's stream.
// One per thread is enough, because a pool thread serves one connection at a time and runs the
// handler itself.
thread_local TimedStream* current_stream = nullptr;

// Called first by every handler: the request has been read whole.
void request_read() {
    // Without this, an upload that took 20 of its 30 seconds would leave only 10 for checking the
    // log and writing the answer, since the stream refuses to write once its time is over.
    if (current_stream) current_stream->request_read();
}

// One request a connection, each within its time.
class IntakeServer : public httplib::Server {
private:
    // Runs on a pool thread and holds it until the socket is closed. The stream lives on this
    // call's stack, so current_stream is cleared again before the function goes on to drain and
    // close.
    bool process_and_close_socket(socket_t sock) override {
        TimedStream stream(sock);
        current_stream = &stream;
        bool closed = false;
        // The true tells the library to close after this request, which agrees with the keep-alive
        // count of 1 set in serve.
        const bool ok = process_request(stream, true, closed, nullptr);
        current_stream = nullptr;
        // What the client still sends (the rest of a refused upload) is
        // read and dropped for a moment, so that it sees the answer.
        shutdown(sock, SHUT_WR);
        // Closing a socket with unread data can make TCP send a reset, and the client may then
        // lose the answer. A connection that has already run out of time gets no such extra
        // second.
        if (!stream.timed_out()) {
            char sink[1 << 14];
            const long long until = clock_now_ms() + 1000;
            std::size_t dropped = 0;
            // Three limits end the draining: 64 MiB dropped, one second in all, or 200 ms with
            // nothing arriving.
            while (dropped < (std::size_t{64} << 20) && clock_now_ms() < until) {
                pollfd fd{sock, POLLIN, 0};
                if (poll(&fd, 1, 200) <= 0) break;
                const ssize_t n = recv(sock, sink, sizeof sink, 0);
                if (n <= 0) break;
                dropped += static_cast<std::size_t>(n);
            }
        }
        close(sock);
        return ok;
    }
};

// ---- what every page shares

struct Lang {
    // False means Japanese, the language used when a request states no preference.
    bool en;
    std::string_view say(const ConsoleText& text) const { return en ? text.en : text.utf8; }
    // Holds no leading "?" or "&"; whoever builds the address adds the right one.
    std::string query() const { return en ? "lang=en" : "lang=ja"; }
};

// The language a request asks for: ?lang=, else the first of Accept-Language
// that is Japanese or English, else Japanese.
Lang language_of(const httplib::Request& req) {
    // An explicit lang= wins over the header, so the links that carry it keep the chosen language
    // from page to page. Any other value is ignored.
    const std::string lang = req.get_param_value("lang");
    if (lang == "en") return {true};
    if (lang == "ja") return {false};
    const std::string accept = req.get_header_value("Accept-Language");
    // Below every real weight, so the first Japanese or English item is taken whatever its q.
    double best_q = -1;
    bool en = false;
    std::size_t at = 0;
    while (at <= accept.size()) {
        std::size_t end = accept.find(',', at);
        if (end == std::string::npos) end = accept.size();
        std::string item = accept.substr(at, end - at);
        // Moved on before the continue below, so an empty item cannot hold up the loop. At the
        // last item this becomes size + 1, which ends it.
        at = end + 1;
        // An item without q= weighs 1. For "fr, en;q=0.5, ja;q=0.8", French is passed over,
        // English is taken at 0.5 and Japanese then replaces it at 0.8.
        double q = 1;
        if (const std::size_t semi = item.find(';'); semi != std::string::npos) {
            const std::size_t qat = item.find("q=", semi);
            if (qat != std::string::npos) q = std::atof(item.c_str() + qat + 2);
            item.erase(semi);
        }
        const std::size_t first = item.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        // Only the first two letters count, so en-US is read as English.
        const std::string tag = item.substr(first, 2);
        const bool is_en = tag == "en" || tag == "EN";
        const bool is_ja = tag == "ja" || tag == "JA";
        // The strict comparison lets the earlier of two equal weights stand.
        if ((is_en || is_ja) && q > best_q) {
            best_q = q;
            en = is_en;
        }
    }
    return {en};
}

// Gives the first cookie of that name, or an empty string when there is none. The callers check
// the value's shape with is_hex or leave it to the token check.
std::string cookie_value(const httplib::Request& req, std::string_view name) {
    const std::string cookies = req.get_header_value("Cookie");
    std::size_t at = 0;
    while (at < cookies.size()) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        std::string_view item(cookies.data() + at, end - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        // The length test keeps the index of the "=" inside the item, and the "=" test stops a
        // longer name that merely begins with this one from matching.
        if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=')
            return std::string(item.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

// Capital letters are refused. The size must match exactly, so an empty cookie or token fails
// here.
bool is_hex(std::string_view text, std::size_t size) {
    if (text.size() != size) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The headers of every answer: nothing runs on the pages, nothing leaves
// them but to this server, and no address is told to another site.
void secure_headers(httplib::Response& res) {
    // With default-src 'none' no script is allowed. Inline styles are, which the receipt's iframe
    // needs for its style attribute. The two frame rules let the receipt page show its check page,
    // but only within this server.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'self'; "
                   "frame-src 'self'; frame-ancestors 'self'; base-uri 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    // Receipts and the committee's pages carry tokens and entrants' details, so browsers are told
    // to keep no copy.
    res.set_header("Cache-Control", "no-store");
}

struct Page {
    // Must stay declared before html: members are built in this order, and html is handed out in
    // the constructor.
    std::string out;
    HtmlWriter html;
    Lang lang;
    // Leaves body open. The caller adds the content and closes what it opened, then finish
    // completes the document.
    Page(Lang l, std::string_view title) : html(out, l.en ? "en" : "ja"), lang(l) {
        write_page_head(html, title);
        html.open("body");
    }
    std::string_view say(const ConsoleText& text) const { return lang.say(text); }
    void link(std::string_view href, std::string_view text) { html.leaf("a", {{"href", std::string(href)}}, text); }
    // The header: the page's heading and the switch to the same page in the
    // other language (its address ends in "?" or "&"); then the main part.
    void heading(std::string_view h1, const std::string& address) {
        // Closes the header but leaves main open, so each page that calls this needs one more
        // close of its own just before finish.
        html.open("header");
        html.leaf("h1", h1);
        html.open("p");
        // The address is joined as it stands: "/list?" becomes "/list?lang=ja".
        if (lang.en) link(address + "lang=ja", "日本語");
        else link(address + "lang=en", "English");
        html.close();
        html.close();
        html.open("main");
    }
    // Moves the text out, so it is the last call made on a page.
    std::string finish() {
        write_page_footer(html);
        html.finish();
        return std::move(out);
    }
};

// The usual way out for a page. The headers are added here, and so the handlers that answer with a
// redirect or a file call secure_headers themselves.
void send_page(httplib::Response& res, int status, std::string body) {
    res.status = status;
    secure_headers(res);
    res.set_content(std::move(body), "text/html; charset=utf-8");
}

// Copies the view into a string so that it can be joined with + to other text.
std::string say_at(const Lang& lang, const ConsoleText& text) { return std::string(lang.say(text)); }

// ---- the server's state

struct Intake {
    // A reference, like store: both must outlive the server's run, as they do in serve.
    const ServeOptions& options;
    Store& store;
    // Makes and checks the tokens in the forms. A token is good only together with the cookie it
    // was made for.
    FormTokens tokens;
    std::vector<FormCategory> categories;
    std::string contest_title;
    // Guards sessions, which handlers on different pool threads read, add to and erase from.
    std::mutex sessions_mutex;
    std::map<std::string, long long> sessions;  // hash of a committee cookie, and when it ends
    // Held for a whole cross-check or publishing, apart from sessions_mutex, so other requests can
    // still check their sessions during a long run.
    std::mutex cross_mutex;
    // Set in serve before the server listens and only read after that, so it needs no lock.
    std::string committee_key_hash;

    // The deadline's own second already counts as past. Without a deadline the form stays open.
    bool deadline_passed() const {
        return options.deadline_given && static_cast<long long>(std::time(nullptr)) >= options.deadline;
    }
};

// Opens the header and main itself instead of calling heading, so an error page has no language
// switch. Its non-empty body is also what makes on_error in serve leave it alone.
void error_page(httplib::Response& res, const Lang& lang, int status, const ConsoleText& why) {
    Page page(lang, say_at(lang, texts::kServeErrorTitle));
    page.html.open("header");
    page.html.leaf("h1", page.say(texts::kServeErrorTitle));
    page.html.close();
    page.html.open("main");
    page.html.leaf("p", {{"class", "warn"}}, page.say(why));
    page.html.open("p");
    page.link("/?" + lang.query(), page.say(texts::kServeBack));
    page.html.close();
    page.html.close();
    send_page(res, status, page.finish());
}

// The cookie a form's token is bound to: the browser's, or a new one.
std::string form_cookie(const httplib::Request& req, httplib::Response& res) {
    // A well-formed cookie is kept, so forms open in several tabs go on sharing one cookie and
    // their tokens stay good. Anything else is replaced by 32 fresh hex digits.
    std::string cookie = cookie_value(req, "talloga_form");
    if (!is_hex(cookie, 32)) {
        cookie = random_hex(16);
        res.set_header("Set-Cookie", "talloga_form=" + cookie + "; Path=/; HttpOnly; SameSite=Strict");
    }
    return cookie;
}

// Takes the cookie from form_cookie's result, not from the request: on a first visit the request
// has none, and the token must match the one just being set.
void hidden_token(Page& page, const Intake& intake, const std::string& cookie) {
    page.html.empty("input", {{"type", "hidden"}, {"name", "token"}, {"value", intake.tokens.token_for(cookie)}});
}

// The input sits inside its label, which ties the two together without a for attribute.
void field(Page& page, const ConsoleText& label, HtmlAttrs input) {
    page.html.open("p");
    page.html.open("label");
    page.html.text(page.say(label));
    page.html.text(" ");
    page.html.empty("input", input);
    page.html.close();
    page.html.close();
}

// ---- the entrant's pages

void form_page(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    const Lang lang = language_of(req);
    // Called before the form is written, because the token in it depends on this value.
    const std::string cookie = form_cookie(req, res);
    Page page(lang, say_at(lang, texts::kServeFormTitle) + " - " + intake.contest_title);
    page.heading(say_at(lang, texts::kServeFormTitle) + " - " + intake.contest_title, "/?");
    if (intake.options.deadline_given) {
        page.html.open("dl", {{"class", "facts"}});
        page.html.open("div");
        page.html.leaf("dt", page.say(texts::kServeDeadline));
        page.html.leaf("dd", jst_text(intake.options.deadline).substr(0, 16));
        page.html.close();
        page.html.close();
    }
    // Only hides the form. A page opened before the deadline can still be sent after it, so upload
    // tests the deadline again.
    if (intake.deadline_passed()) {
        page.html.leaf("p", {{"class", "warn"}, {"id", "deadline-passed"}}, page.say(texts::kServeDeadlinePassed));
    } else {
        // The multipart encoding is what makes the browser send the file's content. It also
        // decides how upload reads the fields, through form_text.
        page.html.open("form", {{"method", "post"}, {"action", "/upload?" + lang.query()},
                                {"enctype", "multipart/form-data"}});
        hidden_token(page, intake, cookie);
        field(page, texts::kServeLogFile, {{"type", "file"}, {"name", "log"}, {"id", "log"}, {"required", "required"}});
        // The maxlength values here only guide the browser. The limits that count are those in
        // check_form, where the call may have 40 bytes before its spaces are taken out.
        field(page, texts::kServeCall, {{"name", "call"}, {"id", "call"}, {"required", "required"},
                                        {"maxlength", "15"}, {"autocapitalize", "characters"}});
        // Without categories no field is sent, form_text gives an empty string, and check_form
        // accepts exactly that.
        if (!intake.categories.empty()) {
            page.html.open("p");
            page.html.open("label");
            page.html.text(page.say(texts::kPageCategory));
            page.html.text(" ");
            page.html.open("select", {{"name", "category"}, {"id", "category"}});
            for (const FormCategory& category : intake.categories)
                page.html.leaf("option", {{"value", category.code}},
                               category.code + " " + (lang.en ? category.name_en : category.name_ja));
            page.html.close();
            page.html.close();
            page.html.close();
        }
        field(page, texts::kServeName, {{"name", "name"}, {"id", "name"}, {"maxlength", "200"}});
        field(page, texts::kServeEmail, {{"type", "email"}, {"name", "email"}, {"id", "email"}, {"maxlength", "200"}});
        page.html.open("p");
        page.html.open("label");
        page.html.text(page.say(texts::kServeRemark));
        page.html.text(" ");
        page.html.leaf("textarea", {{"name", "remark"}, {"id", "remark"}, {"maxlength", "2000"}, {"rows", "3"}}, "");
        page.html.close();
        page.html.close();
        page.html.open("p");
        page.html.leaf("button", {{"type", "submit"}, {"id", "submit"}}, page.say(texts::kServeSubmit));
        page.html.close();
        page.html.close();
    }
    page.html.open("p");
    page.link("/list?" + lang.query(), page.say(texts::kServeListTitle));
    page.html.close();
    // Closes the main element that heading opened.
    page.html.close();
    send_page(res, 200, page.finish());
}

const ConsoleText& form_problem_text(FormProblem problem) {
    switch (problem) {
    case FormProblem::NO_FILE: return texts::kServeNoFile;
    case FormProblem::TOO_LARGE: return texts::kServeTooLarge;
    case FormProblem::NO_CALL: return texts::kServeNoCall;
    case FormProblem::BAD_CALL: return texts::kServeBadCall;
    case FormProblem::BAD_CATEGORY: return texts::kServeBadCategory;
    // Both leave the switch for the text below. upload never asks for NONE, since it calls this
    // only when there is a problem.
    case FormProblem::BAD_TEXT: case FormProblem::NONE: break;
    }
    return texts::kServeBadText;
}

// The library keeps the parts of a multipart form as files, plain fields included, so they are not
// found among the parameters. A missing field reads as empty.
std::string form_text(const httplib::Request& req, const char* name) {
    return req.has_file(name) ? req.get_file_value(name).content : std::string();
}

// Goes from the cheap refusals to the costly work: deadline, token, fields, the check of the log,
// then the store. Nothing is stored unless all of them pass.
void upload(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    const Lang lang = language_of(req);
    if (intake.deadline_passed()) return error_page(res, lang, 403, texts::kServeDeadlinePassed);
    // The cookie and the token must both come back. Another site can make a browser send a form
    // here, but it cannot read the token that belongs to the cookie.
    if (!intake.tokens.valid(cookie_value(req, "talloga_form"), form_text(req, "token")))
        return error_page(res, lang, 403, texts::kServeBadToken);
    Submission submission;
    UploadForm& form = submission.form;
    form.call = form_text(req, "call");
    form.category = form_text(req, "category");
    form.name = form_text(req, "name");
    form.email = form_text(req, "email");
    form.remark = form_text(req, "remark");
    form.has_file = req.has_file("log");
    if (form.has_file) form.file = req.get_file_value("log").content;
    // Also puts the form in order: form.call is in capitals without spaces from here on, and the
    // check and the station below rely on that.
    const FormProblem problem = check_form(form, intake.categories, intake.options.max_log);
    if (problem != FormProblem::NONE)
        return error_page(res, lang, problem == FormProblem::TOO_LARGE ? 413 : 400, form_problem_text(problem));

    CheckOutcome outcome;
    // A false return means the check itself could not be done, hence 503. A file that was checked
    // and is no log is the entrant's matter and gets 400.
    if (!check_log_bytes(intake.options, form.file, form.call, lang.en, outcome))
        return error_page(res, lang, 503, texts::kServeStoreFailed);
    if (!outcome.is_log) return error_page(res, lang, 400, texts::kServeNotLog);

    // Brought to the same shape as the form's call, so the two can be compared.
    // submission.log_call keeps the log's own spelling.
    std::string log_call;
    for (char c : outcome.log_call)
        if (c != ' ') log_call += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    submission.received = static_cast<long long>(std::time(nullptr));
    // The log's call wins when it is valid. A log with ja1abc/1 and a form with JA1ABC give the
    // station JA1ABC/1; a log without a usable call gives JA1ABC.
    submission.station = is_call(log_call) ? log_call : form.call;
    submission.log_call = outcome.log_call;
    submission.log_category = outcome.log_category;
    submission.format = outcome.format;
    submission.score = outcome.score;
    submission.qsos = outcome.qsos;
    submission.result_json = std::move(outcome.result_json);
    submission.page_html = std::move(outcome.page_html);
    // The receipt itself goes only into the redirect's address, and the store gets its hash. The
    // server therefore cannot show an entrant a lost receipt again.
    const std::string receipt = random_hex(16);
    submission.receipt_hash = key_hash(receipt);
    if (!store_and_put(intake.options, intake.store, submission))
        return error_page(res, lang, 503, texts::kServeStoreFailed);
    // With 303 the browser fetches the receipt by GET, so reloading that page does not send the
    // log a second time. The submission's id is read only after store_and_put has succeeded.
    res.status = 303;
    secure_headers(res);
    res.set_header("Location", "/receipt/" + std::to_string(submission.id) + "?t=" + receipt + "&" + lang.query());
}

// The submission a receipt's address names, when its token is right.
bool receipt_submission(Intake& intake, const httplib::Request& req, Submission& submission) {
    // A missing submission and a wrong token both give false, and both callers answer with the
    // same 404, so the reply does not tell which numbers exist.
    const std::string token = req.get_param_value("t");
    if (!is_hex(token, 32)) return false;
    const std::string number = req.matches[1];
    // The route lets through digits only, but any number of them. Fifteen always fit a long long,
    // so stoll cannot throw for being out of range.
    if (number.size() > 15) return false;
    if (!intake.store.get(std::stoll(number), submission)) return false;
    return same_secret(key_hash(token), submission.receipt_hash);
}

// Writes one term and its value, and needs an open dl around it. Without an id the value gets no
// id attribute.
void fact(Page& page, std::string_view label, std::string_view value, std::string_view id = {}) {
    page.html.open("div");
    page.html.leaf("dt", label);
    if (id.empty()) page.html.leaf("dd", value);
    else page.html.leaf("dd", {{"id", std::string(id)}}, value);
    page.html.close();
}

void receipt_page(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    const Lang lang = language_of(req);
    Submission s;
    if (!receipt_submission(intake, req, s)) return error_page(res, lang, 404, texts::kServeNotFound);
    // Already proved right by receipt_submission, so it can be put back into the page's own
    // addresses.
    const std::string token = req.get_param_value("t");
    const std::string self = "/receipt/" + std::to_string(s.id);
    Page page(lang, say_at(lang, texts::kServeReceiptTitle) + " " + std::to_string(s.id));
    // The token is part of the address, since the page in the other language has to pass the same
    // test.
    page.heading(say_at(lang, texts::kServeReceiptTitle) + " - " + intake.contest_title, self + "?t=" + token + "&");
    page.html.open("dl", {{"class", "facts"}});
    fact(page, page.say(texts::kServeNumber), std::to_string(s.id), "number");
    fact(page, page.say(texts::kServeReceived), jst_text(s.received));
    fact(page, page.say(texts::kServeStation), s.station, "station");
    if (s.station != s.form.call) fact(page, page.say(texts::kServeFormCall), s.form.call);
    // Only a category the log states, and that puts it in one of the
    // contest's, is compared with the form's.
    const CategoryRule* log_rule =
        s.log_category.empty() ? nullptr
                               : category_of_log(form_rules(intake.options.settings), s.log_category,
                                                 s.format == "cabrillo" ? STATED_CABRILLO : STATED_CODE,
                                                 entrant_class(s.station));
    // Shows the log's category if it states one, else the form's. A log that states X and falls
    // under the contest's A is shown as A (X).
    std::string category = s.log_category.empty() ? s.form.category : s.log_category;
    if (log_rule && log_rule->code != s.log_category) category = log_rule->code + " (" + s.log_category + ")";
    fact(page, page.say(texts::kPageCategory), category);
    // Needs a category on both sides. If the log's text fits none of the contest's categories,
    // there is no rule to compare and so no warning.
    const bool category_differs = log_rule && !s.form.category.empty() && log_rule->code != s.form.category;
    if (category_differs) fact(page, page.say(texts::kServeFormCategory), s.form.category);
    fact(page, page.say(texts::kPageFormat), s.format, "format");
    fact(page, page.say(texts::kPageScore), std::to_string(s.score), "score");
    page.html.close();
    if (s.station != s.form.call)
        page.html.leaf("p", {{"class", "warn"}, {"id", "call-differs"}}, page.say(texts::kServeCallDiffers));
    if (category_differs)
        page.html.leaf("p", {{"class", "warn"}, {"id", "category-differs"}}, page.say(texts::kServeCategoryDiffers));
    page.html.leaf("p", page.say(texts::kServeKeepReceipt));
    // The single run's own page, as LOG.html shows it.
    page.html.leaf("iframe", {{"src", self + "/check?t=" + token}, {"title", say_at(lang, texts::kPageLog)},
                              {"id", "check"}, {"style", "width:100%;height:70vh;border:1px solid #ddd"}},
                   "");
    page.html.open("p");
    page.link("/?" + lang.query(), page.say(texts::kServeBack));
    page.html.text(" ");
    page.link("/list?" + lang.query(), page.say(texts::kServeListTitle));
    page.html.close();
    page.html.close();
    send_page(res, 200, page.finish());
}

// Serves the stored check page for the receipt's iframe. It is a request of its own, so the token
// is tested again here.
void receipt_check(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    Submission s;
    if (!receipt_submission(intake, req, s)) return error_page(res, language_of(req), 404, texts::kServeNotFound);
    send_page(res, 200, std::move(s.page_html));
}

void list_page(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    const Lang lang = language_of(req);
    Page page(lang, say_at(lang, texts::kServeListTitle) + " - " + intake.contest_title);
    page.heading(say_at(lang, texts::kServeListTitle) + " - " + intake.contest_title, "/list?");
    // Only the station, category and time of each row are written below; this page has no login.
    const std::vector<ListedSubmission> rows = intake.store.public_list();
    if (rows.empty()) {
        page.html.leaf("p", page.say(texts::kServeNoneYet));
    } else {
        page.html.open("div", {{"class", "scroll"}});
        page.html.open("table", {{"class", "findings"}, {"id", "received"}});
        page.html.open("thead");
        page.html.open("tr");
        page.html.leaf("th", page.say(texts::kServeCall));
        page.html.leaf("th", page.say(texts::kPageCategory));
        page.html.leaf("th", page.say(texts::kServeReceived));
        page.html.close();
        page.html.close();
        page.html.open("tbody");
        for (const ListedSubmission& row : rows) {
            page.html.open("tr");
            page.html.leaf("td", row.station);
            page.html.leaf("td", row.category);
            page.html.leaf("td", jst_text(row.received));
            page.html.close();
        }
        page.html.close();
        page.html.close();
        page.html.close();
    }
    page.html.open("p");
    // The link appears only once there is an index page in the public folder to open.
    if (path_exists((intake.options.dir + "/public/index.html").c_str())) {
        page.link("/public/index.html", page.say(texts::kServePublicResults));
        page.html.text(" ");
    }
    page.link("/?" + lang.query(), page.say(texts::kServeBack));
    page.html.close();
    page.html.close();
    send_page(res, 200, page.finish());
}

// ---- files of a folder, by a name that the folder lists

const char* content_type_of(const std::string& name) {
    // Judges by the text from the last dot, in lower case only. Any other ending, or none, is sent
    // as plain text.
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".json") return "application/json";
    if (ext == ".csv") return "text/csv; charset=utf-8";
    return "text/plain; charset=utf-8";
}

// The file of the folder that the request names: found among the names the
// folder lists, so that the request's text never becomes a path.
bool send_listed_file(const std::string& dir, const std::string& wanted, httplib::Response& res) {
    // On false the response has not been touched, so the caller can still put its own error page
    // in it.
    std::vector<FolderEntry> entries;
    if (!list_folder(dir.c_str(), entries)) return false;
    for (const FolderEntry& entry : entries) {
        // Folders and names that begin with a dot are passed over, even when the request spells
        // them exactly.
        if (entry.kind != ENTRY_FILE || entry.name.empty() || entry.name[0] == '.' || entry.name != wanted) continue;
        std::string bytes;
        if (!read_small_file((dir + "/" + entry.name).c_str(), bytes, kResultMax)) return false;
        res.status = 200;
        secure_headers(res);
        res.set_content(std::move(bytes), content_type_of(entry.name));
        return true;
    }
    return false;
}

void public_file(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    std::string name = req.matches[1];
    // The route allows an empty name, so /public/ opens the index.
    if (name.empty()) name = "index.html";
    if (!send_listed_file(intake.options.dir + "/public", name, res))
        error_page(res, language_of(req), 404, texts::kServeNotFound);
}

// ---- the committee's pages

std::string session_cookie(const httplib::Request& req) { return cookie_value(req, "talloga_committee"); }

// Looks up the hash of the cookie, since the map never holds the cookie itself. A session whose
// end has passed is erased when its cookie is next shown.
bool signed_in(Intake& intake, const httplib::Request& req) {
    const std::string cookie = session_cookie(req);
    if (!is_hex(cookie, 64)) return false;
    const std::string hash = key_hash(cookie);
    // Held to the end of the function, because found points into the map and another thread could
    // erase that entry.
    std::lock_guard<std::mutex> lock(intake.sessions_mutex);
    const auto found = intake.sessions.find(hash);
    if (found == intake.sessions.end()) return false;
    if (found->second < static_cast<long long>(std::time(nullptr))) {
        intake.sessions.erase(found);
        return false;
    }
    return true;
}

// A committee form's token is bound to the session's cookie.
bool committee_post_ok(Intake& intake, const httplib::Request& req) {
    // The session is tested first, so the cookie is known to have 64 digits. Its first 32 are what
    // committee_button made the token from, and the two places must take the same part.
    return signed_in(intake, req) && intake.tokens.valid(session_cookie(req).substr(0, 32), req.get_param_value("token"));
}

// No session exists yet, so the token is bound to the same cookie as the entrant's form. Both
// callers have already called request_read.
void sign_in_page(Intake& intake, const httplib::Request& req, httplib::Response& res, bool wrong) {
    const Lang lang = language_of(req);
    const std::string cookie = form_cookie(req, res);
    Page page(lang, say_at(lang, texts::kServeCommittee));
    page.heading(say_at(lang, texts::kServeCommittee) + " - " + intake.contest_title, "/committee?");
    if (wrong) page.html.leaf("p", {{"class", "warn"}, {"id", "wrong-key"}}, page.say(texts::kServeBadKey));
    page.html.open("form", {{"method", "post"}, {"action", "/committee/sign-in?" + lang.query()}});
    hidden_token(page, intake, cookie);
    field(page, texts::kServeKey, {{"type", "password"}, {"name", "key"}, {"id", "key"}, {"autocomplete", "off"}});
    page.html.open("p");
    page.html.leaf("button", {{"type", "submit"}, {"id", "sign-in"}}, page.say(texts::kServeSignIn));
    page.html.close();
    page.html.close();
    page.html.close();
    // The form is the same either way; only a wrong key gives 403.
    send_page(res, wrong ? 403 : 200, page.finish());
}

void sign_in(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    // This form is not multipart, so its fields are read as parameters and not through form_text.
    if (!intake.tokens.valid(cookie_value(req, "talloga_form"), req.get_param_value("token")))
        return error_page(res, language_of(req), 403, texts::kServeBadToken);
    // Hashes are compared because only the key's hash is kept.
    if (!same_secret(key_hash(req.get_param_value("key")), intake.committee_key_hash))
        return sign_in_page(intake, req, res, true);
    // Gives 64 hex digits, the length signed_in asks for. A new cookie is made at every sign-in,
    // so several people can be signed in at once.
    const std::string cookie = random_hex(32);
    {
        std::lock_guard<std::mutex> lock(intake.sessions_mutex);
        intake.sessions[key_hash(cookie)] = static_cast<long long>(std::time(nullptr)) + kSessionSeconds;
    }
    res.status = 303;
    secure_headers(res);
    // The path keeps the browser from sending this cookie with the entrant's pages. HttpOnly hides
    // it from scripts, and SameSite=Strict from requests that begin on other sites.
    res.set_header("Set-Cookie", "talloga_committee=" + cookie + "; Path=/committee; HttpOnly; SameSite=Strict");
    res.set_header("Location", "/committee?" + language_of(req).query());
}

// Each button is a small form of its own, as these actions change things and so go by POST with a
// token. Call it only for a request that signed_in has accepted.
void committee_button(Page& page, Intake& intake, const httplib::Request& req, const std::string& action,
                      const ConsoleText& label, const char* id) {
    page.html.open("form", {{"method", "post"}, {"action", action + "?" + page.lang.query()}});
    page.html.empty("input", {{"type", "hidden"}, {"name", "token"},
                              {"value", intake.tokens.token_for(session_cookie(req).substr(0, 32))}});
    page.html.leaf("button", {{"type", "submit"}, {"id", id}}, page.say(label));
    page.html.close();
}

void committee_page(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    // Shows the sign-in form at the same address, so a successful sign-in leads straight back
    // here.
    if (!signed_in(intake, req)) return sign_in_page(intake, req, res, false);
    const Lang lang = language_of(req);
    Page page(lang, say_at(lang, texts::kServeCommittee));
    page.heading(say_at(lang, texts::kServeCommittee) + " - " + intake.contest_title, "/committee?");
    // Set by the redirect at the end of committee_publish.
    if (req.get_param_value("done") == "published")
        page.html.leaf("p", {{"class", "warn"}, {"id", "published"}}, page.say(texts::kServePublished));
    committee_button(page, intake, req, "/committee/cross", texts::kServeRunCross, "run-cross");
    committee_button(page, intake, req, "/committee/publish", texts::kServePublish, "publish");
    page.html.open("p");
    page.link("/committee/results/index.html", page.say(texts::kServeResults));
    page.html.text(" ");
    page.link("/public/index.html", page.say(texts::kServePublicResults));
    page.html.close();
    page.html.leaf("h2", page.say(texts::kServeSubmissions));
    page.html.open("div", {{"class", "scroll"}});
    page.html.open("table", {{"class", "findings"}, {"id", "submissions"}});
    page.html.open("thead");
    page.html.open("tr");
    // The order must match the cells written for each submission below, twelve of each.
    for (const ConsoleText* head : {&texts::kServeNumber, &texts::kServeReceived, &texts::kServeStation,
                                    &texts::kServeFormCall, &texts::kPageCategory, &texts::kServeName,
                                    &texts::kServeEmail, &texts::kServeRemark, &texts::kPageFormat,
                                    &texts::kPageScore, &texts::kServeStatus, &texts::kServeDownload})
        page.html.leaf("th", page.say(*head));
    page.html.close();
    page.html.close();
    page.html.open("tbody");
    for (const Submission& s : intake.store.all()) {
        page.html.open("tr");
        page.html.leaf("td", std::to_string(s.id));
        page.html.leaf("td", jst_text(s.received));
        page.html.leaf("td", s.station);
        page.html.leaf("td", s.form.call);
        page.html.leaf("td", s.form.category);
        page.html.leaf("td", s.form.name);
        page.html.leaf("td", s.form.email);
        page.html.leaf("td", s.form.remark);
        page.html.leaf("td", s.format);
        page.html.leaf("td", std::to_string(s.score));
        // Sets the submission that counts apart from those a later one has replaced.
        page.html.leaf("td", page.say(s.latest ? texts::kServeLatest : texts::kServeSuperseded));
        page.html.open("td");
        page.link("/committee/log/" + std::to_string(s.id), page.say(texts::kServeDownload));
        page.html.close();
        page.html.close();
    }
    page.html.close();
    page.html.close();
    page.html.close();
    page.html.close();
    send_page(res, 200, page.finish());
}

void committee_log(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    const Lang lang = language_of(req);
    if (!signed_in(intake, req)) return error_page(res, lang, 403, texts::kServeBadKey);
    const std::string number = req.matches[1];
    Submission s;
    // The length is tested first, so stoll is not reached with a number too large for it.
    if (number.size() > 15 || !intake.store.get(std::stoll(number), s))
        return error_page(res, lang, 404, texts::kServeNotFound);
    res.status = 200;
    secure_headers(res);
    // Number 12 from JA1ABC/1 is saved as 12-JA1ABC_1.txt. The station passed is_call when it was
    // taken in, so it holds no quote that could end the file name early.
    res.set_header("Content-Disposition",
                   "attachment; filename=\"" + std::to_string(s.id) + "-" + station_file_name(s.station) + "\"");
    // Sent as plain bytes and as an attachment, so the browser saves the entrant's file and does
    // not display it.
    res.set_content(std::move(s.form.file), "application/octet-stream");
}

// A committee button: its token checked, its work done under cross_mutex
// (one cross-check or publishing at a time), then on to the page that
// shows what it did.
template <typename Work>
void committee_step(Intake& intake, const httplib::Request& req, httplib::Response& res, Work work,
                    const ConsoleText& failed, const std::string& location) {
    // Every step runs in the same order: the answer's time starts, the token is checked, the work
    // runs, and the browser is sent on. A refused request never takes the lock.
    request_read();
    const Lang lang = language_of(req);
    if (!committee_post_ok(intake, req)) return error_page(res, lang, 403, texts::kServeBadToken);
    bool ok = false;
    {
        // A second press waits here for the first to end and then runs in full. Its waiting counts
        // against its own answer time.
        std::lock_guard<std::mutex> lock(intake.cross_mutex);
        ok = work();
    }
    if (!ok) return error_page(res, lang, 500, failed);
    // A GET follows, so reloading the page it leads to does not repeat the work.
    res.status = 303;
    secure_headers(res);
    res.set_header("Location", location);
}

// The log files are written from the store first, so the cross-check sees what has come in up to
// now. Both steps run under one hold of cross_mutex.
void committee_cross(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    committee_step(
        intake, req, res,
        [&intake] {
            write_latest_logs(intake.options, intake.store);
            return run_cross_check_of_logs(intake.options);
        },
        texts::kServeCrossFailed, "/committee/results/index.html");
}

void committee_results(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    request_read();
    const Lang lang = language_of(req);
    if (!signed_in(intake, req)) return error_page(res, lang, 403, texts::kServeBadKey);
    // The route requires at least one character here, so unlike the public folder there is no
    // default page.
    if (!send_listed_file(intake.options.dir + "/logs-results", req.matches[1], res))
        error_page(res, lang, 404, texts::kServeNoResults);
}

// Leads back to the committee's page, where done=published brings up the notice.
void committee_publish(Intake& intake, const httplib::Request& req, httplib::Response& res) {
    committee_step(
        intake, req, res, [&intake] { return publish_results(intake.options); }, texts::kServeNoResults,
        "/committee?done=published&" + language_of(req).query());
}

}  // namespace

// Prepares everything before the port is opened: the folder, the store, the key and the log files.
// Returns 1 when the store or the port fails, otherwise only when the server stops listening.
int serve(const ServeOptions& options) {
    Store store;
    std::string error;
    // The contest's folder is made at the first start.
    make_folder(options.dir.c_str());
    if (!store.open(options.dir + "/talloga.sqlite3", error)) {
        con_text(texts::kServeNoStore);
        con_write(error + "\n");
        return 1;
    }
    const std::string title = options.settings.own_rules ? options.settings.own_rules->title
                                                         : contest_record(contest_variant(options.settings)).title;
    // The values are matched to the members by position, so a member added to Intake must be given
    // its place here too.
    Intake intake{options, store, {}, form_categories(options.settings), title, {}, {}, {}, {}};
    intake.committee_key_hash = store.key_hash_stored();
    // A new key is made at the first start, or when asked for. It takes the place of the old hash,
    // so the former key stops working.
    if (intake.committee_key_hash.empty() || options.new_key) {
        // Shown this once, and kept only as its hash.
        const std::string key = random_hex(16);
        intake.committee_key_hash = key_hash(key);
        // Stored before it is shown, so a key that was printed will still work after a restart.
        if (!store.store_key_hash(intake.committee_key_hash)) {
            con_text(texts::kServeNoStore);
            con_write("\n");
            return 1;
        }
        con_text(texts::kServeKeyLine);
        con_write(key + "\n");
    }
    write_latest_logs(options, store);

    IntakeServer server;
    // Four cores give 24 threads. A thread is held for its connection's whole life, much of it
    // spent waiting for bytes, so there are more threads than cores.
    const int threads = 4 * usable_cores() + 8;
    // The library takes over the pool it is given here and deletes it.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Limits the whole body. A log just over max_log can still arrive and be refused by
    // check_form; a much larger body is stopped by the library with 413, which on_error turns into
    // a page.
    server.set_payload_max_length(options.max_log + kFieldsRoom);
    server.set_keep_alive_max_count(1);
    // Called by the library for an answer with an error status, such as an address that matches no
    // route. Statuses other than 404 and 413 get the general text.
    const httplib::Server::HandlerWithResponse on_error = [](const httplib::Request& req,
                                                             httplib::Response& res) {
        // A page of the program's own stays as it is.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const Lang lang = language_of(req);
        const ConsoleText& why = res.status == 404 ? texts::kServeNotFound
                                 : res.status == 413 ? texts::kServeTooLarge
                                                     : texts::kServeBadRequest;
        error_page(res, lang, res.status, why);
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(on_error);
    // Whatever a handler throws ends as a 500 page for that one request, and the server goes on.
    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        error_page(res, language_of(req), 500, texts::kServeStoreFailed);
    });
    // The handlers hold references to this function's locals. That holds good because
    // listen_after_bind below does not return while requests are being served.
    server.Get("/", [&](const httplib::Request& req, httplib::Response& res) { form_page(intake, req, res); });
    server.Post("/upload", [&](const httplib::Request& req, httplib::Response& res) { upload(intake, req, res); });
    // The group in the pattern becomes req.matches[1], so the handler sees nothing but digits.
    server.Get(R"(/receipt/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        receipt_page(intake, req, res);
    });
    server.Get(R"(/receipt/(\d+)/check)", [&](const httplib::Request& req, httplib::Response& res) {
        receipt_check(intake, req, res);
    });
    server.Get("/list", [&](const httplib::Request& req, httplib::Response& res) { list_page(intake, req, res); });
    // The pattern has no slash, so a request can name a file in the folder itself but nothing
    // below or beside it.
    server.Get(R"(/public/([A-Za-z0-9_.-]*))", [&](const httplib::Request& req, httplib::Response& res) {
        public_file(intake, req, res);
    });
    server.Get("/committee", [&](const httplib::Request& req, httplib::Response& res) {
        committee_page(intake, req, res);
    });
    server.Post("/committee/sign-in", [&](const httplib::Request& req, httplib::Response& res) {
        sign_in(intake, req, res);
    });
    server.Get(R"(/committee/log/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        committee_log(intake, req, res);
    });
    server.Post("/committee/cross", [&](const httplib::Request& req, httplib::Response& res) {
        committee_cross(intake, req, res);
    });
    server.Get(R"(/committee/results/([A-Za-z0-9_.-]+))", [&](const httplib::Request& req, httplib::Response& res) {
        committee_results(intake, req, res);
    });
    server.Post("/committee/publish", [&](const httplib::Request& req, httplib::Response& res) {
        committee_publish(intake, req, res);
    });

    // Port 0 lets the system choose a free one. A failure on either path ends as a number not
    // above 0, which the one test below catches.
    int port = options.port;
    if (port == 0) port = server.bind_to_any_port(options.bind);
    else if (!server.bind_to_port(options.bind, port)) port = -1;
    if (port <= 0) {
        con_text(texts::kServeNoBind);
        con_write(options.bind + ":" + std::to_string(options.port) + "\n");
        return 1;
    }
    const bool v6 = options.bind.find(':') != std::string::npos;
    con_text(texts::kServeListening);
    con_write("http://" + (v6 ? "[" + options.bind + "]" : options.bind) + ":" + std::to_string(port) + "/\n");
    // The next call blocks, so the address, and the key if one was made, must be written out
    // before it.
    con_flush();
    return server.listen_after_bind() ? 0 : 1;
}
