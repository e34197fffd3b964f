/*
 * Checks both Targa decoders, first on images assembled byte by byte, then on a file written by an
 * outside tool. A hand-made image is a header from TgaHeaderBytes joined to literal pixel or
 * packet bytes, so a test can vary one header field and keep the rest acceptable. Accepted images
 * are checked through single pixels, refused ones through a null result, and the tool's file is
 * compared pixel by pixel with the same tool's raw output.
 */
#include "picture/tga_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

// Only the 18 header bytes are zeroed; identification bytes keep 0x55, so a decoder that failed to
// skip them would take them for packets or pixels. Sizes are stored low byte first: a width of 300
// becomes 44, then 1.
std::vector<uint8_t> TgaHeaderBytes(int type, int width, int height, int depth, int descriptor, int idLength = 0) {
  std::vector<uint8_t> h(18 + static_cast<size_t>(idLength), 0x55);
  std::fill(h.begin(), h.begin() + 18, uint8_t{0});
  h[0] = static_cast<uint8_t>(idLength);
  h[2] = static_cast<uint8_t>(type);
  h[12] = static_cast<uint8_t>(width);
  h[13] = static_cast<uint8_t>(width >> 8);
  h[14] = static_cast<uint8_t>(height);
  h[15] = static_cast<uint8_t>(height >> 8);
  h[16] = static_cast<uint8_t>(depth);
  h[17] = static_cast<uint8_t>(descriptor);
  return h;
}

std::vector<uint8_t> Joined(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint8_t> joined(a.size() + b.size());
  std::copy(a.begin(), a.end(), joined.begin());
  std::copy(b.begin(), b.end(), joined.begin() + static_cast<long>(a.size()));
  return joined;
}

