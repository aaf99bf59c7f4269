// The saver's settings as the registry holds them: value names, the order in
// which each routine reads or writes them, what a failed read leaves behind,
// and the conversions into the text fader. The routines work on any accessor
// with the registry's calls (ReadString, ReadInteger, ReadBool, WriteString,
// WriteInteger, WriteBool; failures throw), so these rules are the same for
// the settings dialog, the saver window and the tests. The policies in force
// (settings/Policy.h) stand over the user's key in every read and keep their
// values out of every write.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "settings/Policy.h"

namespace settings {

inline constexpr char kFilename[] = "Filename";
inline constexpr char kColor[] = "Color";
inline constexpr char kFontBold[] = "FontBold";
inline constexpr char kFontColor[] = "FontColor";
inline constexpr char kFontItalic[] = "FontItalic";
inline constexpr char kFontName[] = "FontName";
inline constexpr char kFontSize[] = "FontSize";
inline constexpr char kFadeDelay[] = "FadeDelay";
inline constexpr char kFadeStep[] = "FadeStep";
inline constexpr char kLineDelay[] = "LineDelay";
inline constexpr char kLineIndex[] = "LineIndex";
// The file the stored LineIndex is a place in, as the saver read it. A key
// without one (an earlier version wrote it) holds a place in the file it names.
inline constexpr char kLineIndexFile[] = "LineIndexFile";
inline constexpr char kMonitors[] = "Monitors";
inline constexpr char kOrder[] = "Order";
// Text that moves against burn-in: 1 on, anything else off.
inline constexpr char kDrift[] = "Drift";
inline constexpr char kShufflePass[] = "ShufflePass";

// Which monitors show text; the numbers are what the registry holds.
enum class MonitorMode : std::int32_t {
  PrimaryOnly = 0,  // the primary monitor alone, as before there was a choice
  SameLine = 1,     // every monitor, all showing the same line
  OwnLine = 2,      // every monitor, each with a line of its own
};

// A stored number that names no mode reads as the primary monitor alone.
MonitorMode MonitorModeFromStored(std::int32_t stored);

// The order in which the lines of the file show; the numbers are what the
// registry holds.
enum class LineOrder : std::int32_t {
  FileOrder = 0,  // from the first line to the last, as before there was a choice
  Shuffled = 1,   // each pass through the file in an order of its own
};

// A stored number that names no order reads as the file's order.
LineOrder LineOrderFromStored(std::int32_t stored);

// Drift is on for a stored 1 alone: any other number keeps the text still,
// as before there was a choice.
bool DriftFromStored(std::int32_t stored);

// Takes each value the moment it has been read. What a receiver does with a
// value (and with FontBold false, say) is its own affair.
class SettingsReceiver {
public:
  virtual ~SettingsReceiver() = default;
  virtual void Filename(const std::string& fileName) = 0;
  virtual void Color(std::int32_t color) = 0;
  // Not called for an empty name: the face stays as it was.
  virtual void FontName(const std::string& name) = 0;
  virtual void FontBold(bool bold) = 0;
  virtual void FontColor(std::int32_t color) = 0;
  virtual void FontItalic(bool italic) = 0;
  virtual void FontSize(std::int32_t points) = 0;
  virtual void FadeDelay(std::int32_t milliseconds) = 0;
  virtual void FadeStep(std::int32_t percent) = 0;
  virtual void LineDelay(std::int32_t seconds) = 0;
  // Called after the chain of values, however its reading went.
  virtual void Monitors(MonitorMode mode) = 0;
  // Called after Monitors, in any case.
  virtual void Order(LineOrder order) = 0;
  // Called after Order, in any case.
  virtual void Drift(bool on) = 0;
};

// The saver window also takes where it resumes: the line index and, when
// the lines were shuffled, the pass they were shown in.
class SaverSettingsReceiver : public SettingsReceiver {
public:
  virtual void LineIndex(std::int32_t index) = 0;
  // Called after LineIndex when the key holds a pass.
  virtual void ShufflePass(std::uint32_t pass) = 0;
};

// What the settings dialog stores on Ok and Apply.
struct SettingsToSave {
  std::string Filename;
  std::int32_t Color = 0;
  bool FontBold = false;
  std::int32_t FontColor = 0;
  bool FontItalic = false;
  std::string FontName;
  std::int32_t FontSize = 0;
  std::int32_t FadeDelay = 0;
  std::int32_t FadeStep = 0;
  std::int32_t LineDelay = 0;
  MonitorMode Monitors = MonitorMode::PrimaryOnly;
  LineOrder Order = LineOrder::FileOrder;
  bool Drift = false;
};

// A value read on its own, apart from the chain: a missing value and one of
// another type read as `otherwise`, a number through `fromStored`, and none
// of them is a failure. So a key that an earlier version wrote, which has
// no such value, reads completely as before.
template <class Registry, class Value>
Value ReadApart(const Registry& reg, const char* name, Value (*fromStored)(std::int32_t), Value otherwise) {
  try {
    return fromStored(reg.ReadInteger(name));
  } catch (...) {
    return otherwise;
  }
}

// The user's key as the routines read it under the policies in force: a
// mandatory value instead of the user's own; a recommended one where the
// user's own cannot be read (a number missing or of another type) or is an
// empty text; else the user's own, failures and all. Names no policy sets
// (LineIndex and the like) are always the user's own.
template <class Registry>
class PolicyLayered {
public:
  PolicyLayered(const Registry& own, const Policies& policies) : own_(own), policies_(policies) {}

