/*
 * Writes a text file into the temporary folder when constructed and deletes it in the destructor;
 * Written reports the outcome.
 */
#include "saver/TimingFile_win.h"

#include <windows.h>

#include "platform/Handles.h"
#include "text/WideText.h"

TimingFile::TimingFile(const char* name, const std::string& text) {
  wchar_t folder[MAX_PATH];
  // On failure path_ stays empty, so Written is false and the destructor deletes nothing.
  if (::GetTempPathW(MAX_PATH, folder) == 0) return;
  path_ = Utf8FromWide(folder) + name;
  FileHandle file(::CreateFileW(WideFromUtf8(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  written_ = ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
             written == text.size();
}

TimingFile::~TimingFile() {
  if (!path_.empty()) ::DeleteFileW(WideFromUtf8(path_).c_str());
}
