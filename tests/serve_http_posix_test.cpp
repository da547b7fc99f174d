// The web intake over loopback: the entrant's pages, the committee's pages,
// and every bad input, each with what was stored before left as it was.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "serve_support.h"

namespace {

// One QSO on 7 MHz: 1 point, 1 multiplier.
std::string one_qso_log() { return log_header(71) + qso_line(NARROW, "2100", "JA1AAA", "TK", "7", "1") + "\n"; }

// The token of a receipt's address "/receipt/N?t=TOKEN&lang=en", when it has that shape.
std::string receipt_token(const std::string& location, const std::string& number) {
    // For number "1" the head is the 13 characters "/receipt/1?t=", so a good address is 13 + 32 +
    // 8 = 53 long.
    const std::string head = "/receipt/" + number + "?t=";
    // The 8 is the length of "&lang=en". With the exact length settled first, both substr calls
    // below stay inside the string.
    if (location.rfind(head, 0) != 0 || location.size() != head.size() + 32 + 8) return {};
    const std::string token = location.substr(head.size(), 32);
    // Capital hex digits are turned down too; the token must be in small letters.
    if (token.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
    return location.substr(head.size() + 32) == "&lang=en" ? token : std::string();
}

// The bytes come back unchanged, so tests can both upload them and compare them with what the
// server stored.
std::string example(const std::string& name) { return read_file(std::string(TALLOGA_EXAMPLES) + "/" + name); }

// Sends the bytes on a connection of its own and reads what comes back
// until the server closes it, or 40 s.
std::string raw_exchange(int port, const std::string& bytes) {
    // A bare socket is used because an HTTP client would send only well-formed requests, and some
    // of these bytes are not HTTP at all.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The text returned here cannot begin with "HTTP/1.1", so a caller's check of the status line
    // fails and prints it.
    if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(sock);
        return "no connection";
    }
    // The server may close before it has taken all the bytes. Without MSG_NOSIGNAL that would
    // raise SIGPIPE and end the whole test program; the result is not looked at, since the answer
    // is what counts.
    send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    // Only polls that bring nothing are counted: 400 of 100 ms make the 40 s. The count is not set
    // back when data arrives, so the silence is added up over the whole exchange.
    for (int waited = 0; waited < 400;) {
        pollfd fd{sock, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) {
            ++waited;
            continue;
        }
        const ssize_t n = recv(sock, buffer, sizeof buffer, 0);
        // Zero is the server's orderly close and a negative value an error such as a reset. Either
        // way the bytes read so far are the answer.
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(sock);
    return answer;
}

// GoogleTest builds a new fixture for each test, so each starts with a folder of its own.
class Intake : public ::testing::Test {
protected:
    // The servers are locals of the test bodies and so are destroyed before this folder is.
    ScratchDir dir;
};

// Three uploads go into one database as numbers 1, 2 and 3; the public list and the committee's
// pages are then read against all of them, so the order of the steps matters.
TEST_F(Intake, ReceiptListAndResubmission) {
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.started()) << server.console();
    // This is the first start in an empty folder, the one time the console shows the committee's
    // key without -NEWKEY.
    EXPECT_EQ(server.key().size(), 32u) << server.console();
    IntakeClient client(server.port());
    // One token serves all three uploads below; it is not used up by the first.
    const std::string token = client.token_of("/?lang=en");
    ASSERT_EQ(token.size(), 64u);

    // A fixed-column log states no call: the form's is the station.
    const httplib::Result first = client.upload({{"token", token}, {"call", " ja1aaa "}, {"log", two_band_log()},
                                                 {"name", "Taro <b>Yamada</b>"}, {"email", "taro@example.org"}});
    const std::string receipt = receipt_location(first);
    // Numbers start at 1 in a new database, so the first receipt must carry that number.
    const std::string receipt_key = receipt_token(receipt, "1");
    ASSERT_FALSE(receipt_key.empty()) << receipt;
    httplib::Result page = client.get(receipt);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Two QSOs with JA1AAA (TK) on 7 and 14 MHz: 2 points, 2 multipliers.
    EXPECT_TRUE(holds(page->body, "<dd id=\"score\">4</dd>")) << page->body;
    // The form said " ja1aaa ": the blanks are cut off and the letters made capital before the
    // call is shown or used as a file name.
    EXPECT_TRUE(holds(page->body, "<dd id=\"station\">JA1AAA</dd>"));
    EXPECT_TRUE(holds(page->body, "<dd id=\"format\">fixed-narrow</dd>"));
    // This log states no call of its own, so there is nothing the form's call could differ from.
    EXPECT_FALSE(holds(page->body, "call-differs"));
    // The single run's own page, behind the same token.
    page = client.get("/receipt/1/check?t=" + receipt_key);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.rfind("<!DOCTYPE html>\n", 0), 0u);
    // Another token, or none, shows nothing.
    for (const std::string& wrong : {std::string("/receipt/1?t=") + std::string(32, '0'), std::string("/receipt/1"),
                                     std::string("/receipt/2?t=") + receipt_key}) {
        // Receipt 1 exists by now and receipt 2 does not, yet both get the same 404, so the status
        // does not tell which numbers are taken.
        page = client.get(wrong);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 404) << wrong;
    }
    // The log is kept byte for byte as it was sent.
    EXPECT_EQ(dir.read("logs/JA1AAA.txt"), two_band_log());

    // The station sends again: the later log is the one in DIR/logs.
    const std::string second = receipt_location(client.upload({{"token", token}, {"call", "JA1AAA"}, {"log", one_qso_log()}}));
    // Sending again makes a new record, number 2, with a token of its own; record 1 is not
    // overwritten.
    ASSERT_FALSE(receipt_token(second, "2").empty()) << second;
    page = client.get(second);
    ASSERT_TRUE(page);
    EXPECT_TRUE(holds(page->body, "<dd id=\"score\">1</dd>"));
    EXPECT_EQ(dir.read("logs/JA1AAA.txt"), one_qso_log());

    // A Cabrillo log states its call: it is the station, and the form's
    // other call is told.
    const std::string cabrillo = example("contest/JR3PQS.cbr");
    const std::string third = receipt_location(client.upload({{"token", token}, {"call", "JA1ZZZ"}, {"log", cabrillo}}));
    ASSERT_FALSE(third.empty());
    page = client.get(third);
    ASSERT_TRUE(page);
    EXPECT_TRUE(holds(page->body, "<dd id=\"station\">JR3PQS</dd>"));
    EXPECT_TRUE(holds(page->body, "<p class=\"warn\" id=\"call-differs\">" + std::string(texts::kServeCallDiffers.en)));
    EXPECT_EQ(dir.read("logs/JR3PQS.txt"), cabrillo);
    // The form's call must not leave a file behind once the log's own call has won.
    EXPECT_FALSE(dir.exists("logs/JA1ZZZ.txt"));

    // The public list: each station once, the newest first, never a name or an address.
    page = client.get("/list?lang=en");
    ASSERT_TRUE(page);
    const std::string& list = page->body;
    // The positions in the page stand for the order of the rows: JR3PQS was sent last and so must
    // come first.
    const std::size_t pqs = list.find("<td>JR3PQS</td>"), aaa = list.find("<td>JA1AAA</td>");
    EXPECT_NE(pqs, std::string::npos);
    EXPECT_NE(aaa, std::string::npos);
    EXPECT_LT(pqs, aaa);
    // JA1AAA sent two logs, so a list of uploads instead of stations would show a second row after
    // the first one.
    EXPECT_EQ(list.find("<td>JA1AAA</td>", aaa + 1), std::string::npos);
    EXPECT_FALSE(holds(list, "Taro"));
    EXPECT_FALSE(holds(list, "example.org"));

    // The committee sees all three, the texts escaped, and the first as superseded.
    ASSERT_TRUE(client.sign_in(server.key()));
    page = client.get("/committee?lang=en");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(holds(page->body, "<td>Taro &lt;b&gt;Yamada&lt;/b&gt;</td>"));
    // The name was sent with real tags; finding the escaped form is not enough, the raw one must
    // be missing as well.
    EXPECT_FALSE(holds(page->body, "<b>Yamada"));
    EXPECT_TRUE(holds(page->body, "<td>superseded</td>"));
    page = client.get("/committee/log/1");
    ASSERT_TRUE(page);
    // DIR/logs now holds the second log of JA1AAA, but the first can still be read by its number
    // from the database.
    EXPECT_EQ(page->body, two_band_log());
}

