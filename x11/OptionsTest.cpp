/*
 * Checks ParseOptions, Unwrapped and Usage against what XScreenSaver hands a hack, and checks the
 * manual page and the settings-dialog description against one shared option list. Most tests loop
 * over a table of argument lists, comparing each result with a hand-built Options and the warnings
 * in CommandLine::ignored. Failing rows print their arguments with PrintToString so the row can be
 * found. SettingsDescription loads the dialog's XML in SetUp, pulls attributes out of its elements
 * with a small string scanner, and feeds every command line the dialog can build back through
 * ParseOptions.
 */
#include "x11/Options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace x11 {
namespace {

using ::testing::HasSubstr;

// Drops the warnings; tests that check them call ParseOptions directly. The vector converts
// implicitly to the span ParseOptions takes.
Options Parse(std::vector<std::string_view> arguments) { return ParseOptions(arguments).options; }

TEST(Options, DefaultsAreThoseTheWindowsSettingsDialogStartsWith) {
  const Options o = Parse({});
  EXPECT_EQ(o.file, "");
  EXPECT_EQ(o.program, "");
  EXPECT_EQ(o.font, "Sans 24");  // 24 points, as "MS Sans Serif" at height -32 and 96 dpi
  EXPECT_EQ(o.color, "#000000");
  EXPECT_EQ(o.fontColor, "#00ffff");  // aqua
  EXPECT_EQ(o.fadeDelay, 10);
  EXPECT_EQ(o.fadeStep, 50);
  EXPECT_EQ(o.lineDelay, 3);
  EXPECT_EQ(o.monitors, settings::MonitorMode::PrimaryOnly);
  EXPECT_EQ(o.order, settings::LineOrder::FileOrder);
  EXPECT_EQ(o.background, "");
  EXPECT_EQ(o.backgroundMode, TBackgroundMode::bmTiled);
  EXPECT_FALSE(o.root);
  EXPECT_FALSE(o.windowId);
  EXPECT_EQ(o.display, "");
  EXPECT_FALSE(o.help);
}

// Mixes --name value, -name value and --name=value in one line. Where a range has an edge, the
// value sits on it (fade-delay 0, fade-step 100, line-delay 65), which shows that the bounds are
// inclusive.
TEST(Options, TakesEveryOptionInEachOfXScreenSaversSpellings) {
  const Options o = Parse({"--file", "/home/a/lines.txt", "-font", "Serif Bold Italic 40", "--color=navy",
                           "--font-color", "#ff8000", "-fade-delay", "0", "--fade-step=100", "--line-delay", "65",
                           "--monitors", "own-line", "--order", "shuffled", "--background", "sky.jpg",
                           "--background-mode", "centered", "-root", "--window-id", "0x2a00007"});
  EXPECT_EQ(o.file, "/home/a/lines.txt");
  EXPECT_EQ(o.font, "Serif Bold Italic 40");
  EXPECT_EQ(o.color, "navy");
  EXPECT_EQ(o.fontColor, "#ff8000");
  EXPECT_EQ(o.fadeDelay, 0);
  EXPECT_EQ(o.fadeStep, 100);
  EXPECT_EQ(o.lineDelay, 65);
  EXPECT_EQ(o.monitors, settings::MonitorMode::OwnLine);
  EXPECT_EQ(o.order, settings::LineOrder::Shuffled);
  EXPECT_EQ(o.background, "sky.jpg");
  EXPECT_EQ(o.backgroundMode, TBackgroundMode::bmCentered);
  // Root and the window id are both kept; the parser itself does not decide between them.
  EXPECT_TRUE(o.root);
  EXPECT_EQ(o.windowId, 0x2a00007u);
}

TEST(Options, ChoicesAndWindowIds) {
  EXPECT_EQ(Parse({"--monitors", "same-line"}).monitors, settings::MonitorMode::SameLine);
  EXPECT_EQ(Parse({"--monitors", "primary"}).monitors, settings::MonitorMode::PrimaryOnly);
  EXPECT_EQ(Parse({"--background-mode", "stretched"}).backgroundMode, TBackgroundMode::bmStretched);
  EXPECT_EQ(Parse({"--background-mode", "centred"}).backgroundMode, TBackgroundMode::bmCentered);
  EXPECT_EQ(Parse({"--window-id", "44040199"}).windowId, 44040199u);
  // An upper-case 0X prefix is accepted like 0x.
  EXPECT_EQ(Parse({"--window-id", "0X2A00007"}).windowId, 0x2a00007u);
  // A file name that starts like an option is a value once an option asks for one.
  EXPECT_EQ(Parse({"--file", "--help"}).file, "--help");
  // Only the first '=' splits the name from the value, so the rest stays in the file name.
  EXPECT_EQ(Parse({"--file=a=b.txt"}).file, "a=b.txt");
  EXPECT_TRUE(Parse({"--help"}).help);
}

// What leaves nothing to run ends the program, with a message.
TEST(Options, CommandLinesThatCannotRunSayWhatIsWrong) {
  // Each case names one command line that must throw BadOption, and a piece of the message it must
  // carry.
  struct Case {
    std::vector<std::string_view> arguments;
    const char* said;
  };
  const Case cases[] = {
      {{"--window-id", "0"}, "--window-id takes a window's id"},
      {{"--window-id", "0xzz"}, "not \"0xzz\""},
      {{"--window-id", "0x"}, "not \"0x\""},
      {{"-window-id"}, "--window-id needs a value"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\"; try --help"},
      {{"-nofps"}, "unknown option \"-nofps\""},
      {{"lines.txt"}, "unexpected \"lines.txt\": options start with --"},
      {{"-"}, "unexpected \"-\""},
      {{"--root=yes"}, "--root takes no value"},
      {{"-fps=1"}, "--fps takes no value"},
  };
  for (const Case& c : cases) {
    try {
      ParseOptions(c.arguments);
      // Reached only when ParseOptions returned without throwing.
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.arguments);
    } catch (const BadOption& e) {
      // Matching a substring lets each row check just the part of the message it is about.
      EXPECT_THAT(e.what(), HasSubstr(c.said)) << ::testing::PrintToString(c.arguments);
    }
  }
}

