// The saver's text areas on several monitors: which monitors show text,
// in which order, where each area lies, and which line each area shows as
// the lines change together.
#pragma once
#include <vector>

#include "platform/Types.h"
#include "settings/Settings.h"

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

// A monitor's text area, 41 pixels inside its rectangle, in the client
// coordinates of a window that covers `desktop`.
TRect TextArea(const TRect& desktop, const TMonitor& monitor);

// The lines of `areas` text areas. The first area shows the entry that the
// line sequencer took last; in mode 2 the others show the entries after
// it, one each, wrapping at the end of the lines, and every change moves
// all of them on by the number of areas; otherwise they all show the same
// entry and every change moves on by one.
class AreaLines {
public:
  AreaLines(settings::MonitorMode mode, int areas);

  int Areas() const { return areas_; }

  // The entry area `area` shows while the first one shows `first`; -1 for
  // none (no lines, or no line taken yet).
  int EntryOf(int first, int area, int lineCount) const;

  // How many entries the next change moves the first area on by.
  int Step() const { return step_; }

  // Where to put the sequencer, which moves Step() entries a change, so
  // that its first change shows the entry after `startIndex` in the first
  // area (the line after the stored one, as with one area). -1 with no
  // lines.
  int StartIndex(int startIndex, int lineCount) const;

  // A change has been made: from now on the areas move on together.
  void Changed() { step_ = LinesPerChange(areas_); }

  // The monitors changed and there are `areas` areas now, showing the
  // entries after the first one's as ever. The next change goes past
  // every entry that was or now is on screen, so that no line is skipped
  // and none comes again. (Before the first change nothing is on screen:
  // put the sequencer at StartIndex again.)
  void Relaid(int areas);

private:
  int LinesPerChange(int areas) const;

  settings::MonitorMode mode_;
  int areas_;
  int step_;
};

}  // namespace saver
