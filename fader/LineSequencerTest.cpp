#include "fader/LineSequencer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace fader {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// A timer on a simulated clock that behaves as the platform's does: equal
// values change nothing, a different value restarts a full countdown, and
// interval 0 never ticks.
class ClockTimer {
public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
  }
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned interval) {
    if (interval == interval_) return;
    interval_ = interval;
    Restart();
  }
  bool Running() const { return enabled_ && interval_ != 0; }
  long Due() const { return startedAt_ + static_cast<long>(interval_); }

  long now = 0;

private:
  friend class Rig;
  void Restart() { startedAt_ = now; }
  bool enabled_ = true;  // a new timer starts enabled, at 1000 ms
  unsigned interval_ = 1000;
  long startedAt_ = 0;
};

struct Frame {
  long time;
  int progress;
  std::string previous;
  std::string current;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// One sequencer with its lines and a clock timer, run as the control runs
// it: each answer is carried out in its order, and every frame painted and
// every completion is recorded. The control disables its timer at
// construction; so does the rig.
class Rig {
public:
  explicit Rig(std::vector<std::string> entries = {}) : seq(lines) {
    timer.SetEnabled(false);
    for (auto& e : entries) Change([&](text::LineList& list) { list.Add(e); });
  }

  // Changes the lines and tells the sequencer, as the control's list does.
  template <typename Changing>
  void Change(Changing changing) {
    changing(lines);
    Apply(seq.LinesChanged());
  }

  void Apply(const Answer& answer) {
    if (answer.timer.enabled) timer.SetEnabled(*answer.timer.enabled);
    if (answer.timer.interval) timer.SetInterval(*answer.timer.interval);
    if (answer.invalidate) ++invalidations;
    if (answer.paintNow) frames.push_back({timer.now, seq.Progress(), seq.PreviousText(), seq.CurrentText()});
    if (answer.intervalAfterPaint) timer.SetInterval(*answer.intervalAfterPaint);
    if (answer.completed) completions.push_back({timer.now, seq.Active(), seq.CurrentText()});
  }

  void SetActive(bool value) { Apply(seq.SetActive(value, loading)); }
  void SetPaused(bool value) { Apply(seq.SetPaused(value, loading)); }
  void LoadingEnded() { Apply(seq.LoadingEnded()); }
  void SetLineIndex(int value) { Apply(seq.SetLineIndex(value)); }
  void SetLineDelay(std::uint16_t value) { Apply(seq.SetLineDelay(value)); }
  void SetFadeDelay(std::uint16_t value) { Apply(seq.SetFadeDelay(value)); }
  void StartAfter(int entry) { Apply(seq.StartAfter(entry)); }
  void SetAreas(int count, bool linePerArea) { Apply(seq.SetAreas(count, linePerArea)); }
  void Tick() { Apply(seq.Tick(fadeStep, repeatCount)); }

  // Lets simulated time pass, delivering every tick that falls due.
  void RunUntil(long time) {
    while (timer.Running() && timer.Due() <= time) {
      timer.now = timer.Due();
      timer.startedAt_ = timer.now;
      Tick();
    }
    timer.now = time;
  }
  void RunFor(long milliseconds) { RunUntil(timer.now + milliseconds); }

  // The text of every frame that begins a transition (its line change).
  std::vector<std::string> LinesShown() const {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (i == 0 || frames[i].current != frames[i - 1].current || frames[i].progress <= frames[i - 1].progress)
        shown.push_back(frames[i].current);
    return shown;
  }
  std::vector<int> Progresses() const {
    std::vector<int> p;
    for (const auto& f : frames) p.push_back(f.progress);
    return p;
  }

  struct Completion {
    long time;
    bool active;
    std::string text;
  };

  text::LineList lines;
  ClockTimer timer;
  LineSequencer seq;
  TProgressStep fadeStep = 4;
  TBorderWidth repeatCount = 0;
  bool loading = false;
  std::vector<Frame> frames;
  int invalidations = 0;
  std::vector<Completion> completions;
};

TEST(LineSequencerTest, NewSequencerIsUnstartedWithItsDefaults) {
  Rig rig({"a", "b", "c"});
  EXPECT_FALSE(rig.seq.Active());
  EXPECT_EQ(rig.seq.LineIndex(), -1);
  EXPECT_EQ(rig.seq.LineDelay(), 2000);
  EXPECT_EQ(rig.seq.FadeDelay(), 30);
  EXPECT_EQ(static_cast<int>(rig.fadeStep), 4);
  EXPECT_EQ(rig.repeatCount, 0);
  EXPECT_EQ(rig.seq.PassCount(), 0);
  EXPECT_EQ(rig.seq.Progress(), 0);
  EXPECT_EQ(rig.seq.CurrentText(), "");
  EXPECT_EQ(rig.seq.PreviousText(), "");
  EXPECT_FALSE(rig.timer.Enabled());
}

TEST(LineSequencerTest, FreshStartShowsTheEntriesInOrderAndCountsPasses) {
  Rig rig({"zero", "one", "two"});
  rig.fadeStep = 50;
  rig.SetActive(true);
  EXPECT_TRUE(rig.timer.Enabled());
  EXPECT_EQ(rig.timer.Interval(), 5u);
  EXPECT_TRUE(rig.frames.empty()) << "activation paints nothing";

  rig.RunUntil(5);
  ASSERT_EQ(rig.frames.size(), 1u);
  EXPECT_EQ(rig.frames[0], (Frame{5, 50, "", "zero"})) << "entry 0 fades in over the empty text";
  EXPECT_EQ(rig.timer.Interval(), 30u) << "a transition runs at the fade delay";

  rig.RunUntil(35);
  EXPECT_EQ(rig.frames.back(), (Frame{35, 100, "", "zero"}));
  EXPECT_EQ(rig.timer.Interval(), 2000u) << "at rest the timer waits the line delay";
  EXPECT_EQ(rig.completions.size(), 1u);

  // Each further change comes one line delay after the previous completion.
  std::vector<int> passes;
  std::vector<long> changes;
  for (int i = 0; i < 5; ++i) {
    const std::size_t before = rig.frames.size();
    rig.RunFor(2030);
    ASSERT_EQ(rig.frames.size(), before + 2);
    changes.push_back(rig.frames[before].time);
    passes.push_back(rig.seq.PassCount());
  }
  EXPECT_THAT(rig.LinesShown(), ElementsAre("zero", "one", "two", "zero", "one", "two"));
  EXPECT_THAT(changes, ElementsAre(2035, 4065, 6095, 8125, 10155));
  EXPECT_THAT(passes, ElementsAre(0, 0, 1, 1, 1)) << "a pass ends at each change from entry 2 to entry 0";
  EXPECT_EQ(rig.frames[2].previous, "zero");
  EXPECT_EQ(rig.frames[2].current, "one");
}

struct PositionCase {
  std::vector<std::string> entries;
  int set;
  int expectedIndex;
  std::string firstShown;
  int passesAfterFirst;
};

class PositioningTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositioningTest, ClampsTheIndexAndShowsTheEntryAfterIt) {
  const PositionCase& c = GetParam();
  Rig rig(c.entries);
  rig.SetLineIndex(c.set);
  EXPECT_EQ(rig.seq.LineIndex(), c.expectedIndex);
  rig.fadeStep = 100;
  rig.SetActive(true);
  rig.RunFor(100);
  ASSERT_EQ(rig.frames.size(), 1u);
  EXPECT_EQ(rig.frames[0].current, c.firstShown);
  EXPECT_EQ(rig.seq.PassCount(), c.passesAfterFirst);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeEntriesAndNone, PositioningTest,
    testing::Values(PositionCase{{"a", "b", "c"}, 0, 0, "b", 0}, PositionCase{{"a", "b", "c"}, 1, 1, "c", 0},
                    PositionCase{{"a", "b", "c"}, 2, 2, "a", 1},
                    // Negative values give 0, so entry 1 comes first.
                    PositionCase{{"a", "b", "c"}, -1, 0, "b", 0}, PositionCase{{"a", "b", "c"}, -5, 0, "b", 0},
                    PositionCase{{"a", "b", "c"}, 10, 2, "a", 1},
                    PositionCase{{"a", "b", "c"}, INT32_MIN, 0, "b", 0},
                    PositionCase{{"a", "b", "c"}, INT32_MAX, 2, "a", 1},
                    // An empty list gives -1 whatever is asked, and the empty text.
                    PositionCase{{}, 5, -1, "", 1}, PositionCase{{}, -5, -1, "", 1}));

