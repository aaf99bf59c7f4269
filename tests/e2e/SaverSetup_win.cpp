/*
 * Test-side setup for end-to-end saver runs: the settings key is rebuilt from a typed list and
 * read back, files go into the temp folder or behind a stalling folder, and screen rows are
 * scanned for ink. A StallingFolder is only usable once its environment variable names a folder;
 * files are then written under its backing path, stalled through sibling ".stall" files, and read
 * through its mount path.
 */
#include "tests/e2e/SaverSetup.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/Registry.h"
#include "tests/e2e/ScreenShot.h"

namespace e2e {

void StoreSettings(const std::vector<std::pair<std::string, RegValue>>& values) {
  TRegistry reg;
  // Deleting first means values left by an earlier test never leak into this one.
  reg.DeleteKey(kSettingsKey);
  if (!reg.OpenKey(kSettingsKey, true)) throw std::runtime_error("cannot open the settings key");
  reg.CloseKey();
  HKEY raw = nullptr;
  ::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &raw);
  RegKey key(raw);
  for (const auto& [name, value] : values) {
    // The REG_SZ size counts the terminating null, so "abc" stores 4 bytes.
    if (auto* text = std::get_if<std::string>(&value)) {
      ::RegSetValueExA(raw, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                       static_cast<DWORD>(text->size() + 1));
    } else if (auto* number = std::get_if<std::int32_t>(&value)) {
      ::RegSetValueExA(raw, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(number), 4);
    } else {
      const std::string& bytes = std::get<Binary>(value).bytes;
      ::RegSetValueExA(raw, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
    }
  }
}

bool ReadStoredInteger(const char* name, std::int32_t& value) {
  DWORD data = 0;
  DWORD size = sizeof data;
  // RRF_RT_REG_DWORD accepts only a DWORD, so a value stored as text reads as absent and returns
  // false.
  if (::RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &data, &size) !=
      ERROR_SUCCESS)
    return false;
  value = static_cast<std::int32_t>(data);
  return true;
}

namespace {

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  FileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  DWORD written = 0;
  // CREATE_ALWAYS replaces any existing file, and a short write throws just as a failed open does.
  if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  char folder[MAX_PATH];
  ::GetTempPathA(sizeof folder, folder);
  // GetTempPathA ends its path with a backslash, so the name is appended directly.
  const std::string path = std::string(folder) + name;
  WriteFileBytes(path, bytes);
  return path;
}

StallingFolder::StallingFolder() {
  const char* state = std::getenv("GLIMMERLINE_STALLING_FOLDER");
  // Unset or empty leaves mount_ empty, which makes Available() false.
  if (!state || !*state) return;
  // A Unix path such as /tmp/s becomes Z:\tmp\s, with mount Z:\tmp\s\mount\.
  std::string folder = std::string("Z:") + state;
  for (char& c : folder)
    if (c == '/') c = '\\';
  mount_ = folder + "\\mount\\";
  backing_ = folder + "\\backing\\";
}

StallingFolder::~StallingFolder() {
  // A stall file holding "0" ends waits still under way for every file this object stalled.
  for (const std::string& name : stalled_) WriteFileBytes(backing_ + name + ".stall", "0");
}

bool StallingFolder::Available() const {
  return !mount_.empty() && ::GetFileAttributesA((mount_ + ".mounted").c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string StallingFolder::Write(const std::string& name, const std::string& bytes) {
  WriteFileBytes(backing_ + name, bytes);
  return mount_ + name;
}

void StallingFolder::Stall(const std::string& name, std::chrono::milliseconds wait) {
  // The wait is written as decimal milliseconds, so 2500ms writes "2500".
  WriteFileBytes(backing_ + name + ".stall", std::to_string(wait.count()));
  stalled_.insert(name);
}

std::string RowsLine(int rows) {
  std::string line;
  // Rows are joined by a literal backslash and n, not a newline: RowsLine(2) is "MMMM\nMMMM"; zero
  // or fewer rows gives "".
  for (int i = 0; i < rows; ++i) line += i ? "\\nMMMM" : "MMMM";
  return line;
}

int InkBands(const ScreenShot& shot, const TRect& area, COLORREF background) {
  int bands = 0;
  bool inBand = false;
  for (int y = area.Top; y < area.Bottom; ++y) {
    const bool ink = shot.InkBounds({area.Left, y, area.Right, y + 1}, background).has_value();
    // A band is counted only where ink starts after a row without ink, so row inks 0,1,1,0,1 count
    // 2.
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

}  // namespace e2e
