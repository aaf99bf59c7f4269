#include "x11/StateFile.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace x11 {
namespace {

namespace fs = std::filesystem;

class TemporaryFolder {
public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "glimmerline-state-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~TemporaryFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

private:
  fs::path path_;
};

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StateText, MakesTheRoundTripWhateverTheFileNames) {
  StoredState state;
  state.latestRun = RunStart{1797522206029617801, 0xd16fd002c552a4a7u, std::nullopt};
  state.positions = {{"/home/a/poems.txt", {41, 4000000000u}}, {"/odd/na\\me\nwith\rbreaks", {-1, 0}},
                     {"/ü/ž.txt", {0, std::nullopt}}};
  const std::string text = FormatState(state);
  EXPECT_EQ(text,
            "glimmerline state 1\n"
            "run 1797522206029617801 d16fd002c552a4a7\n"
            "position 41 /home/a/poems.txt\n"
            "pass 4000000000 /home/a/poems.txt\n"
            "position -1 /odd/na\\\\me\\nwith\\rbreaks\n"
            "pass 0 /odd/na\\\\me\\nwith\\rbreaks\n"
            "position 0 /ü/ž.txt\n");
  EXPECT_EQ(ParseState(text), state);
  // A shuffled run's pass follows its fingerprint.
  state.latestRun->shufflePass = 7;
  EXPECT_NE(FormatState(state).find("run 1797522206029617801 d16fd002c552a4a7 7\n"), std::string::npos);
  EXPECT_EQ(ParseState(FormatState(state)), state);
}

TEST(StateText, LeavesOutWhatItCannotRead) {
  const StoredState state = ParseState(
      "glimmerline state 1\n"
      "run 12 zz\n"                       // not a fingerprint
      "pass 3 /c\n"                       // before its position
      "position x /a\n"                   // not an index
      "position 3 /b\\q\n"                // not an escape
      "position 4\n"                      // no file
      "position 5 /c\n"
      "position 6 /c\n"                   // the same file again
      "pass -1 /c\n"                      // not a pass
      "pass 4294967296 /c\n"              // not 32 bits
      "pass 8 /elsewhere\n"               // of no position
      "colour blue\n"                     // a later version's
      "position 99999999999 /d\n");       // not 32 bits
  EXPECT_FALSE(state.latestRun);
  EXPECT_EQ(state.positions, (std::vector<std::pair<std::string, Position>>{{"/c", {5, std::nullopt}}}));
  EXPECT_EQ(ParseState("glimmerline state 1\nposition 5 /c\npass 9 /c\npass 10 /c\n").positions.front().second,
            (Position{5, 9u}))
      << "the first pass of a position holds";
  EXPECT_FALSE(ParseState("glimmerline state 1\nrun 12 ab 1 2\n").latestRun);
  EXPECT_FALSE(ParseState("glimmerline state 1\nrun 12 ab x\n").latestRun);
  EXPECT_EQ(ParseState("glimmerline state 2\nposition 5 /c\n"), StoredState{});
  EXPECT_EQ(ParseState(""), StoredState{});
}

TEST(StateFolder, FollowsTheXdgRules) {
  EXPECT_EQ(StateDirectory("/x/state", "/home/a"), "/x/state/glimmerline");
  // A relative XDG_STATE_HOME is to be ignored.
  EXPECT_EQ(StateDirectory("x/state", "/home/a"), "/home/a/.local/state/glimmerline");
  EXPECT_EQ(StateDirectory("", "/home/a"), "/home/a/.local/state/glimmerline");
  EXPECT_EQ(StateDirectory(nullptr, "/home/a"), "/home/a/.local/state/glimmerline");
  EXPECT_EQ(StateDirectory(nullptr, nullptr), "");
  EXPECT_EQ(StateDirectory(nullptr, ""), "");
}

TEST(StateFolder, KeysAreAbsoluteTidiedPaths) {
  EXPECT_EQ(PositionKey("lines.txt", "/home/a"), "/home/a/lines.txt");
  EXPECT_EQ(PositionKey("./texts/../lines.txt", "/home/a"), "/home/a/lines.txt");
  EXPECT_EQ(PositionKey("/srv//share/./lines.txt", "/home/a"), "/srv/share/lines.txt");
}

