/*
 * Checks the clipboard functions against the platform clipboard, with good data, absent formats
 * and damaged records. SetUp empties the clipboard before each test, and its session ends there,
 * so the functions under test can open their own. Tests that plant raw bytes do so in an inner
 * scope for the same reason.
 */
#include "picture/clipboard_transfer.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

class ClipboardTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClipboardSession session;
    platform::Clipboard().Empty();
  }
};

TEST_F(ClipboardTransferTest, PictureRoundTrip) {
  CPicture picture;
  picture.Create(5, 4);
  const uint8_t colour[3] = {1, 2, 3};
  // The last pixel of a 5 by 4 picture: rows of 15 colour bytes are padded to 16 in a DIB, so a
  // wrong row stride would show here.
  picture.SetPixel(4, 3, colour);
  ASSERT_EQ(SetClipboardPicture(&picture), 1);
  EXPECT_EQ(ClipboardLacksPicture(), 0);
  std::unique_ptr<CPicture> pasted(GetClipboardPicture(false));
  ASSERT_NE(pasted, nullptr);
  uint8_t pixel[3];
  pasted->GetPixel(4, 3, pixel);
  EXPECT_EQ(pixel[2], 3);
}

TEST_F(ClipboardTransferTest, EmptyAfterEmptiesEvenWhenTheFormatIsAbsent) {
  auto other = platform::RegisterClipboardFormat("OrvexKyString");
  const uint8_t text[] = {'h', 'i'};
  SetClipboardBlock(text, other);
  // Only the other format was placed, so there is no picture to return, yet the block must be gone
  // afterwards.
  EXPECT_EQ(GetClipboardPicture(true), nullptr);
  EXPECT_EQ(ClipboardLacksFormats(std::vector{other}), 1);
  EXPECT_EQ(ClipboardLacksPicture(), 1);
}

TEST_F(ClipboardTransferTest, PrivateBlocksAreCheckedAgainstTheirLength) {
  auto format = platform::RegisterClipboardFormat("OrvexKyString");
  const uint8_t text[] = {'/', 'a', '.', 'b', 'm', 'p'};
  ASSERT_EQ(SetClipboardBlock(text, format), 1);
  auto block = GetClipboardBlock(format);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->size(), 6u);
  EXPECT_EQ((*block)[1], 'a');

  // A block whose count promises more than it holds is refused.
  std::vector<uint8_t> hostile(8);
  // Four bytes follow the count, far fewer than the 1000 it claims.
  WriteLe32(hostile.data(), 1000);
  {
    platform::ClipboardSession session;
    platform::Clipboard().Set(format, hostile);
  }
  EXPECT_FALSE(GetClipboardBlock(format).has_value());
}

TEST_F(ClipboardTransferTest, UnsupportedOrTruncatedDibPastesAsNothing) {
  CPicture picture;
  picture.Create(4, 4);
  std::vector<uint8_t> dib(picture.GetDib(), picture.GetDib() + picture.GetInfo().dibSize);
  std::vector<uint8_t> fourBits = dib;
  // Offset 14 of the DIB header holds the bits per pixel.
  WriteLe16(&fourBits[14], 4);
  // After the 40-byte header, 60 bytes leave 20 where 4 by 4 pixels of three bytes need 48.
  for (const auto& bad : {fourBits, std::vector<uint8_t>(dib.begin(), dib.begin() + 60)}) {
    {
      platform::ClipboardSession session;
      platform::Clipboard().Empty();
      platform::Clipboard().Set(platform::kClipboardDib, bad);
    }
    EXPECT_EQ(GetClipboardPicture(false), nullptr);
  }
}

}  // namespace
