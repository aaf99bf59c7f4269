#include "x11/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <vector>

namespace x11 {

namespace {

// Wraps a value in double quotes, the form in which messages show what was typed.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A whole number in `low`..`high`, written in decimal with nothing around it.
int NumberIn(std::string_view option, std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no whitespace and accepts a leading minus, so " 3" and "3s" fail on the end
  // position, "-1" parses but falls below low, and "99999999999999999999" fails with
  // result_out_of_range.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw BadOption("--" + std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not " + Quoted(text));
  return value;
}

unsigned long WindowIdOf(std::string_view text) {
  if (const std::optional<unsigned long> id = ParseWindowId(text)) return *id;
  throw BadOption("--window-id takes a window's id (like 0x2a00007 or 44040199), not " + Quoted(text));
}

// One name a choice option accepts, paired with the value it sets.
template <class Value>
struct Choice {
  std::string_view name;
  Value value;
};

// Scans in table order and returns the first name that matches exactly, case included. While
// scanning it builds the comma list the error names, e.g. "primary, same-line, own-line" for the
// monitors table.
template <class Value, std::size_t N>
Value ChoiceOf(std::string_view option, std::string_view text, const Choice<Value> (&choices)[N]) {
  std::string names;
  for (const Choice<Value>& c : choices) {
    if (c.name == text) return c.value;
    names += names.empty() ? "" : ", ";
    names += c.name;
  }
  throw BadOption("--" + std::string(option) + " takes one of " + names + ", not " + Quoted(text));
}

constexpr Choice<settings::MonitorMode> kMonitorChoices[] = {
    {"primary", settings::MonitorMode::PrimaryOnly},
    {"same-line", settings::MonitorMode::SameLine},
    {"own-line", settings::MonitorMode::OwnLine},
};
constexpr Choice<settings::LineOrder> kOrderChoices[] = {
    {"file", settings::LineOrder::FileOrder},
    {"shuffled", settings::LineOrder::Shuffled},
};
// Both spellings map to bmCentered and both appear in the error's list; tiled comes first and is
// the name warnings give.
constexpr Choice<TBackgroundMode> kPictureChoices[] = {
    {"tiled", TBackgroundMode::bmTiled},
    {"stretched", TBackgroundMode::bmStretched},
    {"centred", TBackgroundMode::bmCentered},
    {"centered", TBackgroundMode::bmCentered},
};

// Only emptiness is rejected; a value of spaces passes.
std::string NonEmpty(std::string_view option, std::string_view text) {
  if (text.empty()) throw BadOption("--" + std::string(option) + " needs a value");
  return std::string(text);
}

// One row of the value-option table: how to parse its value into Options, and what to do when
// parsing throws.
struct ValueOption {
  std::string_view name;
  // Receives the name without dashes, for messages, and the value, unwrapped unless path is set;
  // it throws BadOption on a value it cannot use.
  std::function<void(Options&, std::string_view option, std::string_view value)> take;
  // What stands in for a value that cannot be used, as the warning names
  // it, and puts it in place; no stand-in: such a value leaves nothing to
  // run, and ends the program.
  std::string standIn;
  // Called from the catch in ParseOptions; when empty, the BadOption is rethrown instead.
  std::function<void(Options&)> standInFor;
  // A file's path, taken as given: the reading tries it unwrapped too.
  bool path = false;
};

// Puts the default back in `field`.
template <class Field>
std::function<void(Options&)> Default(Field Options::*field) {
  // Each call builds a fresh default Options and copies one member from it, so the value restored
  // is the member's initializer.
  return [field](Options& o) { o.*field = Options{}.*field; };
}

std::vector<ValueOption> ValueOptions() {
  const Options d;
  return {
      {"file", [](Options& o, auto n, auto v) { o.file = NonEmpty(n, v); }, "no file", Default(&Options::file),
       true},
      {"program", [](Options& o, auto n, auto v) { o.program = NonEmpty(n, v); }, "no program",
       Default(&Options::program)},
      {"font", [](Options& o, auto n, auto v) { o.font = NonEmpty(n, v); }, Quoted(d.font), Default(&Options::font)},
      {"color", [](Options& o, auto n, auto v) { o.color = NonEmpty(n, v); }, d.color, Default(&Options::color)},
      {"font-color", [](Options& o, auto n, auto v) { o.fontColor = NonEmpty(n, v); }, d.fontColor,
       Default(&Options::fontColor)},
      {"fade-delay", [](Options& o, auto n, auto v) { o.fadeDelay = NumberIn(n, v, 0, kMostFadeDelay); },
       std::to_string(d.fadeDelay), Default(&Options::fadeDelay)},
      {"fade-step", [](Options& o, auto n, auto v) { o.fadeStep = NumberIn(n, v, 1, 100); },
       std::to_string(d.fadeStep), Default(&Options::fadeStep)},
      {"line-delay", [](Options& o, auto n, auto v) { o.lineDelay = NumberIn(n, v, 0, kMostLineDelay); },
       std::to_string(d.lineDelay), Default(&Options::lineDelay)},
      {"monitors", [](Options& o, auto n, auto v) { o.monitors = ChoiceOf(n, v, kMonitorChoices); },
       std::string(kMonitorChoices[0].name), Default(&Options::monitors)},
      {"order", [](Options& o, auto n, auto v) { o.order = ChoiceOf(n, v, kOrderChoices); },
       std::string(kOrderChoices[0].name), Default(&Options::order)},
      {"background", [](Options& o, auto n, auto v) { o.background = NonEmpty(n, v); }, "no picture",
       Default(&Options::background), true},
      {"background-mode", [](Options& o, auto n, auto v) { o.backgroundMode = ChoiceOf(n, v, kPictureChoices); },
       std::string(kPictureChoices[0].name), Default(&Options::backgroundMode)},
      {"window-id", [](Options& o, auto, auto v) { o.windowId = WindowIdOf(v); }, "", nullptr},
      {"display", [](Options& o, auto n, auto v) { o.display = NonEmpty(n, v); }, "$DISPLAY",
       Default(&Options::display)},
      // Every hack takes a visual; this one draws in the visual of the
      // window it is given (XScreenSaver picks the visual of the windows it
      // makes), and in the default one in a window of its own.
      {"visual", [](Options&, auto n, auto v) { NonEmpty(n, v); }, "the window's own", [](Options&) {}},
  };
}

// The switches every hack takes that change nothing here: the frames are
// drawn only while a line fades, so a frame rate would read near nothing
// at rest, and counting it would wake the program every second (-fps); the
// colours are true colour, with no colour map to install (-install); and
// the colours are the user's own, which a monochrome server maps to black
// and white by itself (-mono).
constexpr std::string_view kSwitchesWithoutEffect[] = {"fps", "no-fps", "install", "noinstall", "mono"};

}  // namespace

// Walks the text once, copying each non-whitespace character and deciding once per whitespace run:
// "dark\t  slate" has the run "\t  ", which holds a tab and becomes one space, while "Sans  28"
// keeps both spaces. Runs at either end are treated the same way, so "\t navy \n" gives " navy ".
std::string Unwrapped(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    // Finds where the current run ends; when i is not on whitespace, this is i itself.
    const std::size_t end = text.find_first_not_of(" \t\n\r", i);
    const std::size_t runEnd = end == std::string_view::npos ? text.size() : end;
    // Not on whitespace: copy one character and look again from the next.
    if (runEnd == i) {
      result += text[i++];
      continue;
    }
    const std::string_view run = text.substr(i, runEnd - i);
    result += run.find_first_of("\t\n\r") == std::string_view::npos ? std::string(run) : std::string(" ");
    i = runEnd;
  }
  return result;
}

