// A window's place among the monitors: XScreenSaver 6 gives each monitor a
// window and a process of its own, and each process finds which text areas
// its window holds, and their places in reading order, from where the
// window lies among the monitors XRandR reports.
#pragma once
#include <vector>

#include "settings/Settings.h"
#include "values/Types.h"

namespace x11 {

// A monitor as XRandR reports it, in the root window's coordinates.
struct RandrMonitor {
  TRect bounds;
  bool primary = false;  // XRandR's primary flag
};

struct AreaPlace {
  TRect bounds;   // the text area, 41 pixels inside its monitor, in the window's coordinates
  int index = 0;  // its place among the text areas of every monitor, in reading order
  friend bool operator==(const AreaPlace&, const AreaPlace&) = default;
};

struct Placement {
  std::vector<AreaPlace> areas;  // the window's text areas, in reading order
  int areasInAll = 1;            // text areas on all monitors together
  std::vector<TRect> monitors;   // each monitor's part of the window, in the window's coordinates
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The text areas of a window at `window` (root coordinates). A monitor
// belongs to the window when its middle lies inside it; a window that holds
// no monitor's middle (or a list of none) is a monitor of its own, the one
// area of all. The primary monitor is the one XRandR flags, or else, as on
// Windows, the one at the origin, or else the first.
Placement PlaceAreas(const TRect& window, const std::vector<RandrMonitor>& monitors, settings::MonitorMode mode);

}  // namespace x11
