#include "tests/e2e/ModuleProcess.h"

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace e2e {

std::string ModulePath() {
  const char* path = std::getenv("GLIMMERLINE_SCR");
  if (!path || !*path) throw std::runtime_error("GLIMMERLINE_SCR does not name the module under test");
  return path;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

ModuleProcess::ModuleProcess(const std::string& arguments) {
  std::string commandLine;
  commandLine.append(1, '"').append(ModulePath()).append(1, '"');
  if (!arguments.empty()) commandLine.append(1, ' ').append(arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    throw std::runtime_error("Cannot start " + commandLine);
  ::CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
}

ModuleProcess::~ModuleProcess() {
  if (Running()) {
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), 5000);
  }
}

bool ModuleProcess::WaitForExit(std::chrono::milliseconds timeout) {
  return ::WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool ModuleProcess::Running() { return ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

DWORD ModuleProcess::ExitCode() {
  DWORD code = 0;
  ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

HWND ModuleProcess::FindWindowOfClass(const char* className, bool visible) const {
  struct Search {
    DWORD id;
    const char* className;
    bool visible;
    HWND found;
  } search{id_, className, visible, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        char name[128] = {};
        ::GetClassNameA(window, name, sizeof name);
        if (owner == s->id && std::string(name) == s->className && (!s->visible || ::IsWindowVisible(window))) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ModuleProcess::WaitForWindow(const char* className, std::chrono::milliseconds timeout, bool visible) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindWindowOfClass(className, visible)) != nullptr; }, timeout);
  return found;
}

COLORREF ScreenPixel(int x, int y) {
  WindowDC screen(nullptr);
  return ::GetPixel(screen.get(), x, y);
}

void PressKey(WORD virtualKey) {
  INPUT input[2] = {};
  input[0].type = INPUT_KEYBOARD;
  input[0].ki.wVk = virtualKey;
  input[1] = input[0];
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, input, sizeof(INPUT));
}

void MoveMouseTo(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Normalised to 0..65535; rounding up lands exactly on the pixel wanted.
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  input.mi.dx = (x * 65535 + width - 1) / width;
  input.mi.dy = (y * 65535 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &input, sizeof input);
}

void MouseButton(DWORD downFlag, DWORD upFlag) {
  INPUT input[2] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = downFlag;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = upFlag;
  ::SendInput(upFlag ? 2 : 1, input, sizeof(INPUT));
}

}  // namespace e2e
