/*
 * Exercises the picture class through its public calls: creating, adopting and releasing pixel
 * blocks, reading and writing single pixels, cutting and copying, palettes, and loading packed
 * DIBs. Most loading tests build their input in memory with one helper, then either read back
 * converted pixels or damage a field and expect 0. Block addresses are compared where a call must
 * move or keep memory instead of copying it. The last tests cover copying onto a picture that
 * already has contents, including when memory is refused.
 */
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "picture/byte_order.h"
#include "platform/large_blocks.h"

namespace picture_tests {

namespace {

// Channels run blue, green, red, so the tests look for red at index 2 of a pixel.
const uint8_t kRed[3] = {0, 0, 255};

// A packed DIB with a 40-byte header, the given colour table and rows.
std::vector<uint8_t> MakeDib(int width, int height, int bits, uint32_t compression, uint32_t usedColours,
                             const std::vector<uint8_t>& tableAndMasks, const std::vector<uint8_t>& rows) {
  // The vector starts zero-filled, so header fields that are not written below, such as the image
  // size at offset 20, stay 0.
  std::vector<uint8_t> dib(40);
  WriteLe32(&dib[0], 40);
  WriteLe32(&dib[4], static_cast<uint32_t>(width));
  WriteLe32(&dib[8], static_cast<uint32_t>(height));
  WriteLe16(&dib[12], 1);
  WriteLe16(&dib[14], static_cast<uint16_t>(bits));
  WriteLe32(&dib[16], compression);
  WriteLe32(&dib[32], usedColours);
  dib.insert(dib.end(), tableAndMasks.begin(), tableAndMasks.end());
  // Rows go in as given, so the caller supplies the padding to four bytes: two 8-bit pixels are
  // passed as {200, 0, 0, 0}.
  dib.insert(dib.end(), rows.begin(), rows.end());
  return dib;
}

TEST(PictureTest, CreateLaysOutABottomUpDib) {
  CPicture picture;
  ASSERT_EQ(picture.Create(10, 5), 1);
  // Ten pixels take 30 bytes, rounded up to 32. Five rows make 160, and the 40-byte header brings
  // the DIB to 200.
  EXPECT_EQ(picture.GetStride(), 32u);
  EXPECT_EQ(picture.GetInfo().dibSize, 200u);
  EXPECT_EQ(picture.GetBitCount(), 24);
  EXPECT_EQ(ReadLe32(picture.GetDib() + 20), 160u);
  EXPECT_EQ(picture.GetFormatName(), "Raw Memory");
  EXPECT_EQ(picture.GetCreatorText(), "Orvex Ky R1.2 From Brelix Inc. (FR.)");
  EXPECT_EQ(picture.GetResolution(), 72u);

  picture.SetPixel(3, 2, kRed);
  picture.SetFormatName("Kept");
  ASSERT_EQ(picture.Create(10, 5), 1);  // same size keeps everything
  uint8_t pixel[3];
  picture.GetPixel(3, 2, pixel);
  EXPECT_EQ(pixel[2], 255);
  EXPECT_EQ(picture.GetFormatName(), "Kept");
  // One more column is a new size, so the picture is rebuilt and the format name falls back to its
  // default.
  ASSERT_EQ(picture.Create(11, 5), 1);
  EXPECT_EQ(picture.GetFormatName(), "Raw Memory");
}

TEST(PictureTest, SidesStayWithinOneTo32000) {
  CPicture picture;
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {32001, 1}, {1, 32001}, {65535, 2}}) {
    EXPECT_EQ(picture.Create(w, h), 0) << w << "x" << h;
    EXPECT_FALSE(picture.HasPixels());
  }
  EXPECT_EQ(picture.Create(32000, 1), 1);
  // The 64-byte block could not hold a row this wide, so the width has to be refused before any
  // row is touched. Ownership of the block has passed to the call even though it fails.
  EXPECT_EQ(picture.AdoptPixels(MallocBlock(static_cast<uint8_t*>(std::calloc(64, 1))), 32001, 1), 0);
}