// A value that cannot be used puts its option back at the default and is
// said; the options around it are taken.
TEST(Options, AValueThatCannotBeUsedIsIgnoredWithWhatStandsIn) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* said;
    std::function<void(Options&)> standsIn;
  };
  const auto fadeStep = [](Options& o) { o.fadeStep = 50; };
  const auto fadeDelay = [](Options& o) { o.fadeDelay = 10; };
  const auto lineDelay = [](Options& o) { o.lineDelay = 3; };
  const Case cases[] = {
      {{"--fade-step", "0"}, "--fade-step takes a whole number from 1 to 100, not \"0\"; 50 stands in", fadeStep},
      {{"--fade-step", "101"}, "from 1 to 100", fadeStep},
      {{"--fade-step", "99999999999999999999"}, "from 1 to 100", fadeStep},
      {{"--fade-delay", "65536"}, "--fade-delay takes a whole number from 0 to 65535, not \"65536\"; 10 stands in",
       fadeDelay},
      {{"--fade-delay", "-1"}, "from 0 to 65535", fadeDelay},
      {{"--line-delay", "66"}, "--line-delay takes a whole number from 0 to 65, not \"66\"; 3 stands in", lineDelay},
      {{"--line-delay", "3s"}, "not \"3s\"", lineDelay},
      {{"--line-delay", " 3"}, "not \" 3\"", lineDelay},
      {{"--line-delay", ""}, "not \"\"", lineDelay},
      {{"--monitors", "all"}, "--monitors takes one of primary, same-line, own-line, not \"all\"; primary stands in",
       [](Options& o) { o.monitors = settings::MonitorMode::PrimaryOnly; }},
      {{"--order", "random"}, "--order takes one of file, shuffled, not \"random\"; file stands in",
       [](Options& o) { o.order = settings::LineOrder::FileOrder; }},
      {{"--background-mode", "fit"}, "takes one of tiled, stretched, centred, centered, not \"fit\"; tiled stands in",
       [](Options& o) { o.backgroundMode = TBackgroundMode::bmTiled; }},
      {{"--file="}, "--file needs a value; no file stands in", [](Options& o) { o.file = ""; }},
      {{"--file"}, "--file needs a value; no file stands in", [](Options& o) { o.file = ""; }},
      {{"--program="}, "--program needs a value; no program stands in", [](Options& o) { o.program = ""; }},
      {{"--font", ""}, "--font needs a value; \"Sans 24\" stands in", [](Options& o) { o.font = "Sans 24"; }},
      {{"--color="}, "--color needs a value; #000000 stands in", [](Options& o) { o.color = "#000000"; }},
      {{"--background="}, "--background needs a value; no picture stands in",
       [](Options& o) { o.background = ""; }},
      {{"-display", ""}, "--display needs a value; $DISPLAY stands in", [](Options& o) { o.display = ""; }},
      {{"-visual"}, "--visual needs a value; the window's own stands in", [](Options&) {}},
  };
  const std::vector<std::string_view> taken = {
      "--line-delay", "7",         "--fade-step", "70",      "--fade-delay", "9",        "--file",
      "a.txt",        "--color",   "navy",        "--font",  "Serif 9",      "--order",  "shuffled",
      "--monitors",   "own-line",  "--background", "b.png", "--background-mode", "centred", "--display", ":3"};
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments = taken;
    // The bad arguments go last, so a lone --file or -visual really has no value after it.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line = ParseOptions(arguments);
    Options expected = Parse(taken);
    c.standsIn(expected);
    EXPECT_EQ(line.options, expected) << ::testing::PrintToString(c.arguments);
    // Exactly one warning: the bad value's, with none from the program-over-file rule.
    ASSERT_EQ(line.ignored.size(), 1u) << ::testing::PrintToString(c.arguments);
    EXPECT_THAT(line.ignored[0], HasSubstr(c.said));
  }
}