TEST(StateFile, KeepsAPositionForEachFile) {
  const TemporaryFolder folder;
  const StateFile state((folder.Path() / "deeper/glimmerline").string());
  EXPECT_EQ(state.BeginRun("/a", {100, 7, {}}).storedIndex, -1);
  state.StorePosition("/a", {12, {}});
  state.StorePosition("/b", {3, {}});
  EXPECT_EQ(state.BeginRun("/a", {200, 7, {}}).storedIndex, 12);
  EXPECT_EQ(state.BeginRun("/b", {300, 7, {}}).storedIndex, 3);
  state.StorePosition("/a", {-1, {}});  // back at the first line
  EXPECT_EQ(state.BeginRun("/a", {400, 7, {}}).storedIndex, -1);
  // Made for its owner alone, as the XDG rules ask; only the state and the
  // lock are left in it.
  struct stat info {};
  ASSERT_EQ(::stat(state.Directory().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(state.Directory())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"lock", "state"}));
}

TEST(StateFile, ForgetsTheLeastRecentlyStoredFilesFirst) {
  const TemporaryFolder folder;
  const StateFile state(folder.Path().string());
  for (std::size_t i = 0; i <= kMostPositions; ++i) state.StorePosition("/file" + std::to_string(i), {1, {}});
  state.StorePosition("/file1", {2, {}});  // stored again: the most recent now
  const StoredState stored = ParseState(Contents(folder.Path() / "state"));
  ASSERT_EQ(stored.positions.size(), kMostPositions);
  EXPECT_EQ(stored.positions.front(), (std::pair<std::string, Position>{"/file1", {2, {}}}));
  for (const auto& [key, index] : stored.positions) EXPECT_NE(key, "/file0");
}

TEST(StateFile, ProcessesStartingTogetherWithTheSameSettingsShareTheStart) {
  const TemporaryFolder folder;
  const StateFile state(folder.Path().string());
  const std::int64_t second = 1'000'000'000;
  const std::int64_t first = 1000 * second;
  EXPECT_EQ(state.BeginRun("/a", {first, 7, {}}).startNanoseconds, first);
  // Another monitor's process, a little later: the same run.
  EXPECT_EQ(state.BeginRun("/a", {first + second / 3, 7, {}}).startNanoseconds, first);
  EXPECT_EQ(state.BeginRun("/a", {first + kSameRunNanoseconds, 7, {}}).startNanoseconds, first);
  // Other settings, or later: a run of its own, which later ones then join.
  EXPECT_EQ(state.BeginRun("/a", {first + 2 * second, 8, {}}).startNanoseconds, first + 2 * second);
  EXPECT_EQ(state.BeginRun("/a", {first + 3 * second, 8, {}}).startNanoseconds, first + 2 * second);
  EXPECT_EQ(state.BeginRun("/a", {first + 9 * second, 8, {}}).startNanoseconds, first + 9 * second);
  // A clock set back is no reason to take a start from the future.
  EXPECT_EQ(state.BeginRun("/a", {first, 8, {}}).startNanoseconds, first);
}

