// Every reader of the format table under memory pressure and at the picture size limit: running out of memory
// ends a load or an information query with 0, never with an exception or a crash, and a side above 32000 is
// refused before anything is sized by it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/claim_test_files.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/reader_support.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/sprite_test_support.h"
#include "testsupport/child_cost.h"

using formats_test::ClaimingBmp;
using formats_test::ClaimingRleBmp;
using formats_test::ClaimingTga8;
using formats_test::Convert;
using testsupport::ShellQuote;
using testsupport::TempFolder;

namespace {

// Runs the call in a forked child whose address space may grow only `headroom` bytes beyond what it already
// spans; answers the call's result, 98 when an exception left it, or 100 + the signal that ended the child.
int RunWithHeadroom(const std::function<int()>& call, uint64_t headroom) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit bounds{limit, limit};
    if (setrlimit(RLIMIT_AS, &bounds) != 0) _exit(99);
    try {
      _exit(call());
    } catch (...) {
      _exit(98);
    }
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Probes and loads a file claiming a side x side picture in a forked child, so that large pictures leave this
// process's memory alone (the sanitizers' allocator holds on to what is freed): 1 when the probe told that
// size, 2 when the load made that picture, 4 when `check` then answers true of it, 8 or 16 when probe or load
// took the file at another size; 0 for a file both refuse.
int OpenSquareInChild(const FormatEntry& entry, const std::string& path, int side,
                      const std::function<bool(const CPicture&)>& check = nullptr) {
  return testsupport::RunInChild([&] {
           int width = 0, height = 0;
           const int known = entry.info(path.c_str(), &width, &height, nullptr, nullptr);
           CPicture picture;
           const int loaded = entry.load(path.c_str(), &picture, nullptr);
           const bool square = picture.GetWidth() == side && picture.GetHeight() == side;
           return (known != 1 ? 0 : width == side && height == side ? 1 : 8) +
                  (loaded != 1 ? 0 : square ? 2 : 16) + (loaded == 1 && check && check(picture) ? 4 : 0);
         }).result;
}

int LoadWithHeadroom(const FormatEntry& entry, const std::string& path, uint64_t headroom) {
  return RunWithHeadroom(
      [&] {
        CPicture picture;
        return entry.load(path.c_str(), &picture, nullptr);
      },
      headroom);
}

int InfoWithHeadroom(const FormatEntry& entry, const std::string& path, uint64_t headroom) {
  return RunWithHeadroom(
      [&] {
        int width = 0, height = 0, bits = 0;
        char name[256];
        return entry.info(path.c_str(), &width, &height, &bits, name);
      },
      headroom);
}

constexpr uint64_t kMegabyte = uint64_t{1} << 20;

std::string Le16(int v) { return {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255)}; }
std::string Le32(uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }
std::string Be16(int v) { return {static_cast<char>((v >> 8) & 255), static_cast<char>(v & 255)}; }
std::string Be32(uint32_t v) { return Be16(static_cast<int>(v >> 16)) + Be16(static_cast<int>(v & 0xFFFF)); }

struct Sample {
  std::string path;
  FormatId id;
};

