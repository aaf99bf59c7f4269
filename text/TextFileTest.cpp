/*
 * Runs each file in a table through DetectTextEncoding and DecodeTextFile and checks four things:
 * the detected encoding, that the decoded text is well-formed UTF-8, the lines LineList splits it
 * into, and that the code-page converter ran once for a CodePage file and never for any other. The
 * cases cover each mark, NULs ending the text, odd and unpaired UTF-16, and UTF-8 cut short in its
 * last character set against code-page text that only looks like it.
 */
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include "text/LineList.h"
#include "text/Unicode.h"
#include "text/LineListTesting.h"

namespace {

using Lines = std::vector<std::string>;

// Stands in for the system's code page: Latin-1, where every byte is the
// code point of the same number. Counts its calls.
struct Latin1CodePage {
  std::string operator()(std::string_view bytes) {
    // The count sits behind a pointer because DecodeTextFile takes a std::function, which holds
    // its own copy of this object; only through the pointer does the test see the calls.
    ++(*calls);
    std::string text;
    // The cast to unsigned char keeps bytes above 127 positive, so byte E9 becomes U+00E9 and is
    // appended as C3 A9.
    for (char c : bytes) unicode::AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
  }
  int* calls;
};

struct FileCase {
  const char* name;
  std::string bytes;
  TextFileEncoding encoding;
  Lines lines;
};

// GoogleTest prints a parameter through PrintTo, so a failing case shows its name rather than its
// bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class TextFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(TextFileTest, DecodesByMarkThenByUtf8ThenByCodePage) {
  const FileCase& c = GetParam();
  EXPECT_EQ(DetectTextEncoding(c.bytes), c.encoding);
  int calls = 0;
  const std::string text = DecodeTextFile(c.bytes, Latin1CodePage{&calls});
  EXPECT_TRUE(unicode::IsUtf8(text));
  // Comparing lines rather than the whole text leaves out whether the decoded text ends with a
  // line end.
  EXPECT_EQ(text::Entries(text::LineList(text)), c.lines);
  EXPECT_EQ(calls, c.encoding == TextFileEncoding::CodePage ? 1 : 0) << "only code-page text is converted";
}

