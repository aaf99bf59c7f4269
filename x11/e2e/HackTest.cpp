// The program in a window of its own and in a window the test makes: what
// the screen shows, the fade against the reference blend, the position
// stored at the end and taken up by the next run, a file that is missing.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <utility>
#include <thread>

#include "fader/LinePermutation.h"
#include "x11/e2e/XSession.h"

namespace x11::e2e {
namespace {

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kGold = 0xFFD040;
const TRect kOwnWindow = Bounds(0, 0, 800, 600);  // where a window of its own goes without a window manager

class Hack : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<Xvfb>(1024, 768);
    screen_ = std::make_unique<Screen>(server_->Name());
  }
  static void TearDownTestSuite() {
    screen_.reset();
    server_.reset();
  }

  void SetUp() override {
    lines_ = (folder_.Path() / "lines.txt").string();
    WriteFile(lines_, "Glimmer one\nThe second line\nA third\nAnd the fourth line\n");
  }

  // The program with `options`, in an environment with `changes` laid over
  // the display and the state folder.
  std::unique_ptr<Process> Start(std::vector<std::string> options, const std::vector<std::string>& changes = {}) {
    options.insert(options.begin(), ProgramPath());
    std::vector<std::string> environment = {"DISPLAY=" + server_->Name(), "XDG_STATE_HOME=" + StateHome().string()};
    environment.insert(environment.end(), changes.begin(), changes.end());
    return std::make_unique<Process>(options, environment, (folder_.Path() / "errors.txt").string());
  }
  // The program's own messages on its standard error (a sanitizer's report
  // of what it suppressed aside).
  std::string Messages() const {
    std::ifstream in(folder_.Path() / "errors.txt");
    std::string messages;
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("glimmerline: ")) messages += line + '\n';
    return messages;
  }
  std::filesystem::path StateHome() const { return folder_.Path() / "state"; }
  std::vector<std::string> Look() const {
    return {"--font", "Liberation Sans 28", "--color", "navy", "--font-color", "#ffd040"};
  }
  // Waits for the window of its own, and for nothing else on the screen.
  void WaitForOwnWindow() {
    ASSERT_TRUE(WaitUntil([] { return screen_->FindWindow("Glimmerline").has_value(); }, 5s));
  }

  static inline std::unique_ptr<Xvfb> server_;
  static inline std::unique_ptr<Screen> screen_;
  TemporaryFolder folder_;
  std::string lines_;
};

bool AllOf(const Shot& shot, std::uint32_t colour) { return shot.Count(colour) == shot.pixels.size(); }

// The index of the first frame from `from` on, not all `background`, that
// stayed on screen at least `held`; -1 when there is none.
int Resting(const std::vector<Seen>& seen, std::size_t from, std::chrono::milliseconds held, std::uint32_t background) {
  for (std::size_t i = from; i < seen.size(); ++i)
    if (seen[i].Held() >= held && !AllOf(seen[i].shot, background)) return static_cast<int>(i);
  return -1;
}

// Every channel of every pixel lies between the background's and the
// text's: the text in its colour, edges shaded toward the background.
void ExpectOnlyTheTwoColours(const Shot& shot) {
  for (const std::uint32_t p : shot.pixels)
    for (int shift : {0, 8, 16}) {
      const std::uint32_t c = p >> shift & 0xFF;
      const std::uint32_t a = kNavy >> shift & 0xFF;
      const std::uint32_t b = kGold >> shift & 0xFF;
      ASSERT_TRUE(c >= std::min(a, b) && c <= std::max(a, b)) << std::hex << p;
    }
  EXPECT_GT(shot.Count(kGold), 100u);
}

// The frames between two at rest are the reference blend of them, each at
// a step of the fade, in order.
void ExpectExactFade(const std::vector<Seen>& seen, int from, int to) {
  ASSERT_GE(to - from, 2) << "no frame of the fade was seen";
  unsigned last = 0;
  for (int i = from + 1; i < to; ++i) {
    const std::optional<unsigned> progress = ProgressOf(seen[i].shot, seen[from].shot, seen[to].shot, {25, 50, 75});
    ASSERT_TRUE(progress) << "frame " << i << " is no blend of the lines on either side";
    EXPECT_GT(*progress, last);
    last = *progress;
  }
}