// Files of every reader the outside tools can make, of the given size, from one plasma source.
std::vector<Sample> MakeSamples(const TempFolder& folder, int width, int height, const std::string& tag) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string source = folder.File("source" + tag + ".ppm");
  // Plasma needs some room in both directions; a one-pixel line is a gradient.
  const std::string pattern = width > 1 && height > 1 ? " -seed 5 plasma:red-blue" : " gradient:red-blue";
  EXPECT_EQ(testsupport::RunTool("convert -size " + size + pattern + " -depth 8 " + ShellQuote(source)), 0);
  auto name = [&](const std::string& target) {
    const size_t colon = target.find(':');
    return target.substr(0, colon + 1) + tag + target.substr(colon + 1);
  };
  std::vector<Sample> samples = {
      {Convert(folder, source, "-type TrueColor", name("BMP3:true.bmp")), kFormatBmp},
      {Convert(folder, source, "-colors 200 -type Palette -compress None", name("BMP3:indexed.bmp")), kFormatBmp},
      {Convert(folder, source, "-colors 200 -type Palette", name("BMP3:rle.bmp")), kFormatRle},
      {Convert(folder, source, "-type TrueColor", name("BMP2:core.os2")), kFormatOs2},
      {Convert(folder, source, "-type TrueColor -compress None", name("tga:raw.tga")), kFormatTga},
      {Convert(folder, source, "-type TrueColor -compress RLE", name("tga:rle.tga")), kFormatTga},
      {Convert(folder, source, "-colors 200 -type Palette", name("pcx:indexed.pcx")), kFormatPcx},
      {Convert(folder, source, "-type TrueColor -compress None", name("tif:none.tif")), kFormatTif},
      {Convert(folder, source, "-compress RLE", name("tif:packbits.tif")), kFormatTif},
      {Convert(folder, source, "-colors 60", name("gif:a.gif")), kFormatGif},
      {Convert(folder, source, "", name("png:a.png")), kFormatPng},
      {Convert(folder, source, "-quality 85", name("jpg:baseline.jpg")), kFormatJpg},
      {Convert(folder, source, "-quality 85 -interlace Plane", name("jpg:progressive.jpg")), kFormatJpg},
      {Convert(folder, source, "-depth 8", name("ppm:a.ppm")), kFormatPpm},
      {Convert(folder, source, "-depth 8 -compress RLE", name("psd:a.psd")), kFormatPsd},
  };
  formats_test::StoreSizeWords(samples[6].path);
  samples.push_back({Convert(folder, source, "-colorspace Gray", name("pgm:a.pgm")), kFormatPgm});
  samples.push_back({Convert(folder, source, "-monochrome", name("pbm:a.pbm")), kFormatPbm});
  // A clipboard file holding the true-colour bitmap's DIB.
  const std::string dib = testsupport::ReadFileBytes(samples[0].path).substr(14);
  std::string clp = std::string("\x50\xC3\x01\x00\x08\x00", 6) + Le32(static_cast<uint32_t>(dib.size())) + Le32(93);
  clp += std::string(93 - clp.size(), '\0') + dib;
  testsupport::WriteFileBytes(folder.File(tag + "a.clp"), clp);
  samples.push_back({folder.File(tag + "a.clp"), kFormatClp});
  // The suite's own sprite and composition files of that size.
  std::unique_ptr<CSprite> sprite(testsupport::MakePatternSprite(0, 0, width, height));
  EXPECT_EQ(WriteSpriteFile(folder.File(tag + "a.ovs"), sprite.get(), nullptr), 1);
  samples.push_back({folder.File(tag + "a.ovs"), kFormatOvs});
  CPicture background;
  background.Create(width, height);
  CComposition composition;
  composition.SetBackground(&background);
  composition.AddSprite(sprite.release(), false);
  EXPECT_EQ(WriteCompositionFile(folder.File(tag + "a.ovc"), &composition, nullptr), 1);
  samples.push_back({folder.File(tag + "a.ovc"), kFormatOvc});
  const std::string iff = folder.File(tag + "a.iff");
  EXPECT_EQ(testsupport::RunTool("sh -c " + ShellQuote("ppmtoilbm -24force " + ShellQuote(source) + " > " +
                                                        ShellQuote(iff) + " 2>/dev/null")), 0);
  samples.push_back({iff, kFormatIff});
  return samples;
}