  std::string ReadString(const std::string& name) const {
    if (const PolicyValue* mandatory = policies_.Mandatory(name)) return std::get<std::string>(*mandatory);
    const PolicyValue* recommended = policies_.Recommended(name);
    std::string own;
    try {
      own = own_.ReadString(name);
    } catch (...) {
      if (!recommended) throw;
    }
    return own.empty() && recommended ? std::get<std::string>(*recommended) : own;
  }
  std::int32_t ReadInteger(const std::string& name) const {
    if (const PolicyValue* mandatory = policies_.Mandatory(name)) return std::get<std::int32_t>(*mandatory);
    try {
      return own_.ReadInteger(name);
    } catch (...) {
      if (const PolicyValue* recommended = policies_.Recommended(name)) return std::get<std::int32_t>(*recommended);
      throw;
    }
  }
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }

private:
  const Registry& own_;
  const Policies& policies_;
};

// Monitors: anything that names no mode is the primary monitor alone.
template <class Registry>
MonitorMode ReadMonitorMode(const Registry& reg) {
  return ReadApart(reg, kMonitors, MonitorModeFromStored, MonitorMode::PrimaryOnly);
}

// Order: anything that names no order is the file's order.
template <class Registry>
LineOrder ReadLineOrder(const Registry& reg) {
  return ReadApart(reg, kOrder, LineOrderFromStored, LineOrder::FileOrder);
}

// Drift: anything but 1 keeps the text still.
template <class Registry>
bool ReadDrift(const Registry& reg) {
  return ReadApart(reg, kDrift, DriftFromStored, false);
}

// Reads the chain: the values an earlier version's dialog edited, from
// Filename to LineDelay, in their order, handing each over at once. Stops at
// the first value that cannot be read (the user's values after it are not
// read) and says whether the whole chain was read; a managed value is handed
// over all the same, wherever the chain stopped. A missing or empty text
// value is no failure.
template <class Registry>
bool ReadChainedValues(const Registry& reg, const Policies& policies, SettingsReceiver& to) {
  const PolicyLayered<Registry> in(reg, policies);
  bool complete = true;
  const auto step = [&](const char* name, auto handOver) {
    if (!complete && !policies.Managed(name)) return;
    try {
      handOver(name);
    } catch (...) {
      complete = false;
    }
  };
  step(kFilename, [&](const char* n) { to.Filename(in.ReadString(n)); });
  step(kColor, [&](const char* n) { to.Color(in.ReadInteger(n)); });
  step(kFontName, [&](const char* n) {
    if (std::string face = in.ReadString(n); !face.empty()) to.FontName(face);
  });
  step(kFontBold, [&](const char* n) { to.FontBold(in.ReadBool(n)); });
  step(kFontColor, [&](const char* n) { to.FontColor(in.ReadInteger(n)); });
  step(kFontItalic, [&](const char* n) { to.FontItalic(in.ReadBool(n)); });
  step(kFontSize, [&](const char* n) { to.FontSize(in.ReadInteger(n)); });
  step(kFadeDelay, [&](const char* n) { to.FadeDelay(in.ReadInteger(n)); });
  step(kFadeStep, [&](const char* n) { to.FadeStep(in.ReadInteger(n)); });
  step(kLineDelay, [&](const char* n) { to.LineDelay(in.ReadInteger(n)); });
  return complete;
}

