/*
 * Exercises the logo writer, reader and clipped copy on real files in temporary folders. One
 * helper draws a banded picture whose colours are all in its palette, so a written file can be
 * compared pixel for pixel; the other assembles bitmap bytes from chosen header fields, so that
 * malformed files can be made without the writer. Written files are checked at fixed byte offsets
 * as well as through the reader.
 */
#include "modules/aubade/files/logo_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// A 320 x 400 picture of four palette colours in bands, the palette recorded.
void PalettePicture(CPicture& picture) {
  picture.Create(kLogoWidth, kLogoHeight);
  const uint8_t colours[4][3] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {255, 255, 255}};
  picture.SetPaletteSize(4);
  for (int i = 0; i < 4; ++i) picture.SetPaletteEntry(i, colours[i]);
  // Bands are 80 pixels wide and 100 high, and the colour number rises by one from band to band:
  // (0, 0) has colour 0, (80, 0) colour 1 and (0, 399) colour 3.
  for (int y = 0; y < kLogoHeight; ++y)
    for (int x = 0; x < kLogoWidth; ++x) picture.SetPixel(x, y, colours[(x / 80 + y / 100) % 4]);
}

// A bitmap file of the given header fields, palette and pixel bytes (one byte a pixel, rows as stored).
std::string BitmapBytes(int32_t width, int32_t height, int bits, uint32_t colours, const std::string& pixels,
                        uint32_t compression = 0) {
  std::string header(54, '\0');
  auto* p = reinterpret_cast<uint8_t*>(header.data());
  p[0] = 'B';
  p[1] = 'M';
  // The pixels follow the palette directly: with two colours they start at 54 + 8 = 62.
  WriteLe32(p + 10, 54 + colours * 4);
  WriteLe32(p + 14, 40);
  WriteLe32(p + 18, static_cast<uint32_t>(width));
  WriteLe32(p + 22, static_cast<uint32_t>(height));
  WriteLe16(p + 26, 1);
  WriteLe16(p + 28, static_cast<uint16_t>(bits));
  WriteLe32(p + 30, compression);
  WriteLe32(p + 46, colours);
  std::string palette;
  // Each channel gets its own value, so a test can tell which byte of which entry it reads: entry
  // 1 is 40, 41, 42.
  for (uint32_t i = 0; i < colours; ++i) palette += std::string{char(i * 40), char(i * 40 + 1), char(i * 40 + 2), 0};
  return header + palette + pixels;
}

// ImageMagick serves as an independent decoder, since a layout mistake made alike by the writer
// and the reader would pass the round trip.
TEST(LogoFile, WritesTheLogoLayoutThatReadsBackAndOpensInImageMagick) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("logo.sys");
  CPicture picture;
  PalettePicture(picture);
  ASSERT_EQ(WriteLogoFile(path, &picture, nullptr, false), 1);

  const std::string bytes = ReadFileBytes(path);
  // 1078 is 54 header bytes plus 256 * 4 palette bytes. 128000 is 320 * 400, as a 320-byte row
  // needs no padding.
  ASSERT_EQ(bytes.size(), 1078u + 128000u);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(ReadLe32(p + 2), 129078u);
  EXPECT_EQ(ReadLe32(p + 10), 1078u);
  EXPECT_EQ(ReadLe32(p + 18), 320u);
  EXPECT_EQ(ReadLe32(p + 22), 400u);
  EXPECT_EQ(ReadLe16(p + 28), 8);
  EXPECT_EQ(ReadLe32(p + 34), 128000u);
  EXPECT_EQ(ReadLe32(p + 38), 2834u);
  EXPECT_EQ(p[54 + 4], 200);   // entry 1 stored blue, green, red, 0
  EXPECT_EQ(p[54 + 7], 0);
  EXPECT_EQ(p[1078], 3);       // bottom row first: row 399, column 0 has colour (0 + 3) % 4

  const auto read = ReadLogoFile(path);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetWidth(), 320);
  ASSERT_EQ(read->GetHeight(), 400);
  // Exact equality is possible because each pixel's colour is in the palette, so no index falls
  // back to 0.
  for (int y = 0; y < 400; ++y)
    ASSERT_EQ(0, std::memcmp(read->GetRow(y), picture.GetRow(y), 320 * 3)) << y;

  const testsupport::RgbImage theirs = testsupport::DecodeWithImageMagick(path);
  ASSERT_EQ(theirs.width, 320);
  ASSERT_EQ(theirs.height, 400);
  EXPECT_EQ(theirs.Pixel(0, 0)[0], 30);  // red of (10, 20, 30) blue-green-red
  // Column 80 starts the band of colour (200, 0, 0), whose 200 is blue and therefore comes last in
  // the decoder's red-first order.
  EXPECT_EQ(theirs.Pixel(80, 0)[0], 0);
  EXPECT_EQ(theirs.Pixel(80, 0)[2], 200);
}