// A program's output wins over a file, whichever is given first (XScreenSaver's
// settings write both in one order), and the file left aside is said.
TEST(Options, AProgramWinsOverAFileGivenBeforeOrAfter) {
  // The warning ParseOptions adds when it clears the file.
  const std::string_view aside = "--file \"a.txt\" is left aside: --program gives the text";
  const struct {
    std::vector<std::string_view> arguments;
    std::string_view file;
    std::string_view program;
    std::vector<std::string_view> ignored;
  } cases[] = {
      {{"--file", "a.txt", "--program", "fortune -s"}, "", "fortune -s", {aside}},
      {{"-program=fortune -s", "-file", "a.txt"}, "", "fortune -s", {aside}},
      {{"--program", "fortune -s"}, "", "fortune -s", {}},
      // A program that cannot be used leaves the file.
      {{"--file", "a.txt", "--program", ""}, "a.txt", "", {"--program needs a value; no program stands in"}},
  };
  // Comparing ignored as a whole also checks that a program alone adds no warning, and that an
  // unusable program leaves the file with only its own warning.
  for (const auto& c : cases) {
    const CommandLine line = ParseOptions(c.arguments);
    EXPECT_EQ(line.options.file, c.file) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(line.options.program, c.program) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(std::vector<std::string_view>(line.ignored.begin(), line.ignored.end()), c.ignored)
        << ::testing::PrintToString(c.arguments);
  }
}

