/*
 * Exercises TTimer on this thread, pumping its messages with PumpFor, since ticks arrive only
 * through the message loop. Each test makes a timer owned by the fixture's owner and counts its
 * ticks. The cases cover the defaults, equal versus different property values, a zero interval and
 * disabling, and freeing the timer from outside and from its own handler. A last case has a
 * handler throw on every tick while TApplication reports the failure in a message box.
 */
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/Forms.h"
#include "text/WideText.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Handles this thread's messages for a while, calling `between` every 20 ms.
void PumpFor(std::chrono::milliseconds span, const std::function<void()>& between = {}) {
  const auto end = Clock::now() + span;
  // next advances by 20 ms from where it was, not from now, so a late call is made up on a later
  // pass.
  auto next = Clock::now();
  while (Clock::now() < end) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    if (between && Clock::now() >= next) {
      between();
      next += 20ms;
    }
    ::Sleep(1);
  }
}

class TimerTest : public testing::Test {
protected:
  TTimer* NewTimer() {
    auto* timer = new TTimer(&owner);
    // Reset here so each test counts from its own timer.
    ticks = 0;
    return timer;
  }
  TComponent owner{nullptr};
  int ticks = 0;
  TNotifyEvent count = [this](TObject*) { ++ticks; };
};

TEST_F(TimerTest, StartsEnabledAtOneSecondAndTicksOnlyWithAHandler) {
  TTimer* timer = NewTimer();
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1000u);
  timer->SetInterval(10);
  PumpFor(200ms);
  EXPECT_EQ(ticks, 0);
  timer->SetOnTimer(count);
  PumpFor(300ms);
  EXPECT_GE(ticks, 2);
}

TEST_F(TimerTest, TicksArriveThroughTheMessageLoopOnly) {
  TTimer* timer = NewTimer();
  timer->SetInterval(10);
  timer->SetOnTimer([this, timer](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++ticks;
  });
  ::Sleep(200);
  // Two hundred ms without pumping brings no tick, so ticks are not run outside the message loop.
  EXPECT_EQ(ticks, 0);
  PumpFor(100ms);
  EXPECT_GE(ticks, 1);
}

TEST_F(TimerTest, EqualValuesNeverRestartTheCountdownButNewOnesDo) {
  // Set every 20 ms, a 150 ms countdown completes only if it is not restarted.
  TTimer* timer = NewTimer();
  timer->SetOnTimer(count);
  timer->SetInterval(150);
  // Left alone, the 150 ms interval ticks about six times a second; three is the floor the test
  // asks for.
  PumpFor(1000ms, [timer] {
    timer->SetInterval(150);
    timer->SetEnabled(true);
  });
  EXPECT_GE(ticks, 3);

  ticks = 0;
  bool flip = false;
  PumpFor(1000ms, [timer, &flip] {
    flip = !flip;
    // Every 20 ms a different value restarts the countdown, and 20 ms never reaches 150.
    timer->SetInterval(flip ? 151 : 150);
  });
  EXPECT_EQ(ticks, 0) << "each different value starts a full new countdown";
}

TEST_F(TimerTest, ZeroIntervalOrDisabledGivesNoTicks) {
  TTimer* timer = NewTimer();
  timer->SetOnTimer(count);
  timer->SetInterval(0);
  PumpFor(150ms);
  EXPECT_EQ(ticks, 0);
  timer->SetInterval(10);
  timer->SetEnabled(false);
  PumpFor(150ms);
  EXPECT_EQ(ticks, 0);
  timer->SetEnabled(true);
  PumpFor(150ms);
  EXPECT_GE(ticks, 1);
}

TEST_F(TimerTest, FreedTimerTicksNoMore) {
  TTimer* timer = NewTimer();
  timer->SetOnTimer(count);
  timer->SetInterval(10);
  PumpFor(100ms);
  ASSERT_GE(ticks, 1);
  // Freeing also takes the timer off its owner's list.
  TComponent::Free(timer);
  EXPECT_TRUE(owner.Components().empty());
  const int before = ticks;
  PumpFor(100ms);
  EXPECT_EQ(ticks, before);
}

TEST_F(TimerTest, HandlerMayFreeItsOwnTimer) {
  TTimer* timer = NewTimer();
  timer->SetOnTimer([this, timer](TObject*) {
    ++ticks;
    TComponent::Free(timer);
  });
  timer->SetInterval(10);
  PumpFor(150ms);
  // Exactly one tick, because the handler frees the timer during it.
  EXPECT_EQ(ticks, 1);
}

BOOL CALLBACK AddMessageBox(HWND window, LPARAM boxes) {
  char name[16] = {};
  ::GetClassNameA(window, name, sizeof name);
  // Only visible windows of the dialog class count.
  if (std::string(name) == "#32770" && ::IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
  return TRUE;
}

// The message boxes this thread shows now.
std::vector<HWND> MessageBoxes() {
  std::vector<HWND> boxes;
  ::EnumThreadWindows(::GetCurrentThreadId(), &AddMessageBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

TEST_F(TimerTest, ARecurringFailureIsReportedOnceWhileItsReportIsOpen) {
  TApplication application;
  TTimer* timer = NewTimer();
  // A failure's text may name a file in any script.
  const std::string failure = "Cannot open \"C:\\\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b\\\u65e5\u672c.txt\"";
  std::size_t boxesSeen = 0;
  std::string reported;
  timer->SetOnTimer([&](TObject*) {
    // The first failure's report is open from the second tick on, and its
    // message loop delivers the ticks that follow.
    if (++ticks == 6) {
      const std::vector<HWND> boxes = MessageBoxes();
      boxesSeen = boxes.size();
      for (HWND box : boxes) {
        wchar_t text[256] = {};
        ::GetDlgItemTextW(box, 0xFFFF, text, 256);  // the box's message
        reported = Utf8FromWide(text);
        ::EndDialog(box, IDOK);
      }
      timer->SetEnabled(false);
      return;
    }
    throw std::runtime_error(failure);
  });
  timer->SetInterval(10);
  const auto end = Clock::now() + 5s;
  while (ticks < 6 && Clock::now() < end) PumpFor(20ms);
  EXPECT_EQ(ticks, 6) << "the timer kept ticking while its report was open";
  // One box means the later failures, raised while the first report was open, opened no report of
  // their own.
  EXPECT_EQ(boxesSeen, 1u);
  // The box's text, read as wide characters and converted, equals the failure text, so the
  // non-Latin name survives.
  EXPECT_EQ(reported, failure);
  EXPECT_TRUE(MessageBoxes().empty());
}

}  // namespace
