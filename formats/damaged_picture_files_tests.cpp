// Every reader of the format table meets cut and scrambled files: a cut file gives exactly the result its
// reader promises (0 while the header, the colour table or the directory is incomplete, else 1 with the rows
// decoded before the cut), and no damaged file crashes, hangs or makes a reader read outside its data (the
// sanitizer build checks the last).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "formats/format_table.h"
#include "formats/format_test_support.h"

using formats_test::Convert;

namespace {

// Rows of the picture equal to the same rows of the whole file's picture; 0 when the sizes differ.
int RowsKept(const CPicture& picture, const CPicture& whole) {
  if (picture.GetWidth() != whole.GetWidth() || picture.GetHeight() != whole.GetHeight()) return 0;
  int kept = 0;
  for (int y = 0; y < whole.GetHeight(); ++y)
    kept += std::memcmp(picture.GetRow(y), whole.GetRow(y), 3u * whole.GetWidth()) == 0 ? 1 : 0;
  return kept;
}

}  // namespace

TEST(DamagedPictureFiles, CutFilesGiveTheirResultAndScrambledFilesNeverCrashAReader) {
  testsupport::TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 23, 17);
  // Cuts after 1, 10, 20 and 60 bytes, at a half, at nine tenths and one byte short of the end. `results` are
  // the loads' results in that order; `kept` the rows of 17 the last three keep (a cut load must keep at
  // least that many rows of the whole file's picture).
  struct Sample {
    const char* options;
    const char* target;
    FormatId id;
    const char* results;
    int kept[3];
  } samples[] = {
      // Uncompressed rows: a file cut inside them opens with the rows it holds.
      {"-type TrueColor", "BMP3:a.bmp", kFormatBmp, "0001111", {8, 15, 17}},
      // The 256-entry colour table ends past the middle of these two.
      {"-colors 50 -type Palette -compress None", "BMP3:b.bmp", kFormatBmp, "0000011", {0, 10, 17}},
      {"-colors 50 -type Palette", "BMP3:c.bmp", kFormatRle, "0000011", {0, 12, 17}},
      {"-colors 16 -type Palette -compress None", "BMP2:d.os2", kFormatOs2, "0000111", {5, 14, 16}},
      {"-type TrueColor -compress RLE", "tga:e.tga", kFormatTga, "0001111", {8, 15, 16}},
      {"-alpha set -type TrueColorAlpha -compress None", "tga:f.tga", kFormatTga, "0001111", {8, 15, 16}},
      // Anymaps and Photoshop files too; the plain graymap's text ends with a line feed. ImageMagick's
      // Photoshop files keep their layers before the merged image: a cut in them is refused.
      {"-depth 8", "ppm:m.ppm", kFormatPpm, "0011111", {8, 15, 16}},
      {"-depth 8 -colorspace Gray -compress None", "pgm:n.pgm", kFormatPgm, "0011111", {8, 15, 17}},
      {"-monochrome", "pbm:o.pbm", kFormatPbm, "0111111", {12, 17, 17}},
      {"-depth 8 -compress None", "psd:p.psd", kFormatPsd, "0000011", {0, 6, 16}},
      {"-depth 8 -compress RLE", "psd:q.psd", kFormatPsd, "0000011", {0, 5, 17}},
      // The palette is the file's last 768 bytes, read without a marker: a cut end shifts every colour.
      {"-colors 50 -type Palette", "pcx:g.pcx", kFormatPcx, "0000011", {0, 0, 0}},
      // The directory follows the pixel data.
      {"-type TrueColor -compress RLE", "tif:h.tif", kFormatTif, "0000001", {0, 0, 17}},
      {"-colors 16 -type Palette -compress None -define tiff:endian=msb", "tif:i.tif", kFormatTif, "0000011",
       {0, 17, 17}},
      // The codecs keep nothing of an image block or chunk that ends early.
      {"-colors 30", "gif:j.gif", kFormatGif, "0000001", {0, 0, 17}},
      {"", "png:k.png", kFormatPng, "0000001", {0, 0, 17}},
      // The first row of blocks covers 16 of the 17 rows and is where the data ends.
      {"-quality 80", "jpg:l.jpg", kFormatJpg, "0000011", {0, 0, 17}},
  };
  std::mt19937 random(1234);
  for (const Sample& sample : samples) {
    const std::string path = Convert(folder, source, sample.options, sample.target);
    if (sample.id == kFormatPcx) formats_test::StoreSizeWords(path);
    const std::string good = testsupport::ReadFileBytes(path);
    const FormatEntry& entry = kFormatTable[sample.id];
    CPicture whole;
    ASSERT_EQ(entry.load(path.c_str(), &whole, nullptr), 1) << path;
    const size_t cuts[] = {1, 10, 20, 60, good.size() / 2, good.size() * 9 / 10, good.size() - 1};
    for (size_t i = 0; i < std::size(cuts); ++i) {
      testsupport::WriteFileBytes(path, good.substr(0, cuts[i]));
      CPicture picture;
      const int expected = sample.results[i] - '0';
      ASSERT_EQ(entry.load(path.c_str(), &picture, nullptr), expected) << path << " cut at " << cuts[i];
      if (i >= 4 && expected == 1) {
        EXPECT_GE(RowsKept(picture, whole), sample.kept[i - 4]) << path << " " << cuts[i];
      }
    }
    for (int round = 0; round < 40; ++round) {
      std::string scrambled = good;
      for (int k = 0; k < 1 + round % 4; ++k) {
        size_t at = random() % std::min<size_t>(scrambled.size(), round < 20 ? 200 : scrambled.size());
        scrambled[at] = static_cast<char>(random());
      }
      testsupport::WriteFileBytes(path, scrambled);
      CPicture picture;
      int width = 0, height = 0, bits = 0;
      char name[256];
      const int known = entry.info(path.c_str(), &width, &height, &bits, name);
      const int loaded = entry.load(path.c_str(), &picture, nullptr);
      ASSERT_TRUE(loaded == 0 || loaded == 1) << path << " round " << round;
      // A picture that loads has the size the information query reports.
      if (loaded == 1) {
        EXPECT_TRUE(known == 1 && width == picture.GetWidth() && std::abs(height) == picture.GetHeight())
            << path << " round " << round;
      }
    }
  }
}