// Returns an id only when the whole text, after an optional 0x or 0X, is digits of its base, the
// value fits 32 bits and is not 0. "0x" alone leaves nothing to parse and fails.
std::optional<unsigned long> ParseWindowId(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// Walks the arguments left to right, so a later switch or value overwrites an earlier one for the
// same field; i also steps past a value taken from the next argument.
CommandLine ParseOptions(std::span<const std::string_view> arguments) {
  const std::vector<ValueOption> valueOptions = ValueOptions();
  CommandLine line;
  Options& options = line.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // XScreenSaver's hacks take -name and --name alike.
    std::string_view name = argument;
    // A lone "-" fails the size check and falls to the error. A lone "--" strips to an empty name,
    // which later matches nothing and is reported as an unknown option.
    if (name.starts_with("--"))
      name.remove_prefix(2);
    else if (name.starts_with("-") && name.size() > 1)
      name.remove_prefix(1);
    else
      throw BadOption("unexpected " + Quoted(argument) + ": options start with --; try --help");
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=', so --file=a=b.txt gives the value a=b.txt.
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const bool withoutEffect = std::find(std::begin(kSwitchesWithoutEffect), std::end(kSwitchesWithoutEffect),
                                         name) != std::end(kSwitchesWithoutEffect);
    // Switches that take no value. Root and window set one bool, and drift and no-drift set
    // another, so the later switch of a pair wins; the switches without effect are only accepted.
    if (name == "root" || name == "window" || name == "drift" || name == "no-drift" || name == "help" ||
        withoutEffect) {
      if (inlineValue) throw BadOption("--" + std::string(name) + " takes no value");
      if (name == "root" || name == "window") options.root = name == "root";
      if (name == "drift" || name == "no-drift") options.drift = name == "drift";
      if (name == "help") options.help = true;
      continue;
    }
    const ValueOption* option = nullptr;
    // Names are unique in the table, so at most one row matches.
    for (const ValueOption& o : valueOptions)
      if (o.name == name) option = &o;
    if (!option) throw BadOption("unknown option " + Quoted(argument) + "; try --help");
    try {
      if (!inlineValue) {
        if (i + 1 >= arguments.size()) throw BadOption("--" + std::string(name) + " needs a value");
        // The next argument is taken whatever it looks like: --file --help gives the file
        // "--help".
        inlineValue = arguments[++i];
      }
      // Paths keep their tabs and line breaks as given; every other value is unwrapped first.
      option->take(options, name, option->path ? std::string(*inlineValue) : Unwrapped(*inlineValue));
    } catch (const BadOption& e) {
      if (!option->standInFor) throw;
      option->standInFor(options);
      // Gives, e.g., "--fade-step takes a whole number from 1 to 100, not \"0\"; 50 stands in".
      line.ignored.push_back(std::string(e.what()) + "; " + option->standIn + " stands in");
    }
  }
  // A program wins over a file, whichever comes first: XScreenSaver's
  // settings write both when both are filled in, always in the same order.
  if (!options.program.empty() && !options.file.empty()) {
    // Checked once after all arguments, so the order in which they were given does not matter; a
    // program that fell back to empty leaves the file in place.
    line.ignored.push_back("--file " + Quoted(options.file) + " is left aside: --program gives the text");
    options.file.clear();
  }
  return line;
}