TEST(LineSequencerTest, SettingTheIndexRetimesOnlyWhenItChangesAtRest) {
  Rig rig({"a", "b", "c"});
  rig.fadeStep = 100;
  rig.SetActive(true);
  rig.RunFor(1);
  // While the start kick is pending, a new index moves the first change
  // to one line delay after the call.
  rig.SetLineIndex(1);
  EXPECT_EQ(rig.timer.Interval(), 2000u);
  rig.RunUntil(2000);
  EXPECT_TRUE(rig.frames.empty());
  rig.RunUntil(2001);
  ASSERT_EQ(rig.frames.size(), 1u);
  EXPECT_EQ(rig.frames[0].current, "c");

  // At rest, setting the index (new or equal) does not delay the next change.
  rig.RunUntil(3000);
  rig.SetLineIndex(0);
  rig.SetLineIndex(0);
  rig.RunUntil(4000);
  EXPECT_EQ(rig.frames.size(), 1u);
  rig.RunUntil(4001);
  ASSERT_EQ(rig.frames.size(), 2u);
  EXPECT_EQ(rig.frames[1].current, "b");
}

TEST(LineSequencerTest, RepeatCountStopsAfterThePassWithFourCompletions) {
  Rig rig({"a", "b", "c"});
  rig.repeatCount = 1;
  rig.SetActive(true);
  rig.RunFor(20000);
  EXPECT_FALSE(rig.seq.Active());
  EXPECT_FALSE(rig.timer.Enabled());
  EXPECT_EQ(rig.seq.LineIndex(), 2);
  EXPECT_EQ(rig.seq.PassCount(), 1);
  EXPECT_THAT(rig.LinesShown(), ElementsAre("a", "b", "c", "c"));
  ASSERT_EQ(rig.completions.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.completions[static_cast<std::size_t>(i)].active);
  EXPECT_FALSE(rig.completions[3].active) << "the last call tells the stop by Active being false";
  EXPECT_EQ(rig.completions[3].text, "c");
  // The stopping tick repaints the last entry at rest and leaves the stopped
  // timer at the line delay.
  EXPECT_EQ(rig.frames.back(), (Frame{rig.completions[3].time, 100, "c", "c"}));
  EXPECT_EQ(rig.timer.Interval(), 2000u);
  EXPECT_EQ(rig.invalidations, 1);
}

struct StepCase {
  int step;
  std::vector<int> frames;
};

class FadeStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(FadeStepTest, TransitionRunsInSteps) {
  Rig rig({"a", "b"});
  rig.fadeStep = GetParam().step;
  rig.SetActive(true);
  rig.RunFor(5);
  rig.RunFor(30 * 40);
  EXPECT_THAT(rig.Progresses(), ElementsAreArray(GetParam().frames));
  ASSERT_EQ(rig.completions.size(), 1u);
  EXPECT_EQ(rig.completions[0].time, 5 + 30 * static_cast<long>(GetParam().frames.size() - 1))
      << "frames come a fade delay apart; the last one completes";
}

std::vector<int> Multiples(int step) {
  std::vector<int> v;
  for (int p = step; p < 100; p += step) v.push_back(p);
  v.push_back(100);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Steps, FadeStepTest,
                         testing::Values(StepCase{4, Multiples(4)}, StepCase{17, {17, 34, 51, 68, 85, 100}},
                                         StepCase{30, {30, 60, 90, 100}}, StepCase{33, {33, 66, 99, 100}},
                                         StepCase{100, {100}}));

TEST(LineSequencerTest, FullStepCompletesInTheTickOfTheChange) {
  Rig rig({"a", "b"});
  rig.fadeStep = 100;
  rig.SetActive(true);
  rig.RunFor(5);
  ASSERT_EQ(rig.frames.size(), 1u);
  ASSERT_EQ(rig.completions.size(), 1u);
  EXPECT_EQ(rig.completions[0].time, rig.frames[0].time);
  EXPECT_EQ(rig.timer.Interval(), 2000u);
}

