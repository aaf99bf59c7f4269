// The background reader: what it posts and when, what it reads again, and
// that its end never waits for a read the system holds.
#include "platform/LinesReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/LineListTesting.h"
#include "text/WideText.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

std::string TempPath(const std::string& name) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  return Utf8FromWide(folder) + name;
}

void Write(const std::string& path, const std::string& bytes) {
  FileHandle file(::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file) << path;
  DWORD written = 0;
  ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// A window of the test's own that the reader posts to; the test handles its
// messages itself.
class LinesReaderTest : public testing::Test {
protected:
  void SetUp() override {
    window_.reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window_);
  }
  HWND Window() const { return window_.get(); }

  // How many results the reader posted within the time.
  int PostsWithin(std::chrono::milliseconds time) {
    int posts = 0;
    const auto end = Clock::now() + time;
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()) + 1, QS_POSTMESSAGE);
      MSG msg;
      while (::PeekMessageW(&msg, Window(), CM_LINESREAD, CM_LINESREAD, PM_REMOVE)) ++posts;
    }
    return posts;
  }
  // Waits for the reader's next post (5 s at most) and takes its result.
  std::optional<LinesReader::Result> NextResult(LinesReader& reader) {
    const auto end = Clock::now() + 5s;
    MSG msg;
    while (!::PeekMessageW(&msg, Window(), CM_LINESREAD, CM_LINESREAD, PM_REMOVE)) {
      if (Clock::now() > end) return std::nullopt;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    return reader.Take();
  }

private:
  WindowHandle window_;
};

TEST_F(LinesReaderTest, PostsTheLinesOfAFileAndKeepsThemToTakeOnce) {
  const std::string file = TempPath("reader-two.txt");
  Write(file, "\xEF\xBB\xBFone\r\n\xCE\xB4\xCF\x8D\xCE\xBF\r\n");
  LinesReader reader(Window(), file, 1h);
  const auto result = NextResult(reader);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->read);
  EXPECT_EQ(text::Entries(result->lines), (Lines{"one", "\u03b4\u03cd\u03bf"})) << "decoded as a text file is";
  EXPECT_FALSE(reader.Take()) << "taken once";
  EXPECT_EQ(PostsWithin(300ms), 0);
}

TEST_F(LinesReaderTest, AFileThatCannotBeReadIsReportedOnceAndNotWatched) {
  const std::string folder = TempPath("");
  for (const std::string& name : {TempPath("reader-no-such-file.txt"), folder, std::string()}) {
    SCOPED_TRACE(name);
    LinesReader reader(Window(), name, 10ms);
    const auto result = NextResult(reader);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->read);
    EXPECT_TRUE(result->lines.Empty());
    EXPECT_EQ(PostsWithin(200ms), 0);
    EXPECT_TRUE(reader.Ended()) << "nothing to watch";
  }
}

