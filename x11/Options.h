// The hack's command line, in XScreenSaver's style (`--file F`, `-file F`
// and `--file=F` alike): what each option holds, its default (what the
// Windows settings dialog starts with), and a clear answer to a bad value.
#pragma once
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fader/BackgroundMode.h"
#include "settings/Settings.h"

namespace x11 {

struct Options {
  std::string file;                  // the text file; empty: none chosen yet
  std::string font = "Sans 24";      // a Pango font description
  std::string color = "#000000";     // background: an X colour name or #rrggbb
  std::string fontColor = "#00ffff";
  int fadeDelay = 10;                // milliseconds between the frames of a fade, 0..65535
  int fadeStep = 50;                 // percent of a fade per frame, 1..100
  int lineDelay = 3;                 // seconds a line rests, 0..65
  settings::MonitorMode monitors = settings::MonitorMode::PrimaryOnly;
  settings::LineOrder order = settings::LineOrder::FileOrder;
  std::string background;            // a picture file (PNG, JPEG, ...); empty: none
  TBackgroundMode backgroundMode = TBackgroundMode::bmTiled;
  bool root = false;                 // draw in $XSCREENSAVER_WINDOW, or the root window
  std::optional<unsigned long> windowId;  // draw in this window (wins over --root)
  bool help = false;
  friend bool operator==(const Options&, const Options&) = default;
};

// A command line that cannot be followed; what() says which option and why,
// in words for the person who typed it.
class BadOption : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The options of `arguments` (without the program's name). Throws BadOption.
Options ParseOptions(std::span<const std::string_view> arguments);

// A window's id as XScreenSaver and xwininfo write it: 0x and hexadecimal
// digits, or decimal; nothing for 0 or anything else.
std::optional<unsigned long> ParseWindowId(std::string_view text);

// What --help prints.
std::string Usage();

// The ranges a number option accepts, as --help and the messages give them.
inline constexpr int kMostFadeDelay = 65535;
inline constexpr int kMostLineDelay = 65;

}  // namespace x11