TEST(PictureTest, AdoptedBlockBecomesThePixelsWithoutACopy) {
  // Three pixels take 9 bytes, rounded up to a stride of 12, so the block needs the header plus 24
  // bytes.
  const uint32_t stride = ComputeDibStride(24, 3);
  MallocBlock block(static_cast<uint8_t*>(std::calloc(kDibHeaderSize + 2 * stride, 1)));
  // The raw pointer is taken before the move below empties block, and serves afterwards to show
  // that the pixels were not copied.
  uint8_t* rows = block.get() + kDibHeaderSize;
  rows[stride + 2] = 200;  // the second row of the block is the top row of the picture
  CPicture picture;
  picture.Create(3, 2);
  picture.CreateAlpha();
  picture.SetFormatName("Kept");
  ASSERT_EQ(picture.AdoptPixels(std::move(block), 3, 2), 1);
  EXPECT_EQ(picture.GetBits(), rows);
  EXPECT_EQ(picture.GetRow(0)[2], 200);
  // The block came zero-filled, so the width at offset 4 and the image size at offset 20 must have
  // been written during adoption.
  EXPECT_EQ(ReadLe32(picture.GetDib() + 4), 3u);
  EXPECT_EQ(ReadLe32(picture.GetDib() + 20), 2 * stride);
  EXPECT_TRUE(picture.HasAlpha());  // the same size keeps the rest, as Create does
  EXPECT_EQ(picture.GetFormatName(), "Kept");
  // One pixel per row pads to 4 bytes, so three rows need 12. The changed size drops the alpha
  // plane and the name.
  ASSERT_EQ(picture.AdoptPixels(MallocBlock(static_cast<uint8_t*>(std::calloc(kDibHeaderSize + 12, 1))), 1, 3), 1);
  EXPECT_FALSE(picture.HasAlpha());
  EXPECT_EQ(picture.GetFormatName(), "Raw Memory");
}

TEST(PictureTest, ReleasedPixelsPassToAnotherPictureWithoutACopy) {
  CPicture source;
  ASSERT_EQ(source.Create(3, 2), 1);
  ASSERT_EQ(source.CreateAlpha(), 1);
  source.GetRow(0)[2] = 200;
  source.GetAlphaRow(1)[2] = 7;
  uint8_t* bits = source.GetBits();
  CPicture target;
  // The released block is handed straight over as a temporary, so it has one owner throughout. The
  // sides are passed again because the block alone is all that moves.
  ASSERT_EQ(target.AdoptPixels(source.ReleasePixels(), 3, 2), 1);
  EXPECT_EQ(target.GetBits(), bits);
  EXPECT_EQ(target.GetRow(0)[2], 200);
  EXPECT_FALSE(source.HasPixels());
  ASSERT_TRUE(source.HasAlpha());  // the alpha plane stays until the source is cleared
  EXPECT_EQ(source.GetAlphaRow(1)[2], 7);
  // The pixels have already left, so a second release has nothing to hand over and gives null.
  EXPECT_EQ(source.ReleasePixels(), nullptr);
}

TEST(PictureTest, TopLeftPixelIsInTheLastDibRow) {
  CPicture picture;
  picture.Create(2, 2);
  picture.SetPixel(0, 0, kRed);
  const uint8_t* bits = picture.GetBits();
  EXPECT_EQ(bits[2], 0);  // first DIB row is the bottom row
  // The stride is 8 for two pixels, so the top row starts at byte 8 and the red of its first pixel
  // is byte 10.
  EXPECT_EQ(bits[picture.GetStride() + 2], 255);
}

