/*
 * Finds a window's text areas among XRandR's monitors: each monitor becomes a TMonitor, a monitor
 * whose middle lies in the window belongs to it, and a window that holds none stands as its only
 * monitor. The list with text, either the primary alone or every monitor in saver::InReadingOrder,
 * gives each area its index and the count of all; only areas that belong to the window are kept,
 * moved into window coordinates and clipped to it.
 */
#include "x11/MonitorPlace.h"

#include <algorithm>

#include "saver/SaverGeometry.h"
#include "saver/TextAreas.h"

namespace x11 {

namespace {

TMonitor AsTMonitor(const RandrMonitor& m) {
  return {m.bounds.Left, m.bounds.Top, m.bounds.Width(), m.bounds.Height()};
}

// Right and Bottom are exclusive, so a middle on the line where two windows meet falls in just one
// of them.
bool MiddleInside(const TMonitor& m, const TRect& window) {
  // In 64 bits: far-off coordinates must not overflow the sum.
  const long long x = static_cast<long long>(m.Left) + m.Width / 2;
  const long long y = static_cast<long long>(m.Top) + m.Height / 2;
  return x >= window.Left && x < window.Right && y >= window.Top && y < window.Bottom;
}

TRect Within(const TRect& r, const TRect& limit) {
  const TRect clipped{std::max(r.Left, limit.Left), std::max(r.Top, limit.Top), std::min(r.Right, limit.Right),
                      std::min(r.Bottom, limit.Bottom)};
  // An empty overlap gives an empty rectangle: in a 60 x 60 window the 41-pixel margins leave no
  // width, so the area is TRect{}.
  return clipped.Width() > 0 && clipped.Height() > 0 ? clipped : TRect{};
}

// `r` (root coordinates) in the coordinates of a window at `window`.
TRect InWindow(const TRect& r, const TRect& window) {
  return {r.Left - window.Left, r.Top - window.Top, r.Right - window.Left, r.Bottom - window.Top};
}

}  // namespace

Placement PlaceAreas(const TRect& window, const std::vector<RandrMonitor>& monitors, settings::MonitorMode mode) {
  std::vector<TMonitor> all;
  std::vector<TMonitor> primary;
  for (const RandrMonitor& m : monitors) {
    all.push_back(AsTMonitor(m));
    // Only the first flagged monitor is taken as the primary.
    if (m.primary && primary.empty()) primary.push_back(all.back());
  }
  const bool anyInside =
      std::any_of(all.begin(), all.end(), [&](const TMonitor& m) { return MiddleInside(m, window); });
  if (!anyInside) {
    // The window's own rectangle is now the one monitor, and its middle is inside it, so it yields
    // a single area with index 0 out of 1.
    all = {TMonitor{window.Left, window.Top, window.Width(), window.Height()}};
    primary = all;
  }
  if (primary.empty()) primary.push_back(saver::PrimaryMonitor(all));

  const TRect whole{0, 0, window.Width(), window.Height()};
  Placement placement;
  for (const TMonitor& m : all)
    if (MiddleInside(m, window))
      placement.monitors.push_back(Within(InWindow(Bounds(m.Left, m.Top, m.Width, m.Height), window), whole));

  const std::vector<TMonitor> withText =
      mode == settings::MonitorMode::PrimaryOnly ? primary : saver::InReadingOrder(all);
  // Counts the areas on every monitor, not only this window's: 1 for PrimaryOnly, 2 for two
  // monitors otherwise.
  placement.areasInAll = static_cast<int>(withText.size());
  for (std::size_t i = 0; i < withText.size(); ++i) {
    // The index i is kept even when a monitor is skipped, so the right monitor's window gets index
    // 1.
    if (!MiddleInside(withText[i], window)) continue;
    placement.areas.push_back({Within(saver::TextArea(window, withText[i]), whole), static_cast<int>(i)});
  }
  return placement;
}

}  // namespace x11
