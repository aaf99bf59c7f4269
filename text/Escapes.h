// The escapes a line of the text file may hold: backslash-n for a line
// break, backslash-t for a tab and two backslashes for one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Decodes the escapes of a line (UTF-8): backslash-n is CR LF, backslash-t a
// tab, two backslashes one; any other escaped character, all its bytes,
// vanishes with its backslash, and so does a backslash at the very end.
std::string ExpandEscapes(std::string_view source);

// The one line whose escapes expand to `lines` one under another, each
// shown as it is: every backslash doubled, and backslash-n between lines.
std::string JoinedAsOneLine(const std::vector<std::string>& lines);

}  // namespace text
