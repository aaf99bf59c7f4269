/*
 * Tests the feed-reading parts of text/Feed.h, each fed by hand. The first group covers
 * Content-Type parsing, sorting a body into plain text, XML or other, decoding plain text with
 * charset and code-page converters passed in, and reducing markup to text. FeedTitles is then
 * driven by scripted parser events: Walk replays start, text and end events and stops at the first
 * answer other than GoOn. The last tests check refusal, the depth, count and length limits through
 * FeedTitles' own constants, and the message built for an address.
 */
#include "text/Feed.h"

#include <gtest/gtest.h>

#include "text/Unicode.h"

namespace {

using Lines = std::vector<std::string>;
using text::BodyKind;
using text::FeedTitles;

TEST(FeedTest, ContentTypeGivesTheMediaTypeAndCharset) {
  // The type is trimmed and lowercased, other parameters are dropped, and the charset loses its
  // quotes and is lowercased.
  const text::MediaType plain = text::ParseContentType(" Text/Plain ; format=flowed; Charset=\"ISO-8859-1\" ");
  EXPECT_EQ(plain.type, "text/plain");
  EXPECT_EQ(plain.charset, "iso-8859-1");
  const text::MediaType bare = text::ParseContentType("application/rss+xml");
  EXPECT_EQ(bare.type, "application/rss+xml");
  // With no charset parameter the charset is empty, not a default.
  EXPECT_EQ(bare.charset, "");
}

// One row of the body-kind table: a Content-Type string, the body bytes and the kind expected.
struct KindCase {
  const char* type;
  std::string body;
  BodyKind kind;
};

// A definite type such as text/plain or an XML feed type wins, even over a body that looks like
// RSS or an empty body. For text/html, a binary type or no type, the body decides: a UTF-8 mark
// and spaces before "<?xml" make XML, and a UTF-16 mark makes plain text.
TEST(FeedTest, TheTypeDecidesAndTheBodyWhereTheTypeIsUnsure) {
  const KindCase cases[] = {
      {"text/plain", "<rss version=\"2.0\">", BodyKind::PlainText},  // the server's word
      {"text/markdown", "# Notes", BodyKind::PlainText},
      {"application/rss+xml", "", BodyKind::Xml},
      {"application/atom+xml", "", BodyKind::Xml},
      {"text/xml", "", BodyKind::Xml},
      {"text/html", "<!DOCTYPE html><html>", BodyKind::Other},
      {"text/html", "\xEF\xBB\xBF  <?xml version=\"1.0\"?><rss>", BodyKind::Xml},  // a feed served as a page
      {"text/html", "Just words", BodyKind::Other},
      {"image/png", "\x89PNG\r\n", BodyKind::Other},
      {"", "<feed xmlns=\"http://www.w3.org/2005/Atom\">", BodyKind::Xml},
      {"", "<html><body>", BodyKind::Other},
      {"", "one line\nanother", BodyKind::PlainText},
      {"application/octet-stream", std::string("GIF89a\x01\0\x01\0", 10), BodyKind::Other},
      {"application/octet-stream", std::string("\xFF\xFEh\0i\0", 6), BodyKind::PlainText},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.body);
    EXPECT_EQ(text::KindOfBody(text::ParseContentType(c.type), c.body), c.kind);
  }
}

// One decoding case: the bytes, the charset the server named and the UTF-8 text expected.
struct CharsetCase {
  const char* name;
  std::string bytes;
  const char* charset;
  std::string text;
};

// Stands in for the platform's conversions: Latin-1 by either name.
std::optional<std::string> Latin1Charset(std::string_view charset, std::string_view bytes) {
  // Any other name gets nullopt; the x-unknown case relies on this to reach the code page.
  if (charset != "iso-8859-1" && charset != "latin1") return std::nullopt;
  std::string text;
  // Each byte becomes the code point of the same value, so 0xE9 becomes the two bytes C3 A9.
  for (const char c : bytes) unicode::AppendUtf8(text, static_cast<unsigned char>(c));
  return text;
}

