/*
 * Checks the spin text rules: which characters pass with a given separator, which texts count as
 * whole numbers, and steps at the ends of the 32-bit range.
 */
#include "platform/SpinText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SpinTextTest, TakesDigitsSignsTheSeparatorAndControlKeysButEnter) {
  // With ',' as the separator, the digits, both signs, the comma and the listed control codes are
  // all accepted.
  for (char c : std::string_view("0123456789+-,\b\x03\x16\x18\x1A\t\x1B"))
    EXPECT_TRUE(SpinAcceptsChar(c, ',')) << static_cast<int>(c);
  // '.' is refused while ',' is the separator; 0x7F is refused because it is not below 32.
  for (char c : std::string_view("\r.aZ xe$ \x7F"))
    EXPECT_FALSE(SpinAcceptsChar(c, ',')) << static_cast<int>(c);
  EXPECT_TRUE(SpinAcceptsChar('.', '.'));
  // Where char is signed this is negative; the cast to unsigned char makes it 233, which is not
  // below 32.
  EXPECT_FALSE(SpinAcceptsChar('\xE9', ','));  // a letter of the upper half
}

TEST(SpinTextTest, TextThatIsNoWholeNumberStandsForZero) {
  // Leading or trailing spaces, a hex prefix and one past INT_MAX all read as 0.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"10", 10},          {"-5", -5},          {"+7", 7},   {"007", 7},        {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN}, {"", 0},        {"-", 0},    {"+", 0},          {"1.5", 0},
      {"1,5", 0},          {" 3", 0},           {"3 ", 0},   {"2147483648", 0}, {"--1", 0},
      {"1-", 0},           {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SpinTextValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(SpinTextTest, StepsByOneWithoutBoundsUpToTheEndsOfTheRange) {
  EXPECT_EQ(SpinStep(10, 1), 11);
  EXPECT_EQ(SpinStep(0, -1), -1);
  EXPECT_EQ(SpinStep(-5, -1), -6);
  // Steps past either end stay at that end rather than wrapping.
  EXPECT_EQ(SpinStep(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(SpinStep(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(SpinStep(INT_MAX, -1), INT_MAX - 1);
}

}  // namespace
