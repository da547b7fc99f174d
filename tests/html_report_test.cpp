// The page (-HTML): the writer's escaping and nesting, the figures of a
// hand-worked log, hostile log text, and the page's place in the write
// sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "read.h"
#include "report.h"
#include "test_support.h"
#include "texts.h"

namespace {

// The search resumes one byte after the start of the last match, not after its end, so overlapping
// matches count too: "aa" is found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The page texts are handed over as string views, and std::string has no + for a view, so the
// expected strings below are joined from copies.
std::string s(std::string_view text) { return std::string(text); }

const std::string kReplacement = "\xef\xbf\xbd";
const std::string kHtmlWritten = "Writing .html file... Done.\n";

// ---- the writer

TEST(HtmlEscape, TextAndAttributes) {
    // One input with both expected results: text is the form between tags, attribute the form
    // inside double quotes. The two differ just where quotes occur.
    struct Case {
        std::string in;
        std::string text;
        std::string attribute;
    };
    // Malformed UTF-8 costs one U+FFFD per byte, not one per sequence: the overlong pair gives
    // two, the surrogate's three bytes give three and the cut-off two-byte start gives two.
    // Literals such as "\x82" "B" are split because a hex escape would otherwise swallow the
    // following letter, and the input with a NUL needs its explicit length of 3.
    const std::vector<Case> cases = {
        {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
        {"\"'", "\"'", "&quot;&#39;"},
        {"</script>", "&lt;/script&gt;", "&lt;/script&gt;"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},
        // UTF-8 stays; a stray byte, an overlong form and a surrogate do not.
        {"\xe6\x9d\xb1\xe4\xba\xac", "\xe6\x9d\xb1\xe4\xba\xac", "\xe6\x9d\xb1\xe4\xba\xac"},
        {"A\x82" "B", "A" + kReplacement + "B", "A" + kReplacement + "B"},
        {"\xc0\xaf", kReplacement + kReplacement, kReplacement + kReplacement},
        {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement, kReplacement + kReplacement + kReplacement},
        {"\xe6\x9d", kReplacement + kReplacement, kReplacement + kReplacement},
        // Controls a page may not hold; tab and line feed stay, CR as a reference.
        {"a\x01\x1a\x7f" "b", "a" + kReplacement + kReplacement + kReplacement + "b",
         "a" + kReplacement + kReplacement + kReplacement + "b"},
        {"a\tb\nc\rd", "a\tb\nc&#13;d", "a\tb\nc&#13;d"},
        {std::string("a\0b", 3), "a" + kReplacement + "b", "a" + kReplacement + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text, attribute;
        // The flag selects the attribute form, in which both kinds of quote are escaped as well.
        html_escape(text, c.in, false);
        html_escape(attribute, c.in, true);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(attribute, c.attribute);
    }
}

TEST(HtmlWriter, ClosesInOrderAndSelfClosesOnlyInsideSvg) {
    // The buffer starts with "x" to show that the writer appends to the string it is given and
    // does not clear it.
    std::string page = "x";
    HtmlWriter html(page, "en");
    html.open("body", {{"class", "a\"b"}});
    // A void element gets neither an end tag nor a slash, while the empty span after it must get
    // an end tag, because HTML ignores "/>" on such elements.
    html.empty("meta", {{"charset", "utf-8"}});
    html.empty("span", {{"class", "swatch"}});
    html.open("svg", {{"viewBox", "0 0 10 10"}});
    // Between the opening and the closing of the svg element an empty element ends in "/>", as the
    // foreign content of an HTML page allows.
    html.empty("rect", {{"x", "1"}});
    html.leaf("text", "<1>");
    // Closes the innermost open element, here svg, so the paragraph that follows lies in the body
    // again.
    html.close();
    html.leaf("p", "x&y");
    html.open("div");
    // The div and the body are still open here. finish() must close them from the inside out and
    // then end the html element that the constructor opened.
    html.finish();
    EXPECT_EQ(page,
              "x<!DOCTYPE html>\n<html lang=\"en\">\n<body class=\"a&quot;b\">\n<meta charset=\"utf-8\">\n"
              "<span class=\"swatch\"></span>\n<svg viewBox=\"0 0 10 10\">\n<rect x=\"1\"/>\n"
              "<text>&lt;1&gt;</text>\n</svg>\n<p>x&amp;y</p>\n<div>\n</div>\n</body>\n</html>\n");
}

// The tile table and the area table are parallel arrays: index a must mean the same area in both,
// so a new area has to be put at the same position in each.
TEST(MapTiles, EveryAreaOnceInTableOrderOnItsOwnPlace) {
    std::set<std::pair<int, int>> places;
    for (int a = 0; a < kAreaCount; ++a) {
        SCOPED_TRACE(kAreaTable[a].code);
        EXPECT_STREQ(kMapTiles[a].code, kAreaTable[a].code);
        // insert() reports false in .second if the pair is already in the set, so two areas on one
        // row and column fail here.
        EXPECT_TRUE(places.insert({kMapTiles[a].row, kMapTiles[a].column}).second);
        // Only the continents stand in the last row.
        EXPECT_EQ(kMapTiles[a].row == 16, kAreaTable[a].flags[KCJ] == AREA_CONTINENT);
    }
    // Hokkaido top right, Okinawa bottom left.
    const auto tile = [](const char* code) { return kMapTiles[*find_area_code(code)]; };
    EXPECT_EQ(tile("SY").row, 0);
    EXPECT_GT(tile("SY").column, tile("TK").column);
    EXPECT_EQ(tile("ON").column, 0);
    EXPECT_GT(tile("ON").row, tile("KG").row);
}

// ---- a hand-worked page

std::string qso(const std::string& time, const std::string& call, const std::string& area,
                const std::string& band, char points) {
    // The count-and-character constructor turns the single points character into the one-character
    // string that qso_line takes.
    return qso_line(NARROW, time, call, area, band, std::string(1, points));
}

// KCWA: five QSOs, 2 on 3.5 MHz (TK, CB), 3 on 7 MHz (TK, KN, OS); four of
// them in the first contest hour, one in the second.
const std::string kLine2 = qso("1005", "JA1ABC", "TK", "7", '1');
const std::string kLine3 = qso("1010", "JA1ABC", "TK", "7", '1');    // DUPE!!
// A warning does not reject the QSO: this line still counts for TK on 3.5 MHz. The "/1" does not
// make a new station either, since JA1ABC is expected in the list of stations worked on both
// bands.
const std::string kLine4 = qso("1020", "JA1ABC/1", "TK", "3.5", '1');  // call warning
const std::string kLine5 = qso("1030", "JH1QRP", "KN", "7", '1');
// JH1QRP gave KN ten minutes earlier, hence the warning. The QSO still scores, and CB is a
// multiplier of its own.
const std::string kLine6 = qso("1040", "JH1QRP", "CB", "3.5", '1');  // area warning
const std::string kLine7 = qso("1150", "JA3BBB", "OS", "7", '1');
// 14 MHz is rejected in this contest, so the line adds no point, no multiplier, no bar at 12:00
// and no second band for JA3BBB.
const std::string kLine8 = qso("1200", "JA3BBB", "OS", "14", '1');   // band??

std::string hand_log() {
    std::string log = log_header(76);
    for (const std::string* line : {&kLine2, &kLine3, &kLine4, &kLine5, &kLine6, &kLine7, &kLine8})
        log += *line + "\n";
    return log;
}

// Runs the program on the log in a fresh folder and returns the page, or an empty string if none
// was made. The run must end with status 0. A caller that also checks the console output passes a
// result to fill.
std::string page_of(const std::string& log, const std::vector<std::string>& options, RunResult* result = nullptr) {
    ScratchDir dir;
    dir.write("LOG.txt", log);
    std::vector<std::string> args = {"LOG", "-HTML", "-!"};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = run_talloga(dir, args);
    EXPECT_EQ(r.status, 0);
    if (result) *result = r;
    return dir.exists("LOG.html") ? dir.read("LOG.html") : std::string();
}

TEST(HtmlPage, ScoreBandsAndChartsOfAHandWorkedLog) {
    RunResult r;
    const std::string page = page_of(hand_log(), {"-KCWA"}, &r);
    EXPECT_EQ(after_summary(r.out), "\n" + all_reports_written() + kHtmlWritten);
    // rfind with start position 0 can match at the very beginning only, so this is a prefix test.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n", 0), 0u);
    EXPECT_TRUE(is_valid_utf8(page));
    // 8 is the length of "</html>" and its line feed: nothing may follow the end tag.
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    EXPECT_FALSE(holds(page, "\r"));

    // 5 points times 5 multipliers.
    EXPECT_TRUE(holds(page, "<span class=\"figure\" id=\"score\">25</span>"));
    EXPECT_TRUE(holds(page, "<span>5 " + s(texts::kPagePoints.utf8) + " \xc3\x97 5 " +
                                s(texts::kPageMults.utf8) + " = 25</span>"));
    EXPECT_TRUE(holds(page, "<h1>KCWA Contest</h1>"));
    EXPECT_TRUE(holds(page, "<dd>10:00 \xe2\x80\x93 19:59 (10" + s(texts::kPageHours.utf8) + ")</dd>"));
    // The band shares as the .ifo prints them.
    EXPECT_TRUE(holds(page, "<td>40.0%</td>"));
    EXPECT_TRUE(holds(page, "<td>60.0%</td>"));
    EXPECT_TRUE(holds(page, "<td>100%</td>"));

    // Hour by band, and the score after each hour: 4 points times 4
    // multipliers after the first, 25 from the second on; 83 units an hour.
    EXPECT_TRUE(holds(page, "<title>10:00 3.5MHz: 2</title>"));
    EXPECT_TRUE(holds(page, "<title>10:00 7MHz: 2</title>"));
    EXPECT_TRUE(holds(page, "<title>11:00 7MHz: 1</title>"));
    // Hours and bands without a QSO get no bar title. The tile titles do not match here, as no
    // colon follows their band names.
    EXPECT_EQ(count_of(page, "MHz: "), 3u);
    // Ten hours need eleven points, 56 to 886 in steps of 83. Zero lies at y 326 and the final 25
    // at y 26, so the plot is 300 high: after the first hour the score is 4 x 4 = 16, and 326 -
    // 300 x 16 / 25 = 134.
    EXPECT_TRUE(holds(page, "<polyline points=\"56,326 139,134 222,26 305,26 388,26 471,26 554,26 637,26 720,26 "
                            "803,26 886,26\""));
    EXPECT_TRUE(holds(page, "<title>" + s(texts::kPageCumulative.utf8) + ": 25</title>"));
}

TEST(HtmlPage, OneTilePerAreaOfTheContest) {
    struct Case {
        ContestVariant contest;
        std::vector<std::string> options;
    };
    // The same log serves all three contests, because which tiles appear depends on the contest's
    // areas and not on what was worked.
    for (const Case& c : {Case{KCJ, {}}, Case{VU, {"-VU"}}, Case{KCWA, {"-KCWA"}}}) {
        SCOPED_TRACE(c.contest);
        const std::string page = page_of(hand_log(), c.options);
        const std::vector<int> areas = contest_areas(c.contest);
        EXPECT_EQ(count_of(page, "<g class=\"tile\""), areas.size());
        // The loop runs over the whole table, so an area foreign to the contest is caught by its
        // expected count of 0. The closing quote in the id keeps a code from matching a longer one
        // that starts with it.
        for (int a = 0; a < kAreaCount; ++a) {
            const std::string id = std::string("id=\"area-") + kAreaTable[a].code + "\"";
            const bool shown = std::find(areas.begin(), areas.end(), a) != areas.end();
            EXPECT_EQ(count_of(page, id), shown ? 1u : 0u) << kAreaTable[a].code;
        }
    }
    // Which bands each area was worked on, and the plainly empty ones.
    const std::string page = page_of(hand_log(), {"-KCWA"});
    // The area index serves both the name table and the code table. The rest brings its own
    // leading space.
    const auto title = [](int area, const std::string& rest) {
        return "<title>" + s(texts::kAreaNames[static_cast<std::size_t>(area)].name.utf8) + " " +
               kAreaTable[area].code + ":" + rest + "</title>";
    };
    // Bands come in ascending order, not in log order: TK was worked on 7 MHz first.
    EXPECT_TRUE(holds(page, title(*find_area_code("TK"), " 3.5MHz 7MHz")));
    EXPECT_TRUE(holds(page, title(*find_area_code("CB"), " 3.5MHz")));
    EXPECT_TRUE(holds(page, title(*find_area_code("OS"), " 7MHz")));
    EXPECT_TRUE(holds(page, title(*find_area_code("SY"), " " + s(texts::kPageNotWorked.utf8))));
    // Areas not worked have a dashed outline. TK, KN, CB and OS were worked, which leaves 62 - 4 =
    // 58.
    EXPECT_EQ(count_of(page, "stroke-dasharray"), 62u - 4u);
}

TEST(HtmlPage, OneRowPerRejectedLineAndWarning) {
    const std::string page = page_of(hand_log(), {"-KCWA"});
    // The cell with the reason comes in as finished markup, since a dupe's cell holds an extra
    // span. The helper escapes nothing, so it suits log lines without "&", "<" or ">".
    const auto row = [](const std::string& id, int line, const std::string& word, const std::string& why_cell,
                        const std::string& text) {
        return "<tr id=\"" + id + "\">\n<td class=\"num\">" + std::to_string(line) +
               "</td>\n<td>\n<code class=\"word\">" + word + "</code>\n</td>\n" + why_cell +
               "<td>\n<code>" + text + "</code>\n</td>\n</tr>\n";
    };
    const auto why = [](std::string_view text) { return "<td>" + s(text) + "</td>\n"; };
    // A dupe also gives the line of the QSO it repeats.
    EXPECT_TRUE(holds(page, row("line-3", 3, "DUPE!!",
                                "<td>\n" + s(texts::kWhyDupe.utf8) + "<span class=\"first\">" +
                                    s(texts::kPageFirstQso.utf8) + "2</span>\n</td>\n",
                                kLine3)));
    EXPECT_TRUE(holds(page, row("line-8", 8, "band??", why(texts::kWhyBand.utf8), kLine8)));
    EXPECT_EQ(count_of(page, "<tr id=\"line-"), 2u);
    EXPECT_TRUE(holds(page, row("warning-4", 4, "check call", why(texts::kWhyCallForm.utf8), kLine4)));
    EXPECT_TRUE(holds(page, row("warning-6", 6, "check aja", why(texts::kWhyOtherArea.utf8), kLine6)));
    EXPECT_EQ(count_of(page, "<tr id=\"warning-"), 2u);
    // The stations worked on both bands.
    EXPECT_TRUE(holds(page, "<h3>2" + s(texts::kPageBandCount.utf8) + " (2" + s(texts::kPageStations.utf8) + ")</h3>"));
    EXPECT_TRUE(holds(page, "<li>JA1ABC</li>"));
    EXPECT_TRUE(holds(page, "<li>JH1QRP</li>"));
    // JA3BBB's second band was the rejected 14 MHz line, so it counts as a station on one band.
    EXPECT_FALSE(holds(page, "<li>JA3BBB</li>"));

    // Without rejections or warnings the page says so.
    const std::string clean =
        page_of(log_header(76) + kLine2 + "\n" + kLine5 + "\n" + kLine7 + "\n", {"-KCWA"});
    EXPECT_TRUE(holds(clean, "<p id=\"rejected\">" + s(texts::kPageNoRejected.utf8) + "</p>"));
    EXPECT_TRUE(holds(clean, "<p id=\"warnings\">" + s(texts::kPageNoWarning.utf8) + "</p>"));
    EXPECT_TRUE(holds(clean, "<p>" + s(texts::kPageNoStation.utf8) + "</p>"));
}

TEST(HtmlPage, EnglishWithEnAndTheSameBytesTwice) {
    const std::string page = page_of(hand_log(), {"-KCWA", "-EN"});
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u);
    EXPECT_TRUE(holds(page, "<span>5 points \xc3\x97 5 multipliers = 25</span>"));
    EXPECT_TRUE(holds(page, "<h2>Rejected lines</h2>"));
    EXPECT_TRUE(holds(page, "<td>\nthis station was worked on this band before"
                            "<span class=\"first\">line of the first QSO: 2</span>\n</td>"));
    // Each call works in a new folder, so the page may depend on neither the folder nor the moment
    // of the run.
    EXPECT_EQ(page_of(hand_log(), {"-KCWA", "-EN"}), page);
    EXPECT_EQ(page_of(hand_log(), {"-KCWA"}), page_of(hand_log(), {"-KCWA"}));
    // No time stamp, no script, nothing loaded from elsewhere.
    for (const char* part : {"<script", "src=", "href=", "url(", "@import"}) EXPECT_FALSE(holds(page, part)) << part;
}

TEST(HtmlPage, HostileLogTextComesOutEscaped) {
    // A time of letters, a call of markup, an area code of markup, and
    // bytes that are not CP932 or are controls after the points.
    const std::string script = qso("10x5", "</script>", "TK", "7", '1');
    const std::string quotes = qso("1010", "A&B\"C'D<", "<&", "7", '1');
    // The last argument is put after the points as raw bytes: an invalid byte, a control, and then
    // one two-byte CP932 character.
    const std::string bytes = qso_line(NARROW, "1020", "JA1ABC", "TK", "14", "1", "\xff\x01\x82\xa0");
    const std::string page = page_of(log_header(76) + script + "\n" + quotes + "\n" + bytes + "\n", {"-KCWA"});
    EXPECT_FALSE(holds(page, "</script>"));
    EXPECT_FALSE(holds(page, "<script"));
    EXPECT_FALSE(holds(page, "A&B"));
    EXPECT_TRUE(holds(page, "&lt;/script&gt;"));
    // The quotes stay as they are because the call stands in element text, where just "&", "<" and
    // ">" need escaping.
    EXPECT_TRUE(holds(page, "A&amp;B\"C'D&lt;"));
    EXPECT_TRUE(holds(page, "&lt;&amp;"));
    // The stray byte and the control become U+FFFD; the CP932 character
    // becomes its UTF-8 form.
    EXPECT_TRUE(holds(page, kReplacement + kReplacement + "\xe3\x81\x82</code>"));
    EXPECT_TRUE(is_valid_utf8(page));
    // The cast matters where char is signed: the bytes of Japanese text would be negative and
    // would count as below 0x20.
    for (char c : page) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << int(c);
    // All three lines are rejected, and each still gets its row, so the hostile text does reach
    // the page.
    EXPECT_EQ(count_of(page, "<tr id=\"line-"), 3u);
}

// A Cabrillo log states its call, category, claimed score and dates: 5 QSOs
// of 1 point on 7 MHz (AC, OY), 14 MHz (TK, TY) and 21 MHz (FO), in the KCJ
// contest that began on 2020-08-15 at 21:00 JST.
TEST(HtmlPage, EntrantClaimedScoreAndDatesOfATextLog) {
    ScratchDir dir;
    dir.write("LOG.cbr", read_file(std::string(TALLOGA_EXAMPLES) + "/contest/JR3PQS.cbr"));
    // ASSERT ends the test if the run fails, as there would be no page to read.
    ASSERT_EQ(run_talloga(dir, {"LOG.cbr", "-HTML", "-EN", "-!"}).status, 0);
    const std::string page = dir.read("LOG.html");
    EXPECT_TRUE(holds(page, "<dt>Call</dt>\n<dd>JR3PQS</dd>"));
    EXPECT_TRUE(holds(page, "<dt>Category</dt>\n<dd>SINGLE-OP ALL</dd>"));
    EXPECT_TRUE(holds(page, "<dd>2020-08-15 21:00 \xe2\x80\x93 2020-08-16 20:59 (24 hours)</dd>"));
    EXPECT_TRUE(holds(page, "<dd>Cabrillo</dd>"));
    // Five points times five multipliers, as each of the five areas is new on its band. The log
    // claims 20, which brings the warning checked below.
    EXPECT_TRUE(holds(page, "<span class=\"figure\" id=\"score\">25</span>"));
    EXPECT_TRUE(holds(page, "<p>Claimed score: 20</p>\n<p class=\"warn\">The claimed score differs"));

    // A fixed-column log states none of it.
    const std::string plain = page_of(hand_log(), {"-KCWA", "-EN"});
    EXPECT_FALSE(holds(plain, "<dt>Call</dt>"));
    EXPECT_FALSE(holds(plain, "Claimed score"));
    EXPECT_TRUE(holds(plain, "<dd>10:00 \xe2\x80\x93 19:59 (10 hours)</dd>"));
}

TEST(HtmlPage, OddFileNameEscapedInTitleAndHeader) {
    ScratchDir dir;
    dir.write("a&b'.txt", hand_log());
    ASSERT_EQ(run_talloga(dir, {"a&b'", "-KCWA", "-HTML", "-!"}).status, 0);
    const std::string page = dir.read("a&b'.html");
    // The title and the header cell are element text, so the ampersand is escaped and the
    // apostrophe is not.
    EXPECT_TRUE(holds(page, "<title>a&amp;b'.txt \xe2\x80\x93 KCWA Contest</title>"));
    EXPECT_TRUE(holds(page, "<dd>a&amp;b'.txt</dd>"));
}

// ---- the page in the write sequence

TEST(HtmlFile, AfterTheJsonResultAndAloneWhenNothingElseIsOn) {
    RunResult r;
    // The returned page is not needed here; the call is made for the console output in r.
    page_of(hand_log(), {"-KCWA", "-JSON"}, &r);
    EXPECT_EQ(after_summary(r.out), "\n" + all_reports_written() + "Writing .json file... Done.\n" + kHtmlWritten);

    // No station on two bands switches the .mbc and .mbl off, not the page;
    // neither does a log without one accepted QSO.
    struct Case {
        std::string log;
        std::string written;
    };
    const std::vector<Case> cases = {
        {log_header(76) + kLine2 + "\n", reports_written({".ifo", ".tch", ".mls", ".mmp"}) + kHtmlWritten},
        {log_header(76) + kLine8 + "\n", kHtmlWritten},
    };
    for (const Case& c : cases) {
        const std::string page = page_of(c.log, {"-KCWA"}, &r);
        EXPECT_EQ(after_summary(r.out), "\n" + c.written);
        EXPECT_TRUE(holds(page, "</html>\n"));
    }

    // Without the option nothing changes.
    ScratchDir dir;
    dir.write("LOG.txt", hand_log());
    r = run_talloga(dir, {"LOG", "-KCWA", "-!"});
    EXPECT_EQ(after_summary(r.out), "\n" + all_reports_written());
    EXPECT_FALSE(dir.exists("LOG.html"));
}

TEST(HtmlFile, ExistingPageAnsweredWithEachKey) {
    // The reference page comes from another folder but from the same log under the same name, so
    // an overwritten page must equal it byte for byte.
    const std::string made = page_of(hand_log(), {"-KCWA"});
    struct Case {
        std::string input;
        std::vector<std::string> options;
        std::string prompt;  // empty: no question
        bool written;
    };
    // With empty input the question is still put, but no key comes, and the old page stays. In the
    // last case "-Y" wins over the waiting "n": there is no question and the page is overwritten.
    const std::vector<Case> cases = {
        {"u", {}, "u", true},
        // A page cannot be extended: "A" overwrites it.
        {"a", {}, "a", true},
        {"n", {}, "n", false},
        {"", {}, "", false},
        {"n", {"-Y"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ScratchDir dir;
        dir.write("LOG.txt", hand_log());
        dir.write("LOG.html", "OLD\n");
        // The options that end in a dash switch the other reports off, which leaves the page as
        // the one file to ask about and write.
        std::vector<std::string> args = {"LOG", "-KCWA", "-HTML", "-!", "-C-", "-L-", "-I-", "-T-", "-S-", "-M-"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = run_talloga(dir, args, c.input);
        EXPECT_EQ(r.status, 0);
        // Whether a question is expected follows from the options, not from the prompt field,
        // which holds the key echoed after the question and is empty for empty input too.
        const bool asked = c.options.empty();
        EXPECT_EQ(after_summary(r.out), "\n" + (asked ? prompt_text("LOG.html", c.prompt + "\n") : "") +
                                            (c.written ? kHtmlWritten : "Done.\n"));
        EXPECT_EQ(dir.read("LOG.html"), c.written ? made : "OLD\n");
    }
}

TEST(HtmlFile, LogNamedAsItsPageIsLeftAlone) {
    ScratchDir dir;
    dir.write("X.html", hand_log());
    // The page of X.html would be X.html itself. The waiting "u" must not lead to overwriting the
    // log: no question appears, the write counts as failed and the status is 255, while the .ifo
    // before it is still written.
    const RunResult r = run_talloga(dir, {"X.html", "-KCWA", "-HTML", "-!", "-C-", "-L-", "-T-", "-S-", "-M-"}, "u");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(after_summary(r.out), "\n" + reports_written({".ifo"}) + "Done.\n" + write_failed("X", ".html"));
    EXPECT_EQ(dir.read("X.html"), hand_log());
}

// The cross-check's folder gets its pages with -HTML only, after its other
// result files.
TEST(HtmlCross, IndexAndOnePagePerLogOnlyWithTheOption) {
    ScratchDir dir;
    // Works on a copy, because the results folder is created beside the log folder. Without the
    // recursive option copy() takes the files directly in the folder and no subfolders.
    std::filesystem::copy(std::string(TALLOGA_EXAMPLES) + "/contest", dir.file("contest"));
    // This run shows that no index is made without the option, and its output is the base for the
    // expected text of the second run.
    const RunResult plain = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_FALSE(dir.exists("contest-results/index.html"));
    const RunResult r = run_talloga(dir, {"-CROSS", "contest", "-Y", "-!", "-HTML"});
    EXPECT_EQ(r.status, 0);
    const std::string pages = "Writing index.html file... Done.\nWriting 7K1TUV.html file... Done.\n"
                              "Writing JA1ABC.html file... Done.\nWriting JE4DFG.html file... Done.\n"
                              "Writing JH2KLM.html file... Done.\nWriting JR3PQS.html file... Done.\n";
    // Before the last line, which names the results folder.
    std::string expected = plain.out;
    // The last empty line separates the file messages from the closing line. Inserting after the
    // first of its two line feeds puts the page messages below the other files and keeps the empty
    // line behind them.
    expected.insert(expected.rfind("\n\n") + 1, pages);
    EXPECT_EQ(r.out, expected);
    const std::string index = dir.read("contest-results/index.html");
    EXPECT_EQ(index.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n", 0), 0u);
    for (const char* call : {"7K1TUV", "JA1ABC", "JE4DFG", "JH2KLM", "JR3PQS"}) {
        // The index links each log's page exactly once, and each of those pages links back to the
        // index.
        EXPECT_EQ(count_of(index, std::string("<a href=\"") + call + ".html\">" + call + "</a>"), 1u) << call;
        const std::string page = dir.read(std::string("contest-results/") + call + ".html");
        EXPECT_TRUE(holds(page, "<a href=\"index.html\">")) << call;
        EXPECT_TRUE(is_valid_utf8(page)) << call;
    }
}

}  // namespace
