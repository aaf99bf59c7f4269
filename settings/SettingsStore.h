// The four registry routines around the settings key: the dialog's full
// write and read, the saver window's read and its line-index write. Each
// opens the key (creating it), does its work and closes it again; no
// failure of the registry ever leaves these routines. The reads and the
// full write take the policies in force (settings/PolicyStore.h reads them).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "settings/Settings.h"

namespace settings {

// The key's path, from the module's string table.
std::string KeyPath();

// Deletes the key with everything under it, opens it afresh and writes
// every value but the managed ones; nothing is written when the key cannot
// be opened. The user's own values of managed settings are kept as they
// were, to count again once the policy goes.
void SaveAll(const std::string& keyPath, const SettingsToSave& values, const Policies& policies = {});

enum class ReadResult { KeyNotOpened, Complete, Stopped };

// The dialog's read: the chain of values and those read apart.
ReadResult LoadAll(const std::string& keyPath, SettingsReceiver& to, const Policies& policies = {});
// The saver window's read: the dialog's values and where to resume.
ReadResult LoadForSaver(const std::string& keyPath, SaverSettingsReceiver& to, const Policies& policies = {});

// The preview's read: Drift alone, under the policies; a key that cannot be
// opened is as good as one without the value (and is not made).
bool LoadDrift(const std::string& keyPath, const Policies& policies = {});

// The saver window's write at close: the line index to resume from (what
// saver::PositionToStore gives), the file it is a place in, and with the
// lines shuffled the pass it is a position of.
void StoreLineIndex(const std::string& keyPath, std::int32_t index, const std::string& fileName,
                    std::optional<std::uint32_t> shufflePass = std::nullopt);

}  // namespace settings
