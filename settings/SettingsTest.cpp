/*
 * Tests the reading and writing order, the policy layering and the number conversions of
 * Settings.h without the registry. FakeRegistry holds a key in a map and follows the registry
 * accessor's rules: missing text reads as empty, a missing number throws, and a value of the other
 * type throws either way. Recorder logs each value handed over as "Name=value" in call order, so
 * the tests compare whole sequences and see both which values came and where the read stopped.
 * CompleteKey gives a key where every value is present with the right type.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace settings {
namespace {

// An in-memory key with the registry accessor's strict read rules.
class FakeRegistry {
public:
  // Stands for any third registry type, so a value can be wrong for both reads at once.
  struct Other {};  // a value of some type that is neither text nor DWORD
  using Value = std::variant<std::string, std::int32_t, Other>;

  std::string ReadString(const std::string& name) const {
    auto it = values.find(name);
    // A missing text value is empty, not a failure.
    if (it == values.end()) return {};
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    throw std::runtime_error("not text: " + name);
  }
  std::int32_t ReadInteger(const std::string& name) const {
    auto it = values.find(name);
    // A missing number throws, unlike missing text, so it stops a chain.
    if (it == values.end()) throw std::runtime_error("absent: " + name);
    if (auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
    throw std::runtime_error("not a DWORD: " + name);
  }
  // Any number other than 0 is true here; ReadDrift is stricter.
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
  void WriteString(const std::string& name, const std::string& v) { Write(name, v); }
  void WriteInteger(const std::string& name, std::int32_t v) { Write(name, v); }
  void WriteBool(const std::string& name, bool v) { Write(name, std::int32_t{v ? 1 : 0}); }

  std::map<std::string, Value> values;
  std::vector<std::string> writes;
  // The name whose write throws before it is recorded, to show where WriteValues stops.
  std::string failWriteOf;

private:
  void Write(const std::string& name, Value v) {
    if (name == failWriteOf) throw std::runtime_error("refused");
    // Only writes that succeed are listed, in the order made.
    writes.push_back(name);
    values[name] = std::move(v);
  }
};

// Writes down every value handed over, in order.
class Recorder : public SaverSettingsReceiver {
public:
  // Bools go through to_string and so appear as 0 or 1.
  void Filename(const std::string& v) override { Add("Filename=" + v); }
  void Color(std::int32_t v) override { Add("Color=" + std::to_string(v)); }
  void FontName(const std::string& v) override { Add("FontName=" + v); }
  void FontBold(bool v) override { Add("FontBold=" + std::to_string(v)); }
  void FontColor(std::int32_t v) override { Add("FontColor=" + std::to_string(v)); }
  void FontItalic(bool v) override { Add("FontItalic=" + std::to_string(v)); }
  void FontSize(std::int32_t v) override { Add("FontSize=" + std::to_string(v)); }
  void FadeDelay(std::int32_t v) override { Add("FadeDelay=" + std::to_string(v)); }
  void FadeStep(std::int32_t v) override { Add("FadeStep=" + std::to_string(v)); }
  void LineDelay(std::int32_t v) override { Add("LineDelay=" + std::to_string(v)); }
  void Monitors(MonitorMode v) override { Add("Monitors=" + std::to_string(static_cast<int>(v))); }
  void Order(LineOrder v) override { Add("Order=" + std::to_string(static_cast<int>(v))); }
  void Drift(bool v) override { Add("Drift=" + std::to_string(v)); }
  void LineIndex(std::int32_t v) override { Add("LineIndex=" + std::to_string(v)); }
  void ShufflePass(std::uint32_t v) override { Add("ShufflePass=" + std::to_string(v)); }
  std::vector<std::string> got;

private:
  void Add(std::string s) { got.push_back(std::move(s)); }
};

FakeRegistry CompleteKey() {
  FakeRegistry reg;
  // Values chosen to tell apart: FontBold 0 and FontItalic 1, Monitors 2 (OwnLine), Order 1
  // (Shuffled), Drift 1, LineIndex 3; no file is noted for the place and no pass is stored.
  reg.values = {{kFilename, std::string("C:\\t.txt")}, {kColor, 255},      {kFontName, std::string("Arial")},
                {kFontBold, 0},                         {kFontColor, 65280}, {kFontItalic, 1},
                {kFontSize, 30},                        {kFadeDelay, 20},    {kFadeStep, 5},
                {kLineDelay, 4},                        {kLineIndex, 3},     {kMonitors, 2},
                {kOrder, 1},                            {kDrift, 1}};
  return reg;
}

// The values of the chain that stops at a failure, in reading order.
const std::vector<std::string> kChain = {"Filename=C:\\t.txt", "Color=255",    "FontName=Arial", "FontBold=0",
                                       "FontColor=65280",    "FontItalic=1", "FontSize=30",    "FadeDelay=20",
                                       "FadeStep=5",         "LineDelay=4"};

std::vector<std::string> Then(std::vector<std::string> first, std::initializer_list<std::string> more) {
  first.insert(first.end(), more);
  return first;
}

TEST(ReadValuesTest, ReadsEveryValueInOrder) {
  FakeRegistry reg = CompleteKey();
  Recorder saver;
  EXPECT_TRUE(ReadValues(reg, saver));
  // Monitors, Order and Drift follow the chain, and the saver's LineIndex comes last.
  EXPECT_EQ(saver.got, Then(kChain, {"Monitors=2", "Order=1", "Drift=1", "LineIndex=3"}));

  Recorder dialog;
  // The cast picks the dialog's overload, which has no LineIndex to hand over.
  EXPECT_TRUE(ReadValues(reg, static_cast<SettingsReceiver&>(dialog)));
  EXPECT_EQ(dialog.got, Then(kChain, {"Monitors=2", "Order=1", "Drift=1"})) << "the dialog never reads LineIndex";

  // The pass of a shuffled order comes with the line index; one of another
  // type is as good as none.
  reg.values[kShufflePass] = static_cast<std::int32_t>(0x80000001u);
  Recorder withPass;
  EXPECT_TRUE(ReadValues(reg, withPass));
  EXPECT_EQ(withPass.got, Then(kChain, {"Monitors=2", "Order=1", "Drift=1", "LineIndex=3", "ShufflePass=2147483649"}));
  // A text pass is skipped without failing the read, so the sequence equals the one without a
  // pass.
  reg.values[kShufflePass] = std::string("7");
  Recorder wrongType;
  EXPECT_TRUE(ReadValues(reg, wrongType));
  EXPECT_EQ(wrongType.got, saver.got);
}

// Every value in reading order, and how many values come before it.
class StopAtValueTest : public testing::TestWithParam<int> {};

// The parameter is the index into names; that value is replaced once by a third type and once by
// the other of text and number.
TEST_P(StopAtValueTest, AWrongTypeStopsTheReadAtThatValue) {
  const char* names[] = {kFilename, kColor,    kFontName, kFontBold,  kFontColor, kFontItalic,
                         kFontSize, kFadeDelay, kFadeStep, kLineDelay, kLineIndex};
  const int at = GetParam();
  const std::string name = names[at];
  const bool text = name == kFilename || name == kFontName;
  for (FakeRegistry::Value wrong : {FakeRegistry::Value{FakeRegistry::Other{}},
                                    text ? FakeRegistry::Value{7} : FakeRegistry::Value{std::string("7")}}) {
    FakeRegistry reg = CompleteKey();
    reg.values[name] = wrong;
    Recorder r;
    EXPECT_FALSE(ReadValues(reg, r)) << name;
    // Monitors and Order are no part of the chain: they are read whatever stopped it.
    std::vector<std::string> expected(kChain.begin(), kChain.begin() + std::min(at, static_cast<int>(kChain.size())));
    // The values read apart still come after a stop; LineIndex never appears, as either the chain
    // stopped before it or it was the bad value.
    expected.push_back("Monitors=2");
    expected.push_back("Order=1");
    expected.push_back("Drift=1");
    EXPECT_EQ(r.got, expected) << name;
  }
}

// 0 to 10, one case for each of the eleven names.
INSTANTIATE_TEST_SUITE_P(EveryValue, StopAtValueTest, testing::Range(0, 11));

TEST(ReadValuesTest, MissingOrEmptyTextIsNoFailure) {
  for (bool empty : {false, true}) {
    FakeRegistry reg = CompleteKey();
    // A missing Filename is handed over as empty, matching ReadString.
    reg.values.erase(kFilename);
    if (empty)
      reg.values[kFontName] = std::string();
    else
      reg.values.erase(kFontName);
    Recorder r;
    EXPECT_TRUE(ReadValues(reg, r));
    std::vector<std::string> expected = Then(kChain, {"Monitors=2", "Order=1", "Drift=1", "LineIndex=3"});
    expected[0] = "Filename=";
    // Index 2 is FontName: missing or empty, it is not handed over at all.
    expected.erase(expected.begin() + 2);  // an empty face leaves the font as it was
    EXPECT_EQ(r.got, expected);
  }
}

TEST(ReadValuesTest, AnEmptyKeyGivesOnlyTheEmptyFileName) {
  FakeRegistry reg;
  Recorder r;
  // Filename reads as empty, then the missing Color throws, so the read fails after one value of
  // the chain.
  EXPECT_FALSE(ReadValues(reg, r));
  EXPECT_EQ(r.got, (std::vector<std::string>{"Filename=", "Monitors=0", "Order=0", "Drift=0"}));
}

// Monitors reads as the primary alone unless it names a mode, Order as the
// file's order unless it is 1; neither ever fails.
TEST(ReadValuesTest, TheValuesReadApartReadAsTheFirstChoiceUnlessTheyNameAnother) {
  using Stored = std::optional<FakeRegistry::Value>;
  // Monitors takes 0, 1 and 2 as PrimaryOnly, SameLine and OwnLine; Order is Shuffled only for 1;
  // anything else, including other types and a missing value, reads as the first choice.
  const struct {
    Stored monitors, order;
    MonitorMode mode;
    LineOrder lineOrder;
  } cases[] = {
      {std::nullopt, std::nullopt, MonitorMode::PrimaryOnly, LineOrder::FileOrder},  // the first version's key
      {2, std::nullopt, MonitorMode::OwnLine, LineOrder::FileOrder},  // a key of the version before Order
      {0, 0, MonitorMode::PrimaryOnly, LineOrder::FileOrder},
      {1, 1, MonitorMode::SameLine, LineOrder::Shuffled},
      {2, 2, MonitorMode::OwnLine, LineOrder::FileOrder},
      {3, 3, MonitorMode::PrimaryOnly, LineOrder::FileOrder},
      {-1, -1, MonitorMode::PrimaryOnly, LineOrder::FileOrder},
      {INT32_MIN, INT32_MIN, MonitorMode::PrimaryOnly, LineOrder::FileOrder},
      {std::string("2"), std::string("1"), MonitorMode::PrimaryOnly, LineOrder::FileOrder},
      {FakeRegistry::Other{}, FakeRegistry::Other{}, MonitorMode::PrimaryOnly, LineOrder::FileOrder},
  };
  for (const auto& c : cases) {
    FakeRegistry reg = CompleteKey();
    // A nullopt deletes the value, as in a key written before it existed.
    for (auto [name, stored] : {std::pair{kMonitors, c.monitors}, std::pair{kOrder, c.order}}) {
      if (stored)
        reg.values[name] = *stored;
      else
        reg.values.erase(name);
    }
    EXPECT_EQ(ReadMonitorMode(reg), c.mode);
    EXPECT_EQ(ReadLineOrder(reg), c.lineOrder);
    const std::string monitors = "Monitors=" + std::to_string(static_cast<int>(c.mode));
    const std::string order = "Order=" + std::to_string(static_cast<int>(c.lineOrder));
    Recorder saver;
    EXPECT_TRUE(ReadValues(reg, saver)) << "never a failure, so Apply's state does not depend on them";
    EXPECT_EQ(saver.got, Then(kChain, {monitors, order, "Drift=1", "LineIndex=3"}));
    Recorder dialog;
    EXPECT_TRUE(ReadValues(reg, static_cast<SettingsReceiver&>(dialog)));
    EXPECT_EQ(dialog.got, Then(kChain, {monitors, order, "Drift=1"}));
  }
}

// Drift is on for a stored 1 alone; a key without it (every key before it
// was a choice) keeps the text still.
TEST(ReadValuesTest, DriftIsOnForAStoredOneAlone) {
  // Only a stored DWORD 1 turns Drift on; 2, -1 and the text "1" all leave it off.
  const struct {
    std::optional<FakeRegistry::Value> stored;
    bool on;
  } cases[] = {
      {std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}, {std::string("1"), false},
      {FakeRegistry::Value{FakeRegistry::Other{}}, false},
  };
  for (const auto& c : cases) {
    FakeRegistry reg = CompleteKey();
    if (c.stored)
      reg.values[kDrift] = *c.stored;
    else
      reg.values.erase(kDrift);
    EXPECT_EQ(ReadDrift(reg), c.on);
    Recorder saver;
    EXPECT_TRUE(ReadValues(reg, saver)) << "never a failure";
    EXPECT_EQ(saver.got, Then(kChain, {"Monitors=2", "Order=1", c.on ? "Drift=1" : "Drift=0", "LineIndex=3"}));
  }
}

TEST(WriteValuesTest, WritesTheChainInOrderThenLineIndexMinusOneThenMonitorsThenOrder) {
  FakeRegistry reg;
  SettingsToSave s{"f.txt", 1, true, 2, false, "Arial", 24, -5, 0, 3, MonitorMode::OwnLine, LineOrder::Shuffled, true};
  WriteValues(reg, s);
  // FontBold, FontColor and FontItalic are written before FontName, unlike the read's order;
  // LineIndex follows the chain, then Monitors, Order and Drift.
  EXPECT_EQ(reg.writes, (std::vector<std::string>{kFilename, kColor, kFontBold, kFontColor, kFontItalic,
                                                  kFontName, kFontSize, kFadeDelay, kFadeStep, kLineDelay,
                                                  kLineIndex, kMonitors, kOrder, kDrift}));
  // The settings carry no place, so LineIndex is always written as -1.
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kLineIndex]), -1);
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kMonitors]), 2);
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kOrder]), 1);
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kDrift]), 1);
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kFontBold]), 1);
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kFadeDelay]), -5) << "stored as entered";
}

TEST(WriteValuesTest, AFailedWriteStopsSilently) {
  FakeRegistry reg;
  reg.failWriteOf = kFontName;
  // The FontName write throws inside WriteValues and does not escape; nothing after it is written.
  WriteValues(reg, SettingsToSave{});
  EXPECT_EQ(reg.writes, (std::vector<std::string>{kFilename, kColor, kFontBold, kFontColor, kFontItalic}));
}

// Each entry is a numeric policy from one source, with its text left empty.
Policies PoliciesOf(std::initializer_list<std::pair<PolicySource, std::pair<const char*, std::uint32_t>>> numbers) {
  Policies p;
  for (const auto& [source, value] : numbers) p.Take(source, value.first, {PolicyData::Kind::Number, {}, value.second});
  return p;
}

TEST(PolicyReadTest, MandatoryOverTheUsersOwnRecommendedWhereTheUserHasNone) {
  FakeRegistry reg = CompleteKey();
  reg.values.erase(kLineDelay);
  reg.values.erase(kMonitors);
  // The user policy 60 overrides the stored 5; the user's own 20 beats the recommended 99;
  // LineDelay and Monitors, deleted below, take the recommended 9 and 1; the machine's Order 0
  // overrides the stored 1.
  Policies p = PoliciesOf({{PolicySource::User, {kFadeStep, 60}},
                           {PolicySource::MachineRecommended, {kFadeDelay, 99}},  // the user has one: theirs counts
                           {PolicySource::UserRecommended, {kLineDelay, 9}},
                           {PolicySource::UserRecommended, {kMonitors, 1}},
                           {PolicySource::Machine, {kOrder, 0}}});
  p.Take(PolicySource::Machine, kFilename, {PolicyData::Kind::ExpandableText, "\\\\srv\\ann.txt", 0});
  // The recommended face loses to the stored Arial.
  p.Take(PolicySource::MachineRecommended, kFontName, {PolicyData::Kind::Text, "Recommended Face", 0});
  Recorder r;
  // A missing LineDelay would stop the chain, but its recommendation fills the gap, so the read
  // completes.
  EXPECT_TRUE(ReadValues(reg, r, p));
  EXPECT_EQ(r.got, (std::vector<std::string>{"Filename=\\\\srv\\ann.txt", "Color=255", "FontName=Arial", "FontBold=0",
                                             "FontColor=65280", "FontItalic=1", "FontSize=30", "FadeDelay=20",
                                             "FadeStep=60", "LineDelay=9", "Monitors=1", "Order=0", "Drift=1", "LineIndex=3"}));

  // An empty face of the user's own is none: the recommended one stands.
  reg.values[kFontName] = std::string();
  Recorder empty;
  EXPECT_TRUE(ReadValues(reg, static_cast<SettingsReceiver&>(empty), p));
  EXPECT_EQ(empty.got[2], "FontName=Recommended Face");
}

TEST(PolicyReadTest, AStoppedChainStillHandsOverEveryManagedValue) {
  FakeRegistry reg = CompleteKey();
  // A wrong type at FontBold, the fourth value of the chain.
  reg.values[kFontBold] = std::string("wrong");
  const Policies p = PoliciesOf({{PolicySource::Machine, {kFontSize, 40}}, {PolicySource::User, {kLineDelay, 5}},
                                 {PolicySource::UserRecommended, {kFadeStep, 70}}});
  Recorder r;
  EXPECT_FALSE(ReadValues(reg, r, p)) << "the user's own key is still incomplete";
  // After the stop only mandatory values come: FontSize 40 and LineDelay 5 are handed over, the
  // recommended FadeStep 70 is not.
  EXPECT_EQ(r.got, (std::vector<std::string>{"Filename=C:\\t.txt", "Color=255", "FontName=Arial", "FontSize=40",
                                             "LineDelay=5", "Monitors=2", "Order=1", "Drift=1"}))
      << "recommended values stop with the user's own";

  // A value of the wrong type in the user's key, mandated, stops nothing.
  const Policies bold = PoliciesOf({{PolicySource::Machine, {kFontBold, 1}}});
  Recorder mandated;
  // A mandated value stands in for the read, so its bad type in the key fails nothing.
  EXPECT_TRUE(ReadValues(reg, mandated, bold));
  EXPECT_EQ(mandated.got[3], "FontBold=1");
}

TEST(PolicyReadTest, APlaceStoredForAnotherFileStartsBeforeTheFirstLine) {
  const struct {
    std::optional<std::string> placeFile;
    const char* policyFile;  // nullptr: the user's own, C:\t.txt
    std::vector<std::string> place;
  } cases[] = {
      {std::nullopt, nullptr, {"LineIndex=3", "ShufflePass=8"}},  // a key from before the file was noted
      {std::nullopt, "\\\\srv\\new.txt", {"LineIndex=3", "ShufflePass=8"}},
      {"C:\\t.txt", nullptr, {"LineIndex=3", "ShufflePass=8"}},
      {"C:\\t.txt", "\\\\srv\\new.txt", {"LineIndex=-1"}},
      {"\\\\srv\\new.txt", "\\\\srv\\new.txt", {"LineIndex=3", "ShufflePass=8"}},
      {"\\\\srv\\new.txt", nullptr, {"LineIndex=-1"}},  // the policy is gone: the user's own file again
  };
  for (const auto& c : cases) {
    FakeRegistry reg = CompleteKey();
    // A pass of 8 is stored in every case, to show it is dropped together with the place.
    reg.values[kShufflePass] = 8;
    if (c.placeFile) reg.values[kLineIndexFile] = *c.placeFile;
    Policies p;
    // The place counts only when no file is noted or the noted file equals the Filename in force,
    // the policy's or else the user's own; otherwise LineIndex -1 comes alone.
    if (c.policyFile) p.Take(PolicySource::Machine, kFilename, {PolicyData::Kind::Text, c.policyFile, 0});
    Recorder r;
    EXPECT_TRUE(ReadValues(reg, r, p));
    // The first 13 entries are the ten of the chain plus Monitors, Order and Drift; the place
    // comes after them.
    EXPECT_EQ(std::vector<std::string>(r.got.begin() + 13, r.got.end()), c.place)
        << c.placeFile.value_or("(none)") << " / " << (c.policyFile ? c.policyFile : "(own)");
  }
}

TEST(PolicyWriteTest, ManagedValuesAreNeverWritten) {
  FakeRegistry reg;
  // Mandatory Color, Order and Drift, and a recommended FadeStep.
  const Policies p = PoliciesOf({{PolicySource::Machine, {kColor, 5}}, {PolicySource::User, {kOrder, 1}},
                                 {PolicySource::MachineRecommended, {kFadeStep, 70}}, {PolicySource::User, {kDrift, 0}}});
  SettingsToSave s{"f.txt", 1, true, 2, false, "Arial", 24, -5, 0, 3, MonitorMode::OwnLine, LineOrder::Shuffled, true};
  WriteValues(reg, s, p);
  // The three mandatory names are skipped; the recommended FadeStep is still written.
  EXPECT_EQ(reg.writes, (std::vector<std::string>{kFilename, kFontBold, kFontColor, kFontItalic, kFontName, kFontSize,
                                                  kFadeDelay, kFadeStep, kLineDelay, kLineIndex, kMonitors}));
  EXPECT_EQ(std::get<std::int32_t>(reg.values[kFadeStep]), 0) << "a recommended value is the user's to change";
}

TEST(ConversionTest, DelaysStayWithinWhatTheControlsTimerCanWaitAndStepKeepsItsLowByte) {
  struct Case {
    std::int32_t stored;
    std::uint16_t fadeDelay;  // stored as milliseconds
    std::uint16_t lineDelay;  // stored as seconds
  };
  // FadeDelay counts milliseconds and LineDelay seconds times 1000, both kept within 1 to 65535: 3
  // gives 3 and 3000, 66 gives 66000 clamped to 65535, and anything below 1 gives 1 for both.
  for (const Case& c : std::vector<Case>{
           {0, 1, 1},                   // no wait: the shortest interval, never a stopped timer
           {-1, 1, 1},
           {INT32_MIN, 1, 1},
           {1, 1, 1000},
           {3, 3, 3000},
           {65, 65, 65000},             // the longest exact line delay
           {66, 66, 65535},             // saturates instead of wrapping to 464 ms
           {100, 100, 65535},
           {65535, 65535, 65535},
           {70000, 65535, 65535},       // not 4464 ms
           {INT32_MAX, 65535, 65535},
       }) {
    EXPECT_EQ(FadeDelayForControl(c.stored), c.fadeDelay) << "fade delay " << c.stored;
    EXPECT_EQ(LineDelayForControl(c.stored), c.lineDelay) << "line delay " << c.stored;
  }
  // FadeStep keeps the low byte: 300 is 0x12C, so 0x2C is 44, and 256 gives 0.
  EXPECT_EQ(FadeStepForControl(17), 17);
  EXPECT_EQ(FadeStepForControl(300), 44);
  EXPECT_EQ(FadeStepForControl(256), 0);
}

// The stored index is the shown line minus one, 5 giving 4; 0 and anything lower give -1.
TEST(LineIndexTest, StoredIndexIsOneBeforeTheLineShownButNeverBelowMinusOne) {
  EXPECT_EQ(LineIndexToStore(-1), -1);
  EXPECT_EQ(LineIndexToStore(0), -1);
  EXPECT_EQ(LineIndexToStore(1), 0);
  EXPECT_EQ(LineIndexToStore(5), 4);
  EXPECT_EQ(LineIndexToStore(INT32_MIN), -1);
}

// An index past the end clamps to count - 1 (with 10 lines, 50 gives 9); anything below -1 becomes
// -1, and an empty file always gives -1.
TEST(LineIndexTest, StartIndexOutsideTheFileBecomesTheLastLine) {
  EXPECT_EQ(ResolveStartIndex(-1, 10), -1) << "before the first line";
  EXPECT_EQ(ResolveStartIndex(3, 10), 3);
  EXPECT_EQ(ResolveStartIndex(9, 10), 9);
  EXPECT_EQ(ResolveStartIndex(10, 10), 9);
  EXPECT_EQ(ResolveStartIndex(50, 10), 9);
  EXPECT_EQ(ResolveStartIndex(INT32_MIN, 10), -1);
  EXPECT_EQ(ResolveStartIndex(0, 0), -1);
  EXPECT_EQ(ResolveStartIndex(-1, 0), -1);
}

}  // namespace
}  // namespace settings
