// The saver's text areas on several monitors: which monitors show text,
// in which order, and where each area lies. Which line each area shows is
// the line sequencer's.
#pragma once
#include <vector>

#include "settings/Settings.h"
#include "values/Types.h"

namespace saver {

// The virtual desktop and its monitors, in the system's order.
struct Displays {
  TRect desktop;
  std::vector<TMonitor> monitors;
};

// Monitors in reading order: by their left edge, then by their top edge.
// Monitors with the same corner keep the system's order.
std::vector<TMonitor> InReadingOrder(std::vector<TMonitor> monitors);

// The monitors that show text, in the order of their areas: the primary
// alone, or every monitor in reading order. An empty list gives none.
std::vector<TMonitor> MonitorsWithText(const std::vector<TMonitor>& monitors, settings::MonitorMode mode);

// A monitor's text area, kTextMargin pixels inside its rectangle, in the
// client coordinates of a window that covers `desktop`.
TRect TextArea(const TRect& desktop, const TMonitor& monitor);

}  // namespace saver
