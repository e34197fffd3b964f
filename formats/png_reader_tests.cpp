/*
 * Builds PNG files in memory chunk by chunk, or has command-line tools write them, then decodes
 * them and checks pixels, bitmap layout, header fields, row counts and exceptions. The in-memory
 * path runs from raw filtered rows through Zlib, Chunk and Png to Decode, which reads the bytes
 * back through a memory stream. The conformance tests go through MakeSource, an external encoder
 * and DecodeFile instead, and compare the result with a reference rendering of the same file.
 * Those tests first assert bytes of the produced file, so a tool that picked another format fails
 * there and not as a decoder error.
 */
#include "formats/png_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "formats/checksums.h"
#include "formats/codec_test_support.h"
#include "formats/deflate.h"
#include "formats/graphics_exceptions.h"
#include "formats/stream.h"
#include "testsupport/temp_folder.h"

using namespace codec_tests;

namespace {

// The length field counts the data alone, while the CRC covers type and data but not the length.
// Nothing is validated, so a test can wrap malformed content in a chunk whose CRC is still right.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
  const uint32_t n = uint32_t(data.size());
  std::vector<uint8_t> out = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  for (int i = 0; i < 4; ++i)
    out.push_back(uint8_t(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  // The inner call runs over the type and its result seeds the outer call over the data. The
  // initial all-ones value and the final inversion are applied here, as the chunk writer does.
  const uint32_t crc = Crc32Update(Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(type), 4), data.data(), data.size()) ^ 0xFFFFFFFFu;
  for (int s = 24; s >= 0; s -= 8)
    out.push_back(uint8_t(crc >> s));
  return out;
}

// The 13 bytes are big-endian, so width 640 becomes 0, 0, 2, 128. The two fixed zeros are the
// compression and filter methods, the only values PNG defines.
std::vector<uint8_t> Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t type, uint8_t interlace = 0) {
  return {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
          uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
          depth, type, 0, 0, interlace};
}

// Chunks are joined exactly in the order given, which lets a test leave one out, repeat it or
// misplace it.
std::vector<uint8_t> Png(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> file = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const auto& c : chunks)
    file.insert(file.end(), c.begin(), c.end());
  return file;
}

// The caller supplies the filter byte in front of each row: two rows of two grey bytes are {0, 1,
// 2, 0, 3, 4}.
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) { return CDeflater::CompressBuffer(raw.data(), raw.size(), 2); }

// Offset of the first image data chunk's type in a whole file.
size_t FirstDataChunk(const std::vector<uint8_t>& file) {
  const std::string_view type = "IDAT";
  // The type takes four bytes, so the zlib stream starts at the result plus 4. Without a match the
  // result is the file size.
  return std::search(file.begin(), file.end(), type.begin(), type.end()) - file.begin();
}

// Decodes a PNG held in memory; answers whether it succeeded.
bool Decode(const std::vector<uint8_t>& file, CodecBitmap& bitmap, PngReader& reader) {
  CStream stream;
  stream.OpenMemory(file.data(), uint32_t(file.size()));
  // Only EPngError turns into false. Tests that expect ESubscriptOutOfRange or EGraphicsAbort
  // therefore call ReadImage themselves.
  try {
    reader.ReadImage(stream, bitmap);
    return true;
  } catch (const EPngError&) {
    return false;
  }
}

// False covers a file that cannot be opened as well as any graphics exception from the decoder.
bool DecodeFile(const std::string& path, CodecBitmap& bitmap) {
  CStream stream;
  if (!stream.OpenFile(path, 1))
    return false;
  PngReader reader;
  try {
    reader.ReadImage(stream, bitmap);
    return true;
  } catch (const EGraphicsException&) {
    return false;
  }
}

// Ties a source picture to the IHDR bytes the encoder must produce from it; type and depth are
// compared with bytes 25 and 24 of the written file.
struct SourceCase {
  const char* name;
  int channels;       // 1 grey, 3 colour
  int maxval;         // sample range of the source
  bool alpha;         // an alpha file goes with it
  int paletteColors;  // > 0: colour picture of that many colours
  int type, depth;    // what the PNG must turn out as
};

