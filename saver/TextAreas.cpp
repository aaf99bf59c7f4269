#include "saver/TextAreas.h"

#include <algorithm>
#include <cstdint>

#include "saver/SaverGeometry.h"

namespace saver {

namespace {

// An entry index wrapped into 0..lineCount-1, from any 64-bit position.
int Wrap(std::int64_t entry, int lineCount) {
  const std::int64_t wrapped = entry % lineCount;
  return static_cast<int>(wrapped < 0 ? wrapped + lineCount : wrapped);
}

}  // namespace

std::vector<TMonitor> InReadingOrder(std::vector<TMonitor> monitors) {
  std::stable_sort(monitors.begin(), monitors.end(), [](const TMonitor& a, const TMonitor& b) {
    return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
  });
  return monitors;
}

std::vector<TMonitor> MonitorsWithText(const std::vector<TMonitor>& monitors, settings::MonitorMode mode) {
  if (monitors.empty()) return {};
  if (mode == settings::MonitorMode::PrimaryOnly) return {PrimaryMonitor(monitors)};
  return InReadingOrder(monitors);
}

TRect TextArea(const TRect& desktop, const TMonitor& monitor) {
  return LayOut(desktop, Bounds(monitor.Left, monitor.Top, monitor.Width, monitor.Height)).control;
}

AreaLines::AreaLines(settings::MonitorMode mode, int areas)
    : mode_(mode), areas_(std::max(areas, 1)), step_(LinesPerChange(areas_)) {}

int AreaLines::LinesPerChange(int areas) const { return mode_ == settings::MonitorMode::OwnLine ? areas : 1; }

int AreaLines::EntryOf(int first, int area, int lineCount) const {
  if (first < 0 || lineCount <= 0) return -1;
  const int offset = mode_ == settings::MonitorMode::OwnLine ? area : 0;
  return Wrap(static_cast<std::int64_t>(first) + offset, lineCount);
}

int AreaLines::StartIndex(int startIndex, int lineCount) const {
  if (lineCount <= 0) return -1;
  // The first change moves Step() entries on from here and lands on the
  // entry after startIndex.
  return Wrap(static_cast<std::int64_t>(startIndex) + 1 - step_, lineCount);
}

void AreaLines::Relaid(int areas) {
  areas_ = std::max(areas, 1);
  step_ = std::max(step_, LinesPerChange(areas_));
}

}  // namespace saver
