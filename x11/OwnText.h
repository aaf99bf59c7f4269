// The text a run shows when no file is chosen: the desktops that list the
// hack by its desktop entry (MATE's screen saver) start it with no options
// at all, so the package brings a short text of its own.
#pragma once
#include <string>

namespace x11 {

// The file a run shows: `chosen` (--file) when one is given, else `ownText`
// when that is a file, else none (empty), which the screen then says.
std::string TextFileToShow(const std::string& chosen, const std::string& ownText);

}  // namespace x11
