/*
 * Checks ReadFeed against sample feeds of each format, where it must report no problem and give
 * the titles in order. Then checks it against hostile or broken feeds, where it must either give
 * the exact named refusal or a bounded read. In every case, no title may carry a local file's
 * content.
 */
#include "x11/FeedParsing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "text/FeedSamples.h"

namespace x11 {
namespace {

TEST(FeedParsingTest, EachFormatsTitlesInOrder) {
  std::vector<text::samples::FeedSample> cases = text::samples::EachFormat();
  // The declared Latin-1 byte E9 must come out as the UTF-8 bytes C3 A9.
  cases.push_back({"Latin-1 declared",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><item><title>caf\xE9</title>"
                   "</item></channel></rss>",
                   {"caf\xC3\xA9"}});
  for (const text::samples::FeedSample& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedRead read = ReadFeed(c.xml);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.titles, c.titles);
  }
}

// What a hostile or broken feed does: refused, or read safely; it never
// expands, hangs or shows a local file's content.
TEST(FeedParsingTest, HostileFeedsAreRefusedOrReadSafely) {
  // A local file holding a known marker; any title containing SECRET means the file was read.
  const std::filesystem::path secret = std::filesystem::temp_directory_path() / "glimmerline-feed-secret.txt";
  std::ofstream(secret) << "SECRET-CONTENT";

  // In UTF-16 the DOCTYPE is the parser's to see.
  std::string utf16 = "\xFF\xFE";
  // This builds little-endian UTF-16: after the FF FE mark, each ASCII character is followed by a
  // zero byte, so '<' becomes 3C 00.
  for (const char c : std::string("<!DOCTYPE rss><rss><channel><item><title>T</title></item></channel></rss>")) {
    utf16 += c;
    utf16 += '\0';
  }

  struct Case {
    const char* name;
    std::string xml;
    const char* problem;  // empty: read safely
    std::size_t titles;
  };
  // Each case names the exact problem expected, empty when the feed is read, and the title count.
  // The 100,000 items yield 10,000 titles, and the XInclude case reads as one title without the
  // file's content.
  const Case cases[] = {
      {"billion laughs", text::samples::BillionLaughs(), "the feed declares a DTD, which is not read", 0},
      {"external entity naming a local file",
       "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file://" + secret.string() +
           "\">]><rss><channel><item><title>&x;</title></item></channel></rss>",
       "the feed declares a DTD, which is not read", 0},
      {"external DTD", "<!DOCTYPE rss SYSTEM \"file://" + secret.string() + "\"><rss><channel/></rss>",
       "the feed declares a DTD, which is not read", 0},
      {"a DOCTYPE in UTF-16", utf16, "the feed declares a DTD, which is not read", 0},
      {"an undeclared entity", text::samples::Rss("<item><title>&x;</title></item>"),
       "the feed is not well-formed XML", 0},
      {"100,000 items", text::samples::ManyItems(100000), "", 10000},
      {"nesting 10,000 deep", text::samples::NestedDeep(10000), "it nests deeper than a feed", 0},
      {"invalid UTF-8", text::samples::Rss("<item><title>bad \xC3\x28 byte</title></item>"),
       "the feed is not well-formed XML", 0},
      {"cut short", text::samples::Rss("<item><title>One</title></item>").substr(0, 120),
       "the feed is not well-formed XML", 0},
      {"an HTML page", "<html><body><p>Hello</p></body></html>", "it is neither text nor a feed", 0},
      {"XInclude is not followed",
       "<rss xmlns:xi=\"http://www.w3.org/2001/XInclude\"><channel><item><title><xi:include href=\"file://" +
           secret.string() + "\" parse=\"text\"/>Kept</title></item></channel></rss>",
       "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedRead read = ReadFeed(c.xml);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.titles.size(), c.titles);
    // No title may hold the secret file's marker or the text that the billion-laughs entities
    // would expand to.
    for (const std::string& title : read.titles) {
      EXPECT_EQ(title.find("SECRET"), std::string::npos);
      EXPECT_EQ(title.find("lol"), std::string::npos);
    }
  }
  // The file is removed only after all cases, so its marker is there for every one.
  std::filesystem::remove(secret);
}

}  // namespace
}  // namespace x11
