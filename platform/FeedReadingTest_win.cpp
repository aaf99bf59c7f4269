#include "platform/FeedReading.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "text/FeedSamples.h"
#include "text/Unicode.h"

namespace {

TEST(FeedReadingTest, EachFormatsTitlesInOrder) {
  for (const text::samples::FeedSample& c : text::samples::EachFormat()) {
    SCOPED_TRACE(c.name);
    const text::FeedRead read = ReadFeed(c.xml);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.titles, c.titles);
  }
}

// What a hostile or broken feed does: refused, or read safely; it never
// expands, hangs or shows a local file's content.
TEST(FeedReadingTest, HostileFeedsAreRefusedOrReadSafely) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring secret = std::wstring(folder) + L"glimmerline-feed-secret.txt";
  std::ofstream(secret.c_str()) << "SECRET-CONTENT";
  std::string secretUrl = "file:///";
  for (const wchar_t c : secret) secretUrl += c == L'\\' ? '/' : static_cast<char>(c);

  // In UTF-16 the prolog check cannot read it: the DOCTYPE is XmlLite's to
  // refuse.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("<!DOCTYPE rss [<!ENTITY x \"lol\">]><rss><channel><item><title>&x;</title>"
                                  "</item></channel></rss>")) {
    utf16 += c;
    utf16 += '\0';
  }

  struct Case {
    const char* name;
    std::string xml;
    const char* problem;  // empty: read safely
    std::size_t titles;   // when read
  };
  // Windows' XmlLite refuses these as not well-formed; Wine's reads them,
  // the bad bytes or the unknown entity as replacement text, and a cut
  // document as far as it came. Either is safe.
  const char* const kEither = "either";
  // Refused, as not well-formed or for its DTD.
  const char* const kRefused = "refused";
  const Case cases[] = {
      {"billion laughs", text::samples::BillionLaughs(), "the feed declares a DTD, which is not read", 0},
      {"external entity naming a local file",
       "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"" + secretUrl +
           "\">]><rss><channel><item><title>&x;</title></item></channel></rss>",
       "the feed declares a DTD, which is not read", 0},
      {"external DTD", "<!DOCTYPE rss SYSTEM \"" + secretUrl + "\"><rss><channel/></rss>",
       "the feed declares a DTD, which is not read", 0},
      {"a DOCTYPE in UTF-16", utf16, kRefused, 0},
      {"an undeclared entity", text::samples::Rss("<item><title>&x;</title></item>"), kEither, 1},
      {"100,000 items", text::samples::ManyItems(100000), "", 10000},
      {"nesting 10,000 deep", text::samples::NestedDeep(10000), "it nests deeper than a feed", 0},
      {"invalid UTF-8", text::samples::Rss("<item><title>bad \xC3\x28 byte</title></item>"), kEither, 1},
      {"cut short", text::samples::Rss("<item><title>One</title></item>").substr(0, 120), kEither, 1},
      {"an HTML page", "<html><body><p>Hello</p></body></html>", "it is neither text nor a feed", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const text::FeedRead read = ReadFeed(c.xml);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (c.problem == kRefused) {
      EXPECT_NE(read.problem, "");
      EXPECT_EQ(read.titles.size(), 0u);
    } else if (c.problem != kEither || !read.problem.empty()) {
      EXPECT_EQ(read.problem, c.problem == kEither ? "the feed is not well-formed XML" : c.problem);
      EXPECT_EQ(read.titles.size(), read.problem.empty() ? c.titles : 0);
    } else {
      EXPECT_EQ(read.titles.size(), c.titles);
    }
    for (const std::string& title : read.titles) {
      EXPECT_TRUE(unicode::IsUtf8(title)) << title;
      EXPECT_EQ(title.find("SECRET"), std::string::npos);
      EXPECT_EQ(title.find("lol"), std::string::npos);
    }
    std::printf("[ hostile  ] %s: %s, %zu titles%s%s, %lld ms\n", c.name,
                read.problem.empty() ? "read" : read.problem.c_str(), read.titles.size(),
                read.titles.size() == 1 ? ": " : "", read.titles.size() == 1 ? read.titles[0].c_str() : "",
                static_cast<long long>(took.count()));
  }
  ::DeleteFileW(secret.c_str());
}

}  // namespace
