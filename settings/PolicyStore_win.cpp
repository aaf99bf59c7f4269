/*
 * Reads the four policy keys through the Win32 registry and feeds what they hold into a Policies.
 * Each key is opened for querying alone, and a key that does not open is skipped. For each rule
 * name the value is read: a DWORD becomes a number, REG_SZ and REG_EXPAND_SZ become UTF-8 text
 * (the latter expanded), and any other type arrives as Kind::Other, which Take refuses.
 */
#include "settings/PolicyStore.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/Handles.h"
#include "text/WideText.h"

namespace settings {

namespace {

// Group Policy writes the machine's key where 64-bit programs see it; the
// 32-bit module on 64-bit Windows looks there too.
RegKey OpenForReading(HKEY root, const std::wstring& path) {
  // raw stays null on failure; the empty RegKey then tests false in ReadPolicies and that key is
  // skipped.
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &raw) != ERROR_SUCCESS)
    return RegKey();
  return RegKey(raw);
}

std::wstring Expanded(const std::wstring& text) {
  // The first call returns the length needed in wchar_t, counting the terminating NUL; 0 means
  // failure, and the text is kept unexpanded.
  const DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (needed == 0) return text;
  std::wstring expanded(needed, L'\0');
  const DWORD written = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
  // written counts the NUL, so written - 1 drops it; a written larger than needed means the result
  // outgrew the buffer, and the original text is kept.
  if (written == 0 || written > needed) return text;
  expanded.resize(written - 1);
  return expanded;
}

// One value as the key holds it; nothing when it is absent or cannot be
// read whole.
std::optional<PolicyData> ReadData(HKEY key, const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  DWORD type = 0;
  DWORD size = 0;
  // This query only learns the type and the size in bytes.
  if (::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  // Room for a NUL that the data may lack.
  std::vector<BYTE> data(size + sizeof(wchar_t), 0);
  // If the value has grown since the first query, this read fails and nothing is returned.
  if (::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  PolicyData read;
  switch (type) {
    case REG_DWORD:
      // A DWORD of another length comes back as Kind::Other, which AcceptPolicyValue refuses.
      if (size != sizeof(DWORD)) return read;
      read.kind = PolicyData::Kind::Number;
      std::memcpy(&read.number, data.data(), sizeof(DWORD));
      return read;
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // Dividing by sizeof(wchar_t) drops an odd trailing byte; the zeroed extra room keeps wcslen
      // inside the buffer.
      std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
      text.resize(std::wcslen(text.c_str()));  // up to the first NUL
      read.kind = type == REG_SZ ? PolicyData::Kind::Text : PolicyData::Kind::ExpandableText;
      // Only REG_EXPAND_SZ is expanded; REG_SZ text such as "%TEMP%\\x" stays as it is.
      read.text = Utf8FromWide(type == REG_SZ ? text : Expanded(text));
      return read;
    }
    default:
      return read;
  }
}

}  // namespace

Policies ReadPolicies(const std::string& policyKey) {
  Policies policies;
  const std::wstring path = WideFromUtf8(policyKey);
  const std::wstring recommended = path + L"\\" + WideFromUtf8(kRecommendedSubkey);
  const struct {
    PolicySource source;
    HKEY root;
    const std::wstring& path;
  } keys[] = {{PolicySource::Machine, HKEY_LOCAL_MACHINE, path},
              {PolicySource::User, HKEY_CURRENT_USER, path},
              {PolicySource::MachineRecommended, HKEY_LOCAL_MACHINE, recommended},
              {PolicySource::UserRecommended, HKEY_CURRENT_USER, recommended}};
  // The array's order decides nothing: Policies ranks values by their source, whatever order Take
  // sees them in.
  for (const auto& k : keys) {
    const RegKey key = OpenForReading(k.root, k.path);
    if (!key) continue;
    for (const PolicyRule& rule : kPolicyRules)
      if (std::optional<PolicyData> data = ReadData(key.get(), rule.name)) policies.Take(k.source, rule.name, *data);
  }
  return policies;
}

}  // namespace settings