TEST(PictureTest, AccessorsRefuseOutsideCoordinates) {
  CPicture picture;
  picture.Create(4, 4);
  EXPECT_EQ(picture.SetPixel(-1, 0, kRed), 0);
  // Valid columns of a picture 4 wide are 0 to 3, so 4 is the first one refused on the right.
  EXPECT_EQ(picture.SetPixel(4, 0, kRed), 0);
  uint8_t pixel[3] = {9, 9, 9};
  EXPECT_EQ(picture.GetPixel(0, 70000, pixel), 0);
  // A refused read also zeroes the caller's buffer, so the earlier 9s must not survive.
  EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0);
  // -1 cannot be a stored alpha byte, which lets it stand for a missing plane here and for a
  // coordinate outside the picture below.
  EXPECT_EQ(picture.GetAlpha(0, 0), -1);
  EXPECT_FALSE(picture.SetAlpha(0, 0, 3));
  ASSERT_EQ(picture.CreateAlpha(), 1);
  // A new plane starts fully opaque, so creating one does not change how opaque the picture is.
  EXPECT_EQ(picture.GetAlpha(3, 3), 255);
  EXPECT_EQ(picture.GetAlpha(4, 0), -1);
}

TEST(PictureTest, OpacityFollowsEveryAlphaByte) {
  CPicture picture;
  picture.Create(3, 3);
  EXPECT_EQ(IsPictureOpaque(&picture), 1);
  picture.CreateAlpha();
  EXPECT_EQ(IsPictureOpaque(&picture), 1);
  // A single byte one below 255, in the last column and row, is enough to make the answer 0. This
  // catches a scan that stops early or tests only for full transparency.
  picture.SetAlpha(2, 2, 254);
  EXPECT_EQ(IsPictureOpaque(&picture), 0);
}

TEST(PictureTest, CopyRectOrdersAndClipsCorners) {
  CPicture picture;
  picture.Create(10, 10);
  picture.CreateAlpha();
  picture.SetPixel(2, 2, kRed);
  picture.SetAlpha(2, 2, 7);
  struct Case {
    int x1, y1, x2, y2, width, height;
  };
  // Both corners are included, so 2 to 5 spans 4 pixels whichever corner comes first. Clipping
  // turns -10 to 3 into 0 to 3, again 4 pixels, and 8 to 20 into 8 to 9, which is 2.
  for (Case c : {Case{5, 5, 2, 2, 4, 4}, Case{2, 2, 5, 5, 4, 4}, Case{-10, -10, 3, 3, 4, 4},
                 Case{8, 8, 20, 30, 2, 2}}) {
    // The caller owns the picture that comes back, so it is put in a smart pointer at once.
    std::unique_ptr<CPicture> part(picture.CopyRect(c.x1, c.y1, c.x2, c.y2));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetWidth(), c.width);
    EXPECT_EQ(part->GetHeight(), c.height);
    EXPECT_TRUE(part->HasAlpha());
  }
  std::unique_ptr<CPicture> corner(picture.CopyRect(2, 2, 5, 5));
  uint8_t pixel[3];
  // The source pixel at (2, 2) becomes (0, 0) of the part, with its alpha value moved along with
  // it.
  corner->GetPixel(0, 0, pixel);
  EXPECT_EQ(pixel[2], 255);
  EXPECT_EQ(corner->GetAlpha(0, 0), 7);
}

TEST(PictureTest, CopyRectIsNullWhenNothingIsInside) {
  CPicture picture;
  picture.Create(10, 10);
  // The right corner is included, yet column -1 still lies left of the picture, so nothing is left
  // after clipping.
  EXPECT_EQ(picture.CopyRect(-5, 0, -1, 10), nullptr);
  EXPECT_EQ(picture.CopyRect(10, 0, 20, 5), nullptr);  // entirely right of the picture
  EXPECT_EQ(picture.CopyRect(0, 12, 5, 20), nullptr);
  CPicture empty;
  EXPECT_EQ(empty.CopyRect(0, 0, 5, 5), nullptr);
}

// A 3 x 2 picture with an alpha plane, a path and one red pixel of alpha 9 at (1, 1).
void MakeCopySource(CPicture& source) {
  source.Create(3, 2);
  source.CreateAlpha();
  source.SetPixel(1, 1, kRed);
  source.SetAlpha(1, 1, 9);
  source.SetFilePath("/pictures/a.bmp");
}

