/*
 * Writes files in several encodings into a temporary folder with a non-Latin name and loads each
 * through TStringList::LoadFromFile. Each load's lines are compared with the expected UTF-8 and
 * its change notices are counted, and a missing file must leave the list untouched. The fixture
 * records each written path so TearDown can delete the files before removing the folder.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/Handles.h"
#include "text/Unicode.h"
#include "text/WideText.h"

namespace {

using Lines = std::vector<std::string>;

// A folder of the temporary folder named in Cyrillic and Japanese, as a
// user's documents may be, removed with its files at the end.
class TextFileFolder : public testing::Test {
protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The temporary path ends with a backslash, so the folder name is appended directly.
    folder_ = Utf8FromWide(temp) + "\u0422\u0435\u043a\u0441\u0442\u044b \u65e5\u672c\u8a9e";
    ::CreateDirectoryW(WideFromUtf8(folder_).c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::string& file : files_) ::DeleteFileW(WideFromUtf8(file).c_str());
    ::RemoveDirectoryW(WideFromUtf8(folder_).c_str());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "\\" + name;
    // With no sharing and CREATE_ALWAYS, an existing file of that name is truncated and rewritten.
    FileHandle file(::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file) << path;
    DWORD written = 0;
    ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    files_.push_back(path);
    return path;
  }

private:
  std::string folder_;
  Lines files_;
};

// Greek, Cyrillic and Japanese lines, with every kind of line end.
const Lines kLines = {"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", "\u0414\u043e\u0431\u0440\u043e\u0435",
                      "\u304a\u306f\u3088\u3046", ""};
// kLines ends with an empty entry because the text ends with two LFs: the first closes the third
// line, the second closes an empty line, and a final line end adds no entry.
const std::string kUtf8 =
    "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1\r\n\u0414\u043e\u0431\u0440\u043e\u0435\r\u304a\u306f\u3088\u3046\n\n";

std::string Utf16(bool bigEndian) {
  const auto order = bigEndian ? unicode::ByteOrder::BigEndian : unicode::ByteOrder::LittleEndian;
  // The mark is written in the same byte order as the units that follow.
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + unicode::Utf16BytesFromUtf8(kUtf8, order);
}

TEST_F(TextFileFolder, ReadsEveryEncodingFromAFolderNamedInAnyScript) {
  ASSERT_EQ(::GetACP(), 1252u) << "the harness runs Wine in a locale with code page 1252";
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"utf-8 \u0441 \u043c\u0435\u0442\u043a\u043e\u0439.txt", "\xEF\xBB\xBF" + kUtf8, kLines},
      {"utf-8.txt", kUtf8, kLines},
      {"utf-16le.txt", Utf16(false), kLines},
      {"utf-16be.txt", Utf16(true), kLines},
      {"windows-1252.txt", "caf\xE9\r\n\x93na\xEFve\x94", {"caf\u00e9", "\u201cna\u00efve\u201d"}},
      {"only a mark.txt", "\xEF\xBB\xBF", {}},
  };
  for (const auto& c : cases) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.LoadFromFile(Write(c.name, c.bytes));
    Lines lines;
    for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list[i]);
    EXPECT_EQ(lines, c.lines) << c.name;
    // Each load raises exactly one change notice, whatever the encoding.
    EXPECT_EQ(changes, 1) << c.name;
  }
}

TEST_F(TextFileFolder, AFileThatCannotBeOpenedLeavesTheListAsItWas) {
  TStringList list;
  list.SetText("kept");
  // The suffix makes a name that was never written, so opening fails.
  EXPECT_THROW(list.LoadFromFile(Write("\u65e5.txt", "x") + ".missing"), EFileError);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], "kept");
}

}  // namespace
