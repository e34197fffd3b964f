/*
 * Checks both ways a bitmap is loaded: the direct reader for uncompressed 8- and 24-bit files, and
 * the codec for the rest. Most sources are converted by ImageMagick into a temporary folder, and
 * the loaded pixels are compared with that file. Variants the conversion is not asked for, such as
 * top-down rows, run-length data, short colour tables and cut files, are made by patching header
 * fields and pixel bytes. Offsets into a whole file are 14 more than those inside the info header.
 */
#include "formats/bmp_file.h"

#include <gtest/gtest.h>

#include "formats/format_test_support.h"
#include "picture/byte_order.h"

using formats_test::Convert;
using testsupport::TempFolder;

namespace {

// The pointer is valid only until the string is resized or reassigned.
uint8_t* Bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

// Turns a bottom-up BMP3 file into the equivalent top-down one (negative height, rows reversed).
std::string TopDownCopy(std::string bytes) {
  uint8_t* p = Bytes(bytes);
  const uint32_t offset = ReadLe32(p + 10);
  const int32_t width = static_cast<int32_t>(ReadLe32(p + 18)), height = static_cast<int32_t>(ReadLe32(p + 22));
  const size_t stride = ComputeDibStride(ReadLe16(p + 28), width);
  // Only whole rows are taken, padding included, so each one can be moved as a block of stride
  // bytes.
  std::string pixels = bytes.substr(offset, stride * height), flipped;
  for (int r = height - 1; r >= 0; --r) flipped += pixels.substr(stride * r, stride);
  // The sign of the height is what tells the reader that the first stored row is the top one.
  WriteLe32(p + 22, static_cast<uint32_t>(-height));
  return bytes.substr(0, offset) + flipped;
}

}  // namespace

TEST(BmpFile, DirectPathFilesLoadWithImageMagicksPixels) {
  TempFolder folder;
  // The odd width makes row padding matter: 43 pixels of 24 bits take 129 bytes, stored as 132.
  std::string source = formats_test::MakeSource(folder, 43, 27);
  struct Case {
    const char* options;
    const char* target;
    int bits;
  } cases[] = {
      {"-type TrueColor", "BMP3:true.bmp", 24},
      {"-colors 200 -type Palette -compress None", "BMP3:indexed.bmp", 8},
      {"-colors 200 -type Palette", "BMP2:core.os2", 8},   // OS/2 core header, 3-byte colour table
      {"-type TrueColor", "BMP2:core24.bmp", 24},
      {"-colors 200 -type Palette -compress None", "BMP:long.dib", 8},    // 124-byte header: the table follows it
  };
  for (const Case& c : cases) {
    std::string path = Convert(folder, source, c.options, c.target);
    CPicture picture;
    ASSERT_EQ(LoadBmpFile(path.c_str(), &picture, nullptr), 1) << c.target;
    formats_test::ExpectSamePixels(picture, path);
    EXPECT_EQ(picture.GetBitCount(), c.bits);
    EXPECT_EQ(picture.GetFilePath(), path);

    // GetBmpInfo opens and checks the file by itself, so its answers are compared both with the
    // file and with what the load stored in the picture.
    int width = 0, height = 0, bits = 0;
    char name[256] = {};
    ASSERT_EQ(GetBmpInfo(path.c_str(), &width, &height, &bits, name), 1);
    EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path)) << c.target;
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(picture.GetFormatName(), name);
  }
  // The files of the loop above are still in the folder. On the direct path the name follows the
  // extension, so one picture can be loaded again and again to check the three words.
  CPicture named;
  LoadBmpFile(folder.File("core.os2").c_str(), &named, nullptr);
  EXPECT_EQ(named.GetFormatName(), "OS2 Bitmap (OS2,BMP)");
  LoadBmpFile(folder.File("long.dib").c_str(), &named, nullptr);
  EXPECT_EQ(named.GetFormatName(), "Windows Device-Independent Bitmap (DIB)");
  LoadBmpFile(folder.File("true.bmp").c_str(), &named, nullptr);
  EXPECT_EQ(named.GetFormatName(), "Windows bitmap (BMP)");
}

