#include "x11/Hack.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "saver/Resume.h"
#include "settings/Settings.h"
#include "text/CheckPhase.h"
#include "text/Fnv1a.h"
#include "x11/DueTimer.h"
#include "x11/FileReading.h"
#include "x11/Loading.h"
#include "x11/Options.h"
#include "x11/OwnText.h"
#include "x11/ProgramSource.h"
#include "x11/WebSource.h"
#include "x11/WindowAreas.h"
#include "x11/XDisplay.h"

namespace x11 {

namespace {

void Warn(const std::string& message) { std::cerr << "glimmerline: " << message << '\n'; }

// What times the lines: processes with the same take the same run's start.
std::uint64_t Fingerprint(const std::string& key, const Options& o) {
  const std::string text = key + '\0' + std::to_string(o.fadeDelay) + '\0' + std::to_string(o.fadeStep) + '\0' +
                           std::to_string(o.lineDelay) + '\0' +
                           std::to_string(static_cast<int>(o.monitors)) + '\0' +
                           std::to_string(static_cast<int>(o.order));
  return text::Fnv1a(text);
}

std::int64_t UnixNanosecondsNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An instant of the real-time clock on the monotonic one, which the loop
// sleeps by.
Instant InstantOf(std::int64_t unixNanoseconds) {
  const std::int64_t ago = UnixNanosecondsNow() - unixNanoseconds;
  return Clock::now() - std::chrono::nanoseconds(ago);
}

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  if (!::getcwd(path.data(), path.size())) return "/";
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

// Signals that end the program arrive as readable data here, at whatever
// point the loop is; every thread made after this blocks them, so they
// never interrupt the errands. A blocked signal is queued even where the
// parent left it ignored (a background job's SIGINT), so it still arrives.
UniqueFd EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  // A server that drops the connection is Xlib's to report, not a signal's.
  signal(SIGPIPE, SIG_IGN);
  UniqueFd fd(::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!fd) throw std::system_error(errno, std::generic_category(), "signalfd");
  return fd;
}

// Ends the program by `signal` as its default action does, so that whoever
// sent it sees it end by it: XScreenSaver then logs the hack as ended
// normally, as it does its own hacks.
[[noreturn]] void EndBy(int signal) {
  ::signal(signal, SIG_DFL);
  // Blocked in this thread (and every other): it waits until unblocked,
  // and then ends the process.
  ::raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + signal);
}

class Hack {
public:
  Hack(const Options& options, Display* display, UniqueFd signals);
  int Run();

private:
  enum class Wake { nothing, end };

  void Place();
  void Apply(const fader::Answer& answer, Instant at);
  Wake HandleEvent(const XEvent& event);
  void TakeLoaded(Loaded loaded);
  void TakeNews(std::optional<text::LineList> lines, std::string problem);
  void StartLines();
  void StorePosition();

  const Options& options_;
  Display* display_;
  UniqueFd signals_;
  // A preview neither reads nor stores a position: browsing the settings
  // leaves the user's place alone.
  bool preview_;
  std::string positionKey_;
  std::string stateDirectory_;
  Errand<Loaded> loading_;
  bool loaded_ = false;
  // The lines of a web address, when the text source is one.
  std::unique_ptr<WebSource> web_;
  // The lines of a program's output, when the text source is one.
  std::unique_ptr<ProgramSource> program_;
  TargetWindow window_;
  TextFont font_;
  BackgroundPainter background_;
  Presenter presenter_;
  WindowAreas areas_;
  DueTimer timer_;
  Instant runStart_;
  // The lines and where they begin, until a text area shows them: a
  // window with none (another monitor than the primary, say) runs no
  // sequence and sleeps.
  std::unique_ptr<text::LineList> waitingLines_;
  RunBeginning beginning_;
  int width_ = 0;
  int height_ = 0;
  // Where the areas are; nothing before the first placing.
  std::optional<Placement> placement_;
};

// A colour that cannot be used is said, and the default stands in.
Rgb ColourOption(Display* display, std::string_view option, const std::string& text, const std::string& standIn) {
  const ColourLookup lookUp = [display](const std::string& name) { return LookUpColour(display, name); };
  try {
    return ResolveColour(option, text, lookUp);
  } catch (const BadOption& e) {
    Warn(std::string(e.what()) + "; " + standIn + " stands in");
    return ResolveColour(option, standIn, lookUp);
  }
}

SequenceSettings SequenceOf(const Options& o) {
  // Through the conversions every stored value takes on its way into the
  // sequencer (settings/Settings.h).
  return {settings::FadeDelayForControl(o.fadeDelay), settings::FadeStepForControl(o.fadeStep),
          settings::LineDelayForControl(o.lineDelay), o.monitors, o.drift ? fader::kDriftEvery : 0u};
}

std::function<Loaded()> LoadingOf(LoadRequest request) {
  return [request = std::move(request)] { return Load(request); };
}

