#include "settings/Settings.h"

namespace settings {

std::uint16_t FadeDelayForControl(std::int32_t stored) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu);
}

std::uint8_t FadeStepForControl(std::int32_t stored) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(stored) & 0xFFu);
}

std::uint16_t LineDelayForControl(std::int32_t seconds) {
  // In 32-bit arithmetic, as the stored value is: only the low 16 bits count.
  const std::uint32_t ms = static_cast<std::uint32_t>(seconds) * 1000u;
  return static_cast<std::uint16_t>(ms & 0xFFFFu);
}

std::int32_t LineIndexToStore(std::int32_t controlLineIndex) {
  return controlLineIndex <= 0 ? -1 : controlLineIndex - 1;
}

std::int32_t ResolveStartIndex(std::int32_t stored, std::int32_t lineCount) {
  std::int32_t index = stored;
  if (index < 0) index = lineCount - 1;
  if (index >= lineCount) index = lineCount - 1;
  return index;
}

}  // namespace settings
