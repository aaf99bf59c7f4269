// Starting the real module from a test and watching it: its process, its
// windows, what it draws on the screen, and input sent to it.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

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
  ModuleProcess(const ModuleProcess&) = delete;
  ModuleProcess& operator=(const ModuleProcess&) = delete;
  // Ends the process if it still runs, so no test leaves one behind.
  ~ModuleProcess();

  DWORD Id() const { return id_; }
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

// Screen pixels as the user sees them.
COLORREF ScreenPixel(int x, int y);

// Keyboard and mouse input through the system's input queue.
void PressKey(WORD virtualKey);
void MoveMouseTo(int x, int y);
void MouseButton(DWORD downFlag, DWORD upFlag);

}  // namespace e2e