// The options every XScreenSaver hack takes, with one dash or two: each is
// taken, and those that mean something here set it.
TEST(Options, TheOptionsEveryHackTakes) {
  // sets turns a default Options into what the switch alone should give; an empty lambda means the
  // switch changes nothing.
  struct Case {
    std::vector<std::string_view> arguments;
    std::function<void(Options&)> sets;
  };
  // Paired switches show that the later one wins because both set the same field; the fps,
  // install, visual and mono switches are accepted and leave Options untouched.
  const Case cases[] = {
      {{"-root"}, [](Options& o) { o.root = true; }},
      {{"--root"}, [](Options& o) { o.root = true; }},
      {{"-window"}, [](Options&) {}},
      {{"--drift"}, [](Options& o) { o.drift = true; }},
      {{"-drift"}, [](Options& o) { o.drift = true; }},
      {{"--drift", "--no-drift"}, [](Options&) {}},  // the later one wins
      {{"--no-drift", "-drift"}, [](Options& o) { o.drift = true; }},
      {{"-root", "--window"}, [](Options&) {}},  // the later one wins, as for any hack
      {{"--window", "-root"}, [](Options& o) { o.root = true; }},
      {{"-window-id", "0x2a00007"}, [](Options& o) { o.windowId = 0x2a00007; }},
      {{"--window-id=44040199"}, [](Options& o) { o.windowId = 44040199; }},
      {{"-display", ":7"}, [](Options& o) { o.display = ":7"; }},
      {{"--display=otherhost:0.1"}, [](Options& o) { o.display = "otherhost:0.1"; }},
      {{"-fps"}, [](Options&) {}},
      {{"--fps"}, [](Options&) {}},
      {{"-no-fps"}, [](Options&) {}},
      {{"--no-fps"}, [](Options&) {}},
      {{"-install"}, [](Options&) {}},
      {{"--noinstall"}, [](Options&) {}},
      {{"-visual", "TrueColor"}, [](Options&) {}},
      {{"--visual=0x21"}, [](Options&) {}},
      {{"-mono"}, [](Options&) {}},
      {{"--mono"}, [](Options&) {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments = c.arguments;
    // --file gives each line a source, so expected starts from Options{} with only that file set.
    arguments.insert(arguments.end(), {"--file", "lines.txt"});
    Options expected;
    expected.file = "lines.txt";
    c.sets(expected);
    const CommandLine line = ParseOptions(arguments);
    EXPECT_EQ(line.options, expected) << ::testing::PrintToString(c.arguments);
    // No warning either: each switch here is taken, not stood in for.
    EXPECT_TRUE(line.ignored.empty()) << ::testing::PrintToString(c.arguments);
  }
}

// Values as XScreenSaver hands them over after its settings wrapped them:
// the whitespace of the wrap stands for one space; plain spaces stay.
TEST(Options, WrappedValuesAreTakenAsMeant) {
  // A run of whitespace that holds a tab or line break becomes one space, wherever it sits; a run
  // of plain spaces stays, so "Sans  28" keeps both spaces and the empty text stays empty.
  const struct {
    std::string_view given;
    std::string_view meant;
  } cases[] = {
      {"dark\t      \t\t\t\t  slate blue", "dark slate blue"},
      {"dark\t      \n\t\t\t\t  slate blue", "dark slate blue"},
      {"dark \n  slate blue", "dark slate blue"},
      {"Sans\tBold 28", "Sans Bold 28"},
      {"Sans  28", "Sans  28"},
      {"navy", "navy"},
      {"", ""},
      {"\t navy \n", " navy "},
  };
  for (const auto& c : cases) EXPECT_EQ(Unwrapped(c.given), c.meant) << ::testing::PrintToString(c.given);

  // The non-path options come out unwrapped; --file and --background keep their tabs.
  const Options o = Parse({"--color", "dark\t      \t\t\t\t  slate blue", "--font-color", "light\t\n\t  sea green",
                           "--font", "DejaVu\t \n\t\tSans Bold 20",
                           "--file", "/home/me/My\t \t\tTexts/lines.txt", "--background", "/home/me/My\tSky.png"});
  // Only the run with the tab and line break shrinks; the double space before "computers" stays.
  EXPECT_EQ(Parse({"--program", "fortune\t \n\t\t  -s  computers"}).program, "fortune -s  computers");
  EXPECT_EQ(o.color, "dark slate blue");
  EXPECT_EQ(o.fontColor, "light sea green");
  EXPECT_EQ(o.font, "DejaVu Sans Bold 20");
  // Paths as given: the reading tries them so first, then unwrapped.
  EXPECT_EQ(o.file, "/home/me/My\t \t\tTexts/lines.txt");
  EXPECT_EQ(o.background, "/home/me/My\tSky.png");
}

// Every option the program takes, as --help and the manual page name it.
constexpr const char* kEveryOption[] = {
    "--file",      "--program",    "--font",       "--color",      "--font-color", "--fade-delay", "--fade-step",
    "--line-delay", "--monitors",  "--order",      "--background", "--background-mode", "--root",
    "--window",    "--window-id",  "--display",    "--fps",        "--no-fps",     "--install",
    "--noinstall", "--visual",     "--mono",       "--help",       "--drift",      "--no-drift"};

// Whether `text` holds `name` whole: not as the start of a longer name
// (--window of --window-id). `dash` is how the text writes a dash.
bool NamesWhole(std::string_view text, const std::string& option, std::string_view dash = "-") {
  // Writes the option as the text does, replacing each '-' with dash, e.g. --window becomes
  // \-\-window for roff.
  std::string name;
  for (const char c : option) name += c == '-' ? std::string(dash) : std::string(1, c);
  // Tries every occurrence, since an earlier one may be the start of a longer name.
  for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const std::string_view after = text.substr(at + name.size());
    // An occurrence counts when it ends the text or is followed by neither a letter, a digit nor a
    // dash: "--window" followed by "-id" fails, "--window" followed by a space passes.
    if (after.empty() || (!std::isalnum(static_cast<unsigned char>(after[0])) && !after.starts_with(dash)))
      return true;
  }
  return false;
}

TEST(Options, UsageNamesEveryOptionAndItsDefault) {
  const std::string usage = Usage();
  // Each option must appear whole. The two literal defaults check that Usage builds its text from
  // the Options defaults, with the font quoted.
  for (const char* option : kEveryOption) EXPECT_TRUE(NamesWhole(usage, option)) << option;
  EXPECT_THAT(usage, HasSubstr("(default \"Sans 24\")"));
  EXPECT_THAT(usage, HasSubstr("1 to 100 (default 50)"));
}

// The manual page has an entry for each option: a line of its own in bold,
// where roff writes each - as \-.
TEST(Options, TheManualPageSaysEveryOption) {
  // A file that cannot be opened reads as no lines, so the ASSERT below stops the test with one
  // clear failure.
  std::ifstream in(GLIMMERLINE_MAN);
  std::vector<std::string> entries;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(".B")) entries.push_back(line);
  ASSERT_FALSE(entries.empty());
  // Every option must have a bold line naming it whole, with each dash written as \-.
  for (const char* option : kEveryOption)
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [&](const std::string& entry) { return NamesWhole(entry, option, "\\-"); }))
        << option;
}