TEST(PictureTest, CopyIsDeepAndCopyOfItselfKeepsThePicture) {
  CPicture source;
  MakeCopySource(source);
  CPicture copy;
  ASSERT_EQ(copy.Copy(&source), 1);
  // The source is changed after the copy. If the two shared pixels, byte 2 would read 3 below
  // instead of 255.
  source.SetPixel(1, 1, (const uint8_t[]){1, 2, 3});
  uint8_t pixel[3];
  copy.GetPixel(1, 1, pixel);
  EXPECT_EQ(pixel[2], 255);
  EXPECT_EQ(copy.GetAlpha(1, 1), 9);
  EXPECT_EQ(copy.GetFilePath(), "/pictures/a.bmp");

  // A copy that cleared its target before reading the source would lose the picture here, since
  // both are the same object.
  ASSERT_EQ(copy.Copy(&copy), 1);
  EXPECT_EQ(copy.GetWidth(), 3);
  copy.GetPixel(1, 1, pixel);
  EXPECT_EQ(pixel[2], 255);

  // A null source answers 0 but still empties the target, whereas an empty source below counts as
  // a successful copy and answers 1.
  EXPECT_EQ(copy.Copy(nullptr), 0);
  EXPECT_EQ(copy.HasPixels(), 0);
  CPicture empty;
  EXPECT_EQ(copy.Copy(&empty), 1);
  EXPECT_EQ(copy.HasPixels(), 0);
}

TEST(PictureTest, TakeEndsAsCopyWithoutCopyingThePixels) {
  CPicture source;
  MakeCopySource(source);
  source.SetFormatName("Some format");
  // Depth, format name, creator and resolution are all set away from plain values, so that a fact
  // lost by either route shows in the comparison.
  SetPictureBitCount(&source, 4);
  source.SetCreatorText("another program");
  source.SetResolution(300);
  CPicture copied, taken;
  // Both targets start with the same creator text, so the two results can be compared whichever
  // text Copy leaves in place.
  copied.SetCreatorText("this program");
  taken.SetCreatorText("this program");
  ASSERT_EQ(copied.Copy(&source), 1);
  // The addresses are noted before the move, because the source has neither pixels nor a plane
  // afterwards.
  const uint8_t* pixels = source.GetBits();
  const uint8_t* alpha = source.GetAlphaPlane();
  taken.Take(source);
  EXPECT_EQ(taken.GetBits(), pixels);
  EXPECT_EQ(taken.GetAlphaPlane(), alpha);
  EXPECT_EQ(taken.GetFacts(), copied.GetFacts());
  EXPECT_EQ(taken.GetFilePath(), copied.GetFilePath());
  // Comparing the whole DIB covers the header as well as the pixels.
  EXPECT_EQ(std::memcmp(taken.GetDib(), copied.GetDib(), copied.GetInfo().dibSize), 0);
  EXPECT_EQ(taken.GetAlpha(1, 1), 9);
  EXPECT_EQ(source.HasPixels(), 0);
  EXPECT_FALSE(source.HasAlpha());
  // Taking from itself must not release the pixels that it is about to keep.
  taken.Take(taken);
  EXPECT_EQ(taken.GetBits(), pixels);
}

