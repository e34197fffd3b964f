/*
 * Checks the parsers with tables of texts and expected values, where nullopt stands for a refused
 * text, and the formatters with single calls. The last test repeats conversions in both directions
 * while a CommaDecimalLocale object is alive.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "testsupport/comma_locale.h"

namespace platform {
namespace {

TEST(NumbersTest, IntegersReadAsPercentD) {
  // "0x10" gives 0 because the digits end at the 'x'; "-2147483648" is INT_MIN itself and needs no
  // clamping.
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"12", 12}, {"  -7", -7}, {"+3", 3}, {"12abc", 12}, {"abc", std::nullopt}, {"", std::nullopt},
               {"-", std::nullopt}, {"0x10", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
               {"-2147483648", INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ParseIntPrefix(c.text), c.value) << c.text;
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808");
}

TEST(NumbersTest, FloatsReadAsStrtodInTheCLocale) {
  // "1e" gives 1, as an exponent without digits is left unread, and "0,5" gives 0, as the comma
  // ends the number.
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"0.500000", 0.5}, {" -1.25x", -1.25}, {"+2", 2.0}, {".5", 0.5}, {"1e3", 1000.0}, {"1e", 1.0},
               {"0,5", 0.0}, {"abc", std::nullopt}, {"-", std::nullopt}, {"+-1", std::nullopt}, {"1e999", HUGE_VAL},
               {"-1e999", -HUGE_VAL}, {"1e-999", 0.0}};
  for (const Case& c : cases) EXPECT_EQ(ParseDoublePrefix(c.text), c.value) << c.text;
  // NaN compares unequal even to itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(*ParseDoublePrefix("nan")));
  EXPECT_EQ(FormatFixed(0.5), "0.500000");
  EXPECT_EQ(FormatFixed(-1234.5678, 2), "-1234.57");
  // 1e300 has 301 integer digits; the point and six decimals add 7.
  EXPECT_EQ(FormatFixed(1e300).size(), 301u + 7u);
}

TEST(NumbersTest, TextsIgnoreACommaDecimalLocale) {
  testsupport::CommaDecimalLocale locale;
  EXPECT_EQ(FormatFixed(0.5), "0.500000");
  EXPECT_EQ(FormatFixed(12345.75), "12345.750000");
  EXPECT_EQ(ParseDoublePrefix("0.500000"), 0.5);
  EXPECT_EQ(ParseDoublePrefix(FormatFixed(3.25)), 3.25);
  EXPECT_EQ(FormatInt(1234567), "1234567");
}

}  // namespace
}  // namespace platform
