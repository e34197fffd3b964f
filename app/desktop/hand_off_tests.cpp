/*
 * Checks the block format of the hand-off in memory, with no socket: what the encoder writes must
 * decode to the same list, a block cut short must be told apart from a broken one, and a broken
 * one must leave the caller's list alone. Good blocks come from the encoder itself, while broken
 * ones are built by hand from a count and a body.
 */
#include "app/desktop/hand_off.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The count goes in low byte first and need not match the body: Block(3, "abc") gives 03 00 00 00
// 61 62 63.
std::vector<uint8_t> Block(uint32_t count, const std::string& body) {
  std::vector<uint8_t> block(4 + body.size());
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(count >> (8 * i));
  std::copy(body.begin(), body.end(), block.begin() + 4);
  return block;
}

TEST(HandOff, ArgumentsSurviveTheRoundTrip) {
  const std::vector<std::string> arguments = {"/pics/one picture.png", "/NEWCOMPOSITION", "caf\xc3\xa9.tga"};
  std::vector<uint8_t> block = EncodeHandOff(arguments);
  std::vector<std::string> decoded;
  ASSERT_EQ(DecodeHandOff(block, &decoded), HandOffStatus::kComplete);
  EXPECT_EQ(decoded, arguments);
  // No arguments: the list's end alone.
  ASSERT_EQ(DecodeHandOff(EncodeHandOff({}), &decoded), HandOffStatus::kComplete);
  // The list still held three texts from the first call, so decoding replaces it and does not
  // append.
  EXPECT_TRUE(decoded.empty());
}

TEST(HandOff, PartialBlocksWaitForTheRest) {
  const std::vector<uint8_t> block = EncodeHandOff({"/pics/a.png"});
  std::vector<std::string> decoded;
  // Stops one byte short of the whole block, so sizes inside the count are covered too.
  for (size_t size = 0; size < block.size(); ++size)
    EXPECT_EQ(DecodeHandOff(std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(size)), &decoded),
              HandOffStatus::kIncomplete)
        << size;
}

TEST(HandOff, MalformedBlocksAreRefusedWithoutReadingPastTheCount) {
  std::vector<std::string> decoded = {"kept"};
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      {"zero count", Block(0, "")},
      {"count over the limit", Block(kMaxHandOffBytes + 1, "")},
      {"text not terminated", Block(3, std::string("abc", 3))},
      {"list not ended", Block(2, std::string("a\0", 2))},
      {"empty text inside", Block(6, std::string("a\0\0b\0\0", 6))},
      // The count covers the text only; the terminator that follows lies outside the block.
      {"terminator outside the count", Block(1, std::string("a\0\0", 3))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeHandOff(c.block, &decoded), HandOffStatus::kRefused) << c.name;
    EXPECT_EQ(decoded, std::vector<std::string>{"kept"}) << c.name;
  }
}

}  // namespace
