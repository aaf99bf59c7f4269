#include "text/WebAsking.h"
#include "text/LineListTesting.h"

#include <gtest/gtest.h>

namespace text {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int64_t kNow = 1'800'000'000;
const std::string kAddress = "http://127.0.0.1/feed.xml";

// Plain text as UTF-8, and a "feed" whose titles are its lines after
// "feed:": the parser is the platform's; what its titles become is
// WebAsking's.
WebDecoding FakeDecoding() {
  return {[](std::string_view, std::string_view bytes) { return std::optional<std::string>(bytes); },
          [](std::string_view bytes) { return std::string(bytes); },
          [](std::string_view xml) {
            FeedRead read;
            if (xml.find("<bad") != std::string_view::npos) read.problem = "the feed is not well-formed XML";
            else read.titles = Entries(LineList(std::string(xml.substr(xml.find('>') + 1))));
            return read;
          }};
}

WebAnswer Answer(long status, std::string body, std::string etag = "", std::string type = "text/plain") {
  WebAnswer answer;
  answer.status = status;
  answer.contentType = std::move(type);
  answer.body = std::move(body);
  answer.validators.etag = std::move(etag);
  return answer;
}

WebAnswer Failure(std::string problem) {
  WebAnswer answer;
  answer.problem = std::move(problem);
  return answer;
}

TEST(WebAskingTest, AWebAddressIsHttpOrHttps) {
  EXPECT_TRUE(IsWebAddress("http://127.0.0.1/feed"));
  EXPECT_TRUE(IsWebAddress("HTTPS://127.0.0.1/"));
  EXPECT_FALSE(IsWebAddress("/home/me/http://127.0.0.1"));
  EXPECT_FALSE(IsWebAddress("C:\\http://127.0.0.1"));
  EXPECT_FALSE(IsWebAddress("ftp://127.0.0.1/lines.txt"));
  EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsWebAddress("lines.txt"));
  EXPECT_FALSE(IsWebAddress(""));
}

TEST(WebAskingTest, AKeptCopyComesBackWholeAndOnlyForItsAddress) {
  const KeptCopy copy{"text/plain; charset=utf-8", {"\"v1\"", "Sun, 06 Nov 1994 08:49:37 GMT"},
                      std::string("line\n\nwith a blank line and \0 a NUL\n", 34)};
  const std::optional<std::string> bytes = KeptCopyBytes(kAddress, copy);
  ASSERT_TRUE(bytes);
  const std::optional<KeptCopy> back = KeptCopyOf(*bytes, kAddress);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->contentType, copy.contentType);
  EXPECT_EQ(back->validators.etag, copy.validators.etag);
  EXPECT_EQ(back->validators.lastModified, copy.validators.lastModified);
  EXPECT_EQ(back->body, copy.body);
  EXPECT_FALSE(KeptCopyOf(*bytes, "http://127.0.0.1/other"));
  // Damaged: cut within its header lines, or no kept copy at all.
  EXPECT_FALSE(KeptCopyOf(bytes->substr(0, 40), kAddress));
  EXPECT_FALSE(KeptCopyOf("line one\nline two\n", kAddress));
  // A header value that would break the form is refused.
  EXPECT_FALSE(KeptCopyBytes(kAddress, {"text/plain", {"\"v2\"\r\nX: y", ""}, "new"}));
  EXPECT_FALSE(KeptCopyBytes("http://127.0.0.1/\nx", {"text/plain", {}, "new"}));
  // One name per address, a plain file name on every platform.
  EXPECT_EQ(KeptCopyName(kAddress), KeptCopyName(kAddress));
  EXPECT_NE(KeptCopyName(kAddress), KeptCopyName("http://127.0.0.1/feed.xmL"));
  EXPECT_EQ(KeptCopyName(kAddress).find_first_not_of("web-0123456789abcdef"), std::string::npos);
}

