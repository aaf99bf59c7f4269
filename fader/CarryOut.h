// How a front-end carries out the line sequencer's answer: the one order of
// its steps, for the Windows control's timer and windows and the Linux
// program's due timer and frame alike. The front-end says what each step
// does with its timer and its text areas; the order is kept here.
#pragma once
#include "fader/LineSequencer.h"

namespace fader {

// What runs a sequencer: its timer and the painting of its text areas.
class AnswerTaker {
public:
  // The timer's orders, `enabled` before `interval` (TimerOrder says what
  // an equal value means).
  virtual void OrderTimer(const TimerOrder& order) = 0;
  // A repaint of every area later, from the message loop.
  virtual void PaintLater() = 0;
  // The frame of the new state in every area, at once.
  virtual void PaintNow() = 0;
  // The timer's interval once that frame is on screen: its countdown
  // starts after the paint, however long that took.
  virtual void SetIntervalAfterPaint(unsigned milliseconds) = 0;
  // A transition completed. The very last step: what it calls may free
  // the control, and nothing of it may be touched afterwards.
  virtual void Completed() = 0;

protected:
  ~AnswerTaker() = default;
};

// Carries `answer` out on `taker`, each step it asks for once, in the order
// above.
void CarryOut(const Answer& answer, AnswerTaker& taker);

}  // namespace fader
