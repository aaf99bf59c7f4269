// The edge between the program's text (UTF-8 in std::string) and the
// system's: UTF-16 for its wide calls, and its ANSI code page for text
// files written in it. Conversions happen here and nowhere else.
#pragma once
#include <string>
#include <string_view>

// Any text of the program, for a wide call.
std::wstring WideFromUtf8(std::string_view text);
// What a wide call gave back, paths and font names with unpaired surrogates
// included: WideFromUtf8 turns it back into the same code units.
std::string Utf8FromWide(std::wstring_view text);

// Text in the system's ANSI code page (CP_ACP) as UTF-8.
std::string Utf8FromCodePage(std::string_view bytes);
