/*
 * Helpers the end-to-end tests drive the program with: child processes started with the test's
 * environment overlaid and their standard error sent to a file, a virtual X server, 24-bit screen
 * shots, cross-fade frames to compare shots against, polling until a time limit, a temporary
 * folder, and lookups in the program's state file. A Process reaps its child once and keeps the
 * status, and End and the destructor rely on that. Xvfb learns its display number over a pipe, and
 * Screen opens that display to grab pixels and to make, find, test and close windows. WaitUntil
 * and Watch poll, while Blended and ProgressOf rebuild the frames a fade should show.
 */
#include "x11/e2e/XSession.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "fader/CrossFade.h"
#include "x11/StateFile.h"

// Declared here so EnvironmentWith can walk the test process's whole environment.
extern char** environ;

namespace x11::e2e {

namespace {

// The exception carries the current errno, so a caller whose failure comes back as a return code
// sets errno first, as Spawn does.
[[noreturn]] void Fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// The test's own environment with `changes` ("NAME=value") laid over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  // Keyed by name, so a later entry replaces an earlier one and the result comes out sorted by
  // name. For example, DISPLAY=:0 in the test and a change DISPLAY=:5 leave only DISPLAY=:5, and a
  // change such as "XDG_STATE_HOME=" sets an empty value rather than removing the name.
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    all[entry.substr(0, entry.find('='))] = entry;
  }
  // Whatever XScreenSaver window the test itself may have been given is not
  // the program's.
  all.erase("XSCREENSAVER_WINDOW");
  for (const std::string& change : changes) all[change.substr(0, change.find('='))] = change;
  std::vector<std::string> result;
  for (const auto& [name, entry] : all) result.push_back(entry);
  return result;
}

// The pointers point into `strings`, which must outlive them and must not be resized while they
// are in use. The trailing null ends the list as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Standard input and output go to /dev/null, and standard error is appended to `errors` (created
// with mode 0644), so runs that share one file add to it. argv[0] is a path with no PATH search,
// so commands name absolute paths.
pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, const std::string& errors,
            int keepFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The copy made as descriptor 3 has no close-on-exec flag, so it survives into the child even
  // though Xvfb's pipe end carries one.
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  // The test blocks no signal the program relies on.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  // An empty mask replaces the one the child would otherwise inherit from the calling thread.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno.
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed) {
    errno = failed;
    Fail("cannot start " + arguments[0]);
  }
  return pid;
}

}  // namespace

Process::Process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& errors)
    : pid_(Spawn(arguments, EnvironmentWith(environment), errors)) {}

// SIGTERM with three seconds' grace, then SIGKILL for a child that is still there.
Process::~Process() {
  if (Running()) End(SIGTERM, 3s);
  if (Running()) End(SIGKILL, 5s);
}

// Once the child is reaped, status_ holds the result, because the pid cannot be waited for a
// second time. The status is the exit code or 128 plus the signal: a SIGTERM ends with 143, which
// the tests compare against.
bool Process::Running() {
  if (status_) return false;
  int status = 0;
  const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
  // 0 (still running) and -1 (an error) both count as running.
  if (ended != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

// A signal of 0 sends nothing and only waits. The result is empty if the child is still running
// when `limit` runs out.
std::optional<int> Process::End(int signal, std::chrono::milliseconds limit) {
  if (Running() && signal != 0) ::kill(pid_, signal);
  WaitUntil([this] { return !Running(); }, limit);
  return status_;
}

// The line prefix is 24 characters long, so the value starts at the tab after the colon, which
// stol skips. The result is -1 when the file or the line is missing.
long Process::Wakeups() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  return -1;
}

Xvfb::Xvfb(int width, int height) {
  int ends[2];
  // Close-on-exec keeps these ends out of the server except as the descriptor 3 that Spawn
  // duplicates.
  if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd: the server takes the first free display number and says
  // which on descriptor 3.
  const pid_t pid = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
                          EnvironmentWith({}), "/dev/null", ends[1]);
  ::close(ends[1]);
  // The parent closed its write end above, so a server that dies ends the read at end of file
  // instead of waiting out the 10-second poll. A server that writes "1\n" gives the name ":1".
  std::string number;
  pollfd readable{ends[0], POLLIN, 0};
  char c = 0;
  while (::poll(&readable, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ends[0]);
  // The server is stored before the check, so a member owns it even when the constructor then
  // throws.
  server_.emplace(pid);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
}

// The reference cross-fade writes into a copy of `from`, taking every byte of each pixel, the
// zeroed top byte included.
Shot Blended(const Shot& from, const Shot& to, unsigned progress) {
  Shot frame = from;
  fader::CrossFadeBytesReference(reinterpret_cast<std::uint8_t*>(frame.pixels.data()),
                                 reinterpret_cast<const std::uint8_t*>(from.pixels.data()),
                                 reinterpret_cast<const std::uint8_t*>(to.pixels.data()),
                                 frame.pixels.size() * sizeof(std::uint32_t), progress);
  return frame;
}

// A grab equal to the previous one only moves that entry's `last` time, so the result lists the
// distinct frames, each with when it was first and last seen. `enough` is asked after every grab.
std::vector<Seen> Watch(const Screen& screen, const TRect& box,
                        const std::function<bool(const std::vector<Seen>&)>& enough, std::chrono::milliseconds limit) {
  std::vector<Seen> seen;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    Shot shot = screen.Grab(box);
    const auto now = std::chrono::steady_clock::now();
    if (!seen.empty() && seen.back().shot == shot)
      seen.back().last = now;
    else
      seen.push_back({std::move(shot), now, now});
    if (enough(seen)) break;
    std::this_thread::sleep_for(10ms);
  }
  return seen;
}

