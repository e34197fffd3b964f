// Files of a few bytes to a few dozen kilobytes whose headers claim far larger pictures than their data fills,
// or that change their clipping area record after record: each opens or is refused, by its reader and by its
// probe, within a second of processor time and 200 MB of memory, measured in a forked child.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "formats/checksums.h"
#include "formats/claim_test_files.h"
#include "formats/drawing_cost_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/metafile_reader.h"
#include "formats/padded_files.h"
#include "picture/byte_order.h"
#include "testsupport/child_cost.h"
#include "testsupport/outside_tools.h"

namespace small_file_cost_tests {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' unoptimised build with its checks and shadow memory costs what it costs: there the files
// are only read, for the faults the sanitizers find.
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif
constexpr double kCpuSeconds = 1.0;
constexpr long kPeakKilobytes = 200 * 1024;

// The probe's and the load's results (1 each, or 0) and the picture's size, measured in a child.
struct Outcome {
  int info = -1;
  int load = -1;
  bool emptyOnFailure = false;  // a refused load left the picture without pixels
  testsupport::ChildCost cost;
};

using formats_test::Dword;
using formats_test::Word;

std::string Be16(int v) { return {static_cast<char>((v >> 8) & 255), static_cast<char>(v & 255)}; }
std::string Be32(uint32_t v) { return Be16(static_cast<int>(v >> 16)) + Be16(static_cast<int>(v & 0xFFFF)); }

// A clipboard file holding one 24-bit DIB claiming width x height with `pixels` bytes of rows.
std::string ClaimingClp(int width, int height, size_t pixels) {
  const std::string dib = Dword(40) + Dword(static_cast<uint32_t>(width)) + Dword(static_cast<uint32_t>(height)) +
                          Word(1) + Word(24) + std::string(24, '\0') + std::string(pixels, '\x20');
  return std::string("\x50\xC3\x01\x00", 4) + Word(8) + Dword(static_cast<uint32_t>(dib.size())) + Dword(14) + dib;
}

// A 24-plane ILBM claiming width x height whose body holds `body` bytes, uncompressed or in ByteRun packets,
// behind an annotation chunk of `annotation` bytes when that is not 0.
std::string ClaimingIff(int width, int height, size_t body, bool byteRun = false, size_t annotation = 0) {
  std::string bmhd = Be16(width) + Be16(height) + std::string(4, '\0') + std::string(1, '\x18') +
                     std::string(1, '\0') + std::string(1, byteRun ? '\1' : '\0') + std::string(9, '\0');
  const std::string note =
      annotation != 0 ? "ANNO" + Be32(static_cast<uint32_t>(annotation)) + std::string(annotation, 'a') : "";
  const std::string chunks = "ILBM" + std::string("BMHD") + Be32(20) + bmhd + note + "BODY" +
                             Be32(static_cast<uint32_t>(body)) + std::string(body, '\x33');
  return "FORM" + Be32(static_cast<uint32_t>(chunks.size())) + chunks;
}

// A small picture that ImageMagick writes as PNG or GIF, its header then claiming 32000 x 32000 pixels: the
// PNG's header chunk (its check sum made again), the GIF's screen and first image.
std::string ClaimingHugeFromImageMagick(const testsupport::TempFolder& folder, const std::string& format) {
  const std::string path = folder.File("small." + format);
  const std::string target = testsupport::ShellQuote(format + ":" + path);
  EXPECT_EQ(testsupport::RunTool("convert -size 64x48 plasma: -colors 16 " + target), 0);
  std::string bytes = testsupport::ReadFileBytes(path);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  if (format == "png") {
    WriteBe32(data + 16, 32000);
    WriteBe32(data + 20, 32000);
    InitCrc32Table();
    WriteBe32(data + 29, Crc32Update(0xFFFFFFFFu, data + 12, 17) ^ 0xFFFFFFFFu);
    return bytes;
  }
  WriteLe16(data + 6, 32000);
  WriteLe16(data + 8, 32000);
  // Past the global colour table and any extension blocks to the first image's descriptor.
  size_t at = 13 + ((data[10] & 0x80) ? 3u << ((data[10] & 7) + 1) : 0);
  while (at < bytes.size() && data[at] == 0x21) {
    at += 2;
    while (at < bytes.size() && data[at] != 0) at += 1 + data[at];
    ++at;
  }
  if (at + 9 <= bytes.size() && data[at] == 0x2C) {
    WriteLe16(data + at + 5, 32000);
    WriteLe16(data + at + 7, 32000);
  }
  return bytes;
}

// Run-length codes of `count` delta codes, each 255 rows up and 255 columns right, then a run of five pixels
// and the end-of-bitmap code.
std::string RleDeltas(int count) {
  std::string codes;
  for (int i = 0; i < count; ++i) codes += std::string("\0\2\xFF\xFF", 4);
  return codes + std::string("\5\7\0\1", 4);
}

// Run-length codes of `count` end-of-line codes, then a run of five pixels and the end-of-bitmap code.
std::string RleLineEnds(int count) {
  std::string codes;
  for (int i = 0; i < count; ++i) codes += std::string("\0\0", 2);
  return codes + std::string("\5\7\0\1", 4);
}

Outcome ProbeAndLoad(FormatId id, const std::string& path) {
  Outcome outcome;
  outcome.cost = testsupport::RunInChild([&] {
    int width = 0, height = 0, bits = 0;
    char name[256];
    const int known = kFormatTable[id].info(path.c_str(), &width, &height, &bits, name);
    CPicture picture;
    const int loaded = kFormatTable[id].load(path.c_str(), &picture, nullptr);
    return known + 2 * loaded + (loaded == 0 && !picture.HasPixels() ? 4 : 0);
  });
  outcome.info = outcome.cost.result & 1;
  outcome.load = (outcome.cost.result >> 1) & 1;
  outcome.emptyOnFailure = (outcome.cost.result & 4) != 0;
  return outcome;
}

// Writes a small file of `bytes` and has probe and reader take it in a child: both open it when `opens`, else
// both refuse it and leave no picture; either way within the cost bounds.
void ExpectCheapOutcome(const testsupport::TempFolder& folder, FormatId id, const char* name,
                        const std::string& bytes, int opens) {
  const std::string path = folder.File(name);
  testsupport::WriteFileBytes(path, bytes);
  ASSERT_LE(bytes.size(), 64u * 1024) << name;
  const Outcome outcome = ProbeAndLoad(id, path);
  EXPECT_EQ(outcome.info, opens) << name;
  EXPECT_EQ(outcome.load, opens) << name;
  if (opens == 0) {
    EXPECT_TRUE(outcome.emptyOnFailure) << name << ": a refused load leaves no picture";
  }
  if (kMeasured) {
    EXPECT_LT(outcome.cost.cpuSeconds, kCpuSeconds) << name;
    EXPECT_LT(outcome.cost.peakKilobytes, kPeakKilobytes) << name;
  }
}

}  // namespace