Hack::Hack(const Options& options, Display* display, UniqueFd signals)
    : options_(options),
      display_(display),
      signals_(std::move(signals)),
      preview_(ShowsAPreview(display, options, std::getenv("XSCREENSAVER_WINDOW"))),
      // Kept under the name the user meant (see Unwrapped), which is the
      // one the file is read by unless a name as given is there; a
      // program's place under its command.
      positionKey_(!options.program.empty() ? "program " + options.program
                   : options.file.empty() || text::IsWebAddress(options.file)
                       ? options.file
                       : PositionKey(Unwrapped(options.file), WorkingDirectory())),
      stateDirectory_(preview_ ? std::string() : StateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))),
      // Reading starts before anything else; the ending signals are blocked
      // for its thread already.
      loading_(LoadingOf({options.file, positionKey_, options.background, stateDirectory_,
                          RunStart{UnixNanosecondsNow(), Fingerprint(positionKey_, options),
                                   saver::PassOfItsOwn(options.order)},
                          preview_})),
      web_(text::IsWebAddress(options.file)
               ? std::make_unique<WebSource>(options.file,
                                             CacheDirectory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")),
                                             text::DrawPhaseFraction())
               : nullptr),
      program_(options.program.empty()
                   ? nullptr
                   : std::make_unique<ProgramSource>(options.program, text::DrawPhaseFraction(),
                                                     PeriodOfEnvironment(std::getenv("GLIMMERLINE_PROGRAM_PERIOD_MS")))),
      window_(display, options, std::getenv("XSCREENSAVER_WINDOW")),
      font_(options.font, PixelsPerInch(display)),
      background_(ColourOption(display, "color", options.color, Options{}.color), nullptr, options.backgroundMode),
      presenter_(display, window_.Id(), window_.VisualOf(), window_.Depth()),
      areas_(font_, ColourOption(display, "font-color", options.fontColor, Options{}.fontColor), background_,
             presenter_, SequenceOf(options)),
      runStart_(Clock::now()) {}

void Hack::Place() {
  const TRect where = window_.Geometry();
  Placement placement = PlaceAreas(
      where, window_.AmongMonitors() ? QueryMonitors(display_) : std::vector<RandrMonitor>{}, options_.monitors);
  // A restack, or a move that leaves the monitors' parts of the window as
  // they were, leaves the areas and what they keep alone.
  if (placement_ == placement && where.Width() == width_ && where.Height() == height_) return;
  width_ = where.Width();
  height_ = where.Height();
  placement_ = std::move(placement);
  background_.SetPictureBoxes(placement_->monitors);
  Apply(areas_.Place(width_, height_, *placement_), Clock::now());
  StartLines();
  areas_.Paint();
}

void Hack::StartLines() {
  if (!waitingLines_ || !areas_.ShowsText()) return;
  for (const fader::Answer& answer : areas_.Start(std::move(waitingLines_), beginning_))
    ApplyToTimer(timer_, answer, runStart_);
  // The run began before this process had its lines (another monitor's
  // process began it, or reading took long): it shows what the run shows
  // now. The caller paints that.
  CatchUp(timer_, Clock::now(), [this] { return areas_.Tick(); });
}

void Hack::Apply(const fader::Answer& answer, Instant at) {
  ApplyToTimer(timer_, answer, at, [this] { areas_.Paint(); });
}

Hack::Wake Hack::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == window_.Id() && event.xexpose.count == 0) {
        areas_.Exposed();
        areas_.Paint();
      }
      return Wake::nothing;
    case ConfigureNotify:
      if (event.xconfigure.window == window_.Id() &&
          (event.xconfigure.width != width_ || event.xconfigure.height != height_ || window_.AmongMonitors()))
        Place();
      return Wake::nothing;
    case DestroyNotify:
      return event.xdestroywindow.window == window_.Id() ? Wake::end : Wake::nothing;
    case ClientMessage:
      return window_.Own() && static_cast<Atom>(event.xclient.data.l[0]) == window_.DeleteWindow() ? Wake::end
                                                                                                  : Wake::nothing;
    case KeyPress: {
      XKeyEvent key = event.xkey;
      const KeySym symbol = XLookupKeysym(&key, 0);
      return window_.Own() && (symbol == XK_q || symbol == XK_Escape) ? Wake::end : Wake::nothing;
    }
    default:
      return Wake::nothing;
  }
}

void Hack::TakeLoaded(Loaded loaded) {
  loaded_ = true;
  if (!loaded.stateProblem.empty()) Warn("the position is not kept: " + loaded.stateProblem);
  if (!loaded.pictureProblem.empty()) Warn("the background picture cannot be shown: " + loaded.pictureProblem);
  if (loaded.picture) {
    background_.SetPicture(std::move(loaded.picture));
    areas_.BackgroundChanged();
  }
  if (!loaded.lines && (web_ || program_)) {
    // The web's (or the program's) lines start once they and the run's beginning are there.
    runStart_ = InstantOf(loaded.beginning.startNanoseconds);
    beginning_ = loaded.beginning;
    StartLines();
    areas_.Paint();
    return;
  }
  if (!loaded.lines) {
    Warn(loaded.fileProblem);
    areas_.ShowMessage(loaded.fileProblem);
    areas_.Paint();
    return;
  }
  // Timed from the run's start, which every monitor's process shares.
  runStart_ = InstantOf(loaded.beginning.startNanoseconds);
  waitingLines_ = std::move(loaded.lines);
  beginning_ = loaded.beginning;
  StartLines();
  areas_.Paint();
}

