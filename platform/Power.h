// What the system tells windows of the console display's power: whether the
// screen is on, dimmed or off.
#pragma once
#include <windows.h>

#include <optional>

#include "platform/Handles.h"

enum class TDisplayState { dsOff, dsOn, dsDimmed };

// Has the system report the console display's state to a window, right
// away and then at every change, for as long as the result lives.
PowerNotification RegisterForDisplayState(HWND window);

// The display state a WM_POWERBROADCAST reports, if it is such a report.
// A value the system may add later counts as on.
std::optional<TDisplayState> DisplayStateOf(UINT event, const POWERBROADCAST_SETTING* setting);
