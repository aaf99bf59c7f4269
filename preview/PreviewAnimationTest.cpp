#include "preview/PreviewAnimation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace preview {
namespace {

struct HostCase {
  std::vector<std::string> arguments;
  std::uint32_t expected;
};

class HostHandleTest : public testing::TestWithParam<HostCase> {};

TEST_P(HostHandleTest, ReadsTheHostFromTheArguments) {
  const auto& c = GetParam();
  std::string shown;
  for (const auto& a : c.arguments) shown += "[" + a + "]";
  EXPECT_EQ(HostHandleFromArguments(c.arguments), c.expected) << shown;
}

INSTANTIATE_TEST_SUITE_P(OneArgument, HostHandleTest,
                         testing::Values(HostCase{{}, 0}, HostCase{{"/p"}, 0}, HostCase{{"/p:"}, 0},
                                         HostCase{{"/p:1234"}, 1234}, HostCase{{"/P:1234"}, 1234},
                                         HostCase{{"-p1234"}, 1234}, HostCase{{"p1234"}, 1234},
                                         // A quoted "/p 1234" arrives as one argument.
                                         HostCase{{"/p 1234"}, 1234},
                                         // Every leading mark goes, in any order, including a minus sign.
                                         HostCase{{"::--//pP 77"}, 77}, HostCase{{"/p-12"}, 12},
                                         // L selects the preview too, but is not one of the dropped marks.
                                         HostCase{{"/l"}, 0}, HostCase{{"/l:1234"}, 0},
                                         HostCase{{"/p:12ab"}, 0}, HostCase{{"/p:0x1A"}, 0},
                                         HostCase{{"/p:1234 "}, 0}));

INSTANTIATE_TEST_SUITE_P(
    TwoArguments, HostHandleTest,
    testing::Values(HostCase{{"/p", "1234"}, 1234}, HostCase{{"/P", "1234"}, 1234},
                    // The first argument is not looked at for a handle.
                    HostCase{{"/p:99", "1234"}, 1234}, HostCase{{"/p:99", "x"}, 0},
                    // The second is read as it stands: nothing is dropped.
                    HostCase{{"/p", "/p1234"}, 0}, HostCase{{"/p", " 1234"}, 0}, HostCase{{"/p", "abc"}, 0},
                    HostCase{{"/p", "12.5"}, 0}, HostCase{{"/p", "-"}, 0}, HostCase{{"/p", "0"}, 0},
                    HostCase{{"/p", "1234", "extra"}, 1234},
                    // A handle is 32 bits, written signed or unsigned.
                    HostCase{{"/p", "-1"}, 0xFFFFFFFFu}, HostCase{{"/p", "4294967295"}, 0xFFFFFFFFu},
                    HostCase{{"/p", "2147483648"}, 0x80000000u}, HostCase{{"/p", "-2147483648"}, 0x80000000u},
                    HostCase{{"/p", "4294967296"}, 0}, HostCase{{"/p", "-2147483649"}, 0}));

TEST(PreviewAnimationTest, ResourcesShowTheBlendTwiceFromOnePicture) {
  EXPECT_STREQ(ResourceNameOf(PreviewPicture::Blend), ResourceNameOf(PreviewPicture::BlendBack));
  EXPECT_STRNE(ResourceNameOf(PreviewPicture::FirstWord), ResourceNameOf(PreviewPicture::SecondWord));
  EXPECT_STRNE(ResourceNameOf(PreviewPicture::FirstWord), ResourceNameOf(PreviewPicture::Blend));
  EXPECT_STRNE(ResourceNameOf(PreviewPicture::SecondWord), ResourceNameOf(PreviewPicture::Blend));
}

// Runs the animation as a driver would, drawing as soon as a step is due,
// and says which steps and pictures came when.
struct Shown {
  std::uint32_t at;
  int step;
  PreviewPicture picture;
  friend bool operator==(const Shown&, const Shown&) = default;
};

std::vector<Shown> Play(std::uint32_t start, std::uint32_t duration, std::uint32_t drawingTakes = 0) {
  PreviewAnimation animation(start);
  std::vector<Shown> shown;
  for (std::uint32_t elapsed = 0; elapsed <= duration; ++elapsed) {
    const std::uint32_t now = start + elapsed;
    if (auto picture = animation.Due(now)) {
      shown.push_back({now, animation.Step(), *picture});
      animation.Drawn(now + drawingTakes);
      elapsed += drawingTakes;
    }
  }
  return shown;
}

TEST(PreviewAnimationTest, CycleShowsEachWordForTwoStepsWithTheBlendBetween) {
  const std::uint32_t t = 5000;
  using enum PreviewPicture;
  EXPECT_EQ(Play(t, 13 * 712 - 1), (std::vector<Shown>{{t, 1, FirstWord},
                                                       {t + 712, 2, FirstWord},
                                                       {t + 1424, 3, Blend},
                                                       {t + 2136, 4, SecondWord},
                                                       {t + 2848, 5, SecondWord},
                                                       {t + 3560, 6, BlendBack},
                                                       {t + 4272, 1, FirstWord},
                                                       {t + 4984, 2, FirstWord},
                                                       {t + 5696, 3, Blend},
                                                       {t + 6408, 4, SecondWord},
                                                       {t + 7120, 5, SecondWord},
                                                       {t + 7832, 6, BlendBack},
                                                       {t + 8544, 1, FirstWord}}));
}

// Drifting, the pictures keep their size a little inside the target and
// move a pixel along each side a cycle, never out of it; the cycles are
// counted as each one begins.
TEST(PreviewAnimationTest, DriftingThePicturesMoveAPixelACycleInsideTheTarget) {
  PreviewAnimation animation(0);
  std::vector<std::uint64_t> cycles;
  for (std::uint32_t now = 0; now <= 13 * 712; now += 712) {
    ASSERT_TRUE(animation.Due(now));
    cycles.push_back(animation.Cycles());
    animation.Drawn(now);
  }
  EXPECT_EQ(cycles, (std::vector<std::uint64_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2}));

