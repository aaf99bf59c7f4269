// The resolutions of monitors and windows on every Windows the module runs
// on. Per-monitor resolutions came with Windows 8.1 and per-window ones
// with Windows 10 version 1607: their calls are looked up when they are
// made, so the module still starts on Windows 7, where every monitor has
// the system's resolution.
#pragma once
#include <windows.h>

#include "values/Types.h"

// Pixels per inch of a monitor as the user has scaled it (96 at 100 %).
int MonitorPixelsPerInch(HMONITOR monitor);
// Of the monitor that holds most of a rectangle of the screen, or else the
// one nearest to it: the monitor a window made there is laid out for.
int PixelsPerInchAt(const TRect& rect);
// Of the primary monitor.
int PrimaryPixelsPerInch();
// The resolution a window is drawn at: its monitor's for a window aware of
// each monitor's resolution, the system's or 96 for others.
int WindowPixelsPerInch(HWND window);

// Widens a client rectangle by the frame that windows of these styles have
// at `pixelsPerInch`.
void AdjustWindowRectForPixelsPerInch(RECT& rect, DWORD style, DWORD exStyle, int pixelsPerInch);
// A size of the system's (GetSystemMetrics) at `pixelsPerInch`.
int SystemMetricForPixelsPerInch(int index, int pixelsPerInch);

// For as long as it lives, the calling thread takes on the DPI awareness of
// a window, which may belong to another program: the sizes and positions it
// reads of that window are then in the window's own pixels, those its
// device context draws in, whether the system scales that window or not.
// Without per-thread awareness (before Windows 10 version 1607) it changes
// nothing.
class WindowPixelsScope {
public:
  explicit WindowPixelsScope(HWND window);
  WindowPixelsScope(const WindowPixelsScope&) = delete;
  WindowPixelsScope& operator=(const WindowPixelsScope&) = delete;
  ~WindowPixelsScope();

private:
  HANDLE previous_ = nullptr;  // the thread's own awareness context
};