TEST(TgaResourceTest, RunAndRawPacketsOfA32BitImage) {
  // Row stored first is the bottom row (descriptor 0x08: 8 attribute bits, bottom-up).
  const auto data = Joined(TgaHeaderBytes(10, 4, 2, 32, 0x08, 3),
                           {0x83, 1, 2, 3, 4,                                               // run of 4
                            0x03, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43});  // 4 raw
  // Packet byte 0x83 has its top bit set and 3 in the low bits, a run of 3 + 1 = 4 pixels that
  // fills picture row 1. Packet byte 0x03 announces four literal pixels, which fill row 0.
  const auto picture = DecodeTga(data.data(), data.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetBitCount(), 32);
  ASSERT_TRUE(picture->HasAlpha());
  uint8_t bgr[3];
  picture->GetPixel(3, 1, bgr);
  EXPECT_EQ(std::vector<uint8_t>(bgr, bgr + 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(picture->GetAlpha(3, 1), 4);
  // The third literal pixel: its first three bytes are the colour and its fourth, 33, the alpha.
  picture->GetPixel(2, 0, bgr);
  EXPECT_EQ(std::vector<uint8_t>(bgr, bgr + 3), (std::vector<uint8_t>{30, 31, 32}));
  EXPECT_EQ(picture->GetAlpha(2, 0), 33);
}

TEST(TgaResourceTest, DepthAndVariantRules) {
  const std::vector<uint8_t> pixels24 = {1, 2, 3, 4, 5, 6};
  const auto top24 = Joined(TgaHeaderBytes(2, 2, 1, 24, 0x20), pixels24);
  const auto picture = DecodeTga(top24.data(), top24.size());
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->HasAlpha());
  EXPECT_EQ(picture->GetBitCount(), 24);
  // The 32-bit decoder reads 4 bytes a pixel whatever the header says.
  const auto as32 = Joined(TgaHeaderBytes(2, 2, 1, 24, 0x20), {1, 2, 3, 9, 4, 5, 6, 8});
  // Two pixels of 4 bytes use up all 8 bytes, so the alpha of the second is the last one.
  const auto withAlpha = DecodeTga32(as32.data(), as32.size());
  ASSERT_TRUE(withAlpha);
  EXPECT_EQ(withAlpha->GetAlpha(1, 0), 8);
  const auto grey = Joined(TgaHeaderBytes(2, 2, 1, 8, 0), {1, 2, 3, 4, 5, 6, 7, 8});
  // Depth 8 is where the decoders part: DecodeTga refuses it, while DecodeTga32 still finds two
  // whole 4-byte pixels.
  EXPECT_FALSE(DecodeTga(grey.data(), grey.size()));
  EXPECT_TRUE(DecodeTga32(grey.data(), grey.size()));
}

TEST(TgaResourceTest, RefusesHeadersAndDamagedData) {
  // Eight bytes are just what a 2 x 1 image of 32 bits needs, so the header cases that use them
  // cannot fail for lack of pixels.
  const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  auto colourMapped = Joined(TgaHeaderBytes(2, 2, 1, 32, 0), pixels);
  // Type 2 and depth 32 stay acceptable, which leaves the colour map byte as the sole reason for
  // refusal.
  colourMapped[1] = 1;
  const std::vector<std::vector<uint8_t>> refused = {
      Joined(TgaHeaderBytes(2, 2, 1, 32, 0x10), pixels),            // stored right to left
      Joined(TgaHeaderBytes(1, 2, 1, 32, 0), pixels),               // colour-mapped image type
      colourMapped,
      Joined(TgaHeaderBytes(2, 2, 1, 16, 0), pixels),               // depth 16
      Joined(TgaHeaderBytes(2, 0, 1, 32, 0), pixels),               // no width
      Joined(TgaHeaderBytes(10, 2, 1, 32, 0), {0x82, 1, 2, 3, 4}),  // a run of 3 in a row of 2
      TgaHeaderBytes(2, 2, 1, 32, 0, 200),                          // identification field past the end
  };
  for (const auto& data : refused) {
    EXPECT_FALSE(DecodeTga(data.data(), data.size()));
    EXPECT_FALSE(DecodeTga32(data.data(), data.size()));
  }
  // Every cut of valid data is refused without reading past the cut.
  const auto raw = Joined(TgaHeaderBytes(2, 2, 2, 32, 0, 2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const auto rle = Joined(TgaHeaderBytes(10, 2, 2, 24, 0), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
  // Without these two checks the loop below would also pass for blocks that are refused at full
  // length.
  ASSERT_TRUE(DecodeTga(raw.data(), raw.size()));
  ASSERT_TRUE(DecodeTga(rle.data(), rle.size()));
  for (const auto* data : {&raw, &rle})
    for (size_t cut = 0; cut < data->size(); ++cut) {
      // The cut bytes get a vector of their own, so a read past the cut also leaves the vector. At
      // cut 0 the pointer passed may be null.
      const std::vector<uint8_t> part(data->begin(), data->begin() + static_cast<long>(cut));
      EXPECT_FALSE(DecodeTga(part.data(), part.size())) << cut;
      EXPECT_FALSE(DecodeTga32(part.data(), part.size())) << cut;
    }
}

TEST(TgaResourceTest, ReadsTargaFilesWrittenByImageMagick) {
  testsupport::TempFolder folder;
  const std::string tga = folder.File("in.tga");
  const std::string rgba = folder.File("in.rgba");
  // A gradient with a varying alpha, run-length coded, stored from the top row down.
  ASSERT_EQ(testsupport::RunTool("convert -size 37x23 gradient:red-blue \\( -size 37x23 gradient:white-black \\) "
                                 "-alpha off -compose copy_opacity -composite -depth 8 -compress RLE "
                                 "-orient TopLeft '" + tga + "' && convert '" + tga + "' -depth 8 'rgba:" + rgba + "'"),
            0);
  const std::string bytes = testsupport::ReadFileBytes(tga);
  const std::string expected = testsupport::ReadFileBytes(rgba);
  // Makes sure the indexing below stays inside the raw file: 37 x 23 x 4 = 3404 bytes.
  ASSERT_EQ(expected.size(), 37u * 23u * 4u);
  const auto picture = DecodeTga(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->HasAlpha());
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      // The raw file holds red, green, blue, alpha without row padding, while picture rows hold
      // blue, green, red; hence the crossed indexes 0 and 2. Pixel (5, 2) starts at byte 4 * (2 *
      // 37 + 5) = 316 of the file and at byte 15 of its row.
      const auto* want = reinterpret_cast<const uint8_t*>(expected.data()) + 4 * (y * 37 + x);
      const uint8_t* got = picture->GetRow(y) + 3 * x;
      ASSERT_EQ(got[2], want[0]) << x << "," << y;
      ASSERT_EQ(got[1], want[1]);
      ASSERT_EQ(got[0], want[2]);
      ASSERT_EQ(picture->GetAlpha(x, y), want[3]);
    }
}

}  // namespace