// The explicit size keeps the NUL bytes inside a case, where building from a C string would stop
// at the first one.
std::string Bytes(const char* bytes, std::size_t size) { return std::string(bytes, size); }

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// Traced through Detect, the code-page cases work as follows. In caf E9, the part after ASCII is
// the single byte E9: a lead whose sequence the end cuts at length 1, so the cut is 1. The text
// before it is empty, so the file stays CodePage. In the ill-formed case, the two cut bytes are
// set aside, but E9 and a space still fail IsUtf8. After C3 A9, a trailing 80 is no cut at all,
// because the sequence it would belong to is complete.
INSTANTIATE_TEST_SUITE_P(
    Files, TextFileTest,
    testing::Values(
        FileCase{"empty", "", TextFileEncoding::Ascii, {}},
        FileCase{"ASCII", "one\r\ntwo\rthree\nfour", TextFileEncoding::Ascii, {"one", "two", "three", "four"}},
        FileCase{"UTF-8 with a mark", "\xEF\xBB\xBF\u039a\u03b1\u03bb\u03b7\r\n\u65e5\u672c\r\n",
                 TextFileEncoding::Utf8WithMark, {"\u039a\u03b1\u03bb\u03b7", "\u65e5\u672c"}},
        FileCase{"only a UTF-8 mark", "\xEF\xBB\xBF", TextFileEncoding::Utf8WithMark, {}},
        FileCase{"ill-formed after a UTF-8 mark", "\xEF\xBB\xBF" "a\xFF" "b\r\n\xE6\x97\xC0\xAF",
                 TextFileEncoding::Utf8WithMark, {"a" + R + "b", R + R + R}},
        FileCase{"NUL after a UTF-8 mark", Bytes("\xEF\xBB\xBF\xC3\xA9\nx\0y\nz", 11), TextFileEncoding::Utf8WithMark,
                 {"\u00e9", "x"}},
        FileCase{"UTF-16 LE", Bytes("\xFF\xFE\x16\x04\r\0\n\0\xE5\x65\x3D\xD8\x00\xDE", 14),
                 TextFileEncoding::Utf16LittleEndian, {"\u0416", "\u65e5\U0001F600"}},
        FileCase{"UTF-16 BE", Bytes("\xFE\xFF\x04\x16\0\r\0\n\x65\xE5\xD8\x3D\xDE\x00", 14),
                 TextFileEncoding::Utf16BigEndian, {"\u0416", "\u65e5\U0001F600"}},
        FileCase{"only a UTF-16 mark", "\xFF\xFE", TextFileEncoding::Utf16LittleEndian, {}},
        // A NUL byte inside a character is no NUL character: U+0100, U+4E00.
        FileCase{"UTF-16 NUL character", Bytes("\xFF\xFE\0\x01\0\x4E\0\0B\0", 10), TextFileEncoding::Utf16LittleEndian,
                 {"\u0100\u4e00"}},
        FileCase{"UTF-16 of odd length", Bytes("\xFE\xFF\0A\0", 5), TextFileEncoding::Utf16BigEndian, {"A"}},
        FileCase{"UTF-16 lone surrogate", Bytes("\xFF\xFE\x3D\xD8" "A\0", 6), TextFileEncoding::Utf16LittleEndian,
                 {R + "A"}},
        FileCase{"UTF-8 without a mark", "\u041f\u0440\u0438\u0432\u0435\u0442\r\n\u00e9t\u00e9\r\n",
                 TextFileEncoding::Utf8, {"\u041f\u0440\u0438\u0432\u0435\u0442", "\u00e9t\u00e9"}},
        FileCase{"code page", "caf\xE9\r\nna\xEFve", TextFileEncoding::CodePage, {"caf\u00e9", "na\u00efve"}},
        // A file cut short in its last character (an interrupted copy) is
        // still read as UTF-8, the piece as one replacement; only a cut at
        // the very end, after text beyond ASCII, counts.
        FileCase{"UTF-8 cut in its last character", "\u65e5\u672c\u8a9e\u306e\xE3\x81", TextFileEncoding::Utf8,
                 {"\u65e5\u672c\u8a9e\u306e" + R}},
        FileCase{"UTF-8 cut to a lead byte after a line end", "\u00e9t\u00e9\r\n\xF0", TextFileEncoding::Utf8,
                 {"\u00e9t\u00e9", R}},
        FileCase{"UTF-8 cut in a four-byte character", "\u0416\xF0\x9F\x98", TextFileEncoding::Utf8, {"\u0416" + R}},
        FileCase{"UTF-8 cut before a NUL", Bytes("\u00e9\xE6\x97\0x", 6), TextFileEncoding::Utf8, {"\u00e9" + R}},
        FileCase{"code page ending in a lead byte", "caf\xE9", TextFileEncoding::CodePage, {"caf\u00e9"}},
        FileCase{"ill-formed, then cut", "caf\xE9 \xE6\x97", TextFileEncoding::CodePage, {"caf\u00e9 \u00e6\u0097"}},
        FileCase{"UTF-8, then a lone continuation byte", "\u00e9\x80", TextFileEncoding::CodePage,
                 {"\u00c3\u00a9\u0080"}},
        FileCase{"UTF-8, then a lead its next byte cannot follow", "\u00e9\xE0\x80", TextFileEncoding::CodePage,
                 {"\u00c3\u00a9\u00e0\u0080"}},
        // Only the text before the first NUL decides, and only it is read.
        FileCase{"UTF-8 then a NUL", Bytes("\xC3\xA9\0\xFF", 4), TextFileEncoding::Utf8, {"\u00e9"}},
        FileCase{"code page then a NUL", Bytes("\xE9t\xE9\0\xC3\xA9", 6), TextFileEncoding::CodePage,
                 {"\u00e9t\u00e9"}},
        FileCase{"ASCII then a NUL", Bytes("a\nb\0\xE9", 5), TextFileEncoding::Ascii, {"a", "b"}}));

}  // namespace
