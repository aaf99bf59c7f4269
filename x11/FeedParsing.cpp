/*
 * Reads feed titles from XML bytes. ReadFeed refuses input that is too large and any document that
 * declares a DTD. It then walks libxml2's streaming reader node by node, feeding element starts,
 * ends and text to text::FeedTitles until FeedTitles says to stop or the document ends. The
 * reader's status and FeedTitles' last answer together decide whether the result holds titles,
 * FeedTitles' problem, or a well-formedness problem.
 */
#include "x11/FeedParsing.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <string_view>

#include "text/Feed.h"

namespace x11 {

namespace {

struct ReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using ReaderOwner = std::unique_ptr<xmlTextReader, ReaderFree>;

struct XmlStringFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlStringOwner = std::unique_ptr<xmlChar, XmlStringFree>;

std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// No network, no DTD loaded or checked, entities left as references, no
// XInclude; the parser's own bounds (XML_PARSE_HUGE not given) hold too.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;


}  // namespace

void InitFeedParsing() { xmlInitParser(); }

FeedRead ReadFeed(std::string_view xml) {
  FeedRead read;
  // xmlReaderForMemory takes its length as an int, so larger input cannot be passed to it whole.
  if (xml.size() > INT_MAX) {
    read.problem = "the feed is too large";
    return read;
  }
  // This check runs on the raw text before any parsing. A DOCTYPE it misses, such as one in
  // UTF-16, still arrives below as a document-type node.
  if (text::DeclaresDocumentType(xml)) {
    read.problem = text::kDocumentTypeRefused;
    return read;
  }
  const ReaderOwner reader(
      xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, kParseOptions));
  if (!reader) {
    read.problem = "the feed cannot be read";
    return read;
  }
  text::FeedTitles titles;
  text::FeedTitles::Next next = text::FeedTitles::Next::GoOn;
  int status = 0;
  // A status of 1 means a node was read, 0 means the document ended, and anything else is an
  // error.
  while (next == text::FeedTitles::Next::GoOn && (status = xmlTextReaderRead(reader.get())) == 1) {
    switch (xmlTextReaderNodeType(reader.get())) {
      case XML_READER_TYPE_DOCUMENT_TYPE:
      case XML_READER_TYPE_ENTITY_REFERENCE:
        read.problem = text::kDocumentTypeRefused;
        return read;
      case XML_READER_TYPE_ELEMENT: {
        const XmlStringOwner type(xmlTextReaderGetAttribute(reader.get(), BAD_CAST "type"));
        next = titles.Start(View(xmlTextReaderConstNamespaceUri(reader.get())),
                            View(xmlTextReaderConstLocalName(reader.get())), View(type.get()));
        // An empty element such as <title/> gives no end node, so End is called here to keep
        // starts and ends paired.
        if (next == text::FeedTitles::Next::GoOn && xmlTextReaderIsEmptyElement(reader.get()) == 1)
          next = titles.End();
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        next = titles.End();
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        next = titles.Characters(View(xmlTextReaderConstValue(reader.get())));
        break;
      default:
        break;
    }
  }
  // Refuse returns FeedTitles' problem. GoOn with a nonzero status means the reader failed. Any
  // other stop, or GoOn at the document's end, keeps the titles.
  if (next == text::FeedTitles::Next::Refuse) {
    read.problem = titles.Problem();
  } else if (next == text::FeedTitles::Next::GoOn && status != 0) {
    // Not well-formed: ill-formed UTF-8 among the rest, or past the
    // parser's own bounds.
    read.problem = "the feed is not well-formed XML";
  } else {
    read.titles = titles.TakeTitles();
  }
  return read;
}

}  // namespace x11
