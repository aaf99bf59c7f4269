// Where the saver window and its text go: the window covers the whole
// virtual desktop, the text control sits on the first monitor with a margin.
#pragma once
#include "platform/Types.h"

namespace saver {

inline constexpr int kTextMargin = 41;

struct SaverLayout {
  TRect window;   // in desktop coordinates
  TRect control;  // in the window's client coordinates
};

// `monitor` is the first monitor's full rectangle in desktop coordinates.
SaverLayout LayOut(const TRect& desktop, const TRect& monitor);

// The cursor has moved far enough from where it was at activation to end
// the saver: more than 5 pixels along either axis.
bool MovedTooFar(TPoint start, TPoint now);

}  // namespace saver
