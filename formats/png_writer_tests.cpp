/*
 * Encodes small generated bitmaps with PngWriter and checks the resulting bytes, mostly from
 * memory streams. The structural tests cut a file into its chunks and look at their order, sizes
 * and contents. The conformance tests save the same bytes in a temporary folder so that outside
 * tools can judge them, and one of them also decodes the file with PngReader. Pixels are compared
 * through the source bitmap's GetPixel, so palette and 24-bit bitmaps share one comparison. Tests
 * that need texts, an alpha plane, progress or a failing stream set up their own writer, because
 * the shared helper sets just the level and the filter mask.
 */
#include "formats/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "formats/codec_test_support.h"
#include "formats/graphics_exceptions.h"
#include "formats/png_reader.h"
#include "formats/stream.h"
#include "testsupport/temp_folder.h"

namespace png_writer_tests {

using namespace codec_tests;

namespace {

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Walks the chunk list from offset 8, just past the PNG signature. Lengths are big-endian and
// count the data alone. The checksum after the data is stepped over without being compared, so a
// wrong one goes unnoticed here and is left to pngcheck.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& file) {
  std::vector<Chunk> chunks;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t n = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
    chunks.push_back({std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 8),
                      std::vector<uint8_t>(file.begin() + long(at) + 8, file.begin() + long(at + 8 + n))});
    // The 12 bytes are length, type and checksum. A 13-byte IHDR at offset 8 thus puts the next
    // chunk at 8 + 12 + 13 = 33.
    at += 12 + n;
  }
  return chunks;
}

// Returns the file as bytes. The stream position after writing marks the end of the file, while
// 1024 is just the starting size: the noise bitmaps produce far more than that.
std::vector<uint8_t> Encode(CodecBitmap& bitmap, int level, uint32_t filterMask = 1) {
  CStream stream;
  stream.CreateMemory(1024);
  PngWriter writer;
  writer.SetLevel(level);
  writer.filterMask = filterMask;
  writer.WriteImage(stream, bitmap);
  return std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.Position());
}

// Takes triples as red, green, blue and stores them reversed, because a colour map entry holds
// blue first.
void SetMap(CodecBitmap& bitmap, const std::vector<std::array<uint8_t, 3>>& rgb) {
  for (uint32_t i = 0; i < rgb.size(); ++i) {
    uint8_t* e = bitmap.ColorMapEntry(i);
    e[0] = rgb[i][2], e[1] = rgb[i][1], e[2] = rgb[i][0];
  }
}

struct BitmapCase {
  std::string name;
  uint32_t bits, width, height, colors;
  int pattern;  // 0 varied, 1 solid, 2 noise
  bool greyRamp;
  int expectedType;
};

void Fill(CodecBitmap& bitmap, const BitmapCase& c) {
  bitmap.Create(c.colors, c.bits, c.width, c.height);
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(11);
  if (c.bits != 24) {
    std::vector<std::array<uint8_t, 3>> map;
    for (uint32_t i = 0; i < c.colors; ++i) {
      // Spreads the entries evenly from 0 to 255: 16 colours step by 17, 2 colours give 0 and 255.
      // The divisor needs at least two colours.
      const uint8_t grey = uint8_t(c.colors == 256 ? i : i * 255 / (c.colors - 1));
      map.push_back(c.greyRamp ? std::array<uint8_t, 3>{grey, grey, grey}
                               : std::array<uint8_t, 3>{uint8_t(i * 53), uint8_t(200 - i), uint8_t(i * 7 + 1)});
    }
    SetMap(bitmap, map);
  }
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      // Palette bitmaps take this value modulo the colour count, which keeps each index inside the
      // map.
      const uint32_t v = c.pattern == 1 ? 0 : c.pattern == 2 ? random() : x * 3 + y * y;
      if (c.bits == 24)
        bitmap.SetPixel(y, x, uint8_t(v), uint8_t(v >> 8 ^ x), uint8_t(y + (c.pattern == 1 ? 0 : x / 5)));
      else
        bitmap.SetPixel(y, x, uint8_t(v % c.colors), 0, 0);
    }
}

}  // namespace