TEST(SmallFileCost, FilesClaimingHugePicturesAreRefusedOrOpenCheaply) {
  testsupport::TempFolder folder;
  using formats_test::ClaimingBmp;
  using formats_test::ClaimingPsd;
  struct Case {
    const char* name;
    std::string bytes;
    FormatId id;
    int opens;
  } cases[] = {
      // 154 bytes of a 24-bit bitmap claiming 32000 x 32000; the same with its pixel data past the file's end.
      {"huge.bmp", ClaimingBmp(24, 32000, 32000, 100), kFormatBmp, 0},
      {"past-end.bmp", ClaimingBmp(24, 32000, 32000, 100, 100000), kFormatBmp, 0},
      {"huge.tga", formats_test::ClaimingTga8(32000, 32000, 100), kFormatTga, 0},
      {"huge.ppm", "P6\n32000 32000\n255\n" + std::string(100, '\x10'), kFormatPpm, 0},
      {"huge.psd", ClaimingPsd(30000, 30000, 100), kFormatPsd, 0},
      {"huge.clp", ClaimingClp(32000, 32000, 100), kFormatClp, 0},
      {"huge.iff", ClaimingIff(32000, 32000, 100), kFormatIff, 0},
      {"huge.png", ClaimingHugeFromImageMagick(folder, "png"), kFormatPng, 0},
      {"huge.gif", ClaimingHugeFromImageMagick(folder, "gif"), kFormatGif, 0},
      // Strips that all point at the same 5 KB.
      {"shared.tif", formats_test::SharedStripsTiff(32000), kFormatTif, 0},
      // A cut file whose picture (3000 x 3000, 27 MB) a file may make: it opens with the rows it holds.
      {"cut.bmp", ClaimingBmp(24, 3000, 3000, 30000), kFormatBmp, 1},
      {"cut.ppm", "P6\n3000 3000\n255\n" + std::string(30000, '\x10'), kFormatPpm, 1},
      {"cut.pgm", "P2\n3000 3000\n255\n" + std::string(30000, '7'), kFormatPgm, 1},
      {"cut.psd", ClaimingPsd(3000, 3000, 30000), kFormatPsd, 1},
      {"channels.psd", ClaimingPsd(3000, 3000, 30000, 65535), kFormatPsd, 1},  // 65532 channels not stored
      {"cut.clp", ClaimingClp(3000, 3000, 30000), kFormatClp, 1},
      {"cut.iff", ClaimingIff(3000, 3000, 30000), kFormatIff, 1},
      {"cut.tif", formats_test::Tiff(std::string(30000, '\x55'), {{256, 4, {3000}},
                                                                    {257, 4, {3000}},
                                                                    {258, 3, {8, 8, 8}},
                                                                    {262, 3, {2}},
                                                                    {273, 4, {8}},
                                                                    {277, 3, {3}},
                                                                    {279, 4, {27000000}}}),
       kFormatTif, 1},
      // Metafiles on a 32000 x 32000 page, which nothing but their header claims (drawn at the scale their
      // size allows), ones that change their clipping area a thousand times on a 3000 x 3000 page, and one that
      // selects a region object of 2,650 rectangles 4,000 times.
      {"page.wmf", formats_test::WmfWithClips(32000, 10), kFormatWmf, 1},
      {"page.emf", formats_test::EmfWithClips(32000, 10), kFormatEmf, 1},
      {"clips.wmf", formats_test::WmfWithClips(3000, 1000), kFormatWmf, 1},
      {"clips.emf", formats_test::EmfWithClips(3000, 1000), kFormatEmf, 1},
      {"region-selects.wmf", formats_test::WmfSelectingRegion(3000, 2650, 4000), kFormatWmf, 1},
      // Run-length bitmaps claiming 32000 x 32000 whose codes leave nearly every pixel uncoded: the end-of-bitmap
      // code alone, delta codes, end-of-line codes, the same at 4 bits, and codes that lie past the file's end.
      {"end.rle", formats_test::ClaimingRleBmp(8, 32000, 32000, std::string("\0\1", 2)), kFormatRle, 0},
      {"deltas.rle", formats_test::ClaimingRleBmp(8, 32000, 32000, RleDeltas(10)), kFormatRle, 0},
      {"lines.rle", formats_test::ClaimingRleBmp(8, 32000, 32000, RleLineEnds(1000)), kFormatRle, 0},
      {"end4.rle", formats_test::ClaimingRleBmp(4, 32000, 32000, std::string("\0\1", 2)), kFormatRle, 0},
      {"deltas4.rle", formats_test::ClaimingRleBmp(4, 32000, 32000, RleDeltas(10)), kFormatRle, 0},
      {"past-end.rle", formats_test::ClaimingRleBmp(8, 32000, 32000, RleDeltas(60), 0, 100000), kFormatRle, 0},
      // A PNG of 23170 x 23170 at 1 bit with 65,000 bytes of text and no image data, and a PCX whose lines
      // hold no byte.
      {"no-data.png", formats_test::PngWithoutImageData(23170, 65000), kFormatPng, 0},
      {"no-line.pcx", formats_test::ClaimingPcx(32000, 0, 0), kFormatPcx, 0},
  };
  for (const Case& c : cases) ExpectCheapOutcome(folder, c.id, c.name, c.bytes, c.opens);
}

