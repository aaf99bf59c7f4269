#include "x11/Options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace x11 {
namespace {

using ::testing::HasSubstr;

Options Parse(std::vector<std::string_view> arguments) { return ParseOptions(arguments); }

TEST(Options, DefaultsAreThoseTheWindowsSettingsDialogStartsWith) {
  const Options o = Parse({});
  EXPECT_EQ(o.file, "");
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
  EXPECT_FALSE(o.help);
}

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
  EXPECT_TRUE(o.root);
  EXPECT_EQ(o.windowId, 0x2a00007u);
}

TEST(Options, ChoicesAndWindowIds) {
  EXPECT_EQ(Parse({"--monitors", "same-line"}).monitors, settings::MonitorMode::SameLine);
  EXPECT_EQ(Parse({"--monitors", "primary"}).monitors, settings::MonitorMode::PrimaryOnly);
  EXPECT_EQ(Parse({"--background-mode", "stretched"}).backgroundMode, TBackgroundMode::bmStretched);
  EXPECT_EQ(Parse({"--background-mode", "centred"}).backgroundMode, TBackgroundMode::bmCentered);
  EXPECT_EQ(Parse({"--window-id", "44040199"}).windowId, 44040199u);
  EXPECT_EQ(Parse({"--window-id", "0X2A00007"}).windowId, 0x2a00007u);
  // A file name that starts like an option is a value once an option asks for one.
  EXPECT_EQ(Parse({"--file", "--help"}).file, "--help");
  EXPECT_EQ(Parse({"--file=a=b.txt"}).file, "a=b.txt");
  EXPECT_TRUE(Parse({"--help"}).help);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* said;
  };
  const Case cases[] = {
      {{"--fade-step", "0"}, "--fade-step takes a whole number from 1 to 100, not \"0\""},
      {{"--fade-step", "101"}, "from 1 to 100"},
      {{"--fade-delay", "65536"}, "--fade-delay takes a whole number from 0 to 65535"},
      {{"--fade-delay", "-1"}, "from 0 to 65535"},
      {{"--line-delay", "66"}, "--line-delay takes a whole number from 0 to 65, not \"66\""},
      {{"--line-delay", "3s"}, "not \"3s\""},
      {{"--line-delay", " 3"}, "not \" 3\""},
      {{"--line-delay", ""}, "not \"\""},
      {{"--fade-step", "99999999999999999999"}, "from 1 to 100"},
      {{"--monitors", "all"}, "--monitors takes one of primary, same-line, own-line, not \"all\""},
      {{"--order", "random"}, "--order takes one of file, shuffled"},
      {{"--background-mode", "fit"}, "--background-mode takes one of tiled, stretched, centred, centered"},
      {{"--window-id", "0"}, "--window-id takes a window's id"},
      {{"--window-id", "0xzz"}, "not \"0xzz\""},
      {{"--window-id", "0x"}, "not \"0x\""},
      {{"--file"}, "--file needs a value"},
      {{"--file="}, "--file needs a value"},
      {{"--font", ""}, "--font needs a value"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\"; try --help"},
      {{"lines.txt"}, "unexpected \"lines.txt\": options start with --"},
      {{"-"}, "unexpected \"-\""},
      {{"--root=yes"}, "--root takes no value"},
  };
  for (const Case& c : cases) {
    try {
      Parse(c.arguments);
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.arguments);
    } catch (const BadOption& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.said)) << ::testing::PrintToString(c.arguments);
    }
  }
}

TEST(Options, UsageNamesEveryOptionAndItsDefault) {
  const std::string usage = Usage();
  for (const char* option : {"--file", "--font", "--color", "--font-color", "--fade-delay", "--fade-step",
                             "--line-delay", "--monitors", "--order", "--background ", "--background-mode",
                             "--root", "--window-id", "--help"})
    EXPECT_THAT(usage, HasSubstr(option));
  EXPECT_THAT(usage, HasSubstr("(default \"Sans 24\")"));
  EXPECT_THAT(usage, HasSubstr("1 to 100 (default 50)"));
}

