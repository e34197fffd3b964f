/*
 * Builds small bitmaps in memory, decodes them with BmpReader and checks pixels, stored row counts
 * and the kind of error. A test fills in a BmpSpec, Bmp turns it into file bytes, Decode runs the
 * reader and names the exception caught, and BottomRow turns decoded greys back into colour
 * indices. The conformance test instead takes files made by ImageMagick and compares the decoded
 * pixels with a reference rendering.
 */
#include "formats/bmp_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "formats/codec_test_support.h"
#include "formats/graphics_exceptions.h"
#include "testsupport/temp_folder.h"

namespace bmp_reader_tests {

using namespace codec_tests;

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as the reader's Le16 expects: 0x1234 becomes 0x34, 0x12. Bits above the
// sixteenth are dropped.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Nothing checks that the fields agree with each other, which is what lets a test describe a
// damaged file by changing one of them.
struct BmpSpec {
  int32_t width = 2, height = 2;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  uint32_t headerSize = 40;
  Bytes table;   // colour table bytes as stored
  Bytes pixels;  // pixel data as stored
  int64_t offset = -1;  // -1: right after the table
};

Bytes Bmp(const BmpSpec& s) {
  Bytes b = {'B', 'M'};
  // With a 40-byte header and 16 four-byte entries the pixels start at 14 + 40 + 64 = 118.
  const uint32_t offset = s.offset >= 0 ? uint32_t(s.offset) : uint32_t(14 + s.headerSize + s.table.size());
  Put32(b, offset + uint32_t(s.pixels.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, s.headerSize);
  // The short header has no place for compression or a colour count, so those fields of the spec
  // have no effect here.
  if (s.headerSize == 12) {
    Put16(b, uint32_t(s.width));
    Put16(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, s.bits);
  } else {
    Put32(b, uint32_t(s.width));
    // A negative height is written in two's complement, which the reader takes back as a signed
    // number meaning top-down rows.
    Put32(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, s.bits);
    Put32(b, s.compression);
    Put32(b, uint32_t(s.pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, s.colorsUsed);
    Put32(b, 0);
  }
  b.insert(b.end(), s.table.begin(), s.table.end());
  // Fills the gap up to the pixel offset. An offset smaller than what is already written adds
  // nothing, so the header then points into the table.
  while (b.size() < offset)
    b.push_back(0xEE);
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

Bytes GreyTable(int entries, int bytesPerEntry = 4) {
  Bytes t;
  for (int i = 0; i < entries; ++i) {
    // Entry i is blue 16i, green 16i + 1, red 16i + 2, so mixed-up channels would show. The value
    // wraps at 256: entry 16 repeats entry 0, and only indices 0 to 15 can be told from the
    // colour.
    const uint8_t v = uint8_t(i * 16);
    t.insert(t.end(), {v, uint8_t(v + 1), uint8_t(v + 2)});
    if (bytesPerEntry == 4)
      t.push_back(0);
  }
  return t;
}

// Decodes; answers the error's kind ("" when none).
std::string Decode(const Bytes& file, CodecBitmap& bitmap, BmpReader& reader) {
  std::istringstream input(std::string(file.begin(), file.end()));
  // Exceptions of other types, such as EGraphicsAbort, pass through to the caller.
  try {
    reader.ReadImage(input, bitmap);
    return "";
  } catch (const EBmpNotABmpFile&) {
    return "not a BMP";
  } catch (const EBmpCorruptFile&) {
    return "corrupt";
  } catch (const EBmpFileReadError&) {
    return "read error";
  } catch (const EBmpNotSupported&) {
    return "not supported";
  }
}

Bytes BottomRow(const CodecBitmap& bitmap, uint32_t pixels) {
  Bytes row;
  for (uint32_t x = 0; x < pixels; ++x) {
    uint8_t r, g, b;
    bitmap.GetPixel(bitmap.Height() - 1, x, r, g, b);
    // Index 9 has red 9 * 16 + 2 = 146, and (146 - 2) / 16 gives 9 again.
    row.push_back(uint8_t((r - 2) / 16));  // the grey table's index
  }
  return row;
}

}  // namespace

TEST(BmpReaderConformanceTest, ImageMagickBitmapsDecodeToItsPixels) {
  testsupport::TempFolder folder;
  const std::string source = WriteTestPicture(folder.Path().string(), 45, 31);
  struct Case {
    const char* name;
    std::string options;
    uint32_t headerSize, bits, compression;
  } cases[] = {
      {"1 bit", "-colors 2 -type Palette BMP3:", 40, 1, 0},
      {"4 bits", "-colors 16 -type Palette BMP3:", 40, 4, 0},
      {"8 bits", "-colors 200 -type Palette -compress None BMP3:", 40, 8, 0},
      {"24 bits", "-type TrueColor BMP3:", 40, 24, 0},
      {"RLE8", "-colors 200 -type Palette -compress RLE BMP3:", 40, 8, 1},
      {"OS/2 4 bits", "-colors 16 -type Palette BMP2:", 12, 4, 0},
      {"OS/2 8 bits", "-colors 200 -type Palette BMP2:", 12, 8, 0},
      {"OS/2 24 bits", "-type TrueColor BMP2:", 12, 24, 0},
  };
  const std::string bmp = folder.File("case.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The options end in the output format's prefix, so the quoted path must follow them without a
    // space.
    ASSERT_TRUE(Tool("convert " + source + " " + c.options + "'" + bmp + "'"));
    const Bytes file = ReadBytes(bmp);
    // 54 is the 14-byte file header plus the 40-byte one, so the bytes looked at below exist.
    // Those checks make sure that the tool wrote the variant the case names, since otherwise a
    // case could pass on another layout.
    ASSERT_GT(file.size(), 54u);
    ASSERT_EQ(file[14], c.headerSize);
    // The bit count lies 14 bytes into the 40-byte header and 10 into the 12-byte one, hence 28
    // and 24 from the file's start.
    ASSERT_EQ(file[c.headerSize == 40 ? 28 : 24], c.bits);
    if (c.headerSize == 40) {
      ASSERT_EQ(file[30], c.compression);
    }
    CodecBitmap bitmap;
    BmpReader reader;
    ASSERT_EQ(Decode(file, bitmap, reader), "");
    EXPECT_EQ(reader.RowsStored(), 31u);
    EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(bmp, folder.Path().string())), 0);
  }

  // ImageMagick does not write RLE4; it reads this one, and must see what we see.
  BmpSpec rle4;
  rle4.width = 7, rle4.height = 3, rle4.bits = 4, rle4.compression = 2, rle4.table = GreyTable(16);
  // The bottom row is 1 2 1 2 1 then 3 4. The middle row has five literal indices in three bytes
  // and a pad byte, a delta over one column, and a run of one pixel that uses only the high half
  // of 0xAB. The top row has no codes.
  rle4.pixels = {5, 0x12, 2, 0x34, 0, 0, 0, 5, 0x56, 0x78, 0x90, 0, 0, 2, 1, 0, 1, 0xAB, 0, 0, 0, 0, 0, 1};
  WriteBytes(bmp, Bmp(rle4));
  CodecBitmap bitmap;
  BmpReader reader;
  ASSERT_EQ(Decode(Bmp(rle4), bitmap, reader), "");
  EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(bmp, folder.Path().string())), 0);
}

