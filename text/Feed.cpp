/*
 * Turns what a web address answered into text or a list of titles. ParseContentType and KindOfBody
 * sort a response into plain text, XML or something else; DecodeWebText decodes plain text with
 * the text-file decoder, prefixing a byte-order mark that matches the server's charset. FeedTitles
 * takes a parser's start, character and end events, keeps the open elements' roles on a stack and
 * gathers item titles, which ReducedMarkup or Collapsed make single lines. DeclaresDocumentType
 * scans the prolog before any parsing, so that a feed declaring a DTD can be refused.
 */
#include "text/Feed.h"

#include <array>
#include <cstdint>
#include <utility>

#include "text/Unicode.h"

namespace text {

namespace {

// Compared byte for byte with the namespace URI the parser reports for an element.
constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kRss1Namespace = "http://purl.org/rss/1.0/";
constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";

// ASCII white space only, so no byte of a multi-byte UTF-8 character is taken for space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// ASCII-only lowering: UTF-8 bytes pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Every run of white space one space, none at either end.
std::string Collapsed(std::string_view text) {
  // Trimming first means a space is written only before a following non-space byte, so none
  // trails: "  a \t b " gives "a b".
  std::string out;
  out.reserve(text.size());
  bool space = false;
  for (const char c : Trimmed(text)) {
    if (IsSpace(c)) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The named character references feeds use in their titles; any other name
// stays as written.
struct NamedReference {
  std::string_view name;
  char32_t codePoint;
};
// Looked up by exact, case-sensitive name, so &AMP; is not decoded and stays as written.
constexpr std::array<NamedReference, 26> kNamedReferences{{
    {"amp", U'&'},       {"lt", U'<'},        {"gt", U'>'},        {"quot", U'"'},     {"apos", U'\''},
    {"nbsp", 0xA0},      {"hellip", 0x2026},  {"mdash", 0x2014},   {"ndash", 0x2013},  {"lsquo", 0x2018},
    {"rsquo", 0x2019},   {"ldquo", 0x201C},   {"rdquo", 0x201D},   {"laquo", 0xAB},    {"raquo", 0xBB},
    {"copy", 0xA9},      {"reg", 0xAE},       {"trade", 0x2122},   {"euro", 0x20AC},   {"pound", 0xA3},
    {"bull", 0x2022},    {"middot", 0xB7},    {"deg", 0xB0},       {"times", 0xD7},    {"shy", 0xAD},
    {"zwj", 0x200D},
}};

// Decodes the character reference at the start of `text` (just after its
// '&') into `out`; returns the bytes it took, 0 when it is none.
std::size_t DecodeReference(std::string_view text, std::string& out) {
  // The name runs to the first ';': no semicolon, an empty name or one longer than 32 bytes means
  // the '&' starts no reference, and the caller keeps it literally.
  const std::size_t end = text.find(';');
  if (end == std::string_view::npos || end == 0 || end > 32) return 0;
  const std::string_view name = text.substr(0, end);
  if (name.front() == '#') {
    // "&#x41;" and "&#X41;" are hex, "&#65;" decimal; a prefix with no digits after it is no
    // reference.
    const bool hex = name.size() > 1 && Lower(name[1]) == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    std::uint32_t value = 0;
    for (const char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') digit = Lower(c) - 'a' + 10;
      if (digit < 0) return 0;
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      if (value > 0x10FFFF) value = 0x110000;  // stays out of range, never wraps
    }
    // Zero, values past 0x10FFFF and UTF-16 surrogates still consume the reference but become
    // U+FFFD: "&#xD800;" gives the replacement character.
    const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    unicode::AppendUtf8(out, valid ? static_cast<char32_t>(value) : U'\uFFFD');
    return end + 1;
  }
  // An unknown name such as "&foo;" returns 0, so its text is copied as it is.
  for (const NamedReference& reference : kNamedReferences)
    if (reference.name == name) {
      unicode::AppendUtf8(out, reference.codePoint);
      return end + 1;
    }
  return 0;
}

// A '<' opens a tag only when a letter, '/', '!' or '?' follows, so the '<' in "a < b" stays as
// text.
bool OpensTag(std::string_view rest) {
  if (rest.size() < 2) return false;
  const char c = Lower(rest[1]);
  return (c >= 'a' && c <= 'z') || c == '/' || c == '!' || c == '?';
}

// Tags that break a line or a block: they leave a space between the texts
// on either side.
bool BreaksText(std::string_view tag) {
  // `tag` runs from '<' to just before '>'; the name stops at space, '>' or '/', so "<br/" and
  // "</P" both match once lowered.
  std::string_view name = tag.substr(1);
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  std::size_t length = 0;
  while (length < name.size() && !IsSpace(name[length]) && name[length] != '>' && name[length] != '/') ++length;
  const std::string lower = LowerCase(name.substr(0, length));
  for (const std::string_view breaking : {"br", "p", "div", "li", "tr", "td", "h1", "h2", "h3", "h4", "h5", "h6"})
    if (lower == breaking) return true;
  return false;
}

}  // namespace

// Only the charset parameter is kept, and a later one overwrites an earlier one. 'Text/HTML;
// Charset="UTF-8"' gives type "text/html" and charset "utf-8".
MediaType ParseContentType(std::string_view header) {
  MediaType media;
  const std::size_t semicolon = header.find(';');
  media.type = LowerCase(Trimmed(header.substr(0, semicolon)));
  std::string_view parameters = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
  while (!parameters.empty()) {
    const std::size_t next = parameters.find(';');
    const std::string_view parameter = Trimmed(parameters.substr(0, next));
    parameters = next == std::string_view::npos ? std::string_view() : parameters.substr(next + 1);
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos || LowerCase(Trimmed(parameter.substr(0, equals))) != "charset") continue;
    std::string_view value = Trimmed(parameter.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    media.charset = LowerCase(Trimmed(value));
  }
  return media;
}

// text/plain and XML types decide at once, as do typed media outside text/. For text/html, other
// text/ types, untyped and octet-stream bodies, the first 1024 bytes decide, after a UTF-8 mark
// and white space: a known feed opening is Xml, any other '<' is Other.
BodyKind KindOfBody(const MediaType& type, std::string_view body) {
  const std::string_view media = type.type;
  if (media == "text/plain") return BodyKind::PlainText;
  const bool xml = media == "text/xml" || media == "application/xml" ||
                   (media.size() > 4 && media.substr(media.size() - 4) == "+xml");
  if (xml) return BodyKind::Xml;
  const bool unsure = media.empty() || media == "application/octet-stream";
  if (!unsure && media != "text/html" && !StartsWith(media, "text/")) return BodyKind::Other;
  // How the body begins: a feed served as a page, or with no type at all.
  std::string_view start = body.substr(0, 1024);
  if (StartsWith(start, "\xEF\xBB\xBF")) start.remove_prefix(3);
  start = Trimmed(start);
  if (!start.empty() && start.front() == '<') {
    for (const std::string_view opening : {"<?xml", "<rss", "<feed", "<rdf:RDF"})
      if (StartsWith(start, opening)) return BodyKind::Xml;
    return BodyKind::Other;
  }
  // A page that did not open like a feed; any other text/ type is plain text.
  if (media == "text/html") return BodyKind::Other;
  if (!unsure) return BodyKind::PlainText;
  // Untyped: text unless it holds NUL bytes where no UTF-16 mark explains them.
  const TextFileEncoding encoding = DetectTextEncoding(body);
  const bool utf16 = encoding == TextFileEncoding::Utf16LittleEndian || encoding == TextFileEncoding::Utf16BigEndian;
  // Only the first 1024 bytes are searched for a NUL.
  return utf16 || body.substr(0, 1024).find('\0') == std::string_view::npos ? BodyKind::PlainText : BodyKind::Other;
}

std::string DecodeWebText(std::string bytes, std::string_view charset, const CharsetConverter& fromCharset,
                          const CodePageConverter& fromCodePage) {
  // A mark in the bytes outranks the server's charset; with neither, the text file's rules decide
  // alone.
  const TextFileEncoding encoding = DetectTextEncoding(bytes);
  const bool marked = encoding == TextFileEncoding::Utf8WithMark || encoding == TextFileEncoding::Utf16LittleEndian ||
                      encoding == TextFileEncoding::Utf16BigEndian;
  if (marked || charset.empty()) return DecodeTextFile(std::move(bytes), fromCodePage);
  // The charset stands in for a mark, so that the file's rules (the end at
  // NUL, ill-formed sequences) hold as they would with one.
  std::string_view mark;
  // The names compared are lower case, as ParseContentType produces them; ASCII is read as UTF-8,
  // and utf-16 with no byte order as big-endian.
  if (charset == "utf-8" || charset == "utf8" || charset == "us-ascii" || charset == "ascii") mark = "\xEF\xBB\xBF";
  else if (charset == "utf-16le") mark = "\xFF\xFE";
  else if (charset == "utf-16be" || charset == "utf-16") mark = "\xFE\xFF";
  if (mark.empty()) {
    // Any other charset goes to the converter; with no converter, or none for that charset, the
    // bytes are decoded as if no charset were named. Converted text is UTF-8, so it takes the
    // UTF-8 mark.
    std::optional<std::string> converted = fromCharset ? fromCharset(charset, bytes) : std::nullopt;
    if (!converted) return DecodeTextFile(std::move(bytes), fromCodePage);
    bytes = std::move(*converted);
    mark = "\xEF\xBB\xBF";
  }
  // The prefixed mark makes DecodeTextFile read these bytes as it reads a file that begins with
  // that mark.
  bytes.insert(0, mark);
  return DecodeTextFile(std::move(bytes), fromCodePage);
}

// Walks the fragment from the front: a comment is skipped to its "-->", a tag to its '>', a
// character reference is decoded, and any other byte is copied. A breaking tag leaves a space,
// which the final Collapsed merges with the white space beside it.
std::string ReducedMarkup(std::string_view html) {
  std::string text;
  text.reserve(html.size());
  while (!html.empty()) {
    const char c = html.front();
    if (c == '<' && StartsWith(html, "<!--")) {
      const std::size_t end = html.find("-->", 4);
      if (end == std::string_view::npos) break;  // an unclosed comment hides the rest
      html.remove_prefix(end + 3);
      continue;
    }
    // A '<' that opens a tag but has no '>' after it falls through and is copied as text.
    if (c == '<' && OpensTag(html)) {
      const std::size_t end = html.find('>');
      if (end != std::string_view::npos) {
        if (BreaksText(html.substr(0, end))) text += ' ';
        html.remove_prefix(end + 1);
        continue;
      }
    }
    if (c == '&') {
      // DecodeReference appends straight to `text` and counts bytes after the '&', so one more is
      // removed for the '&' itself.
      if (const std::size_t taken = DecodeReference(html.substr(1), text)) {
        html.remove_prefix(taken + 1);
        continue;
      }
    }
    text += c;
    html.remove_prefix(1);
  }
  return Collapsed(text);
}

// The problem sticks: every later Start, Characters or End returns Refuse without looking at its
// input.
FeedTitles::Next FeedTitles::Refuse(std::string problem) {
  problem_ = std::move(problem);
  return Next::Refuse;
}

// Called while the new element's parent is still on top of open_, which holds at least the root
// here. RSS 2.0 items sit under the channel; RSS 1.0 and Atom items are children of the root, at
// open_ size 1.
bool FeedTitles::IsItem(std::string_view namespaceUri, std::string_view localName) const {
  const Role parent = open_.back();
  switch (format_) {
    case Format::Rss2:
      return parent == Role::Channel && namespaceUri.empty() && localName == "item";
    case Format::Rss1:
      return open_.size() == 1 && namespaceUri == kRss1Namespace && localName == "item";
    case Format::Atom:
      return open_.size() == 1 && namespaceUri == kAtomNamespace && localName == "entry";
    case Format::Unknown:
      break;
  }
  return false;
}

FeedTitles::Next FeedTitles::Start(std::string_view namespaceUri, std::string_view localName, std::string_view type) {
  if (!problem_.empty()) return Next::Refuse;
  // Depth counts the root; a 65th nested element is refused before it is pushed.
  if (open_.size() >= kDeepest) return Refuse("it nests deeper than a feed");
  // The root alone decides the format, and its own role is Other.
  if (open_.empty()) {
    if (namespaceUri.empty() && localName == "rss") format_ = Format::Rss2;
    else if (namespaceUri == kRdfNamespace && localName == "RDF") format_ = Format::Rss1;
    else if (namespaceUri == kAtomNamespace && localName == "feed") format_ = Format::Atom;
    else return Refuse("it is neither text nor a feed");
    open_.push_back(Role::Other);
    return Next::GoOn;
  }
  Role role = Role::Other;
  // Inside a title every element is Other, so markup nested in it never opens an item or a title.
  if (titleDepth_ != 0) {
    // Inside a title (an Atom title's XHTML): only its text counts.
  } else if (format_ == Format::Rss2 && open_.size() == 1 && namespaceUri.empty() && localName == "channel") {
    role = Role::Channel;
  } else if (IsItem(namespaceUri, localName)) {
    role = Role::Item;
  } else if (open_.back() == Role::Item && localName == "title") {
    const std::string_view titleNamespace = format_ == Format::Rss2   ? std::string_view()
                                            : format_ == Format::Rss1 ? kRss1Namespace
                                                                      : kAtomNamespace;
    if (namespaceUri == titleNamespace) {
      role = Role::Title;
      // The open_ size once the title is pushed, which End compares with open_.size() before
      // popping.
      titleDepth_ = open_.size() + 1;
      // RSS titles carry HTML in practice; an Atom title says what it is.
      titleIsMarkup_ = format_ != Format::Atom || type == "html";
      title_.clear();
    }
  }
  open_.push_back(role);
  return Next::GoOn;
}

FeedTitles::Next FeedTitles::Characters(std::string_view text) {
  if (!problem_.empty()) return Next::Refuse;
  // Text counts while a title is open, including the text of elements nested in it; once
  // kLongestTitle bytes are kept, more is dropped.
  if (titleDepth_ == 0 || title_.size() >= kLongestTitle) return Next::GoOn;
  std::size_t room = kLongestTitle - title_.size();
  if (text.size() > room) {
    // Cut at a character's start, never inside one.
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80) --room;
    text = text.substr(0, room);
  }
  title_ += text;
  return Next::GoOn;
}

FeedTitles::Next FeedTitles::End() {
  if (!problem_.empty()) return Next::Refuse;
  // An End with nothing open is ignored.
  if (open_.empty()) return Next::GoOn;
  if (titleDepth_ == open_.size()) {
    std::string title = titleIsMarkup_ ? ReducedMarkup(title_) : Collapsed(title_);
    // A title that reduces to nothing is left out, so kMostTitles counts only titles that show.
    if (!title.empty()) titles_.push_back(std::move(title));
    titleDepth_ = 0;
    title_.clear();
  }
  open_.pop_back();
  // Enough is returned on every End once kMostTitles titles are kept; a parser that goes on still
  // adds none beyond what it finds.
  return titles_.size() >= kMostTitles ? Next::Enough : Next::GoOn;
}

// Leaves titles_ empty, so a second call returns nothing.
std::vector<std::string> FeedTitles::TakeTitles() { return std::exchange(titles_, {}); }

std::string AddressProblem(std::string_view address, std::string_view why) {
  // A fixed first line; the second names the address and the reason, as in "address: why".
  std::string problem = "Please select a file in Settings.\n";
  problem += address;
  problem += ": ";
  problem += why;
  return problem;
}

// Skips one leading UTF-8 mark, then any run of white space, processing instructions and comments;
// the first other thing decides. An unclosed instruction or comment answers false.
bool DeclaresDocumentType(std::string_view xml) {
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
  for (;;) {
    const std::size_t start = xml.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    xml.remove_prefix(start);
    std::string_view close;
    if (xml.substr(0, 2) == "<?") close = "?>";
    else if (xml.substr(0, 4) == "<!--") close = "-->";
    else return xml.substr(0, 9) == "<!DOCTYPE";
    const std::size_t end = xml.find(close, 2);
    if (end == std::string_view::npos) return false;
    xml.remove_prefix(end + close.size());
  }
}

}  // namespace text