// Files that code a row or two of a huge picture, padded to tens of kilobytes by what codes no pixel: a GIF
// comment, a PNG text chunk, JPEG comment segments, TIFF bytes no strip takes, bytes behind a run-length
// bitmap's end code, an IFF annotation, Photoshop image resources. Each reader judges a file by the bytes it
// codes, so probe and reader refuse them at once as files too short for their pictures.
TEST(SmallFileCost, PaddedFilesAreJudgedByTheBytesTheyCode) {
  testsupport::TempFolder folder;
  const std::string jpeg = folder.File("small.jpg");
  ASSERT_EQ(testsupport::RunTool("convert -size 16x16 plasma: ppm:- | cjpeg > " + testsupport::ShellQuote(jpeg)), 0);
  std::string packBitsRow, runLengthRow;
  for (int i = 0; i < 20000 * 3 / 128; ++i) packBitsRow += "\x81\x40";
  for (int i = 0; i < 20000 / 250; ++i) runLengthRow += "\xFA\x01";
  constexpr size_t kPadding = 58000;
  const struct Case {
    const char* name;
    std::string bytes;
    FormatId id;
  } cases[] = {
      {"padded.gif", formats_test::PaddedGif(12000, kPadding), kFormatGif},
      {"padded.png", formats_test::PaddedPng(20000, kPadding), kFormatPng},
      {"padded.jpg", formats_test::PaddedJpeg(testsupport::ReadFileBytes(jpeg), 10000, 10000, kPadding), kFormatJpg},
      {"padded.tif", formats_test::Tiff(packBitsRow + std::string(kPadding, '\0'),
                                        {{256, 4, {20000}},
                                         {257, 4, {20000}},
                                         {258, 3, {8, 8, 8}},
                                         {259, 3, {32773}},
                                         {262, 3, {2}},
                                         {273, 4, {8}},
                                         {277, 3, {3}},
                                         {279, 4, {static_cast<uint32_t>(packBitsRow.size())}}}),
       kFormatTif},
      {"padded.rle",
       formats_test::ClaimingRleBmp(8, 20000, 20000, runLengthRow + std::string("\0\0\0\1", 4) +
                                                         std::string(kPadding, '\0')),
       kFormatRle},
      {"padded.iff", ClaimingIff(20000, 20000, 100, true, kPadding), kFormatIff},
      {"padded.psd", formats_test::ClaimingPsd(20000, 20000, 100, 3, kPadding), kFormatPsd},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.bytes.size(), kPadding) << c.name;
    ExpectCheapOutcome(folder, c.id, c.name, c.bytes, 0);
  }
}

