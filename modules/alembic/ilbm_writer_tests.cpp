#include "modules/alembic/ilbm_writer.h"

#include <gtest/gtest.h>

#include "formats/iff_reader.h"
#include "modules/alembic/alembic_test_support.h"
#include "modules/alembic/pack_bits.h"
#include "picture/byte_order.h"

namespace {

using namespace alembic_test;

// Palette colours as red, green, blue; for 4 planes only the high four bits of each level are kept by this
// suite's colour maps, so those palettes hold nothing else there.
uint32_t TestColour(int planes, int i) {
  if (planes == 4) return (uint32_t(i) << 20) | (uint32_t((i * 5) & 15) << 12) | (uint32_t(15 - i) << 4);
  return (uint32_t(i) << 16) | (uint32_t((i * 91) & 255) << 8) | uint32_t(255 - i);
}

// The colour an outside reader shows for a level of the colour map, which keeps 1- and 2-plane levels with
// their halves exchanged.
uint8_t OutsideLevel(uint8_t level, int planes) {
  return planes <= 2 ? static_cast<uint8_t>((level >> 4) | (level << 4)) : level;
}

struct Chunk {
  size_t offset = 0;  // of the data
  uint32_t size = 0;
};

// The chunk with the id in a FORM ILBM file, or size 0.
Chunk FindChunk(const std::string& file, const char* id) {
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = ReadBe32(reinterpret_cast<const uint8_t*>(file.data()) + at + 4);
    if (file.compare(at, 4, id) == 0) return {at + 8, size};
    at += 8 + size + (size & 1);
  }
  return {};
}

TEST(IlbmWriter, EveryDepthReadsBackHereAndInIlbmtoppm) {
  TempFolder folder;
  for (int planes : {1, 2, 3, 4, 5, 8, 24}) {
    for (int compress : {0, 1}) {
      const std::string what = std::to_string(planes) + " planes, compress " + std::to_string(compress);
      CPicture source;
      if (planes == 24)
        MakeColourPicture(source, 37, 23);
      else
        MakeIndexedPicture(source, 37, 23, planes, [planes](int i) { return TestColour(planes, i); });
      const std::string path = folder.File("out.iff");
      ASSERT_EQ(WriteIlbmFile(path.c_str(), &source, compress, planes == 24, nullptr), 1) << what;

      CPicture back;
      int width = 0, height = 0, bits = 0;
      ASSERT_EQ(ReadIlbmFile(path.c_str(), &back, nullptr, &width, &height, &bits, nullptr), 1) << what;
      EXPECT_EQ(bits, planes) << what;
      ExpectSamePictures(source, back, what);

      // Outside readers take every colour-map byte as the level itself.
      CPicture outside;
      ASSERT_TRUE(outside.Copy(&source));
      for (int y = 0; y < outside.GetHeight(); ++y)
        for (int x = 0; x < 3 * outside.GetWidth(); ++x)
          outside.GetRow(y)[x] = planes == 24 ? outside.GetRow(y)[x] : OutsideLevel(outside.GetRow(y)[x], planes);
      ExpectSamePixels(outside, RunNetpbmConverter(folder, "ilbmtoppm", path));
    }
  }
}

TEST(IlbmWriter, LaysOutHeaderColourMapAndPlaneRows) {
  TempFolder folder;
  const std::string path = folder.File("a.lbm");
  // 17 pixels wide: plane rows of 4 bytes, the last 15 bits 0.
  CPicture grey;
  MakeIndexedPicture(grey, 17, 3, 1, [](int i) { return i == 0 ? 0x808080u : 0xFFFFFFu; });
  ASSERT_EQ(WriteIlbmFile(path.c_str(), &grey, 0, 0, nullptr), 1);
  std::string file = ReadFileBytes(path);
  const Chunk bmhd = FindChunk(file, "BMHD"), cmap = FindChunk(file, "CMAP"), body = FindChunk(file, "BODY");
  ASSERT_EQ(bmhd.size, 20u);
  EXPECT_EQ(file[bmhd.offset + 8], 1);   // planes
  EXPECT_EQ(file[bmhd.offset + 10], 0);  // no compression
  ASSERT_EQ(cmap.size, 6u);
  EXPECT_EQ(file.substr(cmap.offset, 3), std::string(3, '\x08'));  // 0x80 with its halves exchanged
  ASSERT_EQ(body.size, 3 * 4u);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(file[body.offset + 4 * y + 3], 0) << y;
  EXPECT_EQ(file[body.offset + 2] & 0x7F, 0);

  // 4 planes keep the high four bits of each level.
  CPicture sixteen;
  MakeIndexedPicture(sixteen, 4, 4, 4, [](int i) { return i == 0 ? 0x9C35F1u : 0x102030u * i; });
  ASSERT_EQ(WriteIlbmFile(path.c_str(), &sixteen, 0, 0, nullptr), 1);
  file = ReadFileBytes(path);
  EXPECT_EQ(FindChunk(file, "CMAP").size, 48u);
  EXPECT_EQ(file.substr(FindChunk(file, "CMAP").offset, 3), "\x90\x30\xF0");

  // 24 planes: no colour map, and the FORM counts 40 bytes besides the body.
  CPicture colour;
  MakeColourPicture(colour, 9, 5);
  ASSERT_EQ(WriteIlbmFile(path.c_str(), &colour, 0, 1, nullptr), 1);
  file = ReadFileBytes(path);
  EXPECT_EQ(FindChunk(file, "CMAP").size, 0u);
  EXPECT_EQ(FindChunk(file, "BODY").size, 5 * 24 * 2u);
  EXPECT_EQ(ReadBe32(reinterpret_cast<const uint8_t*>(file.data()) + 4), 40 + 5 * 24 * 2u);
}

