// The web intake started as a process of its own on a free port of the
// loopback address, as the tests and the load benchmark start it.
#pragma once

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

struct StartedServer {
    int pid = -1;         // the process, or -1 when none could be started
    int port = 0;         // where it listens; 0 when it never said
    std::string console;  // what it showed up to its address line
};

// `program -SERVE DIR -PORT=0 -EN` and the arguments, its output read until
// it says where it listens, at most 30 s. A file_size_limit above 0 is the
// largest file the server and the runs it starts may write, as on a disk
// that is nearly full. The caller ends the process.
inline StartedServer start_server_process(const std::string& program, const std::string& dir,
                                          const std::vector<std::string>& args, long file_size_limit = 0) {
    StartedServer server;
    int out[2];
    if (pipe(out) != 0) return server;
    std::vector<std::string> words{program, "-SERVE", dir, "-PORT=0", "-EN"};
    words.insert(words.end(), args.begin(), args.end());
    server.pid = fork();
    if (server.pid == 0) {
        if (file_size_limit > 0) {
            const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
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
    const std::string head = "Serving on http://127.0.0.1:";
    for (int waited = 0; server.pid > 0 && waited < 300;) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) {
            ++waited;
            continue;
        }
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        server.console.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = server.console.find(head);
        if (at != std::string::npos && server.console.find('\n', at) != std::string::npos) {
            server.port = std::atoi(server.console.c_str() + at + head.size());
            break;
        }
    }
    close(out[0]);
    return server;
}