// The receipt shows the category the log states, and warns and adds the form's category only when
// the two disagree.
TEST_F(Intake, CategoryOfTheFormBesideTheLogs) {
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.started()) << server.console();
    IntakeClient client(server.port());
    const std::string token = client.token_of("/?lang=en");
    // A JARL summary sheet that states the code CP (single operator, 5 W).
    std::string jarl = example("contest/JH2KLM.log");
    // The search takes in the "<" after CS, so a longer code beginning with CS would not match.
    const std::size_t at = jarl.find("<CATEGORYCODE>CS<");
    ASSERT_NE(at, std::string::npos);
    // "<CATEGORYCODE>" is 14 characters long, so the two replaced are exactly the CS behind it.
    jarl.replace(at + 14, 2, "CP");
    // Cabrillo: SINGLE-OP and ALL are CA; QRP beside them CP; a band the
    // contest has no category for is none of its categories.
    const std::string cabrillo = example("contest/JR3PQS.cbr");
    const std::string band_line = "CATEGORY-BAND: ALL\n";
    const std::size_t band = cabrillo.find(band_line);
    ASSERT_NE(band, std::string::npos);
    // Both copies are taken from the unchanged text, so the offset found above holds for each of
    // them.
    std::string qrp = cabrillo, two_metres = cabrillo;
    // Inserted after the line feed of the band line, the new header gets a line of its own.
    qrp.insert(band + band_line.size(), "CATEGORY-POWER: QRP\n");
    two_metres.replace(band, band_line.size(), "CATEGORY-BAND: 2M\n");
    struct Case {
        const std::string* log;
        const char* call;
        const char* form;
        const char* shown;  // the log's category as the receipt shows it
        bool differs;
    };
    // The last case does not differ although the form says CA: the log's 2M is no category of the
    // contest, so its own words are shown and there is nothing to compare.
    const Case cases[] = {
        {&jarl, "JH2KLM", "CP", "CP", false},
        {&jarl, "JH2KLM", "CA", "CP", true},
        {&cabrillo, "JR3PQS", "CA", "CA (SINGLE-OP ALL)", false},
        {&cabrillo, "JR3PQS", "C7", "CA (SINGLE-OP ALL)", true},
        {&qrp, "JR3PQS", "CA", "CP (SINGLE-OP ALL QRP)", true},
        {&two_metres, "JR3PQS", "CA", "SINGLE-OP 2M", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " / " + c.form);
        // The same stations send several times here; each upload gets its own receipt, so an
        // earlier case does not disturb a later one.
        const std::string receipt =
            receipt_location(client.upload({{"token", token}, {"call", c.call}, {"category", c.form}, {"log", *c.log}}));
        ASSERT_FALSE(receipt.empty());
        const httplib::Result page = client.get(receipt);
        ASSERT_TRUE(page);
        EXPECT_TRUE(holds(page->body, "<dt>Category</dt>\n<dd>" + std::string(c.shown) + "</dd>")) << page->body;
        // Comparing with the flag tests both ways: the warning must be there when the categories
        // differ and be missing when they agree.
        EXPECT_EQ(holds(page->body, "<p class=\"warn\" id=\"category-differs\">" +
                                        std::string(texts::kServeCategoryDiffers.en) + "</p>"),
                  c.differs);
        // The form's category has a row of its own only beside a different one from the log.
        EXPECT_EQ(holds(page->body, "<dt>Category on the form</dt>\n<dd>" + std::string(c.form) + "</dd>"), c.differs);
    }
}