// The description XScreenSaver's settings dialog builds its page from: every
// command line it can make is one the program takes, with the same defaults.
class SettingsDescription : public ::testing::Test {
protected:
  // Reads the whole file into xml_; an empty result fails here so the tests below do not pass on
  // nothing.
  void SetUp() override {
    std::ifstream in(GLIMMERLINE_XML);
    std::ostringstream text;
    text << in.rdbuf();
    xml_ = text.str();
    ASSERT_FALSE(xml_.empty());
  }

  // Every element of `kind` (written <kind ... />) as its attributes.
  std::vector<std::map<std::string, std::string>> Elements(const std::string& kind) const {
    std::vector<std::map<std::string, std::string>> elements;
    // Steps through each "<kind" in the text, including those inside longer element names, which
    // the next check drops.
    for (std::size_t at = xml_.find("<" + kind); at != std::string::npos; at = xml_.find("<" + kind, at + 1)) {
      const std::size_t after = at + 1 + kind.size();
      // Requires whitespace after the name, so a longer element name that starts the same way is
      // skipped, and so is a tag with no attributes.
      if (after >= xml_.size() || !std::isspace(static_cast<unsigned char>(xml_[after]))) continue;
      // The body runs to the next "/>", so this works only on self-closing elements.
      const std::string body = xml_.substr(after, xml_.find("/>", after) - after);
      std::map<std::string, std::string> attributes;
      // Each attribute is found by its =" pair; the name is found by walking back to the preceding
      // whitespace, and the value runs to the next quote.
      for (std::size_t eq = body.find("=\""); eq != std::string::npos; eq = body.find("=\"", eq + 2)) {
        std::size_t name = eq;
        while (name > 0 && !std::isspace(static_cast<unsigned char>(body[name - 1]))) --name;
        const std::size_t end = body.find('"', eq + 2);
        attributes[body.substr(name, eq - name)] = body.substr(eq + 2, end - eq - 2);
        // Continuing from the closing quote keeps an =" inside a value from being taken as another
        // attribute.
        eq = end;
      }
      elements.push_back(attributes);
    }
    return elements;
  }

  // "--x %" with `value` for the %, as separate arguments.
  static CommandLine LineWith(const std::string& arg, const std::string& value) {
    // The arg attribute must read exactly "--x %"; the name is everything before the first space.
    const std::string name = arg.substr(0, arg.find(' '));
    EXPECT_EQ(arg, name + " %");
    const std::vector<std::string_view> arguments = {name, value};
    return ParseOptions(arguments);
  }
  // The options, when the value is taken.
  static Options WithValue(const std::string& arg, const std::string& value) {
    const CommandLine line = LineWith(arg, value);
    // A value that is taken leaves no warning; any warning means the dialog offers something the
    // program would replace.
    EXPECT_EQ(line.ignored, std::vector<std::string>{}) << arg << ' ' << value;
    return line.options;
  }

  std::string xml_;
};

