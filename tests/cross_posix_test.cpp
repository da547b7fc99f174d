// The cross-check and what the file system may hold: FIFOs, devices and
// links in the folder, and links at the result paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cross.h"
#include "test_support.h"
#include "texts.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Two fixed-column logs that confirm each other's one QSO.
void write_two_logs(const ScratchDir& dir) {
    fs::create_directory(dir.file("contest"));
    dir.write("contest/JA1ABC.txt", log_header(76) + "\r\n" + qso_line(NARROW, "2110", "JH2KLM", "AC", "7", "1") + "\r\n");
    dir.write("contest/JH2KLM.txt", log_header(76) + "\r\n" + qso_line(NARROW, "2111", "JA1ABC", "TK", "7", "1") + "\r\n");
}

std::string status_of(const Json& results, const std::string& file) {
    for (const Json& log : results["logs"])
        if (log["file"] == file) return log["status"];
    return "absent";
}

}  // namespace

TEST(CrossCheckFiles, FifoAndDeviceAreListedNeverOpened) {
    ScratchDir dir;
    write_two_logs(dir);
    ASSERT_EQ(::mkfifo(dir.file("contest/pipe.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("contest/zero.txt"));
    fs::create_symlink("JA1ABC.txt", dir.file("contest/JA1ABC_2.txt"));
    fs::create_symlink("missing.txt", dir.file("contest/broken.txt"));
    // A FIFO opened would wait for a writer forever, /dev/zero never ends.
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
    ASSERT_EQ(run.status, 0) << run.out;
    const Json results = Json::parse(dir.read("contest-results/results.json"));
    EXPECT_EQ(status_of(results, "pipe.txt"), "not_a_log");
    EXPECT_EQ(status_of(results, "zero.txt"), "not_a_log");
    EXPECT_EQ(status_of(results, "broken.txt"), "not_a_log");
    // A link to a regular file is read: JA1ABC/2 is a second file of
    // JA1ABC's, with the same time and the later name.
    EXPECT_EQ(status_of(results, "JA1ABC_2.txt"), "used");
    EXPECT_EQ(status_of(results, "JA1ABC.txt"), "replaced");
    EXPECT_EQ(results["totals"]["ok"], 2);
}

TEST(CrossCheckFiles, ResultsFolderThatIsALinkEndsTheRun) {
    ScratchDir dir;
    write_two_logs(dir);
    fs::create_directory(dir.file("elsewhere"));
    fs::create_directory_symlink("elsewhere", dir.file("contest-results"));
    const RunResult run = run_talloga(dir, {"-CROSS", "contest", "-Y", "-EN"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, banner() + "\n  contest-results is not a folder.\n");
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
}

TEST(CrossCheckFiles, ResultPathLinkedToALogIsNeverWritten) {
    ScratchDir dir;
    write_two_logs(dir);
    const std::string log = dir.read("contest/JA1ABC.txt");
    fs::create_directory(dir.file("contest-results"));
    fs::create_symlink("../contest/JA1ABC.txt", dir.file("contest-results/results.txt"));
    ::link(dir.file("contest/JA1ABC.txt").c_str(), dir.file("contest-results/results.csv").c_str());
    // With -Y and with the question answered "U" alike.
    for (const std::string& input : {std::string(), std::string("UUUUUU")}) {
        const RunResult run = input.empty() ? run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"})
                                            : run_talloga(dir, {"-CROSS", "contest", "-!", "-EN"}, input);
        EXPECT_EQ(run.status, 255) << run.out;
        EXPECT_NE(run.out.find("\"contest-results/results.txt\" could not be written.\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"contest-results/results.csv\" could not be written.\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Writing results.json file... Done.\n"), std::string::npos);
        EXPECT_EQ(dir.read("contest/JA1ABC.txt"), log);
    }
}

// On a terminal a line tells how far the run is, in place, and is wiped
// before the summary; through a pipe there is none.
TEST(CrossCheckFiles, ProgressLineOnATerminalOnly) {
    ScratchDir dir;
    write_two_logs(dir);
    const RunResult shown = run_on_terminal(dir, {"-CROSS", "contest", "-Y", "-EN"}, "C.UTF-8");
    ASSERT_EQ(shown.status, 0) << shown.out;
    const std::string end_of_progress = "\r  2 / 2 files read\r  2 / 2 files read, matching\r" +
                                        std::string(40, ' ') + "\r\r\n logs read             2\r\n";
    EXPECT_NE(shown.out.find(end_of_progress), std::string::npos) << shown.out;
    const RunResult piped = run_talloga(dir, {"-CROSS", "contest", "-Y", "-EN"});
    ASSERT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.find("files read"), std::string::npos);
    EXPECT_NE(piped.out.find("\n\n logs read             2\n"), std::string::npos) << piped.out;
}

namespace {

// Between the opening of the results folder and the first write: the
// folder moved away, and a link to another folder, with a file of its own,
// put at its path.
void swap_results_folder() {
    fs::rename("contest-results", "contest-results.held");
    fs::create_directory("elsewhere");
    std::ofstream("elsewhere/results.txt", std::ios::binary) << "keep";
    fs::create_directory_symlink("elsewhere", "contest-results");
}

}  // namespace

// Every result goes into the folder that was opened, whatever stands at its
// path by the time the files are written.
TEST(CrossCheckFiles, ResultsFolderSwappedMidRunReceivesEverything) {
    ScratchDir dir;
    write_two_logs(dir);
    CrossHooks hooks;
    hooks.folder_opened = swap_results_folder;
    set_cross_hooks(&hooks);
    const RunResult run = run_in_process(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"});
    set_cross_hooks(nullptr);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(dir.read("elsewhere/results.txt"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("elsewhere")), fs::directory_iterator()), 1);
    for (const char* name : {"results.txt", "results.csv", "results.json", "JA1ABC.txt", "JH2KLM.txt"})
        EXPECT_TRUE(dir.exists(std::string("contest-results.held/") + name)) << name;
    EXPECT_EQ(dir.read("contest-results.held/results.txt").compare(0, 8, "TALLOGA "), 0);
}

// "-CROSS ." names the results after the folder's real name, beside it.
TEST(PublishableResults, DotNamesTheResultsAfterTheFolder) {
    ScratchDir dir;
    write_two_logs(dir);
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir.file("contest"));
    RunResult run;
    {
        StdinFromMemory in("");
        CaptureConsole out(run.out);
        const char* argv[] = {"talloga", "-CROSS", ".", "-Y", "-EN"};
        run.status = exit_status(talloga_main(5, argv));
    }
    fs::current_path(old_cwd);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(dir.exists("contest-results/results.txt"));
    EXPECT_TRUE(dir.exists("contest-results/JA1ABC.txt"));
    EXPECT_FALSE(dir.exists("contest/.-results"));
    const std::string full = fs::canonical(dir.file("contest-results")).string();
    EXPECT_EQ(run.out.substr(run.out.size() - full.size() - 1), full + "\n") << run.out;
}

// The result files are Japanese unless -EN asks for English, the same on an
// English terminal as through a pipe; -JA there gives the pipe's bytes too.
TEST(PublishableResults, ResultFilesInOneLanguageOnATerminalAndThroughAPipe) {
    ScratchDir dir;
    write_two_logs(dir);
    ASSERT_EQ(run_talloga(dir, {"-CROSS", "contest", "-Y", "-!"}).status, 0);
    const std::string results = dir.read("contest-results/results.txt");
    const std::string report = dir.read("contest-results/JA1ABC.txt");
    // "部門 -", the two lines of heading, then both logs tied on 1.
    const std::string ranking = crlf("\n\x95\x94\x96\xe5 -\n" + std::string(texts::kResultsHeading.sjis) +
                                     "   1 JA1ABC                    1     1        1     1     1        1"
                                     "     0     0     0      0  JA1ABC.txt\n");
    EXPECT_NE(results.find(ranking), std::string::npos) << results;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-CROSS", "contest", "-Y", "-!"}, {"-CROSS", "contest", "-Y", "-!", "-JA"}}) {
        ASSERT_EQ(run_on_terminal(dir, args, "C.UTF-8").status, 0);
        EXPECT_EQ(dir.read("contest-results/results.txt"), results);
        EXPECT_EQ(dir.read("contest-results/JA1ABC.txt"), report);
    }
    ASSERT_EQ(run_on_terminal(dir, {"-CROSS", "contest", "-Y", "-!", "-EN"}, "C.UTF-8").status, 0);
    EXPECT_NE(dir.read("contest-results/results.txt").find("\r\ncategory -\r\n"), std::string::npos);
}