TEST(FadeStepClampTest, StoredValuesStayWithinOneToHundred) {
  const std::vector<std::pair<int, int>> cases{{0, 1}, {1, 1}, {4, 4}, {100, 100}, {101, 100},
                                               {255, 100}, {-3, 1}};
  for (auto [stored, kept] : cases) {
    TProgressStep step = 4;
    step = stored;
    EXPECT_EQ(static_cast<int>(step), kept) << stored;
  }
}

TEST(LineSequencerTest, DeactivatingMidTransitionEndsItOnTheIncomingLine) {
  Rig rig({"a", "b", "c"});
  rig.SetActive(true);
  rig.RunFor(5 + 2 * 30);
  ASSERT_EQ(rig.seq.Progress(), 12);
  rig.SetActive(false);
  EXPECT_EQ(rig.seq.Progress(), 100);
  EXPECT_FALSE(rig.timer.Enabled());
  EXPECT_EQ(rig.invalidations, 1) << "the invalidation repaint shows the incoming line alone";
  EXPECT_EQ(rig.seq.CurrentText(), "a");
  EXPECT_EQ(rig.seq.LineIndex(), 0);
  const std::size_t frames = rig.frames.size();
  rig.RunFor(10000);
  EXPECT_EQ(rig.frames.size(), frames) << "no tick after the stop";

  // Reactivated: passes count from 0 and the next line comes at once.
  rig.SetLineIndex(2);
  rig.RunFor(100);
  rig.SetActive(true);
  EXPECT_EQ(rig.seq.PassCount(), 0);
  const long activated = rig.timer.now;
  rig.RunFor(5);
  ASSERT_EQ(rig.frames.size(), frames + 1);
  EXPECT_EQ(rig.frames.back().time, activated + 5);
  EXPECT_EQ(rig.frames.back().previous, "a");
  EXPECT_EQ(rig.frames.back().current, "a");
  EXPECT_EQ(rig.seq.PassCount(), 1);
}

TEST(LineSequencerTest, LineDelayZeroStopsTheTimerWheneverItIsApplied) {
  {
    Rig rig({"a", "b"});
    rig.SetLineDelay(0);
    rig.SetActive(true);
    rig.RunFor(100000);
    EXPECT_THAT(rig.LinesShown(), ElementsAre("a")) << "only the first transition runs";
    EXPECT_TRUE(rig.seq.Active());
  }
  {
    Rig rig({"a", "b"});
    rig.SetActive(true);
    rig.SetLineDelay(0);  // while the kick is pending
    rig.RunFor(100000);
    EXPECT_TRUE(rig.frames.empty()) << "no line is ever shown";
  }
  {
    Rig rig({"a", "b"});
    rig.fadeStep = 100;
    rig.SetActive(true);
    rig.RunFor(1000);
    rig.SetLineDelay(0);  // while resting
    rig.RunFor(100000);
    EXPECT_EQ(rig.frames.size(), 1u);
  }
}

TEST(LineSequencerTest, DelayChangesRetimeOnlyThePhaseTheyGovern) {
  Rig rig({"a", "b"});
  rig.SetActive(true);
  rig.RunFor(5);
  // Fading: a new line delay waits for the rest; a new fade delay counts
  // from the change.
  rig.RunFor(10);
  rig.SetLineDelay(500);
  EXPECT_EQ(rig.timer.Interval(), 30u);
  rig.SetFadeDelay(100);
  EXPECT_EQ(rig.timer.Interval(), 100u);
  rig.RunFor(99);
  EXPECT_EQ(rig.frames.size(), 1u);
  rig.RunFor(1);
  EXPECT_EQ(rig.frames.size(), 2u);

  // Resting: a new line delay restarts the whole wait from the change; a new
  // fade delay waits for the next transition.
  rig.fadeStep = 100;
  rig.RunFor(100);
  ASSERT_EQ(rig.seq.Progress(), 100);
  rig.fadeStep = 4;
  rig.RunFor(50);
  const std::size_t frames = rig.frames.size();
  const long restingFrom = rig.timer.now;
  rig.SetFadeDelay(20);
  EXPECT_EQ(rig.timer.Interval(), 500u);
  rig.SetLineDelay(700);
  rig.SetLineDelay(700);
  EXPECT_EQ(rig.timer.Interval(), 700u);
  rig.RunFor(699);
  EXPECT_EQ(rig.frames.size(), frames);
  rig.RunFor(1);
  ASSERT_EQ(rig.frames.size(), frames + 1);
  EXPECT_EQ(rig.frames.back().time, restingFrom + 700);
  EXPECT_EQ(rig.timer.Interval(), 20u);
}

TEST(LineSequencerTest, FadeDelayZeroFreezesAPartialBlendUnlessStepsAreWhole) {
  {
    Rig rig({"a", "b"});
    rig.SetFadeDelay(0);
    rig.SetActive(true);
    rig.RunFor(100000);
    EXPECT_THAT(rig.Progresses(), ElementsAre(4));
  }
  {
    Rig rig({"a", "b"});
    rig.SetFadeDelay(0);
    rig.fadeStep = 100;
    rig.SetLineDelay(10);
    rig.SetActive(true);
    rig.RunFor(50);
    EXPECT_THAT(rig.LinesShown(), ElementsAre("a", "b", "a", "b", "a"));
  }
}

