// A feed's titles through XmlLite: its pull reader walks the document for
// text::FeedTitles with DTDs prohibited (a document that declares one is
// refused at its DOCTYPE, before anything declared there could expand or
// name a local file), no resolver, so nothing outside the document is ever
// read, and the element depth bounded.
#pragma once
#include <string_view>

#include "text/Feed.h"

// Safe on any thread; needs no COM set-up.
text::FeedRead ReadFeed(std::string_view xml);
