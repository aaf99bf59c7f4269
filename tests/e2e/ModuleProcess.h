// Starting the real module from a test and watching it: its process, its
// windows, what it draws on the screen, and input sent to it.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace e2e {

using namespace std::chrono_literals;

// The module under test, from GLIMMERLINE_SCR.
std::string ModulePath();

// Polls until the condition holds or the time is up; says whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

class ModuleProcess {
public:
  // Starts the module with the given argument text ("/s", "/p 1234", "").
  explicit ModuleProcess(const std::string& arguments);
  // Starts another program (its path in UTF-8) in the same way: a copy of
  // the module elsewhere, the module where a setup put it, or the setup.
  ModuleProcess(const std::string& program, const std::string& arguments);
  ModuleProcess(const ModuleProcess&) = delete;
  ModuleProcess& operator=(const ModuleProcess&) = delete;
  // Ends the process if it still runs, so no test leaves one behind.
  ~ModuleProcess();

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.get(); }
  bool WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  // Valid once the process has ended.
  DWORD ExitCode();

  // A top-level window of this process with the given class, once it exists
  // (and is visible, when asked).
  HWND WaitForWindow(const char* className, std::chrono::milliseconds timeout, bool visible = true);
  HWND FindWindowOfClass(const char* className, bool visible = true) const;

private:
  KernelHandle process_;
  DWORD id_ = 0;
};

// A top-level window of another process than `except`, of the given class.
HWND FindWindowOfOtherProcess(const char* className, DWORD except);

// The child windows of a window at any depth, in the order the system keeps
// them (creation order among siblings, which is the tab order), optionally
// only those of one class (compared without regard to case).
std::vector<HWND> ChildWindows(HWND parent, const char* className = nullptr);
// The first child window at any depth of that class with that text.
HWND FindChild(HWND parent, const char* className, const std::string& text);
// What the window shows (an edit's text as typed), asked of the window itself.
std::string WindowText(HWND window);
// The window's rectangle in its parent's client area (on the screen for a
// top-level window).
RECT RectInParent(HWND window);
// The size of the client area.
SIZE ClientSize(HWND window);
// The window that has the keyboard focus in the thread of this window.
HWND FocusOfThread(HWND window);

// A click of a button as the system makes it, posted so that a modal loop
// the click opens does not hold up the test.
void PostClick(HWND button);

// Screen pixels as the user sees them.
COLORREF ScreenPixel(int x, int y);

// Keyboard and mouse input through the system's input queue.
void PressKey(WORD virtualKey);
// A key pressed while another one (Alt, Shift) is held down.
void PressKeyWith(WORD modifier, WORD virtualKey);
void MoveMouseTo(int x, int y);
void MouseButton(DWORD downFlag, DWORD upFlag);

}  // namespace e2e