TEST(BmpReaderTest, LayoutsAndColourTables) {
  CodecBitmap bitmap;
  {
    BmpSpec s;
    s.width = 1, s.height = 1, s.pixels = {1, 2, 3, 0};
    BmpReader reader;
    ASSERT_EQ(Decode(Bmp(s), bitmap, reader), "");
    EXPECT_EQ(bitmap.Pixels()[0], 1);
    EXPECT_EQ(bitmap.Pixels()[2], 3);
  }
  // A count of 0 stands for the full table, 1 << 4 = 16 entries; 5 is taken as it is, and the
  // pixels then start 44 bytes earlier.
  for (uint32_t used : {0u, 5u}) {
    BmpSpec s;
    s.width = 8, s.height = 1, s.bits = 4, s.colorsUsed = used, s.table = GreyTable(used ? 5 : 16);
    s.pixels = {0x01, 0x23, 0x40, 0x00};
    BmpReader reader;
    ASSERT_EQ(Decode(Bmp(s), bitmap, reader), "");
    EXPECT_EQ(bitmap.ColorCount(), used ? 5u : 16u);
    EXPECT_EQ(BottomRow(bitmap, 5), (Bytes{0, 1, 2, 3, 4}));
  }
  {
    BmpSpec s;  // OS/2: 12-byte header, three-byte entries, data at 74
    // Three 4-bit pixels take two bytes, high half first, and two more bytes pad the row to four.
    s.headerSize = 12, s.width = 3, s.height = 1, s.bits = 4, s.table = GreyTable(16, 3), s.pixels = {0x9A, 0xB0, 0, 0};
    BmpReader reader;
    ASSERT_EQ(Decode(Bmp(s), bitmap, reader), "");
    EXPECT_EQ(BottomRow(bitmap, 3), (Bytes{9, 10, 11}));
  }
  {
    BmpSpec s;  // 24 bits with a two-entry table before the pixels
    // The reader must step over these 8 table bytes though 24-bit pixels have no use for them.
    s.width = 1, s.height = 1, s.colorsUsed = 2, s.table = GreyTable(2), s.pixels = {7, 8, 9, 0};
    BmpReader reader;
    ASSERT_EQ(Decode(Bmp(s), bitmap, reader), "");
    EXPECT_EQ(bitmap.Pixels()[0], 7);
  }
  {
    BmpSpec s;  // rows stored top-down
    s.width = 1, s.height = -2, s.bits = 8, s.table = GreyTable(256), s.pixels = {1, 0, 0, 0, 2, 0, 0, 0};
    BmpReader reader;
    ASSERT_EQ(Decode(Bmp(s), bitmap, reader), "");
    EXPECT_EQ(bitmap.Row(0)[0], 1);
    EXPECT_EQ(bitmap.Row(1)[0], 2);
  }
}

