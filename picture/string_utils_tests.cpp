/*
 * Tables and short examples for the text helpers, chosen around their edges: overlapping matches,
 * empty or overlong parts, embedded NUL bytes and ties in sorting.
 */
#include "picture/string_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtilsTest, ReplacesAndRemovesPartsWithoutRegardToCase) {
  struct Case {
    const char* source;
    const char* part;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"%ORVEXKYDIR%x", "%OrvexKyDir%", "/s/", "/s/x"},
      {"aAaA", "aa", "b", "bb"},
      {"aaa", "aa", "", "a"},  // the scan resumes behind an occurrence
      {"abc", "", "x", "abc"},
      {"abc", "abcd", "x", "abc"},
      {"a.BMP.bmp", ".bmp", ".png", "a.png.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceSubstringNoCase(c.source, c.part, c.replacement), c.expected) << c.source;
  // The part includes its trailing space, so both occurrences vanish together with it.
  EXPECT_EQ(RemoveSubstringNoCase("Orvex Ky - orvex ky", "ORVEX "), "Ky - ky");
}

TEST(StringUtilsTest, ReplacingByNulEndsTheText) {
  EXPECT_EQ(ReplaceChar("a\\b\\c", '\\', '/'), "a/b/c");
  std::string text = "name|*.bmp|rest";
  ReplaceCharInPlace(text, '|', '\0');
  EXPECT_EQ(text, "name");
  EXPECT_EQ(ReplaceChar("x|y", '|', '\0'), "x");
}

TEST(StringUtilsTest, StripNulBytesStopsAtTheFirstPair) {
  // The explicit length is needed because a plain literal would end at its first NUL. The pair
  // begins with the high byte of the last letter, so the G behind it is not reached.
  EXPECT_EQ(StripNulBytes(std::string("T\0a\0h\0o\0m\0a\0\0\0G\0", 16)), "Tahoma");
  EXPECT_EQ(StripNulBytes(std::string("A\0B", 3)), "AB");
  EXPECT_EQ(StripNulBytes(std::string("\0\0A", 3)), "");
  EXPECT_EQ(StripNulBytes(std::string("A\0", 2)), "A");
}

TEST(StringUtilsTest, SortsWithoutRegardToCase) {
  std::vector<std::string> texts = {"beta", "Alpha", "_x", "alpha", "Gamma", "b"};
  SortStringsNoCase(texts);
  // The underscore sorts before letters, as it does against lower case; "Alpha" precedes "alpha"
  // only because it came first.
  EXPECT_EQ(texts, (std::vector<std::string>{"_x", "Alpha", "alpha", "b", "beta", "Gamma"}));
  for (char c : {' ', '\t', '\r', '\n', '\0'}) EXPECT_EQ(IsBlankChar(c), 1);
  for (char c : {'a', '_', '\v', '\f'}) EXPECT_EQ(IsBlankChar(c), 0);
}

}  // namespace