TEST_F(Hack, OwnWindowFadesExactlyStoresOnSigtermAndTheNextRunResumes) {
  std::vector<std::string> options = Look();
  for (const char* o : {"--line-delay", "2", "--fade-delay", "250", "--fade-step", "25"}) options.push_back(o);
  options.insert(options.end(), {"--file", lines_});
  auto first = Start(options);
  WaitForOwnWindow();
  // Longer than a frame of a fade (250 ms), well short of a rest (2 s).
  constexpr auto kRest = 600ms;
  const std::vector<Seen> seen = Watch(
      *screen_, kOwnWindow,
      [&](const std::vector<Seen>& s) {
        const int one = Resting(s, 0, kRest, kNavy);
        return one >= 0 && Resting(s, one + 1, kRest, kNavy) >= 0;
      },
      20s);
  const int one = Resting(seen, 0, kRest, kNavy);
  ASSERT_GE(one, 0) << "no line came to rest";
  const int two = Resting(seen, one + 1, kRest, kNavy);
  ASSERT_GE(two, 0) << "no second line came to rest";
  // Ended while the second line rests; on a busy machine the third may have
  // begun to fade in: what is stored follows what was on screen.
  const bool secondShown = screen_->Grab(kOwnWindow) == seen[two].shot;
  const auto stop = first->End(SIGTERM, 5s);

  // The first line at rest: centred in the area 41 pixels inside the
  // window, in the two colours.
  const Shot& line = seen[one].shot;
  ExpectOnlyTheTwoColours(line);
  const fader::Box ink = line.Inked(kNavy);
  EXPECT_NEAR((ink.columns.first + ink.columns.end) / 2.0, 400, 3);
  EXPECT_NEAR((ink.rows.first + ink.rows.end) / 2.0, 300, 8);
  // From the background to the first line, then to the second, exactly.
  int background = one - 1;
  while (background >= 0 && !AllOf(seen[background].shot, kNavy)) --background;
  ASSERT_GE(background, 0);
  ExpectExactFade(seen, background, one);
  ExpectExactFade(seen, one, two);

  // SIGTERM ended it, by that signal, after it stored one before the line
  // on screen (or fading in).
  EXPECT_EQ(stop, 128 + SIGTERM);
  const std::optional<std::int32_t> stored = StoredPosition(StateHome(), lines_);
  ASSERT_EQ(stored, secondShown ? 0 : 1);

  // The next run starts with the line that was on screen; its window's
  // closing ends it, and it rests in between without waking.
  *(std::find(options.begin(), options.end(), "--line-delay") + 1) = "3";  // a longer rest
  auto second = Start(options);
  WaitForOwnWindow();
  const std::vector<Seen> again = Watch(
      *screen_, kOwnWindow, [&](const std::vector<Seen>& s) { return Resting(s, 0, kRest, kNavy) >= 0; }, 15s);
  const int resumed = Resting(again, 0, kRest, kNavy);
  ASSERT_GE(resumed, 0);
  if (secondShown)
    EXPECT_TRUE(again[resumed].shot == seen[two].shot) << "the next run did not show the same line first";
  else
    EXPECT_TRUE(again[resumed].shot != seen[one].shot && again[resumed].shot != seen[two].shot);
  const long before = second->Wakeups();
  std::this_thread::sleep_for(1s);
  EXPECT_LE(second->Wakeups() - before, 2) << "it woke while a line rested";

  const std::optional<Window> window = screen_->FindWindow("Glimmerline");
  ASSERT_TRUE(window);
  const bool resting = screen_->Grab(kOwnWindow) == again[resumed].shot;
  screen_->Close(*window);
  EXPECT_EQ(second->End(0, 5s), 0);
  EXPECT_FALSE(screen_->FindWindow("Glimmerline"));
  EXPECT_EQ(StoredPosition(StateHome(), lines_), resting ? *stored : *stored + 1);
}

