// Stands in for a system program (rundll32.exe) in the setup tests' Wine
// prefix: writes the arguments it was started with, and on a second line
// the program that started it, to <its name>-call.txt in the temp folder,
// where the test reads them, and does nothing else.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "platform/Handles.h"

namespace {

// The file name of the process that started this one, or "" when it has
// ended already.
std::string ParentName() {
  // A snapshot fails as a file does, with INVALID_HANDLE_VALUE.
  FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return "";
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry))
    if (entry.th32ProcessID == ::GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry))
    if (entry.th32ProcessID == parent) return entry.szExeFile;
  return "";
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  std::string name = self;
  name = name.substr(name.find_last_of('\\') + 1);
  name = name.substr(0, name.rfind('.'));
  char folder[MAX_PATH] = {};
  ::GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + name + "-call.txt";
  const std::string record = std::string(arguments) + "\n" + ParentName();
  // Written under another name and renamed, so the test never reads half of it.
  const std::string partial = path + ".part";
  {
    FileHandle file(
        ::CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    DWORD written = 0;
    if (!::WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr)) return 1;
  }
  return ::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