// Files of a width x height line of 200 colours, made by netpbm and libjpeg's tools, which take sizes beyond
// ImageMagick's limits: every reader that such tools write.
std::vector<Sample> MakeLineSamples(const TempFolder& folder, int width, int height, const std::string& tag) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i) {
    const int c = i % 200;
    ppm += {static_cast<char>(c), static_cast<char>(255 - c), static_cast<char>(c * 7 % 256)};
  }
  const std::string source = folder.File(tag + ".ppm");
  testsupport::WriteFileBytes(source, ppm);
  std::vector<Sample> samples;
  auto make = [&](const std::string& tool, const std::string& name, FormatId id) {
    const std::string path = folder.File(tag + name);
    EXPECT_EQ(testsupport::RunTool("sh -c " + ShellQuote(tool + " " + ShellQuote(source) + " > " + ShellQuote(path) +
                                                         " 2>/dev/null")), 0) << tool;
    samples.push_back({path, id});
  };
  make("ppmtobmp -bpp 24", "true.bmp", kFormatBmp);
  make("ppmtobmp -bpp 8", "indexed.bmp", kFormatBmp);
  make("ppmtobmp -os2 -bpp 24", "core.os2", kFormatOs2);
  make("pamtotga -rgb -norle", "raw.tga", kFormatTga);
  make("pamtotga -rgb", "rle.tga", kFormatTga);
  make("ppmtopcx -8bit", "indexed.pcx", kFormatPcx);
  formats_test::StoreSizeWords(samples.back().path);
  make("pamtotiff -truecolor", "none.tif", kFormatTif);
  make("pamtotiff -truecolor -packbits", "packbits.tif", kFormatTif);
  make("pamtogif", "a.gif", kFormatGif);
  make("pnmtopng", "a.png", kFormatPng);
  make("cjpeg", "baseline.jpg", kFormatJpg);
  make("cjpeg -progressive", "progressive.jpg", kFormatJpg);
  make("cat", "a.ppm", kFormatPpm);
  make("ppmtoilbm -24force", "a.iff", kFormatIff);
  return samples;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers' allocators abort where an allocation would fail"
#else
#define SKIP_UNDER_SANITIZERS()
#endif

TEST(ReaderLimits, RunningOutOfMemoryGivesZeroFromEveryReader) {
  SKIP_UNDER_SANITIZERS();
  TempFolder folder;
  // A 4.5 MB picture: each headroom runs out at another step of each reader.
  for (const Sample& sample : MakeSamples(folder, 1500, 1000, "")) {
    const FormatEntry& entry = kFormatTable[sample.id];
    ASSERT_EQ(LoadWithHeadroom(entry, sample.path, 256 * kMegabyte), 1) << sample.path;
    for (uint64_t headroom : {kMegabyte / 4, kMegabyte, 3 * kMegabyte, 5 * kMegabyte, 8 * kMegabyte}) {
      const int loaded = LoadWithHeadroom(entry, sample.path, headroom);
      EXPECT_TRUE(loaded == 0 || loaded == 1) << sample.path << " headroom " << headroom << ": " << loaded;
      const int known = InfoWithHeadroom(entry, sample.path, headroom);
      EXPECT_TRUE(known == 0 || known == 1) << sample.path << " headroom " << headroom << ": " << known;
    }
  }
}

TEST(ReaderLimits, FilesTooShortForThePictureTheyClaimAreRefusedBeforeItIsMade) {
  SKIP_UNDER_SANITIZERS();
  TempFolder folder;
  // Files of a few hundred bytes claiming 8000 x 8000 pixels, where the picture would fit the headroom: a
  // reader that made the picture first would show it black. Their probes, which tell the size the host makes
  // the picture at, refuse them too.
  std::string rleTga = ClaimingTga8(8000, 8000, 100);
  rleTga[2] = 10;
  std::string pcx(128, '\0');
  pcx[0] = 10, pcx[3] = 8;
  pcx.replace(8, 2, Le16(7999)), pcx.replace(10, 2, Le16(7999));
  pcx.replace(12, 2, Le16(8000)), pcx.replace(14, 2, Le16(8000)), pcx.replace(66, 2, Le16(8000));
  pcx += std::string(100, '\xC1') + '\x0C' + std::string(768, '\x20');
  // A JFIF file of a 64 x 48 picture whose frame claims 8000 x 8000: too few bytes for a bit a block.
  const std::string ppm = folder.File("small.ppm"), small = folder.File("small.jpg");
  ASSERT_EQ(testsupport::RunTool("convert -size 64x48 plasma: " + ShellQuote("ppm:" + ppm)), 0);
  ASSERT_EQ(testsupport::RunTool("cjpeg " + ShellQuote(ppm) + " > " + ShellQuote(small)), 0);
  std::string jpeg = testsupport::ReadFileBytes(small);
  const size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  jpeg.replace(frame + 5, 4, Be16(8000) + Be16(8000));
  struct Case {
    const char* name;
    std::string bytes;
    FormatId id;
  } cases[] = {{"claim.bmp", ClaimingBmp(8, 8000, 8000, 100), kFormatBmp},
               {"claim.tga", ClaimingTga8(8000, 8000, 100), kFormatTga},
               {"rle.tga", rleTga, kFormatTga},
               {"claim.pcx", pcx, kFormatPcx},
               {"claim.jpg", jpeg, kFormatJpg}};
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    EXPECT_EQ(LoadWithHeadroom(kFormatTable[c.id], path, 230 * kMegabyte), 0) << c.name;
    EXPECT_EQ(InfoWithHeadroom(kFormatTable[c.id], path, 230 * kMegabyte), 0) << c.name;
  }
  // The same files holding every row load.
  const std::string whole = folder.File("whole.bmp");
  testsupport::WriteFileBytes(whole, ClaimingBmp(8, 300, 200, 300 * 200));
  EXPECT_EQ(LoadWithHeadroom(kFormatTable[kFormatBmp], whole, 230 * kMegabyte), 1);
}