// Writes the source picture (and its alpha) for a case as netpbm files; answers the pnmtopng arguments.
std::string MakeSource(const testsupport::TempFolder& folder, const SourceCase& c, int width, int height) {
  std::vector<uint16_t> samples, alpha;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (c.paletteColors) {
        // Neighbouring pixels step through the indexes, and green, 255 - i, differs for each
        // index, so the picture has exactly as many colours as indexes it reaches.
        const int i = (x + 3 * y) % c.paletteColors;
        samples.insert(samples.end(), {uint16_t(i * 37 % 256), uint16_t(255 - i), uint16_t(i * 101 % 256)});
      } else if (c.channels == 1) {
        // At 16 bits the sum may pass 65535 and wraps in the cast: x = 36, y = 28 gives 89744,
        // stored as 24208. At lower depths the modulus keeps samples within 0 to maxval.
        samples.push_back(c.maxval == 65535 ? uint16_t(x * 1733 + y * 977) : uint16_t((x + 2 * y) % (c.maxval + 1)));
      } else {
        const uint16_t r = uint16_t((x * 7 + y * 3) & 255), g = uint16_t((x * y) & 255), b = uint16_t((x ^ (y * 5)) & 255);
        // For 16-bit colour the high byte holds the 8-bit pattern and the low byte something
        // different, so a decoder that used the wrong half of a sample would show mismatches.
        if (c.maxval == 65535)
          samples.insert(samples.end(), {uint16_t(r << 8 | (x * 13 & 255)), uint16_t(g << 8 | (y * 29 & 255)), uint16_t(b << 8 | 0x7F)});
        else
          samples.insert(samples.end(), {r, g, b});
      }
      const int a = (x * 9 + y * 5) % 256;
      // The OR puts x in the low byte, which needs x below 256; the alpha cases are at most 37
      // pixels wide.
      alpha.push_back(c.maxval == 65535 ? uint16_t(a << 8 | x) : uint16_t(a));
    }
  const std::string source = folder.File(c.channels == 1 ? "source.pgm" : "source.ppm");
  WriteNetpbm(source, width, height, c.channels, c.maxval, samples);
  std::string args = "'" + source + "'";
  if (c.alpha) {
    WriteNetpbm(folder.File("alpha.pgm"), width, height, 1, c.maxval, alpha);
    // Paths are quoted because the arguments end up in a shell command. The -force option keeps
    // pnmtopng from reducing the picture to a palette; the palette cases go without it, since
    // there the reduction is wanted.
    args = "-alpha='" + folder.File("alpha.pgm") + "' -force " + args;
  } else if (!c.paletteColors) {
    args = "-force " + args;
  }
  return args;
}

// The fifteen rows cover each pairing of colour type and bit depth that PNG allows. The palette
// sizes 2, 4, 16 and 200 each need the depth listed beside them.
const SourceCase kCases[] = {
    {"grey 1", 1, 1, false, 0, 0, 1},       {"grey 2", 1, 3, false, 0, 0, 2},
    {"grey 4", 1, 15, false, 0, 0, 4},      {"grey 8", 1, 255, false, 0, 0, 8},
    {"grey 16", 1, 65535, false, 0, 0, 16}, {"rgb 8", 3, 255, false, 0, 2, 8},
    {"rgb 16", 3, 65535, false, 0, 2, 16},  {"palette 1", 3, 255, false, 2, 3, 1},
    {"palette 2", 3, 255, false, 4, 3, 2},  {"palette 4", 3, 255, false, 16, 3, 4},
    {"palette 8", 3, 255, false, 200, 3, 8}, {"grey alpha 8", 1, 255, true, 0, 4, 8},
    {"grey alpha 16", 1, 65535, true, 0, 4, 16}, {"rgba 8", 3, 255, true, 0, 6, 8},
    {"rgba 16", 3, 65535, true, 0, 6, 16},
};

}  // namespace

