/*
 * Picks the top-left corner of the settings dialog and the About box, falling back from the host
 * window to Display Properties to the designed place, and scaling design lengths by the monitor's
 * resolution.
 */
#include "config/Placement.h"

#include "platform/Scaling.h"

namespace cfg {

namespace {

TPoint Beside(const PlacedWindow& window) {
  // At 120 pixels per inch, 17 becomes 21 and 50 becomes 63.
  return {window.topLeft.X + ScaleToPixelsPerInch(17, window.pixelsPerInch),
          window.topLeft.Y + ScaleToPixelsPerInch(50, window.pixelsPerInch)};
}

}  // namespace

TPoint SettingsDialogPlace(const std::optional<TPoint>& host, const std::optional<PlacedWindow>& displayProperties,
                           TPoint designed, int primaryPixelsPerInch) {
  if (host) return *host;
  if (displayProperties) return Beside(*displayProperties);
  return {ScaleToPixelsPerInch(designed.X, primaryPixelsPerInch), ScaleToPixelsPerInch(designed.Y, primaryPixelsPerInch)};
}

TPoint AboutBoxPlace(const PlacedWindow& dialog) { return Beside(dialog); }

}  // namespace cfg
