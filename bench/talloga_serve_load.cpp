// The web intake under the deadline's rush: the built talloga -SERVE on a
// free port of 127.0.0.1, and UPLOADS uploads of a small log from CLIENTS
// clients at once, each waiting for its receipt page, while one more reads
// the public list again and again. Prints the uploads a second, the median
// and slowest receipt, and the slowest list page during the rush.
//   talloga_serve_load [UPLOADS [CLIENTS]]   (500 and 50)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../tests/serve_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// A narrow fixed-column log of two QSOs, marked with its number.
std::string small_log(int number) {
    // The first line is a heading of 71 blanks and the QSO lines follow it. The number at the end
    // of each QSO line gives every upload different bytes.
    std::string log = std::string(71, ' ') + "\r\n";
    for (const char* line : {" 11/02  2100 JA1AAA     599 TKM         TK                   7  CW  1",
                             " 11/02  2200 JA2AAA     599 ACM         AC                  14  CW  1"})
        log += std::string(line) + " #" + std::to_string(number) + "\r\n";
    return log;
}

}  // namespace

int main(int argc, char** argv) {
    const int uploads = argc > 1 ? std::atoi(argv[1]) : 500;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 50;
    // atoi gives 0 for text that is not a number, so such an argument ends here too, before a
    // folder or a server exists.
    if (uploads <= 0 || clients <= 0) return 2;
    // mkdtemp writes the chosen name over the six X's, so this must be an array that can be
    // written to.
    char folder[] = "/tmp/talloga-serve-load-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const StartedServer started = start_server_process(TALLOGA_BINARY, folder, {});
    const pid_t server = started.pid;
    const int port = started.port;
    if (port == 0) {
        std::fprintf(stderr, "the server did not start:\n%s", started.console.c_str());
        if (server > 0) kill(server, SIGKILL);
        return 1;
    }

    // next hands out the upload numbers: each client takes one at a time until they run out, so a
    // fast client does more of the work than a slow one.
    std::atomic<int> next{0}, acknowledged{0};
    std::mutex times_mutex;
    std::vector<double> times;
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // c is copied because the loop goes on changing it. The rest is shared by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(30);
            client.set_read_timeout(120);
            const httplib::Result form = client.Get("/?lang=en");
            if (!form) return;
            const std::string set = form->get_header_value("Set-Cookie");
            // Keeps the name=value pair and drops the attributes after the first semicolon.
            const std::string cookie = set.substr(0, set.find(';'));
            const std::string mark = "name=\"token\" value=\"";
            const std::size_t at = form->body.find(mark);
            if (at == std::string::npos) return;
            const std::string token = form->body.substr(at + mark.size(), 64);
            const httplib::Headers headers{{"Cookie", cookie}};
            // An upload that fails is not tried again: its number is used up and the count of
            // acknowledged uploads stays short.
            for (int n = next++; n < uploads; n = next++) {
                // Each client keeps one call for all its uploads: client 0 is JA1AA, client 27 is
                // JA1BB. The calls repeat from client 676 on.
                const std::string call = std::string("JA1") + static_cast<char>('A' + c / 26 % 26) +
                                         static_cast<char>('A' + c % 26);
                const httplib::MultipartFormDataItems items{
                    {"token", token, "", ""}, {"call", call, "", ""}, {"category", "CA", "", ""},
                    {"log", small_log(n), "LOG.TXT", "text/plain"}};
                // The time covers both requests, from sending the log to having the receipt page
                // in hand.
                const Clock::time_point sent = Clock::now();
                const httplib::Result answer = client.Post("/upload?lang=en", headers, items);
                // The client does not follow redirects by itself, so the 303 arrives here and the
                // receipt is fetched from its Location.
                if (!answer || answer->status != 303) continue;
                const httplib::Result receipt = client.Get(answer->get_header_value("Location").c_str(), headers);
                if (!receipt || receipt->status != 200) continue;
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                ++acknowledged;
                std::lock_guard<std::mutex> lock(times_mutex);
                times.push_back(ms);
            }
        });
    }
    // The pages stay quick while the checks queue for the cores.
    std::atomic<bool> rush{true};
    // Needs no lock: the reader thread alone writes it, and main reads it after joining that
    // thread.
    double slowest_list = 0;
    std::thread reader([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(30);
        client.set_read_timeout(120);
        while (rush) {
            const Clock::time_point asked = Clock::now();
            if (!client.Get("/list?lang=en")) continue;
            slowest_list = std::max(slowest_list, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // The clients must finish before rush is cleared, so that the list is read during the whole
    // rush. The reader loops until then, so joining it first would never return.
    for (std::thread& thread : threads) thread.join();
    rush = false;
    reader.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kill(server, SIGKILL);
    // Waits until the server is gone, so that it cannot write into the folder while that is being
    // removed.
    waitpid(server, nullptr, 0);
    std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "%s was left\n", folder);

    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle times: of 500, the one at index 250.
    const double median = times.empty() ? 0 : times[times.size() / 2];
    const double slowest = times.empty() ? 0 : times.back();
    std::printf("%d uploads from %d clients: %d acknowledged in %.1f s, %.1f uploads/s, "
                "receipt median %.0f ms, slowest %.0f ms; the public list at most %.0f ms\n",
                uploads, clients, acknowledged.load(), seconds, acknowledged.load() / seconds, median, slowest,
                slowest_list);
    // A single upload without its receipt makes the whole run end with status 1.
    return acknowledged.load() == uploads ? 0 : 1;
}