// Files that code a row of a huge picture, with what their decoders pass over where a walk that stopped early or
// counted too much would be misled: stray bytes between JPEG segments (a frame claiming 32000 x 32000 behind
// them, or before a scan of 16 x 16 pixels), zeros behind the zlib stream inside a PNG's IDAT and behind the
// LZW end code inside a GIF's sub-blocks. Probe and reader refuse each at once.
TEST(SmallFileCost, BytesTheDecodersPassOverGiveNoAllowance) {
  testsupport::TempFolder folder;
  const std::string small = folder.File("small.jpg");
  ASSERT_EQ(testsupport::RunTool("convert -size 16x16 plasma: ppm:- | cjpeg > " + testsupport::ShellQuote(small)), 0);
  const std::string huge = formats_test::PaddedJpeg(testsupport::ReadFileBytes(small), 32000, 32000, 0);
  using formats_test::WithStrayBytes;
  const struct Case {
    const char* name;
    std::string bytes;
    FormatId id;
  } cases[] = {
      {"stray-after-app0.jpg", WithStrayBytes(huge, 0xDB, std::string(1, '\0')), kFormatJpg},
      {"stray-before-frame.jpg", WithStrayBytes(huge, 0xC0, "\x12\x34"), kFormatJpg},
      {"stray-pair-before-frame.jpg", WithStrayBytes(huge, 0xC0, std::string("\xFF\x00", 2)), kFormatJpg},
      {"stray-before-scan.jpg", WithStrayBytes(huge, 0xDA, std::string(1000, '\x55')), kFormatJpg},
      {"after-stream.png", formats_test::PaddedPng(22000, 8, 59000), kFormatPng},
      {"after-end-code.gif", formats_test::PaddedGif(12000, 0, 60000), kFormatGif},
  };
  for (const Case& c : cases) ExpectCheapOutcome(folder, c.id, c.name, c.bytes, 0);
}

namespace {

// The cost of one pixel filled or combined, of one pixel of glyph coverage made, each a few times what it takes
// here, and of opening the file and the fonts.
constexpr double kFilledPixel = 1e-9, kGlyphPixel = 5e-9, kOpening = 0.5;

// A metafile, the processor time its load may take beyond opening it, and whether it opens.
struct DrawingCase {
  const char* name;
  std::string bytes;
  FormatId id;
  double seconds;
  int opens = 1;
};

// The pixels of a WMF's page that its records leave other than white.
double InkedPixels(const std::string& bytes) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("inked.wmf");
  testsupport::WriteFileBytes(path, bytes);
  CPicture page;
  if (LoadWmfFile(path.c_str(), &page, nullptr) != 1) return 0;
  double inked = 0;
  for (int y = 0; y < page.GetHeight(); ++y)
    for (int x = 0; x < 3 * page.GetWidth(); x += 3) {
      const uint8_t* pixel = page.GetRow(y) + x;
      inked += pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255 ? 1 : 0;
    }
  return inked;
}

