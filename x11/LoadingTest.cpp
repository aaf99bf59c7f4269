/*
 * Tests Load and its helpers: LinesOf's decoding of byte-order marks, UTF-8 and Windows-1252,
 * FileProblem's message for the screen, and Load against a temporary folder that holds the text,
 * the picture and the state. The folder tests check which problem each failure leaves and where
 * the run begins: at the stored position, from the top with the request's own start and pass, or,
 * for a preview, from the top with no state read. The last test holds the state folder's lock so
 * that Load gives up at kStateWait, then lets it go and waits for the late answer to write its
 * record.
 */
#include "x11/Loading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "text/LineListTesting.h"
#include "x11/FileReading.h"

namespace x11 {
namespace {

namespace fs = std::filesystem;

TEST(Loading, ReadsEveryEncodingTheWindowsSaverReads) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Bytes that hold NULs are built with an explicit length, since a C string would end at the
  // first NUL; the last case shows a NUL ending the text, with what follows it dropped.
  const Case cases[] = {
      {"one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
      {"\xEF\xBB\xBFmarked \xC3\xA9\n", {"marked é"}},
      {std::string("\xFF\xFEh\0i\0\n\0\xE9\0", 10), {"hi", "é"}},
      {std::string("\xFE\xFF\0h\0i", 6), {"hi"}},
      {"plain UTF-8 \xE2\x80\x9Cquoted\xE2\x80\x9D", {"plain UTF-8 “quoted”"}},
      {"Windows \x93quoted\x94 \x80", {"Windows “quoted” €"}},
      {std::string("before\0after", 12), {"before"}},
  };
  for (const Case& c : cases) EXPECT_EQ(text::Entries(*LinesOf(c.bytes)), c.lines);
}

TEST(Loading, AFileThatCannotBeReadIsAMessageForTheScreen) {
  // With no file chosen the error number is not used, so 0 stands for none.
  EXPECT_EQ(FileProblem("", 0), "Please select a file in Settings.\n(No text file is chosen.)");
  EXPECT_EQ(FileProblem("/home/a/gone.txt", ENOENT),
            "Please select a file in Settings.\n/home/a/gone.txt: No such file or directory");
}

class LoadingFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it is handed the string's own writable buffer; a
    // failed ASSERT in SetUp stops the test before it runs.
    std::string pattern = (fs::temp_directory_path() / "glimmerline-load-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  // remove_all also takes the state folder and every file a test wrote.
  void TearDown() override { fs::remove_all(path_); }
  fs::path path_;
};

TEST_F(LoadingFolder, LoadsTheLinesTheStateAndSaysWhatFailed) {
  std::ofstream(path_ / "lines.txt") << "first\nsecond\n";
  const std::string state = (path_ / "state").string();
  // Position 1 is kept under "/key", so a run that reads the state begins there.
  StateFile(state).StorePosition("/key", {1, std::nullopt});
  // The request's fields in order: file, position key, picture, state folder and this run's start;
  // preview keeps its default, false.
  Loaded loaded = Load({(path_ / "lines.txt").string(), "/key", (path_ / "no-picture.png").string(), state,
                        RunStart{1234, 5, std::nullopt}});
  ASSERT_TRUE(loaded.lines);
  EXPECT_EQ(text::Entries(*loaded.lines), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(loaded.fileProblem, "");
  // The index comes from the state folder's answer, not from the request.
  EXPECT_EQ(loaded.beginning.storedIndex, 1);
  EXPECT_EQ(loaded.beginning.startNanoseconds, 1234);
  EXPECT_FALSE(loaded.beginning.shufflePass) << "in file order";
  EXPECT_EQ(loaded.stateProblem, "");
  EXPECT_FALSE(loaded.picture);
  // The missing picture throws inside Load, and its message is the path followed by
  // strerror(ENOENT).
  EXPECT_NE(loaded.pictureProblem.find("no-picture.png: No such file or directory"), std::string::npos);

  std::ofstream(path_ / "garbage.png") << "not a picture";
  // An empty state folder starts no errand: Load records why, and the beginning keeps the
  // request's start, 99, and its pass, 77.
  loaded = Load({(path_ / "gone.txt").string(), "/key", (path_ / "garbage.png").string(), "", RunStart{99, 5, 77u}});
  EXPECT_FALSE(loaded.lines);
  EXPECT_NE(loaded.fileProblem.find("gone.txt: No such file or directory"), std::string::npos);
  // Nothing is read from the state, so the stored index stays -1 and the text starts from the top.
  EXPECT_EQ(loaded.beginning.storedIndex, -1);
  EXPECT_EQ(loaded.beginning.startNanoseconds, 99);
  EXPECT_EQ(loaded.beginning.shufflePass, 77u) << "nowhere to keep it: a shuffled run's pass of its own";
  EXPECT_NE(loaded.stateProblem, "");
  EXPECT_FALSE(loaded.picture);
  // Only the path is checked, since the rest is whatever DecodePicture's exception says.
  EXPECT_NE(loaded.pictureProblem.find("garbage.png: "), std::string::npos);
}

// A path with the whitespace of a wrap where a space was is read as
// meant; a name that holds that whitespace itself is read as given. A
// preview keeps no state: it starts at the top, with no problem to tell.
TEST_F(LoadingFolder, APathIsTriedAsGivenThenUnwrappedAndAPreviewReadsNoState) {
  // A folder named with a space and a file whose own name holds a tab, so both reading orders can
  // be told apart.
  fs::create_directory(path_ / "My Texts");
  std::ofstream(path_ / "My Texts" / "lines.txt") << "meant\n";
  std::ofstream(path_ / "My\tTexts.txt") << "as given\n";
  const std::string state = (path_ / "state").string();
  StateFile(state).StorePosition("/key", {1, std::nullopt});
  struct Case {
    std::string file;
    std::string line;
  };
  // The first path does not exist as given (ENOENT), so Load retries it unwrapped and reaches "My
  // Texts"; the second exists as given and is read without unwrapping.
  const Case cases[] = {
      {(path_ / "My\t      \n\t\t\t\t  Texts" / "lines.txt").string(), "meant"},
      {(path_ / "My\tTexts.txt").string(), "as given"},
  };
  for (const Case& c : cases) {
    // preview is true: no errand is started, so position 1 in the state is neither read nor
    // reported as a problem.
    const Loaded loaded = Load({c.file, "/key", "", state, RunStart{1234, 5, std::nullopt}, true});
    ASSERT_TRUE(loaded.lines) << loaded.fileProblem;
    EXPECT_EQ(text::Entries(*loaded.lines), std::vector<std::string>{c.line});
    EXPECT_EQ(loaded.beginning.storedIndex, -1);
    EXPECT_EQ(loaded.stateProblem, "");
  }
  // A run a second later begins on its own: the preview began none.
  EXPECT_EQ(StateFile(state).BeginRun("/key", RunStart{1'000'001'234, 5, std::nullopt}).startNanoseconds,
            1'000'001'234);
}

TEST_F(LoadingFolder, AStateFolderThatDoesNotAnswerLeavesTheLinesToShow) {
  std::ofstream(path_ / "lines.txt") << "first\nsecond\n";
  const fs::path state = path_ / "state";
  StateFile(state.string()).StorePosition("/key", {1, std::nullopt});
  // Another holds the lock and keeps it.
  const UniqueFd lock(::open((state / "lock").c_str(), O_RDWR | O_CLOEXEC));
  // StorePosition above has left the lock file in the state folder for this open to find.
  ASSERT_TRUE(lock);
  // The lock is held exclusively and kept, so the state folder gives no answer before Load's
  // deadline.
  ASSERT_EQ(::flock(lock.Get(), LOCK_EX), 0);
  const auto started = std::chrono::steady_clock::now();
  // A shuffled run (pass 77), so the test can tell that the pass came from the request.
  const LoadRequest request{(path_ / "lines.txt").string(), "/key", "", state.string(), RunStart{1234, 5, 77u}};
  // Load runs in an errand so that the test can bound its own wait at 20 seconds with poll.
  Errand<Loaded> loading([request] { return Load(request); });
  pollfd done{loading.ReadyFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&done, 1, 20'000), 1) << "the loading waits for the lock";
  // TakeBy waits until the deadline set at Load's start, so the whole load takes at least
  // kStateWait.
  EXPECT_GE(std::chrono::steady_clock::now() - started, kStateWait);
  std::optional<Loaded> loaded = loading.Take();
  ASSERT_TRUE(loaded && loaded->lines);
  EXPECT_EQ(text::Entries(*loaded->lines), (std::vector<std::string>{"first", "second"}));
  // A run of its own, from the top, in a pass of its own.
  EXPECT_EQ(loaded->beginning.storedIndex, -1);
  EXPECT_EQ(loaded->beginning.startNanoseconds, 1234);
  // The state never answered, so the pass is the request's own.
  EXPECT_EQ(loaded->beginning.shufflePass, 77u);
  EXPECT_NE(loaded->stateProblem.find("does not answer"), std::string::npos) << loaded->stateProblem;

  // The folder answers once the lock goes, to no one: its record is written
  // before the folder is removed, so the two never cross.
  auto record = [&] {
    // The state record is read whole; a file that is not there reads as an empty string.
    std::ifstream in(state / "state", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = record();
  // Once the lock goes, the errand that Load left behind can finish and write its record.
  ASSERT_EQ(::flock(lock.Get(), LOCK_UN), 0);
  // Checks every 10 ms for at most 20 seconds, so a record that never changes fails the test
  // instead of hanging it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (record() == before && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(record(), before) << "the state folder's late answer recorded no run";
  ASSERT_EQ(::flock(lock.Get(), LOCK_EX), 0);  // its writer is done
}

}  // namespace
}  // namespace x11