TEST(PngReaderConformanceTest, EveryColourTypeAndDepthMatchesImageMagick) {
  testsupport::TempFolder folder;
  const std::string png = folder.File("case.png");
  for (const SourceCase& c : kCases) {
    for (const char* interlace : {"", "-interlace "}) {
      // Width 37 ends in a partly used byte at depths 1, 2 and 4. The 3x2 picture leaves interlace
      // passes 2, 3 and 5 without pixels, and such passes have no rows in the data.
      for (auto [w, h] : {std::pair{37, 29}, std::pair{3, 2}}) {
        SCOPED_TRACE(std::string(c.name) + " " + interlace + std::to_string(w) + "x" + std::to_string(h));
        const std::string args = MakeSource(folder, c, w, h);
        ASSERT_TRUE(Tool("pnmtopng " + std::string(interlace) + args + " > '" + png + "'"));
        const std::vector<uint8_t> file = ReadBytes(png);
        // The signature takes 8 bytes and the IHDR chunk 25 (length, type, 13 data bytes, CRC), so
        // more than 33 bytes makes the reads at 24 and 25 valid.
        ASSERT_GT(file.size(), 33u);
        ASSERT_EQ(file[25], c.type);
        // A 3x2 picture has six pixels and cannot show 16 or 200 colours, so the encoder may
        // choose a smaller depth there. The depth is checked only when all colours can occur.
        if (c.paletteColors <= w * h) {
          ASSERT_EQ(file[24], c.depth);
        }
        CodecBitmap bitmap;
        ASSERT_TRUE(DecodeFile(png, bitmap));
        EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(png, folder.Path().string())), 0);
      }
    }
  }
}

TEST(PngReaderConformanceTest, FiltersStoredBlocksFixedCodesAndEveryWindowSize) {
  testsupport::TempFolder folder;
  const std::string png = folder.File("case.png");
  const SourceCase rgb{"rgb 8", 3, 255, false, 0, 2, 8};
  // The raw data is 100 rows of 601 bytes, 60100 in all, enough that libpng has no reason to
  // shrink the requested window.
  const std::string source = MakeSource(folder, rgb, 200, 100);
  std::vector<std::string> commands;
  for (const char* filter : {"-nofilter", "-sub", "-up", "-avg", "-paeth"})
    commands.push_back(std::string("pnmtopng -force ") + filter + " " + source);
  commands.push_back("pnmtopng -force -compression=0 " + source);
  for (int bits = 8; bits <= 15; ++bits)
    commands.push_back("pnmtopng -force -comp_window_bits=" + std::to_string(bits) + " " + source);
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i]);
    ASSERT_TRUE(Tool(commands[i] + " > '" + png + "'"));
    // Indexes 0 to 4 are the filters and 5 is the uncompressed run, so window sizes start at 6.
    // Adding a command ahead of them shifts this test and the expression below.
    if (i >= 6) {
      const std::vector<uint8_t> file = ReadBytes(png);
      const size_t idat = FirstDataChunk(file);
      // zlib writes a 256-byte window as 512 bytes; libpng's own small-data header follows below.
      ASSERT_EQ(file[idat + 4] >> 4, std::max(int(i - 6), 1)) << "window size of the zlib stream";
    }
    CodecBitmap bitmap;
    ASSERT_TRUE(DecodeFile(png, bitmap));
    EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(png, folder.Path().string())), 0);
  }

  const SourceCase grey{"grey 8", 1, 255, false, 0, 0, 8};
  // Three rows of one filter byte and four pixels are only 15 raw bytes, so libpng declares the
  // smallest window.
  ASSERT_TRUE(Tool("pnmtopng " + MakeSource(folder, grey, 4, 3) + " > '" + png + "'"));
  const std::vector<uint8_t> small = ReadBytes(png);
  const size_t smallData = FirstDataChunk(small);
  ASSERT_EQ(small[smallData + 4], 0x08) << "a 256-byte window";
  CodecBitmap smallBitmap;
  ASSERT_TRUE(DecodeFile(png, smallBitmap));
  EXPECT_EQ(CountMismatches(smallBitmap, ReferenceRgba16(png, folder.Path().string())), 0);

  MakeSource(folder, rgb, 61, 47);
  // Strategy 4 is zlib's fixed-code strategy, and the PNG24 prefix forces 24-bit colour output.
  ASSERT_TRUE(Tool("convert '" + folder.File("source.ppm") + "' -define png:compression-strategy=4 PNG24:'" + png + "'"));
  const std::vector<uint8_t> fixed = ReadBytes(png);
  const size_t idat = FirstDataChunk(fixed);
  // Two zlib header bytes follow the type, so offset 6 is the first deflate byte. Its bit 0 marks
  // the final block and bits 1 and 2 hold the block type, where 1 means fixed codes.
  ASSERT_EQ((fixed[idat + 6] >> 1) & 3, 1) << "the first block uses the fixed codes";
  CodecBitmap bitmap;
  ASSERT_TRUE(DecodeFile(png, bitmap));
  EXPECT_EQ(CountMismatches(bitmap, ReferenceRgba16(png, folder.Path().string())), 0);
}

