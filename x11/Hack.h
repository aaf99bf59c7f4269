// The hack's driver: reads the command line, opens the window, starts the
// reading errand and runs the loop, which sleeps in ppoll() until the X
// connection, a signal, the errand or the sequencer's timer wants it, and
// ends on SIGTERM, SIGINT, SIGHUP, its window's going away or (a window of
// its own) its closing, storing the position first; a signal's end is by
// that signal.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace x11 {

// Runs the hack with `arguments` (without the program's name) and returns
// the exit status: 0, or 1 after a message on stderr. An ending signal
// ends the program by that signal instead, once the position is stored.
// Without --file it shows `ownText` when that file is there (see
// x11/OwnText.h).
int RunHack(std::span<const std::string_view> arguments, const std::string& ownText);

}  // namespace x11
