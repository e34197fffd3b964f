#include "formats/tga_reader.h"

#include <gtest/gtest.h>

#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "picture/byte_order.h"

using formats_test::Convert;
using formats_test::ExpectSameAlpha;
using formats_test::ExpectSamePixels;
using testsupport::TempFolder;

namespace {

// Header of a file this suite writes: no colour map, the given type, depth and descriptor.
std::string TgaHeaderBytes(int type, int depth, int width, int height, int descriptor = 0) {
  std::string h(18, '\0');
  h[2] = static_cast<char>(type);
  WriteLe16(reinterpret_cast<uint8_t*>(h.data()) + 12, static_cast<uint16_t>(width));
  WriteLe16(reinterpret_cast<uint8_t*>(h.data()) + 14, static_cast<uint16_t>(height));
  h[16] = static_cast<char>(depth);
  h[17] = static_cast<char>(descriptor);
  return h;
}

std::string Pixel24(uint8_t b, uint8_t g, uint8_t r) { return std::string{char(b), char(g), char(r)}; }

}  // namespace

TEST(TgaReader, TrueColourFilesLoadWithImageMagicksPixels) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 53, 29);
  std::string alphaSource = Convert(folder, source, "-alpha set -channel A -fx 'i/w' +channel", "png:alpha.png");
  struct Case {
    const char* options;
    const char* name;
    std::string from;
    int depth;
  } cases[] = {
      {"-type TrueColor -compress None", "raw24.tga", source, 24},
      {"-type TrueColor -compress RLE", "rle24.tga", source, 24},
      {"-type TrueColorAlpha -compress None", "raw32.tga", alphaSource, 32},
      {"-type TrueColorAlpha -compress RLE", "rle32.tga", alphaSource, 32},
  };
  for (const Case& c : cases) {
    std::string path = Convert(folder, c.from, c.options, std::string("tga:") + c.name);
    CPicture picture;
    ASSERT_EQ(LoadTgaFile(path.c_str(), &picture, nullptr), 1) << c.name;
    ExpectSamePixels(picture, path);
    if (c.depth == 32) ExpectSameAlpha(picture, path);
    EXPECT_EQ(picture.GetFormatName(), "Truevision Targa (TGA)");
    EXPECT_EQ(picture.GetFilePath(), path);

    int width = 0, height = 0, bits = 0;
    char name[256] = {};
    ASSERT_EQ(GetTgaInfo(path.c_str(), &width, &height, &bits, name), 1);
    EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path)) << c.name;
    EXPECT_EQ(bits, c.depth);
    EXPECT_STREQ(name, "Truevision Targa (TGA)");
  }
}

TEST(TgaReader, RefusesPublishedColourMappedFilesAndOtherLayouts) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 20, 10);
  std::string mapped = Convert(folder, source, "-colors 16 -type Palette", "tga:mapped.tga");
  CPicture picture;
  EXPECT_EQ(LoadTgaFile(mapped.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(GetTgaInfo(mapped.c_str(), nullptr, nullptr, nullptr, nullptr), 0);

  // Right-to-left storage (descriptor 0x10) and a 16-bit depth are refused; 8 attribute bits are not.
  for (auto [descriptor, depth, accepted] : {std::tuple{0x10, 24, 0}, std::tuple{0x08, 24, 1},
                                             std::tuple{0x00, 16, 0}}) {
    std::string path = folder.File("layout.tga");
    testsupport::WriteFileBytes(path, TgaHeaderBytes(2, depth, 1, 1, descriptor) + std::string(4, '\x10'));
    EXPECT_EQ(LoadTgaFile(path.c_str(), &picture, nullptr), accepted) << descriptor << " " << depth;
  }
}

TEST(TgaReader, EightBitFilesCarryTheirPaletteBlockAfterTheId) {
  TempFolder folder;
  std::string palette(769, '\0');
  for (int i = 0; i < 256; ++i) {
    palette[1 + 3 * i] = static_cast<char>(i);        // blue
    palette[1 + 3 * i + 1] = static_cast<char>(255 - i);
    palette[1 + 3 * i + 2] = 7;
  }
  std::string id = "id!";
  std::string header = TgaHeaderBytes(2, 8, 3, 2, 0x20);
  header[0] = static_cast<char>(id.size());
  std::string path = folder.File("indexed.tga");
  testsupport::WriteFileBytes(path, header + id + palette + std::string{1, 2, 3, 4, 5, 6});
  CPicture picture;
  ASSERT_EQ(LoadTgaFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetPaletteCount(), 256);
  // Top-first rows: index 1 at the top left, 6 at the bottom right.
  EXPECT_EQ(picture.GetRow(0)[0], 1);
  EXPECT_EQ(picture.GetRow(0)[1], 254);
  EXPECT_EQ(picture.GetRow(1)[6], 6);

  // The same indices run-length coded: a run of three 9s then a literal packet of three.
  std::string rle = TgaHeaderBytes(10, 8, 3, 2) + palette + std::string{char(0x82), 9, 2, 1, 2, 3};
  testsupport::WriteFileBytes(path, rle);
  ASSERT_EQ(LoadTgaFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetRow(1)[0], 9);  // bottom-first: the first packet fills the bottom row
  EXPECT_EQ(picture.GetRow(0)[6], 3);
}

TEST(TgaReader, RunsCrossRowEndsButNeverLeaveThePicture) {
  TempFolder folder;
  std::string path = folder.File("runs.tga");
  CPicture picture;
  // A run of 3 over a 2-pixel-wide picture fills the first row and the start of the next; the last packet
  // ends exactly at the end of the picture.
  testsupport::WriteFileBytes(path, TgaHeaderBytes(10, 24, 2, 2, 0x20) + char(0x82) + Pixel24(1, 2, 3) +
                                        char(0x00) + Pixel24(9, 9, 9));
  ASSERT_EQ(LoadTgaFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetRow(1)[0], 1);
  EXPECT_EQ(picture.GetRow(1)[3], 9);

  // One pixel more than the picture holds: the probe and the load refuse it before a picture is made.
  testsupport::WriteFileBytes(path, TgaHeaderBytes(10, 24, 2, 2) + char(0x84) + Pixel24(1, 2, 3));
  CPicture refused;
  EXPECT_EQ(LoadTgaFile(path.c_str(), &refused, nullptr), 0);
  EXPECT_FALSE(refused.HasPixels());
  EXPECT_EQ(GetTgaInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(TgaReader, CancelAndEmptyDataGiveZero) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 20, 30);
  std::string path = Convert(folder, source, "-type TrueColor -compress None", "tga:cancel.tga");
  CPicture picture;
  EXPECT_EQ(LoadTgaFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);
  EXPECT_FALSE(picture.HasPixels());

  std::string empty = folder.File("empty.tga");
  testsupport::WriteFileBytes(empty, TgaHeaderBytes(2, 24, 4, 4));
  EXPECT_EQ(LoadTgaFile(empty.c_str(), &picture, nullptr), 0);
  // The probe refuses it too, so that no picture is made for a file the reader then refuses.
  EXPECT_EQ(GetTgaInfo(empty.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LoadTgaFile(folder.File("missing.tga").c_str(), &picture, nullptr), 0);
}
