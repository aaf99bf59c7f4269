#include "x11/DueTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace x11 {
namespace {

using std::chrono::milliseconds;

const Instant kStart = Instant{} + std::chrono::hours(1);

TEST(DueTimer, CountsEachOrderFromTheInstantItWasGiven) {
  DueTimer timer;
  EXPECT_FALSE(timer.Due());
  timer.Apply({true, 5}, kStart);
  EXPECT_EQ(timer.Due(), kStart + milliseconds(5));
  // The same interval again goes on with the countdown; another one starts afresh.
  timer.SetInterval(5, kStart + milliseconds(3));
  EXPECT_EQ(timer.Due(), kStart + milliseconds(5));
  timer.SetInterval(3000, kStart + milliseconds(4));
  EXPECT_EQ(timer.Due(), kStart + milliseconds(3004));
  // Enabling an enabled timer changes nothing; enabling a stopped one counts afresh.
  timer.Apply({true, std::nullopt}, kStart + milliseconds(100));
  EXPECT_EQ(timer.Due(), kStart + milliseconds(3004));
  timer.Apply({false, std::nullopt}, kStart + milliseconds(200));
  EXPECT_FALSE(timer.Due());
  timer.Apply({true, std::nullopt}, kStart + milliseconds(300));
  EXPECT_EQ(timer.Due(), kStart + milliseconds(3300));
  // An interval of 0 gives no ticks at all; another one counts afresh.
  timer.SetInterval(0, kStart + milliseconds(400));
  EXPECT_FALSE(timer.Due());
  timer.SetInterval(20, kStart + milliseconds(500));
  EXPECT_EQ(timer.Due(), kStart + milliseconds(520));
}

TEST(DueTimer, LateTicksCountWhenTheyWereDueSoTheInstantsNeverDrift) {
  DueTimer timer;
  timer.Apply({true, 30}, kStart);
  // Taken 12 ms late each time (drawing takes long): the next is still due
  // 30 ms after the last was due.
  for (int tick = 1; tick <= 100; ++tick) {
    const Instant due = kStart + milliseconds(30 * tick);
    ASSERT_EQ(timer.Due(), due);
    EXPECT_EQ(timer.TakeTick(due + milliseconds(12)), due);
  }
}

TEST(DueTimer, ATickMuchTooLateCountsFromWhenItIsTaken) {
  DueTimer timer;
  timer.Apply({true, 30}, kStart);
  const Instant late = kStart + milliseconds(30) + kMostLateness + milliseconds(1);
  EXPECT_EQ(timer.TakeTick(late), late);
  EXPECT_EQ(timer.Due(), late + milliseconds(30));
  // Just within the bound it still catches up.
  const Instant due = late + milliseconds(30);
  EXPECT_EQ(timer.TakeTick(due + kMostLateness), due);
}

TEST(DueTimer, TwoProcessesWithTheSameStartTickTogether) {
  // Two sequencers of the same settings, one drawing fast and one slowly,
  // given the same orders from the same start: their ticks fall on the same
  // instants, so their lines change together.
  std::vector<std::string> lines = {"a", "b", "c"};
  text::LineList list;
  for (const auto& l : lines) list.Add(l);
  struct Process {
    fader::LineSequencer sequencer;
    DueTimer timer;
    milliseconds drawing;
    std::vector<Instant> changes;
  };
  Process fast{fader::LineSequencer(list), {}, milliseconds(1), {}};
  Process slow{fader::LineSequencer(list), {}, milliseconds(17), {}};
  for (Process* p : {&fast, &slow}) {
    const auto apply = [&](const fader::Answer& a, Instant at) {
      p->timer.Apply(a.timer, at);
      if (a.intervalAfterPaint) p->timer.SetInterval(*a.intervalAfterPaint, at);
    };
    apply(p->sequencer.SetActive(true, false), kStart);
    apply(p->sequencer.SetFadeDelay(20), kStart);
    apply(p->sequencer.SetLineDelay(500), kStart);
    apply(p->sequencer.StartAfter(2), kStart);
    for (int i = 0; i < 40; ++i) {
      const Instant now = *p->timer.Due() + p->drawing;
      const Instant at = p->timer.TakeTick(now);
      // A tick at rest takes the next line.
      const bool takesALine = p->sequencer.AtRest();
      apply(p->sequencer.Tick(25, 0), at);
      if (takesALine) p->changes.push_back(at);
    }
  }
  ASSERT_GE(fast.changes.size(), 3u);
  EXPECT_EQ(fast.changes.front(), kStart + milliseconds(500));
  EXPECT_EQ(std::vector<Instant>(slow.changes.begin(), slow.changes.begin() + 3),
            std::vector<Instant>(fast.changes.begin(), fast.changes.begin() + 3));
}

// What the first area shows: the texts and the fade's progress.
std::tuple<std::string, std::string, int> Shown(const fader::LineSequencer& sequencer) {
  const fader::FrameValue frame = sequencer.FrameOf(0);
  return {std::string(frame.previous), std::string(frame.current), frame.progress};
}

// A process of a run: its sequencer and its timer, the lines started at
// the run's start.
struct RunProcess {
  explicit RunProcess(const text::LineList& lines, std::uint16_t lineDelay, std::uint16_t fadeDelay)
      : sequencer(lines) {
    ApplyToTimer(timer, sequencer.SetActive(true, false), kStart);
    ApplyToTimer(timer, sequencer.SetFadeDelay(fadeDelay), kStart);
    ApplyToTimer(timer, sequencer.SetLineDelay(lineDelay), kStart);
    ApplyToTimer(timer, sequencer.StartAfter(-1), kStart);
  }
  fader::Answer Tick() { return sequencer.Tick(25, 0); }
  // Ticks as the loop does, each taken a few milliseconds late, and none
  // before the loop runs.
  void RunUntil(Instant until) {
    while (timer.Due() && *timer.Due() <= until)
      ApplyToTimer(timer, Tick(), timer.TakeTick(std::max(*timer.Due() + milliseconds(4), looping)));
  }
  fader::LineSequencer sequencer;
  DueTimer timer;
  Instant looping = kStart;
};

TEST(DueTimer, AProcessThatStartsItsLinesLateCatchesUpWithTheRun) {
  text::LineList lines;
  for (const char* l : {"one", "two", "three", "four", "five"}) lines.Add(l);
  // However late within a run's first seconds, and for a long wait on a
  // file or the state folder: from then on it shows what the process that
  // began the run shows, fades included.
  struct Case {
    std::uint16_t lineDelay;
    std::uint16_t fadeDelay;
    milliseconds late;
  };
  for (const Case c : {Case{1000, 250, milliseconds(2500)}, Case{2000, 250, milliseconds(2500)},
                       Case{1000, 50, milliseconds(4999)}, Case{1000, 10, milliseconds(60'000)},
                       Case{1, 1, milliseconds(3000)}}) {
    RunProcess early(lines, c.lineDelay, c.fadeDelay);
    RunProcess late(lines, c.lineDelay, c.fadeDelay);
    late.looping = kStart + c.late;
    CatchUp(late.timer, late.looping, [&] { return late.Tick(); });
    for (Instant at = kStart + c.late; at < kStart + c.late + milliseconds(8000); at += milliseconds(10)) {
      early.RunUntil(at);
      late.RunUntil(at);
      ASSERT_EQ(Shown(late.sequencer), Shown(early.sequencer))
          << c.lineDelay << "/" << c.fadeDelay << " late " << c.late.count() << " ms, at "
          << (at - kStart) / milliseconds(1) << " ms";
      ASSERT_EQ(late.sequencer.LineIndex(), early.sequencer.LineIndex());
    }
  }
}

TEST(DueTimer, CatchingUpEndsWhereTheTimerGivesNoTicks) {
  // A fade delay of 0: the first fade stops at its first step, and
  // catching up with it ends there.
  text::LineList lines;
  lines.Add("only");
  RunProcess process(lines, 100, 0);
  CatchUp(process.timer, kStart + std::chrono::hours(1), [&] { return process.Tick(); });
  EXPECT_FALSE(process.timer.Due());
  EXPECT_EQ(process.sequencer.Progress(), 25);
}

}  // namespace
}  // namespace x11
