/*
 * Saves pictures as WMF and EMF and checks them from several sides: the suite's own readers,
 * ImageMagick and libwmf as outside renderers for WMF, and the header and record fields at their
 * byte offsets. Exact comparison is used where the renderer draws at the picture's own size; the
 * libwmf test scales the picture, so it samples the middle of large blocks instead.
 */
#include "modules/alembic/metafile_writer.h"

#include <gtest/gtest.h>

#include "formats/metafile_reader.h"
#include "modules/alembic/alembic_test_support.h"
#include "picture/byte_order.h"

namespace metafile_writer_tests {

namespace {

using namespace alembic_test;

// The pointer is good only while the string lives and is not changed.
const uint8_t* Bytes(const std::string& file) { return reinterpret_cast<const uint8_t*>(file.data()); }

// The WMF as ImageMagick renders it at 96 pixels per inch, the resolution the placeable box is made for.
testsupport::RgbImage RenderWithImageMagick(const std::string& path, int width, int height) {
  testsupport::RgbImage image;
  // "[0]" takes the first image, and "rgb:-" sends bare samples to standard output, three bytes a
  // pixel with no header. The size therefore comes from the caller, and the byte count below is
  // what tests it: 100 x 50 needs 15000 bytes.
  const std::string bytes =
      testsupport::ToolOutput("convert -density 96 " + ShellQuote(path + "[0]") + " -depth 8 rgb:-");
  image.width = width;
  image.height = height;
  image.rgb.assign(bytes.begin(), bytes.end());
  if (image.rgb.size() != 3u * width * height) ADD_FAILURE() << "ImageMagick rendered another size: " << path;
  return image;
}

// Blocks of 16 x 16 pixels, each of its own colour.
void MakeBlocks(CPicture& picture, int columns, int rows) {
  ASSERT_TRUE(picture.Create(16 * columns, 16 * rows));
  for (int y = 0; y < 16 * rows; ++y)
    for (int x = 0; x < 16 * columns; ++x) {
      // Blocks are numbered row by row: with 4 columns, x = 20 and y = 35 lie in block 2 * 4 + 1 =
      // 9. Its bytes are 360 - 256 = 104, 255 - 180 = 75 and 693 - 512 = 181. The middle byte
      // falls by 20 a block without wrapping up to block 12, which keeps the 12 blocks used here
      // distinct.
      const int block = y / 16 * columns + x / 16;
      uint8_t* p = picture.GetRow(y) + 3 * x;
      p[0] = static_cast<uint8_t>(block * 40);
      p[1] = static_cast<uint8_t>(255 - block * 20);
      p[2] = static_cast<uint8_t>(block * 77);
    }
}

TEST(MetafileWriter, WmfReadsBackHereAndInImageMagick) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 100, 50);
  const std::string path = folder.File("a.wmf");
  ASSERT_EQ(WriteWmfFile(path.c_str(), &source), 1);
  int width = 0, height = 0;
  ASSERT_EQ(GetWmfInfo(path.c_str(), &width, &height, nullptr, nullptr), 1);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 50);
  CPicture back;
  ASSERT_EQ(LoadWmfFile(path.c_str(), &back, nullptr), 1);
  ExpectSamePictures(source, back, "WMF");
  ExpectSamePixels(source, RenderWithImageMagick(path, 100, 50), "ImageMagick");
}

TEST(MetafileWriter, WmfRendersInLibwmf) {
  // wmf2gd draws at 72 pixels per inch, three quarters of the picture's size, resampling on the way: the
  // inside of each block keeps its colour, within the one level by which its drawing rounds some down.
  TempFolder folder;
  CPicture source;
  MakeBlocks(source, 4, 3);
  const std::string path = folder.File("blocks.wmf"), png = folder.File("blocks.png");
  ASSERT_EQ(WriteWmfFile(path.c_str(), &source), 1);
  ASSERT_EQ(testsupport::RunTool("wmf2gd -t png -o " + ShellQuote(png) + " " + ShellQuote(path) + " > /dev/null 2>&1"), 0);
  const testsupport::RgbImage image = testsupport::DecodeWithImageMagick(png);
  // The source is 64 x 48 pixels, and 72 / 96 of that is 48 x 36, so each block shrinks from 16 to
  // 12 pixels.
  ASSERT_EQ(image.width, 48);
  ASSERT_EQ(image.height, 36);
  for (int block = 0; block < 12; ++block) {
    // The middle of a block is compared, away from the resampled edges. Block 6 is sampled at (30,
    // 18) in the rendering and at (40, 24) in the source.
    const int x = block % 4 * 12 + 6, y = block / 4 * 12 + 6;
    const uint8_t* expected = source.GetRow(block / 4 * 16 + 8) + 3 * (block % 4 * 16 + 8);
    const uint8_t* rgb = image.Pixel(x, y);
    // The picture stores blue first and the decoded image red first, hence the reversed index.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], expected[2 - c], 1) << "block " << block << " channel " << c;
  }
}