// Loads each file in a child: it opens or is refused as the case says, within its time and 200 MB; files of a
// table of 64 KB files are checked to be that large.
void ExpectDrawnWithin(const std::vector<DrawingCase>& cases, bool fileOf64Kilobytes) {
  testsupport::TempFolder folder;
  for (const DrawingCase& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    if (fileOf64Kilobytes) {
      EXPECT_GT(c.bytes.size(), 56u * 1024) << c.name;
      ASSERT_LE(c.bytes.size(), 64u * 1024) << c.name;
    }
    const Outcome outcome = ProbeAndLoad(c.id, path);
    EXPECT_EQ(outcome.load, c.opens) << c.name;
    if (kMeasured) {
      EXPECT_LT(outcome.cost.cpuSeconds, kOpening + c.seconds) << c.name;
      EXPECT_LT(outcome.cost.peakKilobytes, kPeakKilobytes) << c.name;
    }
  }
}

}  // namespace

// Metafiles of 64 KB whose records paint far more than they hold: whole-page rectangles, raster operations and
// stretched bitmaps, runs of glyphs at the largest size over a small page, a polygon of 16,000 points whose
// edges all cross every row of the largest page such a file may make, and a clip to its path (an area larger
// than clipping areas may be, which ends the playback). Each costs in proportion to what it paints: pixels
// filled at memory speed, glyph coverage only where it lands on the page, each row's crossings counted into
// its columns.
TEST(SmallFileCost, DrawingRecordsCostWhatTheyPaint) {
  // The sanitizers' build plays the same records onto pages a tenth as wide and high.
  constexpr int kSide = kMeasured ? 400 : 40, kGlyphSide = kMeasured ? 100 : 10;
  constexpr int kPolygonSide = kMeasured ? 3000 : 300;
  constexpr double kPagePixels = double{kSide} * kSide, kGlyphPagePixels = double{kGlyphSide} * kGlyphSide;
  constexpr double kPolygonPixels = double{kPolygonSide} * kPolygonSide;
  ExpectDrawnWithin(
      {
          {"rectangles.wmf", formats_test::WmfPageRectangles(kSide, kSide, 4600), kFormatWmf,
           4600 * kPagePixels * kFilledPixel},
          {"rectangles.emf", formats_test::EmfPageRectangles(kSide, kSide, 2650), kFormatEmf,
           2650 * kPagePixels * kFilledPixel},
          // The brush combined with the page by a raster operation; a small bitmap stretched over the page.
          {"patblt.wmf", formats_test::WmfPagePatBlts(kSide, kSide, 3600, 0x5A0049), kFormatWmf,
           3600 * kPagePixels * kFilledPixel},
          {"bitmaps.wmf", formats_test::WmfPageStretchedBitmaps(kSide, kSide, 760), kFormatWmf,
           760 * kPagePixels * kFilledPixel},
          // 20,000 glyphs, each at most the whole page: piled on one place, and marching across it.
          {"glyphs-piled.wmf", formats_test::WmfHugeGlyphs(kGlyphSide, 10, 2000, 0), kFormatWmf,
           20000 * kGlyphPagePixels * kGlyphPixel},
          {"glyphs-marching.wmf", formats_test::WmfHugeGlyphs(kGlyphSide, 10, 2000, 3), kFormatWmf,
           20000 * kGlyphPagePixels * kGlyphPixel},
          {"polygon.wmf", formats_test::WmfZigzagPolygon(kPolygonSide, kPolygonSide, 16000, true), kFormatWmf,
           kPolygonPixels * kFilledPixel},
          // The same in tenths of a millimetre in a plain file, its page as large as the polygon.
          {"metric-polygon.wmf",
           formats_test::PlainWmfMetricZigzagPolygon(kPolygonSide * 254 / 96, kPolygonSide * 254 / 96, 16000),
           kFormatWmf, kPolygonPixels * kFilledPixel},
          // On the sanitizers' small page the clip to the path fits.
          {"path-clip.emf", formats_test::EmfZigzagPathClip(kPolygonSide, kPolygonSide, 16000), kFormatEmf,
           kPolygonPixels * kFilledPixel, kMeasured ? 0 : 1},
      },
      true);
}

