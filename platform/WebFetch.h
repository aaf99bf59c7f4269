// One ask of a web address through WinHTTP, with the user's proxy settings
// (automatic configuration included), TLS verified by the system's trust
// store with no way to turn that off, and text::WebAsking's bounds: at most
// text::kMostRedirects redirects, never from https to http, compressed
// answers accepted where the system can, more than text::kLargestAnswer
// bytes or more than text::kLongestAnswer in all refused. Blocks its
// caller: run it on a thread of its own.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/WebAsking.h"

text::WebAnswer Fetch(const std::string& address, const text::Validators& kept);

// Bytes in a charset a server named, as UTF-8, by the system's code pages;
// nothing for a charset it does not know.
std::optional<std::string> Utf8FromCharset(std::string_view charset, std::string_view bytes);

// This module's decoders: the system's charsets, the ANSI code page for
// text without a mark, XmlLite for feeds.
text::WebDecoding DecodingHere();
