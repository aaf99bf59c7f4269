#include "platform/Power.h"

#include <cstring>

const GUID& DisplayStateSetting(DWORD majorVersion, DWORD minorVersion) {
  const bool windows8OrLater = majorVersion > 6 || (majorVersion == 6 && minorVersion >= 2);
  return windows8OrLater ? GUID_CONSOLE_DISPLAY_STATE : GUID_MONITOR_POWER_ON;
}

PowerNotification RegisterForDisplayState(HWND window) {
  // Windows 7 takes a registration for the console display without a word
  // and then never reports it. The version is told truthfully up to
  // Windows 8 whatever the manifest says, which is all this needs.
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  ::GetVersionExW(&version);
  return PowerNotification(::RegisterPowerSettingNotification(
      window, &DisplayStateSetting(version.dwMajorVersion, version.dwMinorVersion), DEVICE_NOTIFY_WINDOW_HANDLE));
}

std::optional<TDisplayState> DisplayStateOf(UINT event, const POWERBROADCAST_SETTING* report) {
  if (event != PBT_POWERSETTINGCHANGE || !report) return std::nullopt;
  const bool console = report->PowerSetting == GUID_CONSOLE_DISPLAY_STATE;
  if ((!console && report->PowerSetting != GUID_MONITOR_POWER_ON) || report->DataLength < sizeof(DWORD))
    return std::nullopt;
  DWORD value = 0;
  std::memcpy(&value, report->Data, sizeof value);
  if (value == 0) return TDisplayState::dsOff;
  return console && value == 2 ? TDisplayState::dsDimmed : TDisplayState::dsOn;
}
