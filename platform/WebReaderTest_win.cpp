#include "platform/WebReader.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The kept copy under Wine's file system: whole, only for its address,
// nothing left beside it, and a refused write leaves the old copy.
TEST(WebReaderTest, AKeptCopyIsWrittenWholeAndReplacedInOneStep) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::string folder;
  for (const wchar_t c : std::wstring(temp) + L"glimmerline-kept\\Web") folder += static_cast<char>(c);
  const std::string address = "http://127.0.0.1/a/";
  const std::string path = folder + "\\" + text::KeptCopyName(address);
  ::DeleteFileA(path.c_str());  // from an earlier run in this prefix
  EXPECT_FALSE(ReadKeptCopy(folder, address));
  ASSERT_TRUE(WriteKeptCopy(folder, address, {"text/plain", {"\"v1\"", ""}, "old"}));
  ASSERT_TRUE(WriteKeptCopy(folder, address, {"text/plain", {"\"v2\"", ""}, std::string("new\0body", 8)}));
  EXPECT_FALSE(WriteKeptCopy(folder, address, {"text/plain", {"\"v3\"\r\nX: y", ""}, "bad"}));
  const std::optional<text::KeptCopy> back = ReadKeptCopy(folder, address);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, std::string("new\0body", 8));
  EXPECT_EQ(back->validators.etag, "\"v2\"");
  EXPECT_FALSE(ReadKeptCopy(folder, "http://127.0.0.1/b/"));
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((std::wstring(folder.begin(), folder.end()) + L"\\*").c_str(), &found);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
