/*
 * Wraps the Xlib calls the hack needs: opening the display, taking or making the window to draw
 * in, and reading its place, the RandR monitors, colour names and Xft.dpi. Once NoteProtocolErrors
 * installs NoteError, protocol errors only raise a process-wide count and record ids reported
 * missing; ErrorTrap compares the count after an XSync with the one at its making, and
 * WindowWentAway reads and empties the ids. ShowsAPreview and TargetWindow's constructor use a
 * trap for a window named from outside, so a bad id gives false or an exception.
 */
#include "x11/XDisplay.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace x11 {

namespace {

// Xlib calls its error handler with no room for a pointer of ours, so what
// it notes lives here: the one piece of process-wide state of the hack.
struct ProtocolErrors {
  // Only ever grows; each trap compares against the value it started from.
  unsigned long count = 0;
  // Grows until WindowWentAway empties it.
  std::vector<XID> gone;
};

ProtocolErrors& Errors() {
  static ProtocolErrors errors;
  return errors;
}

// Returning rather than exiting lets the program go on after the failed request.
int NoteError(Display*, XErrorEvent* error) {
  ProtocolErrors& errors = Errors();
  ++errors.count;
  if (error->error_code == BadWindow || error->error_code == BadDrawable) errors.gone.push_back(error->resourceid);
  return 0;
}

// Room for "0x", the 16 hex digits of a 64-bit id and the terminator.
std::string Hex(unsigned long id) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

constexpr int kOwnWidth = 800;
constexpr int kOwnHeight = 600;

}  // namespace

DisplayOwner OpenDisplay(const std::string& name) {
  // An empty name passes null, so Xlib reads $DISPLAY itself.
  DisplayOwner display(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
  if (!display) {
    const char* named = name.empty() ? std::getenv("DISPLAY") : name.c_str();
    throw std::runtime_error(std::string("cannot open the X display ") + (named ? named : "(DISPLAY is not set)"));
  }
  return display;
}

bool ShowsAPreview(Display* display, const Options& options, const char* xscreensaverWindow) {
  if (options.windowId) return true;
  if (!options.root || !xscreensaverWindow || !*xscreensaverWindow) return false;
  const std::optional<unsigned long> named = ParseWindowId(xscreensaverWindow);
  if (!named) return false;  // TargetWindow says what is wrong with it
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  ErrorTrap trap(display);
  // Only root and parent are needed, so the children array is freed at once.
  const Status found = XQueryTree(display, *named, &root, &parent, &children, &count);
  if (children) XFree(children);
  // A window that is not there: TargetWindow says so.
  if (trap.Failed() || !found) return false;
  // A preview is a window nested below a child of the root: a saver's window whose parent is the
  // root gives false, one inside another program's window gives true.
  return *named != root && parent != root;
}

void NoteProtocolErrors() { XSetErrorHandler(NoteError); }

// The list is emptied on every call, so ids noted before the last call, this window's or others',
// never count again.
bool WindowWentAway(Window window) {
  std::vector<XID>& gone = Errors().gone;
  const bool went = std::find(gone.begin(), gone.end(), window) != gone.end();
  gone.clear();
  return went;
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), errorsBefore_(Errors().count) {}

bool ErrorTrap::Failed() {
  // XSync makes the server answer every request so far, so their errors have reached NoteError
  // before the count is compared.
  XSync(display_, False);
  return Errors().count != errorsBefore_;
}

TargetWindow::TargetWindow(Display* display, const Options& options, const char* xscreensaverWindow)
    : display_(display) {
  const Window root = DefaultRootWindow(display);
  if (options.windowId) {
    window_ = *options.windowId;
  } else if (options.root) {
    amongMonitors_ = true;
    window_ = root;
    // For --root a set $XSCREENSAVER_WINDOW replaces the root window; a value that names no window
    // throws rather than falling back.
    if (xscreensaverWindow && *xscreensaverWindow) {
      const std::optional<unsigned long> named = ParseWindowId(xscreensaverWindow);
      if (!named)
        throw std::runtime_error(std::string("XSCREENSAVER_WINDOW names no window: \"") + xscreensaverWindow + "\"");
      window_ = *named;
    }
  } else {
    own_ = true;
    XSetWindowAttributes attributes{};
    // No background: the server never clears the window before a frame
    // covers it, so nothing flickers.
    attributes.background_pixmap = None;
    // 800×600 at the origin, no border, depth and visual from the parent.
    window_ = XCreateWindow(display, root, 0, 0, kOwnWidth, kOwnHeight, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixmap, &attributes);
    XStoreName(display, window_, "Glimmerline");
    XClassHint hint{const_cast<char*>("glimmerline"), const_cast<char*>("Glimmerline")};
    XSetClassHint(display, window_, &hint);
    // With WM_DELETE_WINDOW registered, the window manager's close comes as a ClientMessage
    // instead of cutting the connection.
    deleteWindow_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window_, &deleteWindow_, 1);
  }
  XWindowAttributes attributes{};
  // A window given by id or environment may not exist; the trap turns that into an exception.
  ErrorTrap trap(display);
  const Status found = XGetWindowAttributes(display, window_, &attributes);
  if (trap.Failed() || !found) throw std::runtime_error("there is no window " + Hex(window_));
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  // The window's size and its going away, and exposures; keys only in a
  // window of its own (a window of XScreenSaver's is XScreenSaver's to
  // watch).
  long events = StructureNotifyMask | ExposureMask;
  if (own_) events |= KeyPressMask;
  XSelectInput(display, window_, events);
  if (own_) XMapWindow(display, window_);
  XFlush(display);
}