// The defaults for the font, the colours and the three numbers come from a default Options, so the
// text follows them; the defaults of the three choices are written out by hand.
std::string Usage() {
  const Options d;
  return "Usage: glimmerline [options]\n"
         "Shows the lines of a text file one at a time and cross-fades from each to the next.\n"
         "\n"
         "  --file FILE             the text file to show, or an http:// or https:// address\n"
         "  --program COMMAND       show what a shell command prints instead (wins over --file)\n"
         "  --font DESCRIPTION      a Pango font description (default \"" + d.font + "\")\n"
         "  --color COLOUR          background colour: an X colour name or #rrggbb (default " + d.color + ")\n"
         "  --font-color COLOUR     text colour (default " + d.fontColor + ")\n"
         "  --fade-delay MS         milliseconds between the frames of a fade, 0 to " +
         std::to_string(kMostFadeDelay) + " (default " + std::to_string(d.fadeDelay) + ")\n"
         "  --fade-step PERCENT     share of a fade done per frame, 1 to 100 (default " +
         std::to_string(d.fadeStep) + ")\n"
         "  --line-delay SECONDS    how long a line stays, 0 to " + std::to_string(kMostLineDelay) +
         " (default " + std::to_string(d.lineDelay) + ")\n"
         "  --monitors WHICH        primary, same-line or own-line (default primary)\n"
         "  --order ORDER           file or shuffled (default file)\n"
         "  --drift, --no-drift     move the text slowly against burn-in, or not (default not)\n"
         "  --background PICTURE    a picture (PNG, JPEG, ...) under the text on every monitor\n"
         "  --background-mode MODE  tiled, stretched or centred (default tiled)\n"
         "  --root                  draw in the window $XSCREENSAVER_WINDOW names, or the root window\n"
         "  --window-id ID          draw in the window with this id\n"
         "  --window                a window of its own (the default; undoes an earlier --root)\n"
         "  --display NAME          the X display to draw on (default $DISPLAY)\n"
         "  --help                  print this and end\n"
         "\n"
         "It also takes --fps, --no-fps, --install, --noinstall, --visual NAME and --mono, as every\n"
         "XScreenSaver hack does; they change nothing here (see the manual page).\n"
         "With neither --root nor --window-id it opens a window of its own; q, Escape or closing it ends it.\n"
         "A value it cannot use is said on standard error, and the default stands in for it.\n";
}

}  // namespace x11