TEST(BmpReaderTest, RunLengthCodes) {
  CodecBitmap bitmap;
  BmpSpec rle8;
  rle8.width = 5, rle8.height = 2, rle8.bits = 8, rle8.compression = 1, rle8.colorsUsed = 16, rle8.table = GreyTable(16);
  rle8.pixels = {3, 7, 0, 0, 0, 1};
  // One reader and one bitmap serve all the decodes below; ReadImage resets its row records at the
  // start of each.
  BmpReader reader;
  ASSERT_EQ(Decode(Bmp(rle8), bitmap, reader), "");
  EXPECT_EQ(BottomRow(bitmap, 5), (Bytes{7, 7, 7, 0, 0}));
  EXPECT_EQ(bitmap.Row(0)[0], 0);

  BmpSpec rle4;
  rle4.width = 6, rle4.height = 1, rle4.bits = 4, rle4.compression = 2, rle4.table = GreyTable(16);
  rle4.pixels = {5, 0x12, 0, 1};
  ASSERT_EQ(Decode(Bmp(rle4), bitmap, reader), "");
  EXPECT_EQ(BottomRow(bitmap, 5), (Bytes{1, 2, 1, 2, 1}));

  // A run may cover the padding of its row (up to 8 pixels for 5 columns); those pixels are dropped.
  rle8.pixels = {8, 3, 0, 0, 2, 4, 0, 1};
  ASSERT_EQ(Decode(Bmp(rle8), bitmap, reader), "");
  EXPECT_EQ(BottomRow(bitmap, 5), (Bytes{3, 3, 3, 3, 3}));
  EXPECT_EQ(bitmap.Row(0)[1], 4);

  // In the first three no run has a valid place, so the reader refuses them while measuring the
  // codes. The last has a valid run but its data ends without the end-of-bitmap code.
  struct Case {
    const char* name;
    Bytes codes;
  } bad[] = {
      {"run past the row's padding", {9, 1, 0, 1}},
      {"literal past the row's padding", {0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}},
      {"delta above the top, then a run", {0, 2, 0, 3, 1, 1, 0, 1}},
      {"no end of bitmap", {2, 1, 0, 0}},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    rle8.pixels = c.codes;
    EXPECT_EQ(Decode(Bmp(rle8), bitmap, reader), "corrupt");
  }
}

