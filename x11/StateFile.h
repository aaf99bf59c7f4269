// What lasts from one run of the hack to the next, in
// $XDG_STATE_HOME/glimmerline/state: for each text file the position it
// resumes from (saver/Resume.h: the line index and, once a shuffled run has
// stored one, the pass of the shuffled order it goes on in), and when the latest run began and in which pass, so that
// the processes XScreenSaver starts together, one for each monitor, time
// their lines from the same instant and shuffle them alike. Every read and
// write holds an exclusive lock (flock on a file beside it), and a write
// replaces the whole file at once (a temporary file renamed over it). A
// folder that can be read but not written (read-only, full) still gives
// what it holds.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saver/Resume.h"

namespace x11 {

// When a run began, on the real-time clock, a fingerprint of the settings
// that time and order its lines, and for a shuffled run the pass its order
// began in.
struct RunStart {
  std::int64_t unixNanoseconds = 0;
  std::uint64_t settings = 0;
  std::optional<std::uint32_t> shufflePass;
  friend bool operator==(const RunStart&, const RunStart&) = default;
};

using saver::Position;

struct StoredState {
  // Most recently stored first; each file once.
  std::vector<std::pair<std::string, Position>> positions;
  std::optional<RunStart> latestRun;
  friend bool operator==(const StoredState&, const StoredState&) = default;
};

// Positions kept for this many files; the least recently stored go first.
inline constexpr std::size_t kMostPositions = 32;
// A run of the same settings that began at most this long before another
// is the same run, seen from another monitor's process.
inline constexpr std::int64_t kSameRunNanoseconds = 5'000'000'000;

// How long the program waits for the state folder, as a run begins and as
// it ends: a lock that another holds, or a home on a share that stalls,
// must neither keep the text from showing nor the program from ending.
inline constexpr std::chrono::milliseconds kStateWait{2000};

// The state's text, and back. What cannot be read (a damaged line, another
// version's) is left out, never an error.
std::string FormatState(const StoredState& state);
StoredState ParseState(std::string_view text);

// $XDG_STATE_HOME/glimmerline when that is an absolute path (as the XDG
// rules want), otherwise $HOME/.local/state/glimmerline; empty when there
// is no home either. Either argument may be null.
std::string StateDirectory(const char* xdgStateHome, const char* home);

// The name a text file's position is kept under: its absolute path, tidied
// without asking the file system (which might be a share that stalls).
std::string PositionKey(std::string_view file, std::string_view workingDirectory);

// What a run starts from.
struct RunBeginning {
  std::int32_t storedIndex = -1;  // -1: from the top
  std::int64_t startNanoseconds = 0;
  // The pass a shuffled run's order goes on in; none in file order.
  std::optional<std::uint32_t> shufflePass;
  // Why the run could not be recorded (a folder that cannot be written);
  // empty when it was, or when it joined a recorded one.
  std::string notRecorded{};
};

// The state folder. Its calls throw std::system_error when the folder or
// the file cannot be made, locked, read or written.
class StateFile {
public:
  explicit StateFile(std::string directory) : directory_(std::move(directory)) {}

  // Under the lock: the index stored for `key`, the run's start and, for a
  // shuffled run (`mine` has a pass, one of its own), its pass. A run with
  // the same settings that began at most kSameRunNanoseconds before `mine`
  // is joined: its start and its pass are taken. Otherwise this is a run of
  // its own, recorded as the latest: it starts at `mine`'s instant, in the
  // pass saver::PassToGoOnIn gives of `mine`'s and the one stored for
  // `key`. When the record cannot be written, what was read still holds,
  // and notRecorded says why.
  RunBeginning BeginRun(const std::string& key, const RunStart& mine) const;

  // Under the lock: `position` becomes the position of `key`, the most
  // recent. A position without a pass (a run in file order) leaves the pass
  // stored for `key` as it was, for a later shuffled run to go on in.
  // The latest run has ended then: none joins it any more.
  void StorePosition(const std::string& key, const Position& position) const;

  const std::string& Directory() const { return directory_; }

private:
  std::string directory_;
};

}  // namespace x11
