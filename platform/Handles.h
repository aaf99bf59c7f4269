// One move-only owner type per kind of Windows handle, so that every handle
// is given back on every path by a destructor, and borrowing is told apart
// from owning by type.
#pragma once
#include <windows.h>

#include <utility>

template <class Traits>
class UniqueHandle {
public:
  using Handle = typename Traits::Handle;
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Invalid(); }
  Handle release() { return std::exchange(h_, Traits::Invalid()); }
  void reset(Handle h = Traits::Invalid()) {
    Handle old = std::exchange(h_, h);
    if (old != Traits::Invalid()) Traits::Close(old);
  }

private:
  Handle h_ = Traits::Invalid();
};

namespace handle_traits {
template <class H, auto CloseFn>
struct Simple {
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseFn(h); }
};
struct File {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
}  // namespace handle_traits

// Mutexes, processes, threads, events.
using KernelHandle = UniqueHandle<handle_traits::Simple<HANDLE, ::CloseHandle>>;
using FileHandle = UniqueHandle<handle_traits::File>;
using RegKey = UniqueHandle<handle_traits::Simple<HKEY, ::RegCloseKey>>;
using WindowHandle = UniqueHandle<handle_traits::Simple<HWND, ::DestroyWindow>>;
using MemoryDC = UniqueHandle<handle_traits::Simple<HDC, ::DeleteDC>>;  // CreateCompatibleDC
using Bitmap = UniqueHandle<handle_traits::Simple<HBITMAP, ::DeleteObject>>;
using Font = UniqueHandle<handle_traits::Simple<HFONT, ::DeleteObject>>;
using Brush = UniqueHandle<handle_traits::Simple<HBRUSH, ::DeleteObject>>;
using Library = UniqueHandle<handle_traits::Simple<HMODULE, ::FreeLibrary>>;  // LoadLibraryEx
using PowerNotification =
    UniqueHandle<handle_traits::Simple<HPOWERNOTIFY, ::UnregisterPowerSettingNotification>>;

// A device context of a window from GetDC or GetDCEx, given back with ReleaseDC.
class WindowDC {
public:
  WindowDC() = default;
  WindowDC(HWND window, HDC dc) : window_(window), dc_(dc) {}
  explicit WindowDC(HWND window) : window_(window), dc_(::GetDC(window)) {}
  WindowDC(WindowDC&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  WindowDC& operator=(WindowDC&& other) noexcept {
    reset();
    window_ = other.window_;
    dc_ = std::exchange(other.dc_, nullptr);
    return *this;
  }
  ~WindowDC() { reset(); }
  HDC get() const { return dc_; }
  HWND window() const { return window_; }
  explicit operator bool() const { return dc_ != nullptr; }
  void reset() {
    if (dc_) ::ReleaseDC(window_, std::exchange(dc_, nullptr));
  }

private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// The device context of a WM_PAINT, ended with EndPaint. When BeginPaint
// fails there is nothing to end: the object then owns nothing.
class PaintDC {
public:
  explicit PaintDC(HWND window) : window_(::BeginPaint(window, &ps_) ? window : nullptr) {}
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  ~PaintDC() {
    if (window_) ::EndPaint(window_, &ps_);
  }
  explicit operator bool() const { return window_ != nullptr; }
  HDC get() const { return ps_.hdc; }
  const RECT& rect() const { return ps_.rcPaint; }

private:
  PAINTSTRUCT ps_{};  // before window_: BeginPaint fills it in window_'s initializer
  HWND window_;
};

// A named mutex taken for as long as the object lives. It is held only when
// this call made it: a mutex that already exists belongs to whoever made
// it, and is only closed here. A held one is released on every path.
class HeldMutex {
public:
  explicit HeldMutex(const char* name) : mutex_(::CreateMutexA(nullptr, TRUE, name)) {
    // Read at once: the last error of CreateMutex tells whether it existed.
    held_ = mutex_ && ::GetLastError() != ERROR_ALREADY_EXISTS;
  }
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;
  ~HeldMutex() {
    if (held_) ::ReleaseMutex(mutex_.get());
  }
  bool Held() const { return held_; }

private:
  KernelHandle mutex_;
  bool held_ = false;
};

// Selects a GDI object into a device context and puts the previous one back.
class SelectGuard {
public:
  SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;
  ~SelectGuard() {
    if (previous_) ::SelectObject(dc_, previous_);
  }

private:
  HDC dc_;
  HGDIOBJ previous_;
};

// SaveDC now, RestoreDC on the way out.
class SavedDC {
public:
  explicit SavedDC(HDC dc) : dc_(dc), state_(::SaveDC(dc)) {}
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;
  ~SavedDC() {
    if (state_) ::RestoreDC(dc_, state_);
  }

private:
  HDC dc_;
  int state_;
};
