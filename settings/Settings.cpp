#include "settings/Settings.h"

#include <algorithm>

namespace settings {

namespace {

// The control's delays are 16-bit milliseconds, and its timer gives no ticks
// at all for 0. A stored delay of 0 or less asks for no wait: the shortest
// interval there is. A longer one than 16 bits hold is the longest there is,
// never its low bits (66 seconds must not become half a second).
std::uint16_t DelayForControl(std::int64_t milliseconds) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(milliseconds, 1, UINT16_MAX));
}

}  // namespace

std::uint16_t FadeDelayForControl(std::int32_t stored) { return DelayForControl(stored); }

std::uint8_t FadeStepForControl(std::int32_t stored) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(stored) & 0xFFu);
}

std::uint16_t LineDelayForControl(std::int32_t seconds) {
  return DelayForControl(static_cast<std::int64_t>(seconds) * 1000);
}

MonitorMode MonitorModeFromStored(std::int32_t stored) {
  switch (stored) {
    case static_cast<std::int32_t>(MonitorMode::SameLine):
      return MonitorMode::SameLine;
    case static_cast<std::int32_t>(MonitorMode::OwnLine):
      return MonitorMode::OwnLine;
    default:
      return MonitorMode::PrimaryOnly;
  }
}

LineOrder LineOrderFromStored(std::int32_t stored) {
  return stored == static_cast<std::int32_t>(LineOrder::Shuffled) ? LineOrder::Shuffled : LineOrder::FileOrder;
}

bool DriftFromStored(std::int32_t stored) { return stored == 1; }

std::int32_t LineIndexToStore(std::int32_t controlLineIndex) {
  return controlLineIndex <= 0 ? -1 : controlLineIndex - 1;
}

std::int32_t ResolveStartIndex(std::int32_t stored, std::int32_t lineCount) {
  if (stored < 0) return -1;
  return std::min(stored, lineCount - 1);
}

}  // namespace settings