// Stands in for the system's code page, where no byte above 127 has a character.
std::string QuestionMarkCodePage(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text)
    if (static_cast<unsigned char>(c) > 127) c = '?';
  return text;
}

TEST(FeedTest, PlainTextIsDecodedByTheFileRulesWithTheServersCharset) {
  // A byte order mark outweighs the named charset. Named UTF-8 turns ill-formed bytes into U+FFFD
  // and stops at NUL. With no charset, well-formed UTF-8 is kept, and other bytes go to the code
  // page; an unknown name is treated the same way.
  const CharsetCase cases[] = {
      {"named charset, no mark", "caf\xE9", "iso-8859-1", "caf\xC3\xA9"},
      {"a mark outweighs the charset", "\xEF\xBB\xBF" "caf\xC3\xA9", "iso-8859-1", "caf\xC3\xA9"},
      {"UTF-16 mark outweighs the charset", std::string("\xFF\xFEh\0i\0", 6), "utf-8", "hi"},
      {"UTF-8 named: ill-formed bytes become U+FFFD", "a\xFF" "b", "utf-8", "a\xEF\xBF\xBD" "b"},
      {"UTF-8 named: the text ends at NUL", std::string("ab\0cd", 5), "utf-8", "ab"},
      {"UTF-16LE named", std::string("h\0i\0", 4), "utf-16le", "hi"},
      {"UTF-16BE named", std::string("\0h\0i", 4), "utf-16be", "hi"},
      {"no charset: the code page", "caf\xE9", "", "caf?"},
      {"no charset: UTF-8 by its form", "caf\xC3\xA9", "", "caf\xC3\xA9"},
      {"unknown charset: the file rules", "caf\xE9", "x-unknown", "caf?"},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::DecodeWebText(c.bytes, c.charset, Latin1Charset, QuestionMarkCodePage), c.text);
  }
}