TEST(IlbmWriter, PacksEachPlaneRowOnItsOwnAndPadsAnOddBody) {
  TempFolder folder;
  const std::string path = folder.File("a.iff");
  // Two planes, 32 pixels: plane 0 is FF 00 00 00 and plane 1 all zeros. A run across the two plane rows
  // would join their zeros; each plane row is coded alone instead.
  CPicture picture;
  MakeIndexedPicture(picture, 32, 1, 2, [](int i) { return 0x111111u * i; });
  for (int x = 0; x < 32; ++x) std::memcpy(picture.GetRow(0) + 3 * x, picture.GetPalette() + 3 * (x < 8 ? 1 : 0), 3);
  ASSERT_EQ(WriteIlbmFile(path.c_str(), &picture, 1, 0, nullptr), 1);
  std::string file = ReadFileBytes(path);
  Chunk body = FindChunk(file, "BODY");
  EXPECT_EQ(file.substr(body.offset, body.size), std::string("\x00\xFF\xFE\x00\xFD\x00", 6));

  // One plane coded as a literal of two bytes and a run of two: five bytes, so a pad byte follows.
  CPicture odd;
  MakeIndexedPicture(odd, 32, 1, 1, [](int i) { return i ? 0xFFFFFFu : 0u; });
  const uint8_t bytes[4] = {0x01, 0x02, 0x03, 0x03};
  for (int x = 0; x < 32; ++x)
    std::memcpy(odd.GetRow(0) + 3 * x, odd.GetPalette() + 3 * ((bytes[x / 8] >> (7 - x % 8)) & 1), 3);
  ASSERT_EQ(WriteIlbmFile(path.c_str(), &odd, 1, 0, nullptr), 1);
  file = ReadFileBytes(path);
  body = FindChunk(file, "BODY");
  EXPECT_EQ(body.size, 5u);
  EXPECT_EQ(file.size(), body.offset + 6);
  EXPECT_EQ(file.back(), '\0');
  EXPECT_EQ(ReadBe32(reinterpret_cast<const uint8_t*>(file.data()) + 4), file.size() - 8);
  CPicture back;
  ASSERT_EQ(LoadIlbmFile(path.c_str(), &back, nullptr), 1);
  ExpectSamePictures(odd, back, "odd body");
  EXPECT_EQ(testsupport::RunTool("ilbmtoppm " + ShellQuote(path) + " > /dev/null"), 0);
}

TEST(IlbmWriter, ReaderTakesRunsThatCrossPlaneRows) {
  // Files of earlier saves coded each interleaved row as one sequence; the reader takes those too.
  TempFolder folder;
  CPicture picture;
  MakeIndexedPicture(picture, 40, 6, 3, [](int i) { return 0x203040u * i; });
  const std::string raw = folder.File("raw.iff");
  ASSERT_EQ(WriteIlbmFile(raw.c_str(), &picture, 0, 0, nullptr), 1);
  std::string file = ReadFileBytes(raw);
  const Chunk body = FindChunk(file, "BODY");
  const size_t rowBytes = 3 * 6;
  std::vector<uint8_t> packed;
  for (size_t at = body.offset; at < body.offset + body.size; at += rowBytes)
    PackBits(reinterpret_cast<const uint8_t*>(file.data()) + at, rowBytes, &packed);
  std::string whole = file.substr(0, body.offset);
  whole[12 + 8 + 10] = 1;  // BMHD compression
  WriteBe32(reinterpret_cast<uint8_t*>(whole.data()) + body.offset - 4, static_cast<uint32_t>(packed.size()));
  whole.append(packed.begin(), packed.end());
  if (packed.size() & 1) whole += '\0';
  WriteBe32(reinterpret_cast<uint8_t*>(whole.data()) + 4, static_cast<uint32_t>(whole.size() - 8));
  const std::string path = folder.File("whole.iff");
  testsupport::WriteFileBytes(path, whole);
  CPicture back;
  ASSERT_EQ(LoadIlbmFile(path.c_str(), &back, nullptr), 1);
  ExpectSamePictures(picture, back, "runs across plane rows");
}

TEST(IlbmWriter, AFailedSaveKeepsThePreviousFile) {
  TempFolder folder;
  CPicture picture;
  MakeColourPicture(picture, 20, 20);
  const std::string path = folder.File("kept.iff");
  PutPreviousFile(path);
  EXPECT_EQ(WriteIlbmFile(path.c_str(), &picture, 1, 1, &StoppingProgress()), 0);
  ExpectPreviousFile(path);
  EXPECT_EQ(WriteIlbmFile(folder.File("missing/a.iff").c_str(), &picture, 1, 1, nullptr), 0);
}

}  // namespace
