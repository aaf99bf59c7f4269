#include "x11/Options.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <vector>

namespace x11 {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A whole number in `low`..`high`, written in decimal with nothing around it.
int NumberIn(std::string_view option, std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw BadOption("--" + std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not " + Quoted(text));
  return value;
}

unsigned long WindowIdOf(std::string_view text) {
  if (const std::optional<unsigned long> id = ParseWindowId(text)) return *id;
  throw BadOption("--window-id takes a window's id (like 0x2a00007 or 44040199), not " + Quoted(text));
}

template <class Value>
struct Choice {
  std::string_view name;
  Value value;
};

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
constexpr Choice<TBackgroundMode> kPictureChoices[] = {
    {"tiled", TBackgroundMode::bmTiled},
    {"stretched", TBackgroundMode::bmStretched},
    {"centred", TBackgroundMode::bmCentered},
    {"centered", TBackgroundMode::bmCentered},
};

std::string NonEmpty(std::string_view option, std::string_view text) {
  if (text.empty()) throw BadOption("--" + std::string(option) + " needs a value");
  return std::string(text);
}

struct ValueOption {
  std::string_view name;
  std::function<void(Options&, std::string_view option, std::string_view value)> take;
};

std::vector<ValueOption> ValueOptions() {
  return {
      {"file", [](Options& o, auto n, auto v) { o.file = NonEmpty(n, v); }},
      {"font", [](Options& o, auto n, auto v) { o.font = NonEmpty(n, v); }},
      {"color", [](Options& o, auto n, auto v) { o.color = NonEmpty(n, v); }},
      {"font-color", [](Options& o, auto n, auto v) { o.fontColor = NonEmpty(n, v); }},
      {"fade-delay", [](Options& o, auto n, auto v) { o.fadeDelay = NumberIn(n, v, 0, kMostFadeDelay); }},
      {"fade-step", [](Options& o, auto n, auto v) { o.fadeStep = NumberIn(n, v, 1, 100); }},
      {"line-delay", [](Options& o, auto n, auto v) { o.lineDelay = NumberIn(n, v, 0, kMostLineDelay); }},
      {"monitors", [](Options& o, auto n, auto v) { o.monitors = ChoiceOf(n, v, kMonitorChoices); }},
      {"order", [](Options& o, auto n, auto v) { o.order = ChoiceOf(n, v, kOrderChoices); }},
      {"background", [](Options& o, auto n, auto v) { o.background = NonEmpty(n, v); }},
      {"background-mode", [](Options& o, auto n, auto v) { o.backgroundMode = ChoiceOf(n, v, kPictureChoices); }},
      {"window-id", [](Options& o, auto, auto v) { o.windowId = WindowIdOf(v); }},
  };
}

}  // namespace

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

Options ParseOptions(std::span<const std::string_view> arguments) {
  const std::vector<ValueOption> valueOptions = ValueOptions();
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // XScreenSaver's hacks take -name and --name alike.
    std::string_view name = argument;
    if (name.starts_with("--"))
      name.remove_prefix(2);
    else if (name.starts_with("-") && name.size() > 1)
      name.remove_prefix(1);
    else
      throw BadOption("unexpected " + Quoted(argument) + ": options start with --; try --help");
    std::optional<std::string_view> inlineValue;
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "root" || name == "help") {
      if (inlineValue) throw BadOption("--" + std::string(name) + " takes no value");
      (name == "root" ? options.root : options.help) = true;
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& o : valueOptions)
      if (o.name == name) option = &o;
    if (!option) throw BadOption("unknown option " + Quoted(argument) + "; try --help");
    if (!inlineValue) {
      if (i + 1 >= arguments.size()) throw BadOption("--" + std::string(name) + " needs a value");
      inlineValue = arguments[++i];
    }
    option->take(options, name, *inlineValue);
  }
  return options;
}

std::string Usage() {
  const Options d;
  return "Usage: glimmerline [options]\n"
         "Shows the lines of a text file one at a time and cross-fades from each to the next.\n"
         "\n"
         "  --file FILE             the text file to show\n"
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
         "  --background PICTURE    a picture (PNG, JPEG, ...) under the text on every monitor\n"
         "  --background-mode MODE  tiled, stretched or centred (default tiled)\n"
         "  --root                  draw in the window $XSCREENSAVER_WINDOW names, or the root window\n"
         "  --window-id ID          draw in the window with this id\n"
         "  --help                  print this and end\n"
         "\n"
         "With neither --root nor --window-id it opens a window of its own; q, Escape or closing it ends it.\n";
}

}  // namespace x11