TEST(LineSequencerTest, ShrinkingTheListClampsTheIndexWithoutRepainting) {
  Rig rig({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
  rig.fadeStep = 100;
  rig.SetLineIndex(6);
  rig.SetActive(true);
  rig.RunFor(5);
  ASSERT_EQ(rig.seq.LineIndex(), 7);
  const std::size_t frames = rig.frames.size();

  rig.Change([](text::LineList& list) { list = text::LineList("x\ny\nz"); });
  EXPECT_EQ(rig.seq.LineIndex(), 2);
  EXPECT_EQ(rig.frames.size(), frames);
  EXPECT_EQ(rig.invalidations, 0);
  EXPECT_EQ(rig.seq.CurrentText(), "7") << "the screen keeps its text";

  rig.RunFor(2000);
  EXPECT_EQ(rig.frames.back().current, "x");
  EXPECT_EQ(rig.seq.PassCount(), 1);

  rig.Change([](text::LineList& list) { list.Clear(); });
  EXPECT_EQ(rig.seq.LineIndex(), -1);
  rig.Change([](text::LineList& list) { list.Add("grown"); });
  EXPECT_EQ(rig.seq.LineIndex(), -1) << "growing never moves the index";
}

TEST(LineSequencerTest, EmptyListShowsEmptyTextAndCountsEveryChangeAsAPass) {
  Rig rig;
  rig.repeatCount = 2;
  rig.SetActive(true);
  rig.RunFor(100000);
  EXPECT_EQ(rig.seq.PassCount(), 2);
  EXPECT_FALSE(rig.seq.Active()) << "stopped at the second change";
  EXPECT_EQ(rig.completions.size(), 2u);
  for (const auto& f : rig.frames) EXPECT_EQ(f.current, "");
}

TEST(LineSequencerTest, SingleEntryFadesIntoItselfAndCountsPasses) {
  Rig rig({"only"});
  rig.fadeStep = 100;
  rig.SetActive(true);
  rig.RunFor(5 + 3 * 2000);
  EXPECT_THAT(rig.LinesShown(), ElementsAre("only", "only", "only", "only"));
  EXPECT_EQ(rig.frames.back().previous, "only");
  EXPECT_EQ(rig.seq.PassCount(), 3) << "the first change comes from -1 and ends no pass";
}

// Several text areas showing consecutive lines move on together by their
// number: the sequence steps over the lines the other areas show.
TEST(LineSequencerTest, AreasOfTheirOwnMoveOnByTheirNumberWrappingAndCountingPasses) {
  Rig rig({"0", "1", "2", "3", "4", "5", "6"});
  rig.fadeStep = 100;
  rig.SetAreas(3, true);
  rig.repeatCount = 4;
  rig.SetActive(true);
  rig.SetLineIndex(6);  // the first change wraps to the entry 3 - 1 after the last
  rig.RunFor(100000);
  // The fourth wrap stops the sequence on the entry before it.
  EXPECT_THAT(rig.LinesShown(), ElementsAre("2", "5", "1", "4", "0", "3", "6", "6"));
  EXPECT_EQ(rig.seq.PassCount(), 4) << "a pass at each wrap";
  EXPECT_FALSE(rig.seq.Active());

  // A step beyond the lines wraps as often as it goes round; no lines show
  // nothing.
  Rig few({"a", "b"});
  few.fadeStep = 100;
  few.SetAreas(5, true);
  few.SetActive(true);
  few.RunFor(5 + 2 * 2000);
  EXPECT_THAT(few.LinesShown(), ElementsAre("a", "b", "a"));
  Rig none;
  none.fadeStep = 100;
  none.SetAreas(3, true);
  none.SetActive(true);
  none.RunFor(5 + 2000);
  EXPECT_EQ(none.seq.LineIndex(), -1);
  for (const auto& f : none.frames) EXPECT_EQ(f.current, "");
  for (int area = 0; area < 3; ++area) EXPECT_EQ(none.seq.FrameOf(area).current, "");
}

// What each area shows now, the first area first.
std::vector<std::string> Page(const LineSequencer& seq) {
  std::vector<std::string> page;
  for (int area = 0; area < seq.Areas(); ++area) page.emplace_back(seq.FrameOf(area).current);
  return page;
}

TEST(LineSequencerTest, TheAreasTakeTheirLinesTogetherByMode) {
  using Pages = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    int areas;
    bool linePerArea;
    int lines, start;
    Pages pages;
  } cases[] = {
      {"one area, from the top", 1, false, 5, 4, {{"0"}, {"1"}, {"2"}}},
      {"one area, resumed", 1, false, 5, 2, {{"3"}, {"4"}, {"0"}}},
      {"the same line on three", 3, false, 5, 4, {{"0", "0", "0"}, {"1", "1", "1"}}},
      {"own lines, from the top", 3, true, 10, 9,
       {{"0", "1", "2"}, {"3", "4", "5"}, {"6", "7", "8"}, {"9", "0", "1"}}},
      {"own lines, resumed", 2, true, 10, 4, {{"5", "6"}, {"7", "8"}, {"9", "0"}}},
      {"own lines, resumed at the last line", 3, true, 10, 8, {{"9", "0", "1"}, {"2", "3", "4"}}},
      {"fewer lines than areas repeat", 3, true, 2, 1, {{"0", "1", "0"}, {"1", "0", "1"}, {"0", "1", "0"}}},
      {"one line on three", 3, true, 1, 0, {{"0", "0", "0"}, {"0", "0", "0"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> entries;
    for (int i = 0; i < c.lines; ++i) entries.push_back(std::to_string(i));
    Rig rig(entries);
    rig.fadeStep = 100;
    rig.SetAreas(c.areas, c.linePerArea);
    rig.SetActive(true);
    rig.StartAfter(c.start);
    EXPECT_EQ(Page(rig.seq), std::vector<std::string>(static_cast<std::size_t>(c.areas)))
        << c.name << ": nothing before the first change";
    Pages pages;
    for (std::size_t change = 0; change < c.pages.size(); ++change) {
      rig.Tick();
      pages.push_back(Page(rig.seq));
    }
    EXPECT_EQ(pages, c.pages) << c.name;
    EXPECT_TRUE(rig.seq.TakenSinceStart());
  }
}

// Shuffled, a pass shows every line once; the sequence carries a pass on
// over its wraps, and a sequence started after a position of a stored pass
// goes on in that pass.
TEST(LineSequencerTest, AShuffledOrderShowsEveryLineOnceAPassAndResumesInThePass) {
  const std::vector<std::string> seven{"0", "1", "2", "3", "4", "5", "6"};
  Rig rig(seven);
  rig.fadeStep = 100;
  rig.seq.SetOrder(LinePermutation::Shuffled(99));
  rig.SetActive(true);
  rig.StartAfter(-1);
  std::vector<std::string> shown;
  for (int i = 0; i < 14; ++i) {
    rig.Tick();
    shown.push_back(rig.seq.CurrentText());
  }
  const std::set<std::string> firstPass(shown.begin(), shown.begin() + 7);
  const std::set<std::string> secondPass(shown.begin() + 7, shown.end());
  EXPECT_EQ(firstPass.size(), 7u) << "every line once";
  EXPECT_EQ(secondPass.size(), 7u);
  EXPECT_NE(shown[6], shown[7]) << "no line twice across the passes";
  EXPECT_NE(std::vector<std::string>(shown.begin(), shown.begin() + 7),
            std::vector<std::string>(shown.begin() + 7, shown.end()))
      << "a new order each pass";
  EXPECT_NE(rig.seq.Order().Pass(), 99u) << "the order moved on to the pass now running";

  // Closed after the third line of the first pass; resumed one before it.
  Rig first(seven);
  first.fadeStep = 100;
  first.seq.SetOrder(LinePermutation::Shuffled(99));
  first.SetActive(true);
  first.StartAfter(-1);
  for (int i = 0; i < 3; ++i) first.Tick();
  ASSERT_EQ(first.seq.LineIndex(), 2);
  Rig next(seven);
  next.fadeStep = 100;
  next.seq.SetOrder(first.seq.Order());
  next.SetActive(true);
  next.StartAfter(first.seq.LineIndex() - 1);
  std::vector<std::string> resumed;
  for (int i = 0; i < 5; ++i) {
    next.Tick();
    resumed.push_back(next.seq.CurrentText());
  }
  EXPECT_EQ(resumed, std::vector<std::string>(shown.begin() + 2, shown.begin() + 7))
      << "the line on screen, then the rest of the same pass";

  // Areas of their own show consecutive entries of the order, into the
  // next pass at its end.
  Rig areas(seven);
  areas.fadeStep = 100;
  areas.seq.SetOrder(LinePermutation::Shuffled(99));
  areas.SetAreas(3, true);
  areas.SetActive(true);
  areas.StartAfter(-1);
  std::vector<std::string> pages;
  for (int i = 0; i < 3; ++i) {
    areas.Tick();
    for (const std::string& text : Page(areas.seq)) pages.push_back(text);
  }
  EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 9),
            std::vector<std::string>(shown.begin(), shown.begin() + 9));
}

// Shuffled, areas of their own show every line once a pass and, with lines
// enough for the order to keep twice the areas apart, keep the lines apart
// on screen over the end of every pass: no area shows the line it showed,
// and no line shows on two areas, at rest or while a change fades in. With
// fewer lines than areas, some line always shows on two.
TEST(LineSequencerTest, ShuffledAreasOfTheirOwnKeepTheirLinesApartOverEveryPass) {
  for (int areas = 1; areas <= 4; ++areas) {
    for (int count = 1; count <= 4 * areas + 2; ++count) {
      std::vector<std::string> entries;
      for (int i = 0; i < count; ++i) entries.push_back(std::to_string(i));
      for (std::uint32_t key = 0; key < 40; ++key) {
        SCOPED_TRACE(testing::Message() << count << " lines on " << areas << " areas, key " << key);
        Rig rig(entries);
        rig.fadeStep = 100;
        rig.seq.SetOrder(LinePermutation::Shuffled(key));
        rig.SetAreas(areas, true);
        rig.SetActive(true);
        rig.StartAfter(-1);
        const bool apart = rig.seq.Order().DistinctRun(count) >= 2 * areas;
        std::vector<std::string> shown;
        std::vector<std::string> before;
        for (int change = 0; change < 4 * count / areas + 4; ++change) {
          rig.Tick();
          const std::vector<std::string> page = Page(rig.seq);
          shown.insert(shown.end(), page.begin(), page.end());
          const std::set<std::string> onScreen(page.begin(), page.end());
          if (count < areas) {
            ASSERT_LT(onScreen.size(), page.size());
          }
          if (apart) {
            ASSERT_EQ(onScreen.size(), page.size()) << "change " << change;
            std::set<std::string> fading(onScreen);
            for (int area = 0; area < areas; ++area) fading.emplace(rig.seq.FrameOf(area).previous);
            if (change > 0) {
              ASSERT_EQ(fading.size(), 2 * page.size()) << "change " << change;
            }
            for (int area = 0; change > 0 && area < areas; ++area)
              ASSERT_NE(page[static_cast<std::size_t>(area)], before[static_cast<std::size_t>(area)]);
          }
          before = page;
        }
        for (std::size_t pass = 0; (pass + 1) * static_cast<std::size_t>(count) <= shown.size(); ++pass) {
          const auto from = shown.begin() + static_cast<std::ptrdiff_t>(pass * static_cast<std::size_t>(count));
          ASSERT_EQ(std::set<std::string>(from, from + count).size(), static_cast<std::size_t>(count))
              << "every line once in pass " << pass;
        }
      }
    }
  }
}

TEST(LineSequencerTest, AfterTheAreasChangeNoLineIsSkippedOrShownAgain) {
  std::vector<std::string> entries;
  for (int i = 0; i < 20; ++i) entries.push_back(std::to_string(i));
  Rig rig(entries);
  rig.fadeStep = 100;
  rig.SetAreas(2, true);
  rig.SetActive(true);
  rig.StartAfter(3);
  EXPECT_FALSE(rig.seq.TakenSinceStart());
  rig.Tick();
  ASSERT_EQ(Page(rig.seq), (std::vector<std::string>{"4", "5"}));

  // A third monitor: it shows 6 at once, and the next change brings 7, 8, 9.
  const int invalidations = rig.invalidations;
  rig.SetAreas(3, true);
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"4", "5", "6"}));
  EXPECT_EQ(rig.invalidations, invalidations + 1) << "every area repaints";
  rig.Tick();
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"7", "8", "9"}));

  // Back to one: 7 stays, 8 and 9 went with their monitors and do not come
  // again; the change after next moves one line.
  rig.SetAreas(1, true);
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"7"}));
  rig.Tick();
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"10"}));
  rig.Tick();
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"11"}));

  // The same line everywhere moves one line whatever the monitors do.
  Rig same(entries);
  same.fadeStep = 100;
  same.SetAreas(3, false);
  same.SetActive(true);
  same.StartAfter(6);
  same.Tick();
  same.SetAreas(1, false);
  same.SetAreas(4, false);
  EXPECT_EQ(Page(same.seq), (std::vector<std::string>{"7", "7", "7", "7"}));
  same.Tick();
  EXPECT_EQ(Page(same.seq), (std::vector<std::string>{"8", "8", "8", "8"}));

  // Before the first change nothing is on screen: areas laid out again
  // still start with the line after the start in the first area.
  Rig early(entries);
  early.fadeStep = 100;
  early.SetAreas(1, true);
  early.SetActive(true);
  early.StartAfter(4);
  early.SetAreas(3, true);
  EXPECT_EQ(Page(early.seq), (std::vector<std::string>{"", "", ""}));
  early.Tick();
  EXPECT_EQ(Page(early.seq), (std::vector<std::string>{"5", "6", "7"}));
  early.Tick();
  EXPECT_EQ(Page(early.seq), (std::vector<std::string>{"8", "9", "10"}));
}