TEST(PngReaderTest, LowDepthsGiveTheirBitmapLayoutAndGreyRamp) {
  // 1-bit grey stays packed with a black/white map; 2-bit grey becomes one byte per pixel.
  CodecBitmap bitmap;
  PngReader reader;
  ASSERT_TRUE(Decode(Png({Chunk("IHDR", Header(9, 1, 1, 0)), Chunk("IDAT", Zlib({0, 0xA5, 0x80})), Chunk("IEND", {})}), bitmap, reader));
  EXPECT_EQ(bitmap.BitCount(), 1u);
  EXPECT_EQ(bitmap.Pixels()[0], 0xA5);
  EXPECT_EQ(bitmap.ColorMapEntry(1)[0], 255);
  EXPECT_EQ(bitmap.ColorMapEntry(0)[2], 0);
  // 0x1B is 00 01 10 11 in bits, the indexes 0 to 3. The four-step ramp is i * 255 / 3, hence 85
  // and 170 below.
  ASSERT_TRUE(Decode(Png({Chunk("IHDR", Header(4, 1, 2, 0)), Chunk("IDAT", Zlib({0, 0x1B})), Chunk("IEND", {})}), bitmap, reader));
  EXPECT_EQ(bitmap.BitCount(), 8u);
  EXPECT_EQ(bitmap.ColorCount(), 4u);
  EXPECT_EQ(bitmap.ColorMapEntry(1)[0], 85);
  EXPECT_EQ(bitmap.ColorMapEntry(2)[1], 170);
  EXPECT_EQ(std::vector<uint8_t>(bitmap.Pixels(), bitmap.Pixels() + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
  // The reader has now decoded two one-row images, so a count of 1 shows that counting starts over
  // with each call.
  EXPECT_EQ(reader.RowsStored(), 1u);
}

TEST(PngReaderTest, AlphaIsCompositedOverTheBackground) {
  // After the filter byte come red 0xFF00, green 0, blue 0 and alpha 0x8000, each big-endian.
  // Reduced to 8 bits, red 255 at alpha 128 over black gives 128. Bitmap pixels are stored blue,
  // green, red, so red is at index 2.
  const std::vector<uint8_t> pixel = {0, 0xFF, 0x00, 0, 0, 0, 0, 0x80, 0x00};
  CodecBitmap bitmap;
  PngReader reader;
  ASSERT_TRUE(Decode(Png({Chunk("IHDR", Header(1, 1, 16, 6)), Chunk("IDAT", Zlib(pixel)), Chunk("IEND", {})}), bitmap, reader));
  EXPECT_EQ(bitmap.Pixels()[2], 128);
  EXPECT_EQ(bitmap.Pixels()[1], 0);
  PngReader withBackground;
  // The background's green is 0xFF00, or 255 in 8 bits. The pixel's alpha of 128 leaves it a share
  // of 127 out of 255.
  ASSERT_TRUE(Decode(Png({Chunk("IHDR", Header(1, 1, 16, 6)), Chunk("bKGD", {0, 0, 0xFF, 0, 0, 0}),
                          Chunk("IDAT", Zlib(pixel)), Chunk("IEND", {})}),
                     bitmap, withBackground));
  EXPECT_EQ(bitmap.Pixels()[1], 255 * 127 / 255);
}

TEST(PngReaderTest, ChunkRulesAndDamage) {
  const auto ihdrGrey = Chunk("IHDR", Header(2, 2, 8, 0));
  const auto ihdrPalette = Chunk("IHDR", Header(2, 2, 1, 3));
  const auto data = Chunk("IDAT", Zlib({0, 1, 2, 0, 3, 4}));
  // One-bit rows of two pixels fit in one byte: 0x40 holds indexes 0 and 1, 0xC0 holds 1 twice.
  const auto paletteData = Chunk("IDAT", Zlib({0, 0x40, 0, 0xC0}));
  const auto plte = Chunk("PLTE", {1, 2, 3, 4, 5, 6});
  const auto iend = Chunk("IEND", {});
  auto badCrc = data;
  // The last byte of a chunk belongs to its CRC, so this flip leaves the compressed data intact
  // and only the checksum check can object.
  badCrc.back() ^= 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool decodes;
  } cases[] = {
      {"grey with tRNS and no PLTE", Png({ihdrGrey, Chunk("tRNS", {0, 1}), data, iend}), true},
      {"palette with tRNS before PLTE", Png({ihdrPalette, Chunk("tRNS", {0}), plte, paletteData, iend}), false},
      {"image data without IEND", Png({ihdrGrey, data}), true},
      {"unknown ancillary chunk", Png({ihdrGrey, Chunk("abCd", {1}), data, iend}), true},
      {"unknown critical chunk", Png({ihdrGrey, Chunk("ABCD", {1}), data, iend}), false},
      {"bad CRC", Png({ihdrGrey, badCrc, iend}), false},
      {"no image data", Png({ihdrGrey, iend}), false},
      {"palette image without PLTE", Png({ihdrPalette, paletteData, iend}), false},
      {"second IHDR", Png({ihdrGrey, ihdrGrey, data, iend}), false},
      {"zero width", Png({Chunk("IHDR", Header(0, 2, 8, 0)), data, iend}), false},
      {"width above 32000", Png({Chunk("IHDR", Header(32001, 1, 8, 0)), data, iend}), false},
      {"16-bit palette", Png({Chunk("IHDR", Header(2, 2, 16, 3)), data, iend}), false},
      {"gAMA after PLTE", Png({ihdrPalette, plte, Chunk("gAMA", {0, 0, 0xB1, 0x8F}), paletteData, iend}), false},
      {"chunk longer than the file", Png({ihdrGrey, {0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 1, 2, 3}}), false},
      {"filter type 5", Png({ihdrGrey, Chunk("IDAT", Zlib({5, 1, 2, 0, 3, 4})), iend}), false},
      {"too little image data", Png({ihdrGrey, Chunk("IDAT", Zlib({0, 1, 2})), iend}), false},
      {"too much image data", Png({ihdrGrey, Chunk("IDAT", Zlib({0, 1, 2, 0, 3, 4, 0})), iend}), false},
  };
  // A fresh bitmap and reader keep one case from influencing the next. Any exception other than
  // EPngError escapes Decode and fails the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecBitmap bitmap;
    PngReader reader;
    EXPECT_EQ(Decode(c.file, bitmap, reader), c.decodes);
  }
}

