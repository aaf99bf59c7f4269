#include "fader/CarryOut.h"

#include <gtest/gtest.h>

#include <string>

namespace fader {
namespace {

// Writes down each step as it is taken.
class Steps final : public AnswerTaker {
public:
  void OrderTimer(const TimerOrder& order) override {
    taken += "timer(";
    if (order.enabled) taken += *order.enabled ? "on" : "off";
    if (order.interval) taken += ":" + std::to_string(*order.interval);
    taken += ") ";
  }
  void PaintLater() override { taken += "later "; }
  void PaintNow() override { taken += "now "; }
  void SetIntervalAfterPaint(unsigned milliseconds) override { taken += "after:" + std::to_string(milliseconds) + " "; }
  void Completed() override { taken += "completed "; }
  std::string taken;
};

TEST(CarryOut, TakesEachStepAskedForOnceInTheAnswersOrder) {
  const struct {
    Answer answer;
    std::string taken;
  } cases[] = {
      {{}, ""},
      {{{true, 40}}, "timer(on:40) "},
      {{{false, {}}, true}, "timer(off) later "},
      {{{{}, 25}, false, true}, "timer(:25) now "},
      // A line change's last frame: the countdown of the line delay starts
      // once the frame is painted, and the completion comes after all.
      {{{}, false, true, 3000, true}, "now after:3000 completed "},
      {{{false, 0}, true, true, 9, true}, "timer(off:0) later now after:9 completed "},
  };
  for (const auto& c : cases) {
    Steps steps;
    CarryOut(c.answer, steps);
    EXPECT_EQ(steps.taken, c.taken);
  }
}

// A completion whose handler frees what took the answer: nothing is touched
// after it.
class FreedOnCompletion final : public AnswerTaker {
public:
  void OrderTimer(const TimerOrder&) override { ++steps_; }
  void PaintLater() override { ++steps_; }
  void PaintNow() override { ++steps_; }
  void SetIntervalAfterPaint(unsigned) override { ++steps_; }
  void Completed() override { delete this; }

private:
  ~FreedOnCompletion() = default;
  int steps_ = 0;
};

TEST(CarryOut, NothingIsTouchedAfterTheCompletion) {
  // The address sanitizer of the native build reports a use after the free.
  CarryOut({{true, 5}, true, true, 7, true}, *new FreedOnCompletion);
}

}  // namespace
}  // namespace fader
