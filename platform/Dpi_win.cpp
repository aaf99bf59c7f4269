#include "platform/Dpi.h"

#include "platform/Graphics.h"
#include "platform/Handles.h"

namespace {

// The calls newer than Windows 7, declared here: the build targets
// Windows 7, whose headers do not have them.
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR monitor, int type, UINT* x, UINT* y);
constexpr int kEffectiveDpi = 0;  // the resolution the user has scaled the monitor to
using GetDpiForWindowCall = UINT(WINAPI*)(HWND window);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);
using GetSystemMetricsForDpiCall = int(WINAPI*)(int index, UINT dpi);
// DPI awareness contexts are handles.
using GetWindowDpiAwarenessContextCall = HANDLE(WINAPI*)(HWND window);
using SetThreadDpiAwarenessContextCall = HANDLE(WINAPI*)(HANDLE context);

// A function of a loaded module, or null where this Windows has none.
template <class Call>
Call Lookup(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // Through the one function pointer type that converts to any other.
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

template <class Call>
Call User32(const char* name) {
  return Lookup<Call>(::GetModuleHandleA("user32.dll"), name);
}

}  // namespace

int MonitorPixelsPerInch(HMONITOR monitor) {
  // Only from the system folder; Windows before 8.1 has no shcore at all.
  Library shcore(::LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (auto getDpiForMonitor = Lookup<GetDpiForMonitorCall>(shcore.get(), "GetDpiForMonitor")) {
    UINT x = 0;
    UINT y = 0;
    if (SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y > 0) return static_cast<int>(y);
  }
  return ScreenPixelsPerInch();
}

int PixelsPerInchAt(const TRect& rect) {
  const RECT r = ToRECT(rect);
  return MonitorPixelsPerInch(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

int PrimaryPixelsPerInch() { return MonitorPixelsPerInch(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

int WindowPixelsPerInch(HWND window) {
  if (auto getDpiForWindow = User32<GetDpiForWindowCall>("GetDpiForWindow"))
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  return MonitorPixelsPerInch(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

void AdjustWindowRectForPixelsPerInch(RECT& rect, DWORD style, DWORD exStyle, int pixelsPerInch) {
  if (auto adjust = User32<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi"))
    if (adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(pixelsPerInch))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int SystemMetricForPixelsPerInch(int index, int pixelsPerInch) {
  if (auto metric = User32<GetSystemMetricsForDpiCall>("GetSystemMetricsForDpi"))
    return metric(index, static_cast<UINT>(pixelsPerInch));
  return ::MulDiv(::GetSystemMetrics(index), pixelsPerInch, ScreenPixelsPerInch());
}

WindowPixelsScope::WindowPixelsScope(HWND window) {
  auto contextOf = User32<GetWindowDpiAwarenessContextCall>("GetWindowDpiAwarenessContext");
  auto setForThread = User32<SetThreadDpiAwarenessContextCall>("SetThreadDpiAwarenessContext");
  if (!contextOf || !setForThread) return;
  if (HANDLE context = contextOf(window)) previous_ = setForThread(context);
}

WindowPixelsScope::~WindowPixelsScope() {
  if (!previous_) return;
  if (auto setForThread = User32<SetThreadDpiAwarenessContextCall>("SetThreadDpiAwarenessContext"))
    setForThread(previous_);
}
