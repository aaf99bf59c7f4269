#include "x11/FileReading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

namespace x11 {
namespace {

namespace fs = std::filesystem;

class Folder : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glimmerline-read-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  void TearDown() override { fs::remove_all(path_); }
  std::string PathOf(const char* name) const { return (path_ / name).string(); }

  fs::path path_;
};

bool ReadableWithin(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, milliseconds) == 1;
}

// No child of this process is left unreaped (none is a zombie, none runs).
bool NoChildrenLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST_F(Folder, AFileArrivesByteForByte) {
  // Two frames of the child's and part of a third, with every byte value,
  // NULs included.
  std::string bytes(2'500'000, '\0');
  std::mt19937 random(27);
  for (char& b : bytes) b = static_cast<char>(random());
  std::ofstream(PathOf("data"), std::ios::binary) << bytes;
  std::ofstream(PathOf("empty"));
  const FileRead read = ReadFileInChild(PathOf("data"));
  EXPECT_EQ(read.error, 0);
  EXPECT_TRUE(read.bytes == bytes);
  const FileRead empty = ReadFileInChild(PathOf("empty"));
  EXPECT_EQ(empty.error, 0);
  EXPECT_EQ(empty.bytes, "");
  EXPECT_TRUE(NoChildrenLeft());
}

TEST_F(Folder, WhatCannotBeReadSaysWhy) {
  EXPECT_EQ(ReadFileInChild(PathOf("missing")).error, ENOENT);
  EXPECT_EQ(ReadFileInChild(path_.string()).error, EISDIR);
  std::ofstream(PathOf("secret")) << "x";
  ::chmod(PathOf("secret").c_str(), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(ReadFileInChild(PathOf("secret")).error, EACCES);
  }
  EXPECT_TRUE(NoChildrenLeft());
}

TEST_F(Folder, AnErrandLetsTheLoopGoOnUntilItsFileAnswers) {
  // A FIFO without a writer blocks the reader, as a share that stops
  // answering does; the errand's descriptor stays quiet meanwhile.
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
  // The child must not keep this process's descriptors: a pipe whose write
  // end this process closes must see its end at once, not when the child
  // goes.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);  // inherited by a child unless it closes them
  Errand<FileRead> errand([path = PathOf("fifo")] { return ReadFileInChild(path); });
  EXPECT_FALSE(ReadableWithin(errand.ReadyFd(), 200));
  ::close(ends[1]);
  EXPECT_TRUE(ReadableWithin(ends[0], 1000)) << "a child held the pipe open";
  char nothing;
  EXPECT_EQ(::read(ends[0], &nothing, 1), 0);
  ::close(ends[0]);

  const int writer = ::open(PathOf("fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "late lines\n", 11), 11);
  ::close(writer);
  ASSERT_TRUE(ReadableWithin(errand.ReadyFd(), 5000));
  std::optional<FileRead> read = errand.Take();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes, "late lines\n");
  EXPECT_FALSE(errand.Take());  // handed over once
  EXPECT_FALSE(ReadableWithin(errand.ReadyFd(), 0));
}

}  // namespace
}  // namespace x11
