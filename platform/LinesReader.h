// Reads a text file into lines on a thread of its own, and reads it again
// whenever its stamp changes (its size, its last-write time, or the file
// itself, replaced under its name), so that a window never waits
// on a disk or a network: each result is posted to the window as
// CM_LINESREAD, and the window takes it from the reader.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Handles.h"
#include "platform/StringList.h"
#include "text/LineList.h"

// Posted to the reader's window when a result waits to be taken.
inline constexpr UINT CM_LINESREAD = WM_APP + 0x12;

class LinesReader {
public:
  // What a read gave: the file's lines, or that it could not be read.
  struct Result {
    bool read = false;
    text::LineList lines;
  };

  // How often the stamp is asked unless told otherwise.
  static constexpr std::chrono::milliseconds kCheckEvery{30000};
  // How a file becomes lines: ReadTextFileLines, unless a test reads
  // something that waits in another way.
  using FileReading = std::function<TextFileLines(const std::string& fileName)>;

  // Starts reading `fileName` at once. A first read that fails is reported
  // and ends the work. After one that succeeds, the file's stamp is asked
  // first at a phase drawn at random within `checkEvery` (DrawCheckPhase),
  // then every `checkEvery`, and when it differs from the stamp of the lines read
  // last, the file is read again; a later read that fails (the file is
  // gone, locked, unreadable, or the read is cancelled) is not reported,
  // and the next check tries again. One read or check at a time, never on
  // the caller's thread.
  LinesReader(HWND window, std::string fileName, std::chrono::milliseconds checkEvery = kCheckEvery,
              FileReading read = ReadTextFileLines);
  LinesReader(const LinesReader&) = delete;
  LinesReader& operator=(const LinesReader&) = delete;
  // Stops, then gives the thread a moment to end. A read that the system
  // holds and cannot cancel is not waited for: the thread then posts nothing
  // and keeps nothing of the reader's, and ends with the process.
  ~LinesReader();

  // The result posted last, once; nothing when none waits.
  std::optional<Result> Take();
  // From now on nothing is posted or kept, and a read or check under way is
  // cancelled as far as the system can. Does not wait.
  void Stop();
  // Whether the thread has ended.
  bool Ended() const;

private:
  struct Shared;
  static unsigned __stdcall Run(void* shared);

  std::shared_ptr<Shared> shared_;
  KernelHandle thread_;
};