TEST(BmpReaderTest, RefusedFiles) {
  struct Case {
    const char* name;
    BmpSpec spec;
    std::string error;
  };
  std::vector<Case> cases;
  auto with = [](auto change) {
    BmpSpec s;
    // The default 2 x 2 picture needs 6 + 2 + 6 = 14 bytes, so 16 suffice and the error comes from
    // the changed field.
    s.pixels = Bytes(16, 0);
    change(s);
    return s;
  };
  cases.push_back({"16 bits", with([](BmpSpec& s) { s.bits = 16; }), "not supported"});
  cases.push_back({"32 bits", with([](BmpSpec& s) { s.bits = 32; }), "not supported"});
  cases.push_back({"8 bits with RLE4", with([](BmpSpec& s) { s.bits = 8, s.compression = 2, s.table = GreyTable(256); }), "not supported"});
  cases.push_back({"header of 64 bytes", with([](BmpSpec& s) { s.headerSize = 64; }), "corrupt"});
  cases.push_back({"more colours than 8 bits hold", with([](BmpSpec& s) { s.bits = 8, s.colorsUsed = 300, s.table = GreyTable(300); }), "corrupt"});
  // The table ends at 14 + 40 + 1024 = 1078, far beyond 100.
  cases.push_back({"table past the pixel offset", with([](BmpSpec& s) { s.bits = 8, s.table = GreyTable(256), s.offset = 100; }), "corrupt"});
  cases.push_back({"zero width", with([](BmpSpec& s) { s.width = 0; }), "corrupt"});
  cases.push_back({"width above 32000", with([](BmpSpec& s) { s.width = 32001; }), "corrupt"});
  cases.push_back({"short 8-bit rows", with([](BmpSpec& s) { s.bits = 8, s.table = GreyTable(256), s.width = 40, s.height = 3, s.pixels = Bytes(60, 0); }), "read error"});
  // A row is 30 bytes and 2 of padding, so 40 bytes hold one row and 8 bytes of the next.
  cases.push_back({"short 24-bit rows", with([](BmpSpec& s) { s.width = 10, s.height = 3, s.pixels = Bytes(40, 0); }), "read error"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecBitmap bitmap;
    BmpReader reader;
    EXPECT_EQ(Decode(Bmp(c.spec), bitmap, reader), c.error);
    if (c.error == "read error") {
      // Needs the reader to get past its size check, make the bitmap and fail only on the second
      // row.
      EXPECT_EQ(reader.RowsStored(), 1u) << "the first full row was kept";
    }
  }
  CodecBitmap bitmap;
  BmpReader reader;
  // All 14 header bytes are given because the reader checks the length before the signature.
  EXPECT_EQ(Decode({'B', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, bitmap, reader), "not a BMP");
  EXPECT_EQ(Decode({'B', 'M', 0, 0}, bitmap, reader), "read error");
}

namespace {
void CancelAlways(int, int, int* cancel) { *cancel = 1; }
}  // namespace

TEST(BmpReaderTest, CancelThrowsAbort) {
  BmpSpec s;
  s.width = 1, s.height = 1, s.pixels = {1, 2, 3, 0};
  const Bytes file = Bmp(s);
  std::istringstream input(std::string(file.begin(), file.end()));
  CodecBitmap bitmap;
  BmpReader reader;
  reader.progress = CancelAlways;
  EXPECT_THROW(reader.ReadImage(input, bitmap), EGraphicsAbort);
  // Progress is reported before row 0 is read, so a cancel there leaves no row stored.
  EXPECT_EQ(reader.RowsStored(), 0u);
}

}  // namespace bmp_reader_tests
