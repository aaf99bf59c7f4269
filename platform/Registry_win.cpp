#include "platform/Registry.h"

#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& name) {
  throw ERegistryException(std::string(what) + " '" + name + "'");
}

// Deletes every subkey of an open key, deepest first.
void DeleteSubkeys(HKEY key) {
  char name[256];
  for (;;) {
    DWORD length = sizeof name;
    if (::RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return;
    HKEY raw = nullptr;
    if (::RegOpenKeyExA(key, name, 0, KEY_ALL_ACCESS, &raw) == ERROR_SUCCESS) {
      RegKey sub(raw);
      DeleteSubkeys(sub.get());
    }
    if (::RegDeleteKeyA(key, name) != ERROR_SUCCESS) return;
  }
}

}  // namespace

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  CloseKey();
  HKEY raw = nullptr;
  LONG result;
  if (canCreate) {
    result = ::RegCreateKeyExA(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &raw, nullptr);
  } else {
    result = ::RegOpenKeyExA(root_, path.c_str(), 0, KEY_ALL_ACCESS, &raw);
  }
  if (result != ERROR_SUCCESS) return false;
  key_.reset(raw);
  return true;
}

bool TRegistry::DeleteKey(const std::string& path) {
  std::string relative = path;
  while (!relative.empty() && relative.back() == '\\') relative.pop_back();
  HKEY raw = nullptr;
  if (::RegOpenKeyExA(root_, relative.c_str(), 0, KEY_ALL_ACCESS, &raw) != ERROR_SUCCESS)
    return false;
  {
    RegKey key(raw);
    DeleteSubkeys(key.get());
  }
  return ::RegDeleteKeyA(root_, relative.c_str()) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(const std::string& name) const {
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      size == 0)
    return {};
  std::vector<char> data(size + 1, '\0');
  if (::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    Fail("Cannot read the value", name);
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for", name);
  return std::string(data.data());
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const {
  DWORD type = 0;
  std::uint32_t value = 0;
  DWORD size = sizeof value;
  if (::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS)
    Fail("Cannot read the value", name);
  if (type != REG_DWORD) Fail("Invalid data type for", name);
  return static_cast<std::int32_t>(value);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (::RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    Fail("Cannot write the value", name);
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  auto data = static_cast<std::uint32_t>(value);
  if (::RegSetValueExA(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                       sizeof data) != ERROR_SUCCESS)
    Fail("Cannot write the value", name);
}
