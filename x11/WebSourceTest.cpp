/*
 * Checks the free functions beside WebSource without a network or a thread: the cache folder
 * chosen from the two variables, how an answer's type and body become lines or a problem through
 * DecodingHere, and a kept copy's round trip on disk and its replacement. KeptCopyTest gives each
 * of its tests a temporary folder of its own, removed before and after.
 */
#include "x11/WebSource.h"
#include "text/LineListTesting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace x11 {
namespace {

using Lines = std::vector<std::string>;

// An absolute XDG_CACHE_HOME is used as it is; a relative or missing one falls back to the home
// folder, and with neither the empty string means no cache at all.
TEST(WebSourceTest, TheCacheFolderFollowsXdg) {
  EXPECT_EQ(CacheDirectory("/c", "/home/me"), "/c/glimmerline");
  EXPECT_EQ(CacheDirectory("relative", "/home/me"), "/home/me/.cache/glimmerline");
  EXPECT_EQ(CacheDirectory(nullptr, "/home/me"), "/home/me/.cache/glimmerline");
  EXPECT_EQ(CacheDirectory(nullptr, nullptr), "");
}

// What an answer shows through this program's own charsets and parser.
TEST(WebSourceTest, WhatAnAnswerShows) {
  // Nothing is fetched: the address only appears in the problem text.
  const std::string address = "http://127.0.0.1/x";
  struct Case {
    const char* type;
    std::string body;
    Lines lines;
    std::string problem;
  };
  // Each case pairs a content type and body with the entries and problem expected; a type that is
  // neither text nor a feed gives no lines and a problem naming the address, the type in
  // parentheses except for XML that is no feed.
  const Case cases[] = {
      {"text/plain; charset=iso-8859-1", "caf\xE9\r\nsecond", {"caf\xC3\xA9", "second"}, ""},
      {"text/plain; charset=windows-1252", "\x93quoted\x94", {"\xE2\x80\x9Cquoted\xE2\x80\x9D"}, ""},
      {"text/plain", "caf\xE9", {"caf\xC3\xA9"}, ""},  // the file's rules: Windows-1252
      {"application/rss+xml", "<rss><channel><item><title>C:\\new</title></item></channel></rss>", {"C:\\\\new"}, ""},
      {"text/html", "<!DOCTYPE html><html></html>", {},
       "Please select a file in Settings.\nhttp://127.0.0.1/x: it is neither text nor a feed (text/html)"},
      {"image/png", "\x89PNG", {}, "Please select a file in Settings.\nhttp://127.0.0.1/x: it is neither text nor a feed (image/png)"},
      {"application/xml", "<html/>", {}, "Please select a file in Settings.\nhttp://127.0.0.1/x: it is neither text nor a feed"},
  };
  // SCOPED_TRACE puts the case's type in any failure's message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const text::WebLines lines = text::LinesOfAnswer(address, c.type, c.body, DecodingHere());
    EXPECT_EQ(text::Entries(lines.lines), c.lines);
    EXPECT_EQ(lines.problem, c.problem);
  }
}

class KeptCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs and different tests apart; remove_all
    // clears what an earlier run left behind.
    folder_ = std::filesystem::temp_directory_path() /
              ("glimmerline-kept-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    // A test may leave the folder without write permission, so it is given back first, or
    // remove_all could not delete inside it.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(KeptCopyTest, AKeptCopyComesBackWholeAndOnlyForItsAddress) {
  // A folder that does not exist yet, as SetUp removed folder_: WriteKeptCopy has to make it for
  // the test to pass.
  const std::string directory = (folder_ / "glimmerline").string();
  EXPECT_FALSE(ReadKeptCopy(directory, "http://127.0.0.1/a/"));
  // The explicit length keeps the body's NUL and the bytes after it, which a constructor from the
  // pointer alone would cut off.
  const text::KeptCopy copy{"text/plain; charset=utf-8", {"\"v1\"", "Sun, 06 Nov 1994 08:49:37 GMT"},
                      std::string("line\n\nwith a blank line and \0 a NUL\n", 34)};
  WriteKeptCopy(directory, "http://127.0.0.1/a/", copy);
  const std::optional<text::KeptCopy> back = ReadKeptCopy(directory, "http://127.0.0.1/a/");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->contentType, copy.contentType);
  EXPECT_EQ(back->validators.etag, copy.validators.etag);
  EXPECT_EQ(back->validators.lastModified, copy.validators.lastModified);
  EXPECT_EQ(back->body, copy.body);
  // The same folder read for another address gives nothing, though a copy is there.
  EXPECT_FALSE(ReadKeptCopy(directory, "http://127.0.0.1/b/"));
  // Only the copy: no temporary file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
}

TEST_F(KeptCopyTest, AFailedWriteLeavesTheOldCopy) {
  const std::string directory = (folder_ / "glimmerline").string();
  // The first copy, which both refused writes below must leave in place.
  WriteKeptCopy(directory, "http://127.0.0.1/a/", {"text/plain", {"\"v1\"", ""}, "old"});
  // A header that would break the copy's form is refused.
  EXPECT_THROW(WriteKeptCopy(directory, "http://127.0.0.1/a/", {"text/plain", {"\"v2\"\nX: y", ""}, "new"}), std::system_error);
  // Permission bits do not stop root, so the read-only folder would not make the write fail; this
  // part runs only for other users.
  if (::geteuid() != 0) {
    // A folder that takes no new file (root writes anyway).
    std::filesystem::permissions(directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(WriteKeptCopy(directory, "http://127.0.0.1/a/", {"text/plain", {"\"v2\"", ""}, "new"}), std::system_error);
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
  }
  // After both refused writes the first copy still reads back whole, its validators included.
  const std::optional<text::KeptCopy> back = ReadKeptCopy(directory, "http://127.0.0.1/a/");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, "old");
  EXPECT_EQ(back->validators.etag, "\"v1\"");
}

}  // namespace
}  // namespace x11