TEST(PictureTest, PaletteSizeSetsTheLeastBitCount) {
  struct Case {
    int count, bits;
  };
  // The depth is the smallest with room for the count: 16 colours fit in 4 bits, 256 in 8, and 257
  // need 9. A single colour still gets 1 bit.
  for (Case c : {Case{256, 8}, Case{2, 1}, Case{1, 1}, Case{257, 9}, Case{16, 4}}) {
    CPicture picture;
    picture.SetPaletteSize(c.count);
    EXPECT_EQ(picture.GetBitCount(), c.bits) << c.count;
    EXPECT_EQ(picture.GetPaletteCount(), c.count);
  }
  CPicture picture;
  picture.SetPaletteSize(256);
  // A request for fewer entries does not shrink the palette, so both the count and the depth stay
  // as they were.
  picture.SetPaletteSize(16);
  EXPECT_EQ(picture.GetPaletteCount(), 256);
  EXPECT_EQ(picture.GetBitCount(), 8);

  const uint8_t colour[3] = {1, 2, 3};
  picture.SetPaletteEntry(5, colour);
  picture.SetPaletteEntry(300, colour);  // ignored
  EXPECT_EQ(FindPaletteIndex(colour, &picture), 5);
  // Red was never stored as an entry, and the search answers 0. A caller cannot tell this from a
  // match at entry 0.
  EXPECT_EQ(FindPaletteIndex(kRed, &picture), 0);
  // Moving to 24 bits drops the palette, so its count returns to 0.
  SetPictureBitCount(&picture, 24);
  EXPECT_EQ(picture.GetBitCount(), 24);
  EXPECT_EQ(picture.GetPaletteCount(), 0);
}

TEST(PictureTest, DibStrideRoundsToWholeWords) {
  // 24 x 10 is 240 bits, or 7.5 words of 32 bits. Rounding up gives 8 words, which is 32 bytes.
  EXPECT_EQ(ComputeDibStride(24, 10), 32u);
  EXPECT_EQ(ComputeDibStride(8, 5), 8u);
  // 15 x 3 is 45 bits. The bits are multiplied out before rounding, so a depth that is not a whole
  // number of bytes also works.
  EXPECT_EQ(ComputeDibStride(15, 3), 8u);
  EXPECT_EQ(ComputeDibStride(1, 33), 8u);  // 33 bits need two words
  EXPECT_EQ(ComputeDibStride(4, 9), 8u);
}

TEST(PictureTest, LoadDibConvertsEachDepth) {
  // 8 bits with a used-colour count of 0 reads a 256-entry table; index 200 is blue.
  std::vector<uint8_t> table(256 * 4, 0);
  // Table entries are four bytes long and start with blue, so entry 200 begins at byte 800.
  table[200 * 4 + 0] = 255;
  auto dib8 = MakeDib(2, 1, 8, 0, 0, table, {200, 0, 0, 0});
  CPicture picture;
  ASSERT_EQ(picture.LoadDib(dib8.data(), dib8.size()), 1);
  uint8_t pixel[3];
  picture.GetPixel(0, 0, pixel);
  EXPECT_EQ(pixel[0], 255);

  // 16 bits 5-5-5: 0x7FFF is (248, 248, 248).
  auto dib16 = MakeDib(1, 1, 16, 0, 0, {}, {0xFF, 0x7F, 0, 0});
  ASSERT_EQ(picture.LoadDib(dib16.data(), dib16.size()), 1);
  picture.GetPixel(0, 0, pixel);
  // Five bits hold at most 31, and 31 shifted up by 3 is 248. The low bits stay 0, so full white
  // does not reach 255.
  EXPECT_EQ(pixel[0], 248);
  EXPECT_EQ(pixel[1], 248);
  EXPECT_EQ(pixel[2], 248);

  // 16 bits with 5-6-5 masks: pure green is 0x07E0.
  std::vector<uint8_t> masks(12);
  // With compression 3 the red, green and blue masks follow the header, ahead of the rows.
  WriteLe32(&masks[0], 0xF800);
  WriteLe32(&masks[4], 0x07E0);
  WriteLe32(&masks[8], 0x001F);
  auto dib565 = MakeDib(1, 1, 16, 3, 0, masks, {0xE0, 0x07, 0, 0});
  ASSERT_EQ(picture.LoadDib(dib565.data(), dib565.size()), 1);
  picture.GetPixel(0, 0, pixel);
  EXPECT_EQ(pixel[0], 0);
  // Green has six bits here: 63 shifted up by 2 is 252.
  EXPECT_EQ(pixel[1], 252);
  EXPECT_EQ(pixel[2], 0);

  // 32 bits: the fourth byte is ignored; two rows bottom-up.
  auto dib32 = MakeDib(1, 2, 32, 0, 0, {}, {1, 2, 3, 99, 4, 5, 6, 99});
  ASSERT_EQ(picture.LoadDib(dib32.data(), dib32.size()), 1);
  picture.GetPixel(0, 0, pixel);
  // The second stored row is the top one, so its first byte, 4, is the blue of pixel (0, 0).
  EXPECT_EQ(pixel[0], 4);
  EXPECT_FALSE(picture.HasAlpha());
}

