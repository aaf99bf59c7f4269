// Stands in for the system's control.exe in the setup tests' Wine prefix:
// writes the arguments it was started with to control-panel-call.txt in the
// temp folder, where the test reads them, and opens nothing.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/Handles.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "control-panel-call.txt";
  FileHandle file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 1;
  DWORD written = 0;
  return ::WriteFile(file.get(), arguments, static_cast<DWORD>(std::strlen(arguments)), &written, nullptr) ? 0 : 1;
}