TEST_F(SettingsDescription, EveryNumberSpansTheOptionsWholeRangeWithTheSameDefault) {
  // The dialog offers exactly what the option takes: no less, or a value
  // the program takes (written by hand) would show clamped in the dialog.
  const std::map<std::string, std::pair<int, int>> ranges = {
      {"--fade-delay %", {0, kMostFadeDelay}}, {"--fade-step %", {1, 100}}, {"--line-delay %", {0, kMostLineDelay}}};
  const auto numbers = Elements("number");
  // The dialog has exactly the three number options the map lists, no more.
  ASSERT_EQ(numbers.size(), ranges.size());
  for (const auto& n : numbers) {
    const std::string& arg = n.at("arg");
    ASSERT_TRUE(ranges.contains(arg)) << arg;
    // The dialog's default, parsed, must give Options{}, so it equals the program's default.
    EXPECT_EQ(WithValue(arg, n.at("default")), Options{}) << arg;
    EXPECT_EQ(n.at("low"), std::to_string(ranges.at(arg).first)) << arg;
    EXPECT_EQ(n.at("high"), std::to_string(ranges.at(arg).second)) << arg;
    // Both ends of the dialog's range are accepted without a warning.
    EXPECT_EQ(LineWith(arg, n.at("low")).ignored, std::vector<std::string>{}) << arg;
    EXPECT_EQ(LineWith(arg, n.at("high")).ignored, std::vector<std::string>{}) << arg;
  }
}

TEST_F(SettingsDescription, EveryChoiceIsTakenAndTheFirstIsTheDefault) {
  std::set<std::string> switches;
  // Options with an arg-set are the non-default entries of the select lists; each one's words are
  // split on whitespace and parsed as separate arguments.
  for (const auto& option : Elements("option")) {
    if (!option.contains("arg-set")) continue;  // the default of its list
    std::vector<std::string> words;
    std::istringstream split(option.at("arg-set"));
    for (std::string w; split >> w;) words.push_back(w);
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    // Each non-default choice must change Options; a choice equal to the default would hide a
    // parsing slip.
    EXPECT_NE(ParseOptions(arguments).options, Options{}) << option.at("arg-set");
    switches.insert(words.front());
  }
  // Exactly these three switches build the choice lists.
  EXPECT_EQ(switches, (std::set<std::string>{"--background-mode", "--monitors", "--order"}));
  // The first of each list sets nothing: the program's default.
  for (const char* list : {"backgroundmode", "monitors", "order"}) {
    // Finds each list by its id and then its first option; that option must carry no arg-set, so
    // choosing it passes nothing and the program's default applies.
    const std::size_t at = xml_.find(std::string("<select id=\"") + list + "\">");
    ASSERT_NE(at, std::string::npos) << list;
    const std::size_t first = xml_.find("<option", at);
    EXPECT_EQ(xml_.substr(first, xml_.find("/>", first) - first).find("arg-set"), std::string::npos) << list;
  }
}

TEST_F(SettingsDescription, EveryBooleanSetsWhatTheProgramDoesNotByDefault) {
  std::set<std::string> switches;
  for (const auto& b : Elements("boolean")) {
    // An unticked box passes nothing, so the box's switch must be the one that differs from the
    // default.
    ASSERT_TRUE(b.contains("arg-set")) << "a box ticked adds its switch; unticked, the default";
    const std::vector<std::string_view> arguments = {b.at("arg-set")};
    // The switch is passed as a single argument, so its arg-set must be one word.
    EXPECT_NE(ParseOptions(arguments).options, Options{}) << b.at("arg-set");
    switches.insert(b.at("arg-set"));
  }
  // --drift is the only boolean; leaving it unticked keeps the program's default, which has no
  // drift.
  EXPECT_EQ(switches, (std::set<std::string>{"--drift"}));
}

TEST_F(SettingsDescription, TextsFilesAndTheCommandAreTaken) {
  std::set<std::string> switches;
  // File pickers and text fields both carry an "--x %" arg and are checked alike.
  for (const char* kind : {"file", "string"})
    for (const auto& e : Elements(kind)) {
      const std::string& arg = e.at("arg");
      // "#123456" is a value every such option keeps as is: the colours accept it, and the others
      // store any non-empty text.
      EXPECT_NE(WithValue(arg, "#123456"), Options{}) << arg;
      switches.insert(arg.substr(0, arg.find(' ')));
    }
  EXPECT_EQ(switches,
            (std::set<std::string>{"--file", "--program", "--font", "--color", "--font-color", "--background"}));
  const auto command = Elements("command");
  ASSERT_EQ(command.size(), 1u);
  // The single command element's arg is passed as one argument and must parse to a line that sets
  // root.
  EXPECT_TRUE(Parse({command[0].at("arg")}).root);
}

}  // namespace
}  // namespace x11
