/*
 * Table-driven checks of UpperCaseAscii and StrToInt: each IntCase pairs a text with the value
 * expected, where nothing means the text is rejected.
 */
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(UpperCaseAsciiTest, OnlyLettersAToZChange) {
  EXPECT_EQ(UpperCaseAscii("/c:1234 setup"), "/C:1234 SETUP");
  // Bytes above 0x7F and punctuation near the letters pass through unchanged.
  EXPECT_EQ(UpperCaseAscii("\xE9\xF3-_[]{}"), "\xE9\xF3-_[]{}");
}

struct IntCase {
  const char* text;
  std::optional<std::int32_t> value;
};

class StrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, AcceptsWholeDecimalNumbersOnly) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Covers both ends of the range and one past each, leading zeros, lone signs, blanks on either
// side, a fraction and hex.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    testing::Values(IntCase{"0", 0}, IntCase{"1234", 1234}, IntCase{"-5", -5}, IntCase{"+7", 7},
                    IntCase{"007", 7}, IntCase{"2147483647", 2147483647},
                    IntCase{"-2147483648", INT32_MIN}, IntCase{"2147483648", std::nullopt},
                    IntCase{"-2147483649", std::nullopt},
                    IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                    IntCase{"-", std::nullopt}, IntCase{"+", std::nullopt},
                    IntCase{"1.5", std::nullopt}, IntCase{" 12", std::nullopt},
                    IntCase{"12 ", std::nullopt}, IntCase{"0x1F", std::nullopt},
                    IntCase{"abc", std::nullopt}));

}  // namespace
