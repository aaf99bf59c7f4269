// Where the saver's window and its text go, and what ends it: the window
// covers the whole virtual desktop, each text area keeps a margin inside its
// monitor, and a mouse that moves too far closes the window.
#pragma once
#include <vector>

#include "values/Types.h"

namespace saver {

// Pixels between the monitor's edges and the text, on every side.
inline constexpr int kTextMargin = 41;

// The primary monitor of a non-empty list in the system's order: the one
// whose top-left corner is the desktop's origin (0, 0). The system need not
// list it first (a laptop docked to a primary external screen may list its
// own panel first). Should no monitor start at the origin, the first one.
TMonitor PrimaryMonitor(const std::vector<TMonitor>& monitors);

// The cursor has moved far enough from where it was at activation to end
// the saver: more than 5 pixels along either axis.
bool MovedTooFar(TPoint start, TPoint now);

}  // namespace saver
