// The JSON writer: the layout of a document written piece by piece, strings
// quoted as UTF-8, and a document that is never whole before its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report.h"

namespace {

using Json = nlohmann::ordered_json;

// Every kind of value at several depths, empty containers included.
const std::vector<std::function<void(JsonWriter&)>> kSteps = {
    [](JsonWriter& w) { w.begin_object(); },
    [](JsonWriter& w) { w.member("name", "a \"b\"\\\n\t\x01"); },
    [](JsonWriter& w) { w.member("kana", "\xe3\x83\x88"); },
    [](JsonWriter& w) { w.member("cut", "x\x83y"); },
    [](JsonWriter& w) { w.member("least", std::numeric_limits<std::int64_t>::min()); },
    [](JsonWriter& w) { w.member("most", std::numeric_limits<std::uint64_t>::max()); },
    [](JsonWriter& w) { w.member("small", std::uint8_t{7}); },
    [](JsonWriter& w) { w.member("yes", true); },
    [](JsonWriter& w) { w.key("none"); },
    [](JsonWriter& w) { w.null_value(); },
    [](JsonWriter& w) { w.key("empty"); },
    [](JsonWriter& w) { w.begin_array(); },
    [](JsonWriter& w) { w.end_array(); },
    [](JsonWriter& w) { w.key("nothing"); },
    [](JsonWriter& w) { w.begin_object(); },
    [](JsonWriter& w) { w.end_object(); },
    [](JsonWriter& w) { w.key("rows"); },
    [](JsonWriter& w) { w.begin_array(); },
    [](JsonWriter& w) { w.value(1); },
    [](JsonWriter& w) { w.begin_array(); },
    [](JsonWriter& w) { w.value(false); },
    [](JsonWriter& w) { w.value("two"); },
    [](JsonWriter& w) { w.end_array(); },
    [](JsonWriter& w) { w.begin_object(); },
    [](JsonWriter& w) { w.key("tree"); },
    [](JsonWriter& w) { w.tree(Json{{"ratio", 0.5}, {"list", {1, 2}}, {"z", Json::object()}}); },
    [](JsonWriter& w) { w.end_object(); },
    [](JsonWriter& w) { w.end_array(); },
    [](JsonWriter& w) { w.end_object(); },
};

// Worked out by hand: two blanks per level, "key": value, the cut byte as
// U+FFFD, the last bracket followed by a line feed.
const std::string kDocument =
    "{\n"
    "  \"name\": \"a \\\"b\\\"\\\\\\n\\t\\u0001\",\n"
    "  \"kana\": \"\xe3\x83\x88\",\n"
    "  \"cut\": \"x\xef\xbf\xbdy\",\n"
    "  \"least\": -9223372036854775808,\n"
    "  \"most\": 18446744073709551615,\n"
    "  \"small\": 7,\n"
    "  \"yes\": true,\n"
    "  \"none\": null,\n"
    "  \"empty\": [],\n"
    "  \"nothing\": {},\n"
    "  \"rows\": [\n"
    "    1,\n"
    "    [\n"
    "      false,\n"
    "      \"two\"\n"
    "    ],\n"
    "    {\n"
    "      \"tree\": {\n"
    "        \"ratio\": 0.5,\n"
    "        \"list\": [\n"
    "          1,\n"
    "          2\n"
    "        ],\n"
    "        \"z\": {}\n"
    "      }\n"
    "    }\n"
    "  ]\n"
    "}\n";

TEST(JsonWriter, LaysOutEveryKindOfValue) {
    std::string out;
    JsonWriter writer(out);
    for (const auto& step : kSteps) step(writer);
    EXPECT_EQ(out, kDocument);
}

TEST(JsonWriter, SameBytesAsTheLibraryDumpsOfTheWholeTree) {
    Json tree;
    tree["name"] = "a \"b\"\\\n\t\x01";
    tree["kana"] = "\xe3\x83\x88";
    tree["cut"] = "x\x83y";
    tree["least"] = std::numeric_limits<std::int64_t>::min();
    tree["most"] = std::numeric_limits<std::uint64_t>::max();
    tree["small"] = std::uint8_t{7};
    tree["yes"] = true;
    tree["none"] = nullptr;
    tree["empty"] = Json::array();
    tree["nothing"] = Json::object();
    tree["rows"] = Json::array({1, Json::array({false, "two"}),
                                Json{{"tree", Json{{"ratio", 0.5}, {"list", {1, 2}}, {"z", Json::object()}}}}});
    EXPECT_EQ(tree.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", kDocument);
}

// A part of the document made apart from any place and spliced back in
// gives the same document, whatever the steps before, in and after it.
TEST(JsonWriter, APartMadeApartSplicesIntoTheSameDocument) {
    for (std::size_t from = 0; from < kSteps.size(); ++from) {
        for (std::size_t to = from; to <= kSteps.size(); ++to) {
            SCOPED_TRACE("steps " + std::to_string(from) + " to " + std::to_string(to) + " apart");
            std::string out;
            JsonWriter writer(out);
            for (std::size_t i = 0; i < from; ++i) kSteps[i](writer);
            std::string made;
            JsonWriter part(made, writer.place());
            for (std::size_t i = from; i < to; ++i) kSteps[i](part);
            writer.splice(made, part.place());
            for (std::size_t i = to; i < kSteps.size(); ++i) kSteps[i](writer);
            ASSERT_EQ(out, kDocument);
        }
    }
}

// A long string is quoted in pieces; whatever its bytes, valid UTF-8 or
// not, the result is the library's quoting of the whole.
TEST(JsonWriter, LongStringsAreQuotedAsAWhole) {
    const char kBytes[] = {'a', '"', '\\', '\n', '\x01', '\x7f', '\xe3', '\x83', '\x88', '\x82', '\xc3', '\xff', '\xf0'};
    std::uint32_t seed = 12345;
    for (const std::size_t size : {65535u, 65536u, 200000u}) {
        for (const std::size_t high_run : {1u, 7u, 70000u}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, runs of " + std::to_string(high_run));
            std::string text;
            while (text.size() < size) {
                seed = seed * 1103515245u + 12345u;
                const char byte = kBytes[(seed >> 16) % sizeof kBytes];
                // Stretches of bytes above 127 only, at times longer than a piece.
                text.append(static_cast<unsigned char>(byte) >= 0x80 ? high_run : 1, byte);
            }
            std::string out;
            JsonWriter(out).value(text);
            EXPECT_EQ(out, Json(text).dump(-1, ' ', false, Json::error_handler_t::replace));
        }
    }
}

// Levels deeper than the indent that goes out with a key in one piece, keys
// and strings longer than that piece, keys to escape: the library's layout.
TEST(JsonWriter, DeepLevelsAndLongOrEscapedKeys) {
    constexpr int kLevels = 40;
    const auto name = [](int level) {
        return level % 3 == 0 ? std::string(300, 'k') : level % 3 == 1 ? std::string("q\"uote\x01") : "n" + std::to_string(level);
    };
    const std::string long_text(300, 't');
    Json tree = Json::array({long_text, "\xe3\x83\x88"});
    for (int level = 0; level < kLevels; ++level) tree = Json{{name(level), tree}, {"n", level}};

    std::string out;
    JsonWriter writer(out);
    for (int level = kLevels - 1; level >= 0; --level) {
        writer.begin_object();
        writer.key(name(level));
    }
    writer.begin_array();
    writer.value(long_text);
    writer.value("\xe3\x83\x88");
    writer.end_array();
    for (int level = 0; level < kLevels; ++level) {
        writer.member("n", level);
        writer.end_object();
    }
    EXPECT_EQ(out, tree.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

// What stands after any step but the last is no whole document, so a file
// cut short where a write failed never passes for a finished one.
TEST(JsonWriter, NoDocumentParsesBeforeItsLastBracket) {
    std::string out;
    JsonWriter writer(out);
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        kSteps[i](writer);
        SCOPED_TRACE("after step " + std::to_string(i));
        const bool last = i + 1 == kSteps.size();
        EXPECT_EQ(Json::accept(out), last);
        EXPECT_EQ(out.back() == '\n', last);
    }
}

}  // namespace
