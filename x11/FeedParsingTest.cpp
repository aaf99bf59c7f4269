#include "x11/FeedParsing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace x11 {
namespace {

using Lines = std::vector<std::string>;

std::string Rss(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Channel</title>" + items +
         "</channel></rss>";
}

TEST(FeedParsingTest, EachFormatsTitlesInOrder) {
  struct Case {
    const char* name;
    std::string xml;
    Lines titles;
  };
  const Case cases[] = {
      {"RSS 2.0, entities, CDATA and markup",
       Rss("<item><title>Fish &amp; chips &#x263A;</title></item>"
           "<item><title><![CDATA[<b>Bold</b> & brave]]></title><description>no</description></item>"
           "<item><title>   </title></item><item><title>&lt;i&gt;Last&lt;/i&gt;</title></item>"),
       {"Fish & chips \xE2\x98\xBA", "Bold & brave", "Last"}},
      {"RSS 1.0",
       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\">"
       "<channel rdf:about=\"x\"><title>Channel</title></channel>"
       "<item rdf:about=\"a\"><title>One</title></item><item rdf:about=\"b\"><title>Two</title></item></rdf:RDF>",
       {"One", "Two"}},
      {"Atom 1.0",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Feed</title>"
       "<entry><title type=\"html\">&lt;em&gt;A&lt;/em&gt; &amp;amp; B</title></entry>"
       "<entry><title type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">C <b>D</b></div></title></entry>"
       "<entry><title/></entry><entry><title>E &lt;F&gt;</title></entry></feed>",
       {"A & B", "C D", "E <F>"}},
      {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><item><title>caf\xE9</title>"
                           "</item></channel></rss>",
       {"caf\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedRead read = ReadFeed(c.xml);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.titles, c.titles);
  }
}

// What a hostile or broken feed does: refused, or read safely; it never
// expands, hangs or shows a local file's content.
TEST(FeedParsingTest, HostileFeedsAreRefusedOrReadSafely) {
  const std::filesystem::path secret = std::filesystem::temp_directory_path() / "glimmerline-feed-secret.txt";
  std::ofstream(secret) << "SECRET-CONTENT";
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [\n<!ENTITY lol0 \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + std::to_string(i - 1) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<rss><channel><item><title>&lol9;</title></item></channel></rss>";
  std::string items;
  for (int i = 0; i < 100000; ++i) items += "<item><title>T" + std::to_string(i) + "</title></item>";
  std::string deep = "<rss><channel>";
  for (int i = 0; i < 10000; ++i) deep += "<x>";
  for (int i = 0; i < 10000; ++i) deep += "</x>";
  deep += "</channel></rss>";

  // In UTF-16 the DOCTYPE is the parser's to see.
  std::string utf16 = "\xFF\xFE";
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
  const Case cases[] = {
      {"billion laughs", laughs, "the feed declares a DTD, which is not read", 0},
      {"external entity naming a local file",
       "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file://" + secret.string() +
           "\">]><rss><channel><item><title>&x;</title></item></channel></rss>",
       "the feed declares a DTD, which is not read", 0},
      {"external DTD", "<!DOCTYPE rss SYSTEM \"file://" + secret.string() + "\"><rss><channel/></rss>",
       "the feed declares a DTD, which is not read", 0},
      {"a DOCTYPE in UTF-16", utf16, "the feed declares a DTD, which is not read", 0},
      {"an undeclared entity", Rss("<item><title>&x;</title></item>"), "the feed is not well-formed XML", 0},
      {"100,000 items", Rss(items), "", 10000},
      {"nesting 10,000 deep", deep, "it nests deeper than a feed", 0},
      {"invalid UTF-8", Rss("<item><title>bad \xC3\x28 byte</title></item>"), "the feed is not well-formed XML", 0},
      {"cut short", Rss("<item><title>One</title></item>").substr(0, 120), "the feed is not well-formed XML", 0},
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
    for (const std::string& title : read.titles) {
      EXPECT_EQ(title.find("SECRET"), std::string::npos);
      EXPECT_EQ(title.find("lol"), std::string::npos);
    }
  }
  std::filesystem::remove(secret);
}

}  // namespace
}  // namespace x11
