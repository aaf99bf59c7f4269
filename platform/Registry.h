// Registry accessor rooted at HKEY_CURRENT_USER: opens one key at a time
// (creating it when asked) and reads and writes its values with strict type
// rules. A value that cannot be read or written raises ERegistryException.
// Paths, names and texts are UTF-8; they meet the registry through its wide
// calls.
#pragma once
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Handles.h"

class ERegistryException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TRegistry {
public:
  explicit TRegistry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

  // Opens the key with full access, creating it (non-volatile) when
  // canCreate is set. Closes any key opened before.
  bool OpenKey(const std::string& path, bool canCreate);
  // Closes the open key without forcing it to disk.
  void CloseKey() { key_.reset(); }

  // Deletes a key of the root and everything under it, deepest first.
  bool DeleteKey(const std::string& path);

  // Absent or empty: the empty text. REG_SZ and REG_EXPAND_SZ: the text up
  // to the first NUL character, never expanded. Any other type: an error.
  std::string ReadString(const std::string& name) const;
  // Fails when absent, not REG_DWORD, or longer than 4 bytes.
  std::int32_t ReadInteger(const std::string& name) const;
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }

  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

private:
  HKEY root_;
  RegKey key_;
};