// Run-length coded bitmaps open at any size when their runs and absolute runs code every pixel; when delta,
// end-of-line or end-of-bitmap codes (or the data's end) leave pixels uncoded, only at a size a cut file may
// make, and not at all when no run reaches the picture. Probe and load agree on each.
TEST(ReaderLimits, RunLengthBitmapsLeavingPixelsUncodedOpenOnlyAtACutFilesSize) {
  TempFolder folder;
  const std::string endOfLine("\0\0", 2), endOfBitmap("\0\1", 2), run("\xFA\x05", 2);  // 250 pixels of index 5
  // 4000 x 4000 pixels (48 MB) in 136 KB: more than the file may make unless every pixel is coded.
  std::string solid;
  for (int y = 0; y < 4000; ++y) {
    for (int i = 0; i < 16; ++i) solid += run;
    solid += endOfLine;
  }
  const std::string whole = solid + endOfBitmap;
  const size_t lastRun = solid.size() - endOfLine.size() - run.size();
  std::string shortLastRow = solid, delta = solid;
  shortLastRow.erase(lastRun, run.size());
  delta.replace(2000 * 34, run.size(), std::string("\0\2\xFA\0", 4));  // passes over 250 pixels of a row
  const std::string absolute = std::string("\0\3\1\2\3\0", 6) + endOfBitmap;  // three pixels, padded
  struct Case {
    const char* name;
    int bits, side;
    std::string codes;
    bool opens;
  } cases[] = {
      {"whole.bmp", 8, 4000, whole, true},
      {"short-row.bmp", 8, 4000, shortLastRow + endOfBitmap, false},
      {"delta.bmp", 8, 4000, delta + endOfBitmap, false},
      {"cut.bmp", 8, 4000, solid.substr(0, solid.size() / 2), false},
      // 3000 x 3000 (27 MB) a file may make: the pixels the codes leave take colour 0.
      {"small-delta.bmp", 8, 3000, std::string("\5\7\0\2\x0A\x0A\3\x09", 8) + endOfBitmap, true},
      {"small-absolute.bmp", 8, 3000, absolute, true},
      {"small-four.bmp", 4, 3000, std::string("\5\x12\0\0\3\x34", 6) + endOfBitmap, true},
      // No run at all: no row to show.
      {"only-end.bmp", 8, 100, endOfBitmap, false},
      {"only-moves.bmp", 4, 100, std::string("\0\2\5\5\0\0", 6) + endOfBitmap, false},
  };
  // Every pixel of the whole picture is index 5, a grey of 4.
  auto allIndexFive = [](const CPicture& picture) {
    for (int y = 0; y < picture.GetHeight(); ++y) {
      const uint8_t* row = picture.GetRow(y);
      if (std::any_of(row, row + 3 * picture.GetWidth(), [](uint8_t level) { return level != 4; })) return false;
    }
    return true;
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, ClaimingRleBmp(c.bits, c.side, c.side, c.codes));
    const int checked = c.codes == whole ? 4 : 0;
    EXPECT_EQ(OpenSquareInChild(kFormatTable[kFormatRle], path, c.side, allIndexFive), c.opens ? 3 + checked : 0)
        << c.name;
  }
}

