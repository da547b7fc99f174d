// Report files in UTF-8 on every system: long reports are converted in
// pieces of many lines, ASCII lines are not converted at all, and the bytes
// are those of a line-by-line conversion.
#include <gtest/gtest.h>

#include <string>

#include "platform.h"
#include "test_support.h"

namespace {

// "あ" is 82A0h in CP932 and E3 81 82 in UTF-8; "テ" is 8365h and E3 83 86.
TEST(TextFileUtf8, LongReportsAreConvertedLineForLine) {
    ScratchDir dir;
    TextFile file;
    ASSERT_TRUE(file.open(dir.file("r").c_str(), TextFile::MODE_NEW, true));
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        if (i % 1000 == 500) {
            // ASCII, the same in both, between lines that are converted.
            file.put_line("JA1ABC\\");
            expected += "JA1ABC\\\r\n";
        }
        // A lead byte that ends a line is no character: it stays one.
        file.put_line(i % 100 == 7 ? "\x82\xa0" "A\x83" : "\x82\xa0" "A");
        expected += i % 100 == 7 ? "\xe3\x81\x82" "A\xef\xbf\xbd\r\n" : "\xe3\x81\x82" "A\r\n";
    }
    file.put_line("");
    expected += "\r\n";
    file.put("\x83");  // a character split between put and put_line
    file.put_line("\x65");
    expected += "\xe3\x83\x86\r\n";
    file.put("B\x82");  // unfinished: the bytes go before it
    file.put_bytes("{}\n");
    expected += "{}\n";
    file.put("\xa0\nC\x81");  // the line ends; the file ends in a lone lead byte
    expected += "B\xe3\x81\x82\r\nC\xef\xbf\xbd";
    ASSERT_TRUE(file.close());
    EXPECT_EQ(dir.read("r"), expected);
}

}  // namespace