TEST(PictureTest, LoadDibIndexBeyondTheTableReadsBlack) {
  std::vector<uint8_t> table = {10, 20, 30, 0, 40, 50, 60, 0};
  // The table holds two entries. Index 1 is valid and reads the second one, while index 7 points
  // past the end and must not read the row bytes that follow the table.
  auto dib = MakeDib(2, 1, 8, 0, 2, table, {1, 7, 0, 0});
  CPicture picture;
  ASSERT_EQ(picture.LoadDib(dib.data(), dib.size()), 1);
  uint8_t pixel[3];
  picture.GetPixel(0, 0, pixel);
  EXPECT_EQ(pixel[2], 60);
  picture.GetPixel(1, 0, pixel);
  EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0);
}

TEST(PictureTest, LoadDibReadsTopDownRows) {
  std::vector<uint8_t> rows = {1, 1, 1, 0, 2, 2, 2, 0};
  auto dib = MakeDib(1, 2, 24, 0, 0, {}, rows);
  // A negative height marks rows stored from the top down, so the first stored row, filled with 1,
  // becomes the top of the picture.
  WriteLe32(&dib[8], static_cast<uint32_t>(-2));
  CPicture picture;
  ASSERT_EQ(picture.LoadDib(dib.data(), dib.size()), 1);
  uint8_t pixel[3];
  picture.GetPixel(0, 0, pixel);
  EXPECT_EQ(pixel[0], 1);
}

TEST(PictureTest, LoadDibRefusesDamagedBlocks) {
  // Four pixels of 3 bytes need no padding, so four rows take exactly 48 bytes and dropping a
  // single byte already makes the block too short.
  auto good = MakeDib(4, 4, 24, 0, 0, {}, std::vector<uint8_t>(16 * 3, 5));
  CPicture picture;
  ASSERT_EQ(picture.LoadDib(good.data(), good.size()), 1);
  EXPECT_EQ(picture.LoadDib(nullptr, 100), 0);
  EXPECT_EQ(picture.LoadDib(good.data(), good.size() - 1), 0);  // short rows
  EXPECT_EQ(picture.LoadDib(good.data(), 30), 0);                // short header

  auto badHeader = good;
  // A header size of 12 is refused, although 40 header bytes are really present.
  WriteLe32(&badHeader[0], 12);
  EXPECT_EQ(picture.LoadDib(badHeader.data(), badHeader.size()), 0);
  // 300 colours are more than 8-bit indexes can reach, and the call refuses them even though the
  // block has all 1200 table bytes.
  auto manyColours = MakeDib(1, 1, 8, 0, 300, std::vector<uint8_t>(1200), {0, 0, 0, 0});
  EXPECT_EQ(picture.LoadDib(manyColours.data(), manyColours.size()), 0);
  auto fourBits = MakeDib(2, 1, 4, 0, 0, std::vector<uint8_t>(64), {0, 0, 0, 0});
  EXPECT_EQ(picture.LoadDib(fourBits.data(), fourBits.size()), 0);
  auto tooWide = good;
  // 40000 is over the limit of 32000 for a side.
  WriteLe32(&tooWide[4], 40000);
  EXPECT_EQ(picture.LoadDib(tooWide.data(), tooWide.size()), 0);
  // Compression 1 marks run-length rows, which are refused even for 8-bit pixels.
  auto runLength = MakeDib(1, 1, 8, 1, 0, std::vector<uint8_t>(1024), {0, 0, 0, 0});
  EXPECT_EQ(picture.LoadDib(runLength.data(), runLength.size()), 0);
}

