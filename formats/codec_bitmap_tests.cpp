/*
 * Checks the codec bitmap's layout against its raw stored bytes, its refusals under simulated
 * memory shortage, and how a decoder's abort travels through exception handlers. The memory tests
 * set up a scoped limit and a PictureRefusalWatch before calling Create, because the watch is then
 * asked which picture was refused.
 */
#include "formats/codec_bitmap.h"

#include <gtest/gtest.h>

#include "formats/graphics_exceptions.h"
#include "formats/image_coder.h"
#include "picture/picture_memory.h"
#include "platform/available_memory.h"
#include "platform/large_blocks.h"

TEST(CodecBitmapTest, CreateComputesStridesAndZeroFills) {
  CodecBitmap bitmap;
  // A row of 9 bytes is padded to 12, so the two rows fill the 24 bytes read below.
  bitmap.Create(0, 24, 3, 2);
  EXPECT_EQ(bitmap.Stride(), 12u);
  EXPECT_EQ(bitmap.ColorCount(), 0u);
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(bitmap.Pixels()[i], 0);
  bitmap.Create(2, 1, 33, 1);
  EXPECT_EQ(bitmap.Stride(), 8u);
  EXPECT_EQ(bitmap.ColorCount(), 2u);
  // The failed call also drops the 33-pixel bitmap made before it.
  EXPECT_THROW(bitmap.Create(16, 3, 10, 10), EInvalidBitCount);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Pixels(), nullptr);
}

TEST(CodecBitmapTest, ABitmapWhosePictureTheMachineCannotHoldIsRefusedBeforeDecoding) {
  CodecBitmap bitmap;
  const platform::ScopedAvailableMemory machine(std::uint64_t{64} << 20);
  PictureRefusalWatch watch;
  // A 1-bit bitmap of 8000 x 8000 takes 8 MB itself, but becomes a picture of 244 MB.
  EXPECT_THROW(bitmap.Create(2, 1, 8000, 8000), std::bad_alloc);
  EXPECT_TRUE(bitmap.Empty());
  ASSERT_TRUE(watch.Refused());
  EXPECT_EQ(watch.Refused()->width, 8000);
  // At 4 bytes a pixel this picture needs about 15 MB, which fits the 64 MB machine; the refused
  // bitmap object can be used again.
  bitmap.Create(2, 1, 2000, 2000);
  EXPECT_EQ(bitmap.Width(), 2000u);
}

TEST(CodecBitmapTest, ABitmapWhoseBlockTheSystemRefusesIsNotedAsARefusedPicture) {
  CodecBitmap bitmap;
  const platform::ScopedFailingBlocks failing(1 << 20);
  PictureRefusalWatch watch;
  // The pixel rows take 2.4 MB, above the 1 MB given to the failing-block scope, so it is the
  // allocation itself that fails.
  EXPECT_THROW(bitmap.Create(0, 24, 1000, 800), std::bad_alloc);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(watch.Refused(), (RefusedPicture{1000, 800, PictureMemoryBytes(1000, 800), 0}));
}

TEST(CodecBitmapTest, SetPixelReplacesOnlyItsBits) {
  CodecBitmap bitmap;
  bitmap.Create(4, 2, 4, 1);
  bitmap.Pixels()[0] = 0b00100111;
  // Column 1 holds bits 5 and 4, which go from 10 to 11 while the other six keep their values.
  bitmap.SetPixel(0, 1, 3, 0, 0);
  EXPECT_EQ(bitmap.Pixels()[0], 0b00110111);

  bitmap.Create(16, 4, 3, 2);
  bitmap.SetPixel(1, 1, 9, 0, 0);  // row 1 from the top is the first stored row
  // Column 0 is the high half of the byte and column 1 the low half, so 5 and 9 make 0x59.
  bitmap.SetPixel(1, 0, 5, 0, 0);
  EXPECT_EQ(bitmap.Pixels()[0], 0x59);
  bitmap.Create(2, 1, 9, 1);
  // The ninth pixel opens the second byte, at its highest bit.
  bitmap.SetPixel(0, 8, 1, 0, 0);
  bitmap.SetPixel(0, 0, 1, 0, 0);
  bitmap.SetPixel(0, 0, 0, 0, 0);
  EXPECT_EQ(bitmap.Pixels()[0], 0);
  EXPECT_EQ(bitmap.Pixels()[1], 0x80);
}

TEST(CodecBitmapTest, GetPixelReadsMapAndRefusesOutsidePositions) {
  CodecBitmap bitmap;
  bitmap.Create(2, 8, 2, 2);
  uint8_t* entry = bitmap.ColorMapEntry(1);
  entry[0] = 10, entry[1] = 20, entry[2] = 30;
  bitmap.SetPixel(0, 1, 1, 0, 0);
  bitmap.SetPixel(1, 0, 200, 0, 0);  // beyond the map: reads as black
  uint8_t r, g, b;
  bitmap.GetPixel(0, 1, r, g, b);
  EXPECT_EQ(r, 30);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 10);
  bitmap.GetPixel(1, 0, r, g, b);
  EXPECT_EQ(r + g + b, 0);
  EXPECT_THROW(bitmap.GetPixel(0, 2, r, g, b), ESubscriptOutOfRange);
  EXPECT_THROW(bitmap.GetPixel(2, 0, r, g, b), ESubscriptOutOfRange);
  EXPECT_THROW(bitmap.ColorMapEntry(2), ESubscriptOutOfRange);

  bitmap.Create(0, 24, 2, 1);
  bitmap.SetPixel(0, 1, 1, 2, 3);
  // The second pixel starts at byte 3 and is stored blue first, so blue 3 is there and red 1 at
  // byte 5.
  EXPECT_EQ(bitmap.Pixels()[3], 3);
  EXPECT_EQ(bitmap.Pixels()[5], 1);
}

namespace {
void CancelAlways(int, int, int* cancel) { *cancel = 1; }

class CancellingDecoder : public ImageDecoder {
 public:
  // Reports one step; as the callback sets the cancel flag, ProgressOrAbort throws instead of
  // returning.
  void ReadImage(std::istream&, CodecBitmap&) override { ProgressOrAbort(0); }
};
}  // namespace

TEST(CodecFrameTest, AbortPassesHandlersOfCodecErrors) {
  CancellingDecoder decoder;
  decoder.progress = CancelAlways;
  std::istringstream input;
  CodecBitmap bitmap;
  bool codecHandler = false, abortSeen = false;
  try {
    try {
      decoder.ReadImage(input, bitmap);
    } catch (const EGraphicsException&) {
      // The abort must match neither handler, so that code catching codec errors cannot mistake a
      // requested stop for a damaged file. Only the outer catch-all sees it.
      codecHandler = true;
    } catch (const std::exception&) {
      codecHandler = true;
    }
  } catch (...) {
    abortSeen = true;
  }
  EXPECT_FALSE(codecHandler);
  EXPECT_TRUE(abortSeen);
  EXPECT_THROW(decoder.ReadImage(input, bitmap), EGraphicsAbort);
}