TEST(BmpFile, TopDownFilesAreReadTopFirst) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 31, 17);
  // One option set for each branch of the direct pixel reader, 24-bit rows and 8-bit indices.
  for (const char* options : {"-type TrueColor", "-colors 100 -type Palette -compress None"}) {
    std::string bottomUp = Convert(folder, source, options, "BMP3:up.bmp");
    std::string topDown = folder.File("down.bmp");
    testsupport::WriteFileBytes(topDown, TopDownCopy(testsupport::ReadFileBytes(bottomUp)));
    CPicture picture;
    ASSERT_EQ(LoadBmpFile(topDown.c_str(), &picture, nullptr), 1) << options;
    // The bottom-up original serves as the reference, since both files must show the same image.
    formats_test::ExpectSamePixels(picture, bottomUp);
    int height = 0;
    ASSERT_EQ(GetBmpInfo(topDown.c_str(), nullptr, &height, nullptr, nullptr), 1);
    EXPECT_EQ(height, -17);  // reported as stored
  }
}

TEST(BmpFile, ShortColourTablesAndIndicesBeyondThemReadBlack) {
  TempFolder folder;
  // 2 x 1 pixels, 8 bits, biClrUsed 16: index 3 is a table colour, index 200 lies beyond the table.
  std::string file(14 + 40 + 16 * 4 + 4, '\0');
  uint8_t* p = Bytes(file);
  p[0] = 'B';
  p[1] = 'M';
  // The pixel data starts at 14 + 40 + 64 = 118, right behind the sixteen 4-byte colours.
  WriteLe32(p + 10, 14 + 40 + 16 * 4);
  WriteLe32(p + 14, 40);
  WriteLe32(p + 18, 2);
  WriteLe32(p + 22, 1);
  WriteLe16(p + 26, 1);
  WriteLe16(p + 28, 8);
  WriteLe32(p + 46, 16);
  // Entry i becomes the grey 10 * i + 5, so no table colour is black and a black result can only
  // come from outside the table.
  for (int i = 0; i < 16; ++i) p[54 + 4 * i] = p[54 + 4 * i + 1] = p[54 + 4 * i + 2] = static_cast<uint8_t>(10 * i + 5);
  p[118] = 3;
  p[119] = 200;
  std::string path = folder.File("short.bmp");
  testsupport::WriteFileBytes(path, file);
  CPicture picture;
  ASSERT_EQ(LoadBmpFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetPaletteCount(), 256);
  // Entry 16 is the first one the file does not supply; the palette is filled up to 256 with
  // black.
  EXPECT_EQ(picture.GetPalette()[3 * 16], 0);
  // Index 3 gives 10 * 3 + 5 = 35. Byte 3 of the row begins the second pixel, whose index 200 has
  // no colour.
  EXPECT_EQ(picture.GetRow(0)[0], 35);
  EXPECT_EQ(picture.GetRow(0)[3], 0);

  // A header without any pixel data stores no row; a cancel stops the load.
  testsupport::WriteFileBytes(path, file.substr(0, 118));
  // The file now ends exactly where its pixel data should begin, which the direct path refuses
  // before it creates a picture.
  EXPECT_EQ(LoadBmpFile(path.c_str(), &picture, nullptr), 0);
  testsupport::WriteFileBytes(path, file);
  EXPECT_EQ(LoadBmpFile(path.c_str(), &picture, &formats_test::kCancellingProgress), 0);
}

TEST(BmpFile, RefusesFilesWithoutAFileHeaderOrWithImpossibleSizes) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 8, 8);
  std::string path = Convert(folder, source, "-type TrueColor", "BMP3:sizes.bmp");
  std::string bytes = testsupport::ReadFileBytes(path);
  CPicture picture;

  std::string bare = folder.File("bare.bmp");
  // Dropping the 14 bytes leaves the info header first. ReadDibHeader could parse that, but the
  // loader insists on the letters BM.
  testsupport::WriteFileBytes(bare, bytes.substr(14));
  EXPECT_EQ(LoadBmpFile(bare.c_str(), &picture, nullptr), 0);
  EXPECT_EQ(GetBmpInfo(bare.c_str(), nullptr, nullptr, nullptr, nullptr), 0);

  // Zero, a side beyond the picture limit, and a value that turns negative when read as a signed
  // number.
  for (uint32_t width : {0u, 70000u, 0x80000000u}) {
    std::string wide = bytes;
    WriteLe32(Bytes(wide) + 18, width);
    testsupport::WriteFileBytes(path, wide);
    EXPECT_EQ(LoadBmpFile(path.c_str(), &picture, nullptr), 0) << width;
  }

  // A file cut inside its pixel rows keeps the rows it holds.
  testsupport::WriteFileBytes(path, bytes.substr(0, 54 + 3 * 24));
  ASSERT_EQ(LoadBmpFile(path.c_str(), &picture, nullptr), 1);
}

