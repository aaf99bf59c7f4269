// The X connection and the window the hack draws in: a window of its own,
// the one --window-id names, or for --root the one $XSCREENSAVER_WINDOW
// names, else the root window. Also where that window lies, the monitors
// XRandR reports, colour names and the resolution text is set for.
#pragma once
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "values/Types.h"
#include "x11/Colour.h"
#include "x11/MonitorPlace.h"
#include "x11/Options.h"
#include "x11/XOwners.h"

namespace x11 {

// Opens the display `name` (empty: $DISPLAY); throws std::runtime_error
// saying which display failed.
DisplayOwner OpenDisplay(const std::string& name);

// X protocol errors do not end the program (Xlib's default): they are
// noted, and the loop asks whether its window has gone.
void NoteProtocolErrors();
// True once an error has named `window` as a window or drawable that is
// not there (BadWindow, BadDrawable), since the last call.
bool WindowWentAway(Window window);
// Counts protocol errors from here on, for a request that may fail.
class ErrorTrap {
public:
  explicit ErrorTrap(Display* display);
  // Waits for the server and says whether any request since failed.
  bool Failed();

private:
  Display* display_;
  unsigned long errorsBefore_;
};

// Whether the run only shows a preview, in a window that is not the screen
// saver's: one that --window-id names (XScreenSaver's settings run the hack
// for their preview pane with --window-id), or for --root a window that
// $XSCREENSAVER_WINDOW names inside another program's window rather than a
// screen saver's own, which lies on the root window (as XScreenSaver's
// daemon's does). A window of its own, the root window and a saver's window
// are no preview. Same arguments as TargetWindow's.
bool ShowsAPreview(Display* display, const Options& options, const char* xscreensaverWindow);

class TargetWindow {
public:
  // Takes or makes the window the options name; `xscreensaverWindow` is
  // $XSCREENSAVER_WINDOW (or null). Throws std::runtime_error when a named
  // window is not there.
  TargetWindow(Display* display, const Options& options, const char* xscreensaverWindow);
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;
  ~TargetWindow();

  Window Id() const { return window_; }
  // A window of its own, made for trying the hack: it ends on q, Escape or
  // when the window manager closes it.
  bool Own() const { return own_; }
  // For --root: the window shows its part of the monitors.
  bool AmongMonitors() const { return amongMonitors_; }
  Visual* VisualOf() const { return visual_; }
  int Depth() const { return depth_; }
  Atom DeleteWindow() const { return deleteWindow_; }

  // Where the window is now, in the root window's coordinates.
  TRect Geometry() const;

private:
  Display* display_;
  Window window_ = 0;
  bool own_ = false;
  bool amongMonitors_ = false;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Atom deleteWindow_ = 0;
};

// The monitors XRandR reports (none when the server has no RandR 1.5).
std::vector<RandrMonitor> QueryMonitors(Display* display);

// An X colour name (or any form XParseColor reads) looked up in the
// server's database.
std::optional<Rgb> LookUpColour(Display* display, const std::string& name);

// Xft.dpi when the desktop sets it, otherwise 96.
double PixelsPerInch(Display* display);

}  // namespace x11
