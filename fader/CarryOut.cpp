/*
 * Runs each step the answer asks for once, in AnswerTaker's order; Completed comes last because it
 * may free the taker.
 */
#include "fader/CarryOut.h"

namespace fader {

void CarryOut(const Answer& answer, AnswerTaker& taker) {
  if (answer.timer.enabled || answer.timer.interval) taker.OrderTimer(answer.timer);
  if (answer.invalidate) taker.PaintLater();
  if (answer.paintNow) taker.PaintNow();
  if (answer.intervalAfterPaint) taker.SetIntervalAfterPaint(*answer.intervalAfterPaint);
  if (answer.completed) taker.Completed();
}

}  // namespace fader
