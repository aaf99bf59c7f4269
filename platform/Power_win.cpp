/*
 * Asks the system for console-display power reports for a window, and maps such a report's first
 * four data bytes to off, dimmed or on.
 */
#include "platform/Power.h"

#include <cstring>

PowerNotification RegisterForDisplayState(HWND window) {
  return PowerNotification(
      ::RegisterPowerSettingNotification(window, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE));
}

std::optional<TDisplayState> DisplayStateOf(UINT event, const POWERBROADCAST_SETTING* report) {
  if (event != PBT_POWERSETTINGCHANGE || !report) return std::nullopt;
  if (report->PowerSetting != GUID_CONSOLE_DISPLAY_STATE || report->DataLength < sizeof(DWORD))
    return std::nullopt;
  DWORD value = 0;
  // Copied rather than read in place, since Data is a byte array that need not be aligned for a
  // DWORD.
  std::memcpy(&value, report->Data, sizeof value);
  switch (value) {
    case 0:
      return TDisplayState::dsOff;
    case 2:
      return TDisplayState::dsDimmed;
    default:
      return TDisplayState::dsOn;
  }
}