TEST(PngReaderTest, PaletteLimitsAndShortPalettes) {
  CodecBitmap bitmap;
  PngReader reader;
  // Nine bytes are three palette entries, one more than a 1-bit index can address.
  const auto tooMany = Png({Chunk("IHDR", Header(2, 1, 1, 3)), Chunk("PLTE", std::vector<uint8_t>(9, 7)),
                            Chunk("IDAT", Zlib({0, 0x40})), Chunk("IEND", {})});
  CStream stream;
  stream.OpenMemory(tooMany.data(), uint32_t(tooMany.size()));
  EXPECT_THROW(reader.ReadImage(stream, bitmap), ESubscriptOutOfRange);

  // Index 3 lies beyond a two-entry PLTE: it reads black.
  PngReader shortPalette;
  // 0x70 starts with 01 11, so the pixels use index 1, a real entry, and index 3, which is
  // missing. GetPixel takes the row before the column.
  ASSERT_TRUE(Decode(Png({Chunk("IHDR", Header(2, 1, 2, 3)), Chunk("PLTE", {9, 9, 9, 200, 100, 50}),
                          Chunk("IDAT", Zlib({0, 0x70})), Chunk("IEND", {})}),
                     bitmap, shortPalette));
  uint8_t r, g, b;
  bitmap.GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 200);
  bitmap.GetPixel(0, 1, r, g, b);
  EXPECT_EQ(r + g + b, 0);
}

TEST(PngReaderTest, HeaderOnlyStopsAfterIhdr) {
  PngReader reader;
  reader.headerOnly = 1;
  CodecBitmap bitmap;
  // Stopping after the header is itself signalled by EPngError, so false is the expected answer
  // here; the filled header fields and the empty bitmap show where it stopped.
  EXPECT_FALSE(Decode(Png({Chunk("IHDR", Header(640, 480, 16, 2)), Chunk("IEND", {})}), bitmap, reader));
  EXPECT_EQ(reader.headerWidth, 640);
  EXPECT_EQ(reader.headerHeight, 480);
  EXPECT_EQ(reader.headerBitDepth, 16);
  EXPECT_TRUE(bitmap.Empty());
}

