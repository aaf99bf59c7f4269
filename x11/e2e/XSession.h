// What the end-to-end tests of the X11 program share: an Xvfb server of the
// test's own (it picks a free display number itself), a connection to it
// with screenshots and windows of the test's making, the program run as a
// process of its own, and a temporary folder.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fader/Box.h"
#include "values/Types.h"

namespace x11::e2e {

using namespace std::chrono_literals;

// A process the test started; killed and reaped when it goes, should the
// test not have ended it.
class Process {
public:
  Process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& errors = "/dev/null");
  // Takes over a process started otherwise.
  explicit Process(pid_t started) : pid_(started) {}
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t Pid() const { return pid_; }
  bool Running();
  // Sends `signal` (none: 0) and waits up to `limit` for the process to end:
  // its exit status (128 + n when signal n ended it), or nothing.
  std::optional<int> End(int signal, std::chrono::milliseconds limit);
  // Voluntary context switches so far: each time it slept or waited.
  long Wakeups() const;

private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class Xvfb {
public:
  Xvfb(int width, int height);
  const std::string& Name() const { return name_; }

private:
  std::string name_;
  std::optional<Process> server_;
};

// The pixels of a part of the screen, 0x00RRGGBB, row after row.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The columns and rows of pixels other than `background`.
  fader::Box Inked(std::uint32_t background) const;
  std::size_t Count(std::uint32_t colour) const;
  friend bool operator==(const Shot&, const Shot&) = default;
};

// Every byte of the frame a fade shows at `progress` percent from `from` to
// `to`, by the reference blend.
Shot Blended(const Shot& from, const Shot& to, unsigned progress);

class Screen;

// A frame seen on the screen, and from when to when.
struct Seen {
  Shot shot;
  std::chrono::steady_clock::time_point first;
  std::chrono::steady_clock::time_point last;
  std::chrono::milliseconds Held() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(last - first);
  }
};

// Grabs `box` again and again, keeping each frame that differs from the one
// before, until `enough` holds for what was seen or `limit` passes.
std::vector<Seen> Watch(const Screen& screen, const TRect& box,
                        const std::function<bool(const std::vector<Seen>&)>& enough, std::chrono::milliseconds limit);

// The progress in `progresses` at which the reference blend from `from` to
// `to` is `frame` exactly; nothing when none is.
std::optional<unsigned> ProgressOf(const Shot& frame, const Shot& from, const Shot& to,
                                   const std::vector<unsigned>& progresses);

class Screen {
public:
  explicit Screen(const std::string& display);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen();

  Display* Get() const { return display_; }
  Shot Grab(const TRect& box) const;
  // A mapped window of the test's own, in `colour`.
  Window MakeWindow(const TRect& box, std::uint32_t colour) const;
  // The top-level window with this name, once there is one.
  std::optional<Window> FindWindow(const std::string& name) const;
  bool Exists(Window window) const;
  // Asks `window` to close, as a window manager's close button does.
  void Close(Window window) const;

private:
  Display* display_;
};

// Calls `condition` every 20 ms until it holds (true) or `limit` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

// The program under test, from the build.
std::string ProgramPath();
// The position stored for `file` under `stateHome`, if any.
std::optional<std::int32_t> StoredPosition(const std::filesystem::path& stateHome, const std::string& file);
// The pass of the shuffled order stored beside it, if any.
std::optional<std::uint32_t> StoredPass(const std::filesystem::path& stateHome, const std::string& file);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace x11::e2e