std::optional<unsigned> ProgressOf(const Shot& frame, const Shot& from, const Shot& to,
                                   const std::vector<unsigned>& progresses) {
  // The first listed progress whose blend matches `frame` exactly wins.
  for (const unsigned p : progresses)
    if (Blended(from, to, p) == frame) return p;
  return std::nullopt;
}

fader::Box Shot::Inked(std::uint32_t background) const {
  // The box starts inverted (first at the size, end at 0) so any ink narrows it. A single inked
  // pixel at (3,5) gives columns [3,4) and rows [5,6). With no ink the box stays empty and a
  // default Box is returned.
  fader::Box box{{width, 0}, {height, 0}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (At(x, y) != background) {
        box.columns = {std::min(box.columns.first, x), std::max(box.columns.end, x + 1)};
        box.rows = {std::min(box.rows.first, y), std::max(box.rows.end, y + 1)};
      }
  return box.Empty() ? fader::Box{} : box;
}

std::size_t Shot::Count(std::uint32_t colour) const {
  std::size_t n = 0;
  for (const std::uint32_t p : pixels) n += p == colour;
  return n;
}

Screen::Screen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) throw std::runtime_error("cannot open display " + display);
}

Screen::~Screen() { XCloseDisplay(display_); }

Shot Screen::Grab(const TRect& box) const {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), box.Left, box.Top,
                            static_cast<unsigned>(box.Width()), static_cast<unsigned>(box.Height()), AllPlanes,
                            ZPixmap);
  if (!image) throw std::runtime_error("cannot grab the screen");
  Shot shot{box.Width(), box.Height(), std::vector<std::uint32_t>(static_cast<std::size_t>(box.Width()) * box.Height())};
  // Rows are copied whole for 32-bit little-endian images and read one pixel at a time otherwise.
  // Either way the top byte is cleared, so pixels compare against 0xRRGGBB constants.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int y = 0; y < box.Height(); ++y) {
    std::uint32_t* to = shot.pixels.data() + static_cast<std::size_t>(y) * box.Width();
    if (direct)
      std::memcpy(to, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(box.Width()) * sizeof(std::uint32_t));
    else
      for (int x = 0; x < box.Width(); ++x) to[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y));
    for (int x = 0; x < box.Width(); ++x) to[x] &= 0xFFFFFFu;
  }
  XDestroyImage(image);
  return shot;
}

Window Screen::MakeWindow(const TRect& box, std::uint32_t colour) const {
  const Window window =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), box.Left, box.Top,
                          static_cast<unsigned>(box.Width()), static_cast<unsigned>(box.Height()), 0, 0, colour);
  XMapWindow(display_, window);
  // The sync makes the server handle the map before the caller grabs.
  XSync(display_, False);
  return window;
}

// Only the root's direct children are searched, and the first whose name equals `name` exactly is
// returned.
std::optional<Window> Screen::FindWindow(const std::string& name) const {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<Window> found;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display_, children[i], &title) && title) {
      if (name == title) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

bool Screen::Exists(Window window) const {
  XWindowAttributes attributes{};
  // Errors are expected here: a window that has gone is the answer.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Status found = XGetWindowAttributes(display_, window, &attributes);
  XSync(display_, False);
  XSetErrorHandler(previous);
  return found != 0;
}

// Asks the window to close as a window manager would, and returns without waiting for it to go.
void Screen::Close(Window window) const {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  XSendEvent(display_, window, False, NoEventMask, &close);
  XFlush(display_);
}

// The condition is checked before the clock, so one that already holds returns true even with a
// zero limit. The checks are 20 ms apart, so the end can overshoot `limit` slightly.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "glimmerline-e2e-XXXXXX").string();
  // mkdtemp fills in the X's in place and makes the folder private to its owner, so it is widened
  // right after.
  if (!::mkdtemp(pattern.data())) Fail("mkdtemp");
  path_ = pattern;
  // Readable by an ordinary user too (XScreenSaver's test runs one).
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec |
                                          std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ProgramPath() {
  const char* program = std::getenv("GLIMMERLINE_PROGRAM");
  if (!program) throw std::runtime_error("GLIMMERLINE_PROGRAM names no program");
  return program;
}

namespace {

// The key must equal `file` exactly, as the path string was given.
std::optional<Position> StoredEntry(const std::filesystem::path& stateHome, const std::string& file) {
  std::ifstream in(stateHome / "glimmerline" / "state");
  std::ostringstream text;
  text << in.rdbuf();
  for (const auto& [key, position] : ParseState(text.str()).positions)
    if (key == file) return position;
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> StoredPosition(const std::filesystem::path& stateHome, const std::string& file) {
  const std::optional<Position> entry = StoredEntry(stateHome, file);
  return entry ? std::optional(entry->index) : std::nullopt;
}

std::optional<std::uint32_t> StoredPass(const std::filesystem::path& stateHome, const std::string& file) {
  const std::optional<Position> entry = StoredEntry(stateHome, file);
  // shufflePass is itself optional, so the result is empty both without an entry and for an entry
  // without a pass.
  return entry ? entry->shufflePass : std::nullopt;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps the text byte for byte, and an existing file is truncated. A file that
  // cannot be opened is left unwritten without any error.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace x11::e2e