// Each bitmap is encoded at all four levels, since the level may change the compressed bytes but
// not the pixels.
TEST(PngWriterConformanceTest, FilesPassPngcheckAndDecodeToTheSourcePixels) {
  testsupport::TempFolder folder;
  const std::vector<BitmapCase> cases = {
      {"24-bit", 24, 53, 31, 0, 0, false, 2},
      {"24-bit solid black", 24, 40, 40, 0, 1, false, 2},
      {"24-bit 1x1", 24, 1, 1, 0, 0, false, 2},
      {"24-bit noise over 8192 compressed bytes", 24, 200, 100, 0, 2, false, 2},
      {"1-bit palette", 1, 37, 9, 2, 0, false, 3},
      {"2-bit palette", 2, 37, 9, 4, 0, false, 3},
      {"4-bit palette", 4, 37, 9, 16, 0, false, 3},
      {"8-bit palette", 8, 37, 9, 256, 0, false, 3},
      {"8-bit palette 1x1", 8, 1, 1, 256, 0, false, 3},
      {"8-bit grey ramp", 8, 37, 9, 256, 0, true, 0},
      {"1-bit grey ramp", 1, 37, 9, 2, 0, true, 0},
      {"4-bit grey ramp", 4, 37, 9, 16, 0, true, 0},
  };
  const std::string path = folder.File("ours.png");
  for (const BitmapCase& c : cases) {
    CodecBitmap bitmap;
    Fill(bitmap, c);
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(c.name + " level " + std::to_string(level));
      const std::vector<uint8_t> file = Encode(bitmap, level);
      // Offset 25 is the colour type: 8 signature bytes, 4 of length, 4 of type, 4 each of width
      // and height, then 1 of bit depth.
      ASSERT_EQ(file[25], c.expectedType);
      WriteBytes(path, file);
      EXPECT_TRUE(Tool("pngcheck -q '" + path + "'"));
      EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(path, folder.Path().string())), 0);
      CodecBitmap back;
      CStream stream;
      stream.OpenMemory(file.data(), uint32_t(file.size()));
      PngReader reader;
      reader.ReadImage(stream, back);
      ASSERT_EQ(back.Width(), bitmap.Width());
      int differ = 0;
      for (uint32_t y = 0; y < bitmap.Height(); ++y)
        for (uint32_t x = 0; x < bitmap.Width(); ++x) {
          uint8_t r1, g1, b1, r2, g2, b2;
          bitmap.GetPixel(y, x, r1, g1, b1);
          back.GetPixel(y, x, r2, g2, b2);
          // Differences are counted rather than asserted one by one, so a bad file gives one
          // failure instead of one per pixel.
          differ += r1 != r2 || g1 != g2 || b1 != b2;
        }
      EXPECT_EQ(differ, 0);
    }
  }
}

TEST(PngWriterConformanceTest, EveryFilterTypeAllowedStillDecodes) {
  testsupport::TempFolder folder;
  CodecBitmap bitmap;
  Fill(bitmap, {"24-bit", 24, 64, 48, 0, 0, false, 2});
  // 31 is binary 11111, which sets bits 0 to 4 and so allows all five filter types.
  const std::vector<uint8_t> file = Encode(bitmap, 2, 31);
  const std::string path = folder.File("filtered.png");
  WriteBytes(path, file);
  EXPECT_TRUE(Tool("pngcheck -q '" + path + "'"));
  EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(path, folder.Path().string())), 0);
}

// One scanline is a filter byte and three samples: four different bytes. Deflate matches span at
// least three bytes, so nothing here can repeat and no distance code is needed.
TEST(PngWriterTest, OnePixelFileHoldsOneDynamicBlockWithoutDistances) {
  CodecBitmap bitmap;
  bitmap.Create(0, 24, 1, 1);
  bitmap.SetPixel(0, 0, 10, 20, 30);
  const auto chunks = Chunks(Encode(bitmap, 2));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  const std::vector<uint8_t>& z = chunks[1].data;
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x9C);
  // Deflate fills bytes from the low bit: 1 marks the final block, and the next two bits hold 2
  // for dynamic codes, giving 1 + 2 * 2 = 5.
  EXPECT_EQ(z[2] & 7, 0b101) << "final block with dynamic codes";
  // The three block bits and the five bits of the literal count fill byte 2, so the distance count
  // starts at bit 0 of byte 3.
  EXPECT_EQ((z[3] >> 0) & 31, 0) << "HDIST = 0: a single distance length";
}

// Two of the three channels are random, about 40000 bytes that hardly compress. That is nearly
// five chunks' worth, enough to pass the count check at the end.
TEST(PngWriterTest, LargeStreamsSplitIntoIdatChunksOf8192Bytes) {
  CodecBitmap bitmap;
  Fill(bitmap, {"noise", 24, 200, 100, 0, 2, false, 2});
  const auto chunks = Chunks(Encode(bitmap, 1));
  size_t idats = 0;
  for (size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].type == "IDAT") {
      ++idats;
      // An IDAT followed by another must be full; only the last may be shorter. Looking one ahead
      // relies on IEND closing the list.
      if (chunks[i + 1].type == "IDAT")
        EXPECT_EQ(chunks[i].data.size(), 8192u);
      else
        EXPECT_LE(chunks[i].data.size(), 8192u);
    }
  EXPECT_GT(idats, 3u);
}