// The widths of the lines in what was seen, in order: each frame that holds
// text over the background and differs from the one before (a line change
// at a fade step of 100 shows no frame between two lines). A window not
// painted yet holds no navy.
std::vector<int> LineWidths(const std::vector<Seen>& seen) {
  std::vector<int> widths;
  for (const Seen& s : seen)
    if (s.shot.Count(kNavy) > s.shot.pixels.size() / 2 && !AllOf(s.shot, kNavy))
      widths.push_back(s.shot.Inked(kNavy).columns.Length());
  return widths;
}

TEST_F(Hack, AShuffledRunShowsEachLineOnceAndTheNextRunCarriesOnItsPass) {
  // Three lines, each wider than the one before: a line is told by its
  // width.
  constexpr int kLines = 3;
  WriteFile(lines_, "I\nII II\nIII III III\n");
  std::vector<std::string> options = Look();
  options.insert(options.end(), {"--order", "shuffled", "--line-delay", "1", "--fade-step", "100", "--file", lines_});
  // The rows the one row of text lies in.
  const TRect band = Bounds(0, 240, 800, 120);
  const auto linesSeen = [](std::size_t count) {
    return [count](const std::vector<Seen>& s) { return LineWidths(s).size() >= count; };
  };

  // The first run, ended on its second line.
  auto first = Start(options);
  WaitForOwnWindow();
  const std::vector<int> shownFirst = LineWidths(Watch(*screen_, band, linesSeen(2), 10s));
  ASSERT_EQ(shownFirst.size(), 2u);
  EXPECT_EQ(first->End(SIGTERM, 5s), 128 + SIGTERM);
  // It stored one before the line on screen, and the pass it began.
  const std::optional<std::int32_t> stored = StoredPosition(StateHome(), lines_);
  const std::optional<std::uint32_t> pass = StoredPass(StateHome(), lines_);
  ASSERT_TRUE(stored && pass);
  // One before the second line, or the third should it have come before
  // the end.
  ASSERT_TRUE(*stored == 0 || *stored == 1) << *stored;

  // The next run shows the line that was on screen and the rest of the
  // pass.
  const std::size_t rest = kLines - static_cast<std::size_t>(*stored + 1);
  auto second = Start(options);
  WaitForOwnWindow();
  const std::vector<int> shownSecond = LineWidths(Watch(*screen_, band, linesSeen(rest), 15s));
  ASSERT_EQ(shownSecond.size(), rest);
  EXPECT_EQ(second->End(SIGTERM, 5s), 128 + SIGTERM);
  if (*stored == 0) {
    EXPECT_EQ(shownSecond.front(), shownFirst.back()) << "it did not go on with the line on screen";
  }

  // The pass, on screen: the first run's lines up to the one it stored
  // after, then the second run's; every line once, in the order both
  // platforms shuffle the stored pass into (the lines' widths rise with
  // their place in the file).
  std::vector<int> onScreen(shownFirst.begin(), shownFirst.begin() + *stored + 1);
  onScreen.insert(onScreen.end(), shownSecond.begin(), shownSecond.end());
  std::vector<int> widths = onScreen;
  std::sort(widths.begin(), widths.end());
  ASSERT_EQ(std::adjacent_find(widths.begin(), widths.end()), widths.end()) << "a line came twice in a pass";
  ASSERT_EQ(widths.size(), static_cast<std::size_t>(kLines));
  const fader::LinePermutation order = fader::LinePermutation::Shuffled(*pass);
  for (int position = 0; position < kLines; ++position) {
    const auto entry = std::find(widths.begin(), widths.end(), onScreen[position]) - widths.begin();
    EXPECT_EQ(entry, order.EntryAt(position, kLines)) << "position " << position;
  }
  // It stored the pass it went on in, or the next, should that have begun
  // before the end.
  fader::LinePermutation next = order;
  next.Advance(1);
  const std::optional<std::uint32_t> passAfter = StoredPass(StateHome(), lines_);
  EXPECT_TRUE(passAfter == pass || passAfter == next.Pass());
}

