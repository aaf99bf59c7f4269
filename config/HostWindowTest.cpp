/*
 * Table test of reading the host window: prefix characters are stripped and signs dropped, while
 * leftovers, fractions, overflow and other mode letters give 0.
 */
#include "config/HostWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(HostWindowTest, NumberAfterTheModeLetterAndColon) {
  // "/s:12" reads 0 because only 'C' and 'c' are stripped, which leaves the 's' in front of the
  // digits.
  const struct {
    const char* argument;
    std::int32_t handle;
  } cases[] = {
      {"/c:1234", 1234},  {"/C:1234", 1234},   {"-c:66052", 66052}, {"c1234", 1234},  {":/-Cc 77", 77},
      {"/c:-5", 5},       {"/c:+9", 9},         {"/c:", 0},          {"/c", 0},       {"", 0},
      {"/c:abc", 0},      {"/c:12ab", 0},       {"/c:1.5", 0},       {"/s:12", 0},    {"/c:99999999999", 0},
      {"/c: 12", 12},     {"/c:2147483647", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(cfg::HostWindowFromArgument(c.argument), c.handle) << c.argument;
}

}  // namespace