// The ramp value of entry i is i * 255 / (2^bits - 1), so two bits need 0, 85, 170, 255. The short
// map fails because its entry 1 is 255 where 85 is due.
TEST(PngWriterTest, GreyOnlyForTheExactGreyRamp) {
  struct Case {
    const char* name;
    uint32_t bits;
    std::vector<std::array<uint8_t, 3>> map;
    int type;
  } cases[] = {
      {"black and white, 1 bit", 1, {{0, 0, 0}, {255, 255, 255}}, 0},
      {"a red entry", 1, {{0, 0, 0}, {255, 0, 0}}, 3},
      {"all grey but not the ramp", 1, {{0, 0, 0}, {128, 128, 128}}, 3},
      {"white then black", 1, {{255, 255, 255}, {0, 0, 0}}, 3},
      {"2-bit ramp", 2, {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}, 0},
      {"ramp too short for the depth", 2, {{0, 0, 0}, {255, 255, 255}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecBitmap bitmap;
    bitmap.Create(uint32_t(c.map.size()), c.bits, 4, 1);
    SetMap(bitmap, c.map);
    EXPECT_EQ(PngWriter::ColorTypeFor(bitmap), c.type);
    const auto chunks = Chunks(Encode(bitmap, 2));
    EXPECT_EQ(chunks[0].data[9], c.type);
    EXPECT_EQ(chunks[1].type == "PLTE", c.type == 3);
  }
}

TEST(PngWriterTest, FailuresAreReported) {
  CodecBitmap bitmap;
  bitmap.Create(0, 24, 300, 300);
  PngWriter writer;
  EXPECT_THROW(writer.SetLevel(4), EPngError);
  CStream full;
  // On Linux this device opens normally but refuses written data for lack of space, which
  // exercises the short-write error.
  ASSERT_EQ(full.OpenFile("/dev/full", 0), 1);
  EXPECT_THROW(writer.WriteImage(full, bitmap), EPngError);

  CStream memory;
  memory.CreateMemory(16);
  writer.texts[PngWriter::kTitle] = std::string(9000, 'x');
  EXPECT_THROW(writer.WriteImage(memory, bitmap), EPngError);
  // A valid title replaces the long one so that the next exception can come only from the empty
  // mask.
  writer.texts[PngWriter::kTitle] = "A title";
  writer.filterMask = 0;
  EXPECT_THROW(writer.WriteImage(memory, bitmap), EPngError);
  writer.filterMask = 1;
  // The failed calls may have left bytes in the stream, and Chunks expects the signature at offset
  // 0, so writing starts again on fresh memory.
  memory.CreateMemory(16);
  writer.WriteImage(memory, bitmap);
  const auto chunks = Chunks(std::vector<uint8_t>(memory.Buffer(), memory.Buffer() + memory.Position()));
  ASSERT_EQ(chunks[1].type, "tEXt");
  // The explicit length 13 (5 + 1 + 7) keeps the zero byte between keyword and text; without it
  // the literal would end at "Title".
  EXPECT_EQ(std::string(chunks[1].data.begin(), chunks[1].data.end()), std::string("Title\0A title", 13));
  CodecBitmap empty;
  EXPECT_THROW(writer.WriteImage(memory, empty), EPngError);
}

namespace {
// The callback has no argument for user data, so its reports are gathered in a global that the
// test clears before writing.
std::vector<int> g_reports;
void Record(int percent, int, int* cancel) {
  g_reports.push_back(percent);
  *cancel = 1;  // the writer does not stop for it
}
}  // namespace

TEST(PngWriterTest, ProgressRunsFromACountingThirdToTheEndAndIgnoresCancel) {
  CodecBitmap bitmap;
  Fill(bitmap, {"24-bit", 24, 50, 95, 0, 0, false, 2});
  CStream memory;
  memory.CreateMemory(16);
  PngWriter writer;
  writer.progress = Record;
  g_reports.clear();
  writer.WriteImage(memory, bitmap);
  ASSERT_FALSE(g_reports.empty());
  EXPECT_EQ(g_reports.front(), 33);
  // Record asks to cancel at each report, so reaching 100 shows that the request had no effect.
  EXPECT_EQ(g_reports.back(), 100);
  EXPECT_TRUE(std::is_sorted(g_reports.begin(), g_reports.end()));
}

namespace {

// Alpha as ImageMagick reads it from a written file, one byte a pixel.
std::vector<uint8_t> AlphaOf(const std::string& path, const std::string& folder) {
  const std::string raw = folder + "/alpha.gray";
  // A failed conversion gives an empty plane, which then fails the caller's comparison with the
  // expected alpha.
  if (!Tool("convert '" + path + "' -alpha extract -depth 8 'gray:" + raw + "'")) return {};
  return ReadBytes(raw);
}

}  // namespace

TEST(PngWriterConformanceTest, AlphaPlaneBecomesTrnsOrAnAlphaChannel) {
  testsupport::TempFolder folder;
  struct Case {
    const char* name;
    uint32_t bits;
    bool sharedIndex;  // one palette index under two alpha values
    int type;
    bool trns;
  } cases[] = {
      {"24-bit", 24, false, 6, false},
      {"8-bit palette, one alpha per index", 8, false, 3, true},
      {"4-bit palette, one alpha per index", 4, false, 3, true},
      {"1-bit grey ramp, one alpha per index", 1, false, 3, true},
      {"8-bit palette, an index under two alphas", 8, true, 6, false},
  };
  const std::string path = folder.File("alpha.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecBitmap bitmap;
    const uint32_t width = 23, height = 7, colours = c.bits == 24 ? 0 : 1u << c.bits;
    bitmap.Create(colours, c.bits, width, height);
    for (uint32_t i = 0; i < colours; ++i) {
      uint8_t* e = bitmap.ColorMapEntry(i);
      // With one bit this is the exact grey ramp, which would be written as type 0 without alpha.
      // The case expects type 3 because tRNS holds alpha per entry only for palette images.
      e[0] = e[1] = e[2] = uint8_t(c.bits == 1 ? i * 255 : i * 3);
    }
    std::vector<uint8_t> alpha(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        // Sums reach only 22 + 6 = 28, so in the 24-bit and 8-bit cases index 1 falls on two
        // pixels: x = 1 in row 0 and x = 0 in row 1. The shared case makes the first opaque and
        // the second transparent, so no single palette alpha fits.
        const uint32_t index = (x + y) % (colours == 0 ? 200 : colours);
        bitmap.SetPixel(y, x, uint8_t(index), uint8_t(2 * x), uint8_t(3 * y));
        // Index 1 is transparent; with a shared index it is also opaque in the first row.
        alpha[size_t(y) * width + x] = index == 1 && !(c.sharedIndex && y == 0) ? 0 : 255;
      }
    CStream stream;
    stream.CreateMemory(1024);
    PngWriter writer;
    writer.alpha = alpha;
    writer.WriteImage(stream, bitmap);
    const std::vector<uint8_t> file(stream.Buffer(), stream.Buffer() + stream.Position());
    const auto chunks = Chunks(file);
    EXPECT_EQ(chunks[0].data[9], c.type);
    bool trns = false;
    for (const Chunk& chunk : chunks)
      if (chunk.type == "tRNS") {
        trns = true;
        // Entry 0 is opaque and entry 1 transparent. Later entries are all opaque, which PNG
        // assumes for those the chunk leaves out.
        ASSERT_EQ(chunk.data.size(), 2u) << "entries up to the last transparent one";
        EXPECT_EQ(chunk.data[0], 255);
        EXPECT_EQ(chunk.data[1], 0);
      }
    EXPECT_EQ(trns, c.trns);
    WriteBytes(path, file);
    EXPECT_TRUE(Tool("pngcheck -q '" + path + "'"));
    EXPECT_EQ(AlphaOf(path, folder.Path().string()), alpha);
    // The colours stay as they were, transparent pixels included.
    const std::vector<uint16_t> reference = ReferenceRgba16(path, folder.Path().string());
    ASSERT_EQ(reference.size(), size_t(width) * height * 4);
    int differ = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t r, g, b;
        bitmap.GetPixel(y, x, r, g, b);
        const uint16_t* p = &reference[(size_t(y) * width + x) * 4];
        // The reference samples have 16 bits and the source 8, so the high byte is compared: 10
        // widens to 2570, and 2570 >> 8 is 10.
        differ += r != p[0] >> 8 || g != p[1] >> 8 || b != p[2] >> 8;
      }
    EXPECT_EQ(differ, 0);
  }
}

// The byte comparison holds only while both writers use equal settings: the helper is given level
// 2 and mask 1, which are the defaults of the writer built here.
TEST(PngWriterTest, OpaqueAlphaPlaneWritesTheSameFileAsNone) {
  CodecBitmap bitmap;
  bitmap.Create(0, 24, 9, 5);
  bitmap.SetPixel(2, 3, 10, 20, 30);
  const std::vector<uint8_t> plain = Encode(bitmap, 2);
  CStream stream;
  stream.CreateMemory(1024);
  PngWriter writer;
  writer.alpha.assign(9 * 5, 255);
  writer.WriteImage(stream, bitmap);
  EXPECT_EQ(std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.Position()), plain);
}

}  // namespace png_writer_tests
