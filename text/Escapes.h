// The escapes a line of the text file may hold: backslash-n for a line
// break, backslash-t for a tab and two backslashes for one.
#pragma once
#include <string>
#include <string_view>

namespace text {

// Decodes the escapes of a line (UTF-8): backslash-n is CR LF, backslash-t a
// tab, two backslashes one; any other escaped character, all its bytes,
// vanishes with its backslash, and so does a backslash at the very end.
std::string ExpandEscapes(std::string_view source);

}  // namespace text