// The other run-length codings under the same rule: Targa packets, PCX lines, ILBM ByteRun and Photoshop
// PackBits rows that code every pixel of a 4000 x 4000 picture (48 MB, more than their files may make when
// they are not filled) open; as many bytes that code only part of it (single-pixel packets and runs, lines
// narrower than the picture, ByteRun's no-op code) are refused by probe and reader alike.
TEST(ReaderLimits, RunLengthFilesCodingPartOfALargePictureAreRefused) {
  TempFolder folder;
  constexpr int kSide = 4000;
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  auto tga = [&](const std::string& packets) {
    std::string file = ClaimingTga8(kSide, kSide, 0);
    file[2] = 10;
    return file + packets;
  };
  auto pcx = [&](int lineBytes, const std::string& data) {
    std::string file = formats_test::ClaimingPcx(kSide, lineBytes, 0);
    return file.substr(0, 128) + data + file.substr(128);
  };
  // One plane of kSide pixels a row (500 bytes) with a two-entry colour map.
  auto ilbm = [&](const std::string& body) {
    const std::string bmhd = Be16(kSide) + Be16(kSide) + std::string(4, '\0') + std::string("\1\0\1", 3) +
                             std::string(9, '\0');
    const std::string chunks = "ILBMBMHD" + Be32(20) + bmhd + "CMAP" + Be32(6) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
                               "BODY" + Be32(static_cast<uint32_t>(body.size())) + body;
    return "FORM" + Be32(static_cast<uint32_t>(chunks.size())) + chunks;
  };
  // One grey channel, PackBits rows of `row` each.
  auto psd = [&](const std::string& row) {
    return "8BPS" + Be16(1) + std::string(6, '\0') + Be16(1) + Be32(kSide) + Be32(kSide) + Be16(8) + Be16(1) +
           Be32(0) + Be32(0) + Be32(0) + Be16(1) + repeat(Be16(static_cast<int>(row.size())), kSide) +
           repeat(row, kSide);
  };
  const std::string ilbmRow = repeat("\x81\x55", 3) + "\x8D\x55";  // 3 x 128 + 116 bytes
  const std::string psdRow = repeat("\x81\x40", 31) + "\xE1\x40";   // 31 x 128 + 32 samples
  struct Case {
    const char* name;
    FormatId id;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"runs.tga", kFormatTga, tga(repeat("\xFF\x07", kSide * kSide / 128)), true},
      {"singles.tga", kFormatTga, tga(repeat("\x00\x07", kSide * kSide / 128)), false},
      {"runs.pcx", kFormatPcx, pcx(kSide, repeat(repeat("\xFF\x07", 63) + "\xDF\x07", kSide)), true},
      {"singles.pcx", kFormatPcx, pcx(kSide, repeat("\x07", 128 * kSide)), false},
      {"narrow.pcx", kFormatPcx, pcx(100, repeat("\xE4\x07", kSide)), false},
      {"runs.iff", kFormatIff, ilbm(repeat(ilbmRow, kSide)), true},
      {"no-ops.iff", kFormatIff, ilbm(std::string(ilbmRow.size() * kSide, '\x80')), false},
      {"runs.psd", kFormatPsd, psd(psdRow), true},
      {"pairs.psd", kFormatPsd, psd(repeat("\xFF\x40", 32)), false},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    testsupport::WriteFileBytes(path, c.bytes);
    ASSERT_FALSE(PictureFitsFile(static_cast<int64_t>(c.bytes.size()), kSide, kSide)) << c.name;
    EXPECT_EQ(OpenSquareInChild(kFormatTable[c.id], path, kSide), c.opens ? 3 : 0) << c.name;
  }
}