  const TRect target = Bounds(0, 0, 152, 112);
  TRect last = DriftedPlace(target, 0);
  std::set<int> lefts;
  for (std::uint64_t cycle = 1; cycle < 100; ++cycle) {
    const TRect place = DriftedPlace(target, cycle);
    EXPECT_EQ(place.Width(), 152 - 2 * 9);
    EXPECT_EQ(place.Height(), 112 - 2 * 7);
    EXPECT_TRUE(place.Left >= 0 && place.Top >= 0 && place.Right <= 152 && place.Bottom <= 112) << cycle;
    EXPECT_EQ(std::abs(place.Left - last.Left), 1) << cycle;
    EXPECT_EQ(std::abs(place.Top - last.Top), 1) << cycle;
    lefts.insert(place.Left);
    last = place;
  }
  EXPECT_EQ(lefts.size(), 19u) << "every column from 0 to 18";
}

TEST(PreviewAnimationTest, StepLastsFromTheEndOfThePreviousDrawing) {
  // Drawing that takes 10 ms pushes every later step back by as much.
  const auto shown = Play(0, 2200, 10);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[1].at, 722u);
  EXPECT_EQ(shown[2].at, 1444u);
  EXPECT_EQ(shown[3].at, 2166u);
}

TEST(PreviewAnimationTest, NothingIsDueBeforeTheStepEnds) {
  PreviewAnimation animation(100);
  EXPECT_EQ(animation.Step(), 0);
  ASSERT_TRUE(animation.Due(100));
  animation.Drawn(100);
  EXPECT_FALSE(animation.Due(100));
  EXPECT_FALSE(animation.Due(811));
  EXPECT_EQ(animation.Step(), 1);
  EXPECT_TRUE(animation.Due(812));
  EXPECT_EQ(animation.Step(), 2);
}

TEST(PreviewAnimationTest, TickCounterWrapNeverHoldsThePicture) {
  // Drawn well before the wrap, so the step ends after it; drawn just before
  // it; drawn right on it.
  for (std::uint32_t drawnAt : {0xFFFFFD28u, 0xFFFFFFF0u, 0xFFFFFFFFu, 0u}) {
    PreviewAnimation animation(drawnAt);
    ASSERT_TRUE(animation.Due(drawnAt));
    animation.Drawn(drawnAt);
    EXPECT_FALSE(animation.Due(drawnAt + 1)) << drawnAt;
    EXPECT_FALSE(animation.Due(drawnAt + 711)) << drawnAt;
    EXPECT_TRUE(animation.Due(drawnAt + 712)) << drawnAt;
  }
  // A poll that only comes back after the counter wrapped (a long sleep)
  // still finds the step due.
  PreviewAnimation animation(0xFFFFFD28u);
  ASSERT_TRUE(animation.Due(0xFFFFFD28u));
  animation.Drawn(0xFFFFFD28u);
  EXPECT_FALSE(animation.Due(0xFFFFFFEFu));
  EXPECT_TRUE(animation.Due(5));
  // And a whole run across the wrap keeps its rhythm.
  const auto shown = Play(0xFFFFFF00u, 3 * 712);
  ASSERT_EQ(shown.size(), 4u);
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i].at, 0xFFFFFF00u + static_cast<std::uint32_t>(i) * 712u) << i;
}

}  // namespace
}  // namespace preview