TargetWindow::~TargetWindow() {
  // Only a window this object made is destroyed; a named or root window is left as it was.
  if (own_) XDestroyWindow(display_, window_);
}

TRect TargetWindow::Geometry() const {
  XWindowAttributes attributes{};
  // A failed query gives an empty rectangle; the attributes' x and y are relative to the parent,
  // so the origin is translated to root coordinates instead.
  if (!XGetWindowAttributes(display_, window_, &attributes)) return {};
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &left, &top, &child);
  return Bounds(left, top, attributes.width, attributes.height);
}

std::vector<RandrMonitor> QueryMonitors(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // XRRGetMonitors needs RandR 1.5; a 1.x server below it yields an empty list.
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 5))
    return {};
  int count = 0;
  // True asks for active monitors only; MonitorsOwner frees the array on return.
  const MonitorsOwner info(XRRGetMonitors(display, DefaultRootWindow(display), True, &count));
  std::vector<RandrMonitor> monitors;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = info.get()[i];
    monitors.push_back({Bounds(m.x, m.y, m.width, m.height), m.primary != 0});
  }
  return monitors;
}

std::optional<Rgb> LookUpColour(Display* display, const std::string& name) {
  XColor colour{};
  if (!XParseColor(display, DefaultColormap(display, DefaultScreen(display)), name.c_str(), &colour))
    return std::nullopt;
  // XColor channels are 16 bits and only the high byte is kept: 0xFFFF becomes 0xFF, 0x8080
  // becomes 0x80.
  return Rgb{static_cast<std::uint8_t>(colour.red >> 8), static_cast<std::uint8_t>(colour.green >> 8),
             static_cast<std::uint8_t>(colour.blue >> 8)};
}

double PixelsPerInch(Display* display) {
  constexpr double kStandard = 96;
  const char* setting = XGetDefault(display, "Xft", "dpi");
  if (!setting) return kStandard;
  char* end = nullptr;
  const double dpi = std::strtod(setting, &end);
  // A value with no leading number or outside 24..960 falls back to 96: "144" gives 144, "12"
  // gives 96.
  return end != setting && dpi >= 24 && dpi <= 960 ? dpi : kStandard;
}

}  // namespace x11
