// What the tests of the web intake share: the server started as a process
// of its own on a free port of the loopback address, and a client of the
// same HTTP library that fills in its forms.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>
#include <vector>

#include "test_support.h"

// `talloga -SERVE DIR -PORT=0 -EN` and the arguments, ended with SIGKILL
// when it goes. It never outlives its test: it waits at most 30 s for the
// server's first lines.
class ServerProcess {
public:
    // A file_size_limit above 0 is the largest file the server and the runs
    // it starts may write, as on a disk that is nearly full.
    ServerProcess(const std::string& dir, const std::vector<std::string>& args = {}, long file_size_limit = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // The committee key the console showed, or empty when it showed none.
    const std::string& key() const { return key_; }
    // Everything the console showed up to the address line.
    const std::string& console() const { return console_; }
    // Ends the server at once, as a power cut would.
    void kill_now();

private:
    int pid_ = -1;
    int port_ = 0;
    std::string key_;
    std::string console_;
};

// A client of one server that keeps the form's cookie and the committee's.
class IntakeClient {
public:
    explicit IntakeClient(int port);
    // GET, with the cookies kept so far.
    httplib::Result get(const std::string& path);
    // The hidden token of the page at path, keeping the cookie it sets.
    std::string token_of(const std::string& path);
    // The upload form filled in: each pair is a field and its value; a
    // field named "log" is sent as the file. Without a "category" field the
    // category is CA (Single operator, all bands).
    httplib::Result upload(const std::vector<std::pair<std::string, std::string>>& fields);
    // A plain form posted (application/x-www-form-urlencoded).
    httplib::Result post_form(const std::string& path, const httplib::Params& params);
    // Signs in to the committee's pages: true when the key was taken.
    bool sign_in(const std::string& key);
    std::string form_cookie, committee_cookie;
    // What the last GET was answered: "status 200", or why there was none.
    std::string last_failure;

private:
    httplib::Headers headers() const;
    void keep_cookies(const httplib::Result& result);
    httplib::Client client_;
};

// An upload that the server acknowledged: its number, and what was sent.
struct SentLog {
    long long id = 0;
    std::string station;
    std::string bytes;
};

// Uploads from `clients` clients at once, each sending up to `each` logs one
// after the other for stations of its own (JA1xx), and stopping at its first
// upload that is not acknowledged. The logs that were, in no order; where
// stops is given, why each client that stopped early did.
std::vector<SentLog> upload_from_many(int port, int clients, int each, std::vector<std::string>* stops = nullptr);

// Whether everything acknowledged is in the database with its bytes, and
// each station's latest is in DIR/logs; a message for each miss.
std::vector<std::string> misses(const std::string& dir, int port, const std::string& key,
                                const std::vector<SentLog>& sent);

// The receipt's address from an upload's answer, or empty.
std::string receipt_location(const httplib::Result& result);
// Whether the text holds the part.
inline bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