// The description XScreenSaver's settings dialog builds its page from: every
// command line it can make is one the program takes, with the same defaults.
class SettingsDescription : public ::testing::Test {
protected:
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
    for (std::size_t at = xml_.find("<" + kind); at != std::string::npos; at = xml_.find("<" + kind, at + 1)) {
      const std::size_t after = at + 1 + kind.size();
      if (after >= xml_.size() || !std::isspace(static_cast<unsigned char>(xml_[after]))) continue;
      const std::string body = xml_.substr(after, xml_.find("/>", after) - after);
      std::map<std::string, std::string> attributes;
      for (std::size_t eq = body.find("=\""); eq != std::string::npos; eq = body.find("=\"", eq + 2)) {
        std::size_t name = eq;
        while (name > 0 && !std::isspace(static_cast<unsigned char>(body[name - 1]))) --name;
        const std::size_t end = body.find('"', eq + 2);
        attributes[body.substr(name, eq - name)] = body.substr(eq + 2, end - eq - 2);
        eq = end;
      }
      elements.push_back(attributes);
    }
    return elements;
  }

  // "--x %" with `value` for the %, as separate arguments.
  static Options WithValue(const std::string& arg, const std::string& value) {
    const std::string name = arg.substr(0, arg.find(' '));
    EXPECT_EQ(arg, name + " %");
    return Parse({name, value});
  }

  std::string xml_;
};

TEST_F(SettingsDescription, EveryNumberIsTakenAcrossItsRangeWithTheSameDefault) {
  const auto numbers = Elements("number");
  ASSERT_EQ(numbers.size(), 3u);
  for (const auto& n : numbers) {
    const std::string& arg = n.at("arg");
    EXPECT_EQ(WithValue(arg, n.at("default")), Options{}) << arg;
    EXPECT_NO_THROW(WithValue(arg, n.at("low"))) << arg;
    EXPECT_NO_THROW(WithValue(arg, n.at("high"))) << arg;
  }
}

TEST_F(SettingsDescription, EveryChoiceIsTakenAndTheFirstIsTheDefault) {
  std::set<std::string> switches;
  for (const auto& option : Elements("option")) {
    if (!option.contains("arg-set")) continue;  // the default of its list
    std::vector<std::string> words;
    std::istringstream split(option.at("arg-set"));
    for (std::string w; split >> w;) words.push_back(w);
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    EXPECT_NE(ParseOptions(arguments), Options{}) << option.at("arg-set");
    switches.insert(words.front());
  }
  EXPECT_EQ(switches, (std::set<std::string>{"--background-mode", "--monitors", "--order"}));
  // The first of each list sets nothing: the program's default.
  for (const char* list : {"backgroundmode", "monitors", "order"}) {
    const std::size_t at = xml_.find(std::string("<select id=\"") + list + "\">");
    ASSERT_NE(at, std::string::npos) << list;
    const std::size_t first = xml_.find("<option", at);
    EXPECT_EQ(xml_.substr(first, xml_.find("/>", first) - first).find("arg-set"), std::string::npos) << list;
  }
}

TEST_F(SettingsDescription, TextsFilesAndTheCommandAreTaken) {
  std::set<std::string> switches;
  for (const char* kind : {"file", "string"})
    for (const auto& e : Elements(kind)) {
      const std::string& arg = e.at("arg");
      EXPECT_NE(WithValue(arg, "#123456"), Options{}) << arg;
      switches.insert(arg.substr(0, arg.find(' ')));
    }
  EXPECT_EQ(switches, (std::set<std::string>{"--file", "--font", "--color", "--font-color", "--background"}));
  const auto command = Elements("command");
  ASSERT_EQ(command.size(), 1u);
  EXPECT_TRUE(Parse({command[0].at("arg")}).root);
}

}  // namespace
}  // namespace x11