// Other entries altogether, as a file edited while it shows gives them: the
// rig replaces its list as the control does, the sequencer first.
void ReplaceLines(Rig& rig, const std::vector<std::string>& entries) {
  rig.Apply(rig.seq.ReplacingLines(static_cast<int>(entries.size())));
  rig.Change([&](text::LineList& list) {
    list.Clear();
    for (const std::string& entry : entries) list.Add(entry);
  });
}

TEST(LineSequencerTest, ReplacedLinesGoOnAtTheSameIndexWrappedToTheNewCount) {
  const struct {
    const char* name;
    int index;
    std::vector<std::string> entries;
    int wrapped;
    std::string next;
  } cases[] = {
      {"fewer: wrapped, where a change of the list clamps to 2", 7, {"x", "y", "z"}, 1, "z"},
      {"as many", 7, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, 7, "i"},
      {"more", 4, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, 4, "f"},
      {"the index on the last of the new entries", 5, {"x", "y", "z"}, 2, "x"},
      {"none", 7, {}, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    rig.fadeStep = 100;
    rig.SetLineIndex(c.index - 1);
    rig.SetActive(true);
    rig.RunFor(5);
    ASSERT_EQ(rig.seq.LineIndex(), c.index);
    const std::size_t frames = rig.frames.size();
    const long due = rig.timer.Due();

    ReplaceLines(rig, c.entries);
    EXPECT_EQ(rig.seq.LineIndex(), c.wrapped);
    EXPECT_EQ(rig.frames.size(), frames) << "nothing painted";
    EXPECT_EQ(rig.invalidations, 0);
    EXPECT_EQ(rig.timer.Due(), due) << "the countdown to the next change goes on";
    EXPECT_EQ(rig.seq.CurrentText(), std::to_string(c.index)) << "the screen keeps its text";
    EXPECT_EQ(rig.seq.PassCount(), 0);

    rig.RunUntil(due);
    EXPECT_EQ(rig.frames.back().current, c.next);
    EXPECT_EQ(rig.frames.back().previous, std::to_string(c.index));
  }
}

// The texts of every area are decoded at the line change, so a fade under
// way ends as it began, with the texts it had, and at its own pace; the new
// entries show from the next change on, in every area.
// Shuffled, the position in the pass is what goes on, wrapped: the next
// change shows the entry the order puts at the position after it among the
// new entries, in the same pass (clamped, it would begin the next pass,
// whose first entry is never the last of this one).
TEST(LineSequencerTest, ReplacedLinesInAShuffledOrderGoOnAtTheWrappedPosition) {
  Rig rig({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
  rig.fadeStep = 100;
  rig.seq.SetOrder(LinePermutation::Shuffled(7));
  rig.SetLineIndex(6);
  rig.SetActive(true);
  rig.RunFor(5);
  ASSERT_EQ(rig.seq.LineIndex(), 7);
  const std::vector<std::string> entries = {"a", "b", "c"};
  ReplaceLines(rig, entries);
  EXPECT_EQ(rig.seq.LineIndex(), 1);
  rig.RunFor(2000);
  EXPECT_EQ(rig.seq.Order(), LinePermutation::Shuffled(7)) << "the same pass";
  EXPECT_EQ(rig.frames.back().current, entries[static_cast<std::size_t>(LinePermutation::Shuffled(7).EntryAt(2, 3))]);
}

// Areas laid out again after the lines were replaced, before the next
// change, show the entries after the first area's in the new entries and in
// the same pass; the change after shows the ones after those.
TEST(LineSequencerTest, AreasLaidOutAfterReplacedLinesGoOnFromTheWrappedPosition) {
  for (std::uint32_t key = 0; key < 20; ++key) {
    SCOPED_TRACE(key);
    Rig rig({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    rig.fadeStep = 100;
    rig.seq.SetOrder(LinePermutation::Shuffled(key));
    rig.SetLineIndex(6);
    rig.SetActive(true);
    rig.RunFor(5);
    ASSERT_EQ(rig.seq.LineIndex(), 7);
    const std::string first = rig.seq.CurrentText();
    const std::vector<std::string> entries = {"a", "b", "c", "d", "e", "f"};
    ReplaceLines(rig, entries);
    ASSERT_EQ(rig.seq.LineIndex(), 1);
    const LinePermutation order = rig.seq.Order();
    const auto at = [&](int position) { return entries[static_cast<std::size_t>(order.EntryAt(position, 6))]; };
    rig.SetAreas(3, true);
    EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{first, at(2), at(3)}));
    rig.Tick();
    EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{at(4), at(5), at(6)})) << "into the next pass at its end";
  }
}

TEST(LineSequencerTest, ReplacedLinesNeverInterruptAFadeUnderWay) {
  Rig rig({"0", "1", "2", "3", "4", "5"});
  rig.fadeStep = 25;
  rig.SetAreas(2, true);
  rig.SetLineIndex(1);
  rig.SetActive(true);
  // The first change at 5 ms shows 3 and 4 and ends at 95; the second,
  // at 2095, fades to 5 and 0 in steps 30 ms apart.
  rig.RunUntil(2095 + 2 * 30);
  ASSERT_EQ(rig.seq.Progress(), 75);
  ASSERT_EQ(Page(rig.seq), (std::vector<std::string>{"5", "0"}));
  ASSERT_EQ(rig.seq.FrameOf(1).previous, "4");

  ReplaceLines(rig, {"a", "b", "c", "d"});
  EXPECT_EQ(rig.seq.Progress(), 75);
  EXPECT_EQ(rig.timer.Interval(), 30u);
  EXPECT_EQ(rig.seq.FrameOf(1).previous, "4");
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"5", "0"}));

  rig.RunUntil(2095 + 3 * 30);
  EXPECT_EQ(rig.frames.back(), (Frame{2185, 100, "3", "5"})) << "the fade ends on its own texts";
  EXPECT_EQ(rig.completions.size(), 2u);
  rig.RunUntil(2185 + 2000);
  EXPECT_EQ(Page(rig.seq), (std::vector<std::string>{"d", "a"})) << "5 wrapped to four entries is 1; two on, 3";
}

