// What the system tells windows of the display's power: whether the screen
// is on, dimmed or off.
#pragma once
#include <windows.h>

#include <optional>

#include "platform/Handles.h"

enum class TDisplayState { dsOff, dsOn, dsDimmed };

// The power setting that reports the display's state on Windows of the
// given version: the console display's from Windows 8 (6.2) on (off 0, on
// 1, dimmed 2); Windows 7 reports only the monitor's power (off 0, on 1).
const GUID& DisplayStateSetting(DWORD majorVersion, DWORD minorVersion);

// Has the system report the display's state to a window, right away and
// then at every change, for as long as the result lives.
PowerNotification RegisterForDisplayState(HWND window);

// The display state a WM_POWERBROADCAST reports, if it is such a report,
// of either setting. A value the system may add later counts as on.
std::optional<TDisplayState> DisplayStateOf(UINT event, const POWERBROADCAST_SETTING* setting);
