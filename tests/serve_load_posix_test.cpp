// The web intake under the deadline's rush and when it is ended without
// warning: every acknowledged submission stays whole, and a write that
// fails stores nothing.
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "serve.h"
#include "serve_support.h"

namespace {

long file_size(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// What the database holds, opened as the next start opens it.
std::vector<Submission> stored(const std::string& dir, bool& whole) {
    Store store;
    std::string error;
    whole = store.open(dir + "/talloga.sqlite3", error) && store.integrity_ok();
    return store.all();
}

class IntakeLoad : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(IntakeLoad, FiveHundredUploadsFromFiftyClients) {
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.started()) << server.console();
    std::vector<std::string> stops;
    const std::vector<SentLog> sent = upload_from_many(server.port(), 50, 10, &stops);
    EXPECT_EQ(sent.size(), 500u);
    for (const std::string& stop : stops) ADD_FAILURE() << stop;
    for (const std::string& miss : misses(dir.path(), server.port(), server.key(), sent)) ADD_FAILURE() << miss;
    std::vector<FolderEntry> logs;
    ASSERT_TRUE(list_folder(dir.file("logs").c_str(), logs));
    EXPECT_EQ(logs.size(), 100u);
}

TEST_F(IntakeLoad, KilledInTheRushLosesNothingAcknowledged) {
    std::string key;
    std::vector<SentLog> sent;
    {
        ServerProcess server(dir.path());
        ASSERT_TRUE(server.started()) << server.console();
        key = server.key();
        // Killed while twenty clients send; each stops at its first upload
        // that gets no receipt.
        std::thread killer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            server.kill_now();
        });
        sent = upload_from_many(server.port(), 20, 200);
        killer.join();
    }
    EXPECT_GT(sent.size(), 0u);
    EXPECT_LT(sent.size(), 4000u);
    bool whole = false;
    const std::vector<Submission> rows = stored(dir.path(), whole);
    EXPECT_TRUE(whole);
    EXPECT_GE(rows.size(), sent.size());
    // Started again: every acknowledged submission is there, and DIR/logs
    // is made from the database.
    ServerProcess again(dir.path());
    ASSERT_TRUE(again.started()) << again.console();
    for (const std::string& miss : misses(dir.path(), again.port(), key, sent)) ADD_FAILURE() << miss;
}

TEST_F(IntakeLoad, FullDiskGivesAnErrorPageAndStoresNothing) {
    const std::string first = log_header(71) + qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1") + "\n";
    std::string key;
    {
        ServerProcess server(dir.path());
        ASSERT_TRUE(server.started()) << server.console();
        key = server.key();
        IntakeClient client(server.port());
        const std::string token = client.token_of("/?lang=en");
        ASSERT_FALSE(receipt_location(client.upload({{"token", token}, {"call", "JA1AAA"}, {"log", first}})).empty());
        server.kill_now();
    }
    // Room for the files as they are and a little more, but not for another
    // submission with its page.
    const std::string database = dir.file("talloga.sqlite3");
    const long room = std::max({file_size(database), file_size(database + "-wal"), file_size(database + "-shm"),
                                static_cast<long>(first.size())}) + 4096;
    {
        ServerProcess server(dir.path(), {}, room);
        ASSERT_TRUE(server.started()) << server.console();
        IntakeClient client(server.port());
        const std::string token = client.token_of("/?lang=en");
        for (const char* call : {"JA1BBB", "JA1AAA"}) {
            SCOPED_TRACE(call);
            const httplib::Result result = client.upload({{"token", token}, {"call", call}, {"log", two_band_log()}});
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 503);
            EXPECT_TRUE(holds(result->body, "<p class=\"warn\">" + std::string(texts::kServeStoreFailed.en) + "</p>"));
        }
        server.kill_now();
    }
    bool whole = false;
    const std::vector<Submission> rows = stored(dir.path(), whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].station, "JA1AAA");
    std::vector<FolderEntry> logs;
    ASSERT_TRUE(list_folder(dir.file("logs").c_str(), logs));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(dir.read("logs/JA1AAA.txt"), first);
    std::vector<FolderEntry> work;
    ASSERT_TRUE(list_folder(dir.file("work").c_str(), work));
    EXPECT_TRUE(work.empty());
}

}  // namespace