// Pixels that run-length codes never set take colour 0, black or not, in rows the codes reached, skipped
// over or never came to.
TEST(ReaderLimits, PixelsRunLengthCodesLeaveTakeColourZero) {
  TempFolder folder;
  const std::string path = folder.File("white.bmp");
  // Bottom row: 3 pixels of index 9; a delta up two rows and right one; 2 pixels of index 7; the end.
  const std::string codes("\3\x09\0\0\0\2\1\2\2\7\0\1", 12);
  for (uint32_t zero : {0x000000u, 0xFFFFFFu, 0x102030u}) {
    testsupport::WriteFileBytes(path, ClaimingRleBmp(8, 6, 5, codes, zero));
    CPicture picture;
    ASSERT_EQ(kFormatTable[kFormatRle].load(path.c_str(), &picture, nullptr), 1);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const int index = y == 4 && x < 3 ? 9 : y == 1 && (x == 1 || x == 2) ? 7 : 0;
        const uint8_t* pixel = picture.GetRow(y) + 3 * x;
        const uint32_t colour = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
        const uint32_t grey = static_cast<uint32_t>(index * 255 >> 8) * 0x010101u;
        EXPECT_EQ(colour, index == 0 ? zero : grey) << x << "," << y << " zero " << zero;
      }
  }
}

TEST(ReaderLimits, SidesAbove32000AreRefusedByEveryReader) {
  SKIP_UNDER_SANITIZERS();
  TempFolder folder;
  const std::vector<Sample> widest = MakeLineSamples(folder, 32000, 1, "w");
  const std::vector<Sample> tooWide = MakeLineSamples(folder, 32001, 1, "x");
  const std::vector<Sample> tooTall = MakeLineSamples(folder, 1, 32001, "y");
  for (size_t i = 0; i < widest.size(); ++i) {
    const FormatEntry& entry = kFormatTable[widest[i].id];
    EXPECT_EQ(LoadWithHeadroom(entry, widest[i].path, 512 * kMegabyte), 1) << widest[i].path;
    EXPECT_EQ(LoadWithHeadroom(entry, tooWide[i].path, 512 * kMegabyte), 0) << tooWide[i].path;
    EXPECT_EQ(LoadWithHeadroom(entry, tooTall[i].path, 512 * kMegabyte), 0) << tooTall[i].path;
  }
  // A 62-byte OS/2 bitmap claiming 65533 x 65532 at 24 bits, and a JPEG whose frame header claims
  // 64250 x 64250: refused at once, before their gigabytes are asked for.
  const std::string os2 = folder.File("huge.os2");
  testsupport::WriteFileBytes(os2, "BM" + Le32(62) + Le32(0) + Le32(26) + Le32(12) + Le16(65533) + Le16(65532) +
                                       Le16(1) + Le16(24) + std::string(36, '\x55'));
  EXPECT_EQ(LoadWithHeadroom(kFormatTable[kFormatOs2], os2, 64 * kMegabyte), 0);
  std::string jpeg = testsupport::ReadFileBytes(widest[10].path);
  const size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  jpeg[frame + 5] = jpeg[frame + 7] = static_cast<char>(64250 >> 8);
  jpeg[frame + 6] = jpeg[frame + 8] = static_cast<char>(64250 & 255);
  const std::string huge = folder.File("huge.jpg");
  testsupport::WriteFileBytes(huge, jpeg);
  EXPECT_EQ(LoadWithHeadroom(kFormatTable[kFormatJpg], huge, 64 * kMegabyte), 0);
}

TEST(ReaderLimits, OneByOneCoreHeaderBitmapOpens) {
  // The 30-byte file `BMP2:` writes for one pixel: 14 + 12 header bytes and one padded row.
  TempFolder folder;
  const std::string path = folder.File("one.bmp");
  ASSERT_EQ(testsupport::RunTool("convert -size 1x1 xc:'#FF8000' BMP2:" + ShellQuote(path)), 0);
  ASSERT_EQ(testsupport::ReadFileBytes(path).size(), 30u);
  for (FormatId id : {kFormatBmp, kFormatOs2}) {
    CPicture picture;
    ASSERT_EQ(kFormatTable[id].load(path.c_str(), &picture, nullptr), 1) << kFormatTable[id].ext;
    formats_test::ExpectSamePixels(picture, path);
    int width = 0, height = 0, bits = 0;
    EXPECT_EQ(kFormatTable[id].info(path.c_str(), &width, &height, &bits, nullptr), 1);
    EXPECT_EQ(width * 100 + height * 10 + bits / 8, 113);
  }
}