// Drifting, a line that stays for the longest line delay is painted again
// at a new step at least every drift wait, and still changes on time; the
// frames name the change and the step they stand at. Without drift the
// same line is painted only at its changes, and no frame drifts.
TEST(LineSequencerTest, ADriftingLineAtRestStepsWithinEveryWaitAndChangesOnTime) {
  for (const unsigned driftEvery : {0u, 20000u}) {
    Rig rig({"Only line"});
    rig.fadeStep = 100;
    // In the order the front-ends set a sequence up: the first line comes a
    // whole line delay after the start, drifting or not.
    rig.SetActive(true);
    rig.SetLineDelay(65535);
    rig.Apply(rig.seq.SetDriftEvery(driftEvery));
    rig.StartAfter(-1);
    std::vector<long> painted;
    std::vector<DriftPlace> places;
    for (long t = 0; t <= 4 * 65535 + 100; t += 100) {
      const std::size_t before = rig.frames.size();
      rig.RunUntil(t);
      if (rig.frames.size() != before) {
        painted.push_back(rig.frames.back().time);
        if (const auto drift = rig.seq.FrameOf(0).drift) {
          places.push_back(*drift);
        } else {
          EXPECT_EQ(driftEvery, 0u);
        }
      }
    }
    ASSERT_FALSE(painted.empty());
    std::vector<long> changes;
    for (const Rig::Completion& c : rig.completions) changes.push_back(c.time);
    EXPECT_EQ(changes, (std::vector<long>{65535, 2 * 65535, 3 * 65535, 4 * 65535})) << "changes keep time";
    EXPECT_EQ(painted.front(), 65535) << "nothing drifts before the first line";
    if (driftEvery == 0) {
      EXPECT_EQ(painted, changes) << "at rest nothing is painted";
      continue;
    }
    for (std::size_t i = 1; i < painted.size(); ++i)
      EXPECT_LE(painted[i] - painted[i - 1], 20000) << "frame " << i;
    ASSERT_EQ(places.size(), painted.size());
    for (std::size_t i = 1; i < places.size(); ++i) {
      const bool change = std::find(changes.begin(), changes.end(), painted[i]) != changes.end();
      EXPECT_EQ(places[i].change, places[i - 1].change + (change ? 1 : 0)) << "frame " << i;
      EXPECT_EQ(places[i].step, places[i - 1].step + (change ? 0 : 1)) << "frame " << i;
    }
  }
}