void Hack::TakeNews(std::optional<text::LineList> lines, std::string problem) {
  if (!problem.empty()) Warn(problem);
  if (!lines) {
    // The message only where nothing was shown: kept or earlier lines stay.
    if (problem.empty() || areas_.HasLines() || waitingLines_) return;
    areas_.ShowMessage(std::move(problem));
    areas_.Paint();
    return;
  }
  if (areas_.HasLines()) {
    // As an edited file's lines.
    Apply(areas_.ReplaceLines(std::move(*lines)), Clock::now());
    return;
  }
  waitingLines_ = std::make_unique<text::LineList>(std::move(*lines));
  if (!loaded_) return;
  StartLines();
  areas_.Paint();
}

int Hack::Run() {
  Place();
  for (;;) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (HandleEvent(event) == Wake::end) {
        StorePosition();
        return 0;
      }
    }
    XFlush(display_);
    if (WindowWentAway(window_.Id())) {
      StorePosition();
      return 0;
    }

    pollfd watched[] = {{ConnectionNumber(display_), POLLIN, 0},
                        {signals_.Get(), POLLIN, 0},
                        {loaded_ ? -1 : loading_.ReadyFd(), POLLIN, 0},
                        {web_ ? web_->ReadyFd() : -1, POLLIN, 0},
                        {program_ ? program_->ReadyFd() : -1, POLLIN, 0}};
    const std::optional<Instant> due = timer_.Due();
    timespec wait{};
    if (due) {
      const auto left = std::max(std::chrono::nanoseconds(0), *due - Clock::now());
      wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
    }
    if (::ppoll(watched, 5, due ? &wait : nullptr, nullptr) < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "ppoll");

    if (watched[1].revents & POLLIN) {
      signalfd_siginfo arrived{};
      const ssize_t got = ::read(signals_.Get(), &arrived, sizeof arrived);
      StorePosition();
      program_.reset();  // its run under way ends with this one
      if (got == static_cast<ssize_t>(sizeof arrived)) EndBy(static_cast<int>(arrived.ssi_signo));
      return 0;
    }
    if (watched[2].revents & POLLIN)
      if (std::optional<Loaded> loaded = loading_.Take()) TakeLoaded(std::move(*loaded));
    if (watched[3].revents & POLLIN) {
      SourceNews news = web_->Take();
      TakeNews(std::move(news.lines), std::move(news.problem));
    }
    if (watched[4].revents & POLLIN) {
      SourceNews news = program_->Take();
      TakeNews(std::move(news.lines), std::move(news.problem));
    }
    if (const std::optional<Instant> tick = timer_.Due(); tick && *tick <= Clock::now()) {
      const Instant at = timer_.TakeTick(Clock::now());
      Apply(areas_.Tick(), at);
    }
  }
}

void Hack::StorePosition() {
  const std::optional<Position> position = areas_.PositionToStore();
  if (!position || positionKey_.empty() || stateDirectory_.empty()) return;
  Errand<std::string> storing([directory = stateDirectory_, key = positionKey_, value = *position]() -> std::string {
    try {
      StateFile(directory).StorePosition(key, value);
      return {};
    } catch (const std::exception& e) {
      return e.what();
    }
  });
  pollfd done{storing.ReadyFd(), POLLIN, 0};
  if (::poll(&done, 1, static_cast<int>(kStateWait.count())) <= 0) {
    Warn("the position was not stored: the state folder " + stateDirectory_ + " does not answer");
    return;
  }
  if (const std::optional<std::string> problem = storing.Take(); problem && !problem->empty())
    Warn("the position was not stored: " + *problem);
}

}  // namespace

int RunHack(std::span<const std::string_view> arguments, const std::string& ownText) {
  Options options;
  try {
    CommandLine line = ParseOptions(arguments);
    for (const std::string& ignored : line.ignored) Warn(ignored);
    options = std::move(line.options);
  } catch (const BadOption& e) {
    Warn(e.what());
    return 1;
  }
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (options.program.empty()) options.file = TextFileToShow(options.file, ownText);
  try {
    // First of all: from here on an ending signal waits for the loop,
    // which stores the position, rather than ending the program where it
    // stands.
    UniqueFd signals = EndingSignals();
    const DisplayOwner display = OpenDisplay(options.display);
    NoteProtocolErrors();
    Hack hack(options, display.get(), std::move(signals));
    return hack.Run();
  } catch (const std::exception& e) {
    Warn(e.what());
  }
  return 1;
}

}  // namespace x11