TEST_F(Hack, DrawsInTheWindowItIsGivenAndFollowsItsSize) {
  const TRect place = Bounds(600, 400, 400, 300);
  const Shot outside = screen_->Grab(Bounds(0, 0, 600, 768));
  const Window window = screen_->MakeWindow(place, 0x000000);
  std::vector<std::string> options = Look();
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  options.insert(options.end(), {"--window-id", id, "--line-delay", "1", "--fade-step", "100", "--file", lines_});
  auto hack = Start(options);
  // The text, centred in the window.
  fader::Box ink;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot shot = screen_->Grab(place);
        ink = shot.Inked(kNavy);
        return shot.Count(kGold) > 100;
      },
      5s));
  EXPECT_NEAR((ink.columns.first + ink.columns.end) / 2.0, 200, 3);
  EXPECT_NEAR((ink.rows.first + ink.rows.end) / 2.0, 150, 8);
  EXPECT_TRUE(screen_->Grab(Bounds(0, 0, 600, 768)) == outside) << "it drew outside its window";
  EXPECT_FALSE(screen_->FindWindow("Glimmerline")) << "it opened a window of its own";

  // Narrower and shorter: the text moves to the new middle.
  XResizeWindow(screen_->Get(), window, 300, 200);
  XSync(screen_->Get(), False);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot shot = screen_->Grab(Bounds(600, 400, 300, 200));
        ink = shot.Inked(kNavy);
        return shot.Count(kGold) > 100 && std::abs((ink.columns.first + ink.columns.end) / 2 - 150) <= 3 &&
               std::abs((ink.rows.first + ink.rows.end) / 2 - 100) <= 8;
      },
      5s));
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  EXPECT_TRUE(screen_->Exists(window)) << "the window was not its to destroy";
  XDestroyWindow(screen_->Get(), window);
  XSync(screen_->Get(), False);
}

