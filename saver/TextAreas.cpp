/*
 * Chooses the monitors that carry text and places each area: MonitorsWithText gives the primary
 * alone or every monitor sorted, and TextArea shifts a monitor into the covering window's
 * coordinates.
 */
#include "saver/TextAreas.h"

#include <algorithm>

#include "saver/SaverGeometry.h"

namespace saver {

std::vector<TMonitor> InReadingOrder(std::vector<TMonitor> monitors) {
  std::stable_sort(monitors.begin(), monitors.end(), [](const TMonitor& a, const TMonitor& b) {
    return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
  });
  return monitors;
}

std::vector<TMonitor> MonitorsWithText(const std::vector<TMonitor>& monitors, settings::MonitorMode mode) {
  // Checked first, so PrimaryMonitor is never asked of an empty list.
  if (monitors.empty()) return {};
  if (mode == settings::MonitorMode::PrimaryOnly) return {PrimaryMonitor(monitors)};
  return InReadingOrder(monitors);
}

TRect TextArea(const TRect& desktop, const TMonitor& monitor) {
  return Bounds(monitor.Left - desktop.Left + kTextMargin, monitor.Top - desktop.Top + kTextMargin,
                monitor.Width - 2 * kTextMargin, monitor.Height - 2 * kTextMargin);
}

}  // namespace saver