TEST(MetafileWriter, PlaceableHeaderAndWindow) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 100, 50);
  const std::string path = folder.File("a.wmf");
  ASSERT_EQ(WriteWmfFile(path.c_str(), &source), 1);
  const std::string file = ReadFileBytes(path);
  // The placeable header takes 22 bytes and the metafile header 18; the fixed offsets below need
  // both.
  ASSERT_GT(file.size(), 22u + 18u);
  EXPECT_EQ(ReadLe32(Bytes(file)), 0x9AC6CDD7u);
  // The right and bottom of the box: at 96 units per inch and 96 pixels per inch one unit is one
  // pixel.
  EXPECT_EQ(ReadLe16(Bytes(file) + 10), 100);
  EXPECT_EQ(ReadLe16(Bytes(file) + 12), 50);
  EXPECT_EQ(ReadLe16(Bytes(file) + 14), 96);
  uint16_t all = 0;
  // The eleventh word is the XOR of the ten before it, so all eleven together must cancel to zero.
  for (int i = 0; i < 11; ++i) all ^= ReadLe16(Bytes(file) + 2 * i);
  EXPECT_EQ(all, 0);
  // The metafile's size field counts every word after the placeable header.
  EXPECT_EQ(ReadLe32(Bytes(file) + 22 + 6) * 2, file.size() - 22);
  // The window is the picture's size, so the bitmap fills the box.
  bool windowSet = false;
  // A record starts with its size in 16-bit words, four bytes long, followed by its two-byte
  // function. The walk starts at the first record, byte 40, and needs six readable bytes at each
  // stop.
  for (size_t at = 22 + 18; at + 6 <= file.size();) {
    const uint32_t words = ReadLe32(Bytes(file) + at);
    if (ReadLe16(Bytes(file) + at + 4) == 0x020C) {
      windowSet = true;
      // The window record stores the height before the width.
      EXPECT_EQ(ReadLe16(Bytes(file) + at + 6), 50);
      EXPECT_EQ(ReadLe16(Bytes(file) + at + 8), 100);
    }
    // A size of zero would leave the position where it is and the loop would not end.
    if (words == 0) break;
    at += 2 * words;
  }
  EXPECT_TRUE(windowSet);
}

TEST(MetafileWriter, EmfReadsBack) {
  TempFolder folder;
  // 1 x 1 is the smallest picture, and 777 x 3 has rows of 2331 bytes that need one byte of
  // padding to reach a multiple of 4.
  for (auto [w, h] : {std::pair{100, 50}, std::pair{1, 1}, std::pair{777, 3}}) {
    CPicture source;
    MakeColourPicture(source, w, h);
    const std::string path = folder.File("a.emf");
    ASSERT_EQ(WriteEmfFile(path.c_str(), &source), 1);
    int width = 0, height = 0;
    char name[256] = {};
    ASSERT_EQ(GetEmfInfo(path.c_str(), &width, &height, nullptr, name), 1);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    CPicture back;
    ASSERT_EQ(LoadEmfFile(path.c_str(), &back, nullptr), 1);
    ExpectSamePictures(source, back, "EMF " + std::to_string(w) + " x " + std::to_string(h));
    const std::string file = ReadFileBytes(path);
    EXPECT_EQ(ReadLe32(Bytes(file) + 48), file.size());  // the header's byte count
    // "Created by Brelix Alembic" as UTF-16 at the header's description offset.
    const uint32_t at = ReadLe32(Bytes(file) + 64);
    std::string description;
    // Only the low byte of each UTF-16 unit is taken, which is enough for ASCII text.
    for (uint32_t i = 0; i < ReadLe32(Bytes(file) + 60); ++i) description += file[at + 2 * i];
    // The 27 units are the 25 characters and two zeros; the explicit length keeps those zeros in
    // the comparison.
    EXPECT_EQ(description, std::string("Created by Brelix Alembic\0\0", 27));
  }
}

TEST(MetafileWriter, AFailedSaveReportsIt) {
  TempFolder folder;
  CPicture source;
  MakeColourPicture(source, 4, 4);
  EXPECT_EQ(WriteWmfFile(folder.File("missing/a.wmf").c_str(), &source), 0);
  EXPECT_EQ(WriteEmfFile(folder.File("missing/a.emf").c_str(), &source), 0);
  // The folder exists this time, so the refusal comes from the picture having no pixels.
  CPicture empty;
  EXPECT_EQ(WriteEmfFile(folder.File("a.emf").c_str(), &empty), 0);
}

}  // namespace

}  // namespace metafile_writer_tests
