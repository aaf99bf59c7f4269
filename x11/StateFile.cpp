#include "x11/StateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "x11/UniqueFd.h"

namespace x11 {

namespace {

constexpr std::string_view kHeader = "glimmerline state 1";
// A state file is a few kilobytes; anything far larger is not ours.
constexpr std::size_t kLargestStateFile = 1 << 20;

[[noreturn]] void Fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Keys are paths, which may hold any byte but NUL: a backslash, CR and LF
// are escaped so that every entry stays on one line.
std::string Escaped(std::string_view key) {
  std::string out;
  for (const char c : key) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The next space-separated word of `rest`, taken off its front.
std::string_view Word(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

template <class Number>
std::optional<Number> NumberOf(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Makes the folder and any missing folder above it, each readable by its
// owner alone, as the XDG rules ask of the folders they name.
void MakeDirectories(const std::string& directory) {
  std::string path;
  std::size_t from = 0;
  while (from <= directory.size()) {
    const std::size_t slash = directory.find('/', from);
    path = directory.substr(0, slash);
    from = slash == std::string::npos ? directory.size() + 1 : slash + 1;
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) Fail("Cannot make " + path);
  }
}

// Holds the folder's lock for as long as it lives; made with the folder.
// In a folder that cannot be written the lock is the one there, opened to
// read, or none when there is none: no process can write there then.
class StateLock {
public:
  explicit StateLock(const std::string& directory) {
    MakeDirectories(directory);
    const std::string name = directory + "/lock";
    fd_.Reset(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd_ && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      fd_.Reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
      if (!fd_ && errno == ENOENT) return;
    }
    if (!fd_) Fail("Cannot open the lock in " + directory);
    while (::flock(fd_.Get(), LOCK_EX) != 0)
      if (errno != EINTR) Fail("Cannot lock " + directory);
  }

private:
  UniqueFd fd_;  // closing it lets the lock go
};

StoredState ReadState(const std::string& directory) {
  const std::string name = directory + "/state";
  const UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return {};
    Fail("Cannot open " + name);
  }
  std::string text;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("Cannot read " + name);
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > kLargestStateFile) return {};
  }
  return ParseState(text);
}

void WriteState(const std::string& directory, const StoredState& state) {
  // A reader (or a crash) sees the old file or the new one, never half of
  // one: the new text goes to a file of its own, which then replaces it.
  const std::string name = directory + "/state";
  const std::string temporary = name + "." + std::to_string(::getpid()) + ".new";
  const std::string text = FormatState(state);
  {
    const UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd) Fail("Cannot write " + temporary);
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t put = ::write(fd.Get(), text.data() + written, text.size() - written);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        Fail("Cannot write " + temporary);
      }
      written += static_cast<std::size_t>(put);
    }
    if (::fsync(fd.Get()) != 0) {
      ::unlink(temporary.c_str());
      Fail("Cannot write " + temporary);
    }
  }
  if (::rename(temporary.c_str(), name.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    Fail("Cannot replace " + name);
  }
}

}  // namespace

std::string FormatState(const StoredState& state) {
  std::string text(kHeader);
  text += '\n';
  if (state.latestRun) {
    char fingerprint[17] = {};
    std::to_chars(fingerprint, fingerprint + 16, state.latestRun->settings, 16);
    text += "run " + std::to_string(state.latestRun->unixNanoseconds) + " " + fingerprint;
    if (state.latestRun->shufflePass) text += ' ' + std::to_string(*state.latestRun->shufflePass);
    text += "\n";
  }
  // A pass goes on a line of its own after its position, which a version
  // that knows no passes reads as it always did.
  for (const auto& [key, position] : state.positions) {
    text += "position " + std::to_string(position.index) + " " + Escaped(key) + "\n";
    if (position.shufflePass) text += "pass " + std::to_string(*position.shufflePass) + " " + Escaped(key) + "\n";
  }
  return text;
}