// The dialog's read: the chain, then Monitors, Order and Drift in any case. Says
// whether the whole chain was read.
template <class Registry>
bool ReadValues(const Registry& reg, SettingsReceiver& to, const Policies& policies = {}) {
  const bool complete = ReadChainedValues(reg, policies, to);
  const PolicyLayered<Registry> in(reg, policies);
  to.Monitors(ReadMonitorMode(in));
  to.Order(ReadLineOrder(in));
  to.Drift(ReadDrift(in));
  return complete;
}

// The saver window's read: the chain, Monitors, Order, Drift, then LineIndex and,
// apart from it (a missing one is no failure), ShufflePass. A place stored
// for another file than the one in force (a policy named a new one) is no
// place in this one: the saver starts before its first line, in a pass of
// its own.
template <class Registry>
bool ReadValues(const Registry& reg, SaverSettingsReceiver& to, const Policies& policies = {}) {
  if (!ReadValues(reg, static_cast<SettingsReceiver&>(to), policies)) return false;
  std::int32_t index = 0;
  try {
    index = reg.ReadInteger(kLineIndex);
  } catch (...) {
    return false;
  }
  std::string placeFile;
  try {
    placeFile = reg.ReadString(kLineIndexFile);
  } catch (...) {
  }
  if (!placeFile.empty() && placeFile != PolicyLayered<Registry>(reg, policies).ReadString(kFilename)) {
    to.LineIndex(-1);
    return true;
  }
  to.LineIndex(index);
  try {
    to.ShufflePass(static_cast<std::uint32_t>(reg.ReadInteger(kShufflePass)));
  } catch (...) {
  }
  return true;
}

// Writes every value in the dialog's order: the chain, LineIndex -1, then
// the values read apart (Monitors, Order, Drift); stops silently at the first
// write that fails. The values an earlier version wrote come first, written
// as they always were. A managed value is never written: the user's own
// stays as it was.
template <class Registry>
void WriteValues(Registry& reg, const SettingsToSave& s, const Policies& policies = {}) {
  const auto own = [&policies](const char* name) { return !policies.Managed(name); };
  try {
    if (own(kFilename)) reg.WriteString(kFilename, s.Filename);
    if (own(kColor)) reg.WriteInteger(kColor, s.Color);
    if (own(kFontBold)) reg.WriteBool(kFontBold, s.FontBold);
    if (own(kFontColor)) reg.WriteInteger(kFontColor, s.FontColor);
    if (own(kFontItalic)) reg.WriteBool(kFontItalic, s.FontItalic);
    if (own(kFontName)) reg.WriteString(kFontName, s.FontName);
    if (own(kFontSize)) reg.WriteInteger(kFontSize, s.FontSize);
    if (own(kFadeDelay)) reg.WriteInteger(kFadeDelay, s.FadeDelay);
    if (own(kFadeStep)) reg.WriteInteger(kFadeStep, s.FadeStep);
    if (own(kLineDelay)) reg.WriteInteger(kLineDelay, s.LineDelay);
    reg.WriteInteger(kLineIndex, -1);
    if (own(kMonitors)) reg.WriteInteger(kMonitors, static_cast<std::int32_t>(s.Monitors));
    if (own(kOrder)) reg.WriteInteger(kOrder, static_cast<std::int32_t>(s.Order));
    if (own(kDrift)) reg.WriteInteger(kDrift, s.Drift ? 1 : 0);
  } catch (...) {
  }
}

// Conversions on the way into the saver's text fader, whose delays are 16
// bits wide and whose step is one byte. The delays are kept within
// 1..65535 ms: 0 or less is the shortest wait, more than 16 bits hold the
// longest. The dialog stores whatever is typed; only here does it meet the
// control's range.
std::uint16_t FadeDelayForControl(std::int32_t milliseconds);
std::uint8_t FadeStepForControl(std::int32_t stored);     // low 8 bits, unchecked
std::uint16_t LineDelayForControl(std::int32_t seconds);  // seconds x 1000

// The line index a run stores as it ends (saver::PositionToStore): one
// before the first area's position, never below -1.
std::int32_t LineIndexToStore(std::int32_t controlLineIndex);

// The position a run starts after (saver::Resume): a negative index is
// before the first line (-1), one not below the line count becomes the last
// line (-1 with no lines).
std::int32_t ResolveStartIndex(std::int32_t stored, std::int32_t lineCount);

}  // namespace settings
