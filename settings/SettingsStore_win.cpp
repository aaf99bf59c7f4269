#include "settings/SettingsStore.h"

#include <windows.h>

#include <stdexcept>

#include "platform/Registry.h"
#include "settings/SettingsKey.h"

namespace settings {

std::string KeyPath() {
  char path[512];
  int length = ::LoadStringA(::GetModuleHandleA(nullptr), IDS_SETTINGS_KEY, path, sizeof path);
  if (length <= 0) throw std::runtime_error("The module has no settings key string");
  return std::string(path, static_cast<std::size_t>(length));
}

void SaveAll(const std::string& keyPath, const SettingsToSave& values) {
  TRegistry reg;
  reg.DeleteKey(keyPath);
  if (!reg.OpenKey(keyPath, true)) return;
  WriteValues(reg, values);
}

ReadResult LoadAll(const std::string& keyPath, SettingsReceiver& to) {
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return ReadResult::KeyNotOpened;
  return ReadValues(reg, to) ? ReadResult::Complete : ReadResult::Stopped;
}

ReadResult LoadForSaver(const std::string& keyPath, SaverSettingsReceiver& to) {
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return ReadResult::KeyNotOpened;
  return ReadValues(reg, to) ? ReadResult::Complete : ReadResult::Stopped;
}

void StoreLineIndex(const std::string& keyPath, std::int32_t controlLineIndex,
                    std::optional<std::uint32_t> shufflePass) {
  const std::int32_t value = LineIndexToStore(controlLineIndex);
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return;
  try {
    reg.WriteInteger(kLineIndex, value);
    if (shufflePass) reg.WriteInteger(kShufflePass, static_cast<std::int32_t>(*shufflePass));
  } catch (const ERegistryException&) {
  }
}

}  // namespace settings
