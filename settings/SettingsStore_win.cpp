/*
 * Carries out the settings-key routines on TRegistry, leaving value order, validation and policy
 * layering to WriteValues, ReadValues and ReadDrift. Each routine builds its own TRegistry, so the
 * key is held for one call only. SaveAll reads the user's own values of managed settings before it
 * deletes the key, and writes them back after the dialog's values, which leave those names out.
 */
#include "settings/SettingsStore.h"

#include <windows.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "settings/SettingsKey.h"

namespace settings {

std::string KeyPath() {
  char path[512];
  // LoadStringA returns the count of characters copied without the terminator, 0 when the string
  // is missing, and cuts a longer string to fit the 512-character buffer.
  int length = ::LoadStringA(::GetModuleHandleA(nullptr), IDS_SETTINGS_KEY, path, sizeof path);
  if (length <= 0) throw std::runtime_error("The module has no settings key string");
  return std::string(path, static_cast<std::size_t>(length));
}

namespace {

// The user's own values of the managed settings, in the types the dialog
// writes them; a value that is missing, empty or of another type is none.
std::vector<std::pair<const char*, PolicyValue>> OwnManagedValues(const TRegistry& reg, const Policies& policies) {
  std::vector<std::pair<const char*, PolicyValue>> own;
  for (const PolicyRule& rule : kPolicyRules) {
    if (!policies.Managed(rule.name)) continue;
    try {
      const bool text = rule.type == PolicyType::FileName || rule.type == PolicyType::FaceName;
      // File and face names are read as text; every other rule is read as a number.
      PolicyValue value = text ? PolicyValue(reg.ReadString(rule.name)) : PolicyValue(reg.ReadInteger(rule.name));
      // A missing text value reads as empty, so it and an empty one are both dropped; a read of
      // the wrong type throws and is skipped.
      if (value != PolicyValue(std::string())) own.emplace_back(rule.name, std::move(value));
    } catch (const ERegistryException&) {
    }
  }
  return own;
}

}  // namespace

void SaveAll(const std::string& keyPath, const SettingsToSave& values, const Policies& policies) {
  TRegistry reg;
  std::vector<std::pair<const char*, PolicyValue>> kept;
  // Only when something is managed, and without creating the key, so a missing key keeps nothing.
  if (policies.AnyManaged() && reg.OpenKey(keyPath, false)) kept = OwnManagedValues(reg, policies);
  reg.CloseKey();
  reg.DeleteKey(keyPath);
  if (!reg.OpenKey(keyPath, true)) return;
  // WriteValues leaves the managed names out, so the kept values are the only ones written under
  // them.
  WriteValues(reg, values, policies);
  for (const auto& [name, value] : kept) {
    try {
      if (const auto* text = std::get_if<std::string>(&value))
        reg.WriteString(name, *text);
      else
        reg.WriteInteger(name, std::get<std::int32_t>(value));
    } catch (const ERegistryException&) {
    }
  }
}

ReadResult LoadAll(const std::string& keyPath, SettingsReceiver& to, const Policies& policies) {
  TRegistry reg;
  // Opened with creation, a missing key is made empty and read as Stopped; KeyNotOpened means even
  // creating it failed.
  if (!reg.OpenKey(keyPath, true)) return ReadResult::KeyNotOpened;
  return ReadValues(reg, to, policies) ? ReadResult::Complete : ReadResult::Stopped;
}

ReadResult LoadForSaver(const std::string& keyPath, SaverSettingsReceiver& to, const Policies& policies) {
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return ReadResult::KeyNotOpened;
  return ReadValues(reg, to, policies) ? ReadResult::Complete : ReadResult::Stopped;
}

bool LoadDrift(const std::string& keyPath, const Policies& policies) {
  TRegistry reg;
  reg.OpenKey(keyPath, false);  // not opened: every read fails, and the policies alone count
  return ReadDrift(PolicyLayered<TRegistry>(reg, policies));
}

void StoreLineIndex(const std::string& keyPath, std::int32_t index, const std::string& fileName,
                    std::optional<std::uint32_t> shufflePass) {
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return;
  try {
    reg.WriteInteger(kLineIndex, index);
    reg.WriteString(kLineIndexFile, fileName);
    // Stored as a DWORD: 0xFEDCBA98 becomes a negative int32 with the same bits.
    if (shufflePass) reg.WriteInteger(kShufflePass, static_cast<std::int32_t>(*shufflePass));
  } catch (const ERegistryException&) {
  }
}

}  // namespace settings