StoredState ParseState(std::string_view text) {
  StoredState state;
  bool ours = false;
  const auto entryOf = [&state](const std::string& key) {
    return std::find_if(state.positions.begin(), state.positions.end(), [&](const auto& p) { return p.first == key; });
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view rest = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!ours) {
      if (rest != kHeader) return {};  // not a state file of this version
      ours = true;
      continue;
    }
    const std::string_view kind = Word(rest);
    if (kind == "run") {
      const auto start = NumberOf<std::int64_t>(Word(rest));
      const auto settings = NumberOf<std::uint64_t>(Word(rest), 16);
      const std::string_view passWord = Word(rest);
      const auto pass = NumberOf<std::uint32_t>(passWord);
      if (start && settings && rest.empty() && (passWord.empty() || pass))
        state.latestRun = RunStart{*start, *settings, pass};
    } else if (kind == "position") {
      const auto index = NumberOf<std::int32_t>(Word(rest));
      const std::optional<std::string> key = Unescaped(rest);
      if (index && key && !key->empty() && entryOf(*key) == state.positions.end() &&
          state.positions.size() < kMostPositions)
        state.positions.emplace_back(*key, Position{*index, std::nullopt});
    } else if (kind == "pass") {
      // The pass of a position listed before it.
      const auto pass = NumberOf<std::uint32_t>(Word(rest));
      const std::optional<std::string> key = Unescaped(rest);
      if (!pass || !key) continue;
      if (const auto entry = entryOf(*key); entry != state.positions.end() && !entry->second.shufflePass)
        entry->second.shufflePass = pass;
    }
  }
  return state;
}

std::string StateDirectory(const char* xdgStateHome, const char* home) {
  if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/glimmerline";
  if (home && home[0] != '\0') return std::string(home) + "/.local/state/glimmerline";
  return {};
}

std::string PositionKey(std::string_view file, std::string_view workingDirectory) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = std::filesystem::path(workingDirectory) / path;
  return path.lexically_normal().string();
}

RunBeginning StateFile::BeginRun(const std::string& key, const RunStart& mine) const {
  const StateLock lock(directory_);
  StoredState state = ReadState(directory_);
  RunBeginning beginning{-1, mine.unixNanoseconds, std::nullopt};
  std::optional<std::uint32_t> storedPass;
  for (const auto& [file, position] : state.positions)
    if (file == key) {
      beginning.storedIndex = position.index;
      storedPass = position.shufflePass;
    }
  beginning.shufflePass = saver::PassToGoOnIn(mine.shufflePass, storedPass);
  // The fingerprint holds the order: a run of the same settings is shuffled
  // when this one is, and its pass is the one every process of it takes.
  const std::optional<RunStart>& latest = state.latestRun;
  const bool sameRun = latest && latest->settings == mine.settings &&
                       mine.unixNanoseconds >= latest->unixNanoseconds &&
                       mine.unixNanoseconds - latest->unixNanoseconds <= kSameRunNanoseconds;
  if (sameRun) {
    beginning.startNanoseconds = latest->unixNanoseconds;
    if (mine.shufflePass && latest->shufflePass) beginning.shufflePass = latest->shufflePass;
  } else {
    state.latestRun = RunStart{mine.unixNanoseconds, mine.settings, beginning.shufflePass};
    try {
      WriteState(directory_, state);
    } catch (const std::system_error& e) {
      beginning.notRecorded = e.what();
    }
  }
  return beginning;
}

void StateFile::StorePosition(const std::string& key, const Position& position) const {
  const StateLock lock(directory_);
  StoredState state = ReadState(directory_);
  Position stored = position;
  for (const auto& [file, before] : state.positions)
    if (file == key && !stored.shufflePass) stored.shufflePass = before.shufflePass;
  std::erase_if(state.positions, [&](const auto& p) { return p.first == key; });
  state.positions.insert(state.positions.begin(), {key, stored});
  if (state.positions.size() > kMostPositions) state.positions.resize(kMostPositions);
  // A run stores its position as it ends: a process that starts after that,
  // however soon, begins a run of its own, from this position rather than
  // in the ended run's pass.
  state.latestRun.reset();
  WriteState(directory_, state);
}

}  // namespace x11
