#include "x11/Loading.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>

#include "text/TextFile.h"
#include "x11/CodePage1252.h"
#include "x11/FileReading.h"
#include "x11/Options.h"
#include "x11/WebSource.h"

namespace x11 {

namespace {

// The path as given first: a name may hold a tab or a line break.
FileRead ReadAsMeant(const std::string& path) {
  FileRead read = ReadFileInChild(path);
  if (read.error != ENOENT) return read;
  const std::string meant = Unwrapped(path);
  return meant == path ? read : ReadFileInChild(meant);
}

}  // namespace

std::unique_ptr<text::LineList> LinesOf(std::string bytes) {
  return std::make_unique<text::LineList>(DecodeTextFile(std::move(bytes), Utf8FromWindows1252));
}

std::string FileProblem(const std::string& file, int error) {
  std::string problem = "Please select a file in Settings.";
  if (file.empty()) return problem + "\n(No text file is chosen.)";
  return problem + "\n" + file + ": " + std::strerror(error);
}

namespace {

// The run's beginning as the state folder gives it, or why it gives none.
struct BegunRun {
  std::optional<RunBeginning> beginning;
  std::string problem;
};

// Waits for `errand` until `deadline`: a folder that does not answer by
// then (its lock held, a share that stalls) gives nothing, and is left to
// answer to no one.
std::optional<BegunRun> TakeBy(Errand<BegunRun>& errand, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd ready{errand.ReadyFd(), POLLIN, 0};
  while (::poll(&ready, 1, static_cast<int>(std::max(left.count(), std::int64_t{0}))) < 0 && errno == EINTR) {
  }
  if (!(ready.revents & POLLIN)) return std::nullopt;
  return errand.Take();
}

}  // namespace

Loaded Load(const LoadRequest& request) {
  Loaded loaded;
  // Where nothing is kept, a run of its own: now, and a pass of its own.
  loaded.beginning.startNanoseconds = request.mine.unixNanoseconds;
  loaded.beginning.shufflePass = request.mine.shufflePass;
  // The state folder is asked beside the reading, and waited for only so
  // long: the text shows whatever the folder does.
  const auto deadline = std::chrono::steady_clock::now() + kStateWait;
  std::optional<Errand<BegunRun>> begun;
  if (request.preview) {
    // A run of its own from the first line, whatever the state holds.
  } else if (!request.stateDirectory.empty()) {
    try {
      begun.emplace([directory = request.stateDirectory, key = request.positionKey, mine = request.mine] {
        try {
          return BegunRun{StateFile(directory).BeginRun(key, mine), {}};
        } catch (const std::exception& e) {
          return BegunRun{std::nullopt, e.what()};
        }
      });
    } catch (const std::exception& e) {
      loaded.stateProblem = e.what();  // no errand to ask it with
    }
  } else {
    loaded.stateProblem = "there is neither XDG_STATE_HOME nor HOME to keep the position in";
  }
  if (request.file.empty()) {
    loaded.fileProblem = FileProblem(request.file, 0);
  } else if (text::IsWebAddress(request.file)) {
    // The lines come from the web source, not from here.
  } else {
    FileRead read = ReadAsMeant(request.file);
    if (read.error == 0) {
      try {
        loaded.lines = LinesOf(std::move(read.bytes));
      } catch (const std::bad_alloc&) {
        read.error = ENOMEM;
      }
    }
    if (read.error != 0) loaded.fileProblem = FileProblem(request.file, read.error);
  }
  if (!request.picture.empty()) {
    FileRead read = ReadAsMeant(request.picture);
    try {
      if (read.error != 0) throw std::runtime_error(std::strerror(read.error));
      loaded.picture = DecodePicture(read.bytes);
    } catch (const std::exception& e) {
      loaded.pictureProblem = request.picture + ": " + e.what();
    }
  }
  if (begun) {
    if (std::optional<BegunRun> answer = TakeBy(*begun, deadline)) {
      if (answer->beginning) loaded.beginning = std::move(*answer->beginning);
      loaded.stateProblem = answer->beginning ? loaded.beginning.notRecorded : answer->problem;
    } else {
      loaded.stateProblem = "the state folder " + request.stateDirectory + " does not answer";
    }
  }
  return loaded;
}

}  // namespace x11
