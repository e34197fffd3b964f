// Every reader of the rarer formats meets truncated and scrambled copies of a good file: each load and
// information query must come back (with 1 or 0) without reading outside what it was given, a truncated
// MacPaint or CUT copy is refused, and a copy that loads has the size its information query reports.
#include <gtest/gtest.h>

#include <random>

#include "formats/format_table.h"
#include "formats/format_test_support.h"

using testsupport::ShellQuote;
using testsupport::TempFolder;

namespace {

std::string Le16(int value) { return std::string{static_cast<char>(value & 255), static_cast<char>(value >> 8)}; }

// Good sample files of each format, made by the outside tools or by hand.
std::vector<std::pair<std::string, FormatId>> MakeSamples(const TempFolder& folder) {
  std::string source = formats_test::MakeSource(folder, 30, 17);
  std::string ppm = folder.File("s.ppm");
  testsupport::RunTool("sh -c " + ShellQuote("pngtopnm " + ShellQuote(source) + " > " + ShellQuote(ppm)));
  std::vector<std::pair<std::string, FormatId>> samples = {
      {formats_test::Convert(folder, source, "-depth 8 -compress none", "ppm:plain.ppm"), kFormatPpm},
      {formats_test::Convert(folder, source, "-depth 8 -colorspace Gray", "pgm:s.pgm"), kFormatPgm},
      {formats_test::Convert(folder, source, "-monochrome", "pbm:s.pbm"), kFormatPbm},
      {formats_test::Convert(folder, source, "-depth 8 -compress RLE", "psd:s.psd"), kFormatPsd},
      {formats_test::Convert(folder, source, "-depth 8 -colors 40 -type Palette", "psd:i.psd"), kFormatPsd},
  };
  std::string iff = folder.File("s.iff"), mac = folder.File("s.mac"), pbm = folder.File("mac.pbm");
  testsupport::RunTool("sh -c " +
                       ShellQuote("ppmtoilbm -24force " + ShellQuote(ppm) + " > " + ShellQuote(iff) + " 2>/dev/null"));
  testsupport::RunTool("convert -size 100x80 xc:white -fill black -draw 'circle 50,40 60,45' " + ShellQuote(pbm));
  testsupport::RunTool("sh -c " + ShellQuote("pbmtomacp " + ShellQuote(pbm) + " > " + ShellQuote(mac)));
  samples.push_back({iff, kFormatIff});
  samples.push_back({mac, kFormatMac});

  std::string cut = folder.File("s.cut");
  std::string bytes = Le16(5) + Le16(2) + Le16(0);
  for (int row = 0; row < 2; ++row) bytes += Le16(6) + std::string("\x83\x07\x02\x01\x02", 5) + '\0';
  testsupport::WriteFileBytes(cut, bytes);
  samples.push_back({cut, kFormatCut});

  std::string bmp = formats_test::Convert(folder, source, "-type TrueColor", "bmp3:s.bmp");
  std::string dib = testsupport::ReadFileBytes(bmp).substr(14);
  std::string clp = std::string("\x50\xC3\x01\x00\x08\x00", 6) + std::string(4, '\0') + std::string("\x5D\0\0\0", 4);
  clp[6] = static_cast<char>(dib.size() & 255), clp[7] = static_cast<char>((dib.size() >> 8) & 255);
  clp += std::string(93 - clp.size(), '\0') + dib;
  testsupport::WriteFileBytes(folder.File("s.clp"), clp);
  samples.push_back({folder.File("s.clp"), kFormatClp});

  // A placeable metafile: a window, a brush, a pen, a polygon, a bitmap and the end record.
  std::string wmfBody = std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(4, '\0') + std::string("\x02\x00", 2) +
                        std::string(6, '\0');
  auto record = [&](int function, const std::vector<int>& words) {
    wmfBody += Le16(3 + static_cast<int>(words.size())) + Le16(0) + Le16(function);
    for (int w : words) wmfBody += Le16(w);
  };
  record(0x020C, {100, 100});
  record(0x02FC, {0, 255, 0, 0});
  record(0x02FA, {0, 3, 0, 0, 0});
  record(0x012D, {0});
  record(0x012D, {1});
  record(0x0324, {3, 10, 10, 90, 20, 50, 90});
  std::vector<int> stretch = {0x20, 0xCC, 0,  2, 2, 0, 0, 50, 50, 10, 10, 40, 0, 2, 0, 2,
                              0,    1,    24, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0, 0, 0};
  for (int i = 0; i < 8; ++i) stretch.push_back(0x7F00 + i);
  record(0x0F43, stretch);
  record(0, {});
  std::string header = "\xD7\xCD\xC6\x9A" + std::string(2, '\0') + Le16(0) + Le16(0) + Le16(100) + Le16(100) +
                       Le16(96) + std::string(4, '\0');
  int checksum = 0;
  for (int i = 0; i < 10; ++i)
    checksum ^= static_cast<uint8_t>(header[2 * i]) | (static_cast<uint8_t>(header[2 * i + 1]) << 8);
  testsupport::WriteFileBytes(folder.File("s.wmf"), header + Le16(checksum) + wmfBody);
  samples.push_back({folder.File("s.wmf"), kFormatWmf});
  return samples;
}

}  // namespace

TEST(DamagedRareFiles, TruncatedAndScrambledCopiesNeverOverrunAReader) {
  TempFolder folder;
  const auto samples = MakeSamples(folder);
  std::mt19937 random(7);
  for (const auto& [path, id] : samples) {
    const FormatEntry& entry = kFormatTable[id];
    const std::string good = testsupport::ReadFileBytes(path);
    CPicture picture;
    ASSERT_EQ(entry.load(path.c_str(), &picture, nullptr), 1) << path;
    // A folder and a missing file are no pictures.
    for (const std::string& none : {folder.Path().string(), folder.File("missing")}) {
      EXPECT_EQ(entry.load(none.c_str(), &picture, nullptr), 0) << entry.ext;
      EXPECT_EQ(entry.info(none.c_str(), nullptr, nullptr, nullptr, nullptr), 0) << entry.ext;
    }
    const std::string damaged = folder.File("damaged." + std::string(entry.ext));
    for (int round = 0; round < 120; ++round) {
      std::string bytes = good;
      if (round < 40) {
        bytes.resize(good.size() * static_cast<size_t>(round) / 40);
      } else {
        const int changes = 1 + round % 4;
        for (int c = 0; c < changes; ++c) {
          // Header bytes are changed most often: they hold the sizes and counts.
          const size_t at = round % 2 ? random() % std::min<size_t>(bytes.size(), 128) : random() % bytes.size();
          bytes[at] = static_cast<char>(round % 3 == 0 ? 0xFF : round % 3 == 1 ? 0x00 : random());
        }
      }
      testsupport::WriteFileBytes(damaged, bytes);
      int width = 0, height = 0, bits = 0;
      char name[256] = {};
      const int known = entry.info(damaged.c_str(), &width, &height, &bits, name);
      const int loaded = entry.load(damaged.c_str(), &picture, nullptr);
      EXPECT_TRUE(known == 0 || known == 1);
      EXPECT_TRUE(loaded == 0 || loaded == 1) << path << " " << round;
      // These readers refuse a file that ends early; the others open it with the rows (or records) it holds.
      if (round < 40 && (id == kFormatMac || id == kFormatCut)) {
        EXPECT_EQ(loaded, 0) << path << " cut to " << bytes.size();
      }
      if (loaded == 1) {
        EXPECT_TRUE(known == 1 && picture.GetWidth() == width && picture.GetHeight() == height) << path << " " << round;
      }
    }
  }
}