// A committee's own definition: the KCJ rules from 2021 under a title of
// its own, a Japanese station worth 3 points to a Japanese entrant, and two
// categories of its own.
std::string own_definition() {
    // Starts empty and stays so if no built-in file name contains "kcj2021"; the searches below
    // then find nothing and the function returns an empty string.
    std::string text;
    for (const BuiltinDefinition& d : builtin_definitions())
        if (std::string(d.file).find("kcj2021") != std::string::npos) text = std::string(d.text);
    // Changes the first place found and does nothing when there is none. A phrase that is no
    // longer in the built-in text thus goes unnoticed here and shows later, as a wrong title or
    // score.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace("title = \"KCJ Contest\"", "title = \"Club Cup\"");
    replace("japanese = { japanese = 1, foreign = 2 }", "japanese = { japanese = 3, foreign = 2 }");
    // Everything from the first category up to [sponsor] is replaced, so this relies on the
    // categories standing together just before that section.
    const std::size_t first = text.find("[[category]]"), sponsor = text.find("[sponsor]");
    if (first == std::string::npos || sponsor == std::string::npos) return {};
    text.replace(first, sponsor - first,
                 "[[category]]\ncode = \"S\"\nname = \"シングルオペ\"\nenglish = \"Single operator\"\ndefault = true\n\n"
                 "[[category]]\ncode = \"M\"\nname = \"マルチオペ\"\nenglish = \"Multi-operator\"\n"
                 "cabrillo = [ { operator = \"MULTI-OP\" } ]\n\n");
    return text;
}

