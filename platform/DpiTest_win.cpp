// Resolutions as the system gives them: the portable scaling rounds as the
// system's MulDiv does, and a thread takes on another window's DPI
// awareness only for as long as it asks to.
#include "platform/Dpi.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/Handles.h"
#include "platform/Scaling.h"

namespace {

// The smallest int is left out: no length is ever that, and there Wine's
// MulDiv negates it for a negative denominator, which overflows.
TEST(MulDivRoundedTest, AgreesWithTheSystemsMulDiv) {
  const int values[] = {0, 1, -1, 5, -5, 7, 11, -11, 13, 17, 50, 75, 187, 323, 1000, 65535, INT_MAX / 2, INT_MAX,
                        INT_MIN + 1};
  const int factors[] = {0, 1, -1, 2, -2, 3, 72, 96, 120, 144, 192, -96, 1000};
  for (int value : values)
    for (int numerator : factors)
      for (int denominator : factors)
        ASSERT_EQ(MulDivRounded(value, numerator, denominator), ::MulDiv(value, numerator, denominator))
            << value << " x " << numerator << " / " << denominator;
}

// DPI awareness contexts, looked up as the module does.
using ContextCall = HANDLE(WINAPI*)(HANDLE);
using AwarenessCall = int(WINAPI*)(HANDLE);
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(-4);

template <class Call>
Call User32(const char* name) {
  FARPROC function = ::GetProcAddress(::GetModuleHandleA("user32.dll"), name);
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(function));
}

int ThreadAwareness() {
  auto current = User32<HANDLE(WINAPI*)()>("GetThreadDpiAwarenessContext");
  return User32<AwarenessCall>("GetAwarenessFromDpiAwarenessContext")(current());
}

TEST(WindowPixelsScopeTest, TheThreadTakesTheWindowsAwarenessForTheScopeOnly) {
  auto setForThread = User32<ContextCall>("SetThreadDpiAwarenessContext");
  ASSERT_TRUE(setForThread) << "this Windows has per-thread awareness";
  // A window made by a thread aware of each monitor's resolution, as the
  // module's are, while this test program is not aware at all.
  const HANDLE own = setForThread(kPerMonitorAwareV2);
  WindowHandle aware(
      ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  setForThread(own);
  ASSERT_TRUE(aware);
  const int unaware = ThreadAwareness();
  {
    WindowPixelsScope windowsPixels(aware.get());
    EXPECT_EQ(ThreadAwareness(), 2) << "per monitor";
  }
  EXPECT_EQ(ThreadAwareness(), unaware);
}

}  // namespace
