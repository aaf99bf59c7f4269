// The logic core of the text fader: which entry of the lines is shown, when
// the next one is taken, what text an entry turns into, and how far the
// cross-fade has come. It knows its timer and its screen only through two
// small interfaces, so it runs and is tested without Windows.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Classes.h"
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

// What the sequencer needs of its timer. Setting a value equal to the
// current one must do nothing; a different one stops the timer and, when
// enabled with a non-zero interval, starts a full new countdown.
class SequencerTimer {
public:
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual unsigned Interval() const = 0;
  virtual void SetInterval(unsigned milliseconds) = 0;
  virtual ~SequencerTimer() = default;
};

// What the sequencer needs of the control that shows it.
class SequencerView {
public:
  // Paints the current frame at once, before returning.
  virtual void RepaintNow() = 0;
  // Asks for a repaint later, from the message loop.
  virtual void InvalidateView() = 0;
  // True while the control's stored properties are read from a form
  // definition; the timer then waits for the loading-end notice.
  virtual bool BeingLoaded() const = 0;
  virtual ~SequencerView() = default;
};

// Decodes the escapes of a line (UTF-8): backslash-n is CR LF, backslash-t a
// tab, two backslashes one; any other escaped character, all its bytes,
// vanishes with its backslash, and so does a backslash at the very end.
std::string ExpandEscapes(std::string_view source);

class LineSequencer {
public:
  // The lines, timer and view must outlive the sequencer; `sender` is what
  // OnComplete receives (the control).
  LineSequencer(const TStringList& lines, SequencerTimer& timer, SequencerView& view, TObject* sender);
  LineSequencer(const LineSequencer&) = delete;
  LineSequencer& operator=(const LineSequencer&) = delete;

  bool Active() const { return active_; }
  void SetActive(bool value);

  // While paused the timer stands still and nothing is drawn; the state
  // stays as it is. Unpaused, the sequence goes on where it stopped: the
  // phase it was in (a running transition, a resting line, the start kick)
  // waits one whole interval of that phase again and then carries on. A
  // change of Active while paused takes effect on the timer when the pause
  // ends.
  bool Paused() const { return paused_; }
  void SetPaused(bool value);

  // The entry taken last; -1 before the first one or while the list is empty.
  int LineIndex() const { return lineIndex_; }
  void SetLineIndex(int value);

  std::uint16_t LineDelay() const { return lineDelay_; }
  void SetLineDelay(std::uint16_t value);
  std::uint16_t FadeDelay() const { return fadeDelay_; }
  void SetFadeDelay(std::uint16_t value);

  // Plain fields: they take effect at the next tick.
  TProgressStep FadeStep = 4;
  TBorderWidth RepeatCount = 0;
  // Called each time a transition reaches 100 percent, as the last thing
  // the tick does: the handler may even free the control.
  TNotifyEvent OnComplete;

  // Passes completed since activation; it stays at the largest int rather
  // than wrapping, so a RepeatCount still compares right after years.
  int PassCount() const { return passCount_; }
  // Line changes taken since the sequencer was made. It wraps at 2^32, so
  // callers compare two readings for equality only.
  std::uint32_t LineChanges() const { return lineChanges_; }
  // Percent of the running transition; 100 at rest.
  std::uint8_t Progress() const { return progress_; }
  // Decoded lines, UTF-8 like the entries they come from.
  const std::string& CurrentText() const { return currentText_; }
  const std::string& PreviousText() const { return previousText_; }

protected:
  // Change notice of the lines: keeps LineIndex inside the list.
  void LinesChanged(TObject* sender);
  // Loading-end notice: an active sequencer starts its timer now.
  void LoadingEnded();
  // One tick of the timer.
  void TimerTick(TObject* sender);

  // The sequencer's state is the control's own; derived classes (tests, the
  // frame timing program) may set it directly to draw chosen frames.
  bool active_ = false;
  bool paused_ = false;
  std::uint16_t lineDelay_ = 2000;
  std::uint16_t fadeDelay_ = 30;
  int lineIndex_ = -1;
  int passCount_ = 0;
  std::uint32_t lineChanges_ = 0;
  std::uint8_t progress_ = 0;
  std::string currentText_;
  std::string previousText_;

private:
  // Takes the next entry (wrapping and counting passes) and decodes it.
  std::string AdvanceLine();

  const TStringList& lines_;
  SequencerTimer& timer_;
  SequencerView& view_;
  TObject* sender_;
};

}  // namespace fader