TEST(PngReaderTest, EveryZlibWindowSizeIsAcceptedAndLargerOnesRefused) {
  const std::vector<uint8_t> raw = {0, 1, 2, 0, 3, 4};
  std::vector<uint8_t> stream = Zlib(raw);
  // The high nibble runs from 0 to 8, windows of 256 bytes to 64 KB; 7 is the largest deflate
  // allows. Six raw bytes fit even the smallest window, so changing the header does not invalidate
  // the data.
  for (unsigned cmf = 0x08; cmf <= 0x88; cmf += 0x10) {
    stream[0] = uint8_t(cmf);
    // The two header bytes, read as a big-endian number, must divide by 31. For 0x78 the remainder
    // of 0x7800 is 30, so the second byte becomes 1. The result is at most 31, which keeps the
    // dictionary bit 0x20 clear.
    stream[1] = uint8_t(31 - cmf * 256 % 31);
    CodecBitmap bitmap;
    PngReader reader;
    EXPECT_EQ(Decode(Png({Chunk("IHDR", Header(2, 2, 8, 0)), Chunk("IDAT", stream), Chunk("IEND", {})}), bitmap, reader),
              cmf <= 0x78)
        << std::hex << cmf;
  }
  stream[0] = 0x78;
  stream[1] = 0x20;  // a preset dictionary
  // 0x7820 already divides by 31, so a full 31 is added and the byte becomes 0x3F. Bit 0x20 is
  // still set and the header check still holds, so the refusal must come from the dictionary bit.
  stream[1] = uint8_t(stream[1] + 31 - (0x7800 + stream[1]) % 31);
  CodecBitmap bitmap;
  PngReader reader;
  EXPECT_FALSE(Decode(Png({Chunk("IHDR", Header(2, 2, 8, 0)), Chunk("IDAT", stream), Chunk("IEND", {})}), bitmap, reader));
}

namespace {
int g_progressCalls = 0;
// The cancel flag is written on each call and becomes 1 from the third on. The counter is global,
// so a test must reset it before decoding.
void CancelOnThirdCall(int, int, int* cancel) { *cancel = ++g_progressCalls >= 3; }
}  // namespace

TEST(PngReaderTest, PartialDecodesCountTheirRows) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < 40; ++y) {
    raw.push_back(0);
    // Pixel x of row y is (x + 1) * y modulo 256, which makes column 7 equal 0 in row 0 and 24 in
    // row 3.
    for (int x = 0; x < 300; ++x)
      raw.push_back(uint8_t(x * y + y));
  }
  const auto z = Zlib(raw);
  // The image data split over two IDAT chunks, the second lost.
  const std::vector<uint8_t> half(z.begin(), z.begin() + long(z.size() / 2));
  CodecBitmap bitmap;
  PngReader reader;
  // The chunk itself is whole and its CRC is right; decoding fails because the zlib stream stops
  // halfway. Rows finished before that point must remain readable.
  EXPECT_FALSE(Decode(Png({Chunk("IHDR", Header(300, 40, 8, 0)), Chunk("IDAT", half)}), bitmap, reader));
  EXPECT_GT(reader.RowsStored(), 0u);
  EXPECT_LT(reader.RowsStored(), 40u);
  EXPECT_EQ(bitmap.Row(0)[7], 0);
  EXPECT_EQ(bitmap.Row(3)[7], 24);

  const auto file = Png({Chunk("IHDR", Header(300, 40, 8, 0)), Chunk("IDAT", z), Chunk("IEND", {})});
  CStream stream;
  stream.OpenMemory(file.data(), uint32_t(file.size()));
  PngReader cancelled;
  cancelled.progress = CancelOnThirdCall;
  g_progressCalls = 0;
  EXPECT_THROW(cancelled.ReadImage(stream, bitmap), EGraphicsAbort);
  // Pins the progress rhythm as well: the third call has to come when exactly ten rows are stored.
  EXPECT_EQ(cancelled.RowsStored(), 10u);
}