// Each area drifts as an area of its own.
TEST(LineSequencerTest, EveryAreaDriftsOnItsOwnPath) {
  Rig rig({"A", "B", "C"});
  rig.Apply(rig.seq.SetDriftEvery(1000));
  rig.SetAreas(3, true);
  rig.SetActive(true);
  rig.RunFor(10000);
  for (int area = 0; area < 3; ++area) {
    const auto drift = rig.seq.FrameOf(area).drift;
    ASSERT_TRUE(drift);
    EXPECT_EQ(drift->area, static_cast<std::uint32_t>(area));
  }
}

TEST(PassCounterTest, StopsAtTheLargestIntInsteadOfOverflowing) {
  PassCounter passes(INT32_MAX - 2);
  for (int i = 0; i < 4; ++i) passes.Count();
  EXPECT_EQ(passes.Passes(), INT32_MAX);
  EXPECT_TRUE(passes.Reached(INT32_MAX)) << "a limit of the largest int is still reached";
  EXPECT_FALSE(passes.Reached(0)) << "0 is no limit";
  EXPECT_FALSE(PassCounter(2).Reached(3));
  EXPECT_TRUE(PassCounter(3).Reached(3));
}

// Each operation answers what it wants.
TEST(LineSequencerTest, AnswersThroughOneTransition) {
  const text::LineList lines("a\nb");
  LineSequencer seq(lines);
  EXPECT_FALSE(seq.AtRest());
  EXPECT_EQ(seq.SetActive(true, false), (Answer{.timer = {true, 5u}}));
  EXPECT_TRUE(seq.AtRest());
  EXPECT_EQ(seq.SetFadeDelay(40), Answer{}) << "at rest the fade delay waits for the next transition";

  EXPECT_EQ(seq.Tick(50, 0), (Answer{.timer = {std::nullopt, 40u}, .paintNow = true}));
  EXPECT_EQ(seq.SetLineDelay(900), Answer{}) << "while fading the line delay waits for the rest";
  EXPECT_EQ(seq.Tick(50, 0), (Answer{.paintNow = true, .intervalAfterPaint = 900u, .completed = true}));
  EXPECT_EQ(seq.SetLineIndex(1), (Answer{.timer = {std::nullopt, 900u}}));
  EXPECT_EQ(seq.SetPaused(true, false), (Answer{.timer = {false, std::nullopt}}));
  EXPECT_EQ(seq.SetPaused(false, false), (Answer{.timer = {true, std::nullopt}}));
  EXPECT_EQ(seq.SetAreas(2, true), (Answer{.invalidate = true})) << "the areas repaint, the timer goes on";
  EXPECT_EQ(seq.SetAreas(2, true), Answer{}) << "the same areas change nothing";

  EXPECT_EQ(seq.SetActive(false, false), (Answer{.timer = {false, std::nullopt}, .invalidate = true}));
  EXPECT_EQ(seq.SetActive(false, false), Answer{}) << "an equal value changes nothing";
}