// Metafiles of 64 KB whose records combine each kind of brush (a colour, a hatch over the background colour and
// over what is there, pattern bitmaps of 8 x 8 and of 37 x 23 pixels) with the page by PatBlt under each class
// of raster operation (the brush copied, the brush and the page, the page alone), and stretch a bitmap over the
// page under raster operations of the source alone, of source and page, and of brush, source and page: each
// combined a word at a time, at memory speed.
TEST(SmallFileCost, RasterOperationsOfEveryBrushAndBitmapCostWhatTheyPaint) {
  using formats_test::CostBrush;
  constexpr int kSide = kMeasured ? 200 : 20, kBitmapSide = kMeasured ? 400 : 40;
  constexpr int kPatBlts = 3400, kBitmaps = 730;
  constexpr double kPatBltPixels = double{kPatBlts} * kSide * kSide;
  constexpr double kBitmapPixels = double{kBitmaps} * kBitmapSide * kBitmapSide;
  std::vector<DrawingCase> cases;
  const std::pair<const char*, CostBrush> brushes[] = {{"colour", CostBrush::kSolid},
                                                        {"opaque-hatch", CostBrush::kHatchedOpaque},
                                                        {"clear-hatch", CostBrush::kHatchedTransparent},
                                                        {"pattern8", CostBrush::kPattern8},
                                                        {"pattern37x23", CostBrush::kPattern37x23}};
  const std::pair<const char*, uint32_t> patBltOperations[] = {
      {"patcopy", 0xF00021}, {"patinvert", 0x5A0049}, {"dstinvert", 0x550009}};
  // The names are kept alive by the table for the cases that point at them.
  std::vector<std::string> names;
  names.reserve(std::size(brushes) * std::size(patBltOperations) + 5);
  for (const auto& [brushName, brush] : brushes)
    for (const auto& [operationName, rop] : patBltOperations) {
      names.push_back(std::string(brushName) + "-" + operationName + ".wmf");
      cases.push_back({names.back().c_str(), formats_test::WmfPagePatBlts(kSide, kSide, kPatBlts, rop, brush),
                       kFormatWmf, kPatBltPixels * kFilledPixel});
    }
  const std::tuple<const char*, uint32_t, CostBrush> bitmapOperations[] = {
      {"srcinvert", 0x660046, CostBrush::kSolid},        {"srcand", 0x8800C6, CostBrush::kSolid},
      {"notsrccopy", 0x330008, CostBrush::kSolid},       {"mergecopy", 0xC000CA, CostBrush::kHatchedOpaque},
      {"psdpxax", 0xB8074A, CostBrush::kPattern37x23}};
  for (const auto& [operationName, rop, brush] : bitmapOperations) {
    names.push_back(std::string("bitmaps-") + operationName + ".wmf");
    cases.push_back({names.back().c_str(),
                     formats_test::WmfPageStretchedBitmaps(kBitmapSide, kBitmapSide, kBitmaps, rop, brush),
                     kFormatWmf, kBitmapPixels * kFilledPixel});
  }
  ExpectDrawnWithin(cases, true);
}

// One text record of 200 glyphs at the largest size piled over a page of 3200 x 3200 pixels, each covering
// most of it (the sanitizers' small page shows no ink of it): the glyph's coverage is made once for the record
// (a glyph-coverage pixel each), then painted for each of its glyphs (a pixel filled for each pixel it inks).
TEST(SmallFileCost, OneLongTextRecordMakesItsGlyphsCoverageOnce) {
  constexpr int kSide = kMeasured ? 3200 : 320, kGlyphs = 200;
  constexpr double kPagePixels = double{kSide} * kSide;
  // The pixels one glyph inks, counted on a page it is drawn on alone.
  const double inked = InkedPixels(formats_test::WmfHugeGlyphs(kSide, 1, 1, 0, kSide - 10, "W"));
  if (kMeasured) {
    EXPECT_GT(inked, kPagePixels / 10);
  }
  ExpectDrawnWithin({{"piled-glyphs.wmf", formats_test::WmfHugeGlyphs(kSide, 1, kGlyphs, 0, kSide - 10, "W"),
                      kFormatWmf, kPagePixels * kGlyphPixel + kGlyphs * inked * kFilledPixel}},
                    false);
}

