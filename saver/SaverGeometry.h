// Where the saver window and its text go: the window covers the whole
// virtual desktop, the text control sits on the primary monitor with a
// margin.
#pragma once
#include <vector>

#include "platform/Types.h"

namespace saver {

// Pixels between the monitor's edges and the text, on every side.
inline constexpr int kTextMargin = 41;

struct SaverLayout {
  TRect window;   // in desktop coordinates
  TRect control;  // in the window's client coordinates
};

// The primary monitor of a non-empty list in the system's order: the one
// whose top-left corner is the desktop's origin (0, 0). The system need not
// list it first (a laptop docked to a primary external screen may list its
// own panel first). Should no monitor start at the origin, the first one.
TMonitor PrimaryMonitor(const std::vector<TMonitor>& monitors);

// `monitor` is the primary monitor's full rectangle in desktop coordinates.
SaverLayout LayOut(const TRect& desktop, const TRect& monitor);

// The cursor has moved far enough from where it was at activation to end
// the saver: more than 5 pixels along either axis.
bool MovedTooFar(TPoint start, TPoint now);

}  // namespace saver
