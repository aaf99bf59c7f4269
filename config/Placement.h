// Where the settings dialog and the About box open, in the screen's
// physical pixels. The distances of the design (17 pixels right and 50
// down of the window a box opens beside) are lengths of its 96
// pixel-per-inch layout: on a monitor scaled further they grow with it, so
// that a box lies as far from that window, to the eye, on every monitor.
#pragma once
#include <optional>

#include "values/Types.h"

namespace cfg {

// A window's top-left corner on the screen and the resolution of the
// monitor it is on.
struct PlacedWindow {
  TPoint topLeft;
  int pixelsPerInch = 96;
};

// The settings dialog's top-left corner: the corner of the window that
// asked for it when there is one; else 17 right and 50 down of a visible
// "Display Properties" window; else the designed place, a point of the
// 96 pixel-per-inch design on the primary monitor.
TPoint SettingsDialogPlace(const std::optional<TPoint>& host, const std::optional<PlacedWindow>& displayProperties,
                           TPoint designed, int primaryPixelsPerInch);

// The About box's top-left corner: 17 right and 50 down of the dialog's.
TPoint AboutBoxPlace(const PlacedWindow& dialog);

}  // namespace cfg