// Run-length codes a BMP3 file of 4 or 8 bits with runs of equal indices that never pass a row's end.
std::string RunLengthCopy(std::string bytes) {
  uint8_t* p = Bytes(bytes);
  const uint32_t offset = ReadLe32(p + 10);
  const int width = static_cast<int>(ReadLe32(p + 18)), height = static_cast<int>(ReadLe32(p + 22));
  const int bits = ReadLe16(p + 28);
  const size_t stride = ComputeDibStride(bits, width);
  std::string coded;
  for (int r = 0; r < height; ++r) {
    const uint8_t* row = p + offset + stride * r;
    // With 4 bits, the even pixel sits in the high half of the byte and the odd one in the low
    // half.
    auto index = [&](int x) { return bits == 8 ? row[x] : (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4); };
    for (int x = 0; x < width;) {
      int n = 1;
      while (x + n < width && n < 255 && index(x + n) == index(x)) ++n;
      // The count is a single byte, hence the limit of 255 above; a longer run simply continues as
      // another pair.
      coded += static_cast<char>(n);
      // A 4-bit run alternates between the two halves of its byte, so the index goes into both: 5
      // * 17 is 0x55.
      coded += static_cast<char>(bits == 8 ? index(x) : index(x) * 17);
      x += n;
    }
    // A zero count introduces an escape: 0 0 ends a row and 0 1 ends the bitmap. The explicit
    // length is needed because the text starts with a zero byte.
    coded += r + 1 < height ? std::string(2, '\0') : std::string("\0\1", 2);
  }
  // Compression 1 marks 8-bit and 2 marks 4-bit run-length data. Any value but 0 also takes an
  // 8-bit file off the direct path.
  WriteLe32(p + 30, bits == 8 ? 1 : 2);
  WriteLe32(p + 34, static_cast<uint32_t>(coded.size()));
  std::string file = bytes.substr(0, offset) + coded;
  // The total length is known only after joining, and p still points into the old string, so the
  // new one is patched through a fresh pointer.
  WriteLe32(Bytes(file) + 2, static_cast<uint32_t>(file.size()));
  return file;
}

TEST(BmpFile, CodecPathFilesLoadWithImageMagicksPixelsAndKeepTheirPalette) {
  TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 37, 19);
  // The 1- and 4-bit files reach the codec by their depth, the 8-bit ones by their compression.
  // The names show that a DIB extension outranks run-length data, which in turn outranks BMP.
  struct Case {
    const char* options;
    const char* target;
    bool runLength;
    int paletteCount;
    const char* name;
  } cases[] = {
      {"-colors 2 -type Palette -compress None", "BMP3:one.bmp", false, 2, "Windows bitmap (BMP)"},
      {"-colors 16 -type Palette -compress None", "BMP3:four.bmp", false, 16, "Windows bitmap (BMP)"},
      {"-colors 200 -type Palette -compress None", "BMP3:rle8.bmp", true, 256, "Windows compressed bitmap (RLE)"},
      {"-colors 16 -type Palette -compress None", "BMP3:rle4.rle", true, 16, "Windows compressed bitmap (RLE)"},
      {"-colors 200 -type Palette -compress None", "BMP3:rle8.dib", true, 256,
       "Windows Device-Independent Bitmap (DIB)"},
  };
  for (const Case& c : cases) {
    std::string path = Convert(folder, source, c.options, c.target);
    // The file is rewritten in place, so ImageMagick decodes the same run-length data when the
    // pixels are compared.
    if (c.runLength) testsupport::WriteFileBytes(path, RunLengthCopy(testsupport::ReadFileBytes(path)));
    CPicture picture;
    ASSERT_EQ(LoadBmpFile(path.c_str(), &picture, nullptr), 1) << c.target;
    formats_test::ExpectSamePixels(picture, path);
    EXPECT_EQ(picture.GetPaletteCount(), c.paletteCount) << c.target;
    EXPECT_EQ(picture.GetFormatName(), c.name);
    char name[256] = {};
    int width = 0, height = 0;
    ASSERT_EQ(GetBmpInfo(path.c_str(), &width, &height, nullptr, name), 1);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(std::make_pair(width, height), testsupport::IdentifySize(path)) << c.target;
  }
  // A cancel on the codec path ends the load with 0.
  CPicture picture;
  EXPECT_EQ(LoadBmpFile(folder.File("rle8.bmp").c_str(), &picture, &formats_test::kCancellingProgress), 0);
  // 16-bit bitmaps are not decoded.
  std::string sixteen = Convert(folder, source, "-define bmp:subtype=RGB565", "BMP3:sixteen.bmp");
  // Sixteen bits fail the direct path's test, so this refusal comes from the codec path.
  EXPECT_EQ(LoadBmpFile(sixteen.c_str(), &picture, nullptr), 0);
}
