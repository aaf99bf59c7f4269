// The logic core of the text fader: which entry of the lines each text area
// shows, when the next one is taken, what text an entry turns into, and how
// far the cross-fade has come. It holds no timer and calls nothing back:
// every operation answers what it wants of the timer and the screen, and
// the control that runs it carries that out. So it runs and is tested
// without Windows, and several of them can run side by side.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fader/FrameValue.h"
#include "fader/LinePermutation.h"
#include "text/LineList.h"

// Percent of a transition per frame, 1..100 in one byte. Every value is
// clamped into that range when it is stored: 0 (what a stored 256 leaves in
// the low byte) would make a transition that never ends.
class TProgressStep {
public:
  constexpr TProgressStep(int value) : value_(static_cast<std::uint8_t>(std::clamp(value, 1, 100))) {}
  constexpr operator std::uint8_t() const { return value_; }

private:
  std::uint8_t value_;
};

// Passes through the lines before the sequencer stops; 0 means no limit.
using TBorderWidth = std::int32_t;

namespace fader {

// Passes through the lines since activation. The count stays at the
// largest int rather than wrapping, so a RepeatCount still compares right
// after years.
class PassCounter {
public:
  constexpr explicit PassCounter(int passes = 0) : passes_(passes) {}
  constexpr void Count() {
    if (passes_ < INT32_MAX) ++passes_;
  }
  // `repeatCount` passes are done; a repeat count of 0 is never reached.
  constexpr bool Reached(TBorderWidth repeatCount) const { return repeatCount != 0 && passes_ >= repeatCount; }
  constexpr int Passes() const { return passes_; }

private:
  int passes_;
};

// What the sequencer wants of its timer; a part left unset stays as it is.
// The timer that carries it out must treat an equal value as no change (a
// countdown in progress goes on), and a different one as a full new
// countdown. Sequencers in several processes that start from the same
// instant (one per monitor) stay in step when their timers count each
// countdown from the instant its order was given, and the orders of a
// Tick's answer from the instant that tick was due rather than from when it
// ran: a slow frame then never pushes the next one later.
struct TimerOrder {
  std::optional<bool> enabled{};
  std::optional<unsigned> interval{};  // set after `enabled`
  friend bool operator==(const TimerOrder&, const TimerOrder&) = default;
};

// What an operation of the sequencer asks of the control that runs it, in
// the order the control carries it out.
struct Answer {
  TimerOrder timer{};
  // A repaint of every area later, from the message loop.
  bool invalidate = false;
  // The frame of the new state, painted at once in every area.
  bool paintNow = false;
  // The timer's interval once that frame is on screen.
  std::optional<unsigned> intervalAfterPaint{};
  // A transition reached 100 percent: OnComplete is due, as the very last
  // thing (its handler may free the control).
  bool completed = false;
  friend bool operator==(const Answer&, const Answer&) = default;
};

class LineSequencer {
public:
  // The lines must outlive the sequencer.
  explicit LineSequencer(const text::LineList& lines) : lines_(lines) {}
  LineSequencer(const LineSequencer&) = delete;
  LineSequencer& operator=(const LineSequencer&) = delete;

  // No transition runs: the current texts are shown alone.
  bool AtRest() const { return progress_ == 100; }

  bool Active() const { return active_; }
  // While `loading` (the control's stored properties are being read), the
  // timer waits for LoadingEnded.
  Answer SetActive(bool value, bool loading);
  // An active sequence starts its timer now.
  Answer LoadingEnded();

  // While paused the timer stands still and nothing is drawn; the state
  // stays as it is. Unpaused, the sequence goes on where it stopped: the
  // stage it was at (a running transition, a resting line, the start kick)
  // waits one whole interval of its own again and then carries on. A
  // change of Active while paused takes effect on the timer when the pause
  // ends.
  bool Paused() const { return paused_; }
  Answer SetPaused(bool value, bool loading);

  // The order the entries show in; in file order unless set.
  const LinePermutation& Order() const { return order_; }
  void SetOrder(LinePermutation order) { order_ = order; }

  // The position in the order, in the pass now running, taken last for the
  // first area (in file order the entry itself); -1 before the first one or
  // while the list is empty.
  int LineIndex() const { return lineIndex_; }
  Answer SetLineIndex(int value);
  // Puts the sequence where its first line change shows the position after
  // `position` in the first area, whatever the areas (-1: the first
  // position of the pass now running), and counts from here whether a line
  // has been taken. Remembered, so that areas laid out again before the
  // first change still start there.
  Answer StartAfter(int position);
  // A line has been taken since StartAfter.
  bool TakenSinceStart() const { return takenSinceStart_; }