TEST(PictureTest, ClearKeepsCreatorAndResolution) {
  CPicture::SetDefaultCreatorText("Brelix Test");
  CPicture picture;
  // A picture takes the default creator text when it is constructed, so changing the default back
  // here leaves this picture's text alone. The default is shared by all pictures, and other tests
  // expect the usual one.
  CPicture::SetDefaultCreatorText("Orvex Ky R1.2 From Brelix Inc. (FR.)");
  picture.SetResolution(300);
  picture.Create(4, 4);
  picture.SetFilePath("/a/b.png");
  picture.Clear();
  EXPECT_EQ(picture.GetCreatorText(), "Brelix Test");
  EXPECT_EQ(picture.GetResolution(), 300u);
  EXPECT_EQ(picture.GetFilePath(), "");
  EXPECT_EQ(picture.GetWidth(), 0);
  EXPECT_EQ(picture.HasPixels(), 0);
}

}  // namespace

TEST(PictureCopyTest, CopyOntoAPictureOfTheSameSizeEndsAsAFreshCopy) {
  CPicture source, target;
  ASSERT_EQ(source.Create(5, 3), 1);
  const uint8_t colour[3] = {1, 2, 3};
  source.SetPixel(4, 2, colour);
  source.SetFilePath("/a/source.bmp");
  ASSERT_EQ(target.Create(5, 3), 1);
  ASSERT_EQ(target.CreateAlpha(), 1);
  // Target gets a plane, a palette and a path that the source lacks or has differently, so
  // anything left over from before the copy is noticed.
  ASSERT_EQ(target.SetPaletteSize(4), 1);
  target.SetFilePath("/a/old.bmp");
  const uint8_t* block = target.GetBits();
  ASSERT_EQ(target.Copy(&source), 1);
  EXPECT_EQ(target.GetBits(), block);  // the block was kept
  uint8_t read[3];
  target.GetPixel(4, 2, read);
  EXPECT_EQ(read[2], 3);
  EXPECT_FALSE(target.HasAlpha());
  EXPECT_EQ(target.GetPaletteCount(), 0);
  EXPECT_EQ(target.GetFilePath(), "/a/source.bmp");
  // The second copy runs the other way: the target has no plane by now and must gain one holding
  // the source's values.
  ASSERT_EQ(source.CreateAlpha(), 1);
  source.SetAlpha(1, 1, 7);
  ASSERT_EQ(target.Copy(&source), 1);
  EXPECT_EQ(target.GetAlpha(1, 1), 7);
}

TEST(PictureCopyTest, ARefusedCreateOrCopyKeepsThePicture) {
  // A picture is replaced only once its replacement exists: every refused block leaves it as it was.
  CPicture source, target;
  ASSERT_EQ(source.Create(6, 2), 1);
  // With an alpha plane the source needs memory for more than its pixels, so a copy can also fail
  // after a first block was obtained.
  ASSERT_EQ(source.CreateAlpha(), 1);
  for (int allowed = 0; allowed < 2; ++allowed) {
    ASSERT_EQ(target.Create(3, 4), 1);
    const uint8_t colour[3] = {9, 8, 7};
    target.SetPixel(2, 3, colour);
    target.SetFilePath("/a/kept.bmp");
    {
      platform::ScopedFailingBlocks failing(1, allowed);
      EXPECT_EQ(target.Copy(&source), 0) << allowed;
      if (allowed == 0) {
        // This size differs from 3 by 4, so Create cannot reuse the block it has and must ask for
        // a new one.
        EXPECT_EQ(target.Create(30, 40), 0);
      }
    }
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetHeight(), 4);
    // The source has a plane and the target has none, so a plane found here would mean that the
    // failed copy was partly applied.
    EXPECT_FALSE(target.HasAlpha());
    EXPECT_EQ(target.GetFilePath(), "/a/kept.bmp");
    uint8_t read[3];
    ASSERT_EQ(target.GetPixel(2, 3, read), 1);
    EXPECT_EQ(read[0], 9);
  }
}

}  // namespace picture_tests