TEST(LogoFile, AColourMissingFromThePaletteIsIndexZeroAndGreyUsesTheMean) {
  testsupport::TempFolder folder;
  CPicture picture;
  PalettePicture(picture);
  const uint8_t stray[3] = {1, 2, 3};
  // Row 399 is stored first, so this pixel's index is the byte at 1078. The band's own colour
  // there is 3, which makes a 0 in the file attributable to the stray colour.
  picture.SetPixel(0, 399, stray);
  ASSERT_EQ(WriteLogoFile(folder.File("a.sys"), &picture, nullptr, false), 1);
  EXPECT_EQ(static_cast<uint8_t>(ReadFileBytes(folder.File("a.sys"))[1078]), 0);

  ASSERT_EQ(WriteLogoFile(folder.File("g.sys"), &picture, nullptr, true), 1);
  const std::string grey = ReadFileBytes(folder.File("g.sys"));
  EXPECT_EQ(static_cast<uint8_t>(grey[1078]), 2);                 // (1 + 2 + 3) / 3
  EXPECT_EQ(static_cast<uint8_t>(grey[54 + 4 * 77 + 1]), 77);     // grey palette
}

TEST(LogoFile, AFailedWriteKeepsThePreviousFileAndReportsIt) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("logo.sys");
  WriteFileBytes(path, "previous");
  // Create is not called, so this picture has no pixels and the writer returns before opening the
  // target.
  CPicture empty;
  EXPECT_EQ(WriteLogoFile(path, &empty, nullptr, false), 0);
  EXPECT_EQ(ReadFileBytes(path), "previous");
  CPicture picture;
  PalettePicture(picture);
  // The parent folder does not exist, which makes the write fail for a picture that is itself
  // valid.
  EXPECT_EQ(WriteLogoFile(folder.File("missing/logo.sys"), &picture, nullptr, false), 0);
  EXPECT_EQ(ReadFileBytes(path), "previous");
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename(), "logo.sys") << "a temporary file was left behind";
}

TEST(LogoFile, HostileFilesAreRefusedOrClamped) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("x.sys");
  // One complete stored row: four indices at width 4, or a single 24-bit pixel with its padding
  // byte.
  const std::string row4(4, '\x07');
  struct Case { const char* what; std::string bytes; };
  // The height of -32001 shows that the limit applies to top-down pictures too. The three-row case
  // needs 12 pixel bytes and has 8, and the cut at 30 bytes falls inside the 40-byte header that
  // starts at 14.
  const Case refused[] = {
      {"empty", ""},
      {"not a bitmap", "GIF89a" + std::string(100, '\0')},
      {"24 bits", BitmapBytes(1, 1, 24, 0, row4)},
      {"run-length", BitmapBytes(4, 1, 8, 2, row4, 1)},
      {"width over 32000", BitmapBytes(32001, 1, 8, 2, row4)},
      {"height over 32000", BitmapBytes(4, -32001, 8, 2, row4)},
      {"negative width", BitmapBytes(-4, 1, 8, 2, row4)},
      {"zero height", BitmapBytes(4, 0, 8, 2, row4)},
      {"rows cut short", BitmapBytes(4, 3, 8, 2, row4 + row4)},
      {"header cut short", BitmapBytes(4, 1, 8, 2, row4).substr(0, 30)},
  };
  for (const Case& c : refused) {
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(ReadLogoFile(path), nullptr) << c.what;
  }
  EXPECT_EQ(ReadLogoFile(folder.File("missing.sys")), nullptr);

  // Index 7 lies past a two-colour table: it takes colour 0; index 1 keeps its colour.
  WriteFileBytes(path, BitmapBytes(4, 1, 8, 2, std::string("\x07\x01\x00\xff", 4)));
  const auto read = ReadLogoFile(path);
  ASSERT_NE(read, nullptr);
  // Pixels take three bytes, so offsets 0, 3 and 9 begin pixels 0, 1 and 3, and offset 5 is the
  // last channel of pixel 1. Index 255 in pixel 3 falls back to colour 0 as index 7 does.
  const uint8_t* row = read->GetRow(0);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[3], 40);
  EXPECT_EQ(row[5], 42);
  EXPECT_EQ(row[9], 0);
}

TEST(LogoFile, AShortFileClaimingAHugePictureIsRefusedBeforeItsPictureIsMade) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("huge.sys");
  // The header promises 32000 rows of 32000 bytes, but only 64 bytes follow.
  WriteFileBytes(path, BitmapBytes(32000, 32000, 8, 2, std::string(64, '\x01')));
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(ReadLogoFile(path), nullptr);
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is a peak that does not fall again, so a large allocation that was filled and freed
  // would still show. The full picture would take 32000 * 32000 * 3 bytes, about 3 GB, against the
  // 64 MB allowed here.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes
}

TEST(LogoFile, CopiesOnlyWhatFitsBothPictures) {
  // Each picture is larger than the other in one direction, so both minimums matter: the shared
  // area is 320 x 10.
  CPicture wide, host;
  wide.Create(400, 10);
  host.Create(320, 400);
  const uint8_t white[3] = {255, 255, 255};
  for (int x = 0; x < 400; ++x) wide.SetPixel(x, 9, white);
  CopyPictureClipped(wide, &host);
  uint8_t pixel[3];
  // (319, 9) is the last pixel of the shared area, and row 10 is the first row below it.
  host.GetPixel(319, 9, pixel);
  EXPECT_EQ(pixel[0], 255);
  host.GetPixel(0, 10, pixel);
  EXPECT_EQ(pixel[0], 0);
}

}  // namespace