TEST(LineSequencerTest, ActiveStoredWhileLoadingStartsAtLoadingEnd) {
  Rig rig({"a"});
  rig.loading = true;
  rig.SetActive(true);
  EXPECT_TRUE(rig.seq.Active());
  EXPECT_EQ(rig.seq.Progress(), 100);
  EXPECT_FALSE(rig.timer.Enabled());
  rig.SetFadeDelay(1);
  EXPECT_EQ(rig.timer.Interval(), 1000u) << "at rest a fade delay does not touch the timer";

  rig.loading = false;
  rig.LoadingEnded();
  EXPECT_TRUE(rig.timer.Enabled());
  EXPECT_EQ(rig.timer.Interval(), 5u);

  Rig idle({"a"});
  idle.LoadingEnded();
  EXPECT_FALSE(idle.timer.Enabled());
}

// Paused in each phase: nothing moves for as long as the pause lasts; then
// the phase waits one whole interval of its own and the sequence goes on
// from the frame it had reached.
struct PauseCase {
  const char* phase;
  long runBeforePause;
  long waitAfterResume;
  int nextProgress;
  const char* nextLine;
};

class PauseTest : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseTest, NothingMovesWhilePausedAndThePhaseGoesOnAfterwards) {
  const PauseCase& c = GetParam();
  SCOPED_TRACE(c.phase);
  Rig rig({"a", "b", "c"});
  rig.SetActive(true);
  rig.RunFor(c.runBeforePause);
  const std::size_t frames = rig.frames.size();
  const std::size_t completions = rig.completions.size();
  const int progress = rig.seq.Progress();
  const int index = rig.seq.LineIndex();
  const std::string current = rig.seq.CurrentText();

  rig.SetPaused(true);
  EXPECT_TRUE(rig.seq.Paused());
  EXPECT_FALSE(rig.timer.Enabled());
  rig.RunFor(600000);
  EXPECT_EQ(rig.frames.size(), frames) << "no frame while paused";
  EXPECT_EQ(rig.completions.size(), completions);
  EXPECT_EQ(rig.invalidations, 0);
  EXPECT_EQ(rig.seq.Progress(), progress);
  EXPECT_EQ(rig.seq.LineIndex(), index);
  EXPECT_EQ(rig.seq.CurrentText(), current);
  EXPECT_TRUE(rig.seq.Active());

  rig.SetPaused(false);
  const long resumed = rig.timer.now;
  rig.RunFor(c.waitAfterResume - 1);
  EXPECT_EQ(rig.frames.size(), frames);
  rig.RunFor(1);
  ASSERT_EQ(rig.frames.size(), frames + 1);
  EXPECT_EQ(rig.frames.back(), (Frame{resumed + c.waitAfterResume, c.nextProgress,
                                           rig.frames.back().previous, c.nextLine}));
  rig.RunFor(10000);
  const std::vector<std::string> shown = rig.LinesShown();
  ASSERT_GE(shown.size(), 4u);
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], std::string(1, static_cast<char>('a' + i % 3))) << "the lines follow in order";
}

// Default timings: the kick 5 ms after activation, frames 30 ms apart at 4
// percent each, the first transition complete at 725 ms, 2000 ms at rest.
INSTANTIATE_TEST_SUITE_P(Phases, PauseTest,
                         testing::Values(PauseCase{"kick pending", 0, 5, 4, "a"},
                                         PauseCase{"fading", 5 + 30, 30, 12, "a"},
                                         PauseCase{"resting", 1000, 2000, 4, "b"}));

TEST(LineSequencerTest, ChangesMadeWhilePausedWaitForTheTimerUntilTheEnd) {
  // Activated, retimed and repositioned while paused: the timer stays still.
  Rig rig({"a", "b", "c"});
  rig.SetPaused(true);
  rig.SetActive(true);
  rig.SetLineIndex(1);
  rig.SetLineDelay(500);
  rig.SetFadeDelay(10);
  EXPECT_FALSE(rig.timer.Enabled());
  rig.RunFor(10000);
  EXPECT_TRUE(rig.frames.empty());
  rig.SetPaused(false);
  rig.RunFor(500);
  ASSERT_EQ(rig.frames.size(), 1u) << "the line delay set while paused, counted from the end";
  EXPECT_EQ(rig.frames[0].current, "c");

  // Stopped while paused: the end of the pause does not start it again.
  rig.SetPaused(true);
  rig.SetActive(false);
  EXPECT_EQ(rig.invalidations, 1);
  rig.SetPaused(false);
  EXPECT_FALSE(rig.timer.Enabled());

  // Paused while loading: loading end leaves the timer to the end of the pause.
  Rig loading({"a"});
  loading.loading = true;
  loading.SetActive(true);
  loading.SetPaused(true);
  loading.loading = false;
  loading.LoadingEnded();
  EXPECT_FALSE(loading.timer.Enabled());
  loading.SetPaused(false);
  EXPECT_TRUE(loading.timer.Enabled());
  EXPECT_EQ(loading.timer.Interval(), 5u);
}

TEST(LineSequencerTest, TwoSequencersRunSideBySideIndependently) {
  Rig left({"l0", "l1"});
  Rig right({"r0", "r1", "r2"});
  left.fadeStep = 50;
  right.fadeStep = 25;
  right.SetLineDelay(100);
  left.SetActive(true);
  right.SetActive(true);
  for (long t = 0; t <= 3000; t += 10) {
    left.RunUntil(t);
    right.RunUntil(t);
  }
  EXPECT_THAT(left.LinesShown(), ElementsAre("l0", "l1"));
  EXPECT_EQ(left.seq.PassCount(), 0);
  EXPECT_GT(right.LinesShown().size(), 10u);
  EXPECT_EQ(right.LinesShown()[3], "r0");
}

}  // namespace
}  // namespace fader