// A file of one line: with --drift each change of the line (every second
// here) brings it to a place of its own, and a line that stays longer than
// the drift's wait steps by a pixel after it (20 s, the real one), well
// within a minute; inside the area, never cut. Without it the same line
// never moves, change after change.
TEST_F(Hack, AOneLineFileDriftsWithDriftOnAndNeverMovesWithout) {
  WriteFile(lines_, "Stay here\n");
  const auto run = [&](const std::vector<std::string>& more) {
    std::vector<std::string> options = Look();
    options.insert(options.end(), {"--fade-step", "100", "--file", lines_});
    options.insert(options.end(), more.begin(), more.end());
    return Start(options);
  };
  const auto inside = [](const fader::Box& ink) {
    return ink.columns.first >= 41 - 8 && ink.columns.end <= 800 - 41 + 8 && ink.rows.first >= 41 - 8 &&
           ink.rows.end <= 600 - 41 + 8;
  };

  // Off: changes every second, the same pixels all along.
  {
    auto hack = run({"--line-delay", "1"});
    WaitForOwnWindow();
    ASSERT_TRUE(WaitUntil([] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 5s));
    std::this_thread::sleep_for(500ms);
    const Shot first = screen_->Grab(kOwnWindow);
    const std::vector<Seen> seen = Watch(*screen_, kOwnWindow, [](const std::vector<Seen>&) { return false; }, 6s);
    for (const Seen& s : seen) EXPECT_TRUE(s.shot == first) << "the text moved without --drift";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // On, a change every second: new places, each whole inside the area.
  {
    auto hack = run({"--line-delay", "1", "--drift"});
    WaitForOwnWindow();
    std::set<std::pair<int, int>> places;
    const auto start = std::chrono::steady_clock::now();
    while (places.size() < 3 && std::chrono::steady_clock::now() - start < 15s) {
      const Shot shot = screen_->Grab(kOwnWindow);
      if (shot.Count(kGold) > 100) {
        const fader::Box ink = shot.Inked(kNavy);
        EXPECT_TRUE(inside(ink)) << ink.columns.first << ", " << ink.rows.first;
        places.insert({ink.columns.first, ink.rows.first});
      }
      std::this_thread::sleep_for(200ms);
    }
    EXPECT_GE(places.size(), 3u) << "the line took no new places";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
  // On, a line that stays 25 s (the first comes a line delay after the
  // start): it steps by a pixel at the real wait of 20 s, before its next
  // change would bring it to a new place.
  {
    auto hack = run({"--line-delay", "25", "--drift"});
    WaitForOwnWindow();
    fader::Box before;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const Shot shot = screen_->Grab(kOwnWindow);
          before = shot.Inked(kNavy);
          return shot.Count(kGold) > 100;
        },
        35s))
        << "no line came";
    const auto shown = std::chrono::steady_clock::now();
    fader::Box after = before;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const Shot shot = screen_->Grab(kOwnWindow);
          after = shot.Inked(kNavy);
          return shot.Count(kGold) > 100 && after != before;
        },
        30s))
        << "the line never moved";
    const auto took = std::chrono::steady_clock::now() - shown;
    EXPECT_GT(took, 15s) << "a line at rest steps only after its wait";
    EXPECT_LT(took, 24s) << "the step came after the wait";
    EXPECT_LE(std::abs(after.columns.first - before.columns.first), 2);
    EXPECT_LE(std::abs(after.rows.first - before.rows.first), 2);
    EXPECT_EQ(after.columns.Length(), before.columns.Length()) << "never cut";
    EXPECT_TRUE(inside(after));
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  }
}

TEST_F(Hack, AFileThatCannotBeReadIsAnsweredOnTheScreen) {
  std::vector<std::string> options = Look();
  const std::string missing = (folder_.Path() / "gone.txt").string();
  options.insert(options.end(), {"--file", missing});
  auto hack = Start(options);
  WaitForOwnWindow();
  // The message, in the text's colour, inside the text area; the program
  // stays until it is ended.
  fader::Box ink;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot shot = screen_->Grab(kOwnWindow);
        ink = shot.Inked(kNavy);
        return shot.Count(kGold) > 100;
      },
      5s));
  EXPECT_GE(ink.columns.first, 41);
  EXPECT_LE(ink.columns.end, 800 - 41);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(hack->Running());
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  EXPECT_FALSE(StoredPosition(StateHome(), missing));
}

TEST_F(Hack, ABackgroundPictureIsStretchedOverTheWindow) {
  // Four quadrants of colour, 2 x 2 pixels.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2, 2);
  const std::uint32_t quadrants[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      guint8* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + 3 * x;
      p[0] = quadrants[y][x] >> 16 & 0xFF;
      p[1] = quadrants[y][x] >> 8 & 0xFF;
      p[2] = quadrants[y][x] & 0xFF;
    }
  const std::string picture = (folder_.Path() / "quadrants.png").string();
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  std::vector<std::string> options = Look();
  options.insert(options.end(), {"--background", picture, "--background-mode", "stretched", "--file", lines_});
  auto hack = Start(options);
  WaitForOwnWindow();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot shot = screen_->Grab(kOwnWindow);
        return shot.At(0, 0) == quadrants[0][0] && shot.At(799, 0) == quadrants[0][1] &&
               shot.At(0, 599) == quadrants[1][0] && shot.At(799, 599) == quadrants[1][1];
      },
      5s));
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
}

