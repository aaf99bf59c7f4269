#include "platform/Handles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

constexpr char kName[] = "Glimmerline HandlesTest mutex";

// Whether another thread can take the named mutex now (and gives it back).
bool FreeForOthers() {
  bool taken = false;
  std::thread other([&] {
    KernelHandle mutex(::OpenMutexA(SYNCHRONIZE, FALSE, kName));
    if (!mutex) return;
    const DWORD result = ::WaitForSingleObject(mutex.get(), 0);
    taken = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    if (taken) ::ReleaseMutex(mutex.get());
  });
  other.join();
  return taken;
}

TEST(HeldMutexTest, HeldOnlyByItsMakerAndReleasedOnEveryPath) {
  {
    const HeldMutex first(kName);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(FreeForOthers());
    {
      // A second taker finds it made already: it holds nothing and must
      // not release what the first one holds.
      const HeldMutex second(kName);
      EXPECT_FALSE(second.Held());
    }
    EXPECT_FALSE(FreeForOthers()) << "still held by the first";
  }
  // Held while something throws: the unwinding releases it. A handle of
  // our own keeps the mutex in being afterwards, to look at.
  KernelHandle keep;
  try {
    const HeldMutex held(kName);
    ASSERT_TRUE(held.Held());
    keep.reset(::OpenMutexA(SYNCHRONIZE, FALSE, kName));
    throw std::runtime_error("the mode failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(keep);
  EXPECT_TRUE(FreeForOthers());
}

TEST(PaintDCTest, AFailedBeginPaintOwnsNothing) {
  const PaintDC none(nullptr);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
