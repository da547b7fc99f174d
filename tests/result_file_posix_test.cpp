// The log is never a result file, even when a link to it appears at a
// report's path after the name was checked: the file that was opened is told
// apart, not the name.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform.h"
#include "test_support.h"

namespace {

enum class Link { SYMBOLIC, HARD };

void make_link(const ScratchDir& dir, Link kind, const std::string& target, const std::string& at) {
    const int made = kind == Link::SYMBOLIC ? ::symlink(target.c_str(), dir.file(at).c_str())
                                            : ::link(dir.file(target).c_str(), dir.file(at).c_str());
    ASSERT_EQ(made, 0) << at;
}

// ---- the open itself

// Whatever the mode, a path that leads to a file of the set is left as it
// is and the open fails; any other file is opened.
TEST(ResultFileOpen, AFileOfTheSetIsNeverWritten) {
    const TextFile::Mode modes[] = {TextFile::MODE_REPLACE, TextFile::MODE_REPLACE_NOT_LINK,
                                    TextFile::MODE_APPEND};
    for (const TextFile::Mode mode : modes) {
        for (const Link kind : {Link::SYMBOLIC, Link::HARD}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", link " << static_cast<int>(kind));
            ScratchDir dir;
            dir.write("LOG.txt", "the log\n");
            dir.write("other", "x");
            make_link(dir, kind, "LOG.txt", "LOG.mbc");
            LogFile log;
            ASSERT_TRUE(log.open(dir.file("LOG.txt").c_str()));
            LogFile other;
            ASSERT_TRUE(other.open(dir.file("other").c_str()));
            const FileId ids[] = {other.id(), log.id()};

            TextFile file;
            EXPECT_FALSE(file.open(dir.file("LOG.mbc").c_str(), mode, false, FileIdSet(ids, 2)));
            file.put("new\n");
            EXPECT_FALSE(file.close());
            EXPECT_EQ(dir.read("LOG.txt"), "the log\n");

            // With the log out of the set, the same path is a result file again
            // (a symbolic link fails only a replace that follows none).
            const bool opens = !(kind == Link::SYMBOLIC && mode == TextFile::MODE_REPLACE_NOT_LINK);
            TextFile again;
            EXPECT_EQ(again.open(dir.file("LOG.mbc").c_str(), mode, false, FileIdSet(ids, 1)), opens);
            again.put("new\n");
            EXPECT_EQ(again.close(), opens);
            if (opens) {
                EXPECT_EQ(dir.read("LOG.txt"), mode == TextFile::MODE_APPEND ? "the log\nnew\r\n" : "new\r\n");
            }
        }
    }
}

TEST(ResultFileOpen, AnUnknownIdentityIsInNoSet) {
    ScratchDir dir;
    dir.write("r", "OLD OLD");
    const FileId unknown;  // a log that was never opened
    TextFile file;
    ASSERT_TRUE(file.open(dir.file("r").c_str(), TextFile::MODE_REPLACE, false, unknown));
    file.put("n\n");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir.read("r"), "n\r\n");
}

// ---- the whole program

const std::vector<std::string> kOnlyMbc = {"LOG", "-!", "-L-", "-I-", "-T-", "-S-", "-M-"};

// The existing report is swapped for a link to the log while the question
// about it waits: the answer can neither replace nor extend the log.
TEST(ResultFileRun, LinkPlantedWhileTheQuestionWaits) {
    for (const Link kind : {Link::SYMBOLIC, Link::HARD}) {
        for (const char* key : {"u", "a"}) {
            SCOPED_TRACE(testing::Message() << "link " << static_cast<int>(kind) << ", key " << key);
            ScratchDir dir;
            dir.write("LOG.txt", two_band_log());
            dir.write("LOG.mbc", "old\r\n");
            const std::string question(texts::kChoice.sjis);
            const RunResult r = run_with_step(
                dir, kOnlyMbc, question,
                [&] {
                    ASSERT_EQ(::unlink(dir.file("LOG.mbc").c_str()), 0);
                    make_link(dir, kind, "LOG.txt", "LOG.mbc");
                },
                key);
            EXPECT_EQ(r.status, 255);
            EXPECT_EQ(after_summary(r.out), "\n" + prompt_text("LOG.mbc", std::string(key) + "\n") +
                                                "Done.\n" + write_failed("LOG", ".mbc"));
            EXPECT_EQ(dir.read("LOG.txt"), two_band_log());
        }
    }
}

// Links to the log come and go at every report path while the program runs
// again and again, answering every question or with -Y: whichever moment a
// link appears at, the log keeps its bytes.
TEST(ResultFileRun, LinksRacingTheRunsNeverTouchTheLog) {
    ScratchDir dir;
    dir.write("LOG.txt", two_band_log());
    std::atomic<bool> stop{false};
    std::thread linker([&] {
        const std::string log = dir.file("LOG.txt");
        for (unsigned turn = 0; !stop; ++turn) {
            const std::string at = dir.file(std::string("LOG") + kReportExtensions[turn % 6]);
            ::unlink(at.c_str());
            if (turn / 6 % 2 == 0) {
                if (::symlink("LOG.txt", at.c_str()) != 0) continue;
            } else {
                if (::link(log.c_str(), at.c_str()) != 0) continue;
            }
            ::usleep(turn % 7 * 50);
        }
    });
    int failed_runs = 0;
    for (int run = 0; run < 300; ++run) {
        const bool yes = run % 2 == 0;
        const RunResult r = run_talloga(dir, {"LOG", "-!", yes ? "-Y" : "-!"}, yes ? "" : "uauaua");
        ASSERT_TRUE(r.status == 0 || r.status == 255) << "run " << run << ": status " << r.status;
        if (r.status == 255) ++failed_runs;
        ASSERT_EQ(dir.read("LOG.txt"), two_band_log()) << "run " << run;
    }
    stop = true;
    linker.join();
    // The links were there for most runs: the race was run, not missed.
    EXPECT_GT(failed_runs, 0);
}

}  // namespace
