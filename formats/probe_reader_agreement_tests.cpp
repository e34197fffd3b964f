// Every format of the table that has both a probe and a reader meets cut and damaged copies of a sample file:
// the probe tells a size exactly for the files its reader opens, and that size is the picture's. A probe that
// described a file its reader then refused would have the host make a picture of that size for nothing.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "formats/claim_test_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/metafile_test_support.h"

namespace probe_reader_agreement_tests {

namespace {

using formats_test::Convert;
using testsupport::ShellQuote;
using testsupport::TempFolder;

struct Sample {
  std::string path;
  FormatId id;
};

// A CUT file of width x height whose rows alternate run packets and literal packets.
std::string MakeCut(int width, int height) {
  std::string file = formats_test::Word(width) + formats_test::Word(height) + formats_test::Word(0);
  for (int y = 0; y < height; ++y) {
    std::string packets;
    for (int x = 0; x < width;) {
      const int run = std::min(width - x, 5 + (x + y) % 7);
      if ((x / 3 + y) % 2 == 0) {
        packets += static_cast<char>(0x80 | run);
        packets += static_cast<char>(x + y);
      } else {
        packets += static_cast<char>(run);
        for (int i = 0; i < run; ++i) packets += static_cast<char>(x * i + y);
      }
      x += run;
    }
    packets += '\0';
    file += formats_test::Word(static_cast<int>(packets.size())) + packets;
  }
  return file;
}

// The formats whose probe tells what their header says without reading further: the suite's own sprite and
// composition files.
const std::set<int> kHeaderProbes = {kFormatOvc, kFormatOvs};

// A plain WMF that draws rectangles and an ellipse, sized by the window it sets or, without one, by the
// extent of what it draws.
std::string PlainWmf(bool setsWindow) {
  metafile_test::CWmfWriter wmf;
  if (setsWindow) wmf.Record(0x020B, {0, 0}).Record(0x020C, {64, 96});  // SetWindowOrg, SetWindowExt: y, x
  wmf.Pen(0, 1, 0x000000).Record(0x012D, {0}).Brush(0, 0x00FF00).Record(0x012D, {1});
  for (int i = 0; i < 40; ++i) wmf.Record(0x041B, {10 + i, 20 + 2 * i, i, i});  // Rectangle: bottom, right, top, left
  wmf.Record(0x0418, {60, 90, 5, 5});
  return wmf.Plain();
}

// One sample of every way the suite's outside tools and writers store a picture, for every other format that
// has both a probe and a reader.
std::vector<Sample> MakeSamples(const TempFolder& folder) {
  const std::string source = folder.File("source.ppm");
  EXPECT_EQ(testsupport::RunTool("convert -size 96x64 -seed 3 plasma:red-blue -depth 8 " + ShellQuote(source)), 0);
  std::vector<Sample> samples = {
      {Convert(folder, source, "-type TrueColor", "BMP3:true.bmp"), kFormatBmp},
      {Convert(folder, source, "-colors 200 -type Palette -compress None", "BMP3:indexed.bmp"), kFormatBmp},
      {Convert(folder, source, "-colors 16 -type Palette -compress None", "BMP3:sixteen.bmp"), kFormatBmp},
      {Convert(folder, source, "-monochrome -compress None", "BMP3:mono.bmp"), kFormatBmp},
      {Convert(folder, source, "-colors 200 -type Palette", "BMP3:rle8.rle"), kFormatRle},
      {Convert(folder, source, "-colors 16 -type Palette -compress None", "BMP2:core.os2"), kFormatOs2},
      {Convert(folder, source, "-type TrueColor", "BMP3:true.dib"), kFormatDib},
      {Convert(folder, source, "-type TrueColor -compress None", "tga:raw.tga"), kFormatTga},
      {Convert(folder, source, "-type TrueColor -compress RLE", "tga:rle.tga"), kFormatTga},
      {Convert(folder, source, "-colors 100 -type Palette", "pcx:indexed.pcx"), kFormatPcx},
      {Convert(folder, source, "-type TrueColor -compress None", "tif:none.tif"), kFormatTif},
      {Convert(folder, source, "-compress RLE", "tif:packbits.tif"), kFormatTif},
      {Convert(folder, source, "-colors 60", "gif:plain.gif"), kFormatGif},
      {Convert(folder, source, "-colors 60 -interlace GIF", "gif:interlaced.gif"), kFormatGif},
      {Convert(folder, source, "", "png:plain.png"), kFormatPng},
      {Convert(folder, source, "-interlace PNG", "png:interlaced.png"), kFormatPng},
      {Convert(folder, source, "-quality 85", "jpg:baseline.jpg"), kFormatJpg},
      {Convert(folder, source, "-quality 85 -interlace Plane", "jpg:progressive.jpg"), kFormatJpg},
      {Convert(folder, source, "-depth 8", "ppm:a.ppm"), kFormatPpm},
      {Convert(folder, source, "-colorspace Gray -compress None", "pgm:a.pgm"), kFormatPgm},
      {Convert(folder, source, "-monochrome", "pbm:a.pbm"), kFormatPbm},
      {Convert(folder, source, "-depth 8 -compress RLE", "psd:a.psd"), kFormatPsd},
  };
  formats_test::StoreSizeWords(samples[9].path);
  auto make = [&](const std::string& command, const std::string& name, FormatId id) {
    const std::string path = folder.File(name);
    EXPECT_EQ(testsupport::RunTool("sh -c " + ShellQuote(command + " > " + ShellQuote(path) + " 2>/dev/null")), 0);
    samples.push_back({path, id});
  };
  make("ppmtoilbm -24force " + ShellQuote(source), "deep.iff", kFormatIff);
  make("ppmquant 16 " + ShellQuote(source) + " 2>/dev/null | ppmtoilbm -compress", "planes.lbm", kFormatLbm);
  make("ppmtopgm " + ShellQuote(source) + " | pgmtopbm | pbmtomacp", "paint.mac", kFormatMac);
  auto write = [&](const std::string& bytes, const std::string& name, FormatId id) {
    testsupport::WriteFileBytes(folder.File(name), bytes);
    samples.push_back({folder.File(name), id});
  };
  // A clipboard file holding the true-colour bitmap's DIB.
  const std::string dib = testsupport::ReadFileBytes(samples[0].path).substr(14);
  write(std::string("\x50\xC3\x01\x00\x08\x00", 6) + formats_test::Dword(static_cast<uint32_t>(dib.size())) +
            formats_test::Dword(14) + dib,
        "a.clp", kFormatClp);
  write(MakeCut(96, 64), "a.cut", kFormatCut);
  write(formats_test::WmfWithClips(300, 4), "a.wmf", kFormatWmf);
  write(PlainWmf(true), "window.wmf", kFormatWmf);
  write(PlainWmf(false), "drawn.wmf", kFormatWmf);
  write(formats_test::EmfWithClips(300, 24), "a.emf", kFormatEmf);
  return samples;
}

// The lengths a sample is cut to: inside its headers, tables and first data, and across the rest of it.
std::vector<size_t> CutLengths(size_t size) {
  std::vector<size_t> lengths;
  for (size_t n : {1, 8, 14, 20, 30, 40, 54, 60, 80, 100, 130, 200, 300, 500, 800, 900, 1100, 1500, 2500})
    if (n < size) lengths.push_back(n);
  for (size_t tenths = 1; tenths < 10; ++tenths) lengths.push_back(size * tenths / 10);
  lengths.push_back(size - 1);
  return lengths;
}

// What probe and reader make of a file: "probe 1 96x64, load 1 96x64" and the like.
std::string ProbeAndLoad(const FormatEntry& entry, const std::string& path) {
  int width = 0, height = 0, bits = 0;
  char name[256];
  const int known = entry.info(path.c_str(), &width, &height, &bits, name);
  CPicture picture;
  const int loaded = entry.load(path.c_str(), &picture, nullptr);
  auto said = [](int result, int w, int h) {
    return std::to_string(result) + (result == 1 ? " " + std::to_string(w) + "x" + std::to_string(std::abs(h)) : "");
  };
  return "probe " + said(known, width, height) + ", load " + said(loaded, picture.GetWidth(), picture.GetHeight());
}

// The same text when the two agree.
std::string Agreeing(const std::string& outcome) {
  const size_t load = outcome.find(", load ");
  return outcome.substr(0, load) + ", load " + outcome.substr(6, load - 6);
}

}  // namespace

TEST(ProbeReaderAgreement, CutAndDamagedFilesOfEveryFormatAreDescribedExactlyWhenTheyOpen) {
  TempFolder folder;
  const std::vector<Sample> samples = MakeSamples(folder);
  std::set<int> covered;
  for (const Sample& sample : samples) covered.insert(sample.id);
  for (int id = 0; id < kFormatCount; ++id)
    if (kFormatTable[id].load && kFormatTable[id].info && !kHeaderProbes.count(id)) {
      EXPECT_TRUE(covered.count(id)) << kFormatTable[id].ext;
    }

  std::mt19937 random(65);
  int files = 0;
  for (const Sample& sample : samples) {
    const FormatEntry& entry = kFormatTable[sample.id];
    const std::string whole = testsupport::ReadFileBytes(sample.path);
    ASSERT_EQ(ProbeAndLoad(entry, sample.path).substr(0, 7), "probe 1") << sample.path;
    std::vector<std::pair<std::string, std::string>> copies;
    for (size_t length : CutLengths(whole.size()))
      copies.emplace_back("cut at " + std::to_string(length), whole.substr(0, length));
    // Damage: a few bytes changed among the first 300, or anywhere.
    for (int round = 0; round < 16; ++round) {
      std::string damaged = whole;
      const size_t span = round < 8 ? std::min<size_t>(300, whole.size()) : whole.size();
      for (int k = 0; k < 1 + round % 3; ++k) damaged[random() % span] = static_cast<char>(random());
      copies.emplace_back("damaged " + std::to_string(round), damaged);
    }
    const std::string path = folder.File("copy." + std::string(entry.ext));
    for (const auto& [label, bytes] : copies) {
      testsupport::WriteFileBytes(path, bytes);
      const std::string outcome = ProbeAndLoad(entry, path);
      EXPECT_EQ(outcome, Agreeing(outcome)) << sample.path << " " << label;
      ++files;
    }
  }
  EXPECT_GT(files, 600);
}

// Files whose probes once described pictures their readers then refused: run-length TGAs whose last packet
// passes the picture's end, a run or raw pixels (which the reader refuses), and TIFFs whose strips lie past
// the file's end, all of them (no row of the picture is held) or all but the first.
TEST(ProbeReaderAgreement, PacketsPastThePictureAndStripsPastTheFileAreJudgedAlike) {
  TempFolder folder;
  auto tga = [](const std::string& packets) {
    std::string header(18, '\0');
    header[2] = 10;
    header.replace(12, 2, formats_test::Word(4));
    header.replace(14, 2, formats_test::Word(2));
    header[16] = 24;
    header[17] = 0x20;  // rows from the top
    return header + packets;
  };
  const std::string pixel = "\x10\x20\x30";
  auto strips = [](uint32_t first, uint32_t second) {
    return formats_test::Tiff(std::string(24, '\x44'), {{256, 4, {4}},
                                                         {257, 4, {4}},
                                                         {258, 3, {8, 8, 8}},
                                                         {262, 3, {2}},
                                                         {273, 4, {first, second}},
                                                         {277, 3, {3}},
                                                         {278, 4, {2}},
                                                         {279, 4, {24, 24}}});
  };
  const struct Case {
    const char* name;
    std::string bytes;
    FormatId id;
    const char* outcome;
  } cases[] = {
      {"whole.tga", tga("\x87" + pixel), kFormatTga, "probe 1 4x2, load 1 4x2"},
      {"repeat.tga", tga("\x89" + pixel), kFormatTga, "probe 0, load 0"},
      {"raw.tga", tga("\x06" + pixel + pixel + pixel + pixel + pixel + pixel + pixel + "\x01" + pixel + pixel),
       kFormatTga, "probe 0, load 0"},
      {"no-strip.tif", strips(100000, 200000), kFormatTif, "probe 0, load 0"},
      {"one-strip.tif", strips(8, 200000), kFormatTif, "probe 1 4x4, load 1 4x4"},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    EXPECT_EQ(ProbeAndLoad(kFormatTable[c.id], path), c.outcome) << c.name;
  }
}

}  // namespace probe_reader_agreement_tests