// Checked every 20 ms: each change of size or write time brings the file
// anew; no change, a file gone or one that cannot be read brings nothing,
// and the check after it is read again.
TEST_F(LinesReaderTest, ReadsTheFileAgainWhenItsSizeOrWriteTimeChanges) {
  const std::string file = TempPath("reader-edited.txt");
  Write(file, "first\r\n");
  LinesReader reader(Window(), file, 20ms);
  ASSERT_TRUE(NextResult(reader));
  EXPECT_EQ(PostsWithin(200ms), 0) << "unchanged";

  Write(file, "first\r\nsecond\r\n");
  auto result = NextResult(reader);
  ASSERT_TRUE(result);
  EXPECT_EQ(text::Entries(result->lines), (Lines{"first", "second"}));

  // As long as before, written a minute later.
  Write(file, "FIRST\r\nSECOND\r\n");
  {
    FileHandle handle(::CreateFileW(WideFromUtf8(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    0, nullptr));
    FILETIME written{};
    ::GetFileTime(handle.get(), nullptr, nullptr, &written);
    ULARGE_INTEGER later{{written.dwLowDateTime, written.dwHighDateTime}};
    later.QuadPart += 60ull * 10'000'000;
    written = {later.LowPart, later.HighPart};
    ::SetFileTime(handle.get(), nullptr, nullptr, &written);
  }
  result = NextResult(reader);
  ASSERT_TRUE(result);
  EXPECT_EQ(text::Entries(result->lines), (Lines{"FIRST", "SECOND"}));

  ::DeleteFileW(WideFromUtf8(file).c_str());
  EXPECT_EQ(PostsWithin(200ms), 0) << "a file gone changes nothing";
  Write(file, "back\r\n");
  result = NextResult(reader);
  ASSERT_TRUE(result);
  EXPECT_EQ(text::Entries(result->lines), Lines{"back"});

  {
    // Written by a program that lets no one read it meanwhile.
    FileHandle locked(::CreateFileW(WideFromUtf8(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(locked.get(), "locked\r\n", 8, &written, nullptr);
    EXPECT_EQ(PostsWithin(200ms), 0) << "a file that cannot be read changes nothing";
  }
  result = NextResult(reader);
  ASSERT_TRUE(result) << "read at the next check once it can be";
  EXPECT_EQ(text::Entries(result->lines), Lines{"locked"});
  ::DeleteFileW(WideFromUtf8(file).c_str());
}

// The identity of the file a name opens now: its volume and index.
std::pair<DWORD, std::uint64_t> IdentityOf(const std::string& path) {
  FileHandle file(::CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  ::GetFileInformationByHandle(file.get(), &info);
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Another file of the same size, its write time set to the one's it
// replaces, as a copy tool or an archive leaves it, renamed over the file:
// only the identity tells them apart. After it, nothing changes.
TEST_F(LinesReaderTest, ReadsAFileReplacedByRenameWithItsSizeAndTimeKept) {
  const std::string file = TempPath("reader-replaced.txt");
  const std::string replacement = TempPath("reader-replacement.txt");
  Write(file, "old one\r\n");
  Write(replacement, "new one\r\n");
  {
    FileHandle from(::CreateFileW(WideFromUtf8(file).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    FileHandle to(::CreateFileW(WideFromUtf8(replacement).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    FILETIME written{};
    ASSERT_TRUE(::GetFileTime(from.get(), nullptr, nullptr, &written));
    ASSERT_TRUE(::SetFileTime(to.get(), nullptr, nullptr, &written));
  }
  ASSERT_EQ(StampOfFile(file)->lastWrite, StampOfFile(replacement)->lastWrite);
  ASSERT_NE(IdentityOf(file), IdentityOf(replacement)) << "two files, two identities";
  LinesReader reader(Window(), file, 20ms);
  auto result = NextResult(reader);
  ASSERT_TRUE(result);
  EXPECT_EQ(text::Entries(result->lines), Lines{"old one"});

  // The reader's check opens the file for a moment, which a rename over it
  // finds in its way as one over any file in use: it tries again, as a
  // program that saves so does.
  bool renamed = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < 100 && !renamed; ++attempt) {
    renamed = ::MoveFileExW(WideFromUtf8(replacement).c_str(), WideFromUtf8(file).c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!renamed) {
      error = ::GetLastError();
      ::Sleep(5);
    }
  }
  ASSERT_TRUE(renamed) << "error " << error;
  result = NextResult(reader);
  ASSERT_TRUE(result) << "read again";
  EXPECT_EQ(text::Entries(result->lines), Lines{"new one"});
  EXPECT_EQ(PostsWithin(200ms), 0) << "and then left alone";
  ::DeleteFileW(WideFromUtf8(file).c_str());
}

// A named pipe that never writes stands in for a read that the system holds
// and can cancel: the reader's end cancels it at once, and the read that
// ends so posts nothing.
TEST_F(LinesReaderTest, ItsEndCancelsAReadTheSystemHoldsAndPostsNothingAfterIt) {
  const std::wstring pipeName = L"\\\\.\\pipe\\Glimmerline LinesReaderTest";
  KernelHandle pipe(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                       4096, 0, nullptr));
  ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
  KernelHandle reading(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<DWORD> readThread{0};
  std::atomic<DWORD> readError{0};
  auto readPipe = [&](const std::string&) -> TextFileLines {
    FileHandle client(::CreateFileW(pipeName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    readThread = ::GetCurrentThreadId();
    ::SetEvent(reading.get());
    char byte = 0;
    DWORD read = 0;
    if (!::ReadFile(client.get(), &byte, 1, &read, nullptr)) readError = ::GetLastError();
    throw EFileError("the read ended");
  };
  Clock::duration ending{};
  {
    LinesReader reader(Window(), "the pipe", 10ms, readPipe);
    ASSERT_EQ(::WaitForSingleObject(reading.get(), 5000), WAIT_OBJECT_0);
    ::Sleep(100);  // into the read
    const auto start = Clock::now();
    reader.Stop();
    EXPECT_EQ(PostsWithin(200ms), 0);
    EXPECT_TRUE(reader.Ended());
    ending = Clock::now() - start;
  }
  EXPECT_EQ(readError, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_NE(readThread, ::GetCurrentThreadId()) << "never on the caller's thread";
  EXPECT_LT(ending, 1s);
}

// The test's own folder whose reads wait (tests/harness/stalling-folder.sh),
// as a network share that stops answering: its Windows path, and the
// backing folder where the test puts the files and their stalls.
struct StallingFolder {
  std::string mount;
  std::string backing;
};
// Nothing when it is not mounted (there is no FUSE without /dev/fuse).
std::optional<StallingFolder> TheStallingFolder() {
  const char* state = std::getenv("GLIMMERLINE_STALLING_FOLDER");
  if (!state || !*state) return std::nullopt;
  std::string windows = std::string("Z:") + state;
  for (char& c : windows)
    if (c == '/') c = '\\';
  const StallingFolder folder{windows + "\\mount\\", windows + "\\backing\\"};
  if (::GetFileAttributesW(WideFromUtf8(folder.mount + ".mounted").c_str()) == INVALID_FILE_ATTRIBUTES)
    return std::nullopt;
  return folder;
}

// Wine reads a file on the calling thread and cannot cancel that read; a
// read that waits for the share is left to it, and the reader's end does
// not wait for it. A read that answers late still brings the lines.
TEST_F(LinesReaderTest, ItsEndNeverWaitsForAReadTheSystemCannotCancel) {
  const auto folder = TheStallingFolder();
  if (!folder) GTEST_SKIP() << "no stalling folder mounted at GLIMMERLINE_STALLING_FOLDER";
  Write(folder->backing + "reader.txt", "late\r\n");
  Write(folder->backing + "reader.txt.stall", "60000");
  std::optional<LinesReader> stalled;
  stalled.emplace(Window(), folder->mount + "reader.txt", 10ms);
  EXPECT_EQ(PostsWithin(500ms), 0) << "the read waits";
  stalled->Stop();
  EXPECT_EQ(PostsWithin(300ms), 0);
  EXPECT_FALSE(stalled->Ended()) << "Wine cannot cancel the read: it still waits";
  const auto ending = Clock::now();
  stalled.reset();
  EXPECT_LT(Clock::now() - ending, 1s);
  // The share answers: the abandoned read ends and posts nothing.
  Write(folder->backing + "reader.txt.stall", "0");
  EXPECT_EQ(PostsWithin(1000ms), 0);

  Write(folder->backing + "reader.txt.stall", "1500");
  const auto start = Clock::now();
  LinesReader reader(Window(), folder->mount + "reader.txt", 1h);
  const auto result = NextResult(reader);
  ASSERT_TRUE(result);
  EXPECT_EQ(text::Entries(result->lines), Lines{"late"});
  EXPECT_GE(Clock::now() - start, 1s);
}

}  // namespace
