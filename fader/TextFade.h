// TTextFader: a windowless control that shows the entries of a string list
// one at a time and cross-fades from each to the next, on its own timer.
// The line sequencer decides what is shown and when; the control carries
// out its answers on FadeTimer and paints each frame, in itself and in the
// further text areas it drives (one per further monitor).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fader/LineSequencer.h"
#include "fader/TextArea.h"
#include "platform/StringList.h"
#include "platform/Timer.h"
#include "text/LineList.h"

// What a new control shows: it names the control and its version, every
// line ended by CR LF, so that an untouched Lines gives exactly this back.
extern const char DefaultBannerText[];

class TFaderArea;

class TTextFader : public TTextArea {
public:
  explicit TTextFader(TComponent* owner);
  ~TTextFader() override;

  // The sequence: what each of these means for the lines and their timing
  // is the sequencer's.
  bool Active() const { return sequencer_.Active(); }
  void SetActive(bool value) { Apply(sequencer_.SetActive(value, Loading())); }
  bool Paused() const { return sequencer_.Paused(); }
  void SetPaused(bool value) { Apply(sequencer_.SetPaused(value, Loading())); }
  int LineIndex() const { return sequencer_.LineIndex(); }
  void SetLineIndex(int value) { Apply(sequencer_.SetLineIndex(value)); }
  std::uint16_t LineDelay() const { return sequencer_.LineDelay(); }
  void SetLineDelay(std::uint16_t value) { Apply(sequencer_.SetLineDelay(value)); }
  std::uint16_t FadeDelay() const { return sequencer_.FadeDelay(); }
  void SetFadeDelay(std::uint16_t value) { Apply(sequencer_.SetFadeDelay(value)); }
  unsigned DriftEvery() const { return sequencer_.DriftEvery(); }
  void SetDriftEvery(unsigned value) { Apply(sequencer_.SetDriftEvery(value)); }
  int PassCount() const { return sequencer_.PassCount(); }
  std::uint8_t Progress() const { return sequencer_.Progress(); }
  const std::string& CurrentText() const { return sequencer_.CurrentText(); }
  const std::string& PreviousText() const { return sequencer_.PreviousText(); }

  // The sequence itself, for the run's rules (saver/Resume.h): where a run
  // starts and what it stores. `operation` works on it, and the control
  // carries out its answer.
  const fader::LineSequencer& Sequence() const { return sequencer_; }
  void Drive(const std::function<fader::Answer(fader::LineSequencer&)>& operation) { Apply(operation(sequencer_)); }

  // The sequence shows in `count` text areas, this control first: each
  // shows a line of its own (the entries after this one's, one each) when
  // `linePerArea`, else all the same line. The further areas are made (and
  // freed) here, on this control's parent; each is painted with this
  // control's frames. Their place and font are the caller's to set.
  void SetAreas(int count, bool linePerArea);
  // This control, then the further areas in their order.
  std::vector<TTextArea*> TextAreas();
  // What area `area` (this control is 0) shows now.
  fader::FrameValue FrameOf(int area) const { return sequencer_.FrameOf(area); }
  fader::FrameValue FrameNow() const override { return FrameOf(0); }

  // Plain fields, read at each tick.
  TProgressStep FadeStep = 4;
  TBorderWidth RepeatCount = 0;
  // Called each time a transition reaches 100 percent, as the last thing
  // the tick does: the handler may even free the control.
  TNotifyEvent OnComplete;

  // The control's own list; setting one copies its entries. Every change
  // keeps LineIndex within the list.
  TStringList& Lines() { return lines_; }
  const TStringList& Lines() const { return lines_; }
  void SetLines(const TStringList& value);
  // Takes other entries altogether (the file was edited): the sequence goes
  // on at the same index, wrapped to their count, and what is on screen
  // stays until the next change.
  void ReplaceLines(text::LineList entries);
  // Whether a form definition must hold Lines: only when they differ from
  // the banner (an empty list does).
  bool LinesStored() const;

protected:
  void Loaded() override;
  // One tick of FadeTimer.
  void TimerTick(TObject* sender);

  // Drives the sequencer; owned by the control through component ownership.
  TTimer* FadeTimer = nullptr;

private:
  friend class TFaderArea;
  class Taker;
  // Carries out what the sequencer asked for (fader::CarryOut).
  void Apply(const fader::Answer& answer);

  TStringList lines_;
  fader::LineSequencer sequencer_;
  // The further areas, owned by this control. Whoever frees one (its parent
  // window may, before this control), it leaves this list.
  std::vector<TFaderArea*> areas_;
};

// A further text area of a text fader, on another monitor: it shows what
// the fader's sequence gives its place among the areas, painted with each
// of the fader's frames. It has no lines and no timer of its own.
class TFaderArea : public TTextArea {
public:
  TFaderArea(TTextFader& fader, int area) : TTextArea(&fader), fader_(fader), area_(area) {}
  ~TFaderArea() override { std::erase(fader_.areas_, this); }
  fader::FrameValue FrameNow() const override { return fader_.FrameOf(area_); }

private:
  TTextFader& fader_;
  int area_;
};
