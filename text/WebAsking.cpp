/*
 * Turns a web address's answers into shown lines, a kept-copy file, and the time of the next ask.
 * LinesOfAnswer decodes a body as plain text or as feed titles. KeptCopyBytes and KeptCopyOf write
 * and read the kept copy: a mark line, header lines, an empty line, then the body. WebAsking keeps
 * the current copy and a count of failures in a row between calls, and a copy taken by Kept is
 * what ToAsk sends and what makes a later 304 good.
 */
#include "text/WebAsking.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "text/Fnv1a.h"

namespace text {

namespace {

// The first line of every kept-copy file; KeptCopyOf refuses bytes that do not begin with it.
constexpr std::string_view kKeptCopyMark = "glimmerline kept copy 1\n";

// Views of different lengths never match; otherwise each byte is compared after std::tolower.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool HasLineBreak(std::string_view value) { return value.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool IsWebAddress(std::string_view source) {
  // substr clamps to the size, so a source shorter than the prefix, such as "" or "http:/", fails
  // on length.
  return SameLetters(source.substr(0, 7), "http://") || SameLetters(source.substr(0, 8), "https://");
}

WebLines LinesOfAnswer(const std::string& address, const std::string& contentType, std::string body,
                       const WebDecoding& decoding) {
  WebLines lines;
  const MediaType media = ParseContentType(contentType);
  switch (KindOfBody(media, body)) {
    case BodyKind::PlainText:
      lines.lines =
          LineList(DecodeWebText(std::move(body), media.charset, decoding.fromCharset, decoding.fromCodePage));
      break;
    case BodyKind::Xml: {
      FeedRead feed = decoding.readFeed(body);
      if (!feed.problem.empty()) {
        lines.problem = AddressProblem(address, feed.problem);
        break;
      }
      for (std::string& title : feed.titles) {
        std::string literal;
        // Doubling each backslash makes the title "C:\new" the line "C:\\new", so the backslash is
        // not read as an escape.
        for (const char c : title) literal += c == '\\' ? std::string("\\\\") : std::string(1, c);
        lines.lines.Add(literal);
      }
      break;
    }
    case BodyKind::Other:
      lines.problem = AddressProblem(
          address, "it is neither text nor a feed" + (media.type.empty() ? std::string() : " (" + media.type + ")"));
      break;
  }
  return lines;
}

std::string KeptCopyName(std::string_view address) {
  char name[32];
  // The name depends only on the address's bytes, so addresses differing only in case get
  // different names; the hash is written as zero-padded hex digits.
  std::snprintf(name, sizeof name, "web-%016llx", static_cast<unsigned long long>(Fnv1a(address)));
  return name;
}

std::optional<std::string> KeptCopyBytes(std::string_view address, const KeptCopy& copy) {
  // Each of these values goes on its own header line, so a CR or LF would split the line or end
  // the header block early. The body is exempt because it is read to the end of the file.
  for (const std::string_view value : {address, std::string_view(copy.contentType),
                                       std::string_view(copy.validators.etag),
                                       std::string_view(copy.validators.lastModified)})
    if (HasLineBreak(value)) return std::nullopt;
  std::string bytes(kKeptCopyMark);
  bytes += "address ";
  bytes += address;
  bytes += "\ncontent-type " + copy.contentType + "\netag " + copy.validators.etag + "\nlast-modified " +
           copy.validators.lastModified + "\n\n";
  bytes += copy.body;
  return bytes;
}

std::optional<KeptCopy> KeptCopyOf(std::string_view bytes, std::string_view address) {
  // Header lines run up to the first empty line; a file cut before it has no such line and is
  // refused. Unknown names are skipped, a line without a space gets an empty value, and a repeated
  // name keeps its last value.
  if (bytes.substr(0, kKeptCopyMark.size()) != kKeptCopyMark) return std::nullopt;
  bytes.remove_prefix(kKeptCopyMark.size());
  KeptCopy copy;
  std::string keptAddress;
  for (;;) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (line.empty()) break;
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string value(space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
    if (name == "address") keptAddress = value;
    else if (name == "content-type") copy.contentType = value;
    else if (name == "etag") copy.validators.etag = value;
    else if (name == "last-modified") copy.validators.lastModified = value;
  }
  // A missing address line leaves keptAddress empty, so it fails here too.
  if (keptAddress != address) return std::nullopt;
  copy.body = bytes;
  return copy;
}

WebAsking::WebAsking(std::string address, double phase, WebDecoding decoding)
    : address_(std::move(address)), phase_(phase), decoding_(std::move(decoding)) {}

std::optional<LineList> WebAsking::Kept(std::optional<KeptCopy> kept) {
  if (!kept) return std::nullopt;
  WebLines lines = LinesOfAnswer(address_, kept->contentType, kept->body, decoding_);
  // A copy that shows nothing (kept by an older rule) is not asked with.
  if (!lines.problem.empty()) return std::nullopt;
  // kept_ is set only when the copy shows lines, so a copy that shows nothing sends no validators
  // and the server must answer in full.
  kept_ = std::move(kept);
  return std::move(lines.lines);
}

Validators WebAsking::ToAsk() const { return kept_ ? kept_->validators : Validators{}; }

WebAsking::Step WebAsking::Answered(WebAnswer answer, std::int64_t now) {
  Step step;
  bool good = false;
  // A 304 is good only with a kept copy, since the validators it confirms came from kept_.
  if (answer.problem.empty() && answer.status == 304 && kept_) {
    good = true;  // the kept copy holds
  } else if (answer.problem.empty() && answer.status == 200) {
    // An unchanged copy is kept anew for its validators, and shows nothing new.
    const bool same = kept_ && kept_->body == answer.body && kept_->contentType == answer.contentType;
    WebLines fresh = same ? WebLines{} : LinesOfAnswer(address_, answer.contentType, answer.body, decoding_);
    if (fresh.problem.empty()) {
      good = true;
      if (!same) step.lines = std::move(fresh.lines);
      // Replaced even when the body is the same, so the next ToAsk sends the new validators;
      // answer.body is moved only after its last use.
      kept_ = KeptCopy{answer.contentType, answer.validators, std::move(answer.body)};
      step.keep = kept_;
    } else {
      step.problem = std::move(fresh.problem);
    }
  } else {
    // A transport problem is named first, then a 304 with nothing kept, then any other status.
    const std::string why = !answer.problem.empty() ? answer.problem
                            : answer.status == 304   ? std::string("the server answered 304 with nothing kept")
                                                     : "the server answered " + std::to_string(answer.status);
    step.problem = AddressProblem(address_, why);
  }
  // Counts failures in a row: the third failure in a row asks BackOff(3), and any good answer
  // starts the count again.
  failures_ = good ? 0 : failures_ + 1;
  step.nextAsk = NextAsk(now, good ? PeriodOf(answer.caching, now) : BackOff(failures_), phase_);
  return step;
}

}  // namespace text
