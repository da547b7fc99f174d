// Helpers for the tests: scratch directories, running the program and
// reading files back as bytes.
#pragma once

#include <string>
#include <vector>

// A fresh directory that is removed again with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

struct RunResult {
    std::string out;  // standard output, as bytes
    int status = -1;  // exit status 0 to 255
};

// Runs the built talloga in dir with the arguments and standard input.
RunResult run_talloga(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::string& input = "");

// Runs talloga_main in this process, in dir, with console output captured.
RunResult run_in_process(const ScratchDir& dir, const std::vector<std::string>& args,
                         const std::string& input = "");

std::string read_file(const std::string& path);

// The banner line as the program prints it.
std::string banner();

// Turns each "\n" into CR LF, as report files hold their lines.
std::string crlf(const std::string& text);
