// For tests: feeds that every platform's parser must read alike, and the
// hostile ones each must refuse or read safely.
#pragma once
#include <string>
#include <vector>

namespace text::samples {

// An RSS 2.0 document around `items`.
inline std::string Rss(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Channel</title>" + items +
         "</channel></rss>";
}

struct FeedSample {
  const char* name;
  std::string xml;
  std::vector<std::string> titles;
};

// One of each format, with entities, CDATA, markup in titles and blank
// titles, and the titles they give in order.
inline std::vector<FeedSample> EachFormat() {
  return {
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
  };
}

// Nine levels of entities, each ten of the one before: "lol" a billion
// times, were the DTD read.
inline std::string BillionLaughs() {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [\n<!ENTITY lol0 \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + std::to_string(i - 1) + ";";
    laughs += "\">\n";
  }
  return laughs + "]>\n<rss><channel><item><title>&lol9;</title></item></channel></rss>";
}

// A feed of `count` items titled T0, T1, ...
inline std::string ManyItems(int count) {
  std::string items;
  for (int i = 0; i < count; ++i) items += "<item><title>T" + std::to_string(i) + "</title></item>";
  return Rss(items);
}

// A feed with elements nested `depth` deep inside its channel.
inline std::string NestedDeep(int depth) {
  std::string deep = "<rss><channel>";
  for (int i = 0; i < depth; ++i) deep += "<x>";
  for (int i = 0; i < depth; ++i) deep += "</x>";
  return deep + "</channel></rss>";
}

}  // namespace text::samples
