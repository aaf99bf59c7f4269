// The hack's command line, in XScreenSaver's style (`--file F`, `-file F`
// and `--file=F` alike): what each option holds, its default (the
// settings' own, settings/Defaults.h), the options every XScreenSaver hack
// takes, and a clear answer to a bad value. A value the program cannot use
// never ends it (XScreenSaver shows a hack that exits as crashed): the
// default stands in, and the answer is a warning.
#pragma once
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fader/BackgroundMode.h"
#include "settings/Defaults.h"
#include "settings/Settings.h"
#include "x11/Colour.h"

namespace x11 {

struct Options {
  std::string file;                  // the text file as given; empty: none chosen yet
  std::string program;               // a shell command whose output is the text (wins over file); empty: none
  std::string font = "Sans 24";      // a Pango font description
  std::string color = HexOfStored(settings::kDefaultColor);  // background: an X colour name or #rrggbb
  std::string fontColor = HexOfStored(settings::kDefaultFontColor);
  int fadeDelay = settings::kDefaultFadeDelay;  // milliseconds between the frames of a fade, 0..65535
  int fadeStep = settings::kDefaultFadeStep;    // percent of a fade per frame, 1..100
  int lineDelay = settings::kDefaultLineDelay;  // seconds a line rests, 0..65
  settings::MonitorMode monitors = settings::kDefaultMonitors;
  settings::LineOrder order = settings::kDefaultOrder;
  bool drift = settings::kDefaultDrift;  // move the text against burn-in; --no-drift clears it
  std::string background;            // a picture file (PNG, JPEG, ...) as given; empty: none
  TBackgroundMode backgroundMode = TBackgroundMode::bmTiled;
  bool root = false;                 // draw in $XSCREENSAVER_WINDOW, or the root window; --window clears it
  std::optional<unsigned long> windowId;  // draw in this window (wins over --root)
  std::string display;               // the X display to open; empty: $DISPLAY
  bool help = false;
  friend bool operator==(const Options&, const Options&) = default;
};

// A command line that cannot be followed; what() says which option and why,
// in words for the person who typed it.
class BadOption : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  Options options;
  // The values that could not be used, each said for the person who wrote
  // it with the default that stands in.
  std::vector<std::string> ignored;
};

// The options of `arguments` (without the program's name). Throws BadOption
// for what leaves nothing to run: an unknown option, a word that is no
// option, a window id that names no window.
CommandLine ParseOptions(std::span<const std::string_view> arguments);

// `text` with each run of whitespace that holds a tab or a line break made
// one space. XScreenSaver's settings wrap a long line of the hack list
// inside a quoted value at a space, and its daemon hands the value over
// with the whitespace of the wrap (tabs, and the spaces that indent the
// next line) where that space was.
std::string Unwrapped(std::string_view text);

// A window's id as XScreenSaver and xwininfo write it: 0x and hexadecimal
// digits, or decimal; nothing for 0 or anything else.
std::optional<unsigned long> ParseWindowId(std::string_view text);

// What --help prints.
std::string Usage();

// The ranges a number option accepts, as --help and the messages give them.
inline constexpr int kMostFadeDelay = 65535;
inline constexpr int kMostLineDelay = 65;

}  // namespace x11
