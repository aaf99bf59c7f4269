// What a web address answered decides what shows: plain text, decoded by a
// text file's rules with the charset the server names; the titles of an RSS
// 2.0, RSS 1.0 or Atom 1.0 feed, one line each, in the feed's order; or, for
// anything else (an HTML page, a picture), a message naming the address.
// The XML itself is parsed by the platform's parser (DTDs prohibited), which
// hands its walk to FeedTitles; the rules of what a feed's title is and how
// much of a document is read live here, the same on every platform.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextFile.h"

namespace text {

// The parts of a Content-Type header that decide: the media type without
// its parameters, and the charset parameter unquoted; both in lower case,
// empty when not given.
struct MediaType {
  std::string type;
  std::string charset;
};
MediaType ParseContentType(std::string_view header);

enum class BodyKind {
  PlainText,
  Xml,    // perhaps a feed: the parser and FeedTitles decide
  Other,  // an HTML page, a picture, anything that is neither
};

// By the media type; where it says nothing sure (none, or
// application/octet-stream), by how the body begins.
BodyKind KindOfBody(const MediaType& type, std::string_view body);

// Converts bytes in a named charset to UTF-8; nothing when the charset is
// unknown (the text file's own rules then decide).
using CharsetConverter = std::function<std::optional<std::string>(std::string_view charset, std::string_view bytes)>;

// Plain text from the web as well-formed UTF-8, decoded as a text file is
// (DecodeTextFile): a byte-order mark decides first; where there is none,
// the charset the server named, and where it named none, the file's rules.
std::string DecodeWebText(std::string bytes, std::string_view charset, const CharsetConverter& fromCharset,
                          const CodePageConverter& fromCodePage);

// An HTML fragment as the text it shows: tags and comments dropped, HTML's
// character references decoded, every run of white space one space, no
// space at either end. A '<' that opens no tag stays.
std::string ReducedMarkup(std::string_view html);

// Collects a feed's titles from a parser's walk through the document, in
// document order. Every call answers whether the parser should go on.
class FeedTitles {
public:
  // Deeper than any feed nests its titles; a document that nests deeper
  // is refused rather than walked.
  static constexpr int kDeepest = 64;
  // The titles kept: more items are not read.
  static constexpr std::size_t kMostTitles = 10000;
  // Bytes of one title's text kept; the rest of a longer one is dropped.
  static constexpr std::size_t kLongestTitle = 16 * 1024;

  enum class Next {
    GoOn,
    Enough,  // every title wanted is there: the parser may stop
    Refuse,  // no feed, or one that is not read: see Problem()
  };

  // An element begins: its namespace (empty for none), its local name and
  // its `type` attribute (an Atom title's text, html or xhtml).
  Next Start(std::string_view namespaceUri, std::string_view localName, std::string_view type);
  // Character data or a CDATA section, in UTF-8, entities decoded.
  Next Characters(std::string_view text);
  Next End();

  // After a walk that was not refused: the titles, blank ones left out.
  std::vector<std::string> TakeTitles();
  // Why the document is refused: not a feed, or nested too deep.
  const std::string& Problem() const { return problem_; }

private:
  enum class Format { Unknown, Rss2, Rss1, Atom };
  // What an open element is, as far as the titles care.
  enum class Role { Other, Channel, Item, Title };

  Next Refuse(std::string problem);
  bool IsItem(std::string_view namespaceUri, std::string_view localName) const;

  Format format_ = Format::Unknown;
  std::vector<Role> open_;
  // The title being read: its depth among the open elements (0: none),
  // whether its text is markup, and its text so far.
  std::size_t titleDepth_ = 0;
  bool titleIsMarkup_ = false;
  std::string title_;
  std::vector<std::string> titles_;
  std::string problem_;
};

// Whether the prolog declares a document type, looked at before a parser
// sees any of it (in an encoding that keeps ASCII as ASCII; the parser's
// own refusal of a DTD catches the rest): such a feed is refused whole.
bool DeclaresDocumentType(std::string_view xml);
// Why such a feed, or one whose parser meets a DTD, shows nothing.
inline constexpr std::string_view kDocumentTypeRefused = "the feed declares a DTD, which is not read";

// What a platform's parser made of a feed: its titles, or why it was
// refused.
struct FeedRead {
  std::vector<std::string> titles;
  std::string problem;  // empty when the titles are the feed's
};

// What the screen shows when an address gives nothing to show: the request
// a missing file brings, and why, naming the address.
std::string AddressProblem(std::string_view address, std::string_view why);

}  // namespace text
