/*
 * Starts the module, or another program, as a child process and gives tests ways to watch and
 * drive it. The constructor builds a quoted command line and keeps only the process handle and id;
 * the destructor kills a process that still runs. Window lookups walk the top-level windows,
 * matching the owning process id and class name, while child lookups collect every descendant and
 * filter by class, then by text asked of each window. Every wait polls through WaitUntil, and
 * input goes through SendInput.
 */
#include "tests/e2e/ModuleProcess.h"

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "text/WideText.h"

namespace e2e {

std::string ModulePath() {
  const char* path = std::getenv("GLIMMERLINE_SCR");
  // An unset or empty variable throws, so a test fails at once instead of starting nothing.
  if (!path || !*path) throw std::runtime_error("GLIMMERLINE_SCR does not name the module under test");
  return path;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is checked before the clock, so even a zero timeout tests it once, and a
  // condition that holds at the last poll still counts.
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

ModuleProcess::ModuleProcess(const std::string& arguments) : ModuleProcess(ModulePath(), arguments) {}

ModuleProcess::ModuleProcess(const std::string& program, const std::string& arguments) {
  std::string commandLine;
  // Quoting keeps a program path with spaces as one argument; the arguments follow unquoted, and
  // empty arguments add no trailing space.
  commandLine.append(1, '"').append(program).append(1, '"');
  if (!arguments.empty()) commandLine.append(1, ' ').append(arguments);
  std::wstring wide = WideFromUtf8(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into its command-line buffer, so it gets the string's own writable
  // storage rather than a constant.
  if (!::CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    throw std::runtime_error("Cannot start " + commandLine);
  ::CloseHandle(info.hThread);
  // Only the process handle is kept; the thread handle was closed above because nothing waits on
  // it.
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
}

ModuleProcess::~ModuleProcess() {
  // Killing with exit code 1 and waiting up to 5 s means no old instance is left running when the
  // next test starts.
  if (Running()) {
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), 5000);
  }
}

bool ModuleProcess::WaitForExit(std::chrono::milliseconds timeout) {
  // Only a signalled process counts as ended; a timeout or a failed wait both give false.
  return ::WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// A zero wait that times out means the process has not ended; an ended process or a failed wait
// gives false.
bool ModuleProcess::Running() { return ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

DWORD ModuleProcess::ExitCode() {
  // If the call fails, the code stays 0; a process that still runs reports STILL_ACTIVE.
  DWORD code = 0;
  ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

HWND ModuleProcess::FindWindowOfClass(const char* className, bool visible) const {
  // The search state travels through the LPARAM because a lambda without captures is the only kind
  // that converts to the callback pointer.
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
        // Unlike ChildWindows, this class comparison is exact and case-sensitive; class names
        // longer than 127 characters are cut short.
        if (owner == s->id && std::string(name) == s->className && (!s->visible || ::IsWindowVisible(window))) {
          s->found = window;
          // Returning FALSE stops the enumeration, so the first match in enumeration order wins.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ModuleProcess::WaitForWindow(const char* className, std::chrono::milliseconds timeout, bool visible) {
  HWND found = nullptr;
  // The assignment inside the condition keeps the last lookup, so a timeout returns null.
  WaitUntil([&] { return (found = FindWindowOfClass(className, visible)) != nullptr; }, timeout);
  return found;
}

namespace {

struct WindowSearch {
  const char* className;
  DWORD except;
  HWND found;
};

BOOL CALLBACK FindOfOtherProcess(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  char name[128] = {};
  ::GetClassNameA(window, name, sizeof name);
  // Skipping the `except` process lets a test find a window of a second instance rather than one
  // of its own.
  if (owner != s->except && std::string(name) == s->className) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

struct ChildSearch {
  const char* className;
  std::vector<HWND>* found;
};

BOOL CALLBACK AddChild(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<ChildSearch*>(data);
  char name[128] = {};
  ::GetClassNameA(window, name, sizeof name);
  // A null class name matches every child; lstrcmpiA compares without regard to case.
  if (!s->className || ::lstrcmpiA(name, s->className) == 0) s->found->push_back(window);
  return TRUE;
}

}  // namespace

HWND FindWindowOfOtherProcess(const char* className, DWORD except) {
  WindowSearch search{className, except, nullptr};
  ::EnumWindows(&FindOfOtherProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> ChildWindows(HWND parent, const char* className) {
  std::vector<HWND> found;
  ChildSearch search{className, &found};
  ::EnumChildWindows(parent, &AddChild, reinterpret_cast<LPARAM>(&search));
  return found;
}

HWND FindChild(HWND parent, const char* className, const std::string& text) {
  for (HWND child : ChildWindows(parent, className))
    if (WindowText(child) == text) return child;
  return nullptr;
}

std::string WindowText(HWND window) {
  // An edit control keeps its text itself: only asking it tells what it
  // shows now, and the request crosses processes.
  char text[512] = {};
  DWORD_PTR length = 0;
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &length);
  // When the send fails or times out, the buffer stays zeroed and the result is empty; text past
  // 511 characters is cut.
  return text;
}

RECT RectInParent(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  // Top-level windows keep their screen coordinates. Children are mapped into the parent's client
  // area, with the RECT treated as two POINTs.
  if (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE ClientSize(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  // A client rectangle always starts at 0,0, so its right and bottom are the width and height.
  return {r.right, r.bottom};
}

HWND FocusOfThread(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // When the thread's information cannot be read, the result is null rather than a stale handle.
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void PostClick(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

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

void PressKeyWith(WORD modifier, WORD virtualKey) {
  INPUT input[4] = {};
  for (INPUT& i : input) i.type = INPUT_KEYBOARD;
  input[0].ki.wVk = modifier;
  input[1].ki.wVk = virtualKey;
  input[2].ki.wVk = virtualKey;
  input[2].ki.dwFlags = KEYEVENTF_KEYUP;
  input[3].ki.wVk = modifier;
  input[3].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(4, input, sizeof(INPUT));
}

void MoveMouseTo(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Normalised to 0..65535; rounding up lands exactly on the pixel wanted.
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  // For example, x = 512 on a 1024-wide screen gives (33553920 + 1023) / 1024 = 32768.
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
