// Every reader of the format table meets cut and scrambled files without crashing, hanging or reading
// outside its data (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <random>

#include "formats/format_table.h"
#include "formats/format_test_support.h"

using formats_test::Convert;

TEST(DamagedPictureFiles, CutAndScrambledFilesNeverCrashAReader) {
  testsupport::TempFolder folder;
  std::string source = formats_test::MakeSource(folder, 23, 17);
  struct Sample {
    const char* options;
    const char* target;
    FormatId id;
  } samples[] = {
      {"-type TrueColor", "BMP3:a.bmp", kFormatBmp},
      {"-colors 50 -type Palette -compress None", "BMP3:b.bmp", kFormatBmp},
      {"-colors 50 -type Palette", "BMP3:c.bmp", kFormatRle},
      {"-colors 16 -type Palette -compress None", "BMP2:d.os2", kFormatOs2},
      {"-type TrueColor -compress RLE", "tga:e.tga", kFormatTga},
      {"-alpha set -type TrueColorAlpha -compress None", "tga:f.tga", kFormatTga},
      {"-colors 50 -type Palette", "pcx:g.pcx", kFormatPcx},
      {"-type TrueColor -compress RLE", "tif:h.tif", kFormatTif},
      {"-colors 16 -type Palette -compress None -define tiff:endian=msb", "tif:i.tif", kFormatTif},
      {"-colors 30", "gif:j.gif", kFormatGif},
      {"", "png:k.png", kFormatPng},
      {"-quality 80", "jpg:l.jpg", kFormatJpg},
  };
  std::mt19937 random(1234);
  for (const Sample& sample : samples) {
    const std::string path = Convert(folder, source, sample.options, sample.target);
    const std::string good = testsupport::ReadFileBytes(path);
    const FormatEntry& entry = kFormatTable[sample.id];
    std::vector<std::string> variants;
    for (size_t cut : {size_t{1}, size_t{10}, size_t{20}, size_t{60}, good.size() / 2, good.size() - 1})
      variants.push_back(good.substr(0, std::min(cut, good.size())));
    for (int round = 0; round < 40; ++round) {
      std::string scrambled = good;
      for (int k = 0; k < 1 + round % 4; ++k) {
        size_t at = random() % std::min<size_t>(scrambled.size(), round < 20 ? 200 : scrambled.size());
        scrambled[at] = static_cast<char>(random());
      }
      variants.push_back(scrambled);
    }
    for (const std::string& bytes : variants) {
      testsupport::WriteFileBytes(path, bytes);
      CPicture picture;
      entry.load(path.c_str(), &picture, nullptr);
      int width, height, bits;
      char name[256];
      entry.info(path.c_str(), &width, &height, &bits, name);
    }
  }
}
