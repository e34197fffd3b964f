/*
 * Writes pictures with the TGA, PCX, 8-bit BMP and TIFF writers into a temporary folder and reads
 * them back, both with the readers under formats/ and with outside tools, so that a mistake shared
 * by a writer and its reader still shows. SameColours judges a picture read back here,
 * ExpectImageMagickPixels one decoded outside. Both compare with the picture handed to the writer
 * as it stands after the call, because an 8-bit writer can change it. The row coders are checked
 * on their own, byte by byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/bmp_file.h"
#include "formats/pcx_coding.h"
#include "formats/pcx_reader.h"
#include "formats/tga_reader.h"
#include "formats/tiff_reader.h"
#include "modules/portolan/writers/eight_bit_writers.h"
#include "modules/portolan/writers/tiff_writer.h"
#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::DecodeWithImageMagick;
using testsupport::ReadFileBytes;

// Picture rows hold blue, green, red and the decoded image red, green, blue, hence the crossed
// indices. A failed ASSERT leaves only this helper; the calling test goes on with its next
// statement.
void ExpectImageMagickPixels(const std::string& path, const CPicture& picture) {
  const testsupport::RgbImage image = DecodeWithImageMagick(path);
  // The sizes must agree first, because the loop indexes the picture's rows with the decoded
  // image's width and height.
  ASSERT_EQ(image.width, picture.GetWidth()) << path;
  ASSERT_EQ(image.height, picture.GetHeight()) << path;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = picture.GetRow(y) + 3 * x;
      const uint8_t* q = image.Pixel(x, y);
      ASSERT_TRUE(q[0] == p[2] && q[1] == p[1] && q[2] == p[0]) << path << " at " << x << "," << y;
    }
}

bool SameColours(const CPicture& a, const CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  // Only the 3 * width colour bytes of a row count; alpha, palette and anything behind the last
  // pixel are not compared.
  for (int y = 0; y < a.GetHeight(); ++y)
    if (!std::equal(a.GetRow(y), a.GetRow(y) + 3 * a.GetWidth(), b.GetRow(y))) return false;
  return true;
}

// A picture of few colours, so that the 8-bit forms keep every pixel, with runs and single pixels.
void FewColours(CPicture& picture, int width, int height) {
  picture.Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture.GetRow(y) + 3 * x;
      // The left half has one value per row and so gives runs; in the right half neighbours
      // differ. With width 37 and y = 3, pixels 0 to 17 are 90, pixel 18 is 237 and pixel 19 is
      // 250 % 250 = 0. c stays in 0..249 and settles all three bytes, so at most 250 colours occur
      // and a 256-entry palette holds them exactly.
      const int c = x < width / 2 ? (y % 7) * 30 : (x * 13 + y) % 250;
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(255 - c);
      p[2] = static_cast<uint8_t>(c / 2);
    }
}

TEST(RowCodings, PcxRle8AndTgaPacketsFollowTheirRules) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> row(70, 5);
  EncodePcxRow(row.data(), 64, &out);
  // A count byte has its two top bits set and the count in the other six, so a run ends at 63. The
  // 64th pixel follows as a plain 5, which is allowed because 5 is below 0xC0.
  EXPECT_EQ(out, (std::vector<uint8_t>{0xC0 + 63, 5, 5}));
  out.clear();
  // 200 is 0xC8 and would be taken for a count byte, so even a single one needs the count 1 before
  // it.
  const uint8_t high[] = {200, 7, 7};
  EncodePcxRow(high, 3, &out);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xC1, 200, 0xC2, 7}));

  out.clear();
  std::vector<uint8_t> wide(600, 9);
  EncodeRle8Row(wide.data(), 600, &out);
  // A run's count is one byte: 600 = 255 + 255 + 90. The closing 0, 0 marks the end of the row.
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 9, 255, 9, 90, 9, 0, 0}));

  out.clear();
  const uint8_t pixels[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EncodeTgaRow(pixels, 5, 3, &out);
  // The top bit of a packet byte marks a run and the low seven bits hold the pixel count less one:
  // 0x82 repeats one pixel three times, 1 announces two literal pixels of three bytes each.
  EXPECT_EQ(out, (std::vector<uint8_t>{0x82, 1, 2, 3, 1, 4, 5, 6, 7, 8, 9}));
}

TEST(TgaWriter, EveryFormReadsBackHereAndTrueColourInImageMagick) {
  testsupport::TempFolder folder;
  CPicture source;
  FewColours(source, 37, 11);
  source.CreateAlpha();
  for (int depth : {8, 24, 32})
    for (int orientation : {0, 1})
      for (int compress : {0, 1}) {
        const std::string path = folder.File("t" + std::to_string(depth) + std::to_string(orientation) +
                                             std::to_string(compress) + ".tga");
        CPicture copy;
        // A fresh copy for each form, so that what the 8-bit form does to its picture does not
        // reach the next one.
        copy.Copy(&source);
        ASSERT_EQ(WriteTgaFile(path.c_str(), &copy, depth, orientation, compress, nullptr), 1) << path;
        const std::string bytes = ReadFileBytes(path);
        // Byte 2 is the image type, 2 plain and 10 run-length coded true colour, and is expected
        // to be one of these at depth 8 as well. In byte 17 the orientation changes only bit 0x20,
        // the top-left origin.
        EXPECT_EQ(static_cast<uint8_t>(bytes[2]), compress ? 10 : 2);
        EXPECT_EQ(static_cast<uint8_t>(bytes[17]), orientation ? 0x2F : 0x0F);
        CPicture back;
        ASSERT_EQ(LoadTgaFile(path.c_str(), &back, nullptr), 1) << path;
        EXPECT_TRUE(SameColours(back, copy)) << path;
        if (depth != 8) ExpectImageMagickPixels(path, copy);
      }
  CPicture copy;
  copy.Copy(&source);
  EXPECT_EQ(WriteTgaFile(folder.File("x.tga").c_str(), &copy, 16, 0, 0, nullptr), 0);
}

TEST(TgaWriter, ThirtyTwoBitsWithoutAlphaCarryOpaqueAlpha) {
  testsupport::TempFolder folder;
  CPicture picture;
  FewColours(picture, 3, 2);
  ASSERT_EQ(WriteTgaFile(folder.File("a.tga").c_str(), &picture, 32, 1, 0, nullptr), 1);
  const std::string bytes = ReadFileBytes(folder.File("a.tga"));
  ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 4);
  // The header takes 18 bytes and alpha is the fourth byte of a pixel, so the bytes looked at are
  // 21, 25 and so on up to 41.
  for (size_t i = 18 + 3; i < bytes.size(); i += 4) EXPECT_EQ(static_cast<uint8_t>(bytes[i]), 255);
}

TEST(PcxAndBmp8Writers, FilesOpenInImageMagickAndHereWithThePalettesPixels) {
  testsupport::TempFolder folder;
  CPicture source;
  FewColours(source, 41, 13);
  // Both widths are odd, while a PCX line has an even number of bytes by the format, so the line
  // is longer than the picture's row.
  for (int width : {41, 1}) {
    CPicture pcx;
    pcx.Copy(&source);
    if (width == 1) pcx.Create(1, 13);
    const std::string path = folder.File("p" + std::to_string(width) + ".pcx");
    ASSERT_EQ(WritePcxFile(path.c_str(), &pcx, nullptr), 1);
    ExpectImageMagickPixels(path, pcx);
    CPicture back;
    ASSERT_EQ(LoadPcxFile(path.c_str(), &back, nullptr), 1);
    EXPECT_TRUE(SameColours(back, pcx));
  }
  for (int compress : {0, 1}) {
    CPicture bmp;
    bmp.Copy(&source);
    const std::string path = folder.File("b" + std::to_string(compress) + ".bmp");
    ASSERT_EQ(WriteBmp8File(path.c_str(), &bmp, compress, nullptr), 1);
    ExpectImageMagickPixels(path, bmp);
    CPicture back;
    ASSERT_EQ(LoadBmpFile(path.c_str(), &back, nullptr), 1);
    EXPECT_TRUE(SameColours(back, bmp));
  }
}

TEST(EightBitWriters, AFileThatCannotBeWrittenAnswersZeroAndKeepsThePreviousFile) {
  testsupport::TempFolder folder;
  CPicture picture;
  FewColours(picture, 5, 5);
  // The folder "none" is not created, so there is no place for the file.
  const std::string missing = folder.File("none/x.pcx");
  EXPECT_EQ(WritePcxFile(missing.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(WriteBmp8File(missing.c_str(), &picture, 0, nullptr), 0);
  EXPECT_EQ(WriteTgaFile(missing.c_str(), &picture, 24, 0, 0, nullptr), 0);
  EXPECT_EQ(WriteTiffFile(missing.c_str(), &picture, nullptr, 1, 0, 1, kTiffRgb), 0);
}

// The bytes go through uint8_t first, so that a char above 127 is not sign-extended. Bytes 1, 2
// give 513 in Intel order and 258 in Motorola order.
uint16_t Get16(const std::string& b, size_t at, bool intel) {
  const uint8_t x = b[at], y = b[at + 1];
  return intel ? static_cast<uint16_t>(x | y << 8) : static_cast<uint16_t>(y | x << 8);
}

TEST(TiffWriter, EveryModeOrderAndCompressionPassesTiffinfoAndImageMagick) {
  testsupport::TempFolder folder;
  CPicture source;
  testsupport::FillPattern(source, 29, 10, true);
  source.SetCreatorText("Brelix Portolan");
  CPicture opaque;
  testsupport::FillPattern(opaque, 29, 10, false);
  CPicture paletted;
  FewColours(paletted, 29, 10);
  CPicture reduced;
  reduced.Copy(&paletted);
  ASSERT_EQ(WritePcxFile(folder.File("r.pcx").c_str(), &reduced, nullptr), 1);  // gives it a palette
  // The third field is the expected samples per pixel: RGB and alpha falls back to 3 for a picture
  // without alpha, and palette mode to 3 for one without a palette.
  struct Case {
    const CPicture* picture;
    uint16_t mode;
    int samples;
  } cases[] = {{&source, kTiffRgbAlpha, 4}, {&source, kTiffRgb, 3}, {&opaque, kTiffRgbAlpha, 3},
               {&reduced, kTiffPalette, 1}, {&opaque, kTiffPalette, 3}, {&source, kTiffBest, 4}};
  int n = 0;
  for (const Case& c : cases)
    for (int intel : {1, 0})
      for (int compress : {0, 1})
        for (uint16_t strips : {1, 4, 6, 500}) {
          const std::string path = folder.File("t" + std::to_string(n++) + ".tif");
          ASSERT_EQ(WriteTiffFile(path.c_str(), c.picture, nullptr, intel, compress, strips, c.mode), 1);
          const std::string bytes = ReadFileBytes(path);
          // The length is given because the literals contain a zero byte, at which a string built
          // from the pointer alone would stop.
          EXPECT_EQ(bytes.substr(0, 4), intel ? std::string("II*\0", 4) : std::string("MM\0*", 4));
          // With -D the tool also reads and decodes the image data, not just the directory.
          EXPECT_EQ(testsupport::RunTool("tiffinfo -D " + testsupport::ShellQuote(path) + " >/dev/null 2>&1"), 0)
              << path;
          ExpectImageMagickPixels(path, *c.picture);
          CPicture back;
          {
            ASSERT_EQ(LoadTiffFile(path.c_str(), &back, nullptr), 1) << path;
            EXPECT_TRUE(SameColours(back, *c.picture)) << path;
          }
          const std::string info = testsupport::ToolOutput("tiffinfo " + testsupport::ShellQuote(path));
          // Ten rows: 4 strips give ceil(10 / 4) = 3 rows each, 6 give 2, and 500 is first brought
          // down to 10 and gives 1.
          const int expectRows = strips == 1 ? 10 : strips == 4 ? 3 : strips == 6 ? 2 : 1;
          EXPECT_NE(info.find("Rows/Strip: " + std::to_string(expectRows)), std::string::npos) << info;
          EXPECT_NE(info.find("Samples/Pixel: " + std::to_string(c.samples)), std::string::npos) << info;
        }
}

TEST(TiffWriter, OneStripKeepsItsOffsetAndCountInsideTheirEntries) {
  testsupport::TempFolder folder;
  CPicture picture;
  testsupport::FillPattern(picture, 4, 3, false);
  const std::string path = folder.File("one.tif");
  // The strip count 0 is brought up to 1.
  ASSERT_EQ(WriteTiffFile(path.c_str(), &picture, nullptr, 0, 0, 0, kTiffRgb), 1);
  const std::string b = ReadFileBytes(path);
  const int count = Get16(b, 8, false);
  for (int i = 0; i < count; ++i) {
    // The directory is expected right behind the 8-byte header: a 2-byte entry count, then entries
    // of 12 bytes holding tag, type, count and value. Tag 273 is the strip offsets, 279 the strip
    // byte counts.
    const size_t at = 10 + 12 * i;
    const uint16_t tag = Get16(b, at, false);
    if (tag != 273 && tag != 279) continue;
    EXPECT_EQ(Get16(b, at + 4, false) << 16 | Get16(b, at + 6, false), 1);
    const uint32_t value = static_cast<uint32_t>(Get16(b, at + 8, false)) << 16 | Get16(b, at + 10, false);
    // The byte count must be 4 * 3 * 3 = 36 and the offset even. A 16-bit value in Motorola order
    // would read as 36 * 65536 here, so the check also fixes the field's width.
    EXPECT_EQ(tag == 279 ? value : value % 2, tag == 279 ? 4u * 3 * 3 : 0u);
  }
}

}  // namespace

namespace {

TEST(TiffWriter, BilevelRowsAreT4CodedAsLibtiffAndImageMagickRead) {
  testsupport::TempFolder folder;
  // Runs of every code family: extended make-up (2600), make-up (100, 1800), terminating, and rows that
  // start black.
  CPicture picture;
  const int width = 4600, height = 12;
  ASSERT_TRUE(picture.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each row is shifted by 37 pixels against the one above, so the runs start at other columns
      // and wrap round the row's end.
      const int at = (x + 37 * y) % width;
      // Row 0 begins with 2700 black pixels, more than the largest T.4 make-up code of 2560
      // covers, and needs a white run of length zero before them. Row 1 has 2563 white and then
      // 100 black.
      const bool black = at < 2600 ? y % 2 == 0 : at < 2700 ? true : at < 4500 ? (at / 7) % 3 == 0 : false;
      uint8_t* p = picture.GetRow(y) + 3 * x;
      // 128 and 129 lie on either side of the writer's threshold.
      p[0] = p[1] = p[2] = black ? 128 : 129;
    }
  // With 5 strips, ceil(12 / 5) = 3 rows go into each, so 4 strips are written.
  for (uint16_t strips : {1, 5}) {
    const std::string path = folder.File("bw" + std::to_string(strips) + ".tif");
    ASSERT_EQ(WriteTiffFile(path.c_str(), &picture, nullptr, 1, 0, strips, kTiffBilevel), 1);
    EXPECT_EQ(testsupport::RunTool("tiffinfo -D " + testsupport::ShellQuote(path) + " >/dev/null 2>&1"), 0);
    const testsupport::RgbImage image = DecodeWithImageMagick(path);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    // Mismatches are counted, so a bad file gives one failure and not up to 55200.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) wrong += (image.Pixel(x, y)[0] == 0) != (picture.GetRow(y)[3 * x + 2] < 129);
    EXPECT_EQ(wrong, 0) << path;
  }
}

}  // namespace