TEST(StateFile, AShuffledRunGoesOnInTheStoredPassAndEveryProcessOfItTakesTheSame) {
  const TemporaryFolder folder;
  const StateFile state(folder.Path().string());
  const std::int64_t second = 1'000'000'000;
  const std::int64_t first = 1000 * second;
  // Nothing stored: the first process begins a pass of its own, and the
  // other monitors' processes of the run take it in place of theirs.
  const RunBeginning begun = state.BeginRun("/a", {first, 7, 111u});
  EXPECT_EQ(begun.storedIndex, -1);
  EXPECT_EQ(begun.shufflePass, 111u);
  const RunBeginning joined = state.BeginRun("/a", {first + second / 3, 7, 222u});
  EXPECT_EQ(joined.startNanoseconds, first);
  EXPECT_EQ(joined.shufflePass, 111u);
  // Each process stores the same as it ends; the next run goes on there,
  // however soon it starts, and its processes again share the pass.
  state.StorePosition("/a", {3, 112u});
  state.StorePosition("/a", {3, 112u});
  const RunBeginning next = state.BeginRun("/a", {first + second, 7, 333u});
  EXPECT_EQ(next.startNanoseconds, first + second) << "an ended run is joined by none";
  EXPECT_EQ(next.storedIndex, 3);
  EXPECT_EQ(next.shufflePass, 112u);
  EXPECT_EQ(state.BeginRun("/a", {first + 2 * second, 7, 444u}).shufflePass, 112u);
  // In file order there is no pass, and what is stored then leaves the
  // stored pass as it was, as on Windows.
  EXPECT_FALSE(state.BeginRun("/a", {first + 20 * second, 8, std::nullopt}).shufflePass);
  state.StorePosition("/a", {5, {}});
  EXPECT_EQ(ParseState(Contents(folder.Path() / "state")).positions.front().second, (Position{5, 112u}));
  EXPECT_EQ(state.BeginRun("/a", {first + 40 * second, 7, 555u}).shufflePass, 112u);
  // Another file begins a pass of its own.
  state.StorePosition("/a", {5, 113u});
  EXPECT_EQ(state.BeginRun("/b", {first + 60 * second, 7, 666u}).shufflePass, 666u);
}

TEST(StateFile, WritersInManyProcessesLoseNothing) {
  // Each process reads, changes and writes the whole file: without the
  // lock, one would write over another's change.
  const TemporaryFolder folder;
  const std::string directory = folder.Path().string();
  constexpr int kWriters = 8;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      try {
        const StateFile state(directory);
        for (int i = 0; i < 25; ++i) state.StorePosition("/writer" + std::to_string(w), {i, {}});
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const StoredState stored = ParseState(Contents(folder.Path() / "state"));
  EXPECT_EQ(stored.positions.size(), static_cast<std::size_t>(kWriters));
  for (const auto& [key, position] : stored.positions) EXPECT_EQ(position.index, 24) << key;
}

TEST(StateFile, AFolderThatCannotBeMadeIsAnError) {
  const TemporaryFolder folder;
  std::ofstream(folder.Path() / "file") << "in the way";
  const StateFile state((folder.Path() / "file" / "glimmerline").string());
  EXPECT_THROW(state.StorePosition("/a", {1, {}}), std::system_error);
  EXPECT_THROW(state.BeginRun("/a", {1, 1, {}}), std::system_error);
}

TEST(StateFile, AFolderThatCannotBeWrittenStillGivesWhatItHolds) {
  const TemporaryFolder folder;
  const fs::path directory = folder.Path() / "glimmerline";
  StateFile(directory.string()).StorePosition("/a", {3, 112u});
  const std::string before = Contents(directory / "state");
  // Nobody may write the folder or its lock. Root, whom that does not stop,
  // reads it as nobody, in a child.
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (root) {
    for (const fs::path& p : {directory, directory / "lock", directory / "state"})
      ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
  }
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(directory / "lock", fs::perms::owner_read);
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                 ::setresuid(kNobody, kNobody, kNobody) != 0))
      ::_exit(2);
    try {
      const RunBeginning begun = StateFile(directory.string()).BeginRun("/a", {1000, 7, 222u});
      ::_exit(begun.storedIndex == 3 && begun.shufflePass == 112u && begun.startNanoseconds == 1000 &&
                      begun.notRecorded.find("Cannot write") != std::string::npos
                  ? 0
                  : 3);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 3: not what it holds, or no word of the failed write; 4: nothing at all.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::permissions(directory, fs::perms::owner_all);
  EXPECT_EQ(Contents(directory / "state"), before);
}

TEST(StateFile, ADamagedFileIsReplaced) {
  const TemporaryFolder folder;
  std::ofstream(folder.Path() / "state") << "\x01\x02 not a state file at all\n";
  const StateFile state(folder.Path().string());
  EXPECT_EQ(state.BeginRun("/a", {5, 5, {}}).storedIndex, -1);
  state.StorePosition("/a", {9, {}});
  EXPECT_EQ(state.BeginRun("/a", {6, 5, {}}).storedIndex, 9);
}

}  // namespace
}  // namespace x11