// The form offers the definition's categories, and each check applies it,
// though the checks run in folders of their own.
TEST_F(Intake, CommitteesOwnDefinition) {
    // The next check stops the test at once if the built-in text could not be rewritten, since an
    // empty definition would fail less clearly further on.
    const std::string definition = own_definition();
    ASSERT_TRUE(holds(definition, "code = \"M\"")) << definition;
    dir.write("club.toml", definition);
    // The server works in this folder while the definition lies in the fixture's, so it cannot be
    // found merely by being next to the database.
    ScratchDir contest;
    // Named from where the server starts.
    const std::string rules = "-RULES=" + std::filesystem::relative(dir.file("club.toml")).string();
    // "-RULES=" is 7 characters long, so index 7 is the first of the path. An absolute path would
    // be found from any folder and the test would prove nothing about the checks' own folders.
    ASSERT_NE(rules[7], '/');
    ServerProcess server(contest.path(), {rules});
    ASSERT_TRUE(server.started()) << server.console();
    IntakeClient client(server.port());
    const httplib::Result form = client.get("/?lang=en");
    ASSERT_TRUE(form);
    EXPECT_TRUE(holds(form->body, "<h1>Log submission - Club Cup</h1>")) << form->body;
    // The closing tag is part of the text looked for, so no built-in category can follow M.
    EXPECT_TRUE(holds(form->body, "<option value=\"S\">S Single operator</option>\n"
                                  "<option value=\"M\">M Multi-operator</option>\n</select>"));
    EXPECT_FALSE(holds(form->body, "value=\"CA\""));
    const std::string token = client.token_of("/?lang=en");
    // JA2AAA (AC) on 7 MHz, 3 points; K1AB (zone 05) on 14 MHz, 2 points;
    // AC on 7 and zone 05 on 14 a multiplier each: 5 times 2 (the built-in
    // rules give 1 point for JA2AAA: 6).
    const std::string log =
        "START-OF-LOG: 3.0\nCALLSIGN: JA1ZZZ\nCONTEST: KCJ\nCATEGORY-OPERATOR: MULTI-OP\n"
        "QSO:  7012 CW 2026-08-15 1222 JA1ZZZ        599 TK     JA2AAA        599 AC\n"
        "QSO: 14012 CW 2026-08-15 1230 JA1ZZZ        599 TK     K1AB          599 05\nEND-OF-LOG:\n";
    // CA belongs to the built-in rules; it must be refused here, which shows that the upload is
    // checked against the definition's own list.
    const httplib::Result refused = client.upload({{"token", token}, {"call", "JA1ZZZ"}, {"category", "CA"}, {"log", log}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    const std::string receipt =
        receipt_location(client.upload({{"token", token}, {"call", "JA1ZZZ"}, {"category", "S"}, {"log", log}}));
    ASSERT_FALSE(receipt.empty());
    const httplib::Result page = client.get(receipt);
    ASSERT_TRUE(page);
    // (3 + 2) points times 2 multipliers; a 6 would mean that the check ran with the built-in
    // rules.
    EXPECT_TRUE(holds(page->body, "<dd id=\"score\">10</dd>")) << page->body;
    // Its MULTI-OP is the definition's M, not the S of the form.
    EXPECT_TRUE(holds(page->body, "<dt>Category</dt>\n<dd>M (MULTI-OP)</dd>"));
    EXPECT_TRUE(holds(page->body, "id=\"category-differs\""));

    // A definition that is not there stops the server with the single run's line.
    ScratchDir other;
    ServerProcess stopped(other.path(), {"-RULES=no-such-rules.toml"});
    EXPECT_FALSE(stopped.started());
    EXPECT_TRUE(holds(stopped.console(), "\nno-such-rules.toml: cannot be opened: no such file, or not readable\n"))
        << stopped.console();
    // The bad definition is found before a database is made, so the failed start leaves none
    // behind.
    EXPECT_FALSE(std::filesystem::exists(other.file("talloga.sqlite3")));
}

// An explicit lang= in the address wins over the browser's header; without one the header decides,
// and Japanese is what remains when neither language is asked for.
TEST_F(Intake, LanguageAsTheBrowserAsks) {
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.started()) << server.console();
    struct Case {
        const char* path;
        const char* accept;  // nullptr: no Accept-Language
        bool english;
    };
    // The weights count and not the order: en at 0.5 loses to ja at 0.8 though it stands first.
    // French is not on offer, so en at 0.7 beats ja at 0.3.
    for (const Case& c : std::vector<Case>{
             {"/", nullptr, false}, {"/", "ja", false}, {"/", "en-US,en;q=0.9", true},
             {"/", "en;q=0.5, ja;q=0.8", false}, {"/", "fr-FR, en;q=0.7, ja;q=0.3", true},
             {"/", "de", false}, {"/?lang=en", "ja", true}, {"/list?lang=ja", "en", false},
             {"/committee", "en", true}}) {
        SCOPED_TRACE(std::string(c.path) + " " + (c.accept ? c.accept : "-"));
        // A new client for each case, so no cookie or header of an earlier one can influence the
        // language.
        httplib::Client client("127.0.0.1", server.port());
        httplib::Headers headers;
        // For nullptr the header is left out altogether, which is not the same as sending an empty
        // one.
        if (c.accept) headers.emplace("Accept-Language", c.accept);
        const httplib::Result page = client.Get(c.path, headers);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_TRUE(holds(page->body, c.english ? "<html lang=\"en\">" : "<html lang=\"ja\">"));
        // The switch leads to the other language.
        EXPECT_TRUE(holds(page->body, c.english ? "?lang=ja\">日本語</a>" : "?lang=en\">English</a>"));
        // No page runs a script, and none may be framed by another site.
        EXPECT_EQ(page->get_header_value("Content-Security-Policy").rfind("default-src 'none';", 0), 0u);
        EXPECT_FALSE(holds(page->body, "<script"));
    }
}

TEST_F(Intake, DeadlinePassedTakesNothing) {
    // Any date in the past would do; this one has different digits in each part, so a mix-up of
    // parts would show on the page.
    ServerProcess server(dir.path(), {"-DEADLINE=2001-02-03T04:05"});
    ASSERT_TRUE(server.started()) << server.console();
    IntakeClient client(server.port());
    httplib::Result page = client.get("/?lang=en");
    ASSERT_TRUE(page);
    // The option's T between date and time is shown as a blank.
    EXPECT_TRUE(holds(page->body, "<dd>2001-02-03 04:05</dd>"));
    EXPECT_TRUE(holds(page->body, std::string("id=\"deadline-passed\">") + std::string(texts::kServeDeadlinePassed.en)));
    EXPECT_FALSE(holds(page->body, "<form"));
    // A form kept open from before is refused too.
    page = client.upload({{"token", std::string(64, 'a')}, {"call", "JA1AAA"}, {"log", two_band_log()}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 403);
    // A bad token gives 403 as well, and this token is made up; only the text proves that the
    // deadline was the reason.
    EXPECT_TRUE(holds(page->body, std::string(texts::kServeDeadlinePassed.en)));
    EXPECT_FALSE(dir.exists("logs/JA1AAA.txt"));
}

// One good log is stored first, then each bad form must leave that log and the database as they
// were.
TEST_F(Intake, BadFormsAreRefusedAndTouchNothing) {
    ServerProcess server(dir.path(), {"-MAXLOG=1K"});
    ASSERT_TRUE(server.started()) << server.console();
    IntakeClient client(server.port());
    const std::string token = client.token_of("/?lang=en");
    // This becomes number 1 and must fit into the limit of 1K; the checks after the loop compare
    // against it.
    ASSERT_FALSE(receipt_location(client.upload({{"token", token}, {"call", "JA1AAA"}, {"log", one_qso_log()}})).empty());

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> fields;
        int status;
        const ConsoleText* text;
    };
    // 1K is 1024 bytes, so 1025 is the smallest size that must be refused.
    const std::string big(1025, 'x');
    // A case spoils one thing and keeps the rest good, so the text shown names that one reason.
    // The good logs among them are the two-band log, not the stored one, so a wrongly accepted
    // form would change the file compared below. In the name that is no UTF-8, the byte 0x82 can
    // only continue a character, never begin one.
    const std::vector<Case> cases = {
        {"no file", {{"token", token}, {"call", "JA1AAA"}}, 400, &texts::kServeNoFile},
        {"an empty file", {{"token", token}, {"call", "JA1AAA"}, {"log", ""}}, 400, &texts::kServeNoFile},
        {"one byte past -MAXLOG=1K", {{"token", token}, {"call", "JA1AAA"}, {"log", big}}, 413, &texts::kServeTooLarge},
        {"not a log", {{"token", token}, {"call", "JA1AAA"}, {"log", "Dear committee,\nhere is my log.\n"}}, 400,
         &texts::kServeNotLog},
        {"no call", {{"token", token}, {"log", two_band_log()}}, 400, &texts::kServeNoCall},
        {"a blank call", {{"token", token}, {"call", "   "}, {"log", two_band_log()}}, 400, &texts::kServeNoCall},
        {"a path for a call", {{"token", token}, {"call", "../JA1AAA"}, {"log", two_band_log()}}, 400,
         &texts::kServeBadCall},
        {"a call without a digit", {{"token", token}, {"call", "JAAAA"}, {"log", two_band_log()}}, 400,
         &texts::kServeBadCall},
        {"a call with //", {{"token", token}, {"call", "JA1AAA//1"}, {"log", two_band_log()}}, 400,
         &texts::kServeBadCall},
        {"a category the contest has not", {{"token", token}, {"call", "JA1AAA"}, {"category", "ZZ"}, {"log", two_band_log()}},
         400, &texts::kServeBadCategory},
        {"no category", {{"token", token}, {"call", "JA1AAA"}, {"category", ""}, {"log", two_band_log()}}, 400,
         &texts::kServeBadCategory},
        {"a control character in the name", {{"token", token}, {"call", "JA1AAA"}, {"name", "a\x1b[2Jb"}, {"log", two_band_log()}},
         400, &texts::kServeBadText},
        {"a name that is no UTF-8", {{"token", token}, {"call", "JA1AAA"}, {"name", "\x82\xa0"}, {"log", two_band_log()}},
         400, &texts::kServeBadText},
        {"no token", {{"call", "JA1AAA"}, {"log", two_band_log()}}, 403, &texts::kServeBadToken},
        {"another cookie's token", {{"token", std::string(64, '0')}, {"call", "JA1AAA"}, {"log", two_band_log()}}, 403,
         &texts::kServeBadToken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client that fetched the token sends all of these, so its cookie fits and only the
        // last two cases can fail over the token.
        const httplib::Result result = client.upload(c.fields);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_TRUE(holds(result->body, "<p class=\"warn\">" + std::string(c.text->en) + "</p>")) << result->body;
    }
    // No cookie at all: the token is bound to none.
    IntakeClient stranger(server.port());
    const httplib::Result result = stranger.upload({{"token", token}, {"call", "JA1AAA"}, {"log", two_band_log()}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);

    EXPECT_EQ(dir.read("logs/JA1AAA.txt"), one_qso_log());
    std::vector<FolderEntry> logs;
    ASSERT_TRUE(list_folder(dir.file("logs").c_str(), logs));
    // The file of the good upload must be the only one, so a refused call has not left a file
    // under another name either.
    EXPECT_EQ(logs.size(), 1u);
    ASSERT_TRUE(client.sign_in(server.key()));
    const httplib::Result committee = client.get("/committee?lang=en");
    ASSERT_TRUE(committee);
    // A refused form that was stored all the same would have become number 2.
    EXPECT_FALSE(holds(committee->body, "<td>2</td>"));
}

// These requests are answered with an error before any form is read, and the server must then
// close the connection, which ends the reading in raw_exchange.
TEST_F(Intake, RequestsThatAreNoFormAreCutShort) {
    ServerProcess server(dir.path(), {"-MAXLOG=1K"});
    ASSERT_TRUE(server.started()) << server.console();
    struct Case {
        const char* what;
        std::string bytes;
        const char* status_line;
    };
    // 9000 characters are past 8 KB (8192) by themselves, whatever stands around them.
    const std::string long_target(9000, 'a');
    // For the long request line any 4xx will do. The large body is only announced: 99999999 bytes
    // are promised and a few sent, so the 413 has to come from the Content-Length. In the path,
    // %2F is a coded slash, which would lead from public up to the database.
    const std::vector<Case> cases = {
        {"not HTTP", "HELLO THERE\r\n\r\n", "HTTP/1.1 400 "},
        {"a request line past 8 KB", "GET /" + long_target + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 4"},
        {"a header past 8 KB", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + long_target + "\r\n\r\n", "HTTP/1.1 400 "},
        {"a body past the limit", "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                  "Content-Length: 99999999\r\n\r\n--b\r\n", "HTTP/1.1 413 "},
        {"a path out of the folder", "GET /public/..%2Ftalloga.sqlite3 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 "},
        {"the database by name", "GET /talloga.sqlite3 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = raw_exchange(server.port(), c.bytes);
        // Only the beginning is compared; the reason phrase after the status code is left open.
        EXPECT_EQ(answer.rfind(c.status_line, 0), 0u) << answer.substr(0, 200);
    }
}

// No single pause is long here, so a limit on the wait between two bytes would not end this
// connection; a limit on the whole request must.
TEST_F(Intake, SlowClientIsCutWithinTheRequestTime) {
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.started()) << server.console();
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A byte every half second, a header that never ends.
    const std::string request = "GET / HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
    // The steady clock does not jump when the system's time is set, which would spoil the two
    // limits below.
    const auto start = std::chrono::steady_clock::now();
    bool cut = false;
    for (std::size_t i = 0; i < request.size() && !cut; ++i) {
        // Once the server has closed, sending fails sooner or later; that counts as the cut, and
        // the flag keeps SIGPIPE away.
        if (send(sock, &request[i], 1, MSG_NOSIGNAL) != 1) cut = true;
        pollfd fd{sock, POLLIN, 0};
        // The poll is both the pause of half a second and the watch for the close. A byte of an
        // answer is read and dropped; only the end of the stream or an error counts.
        if (poll(&fd, 1, 500) > 0) {
            char byte;
            if (recv(sock, &byte, 1, 0) <= 0) cut = true;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(sock);
    EXPECT_TRUE(cut);
    // The lower limit shows that a slow client is not cut off too early, the upper one that it
    // cannot hold the connection for long.
    EXPECT_GE(seconds, 29.0);
    EXPECT_LE(seconds, 34.0);
    // The server goes on taking requests.
    IntakeClient client(server.port());
    const httplib::Result page = client.get("/?lang=en");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

// Three servers run one after another on the same folder, each in a block of its own, so that one
// is gone before the next opens the database.
TEST_F(Intake, CommitteePagesNeedTheKey) {
    // Kept outside the blocks because the later servers are tried with the first one's key.
    std::string key;
    {
        ServerProcess server(dir.path());
        ASSERT_TRUE(server.started()) << server.console();
        key = server.key();
        IntakeClient client(server.port());
        const std::string token = client.token_of("/?lang=en");
        for (const char* name : {"JA1ABC.txt", "JE4DFG.all", "JH2KLM.log", "JR3PQS.cbr", "7K1TUV.txt"}) {
            // The calls in these file names are six characters long, so the first six are the
            // station.
            const std::string call = std::string(name).substr(0, 6);
            ASSERT_FALSE(receipt_location(client.upload({{"token", token}, {"call", call},
                                                          {"log", example(std::string("contest/") + name)}}))
                             .empty())
                << name;
        }
        // Without the key: the sign-in form, and nothing else.
        IntakeClient stranger(server.port());
        httplib::Result page = stranger.get("/committee?lang=en");
        ASSERT_TRUE(page);
        EXPECT_TRUE(holds(page->body, "id=\"key\""));
        EXPECT_FALSE(holds(page->body, "JA1ABC"));
        for (const char* path : {"/committee/log/1", "/committee/results/index.html"}) {
            page = stranger.get(path);
            ASSERT_TRUE(page);
            // Log 1 exists by now and is that of JA1ABC, so a page that leaked it would be caught
            // by the next check.
            EXPECT_EQ(page->status, 403) << path;
            EXPECT_FALSE(holds(page->body, "JA1ABC")) << path;
        }
        // This one has the right length and the wrong characters; the next has the right
        // characters and lacks the last. Neither may open the pages.
        EXPECT_FALSE(stranger.sign_in(std::string(32, '0')));
        EXPECT_FALSE(stranger.sign_in(key.substr(0, 31)));
        // A signed-in committee's buttons need their token.
        ASSERT_TRUE(client.sign_in(key));
        // The client is signed in but sends no token: the cookie alone must not start the
        // cross-check, and no results folder may appear.
        page = client.post_form("/committee/cross?lang=en", {});
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 403);
        EXPECT_FALSE(dir.exists("logs-results"));

        // This token comes from the committee's page, not from the entrants' form whose token was
        // used above.
        const std::string committee_token = client.token_of("/committee?lang=en");
        page = client.post_form("/committee/cross?lang=en", {{"token", committee_token}});
        ASSERT_TRUE(page);
        // 303 makes the browser fetch the results with GET, so loading that page again does not
        // repeat the cross-check.
        EXPECT_EQ(page->status, 303);
        EXPECT_EQ(page->get_header_value("Location"), "/committee/results/index.html");
        page = client.get("/committee/results/index.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->body, dir.read("logs-results/index.html"));
        EXPECT_TRUE(holds(page->body, "JR3PQS"));
        // Results that are made are not yet public: before the publish button even the signed-in
        // client gets 404 at the public address.
        page = client.get("/public/index.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 404);
        page = client.post_form("/committee/publish?lang=en", {{"token", committee_token}});
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 303);
        // The client without the key now reads the same page that only the committee could see
        // before.
        page = stranger.get("/public/index.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->body, dir.read("logs-results/index.html"));
        page = stranger.get("/public/JR3PQS.txt");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->body, dir.read("logs-results/JR3PQS.txt"));
    }
    // DIR/logs is made again from the database at the start; the key is
    // shown only once, and -NEWKEY puts a new one in its place.
    ASSERT_TRUE(remove_name(dir.file("logs/JA1ABC.txt").c_str()));
    dir.write("logs/STRAY.txt", "not from the database");
    {
        ServerProcess server(dir.path());
        ASSERT_TRUE(server.started()) << server.console();
        EXPECT_TRUE(server.key().empty()) << server.console();
        EXPECT_EQ(dir.read("logs/JA1ABC.txt"), example("contest/JA1ABC.txt"));
        EXPECT_FALSE(dir.exists("logs/STRAY.txt"));
        IntakeClient client(server.port());
        // The key is not shown at this start but still opens the pages, so it outlives a restart.
        EXPECT_TRUE(client.sign_in(key));
    }
    {
        ServerProcess server(dir.path(), {"-NEWKEY"});
        ASSERT_TRUE(server.started()) << server.console();
        ASSERT_EQ(server.key().size(), 32u);
        EXPECT_NE(server.key(), key);
        // Each key is tried with a new client, so a cookie from an earlier sign-in cannot stand in
        // for the key.
        IntakeClient old_key(server.port());
        EXPECT_FALSE(old_key.sign_in(key));
        IntakeClient new_key(server.port());
        EXPECT_TRUE(new_key.sign_in(server.key()));
    }
    // The key is kept as its hash only.
    const std::string database = dir.read("talloga.sqlite3") + (dir.exists("talloga.sqlite3-wal") ? dir.read("talloga.sqlite3-wal") : "");
    // This is the first key, which signed in to two of the servers; its plain text must not be
    // found in the files.
    EXPECT_FALSE(holds(database, key));
}

}  // namespace
