/*
 * Checks the number texts with tables of input and expected output, concentrating on the
 * boundaries where a digit, separator or unit changes.
 */
#include "picture/number_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberTextsTest, TrimDecimalZerosKeepsOneDigitEachSide) {
  // ".5" has no digit before the point and must not gain one, while "100" shows that zeros of a
  // whole number are left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"5", "5"},     {"100", "100"}, {"000.5", "0.5"}, {"0.000", "0.0"}, {"2.000", "2.0"},
      {"0.500", "0.5"}, {"12.50", "12.5"}, {"007.25", "7.25"}, {".5", ".5"}, {"10.0", "10.0"},
  };
  for (const auto& [text, expected] : cases) {
    std::string value = text;
    EXPECT_EQ(TrimDecimalZeros(value), 1);
    EXPECT_EQ(value, expected) << text;
  }
}

TEST(NumberTextsTest, ThousandsSeparatorsGroupFromTheRight) {
  // Lengths of exactly three and six digits would expose a separator at the start, and "-123" one
  // directly after the sign.
  const std::pair<const char*, const char*> cases[] = {
      {"1234567", "1,234,567"}, {"123", "123"}, {"1234", "1,234"}, {"123456", "123,456"}, {"", ""}, {"-1234", "-1,234"},
      {"-123", "-123"},
  };
  for (const auto& [text, expected] : cases) {
    std::string value = text;
    EXPECT_EQ(InsertThousandsSeparators(value, ','), expected);
  }
}

TEST(NumberTextsTest, ByteSizesCutToOneDecimal) {
  // The sizes sit on both sides of the unit limits. 1048575 / 1024 is about 1023.999, which
  // rounding would show as 1024.0 Kb.
  struct Case {
    std::uint64_t bytes;
    bool detailed;
    const char* text;
  } cases[] = {
      {0, false, "0 Byte"},
      {0, true, "0 Byte"},
      {500, false, "500.0 Bytes"},
      {1023, false, "1023.0 Bytes"},
      {1024, false, "1.0 Kb"},
      {1536, true, "1.5 Kb (1,536 bytes)"},
      {1048575, false, "1023.9 Kb"},  // cut, not rounded
      {1048576, false, "1.0 Mb"},
      {1073741824, true, "1.0 Gb (1,073,741,824 bytes)"},
      {5ULL << 40, false, "5120.0 Gb"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.bytes, c.detailed), c.text) << c.bytes;
}

}  // namespace