  // The sequence shows in `count` text areas (at least one), each with a
  // line of its own (the entries after the first area's, one each, wrapping
  // at the end) when `linePerArea`, else all with the same line. Every line
  // change then moves the first area on by the number of areas that show
  // lines of their own. Laid out again while lines show, the areas show the
  // entries after the first area's at once, and the next change goes past
  // every entry that was or now is on screen, so that none is skipped and
  // none comes again.
  Answer SetAreas(int count, bool linePerArea);
  int Areas() const { return static_cast<int>(texts_.size()); }

  std::uint16_t LineDelay() const { return lineDelay_; }
  Answer SetLineDelay(std::uint16_t value);
  std::uint16_t FadeDelay() const { return fadeDelay_; }
  Answer SetFadeDelay(std::uint16_t value);

  // Every how many ms a line at rest takes a step of drift against burn-in
  // (the line delay's rest is cut into waits no longer than this); 0, the
  // default, keeps every text where its layout puts it. Drifting, each line
  // change also brings the text to a new place (FrameValue::drift).
  unsigned DriftEvery() const { return driftEvery_; }
  Answer SetDriftEvery(unsigned value);

  // Change notice of the lines: keeps LineIndex inside the list.
  Answer LinesChanged();
  // The list is about to take other entries altogether, `count` of them
  // (its file was edited while it shows): the index goes on where it is,
  // wrapped to the new count rather than clamped, so the next change shows
  // the entry after it in the new entries; the positions on screen and the
  // start asked for wrap alike, so areas laid out again before that change
  // show the entries after the first area's in the new entries, in the same
  // pass. The texts on screen, a transition under way and the timer's
  // countdown stay as they are. Called before the list changes, whose
  // change notice then finds the index inside.
  Answer ReplacingLines(int count);

  // One tick of the timer: at rest every area takes its next entry
  // (wrapping at the end, which completes a pass and begins the next pass of
  // the order), then the transition goes `step` percent further. A pass
  // that reaches `repeatCount` (0: no limit) stops the sequence.
  Answer Tick(TProgressStep step, TBorderWidth repeatCount);

  // Passes completed since activation.
  int PassCount() const { return passes_.Passes(); }
  // Percent of the running transition; 100 at rest.
  std::uint8_t Progress() const { return progress_; }
  // What area `area` (0 is the first) shows now. Its texts are decoded once
  // a line change and hold until the next one.
  FrameValue FrameOf(int area) const;
  // The first area's decoded lines, UTF-8 like the entries they come from.
  const std::string& CurrentText() const { return texts_.front().current; }
  const std::string& PreviousText() const { return texts_.front().previous; }

private:
  struct AreaTexts {
    std::string previous;
    std::string current;
  };

  // Moves the first area on by the step (wrapping and counting passes);
  // gives the passes of the order it went on by.
  int AdvanceLine(TBorderWidth repeatCount, Answer& answer);
  void Deactivate(Answer& answer);
  void MoveTo(int index, Answer& answer);
  void WaitLineDelay(Answer& answer);
  // The first wait of a line delay from now: all of it, or drifting, a
  // step's wait at most, the rest kept for the waits after it.
  unsigned FirstRestWait();
  // Entries the first area moves on by in one change, areas alone counted.
  int EntriesPerChange() const;
  // Puts the first area where StartAfter asked, in the order it was given
  // then (a start before the pass moves the order back).
  void MoveToStart(Answer& answer);
  // The decoded text of area `area` while the first area is at `first`
  // ("" for none: nothing shown).
  std::string TextOf(int area, std::optional<std::int64_t> first) const;

  const text::LineList& lines_;
  bool active_ = false;
  bool paused_ = false;
  std::uint16_t lineDelay_ = 2000;
  std::uint16_t fadeDelay_ = 30;
  unsigned driftEvery_ = 0;
  // Of the line delay at rest, what is left after the wait under way.
  unsigned restLeft_ = 0;
  // Line changes, and steps of drift at rest, since the sequencer began.
  std::uint64_t changes_ = 0;
  std::uint64_t driftSteps_ = 0;
  int lineIndex_ = -1;
  PassCounter passes_;
  std::uint8_t progress_ = 0;
  bool linePerArea_ = false;
  LinePermutation order_ = LinePermutation::InFileOrder();
  // The entries the next change moves the first area on by.
  int step_ = 1;
  // Where StartAfter asked to start, and the order then.
  std::optional<int> startAfter_;
  LinePermutation startOrder_ = LinePermutation::InFileOrder();
  bool takenSinceStart_ = false;
  // The first area's position on screen and the one before it, in the pass
  // now running (the one before may lie in the pass before); none before
  // anything is shown.
  std::optional<std::int64_t> shown_;
  std::optional<std::int64_t> shownBefore_;
  std::vector<AreaTexts> texts_ = std::vector<AreaTexts>(1);
};

}  // namespace fader
