/*
 * Reads text files whole through wide-character Windows calls, with UTF-8 names converted first,
 * and takes a file's stamp from GetFileInformationByHandle. ReadTextFileLines opens the file and
 * takes its stamp from the open handle. It then reads the file in chunks into one string and hands
 * that to DecodeTextFile and text::LineList. Open and read failures and running out of memory
 * leave as EFileError, and LoadFromFile throws before SetLines, so a failed load changes nothing.
 */
#include <windows.h>

#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/Handles.h"
#include "platform/StringList.h"
#include "text/TextFile.h"
#include "text/WideText.h"

namespace {

// The high 32 bits come first: Join(1, 2) is 4294967298.
std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The stamp of an open file, from the one call that gives its size, times
// and identity together; nothing for what has none (a device).
std::optional<FileStamp> StampOfOpenFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileStamp{Join(info.nFileSizeHigh, info.nFileSizeLow),
                   Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
                   info.dwVolumeSerialNumber, Join(info.nFileIndexHigh, info.nFileIndexLow)};
}

}  // namespace

TextFileLines ReadTextFileLines(const std::string& fileName) {
  FileHandle file(::CreateFileW(WideFromUtf8(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) throw EFileError("Cannot open the file \"" + fileName + "\"");
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) throw EFileError("Cannot read the file \"" + fileName + "\"");
  // A device (NUL, a serial port) may have a size but no stamp: it reads as
  // it always did, and is never read again.
  const FileStamp stamp =
      StampOfOpenFile(file.get()).value_or(FileStamp{static_cast<std::uint64_t>(size.QuadPart)});
  if (stamp.size > std::numeric_limits<std::size_t>::max() / 2)
    throw EFileError("The file \"" + fileName + "\" is too large");
  std::string text;
  try {
    text.resize(static_cast<std::size_t>(stamp.size));
  } catch (const std::bad_alloc&) {
    throw EFileError("The file \"" + fileName + "\" is too large");
  }
  std::size_t done = 0;
  while (done < text.size()) {
    // Chunks are at most 1 << 24 bytes, so each count fits the DWORD that ReadFile takes.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 24));
    DWORD read = 0;
    if (!::ReadFile(file.get(), text.data() + done, chunk, &read, nullptr))
      throw EFileError("Cannot read the file \"" + fileName + "\"");
    if (read == 0) break;  // the file shrank meanwhile
    done += read;
  }
  // Trimmed to what was read, in case the file ended early.
  text.resize(done);
  try {
    return {text::LineList(DecodeTextFile(std::move(text), Utf8FromCodePage)), stamp};
  } catch (const std::bad_alloc&) {
    throw EFileError("The file \"" + fileName + "\" is too large");
  } catch (const std::length_error&) {
    throw EFileError("The file \"" + fileName + "\" is too large");
  }
}

std::optional<FileStamp> StampOfFile(const std::string& fileName) {
  // Asks for attributes only and shares everything, so a file open for writing elsewhere still
  // gives its stamp.
  const FileHandle file(::CreateFileW(WideFromUtf8(fileName).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  return StampOfOpenFile(file.get());
}

// The stamp is dropped here; only the lines are kept.
void TStringList::LoadFromFile(const std::string& fileName) { SetLines(std::move(ReadTextFileLines(fileName).lines)); }
