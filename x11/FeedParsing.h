// A feed's titles through libxml2: its streaming reader walks the document
// for text::FeedTitles, with no network, no DTD loaded, no entity
// substituted, and any document that declares a DTD refused at its DOCTYPE,
// before anything declared there could expand or name a local file.
#pragma once
#include <string_view>

#include "text/Feed.h"

namespace x11 {

using text::FeedRead;

// Thread-safe once InitFeedParsing has run (on the main thread, before any
// other thread parses).
void InitFeedParsing();
FeedRead ReadFeed(std::string_view xml);

}  // namespace x11