// A value it cannot use is said, and the default stands in: the screen
// shows the lines. What leaves nothing to run ends it at once.
TEST_F(Hack, AValueItCannotUseIsSaidAndTheDefaultDraws) {
  auto hack = Start({"--fade-step", "0", "--color", "no-such-colour", "--font-color", "#ffd040", "--file", lines_});
  WaitForOwnWindow();
  ASSERT_TRUE(WaitUntil([] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 5s));
  EXPECT_EQ(screen_->Grab(kOwnWindow).At(0, 0), 0x000000u) << "not on the default black";
  EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
  EXPECT_EQ(Messages(),
            "glimmerline: --fade-step takes a whole number from 1 to 100, not \"0\"; 50 stands in\n"
            "glimmerline: --color takes an X colour name (like navy) or #rrggbb, not \"no-such-colour\"; #000000 "
            "stands in\n");

  auto unknown = Start({"--frobnicate", "--file", lines_});
  EXPECT_EQ(unknown->End(0, 5s), 1);
  EXPECT_FALSE(screen_->FindWindow("Glimmerline"));
}

// The options every XScreenSaver hack takes, with one dash and with two: the
// program starts and draws. --display is the display it opens ($DISPLAY
// names none), and --window, after --root, gives it a window of its own.
TEST_F(Hack, TakesTheOptionsEveryHackTakes) {
  for (const std::string dashes : {"-", "--"}) {
    std::vector<std::string> options = Look();
    for (const char* o : {"root", "window", "fps", "no-fps", "install", "noinstall", "mono"})
      options.push_back(dashes + o);
    options.insert(options.end(), {dashes + "visual", "default", dashes + "display", server_->Name(), "--file",
                                   lines_});
    auto hack = Start(options, {"DISPLAY="});
    WaitForOwnWindow();
    EXPECT_TRUE(WaitUntil([] { return screen_->Grab(kOwnWindow).Count(kGold) > 100; }, 5s)) << dashes;
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM) << dashes;
    EXPECT_TRUE(WaitUntil([] { return !screen_->FindWindow("Glimmerline"); }, 5s));
  }
  EXPECT_EQ(Messages(), "");
}

// Run with --root in a window that another program's window holds (a
// settings dialog's preview pane, as $XSCREENSAVER_WINDOW names it), it
// shows the lines and stores nothing; in a screen saver's window, which
// lies on the root window, it stores its position as it ends.
TEST_F(Hack, APreviewInAnotherProgramsWindowStoresNothing) {
  Display* display = screen_->Get();
  const Window dialog = screen_->MakeWindow(Bounds(0, 0, 640, 480), 0x000000);
  const Window pane = XCreateSimpleWindow(display, dialog, 100, 100, 400, 300, 0, 0, 0);
  XMapWindow(display, pane);
  const Window saver = screen_->MakeWindow(Bounds(0, 0, 1024, 768), 0x000000);
  XSync(display, False);
  for (const auto& [window, stores] : {std::pair{pane, false}, std::pair{saver, true}}) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    std::vector<std::string> options = Look();
    options.insert(options.end(), {"--root", "--line-delay", "1", "--fade-step", "100", "--file", lines_});
    XRaiseWindow(display, window == pane ? dialog : saver);
    XSync(display, False);
    auto hack = Start(options, {std::string("XSCREENSAVER_WINDOW=") + id});
    const TRect box = window == pane ? Bounds(100, 100, 400, 300) : Bounds(0, 0, 1024, 768);
    Shot first;
    ASSERT_TRUE(WaitUntil(
        [&] {
          first = screen_->Grab(box);
          return first.Count(kGold) > 100;
        },
        5s));
    ASSERT_TRUE(WaitUntil(
        [&] {
          const Shot now = screen_->Grab(box);
          return now.Count(kGold) > 100 && now.Count(kGold) != first.Count(kGold);
        },
        5s))
        << "no second line came";
    EXPECT_EQ(hack->End(SIGTERM, 5s), 128 + SIGTERM);
    EXPECT_EQ(StoredPosition(StateHome(), lines_).has_value(), stores) << id;
  }
  XDestroyWindow(display, dialog);
  XDestroyWindow(display, saver);
  XSync(display, False);
}

}  // namespace
}  // namespace x11::e2e