TEST(WebAskingTest, WhatAnAnswerShows) {
  const WebDecoding decoding = FakeDecoding();
  struct Case {
    const char* type;
    std::string body;
    Lines lines;
    std::string problem;
  };
  const Case cases[] = {
      {"text/plain", "one\r\ntwo\n", {"one", "two"}, ""},
      {"application/rss+xml", "<rss>C:\\new\nsecond", {"C:\\\\new", "second"}, ""},
      {"application/rss+xml", "<bad>", {}, "Please select a file in Settings.\n" + kAddress + ": the feed is not well-formed XML"},
      {"text/html", "<!DOCTYPE html><html></html>", {},
       "Please select a file in Settings.\n" + kAddress + ": it is neither text nor a feed (text/html)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const WebLines lines = LinesOfAnswer(kAddress, c.type, c.body, decoding);
    EXPECT_EQ(Entries(lines.lines), c.lines);
    EXPECT_EQ(lines.problem, c.problem);
  }
}

// A run with a kept copy: its lines at once, asked with its validators; a
// 304 or the same body shows nothing new, a new body shows and is kept.
TEST(WebAskingTest, AKeptCopyShowsAtOnceAndOnlyNewAnswersReplaceIt) {
  WebAsking asking(kAddress, 0.5, FakeDecoding());
  const std::optional<LineList> kept = asking.Kept(KeptCopy{"text/plain", {"\"v1\"", "Sun, 06 Nov 1994 08:49:37 GMT"}, "old\n"});
  ASSERT_TRUE(kept);
  EXPECT_EQ(Entries(*kept), Lines{"old"});
  EXPECT_EQ(asking.ToAsk().etag, "\"v1\"");
  EXPECT_EQ(asking.ToAsk().lastModified, "Sun, 06 Nov 1994 08:49:37 GMT");

  WebAnswer notModified = Answer(304, "");
  notModified.caching.cacheControl = "max-age=600";
  WebAsking::Step step = asking.Answered(notModified, kNow);
  EXPECT_FALSE(step.lines);
  EXPECT_FALSE(step.keep);
  EXPECT_EQ(step.problem, "");
  // At the run's phase, half way through a 600-second period.
  EXPECT_GE(step.nextAsk, kNow + kShortestPeriod.count());
  EXPECT_EQ(step.nextAsk % 600, 300);

  step = asking.Answered(Answer(200, "old\n", "\"v1b\""), kNow);
  EXPECT_FALSE(step.lines);
  ASSERT_TRUE(step.keep);  // for its new validators
  EXPECT_EQ(asking.ToAsk().etag, "\"v1b\"");

  step = asking.Answered(Answer(200, "new\nlines\n", "\"v2\""), kNow);
  ASSERT_TRUE(step.lines);
  EXPECT_EQ(Entries(*step.lines), (Lines{"new", "lines"}));
  ASSERT_TRUE(step.keep);
  EXPECT_EQ(step.keep->body, "new\nlines\n");
  EXPECT_EQ(asking.ToAsk().etag, "\"v2\"");
}

// Failures of every kind leave the kept copy and the lines alone, name the
// address and back off, further at each one in a row; a good answer ends
// the back-off.
TEST(WebAskingTest, FailuresNeverReplaceTheKeptCopyAndBackOff) {
  WebAsking asking(kAddress, 0.0, FakeDecoding());
  ASSERT_TRUE(asking.Kept(KeptCopy{"text/plain", {"\"v1\"", ""}, "old\n"}));
  const WebAnswer failures[] = {Failure("no whole answer within a minute"), Answer(500, "oops"),
                                Answer(200, "<html></html>", "\"x\"", "text/html"),
                                Answer(200, "<bad/>", "\"y\"", "application/rss+xml")};
  std::int64_t lastWait = 0;
  for (const WebAnswer& failure : failures) {
    SCOPED_TRACE(failure.status);
    const WebAsking::Step step = asking.Answered(failure, kNow);
    EXPECT_FALSE(step.lines);
    EXPECT_FALSE(step.keep);
    EXPECT_NE(step.problem.find(kAddress), std::string::npos) << step.problem;
    EXPECT_EQ(asking.ToAsk().etag, "\"v1\"");
    EXPECT_GT(step.nextAsk - kNow, lastWait);  // backs off further
    EXPECT_LE(step.nextAsk - kNow, kLongestBackOff.count() * 2);
    lastWait = step.nextAsk - kNow;
  }
  const WebAsking::Step good = asking.Answered(Answer(304, ""), kNow);
  EXPECT_EQ(good.problem, "");
  EXPECT_LE(good.nextAsk - kNow, kLongestPeriod.count());
  EXPECT_LT(asking.Answered(Failure("refused"), kNow).nextAsk - kNow, lastWait);
}

// With nothing kept, nothing to show at once, and a 304 (which no request
// of ours asked for) is no answer.
TEST(WebAskingTest, WithNothingKeptTheFirstAnswerDecides) {
  WebAsking asking(kAddress, 0.25, FakeDecoding());
  EXPECT_FALSE(asking.Kept(std::nullopt));
  EXPECT_EQ(asking.ToAsk().etag, "");
  EXPECT_NE(asking.Answered(Answer(304, ""), kNow).problem, "");
  // A kept copy that shows nothing is not shown, nor asked with.
  EXPECT_FALSE(asking.Kept(KeptCopy{"text/html", {"\"h\"", ""}, "<html/>"}));
  EXPECT_EQ(asking.ToAsk().etag, "");
  const WebAsking::Step first = asking.Answered(Answer(200, "first\n", "\"f\""), kNow);
  ASSERT_TRUE(first.lines);
  EXPECT_EQ(Entries(*first.lines), Lines{"first"});
  EXPECT_TRUE(first.keep);
}

}  // namespace
}  // namespace text
