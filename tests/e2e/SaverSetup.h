// Settings and text files for end-to-end runs of the saver: the real
// settings key of the test's Wine prefix, and text files in its temp folder.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "tests/e2e/ScreenShot.h"

namespace e2e {

inline constexpr char kSettingsKey[] = "Software\\Brindlewood\\Glimmerline\\";

struct Binary {
  std::string bytes;
};
using RegValue = std::variant<std::string, std::int32_t, Binary>;

// Deletes the settings key, then writes the given values (text as REG_SZ,
// integers as REG_DWORD, Binary as REG_BINARY).
void StoreSettings(const std::vector<std::pair<std::string, RegValue>>& values);
// Reads an integer value of the settings key; nothing when it is absent.
bool ReadStoredInteger(const char* name, std::int32_t& value);

// Writes a file of the given bytes into the temp folder; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

// The test's own folder whose reads wait (tests/harness/stalling-folder.sh,
// named by GLIMMERLINE_STALLING_FOLDER), a stand-in for a network share
// that stops answering: files are written behind it and read, as the saver
// reads them, through it.
class StallingFolder {
public:
  StallingFolder();
  StallingFolder(const StallingFolder&) = delete;
  StallingFolder& operator=(const StallingFolder&) = delete;
  // Every read it made wait answers now, so that no program is left in one.
  ~StallingFolder();

  // Mounted (there is no FUSE without /dev/fuse).
  bool Available() const;
  // Writes a file behind the folder (edits it, when it exists); returns its
  // path in the folder.
  std::string Write(const std::string& name, const std::string& bytes);
  // From now on every read of the file waits this long; 0 also ends the
  // waits under way.
  void Stall(const std::string& name, std::chrono::milliseconds wait);

private:
  std::string mount_;
  std::string backing_;
  std::set<std::string> stalled_;
};

// A line of text that shows as `rows` rows of ink, one above the other, so
// that a test can tell lines apart by counting bands of ink.
std::string RowsLine(int rows);
// Counts the bands of rows holding ink in a screen area.
int InkBands(const ScreenShot& shot, const TRect& area, COLORREF background);

}  // namespace e2e
