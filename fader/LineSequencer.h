// The logic core of the text fader: which entry of the lines is shown, when
// the next one is taken, what text an entry turns into, and how far the
// cross-fade has come. It holds no timer and calls nothing back: every
// operation answers what it wants of the timer and the screen, and the
// control that runs it carries that out. So it runs and is tested without
// Windows, and several of them can run side by side.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/StringList.h"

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

// Decodes the escapes of a line (UTF-8): backslash-n is CR LF, backslash-t a
// tab, two backslashes one; any other escaped character, all its bytes,
// vanishes with its backslash, and so does a backslash at the very end.
std::string ExpandEscapes(std::string_view source);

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

// Where the sequence stands.
enum class Phase : std::uint8_t {
  unstarted,  // never activated: nothing taken yet
  starting,   // activated: the first line is taken at the start kick
  fading,     // a transition runs, one frame every FadeDelay
  resting,    // a line at rest, LineDelay before the next one
  stopped,    // deactivated, or stopped by RepeatCount
};

// What the sequencer wants of its timer; a part left unset stays as it is.
// The timer that carries it out must treat an equal value as no change (a
// countdown in progress goes on), and a different one as a full new
// countdown.
struct TimerOrder {
  std::optional<bool> enabled{};
  std::optional<unsigned> interval{};  // set after `enabled`
  friend bool operator==(const TimerOrder&, const TimerOrder&) = default;
};

// What an operation of the sequencer asks of the control that runs it, in
// the order the control carries it out.
struct Answer {
  TimerOrder timer{};
  // A repaint later, from the message loop.
  bool invalidate = false;
  // The frame of the new state, painted at once.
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
  explicit LineSequencer(const TStringList& lines) : lines_(lines) {}
  LineSequencer(const LineSequencer&) = delete;
  LineSequencer& operator=(const LineSequencer&) = delete;

  Phase CurrentPhase() const { return phase_; }
  // No transition runs: the current text is shown alone.
  bool AtRest() const { return progress_ == 100; }

  bool Active() const { return active_; }
  // While `loading` (the control's stored properties are being read), the
  // timer waits for LoadingEnded.
  Answer SetActive(bool value, bool loading);
  // An active sequence starts its timer now.
  Answer LoadingEnded();

  // While paused the timer stands still and nothing is drawn; the state
  // stays as it is. Unpaused, the sequence goes on where it stopped: the
  // phase it was in (a running transition, a resting line, the start kick)
  // waits one whole interval of that phase again and then carries on. A
  // change of Active while paused takes effect on the timer when the pause
  // ends.
  bool Paused() const { return paused_; }
  Answer SetPaused(bool value, bool loading);

  // The entry taken last; -1 before the first one or while the list is empty.
  int LineIndex() const { return lineIndex_; }
  Answer SetLineIndex(int value);

  std::uint16_t LineDelay() const { return lineDelay_; }
  Answer SetLineDelay(std::uint16_t value);
  std::uint16_t FadeDelay() const { return fadeDelay_; }
  Answer SetFadeDelay(std::uint16_t value);

  // Change notice of the lines: keeps LineIndex inside the list.
  Answer LinesChanged();

  // One tick of the timer: at rest it takes the entry `lineStep` entries
  // on (wrapping at the end, which completes a pass), then the transition
  // goes `step` percent further. A pass that reaches `repeatCount` (0: no
  // limit) stops the sequence.
  Answer Tick(TProgressStep step, TBorderWidth repeatCount, int lineStep = 1);

  // Puts the sequence at a chosen frame, `progress` percent of the way from
  // `previous` to `current` (100: `current` alone, at rest), as a still
  // picture of a transition for a designer or a test to look at. The
  // entries, the index and the passes stay as they are; a running sequence
  // goes on from that frame.
  Answer ShowFrame(std::uint8_t progress, std::string previous, std::string current);

  // Passes completed since activation.
  int PassCount() const { return passes_.Passes(); }
  // Line changes taken since the sequencer was made. It wraps at 2^32, so
  // callers compare two readings for equality only.
  std::uint32_t LineChanges() const { return lineChanges_; }
  // Percent of the running transition; 100 at rest.
  std::uint8_t Progress() const { return progress_; }
  // Decoded lines, UTF-8 like the entries they come from.
  const std::string& CurrentText() const { return currentText_; }
  const std::string& PreviousText() const { return previousText_; }

private:
  // Takes the next entry (wrapping and counting passes) and decodes it.
  std::string AdvanceLine(TBorderWidth repeatCount, int lineStep, Answer& answer);
  void Deactivate(Answer& answer);
  void MoveTo(int index, Answer& answer);
  void WaitLineDelay(Answer& answer);

  const TStringList& lines_;
  Phase phase_ = Phase::unstarted;
  bool active_ = false;
  bool paused_ = false;
  std::uint16_t lineDelay_ = 2000;
  std::uint16_t fadeDelay_ = 30;
  int lineIndex_ = -1;
  PassCounter passes_;
  std::uint32_t lineChanges_ = 0;
  std::uint8_t progress_ = 0;
  std::string currentText_;
  std::string previousText_;
};

}  // namespace fader