// One text record of turned glyphs larger than their page, each an eighth of a pixel on from the one before,
// against the same glyphs on one place: each glyph's images are made once for each quarter-pixel place it
// takes and reused by every band, so the crawl costs at most twice the glyphs on one place and 3 s. A 63 KB
// file of 21,000 glyphs crawling back and forth over two pixels, the page within the empty part of their
// boxes, costs what it paints: the coverage of four images over the page.
TEST(SmallFileCost, GlyphsCrawlingByFractionsOfAPixelCostWhatTheyPaint) {
  constexpr int kSide = kMeasured ? 3000 : 300, kEm = kMeasured ? 2500 : 250, kGlyphs = 6000;
  testsupport::TempFolder folder;
  const auto cost = [&](const char* name, int eighths) {
    const std::string path = folder.File(name);
    testsupport::WriteFileBytes(path, formats_test::WmfCrawlingGlyphs({kSide, kGlyphs, kEm, 300, eighths}));
    const Outcome outcome = ProbeAndLoad(kFormatWmf, path);
    EXPECT_EQ(outcome.load, 1) << name;
    return outcome.cost;
  };
  const testsupport::ChildCost placed = cost("placed.wmf", 0), crawling = cost("crawling.wmf", 1);
  if (kMeasured) {
    EXPECT_LT(crawling.cpuSeconds, 2 * placed.cpuSeconds + 3) << "on one place " << placed.cpuSeconds << " s";
    EXPECT_LT(crawling.peakKilobytes, kPeakKilobytes);
  }

  // An L of a 4000-pixel em holds a 1000-pixel square between its stem and the top of its foot.
  constexpr int kPageSide = kMeasured ? 1000 : 100;
  const formats_test::CrawlingGlyphs longRun{.side = kPageSide, .glyphs = 21000, .em = 4 * kPageSide, .eighths = 1,
                                             .characters = "L", .x = -kPageSide, .y = kPageSide * 7 / 5,
                                             .period = 16};
  EXPECT_EQ(InkedPixels(formats_test::WmfCrawlingGlyphs(longRun)), 0);
  ExpectDrawnWithin({{"long-crawl.wmf", formats_test::WmfCrawlingGlyphs(longRun), kFormatWmf,
                      4 * (kPageSide + 2.0) * kPageSide * kGlyphPixel}},
                    true);
}

// Glyphs an eighth of a pixel apart drawn by one record, band by band from images shared between them, give
// the page the glyphs drawn one record each give it.
TEST(SmallFileCost, CrawlingGlyphsOfOneRecordPaintWhatTheyPaintOneByOne) {
  constexpr int kSide = 200, kEm = 500, kGlyphs = 40;
  metafile_test::CWmfWriter oneByOne;
  // Clear backgrounds, so that a record's box leaves the glyphs before it.
  oneByOne.Font(-8 * kEm, 0, 400, "Liberation Sans").Record(0x012D, {0}).Record(0x012E, {24}).Record(0x0102, {1});
  for (int i = 0; i < kGlyphs; ++i) oneByOne.TextOut(i * 3, 8 * kSide, std::string(1, "AVW"[i % 3]));
  testsupport::TempFolder folder;
  const std::string run = folder.File("run.wmf"), single = folder.File("single.wmf");
  testsupport::WriteFileBytes(run, formats_test::WmfCrawlingGlyphs({kSide, kGlyphs, kEm, 0, 3}));
  testsupport::WriteFileBytes(single, oneByOne.Placeable(0, 0, 8 * kSide, 8 * kSide, 8 * 96));
  CPicture byRun, byGlyph;
  ASSERT_EQ(LoadWmfFile(run.c_str(), &byRun, nullptr), 1);
  ASSERT_EQ(LoadWmfFile(single.c_str(), &byGlyph, nullptr), 1);
  ASSERT_EQ(byRun.GetWidth(), kSide);
  ASSERT_EQ(byGlyph.GetWidth(), kSide);
  size_t inked = 0;
  for (int y = 0; y < kSide; ++y) {
    ASSERT_EQ(std::memcmp(byRun.GetRow(y), byGlyph.GetRow(y), 3 * kSide), 0) << "row " << y;
    for (int x = 0; x < 3 * kSide; ++x) inked += byRun.GetRow(y)[x] != 255 ? 1 : 0;
  }
  EXPECT_GT(inked, size_t{kSide} * kSide / 4);
}

}  // namespace small_file_cost_tests