TEST(FeedTest, MarkupIsReducedToItsText) {
  // Tags and comments are dropped, and <br/> becomes a space. Known entities are decoded;
  // references to 0, a surrogate or beyond U+10FFFF give U+FFFD, and unknown names are kept. A
  // lone < or an unclosed tag stays as text. Whitespace is collapsed and trimmed. Entities are
  // decoded after tags are removed, so the decoded <i> survives.
  const std::pair<const char*, const char*> cases[] = {
      {"<b>Bold</b> news", "Bold news"},
      {"Line<br/>break", "Line break"},
      {"Tom &amp; Jerry &#8212; &#x263A; &hellip;", "Tom & Jerry \xE2\x80\x94 \xE2\x98\xBA \xE2\x80\xA6"},
      {"a < b and c > d", "a < b and c > d"},
      {"Kept&unknown; &#0; &#xD800; &#99999999;", "Kept&unknown; \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"  spread\n\tout  ", "spread out"},
      {"before<!-- <b>hidden</b> -->after", "beforeafter"},
      {"unclosed <b tag", "unclosed <b tag"},
      {"&lt;i&gt;escaped twice&lt;/i&gt;", "<i>escaped twice</i>"},
  };
  for (const auto& [html, expected] : cases) EXPECT_EQ(text::ReducedMarkup(html), expected) << html;
}

// A parser's walk, as the platform's parser gives it.
struct Event {
  // Text and End events carry an empty namespace in every case here.
  enum Kind { Start, Text, End } kind;
  std::string_view namespaceUri;
  std::string_view text;  // the local name for Start
  // The title's type attribute, which Atom uses to say whether the title is text, html or xhtml.
  std::string_view type = {};
};

// The namespaces that mark a root or element as Atom, RDF or RSS 1.0; a bare local name is not
// enough.
constexpr std::string_view kAtom = "http://www.w3.org/2005/Atom";
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kRss1 = "http://purl.org/rss/1.0/";

// Events after the first Refuse or Enough are never fed; GoOn means every event was taken.
FeedTitles::Next Walk(FeedTitles& titles, const std::vector<Event>& events) {
  for (const Event& e : events) {
    const FeedTitles::Next next = e.kind == Event::Start  ? titles.Start(e.namespaceUri, e.text, e.type)
                                  : e.kind == Event::Text ? titles.Characters(e.text)
                                                          : titles.End();
    if (next != FeedTitles::Next::GoOn) return next;
  }
  return FeedTitles::Next::GoOn;
}

// A scripted event stream and the titles it should yield, in order.
struct FeedCase {
  const char* name;
  std::vector<Event> events;
  Lines titles;
};

TEST(FeedTest, EachItemsTitleIsALineInTheFeedsOrder) {
  using E = Event;
  // Several rules show in these streams. The channel's own title, descriptions and blank titles
  // give no line, and text split over two events is joined. RSS 1.0 items outside the channel
  // count, but a title in another namespace does not. An Atom text title keeps its markup, html is
  // reduced, and xhtml gathers the text of nested elements.
  const FeedCase cases[] = {
      {"RSS 2.0",
       {{E::Start, "", "rss"}, {E::Start, "", "channel"}, {E::Start, "", "title"}, {E::Text, "", "The channel"},
        {E::End, "", ""}, {E::Start, "", "item"}, {E::Start, "", "title"}, {E::Text, "", "First &amp; <b>bold</b>"},
        {E::End, "", ""}, {E::Start, "", "description"}, {E::Text, "", "not a title"}, {E::End, "", ""}, {E::End, "", ""},
        {E::Start, "", "item"}, {E::Start, "", "title"}, {E::Text, "", " \n "}, {E::End, "", ""}, {E::End, "", ""},
        {E::Start, "", "item"}, {E::Start, "", "title"}, {E::Text, "", "Sec"}, {E::Text, "", "ond"}, {E::End, "", ""},
        {E::End, "", ""}, {E::End, "", ""}, {E::End, "", ""}},
       {"First & bold", "Second"}},
      {"RSS 1.0: items beside the channel",
       {{E::Start, kRdf, "RDF"}, {E::Start, kRss1, "channel"}, {E::Start, kRss1, "title"}, {E::Text, "", "Chan"},
        {E::End, "", ""}, {E::End, "", ""}, {E::Start, kRss1, "item"}, {E::Start, kRss1, "title"}, {E::Text, "", "One"}, {E::End, "", ""},
        {E::End, "", ""}, {E::Start, kRss1, "item"}, {E::Start, "http://purl.org/dc/elements/1.1/", "title"},
        {E::Text, "", "Dublin Core, not the item's title"}, {E::End, "", ""}, {E::End, "", ""}, {E::End, "", ""}},
       {"One"}},
      {"Atom: text, html and xhtml titles",
       {{E::Start, kAtom, "feed"}, {E::Start, kAtom, "title"}, {E::Text, "", "Feed"}, {E::End, "", ""},
        {E::Start, kAtom, "entry"}, {E::Start, kAtom, "title", "text"}, {E::Text, "", "a <b> is kept"}, {E::End, "", ""},
        {E::End, "", ""}, {E::Start, kAtom, "entry"}, {E::Start, kAtom, "title", "html"},
        {E::Text, "", "<em>marked</em> up"}, {E::End, "", ""}, {E::End, "", ""}, {E::Start, kAtom, "entry"},
        {E::Start, kAtom, "title", "xhtml"}, {E::Start, "http://www.w3.org/1999/xhtml", "div"},
        {E::Text, "", "in "}, {E::Start, "http://www.w3.org/1999/xhtml", "b"}, {E::Text, "", "XHTML"}, {E::End, "", ""},
        {E::End, "", ""}, {E::End, "", ""}, {E::End, "", ""}, {E::End, "", ""}},
       {"a <b> is kept", "marked up", "in XHTML"}},
  };
  for (const FeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    FeedTitles titles;
    EXPECT_EQ(Walk(titles, c.events), FeedTitles::Next::GoOn);
    EXPECT_EQ(titles.TakeTitles(), c.titles);
  }
}

TEST(FeedTest, ADocumentThatIsNoFeedIsRefused) {
  // Both the namespace and the local name of the root must match a feed, so these are refused at
  // the first Start.
  for (const auto& [namespaceUri, name] : {std::pair<std::string_view, std::string_view>{"", "html"},
                                           {"http://www.w3.org/1999/xhtml", "html"},
                                           {"", "feed"},  // Atom's name without its namespace
                                           {kAtom, "rss"}}) {
    FeedTitles titles;
    EXPECT_EQ(titles.Start(namespaceUri, name, ""), FeedTitles::Next::Refuse) << name;
    // The same wording AddressProblem places after the address below.
    EXPECT_EQ(titles.Problem(), "it is neither text nor a feed");
  }
}

TEST(FeedTest, NestingDeeperThanAFeedIsRefused) {
  FeedTitles titles;
  ASSERT_EQ(titles.Start("", "rss", ""), FeedTitles::Next::GoOn);
  FeedTitles::Next next = FeedTitles::Next::GoOn;
  int depth = 1;
  // rss counts as depth 1, and each accepted x adds one. The 10000 cap only keeps the loop finite
  // if refusal never comes.
  while (next == FeedTitles::Next::GoOn && depth < 10000) {
    next = titles.Start("", "x", "");
    ++depth;
  }
  EXPECT_EQ(next, FeedTitles::Next::Refuse);
  // Refusal comes on the kDeepest-th x, so at most kDeepest elements are open at once, rss
  // included.
  EXPECT_EQ(depth, FeedTitles::kDeepest + 1);
  // Once refused, later calls stay refused.
  EXPECT_EQ(titles.Characters("more"), FeedTitles::Next::Refuse);
}

std::string Repeated(std::string_view part, std::size_t times) {
  std::string whole;
  for (std::size_t i = 0; i < times; ++i) whole += part;
  return whole;
}

TEST(FeedTest, ReadingStopsAtTheMostTitlesAndAtTheLongestTitle) {
  FeedTitles titles;
  titles.Start("", "rss", "");
  titles.Start("", "channel", "");
  FeedTitles::Next next = FeedTitles::Next::GoOn;
  std::size_t items = 0;
  // ++items runs before the condition, so items ends equal to the number of items fed, including
  // the one whose close gave Enough.
  for (; items < 100000 && next == FeedTitles::Next::GoOn; ++items) {
    titles.Start("", "item", "");
    titles.Start("", "title", "");
    // The first title is longer than any kept: it is cut at a character.
    titles.Characters(items == 0 ? "x" + Repeated("\xC3\xA9", FeedTitles::kLongestTitle / 2) : "Item");
    titles.End();
    // Only the answer to closing the item is checked; Enough comes after the last title that fits
    // has been kept.
    next = titles.End();
  }
  EXPECT_EQ(next, FeedTitles::Next::Enough);
  EXPECT_EQ(items, FeedTitles::kMostTitles);
  const Lines kept = titles.TakeTitles();
  ASSERT_EQ(kept.size(), FeedTitles::kMostTitles);
  EXPECT_EQ(kept.front().size(), FeedTitles::kLongestTitle - 1);
  // Confirms that the cut did not split a two-byte sequence.
  EXPECT_TRUE(unicode::IsUtf8(kept.front()));
  EXPECT_EQ(kept.back(), "Item");
}

TEST(FeedTest, TheMessageNamesTheAddress) {
  // A fixed prompt line, then the address, a colon and the problem.
  EXPECT_EQ(text::AddressProblem("https://127.0.0.1/a", "it is neither text nor a feed"),
            "Please select a file in Settings.\nhttps://127.0.0.1/a: it is neither text nor a feed");
}

}  // namespace
