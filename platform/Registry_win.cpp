/*
 * TRegistry opens one key at a time under its root and reads and writes text and 32-bit integer
 * values in it through the wide registry calls, turning every name and text between UTF-8 and
 * UTF-16. OpenKey and DeleteKey report failure by returning false, while the value calls throw
 * ERegistryException. DeleteKey removes a whole tree by deleting each subkey depth first before
 * the key itself.
 */
#include "platform/Registry.h"

#include <iterator>
#include <vector>

#include "text/WideText.h"

namespace {

// The message names the value in quotes, e.g. Fail("Cannot read the value", "Size") throws "Cannot
// read the value 'Size'".
[[noreturn]] void Fail(const char* what, const std::string& name) {
  throw ERegistryException(std::string(what) + " '" + name + "'");
}

// Deletes every subkey of an open key, deepest first.
void DeleteSubkeys(HKEY key) {
  wchar_t name[256];  // the longest key name and its NUL
  for (;;) {
    // In and out: the call shrinks it to the name just read, so it is reset to the buffer's full
    // size on each pass.
    DWORD length = std::size(name);
    // Always index 0: each pass deletes the subkey it found, so the next one moves up to index 0.
    // The loop ends once enumeration fails, which includes when no subkeys are left.
    if (::RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return;
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(key, name, 0, KEY_ALL_ACCESS, &raw) == ERROR_SUCCESS) {
      RegKey sub(raw);
      DeleteSubkeys(sub.get());
    }
    // Stopping on a failed delete keeps the loop from finding the same name at index 0 forever.
    if (::RegDeleteKeyW(key, name) != ERROR_SUCCESS) return;
  }
}

}  // namespace

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  // Closed first, so after a failed open no key is open rather than the old one.
  CloseKey();
  HKEY raw = nullptr;
  LONG result;
  const std::wstring widePath = WideFromUtf8(path);
  if (canCreate) {
    result = ::RegCreateKeyExW(root_, widePath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &raw, nullptr);
  } else {
    result = ::RegOpenKeyExW(root_, widePath.c_str(), 0, KEY_ALL_ACCESS, &raw);
  }
  // On failure key_ stays empty and raw is dropped.
  if (result != ERROR_SUCCESS) return false;
  key_.reset(raw);
  return true;
}

bool TRegistry::DeleteKey(const std::string& path) {
  std::wstring relative = WideFromUtf8(path);
  while (!relative.empty() && relative.back() == L'\\') relative.pop_back();
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(root_, relative.c_str(), 0, KEY_ALL_ACCESS, &raw) != ERROR_SUCCESS)
    return false;
  {
    RegKey key(raw);
    DeleteSubkeys(key.get());
  }
  // Deleted by name relative to root_; this is false if any subkey could not be deleted above.
  return ::RegDeleteKeyW(root_, relative.c_str()) == ERROR_SUCCESS;
}

// Text values are read wide: the registry keeps them in UTF-16, whichever
// call wrote them, so a value written through the ANSI calls reads as the
// same characters.
std::string TRegistry::ReadString(const std::string& name) const {
  const std::wstring wideName = WideFromUtf8(name);
  DWORD type = 0;
  DWORD size = 0;
  // The first query asks only for the size. A missing value or empty data reads as "", unlike
  // ReadInteger, which throws.
  if (::RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      size == 0)
    return {};
  // Room for every code unit, a last odd byte and a NUL that the data may lack.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  // The value may have grown since the first query; a failure then throws. size now holds the
  // bytes actually written.
  if (::RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
    Fail("Cannot read the value", name);
  // A value that is not text throws rather than returning its bytes as characters.
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for", name);
  // For size 7, three characters fit and index 3 is cleared. Data that already ends in its NUL
  // puts this one in the extra slot.
  data[size / sizeof(wchar_t)] = L'\0';  // a last odd byte is no character
  return Utf8FromWide(data.data());
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const {
  DWORD type = 0;
  std::uint32_t value = 0;
  DWORD size = sizeof value;
  // The buffer is 4 bytes, so a larger value fails the query and throws.
  if (::RegQueryValueExW(key_.get(), WideFromUtf8(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS)
    Fail("Cannot read the value", name);
  if (type != REG_DWORD) Fail("Invalid data type for", name);
  // The bits are kept as they are: 0xFFFFFFFF reads as -1.
  return static_cast<std::int32_t>(value);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  const std::wstring text = WideFromUtf8(value);
  if (::RegSetValueExW(key_.get(), WideFromUtf8(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
    Fail("Cannot write the value", name);
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  // Stored as unsigned bits, so -1 is written as 0xFFFFFFFF and ReadInteger gives -1 back.
  auto data = static_cast<std::uint32_t>(value);
  if (::RegSetValueExW(key_.get(), WideFromUtf8(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                       sizeof data) != ERROR_SUCCESS)
    Fail("Cannot write the value", name);
}
