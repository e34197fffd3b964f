// The TIFF layouts users meet, in every coding the runtime's libtiff has, opened as the host opens them (probe,
// then read): one strip, strips of 1 to 199 rows, tiles of 16 to 256 pixels, BigTIFF, and the pixels of each
// coding (JPEG's YCbCr, RGB, grey, palette, bilevel, 16 bits a sample), each exactly as ImageMagick shows it.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/format_table.h"
#include "modules/portolan/coded_tiff_files.h"
#include "modules/portolan/portolan_test_support.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"

namespace {

using namespace portolan_test;

constexpr uint32_t kWidth = 70, kHeight = 211;

enum class Pixels { kYCbCr, kRgb, kGrey, kPalette, kBilevel, kGrey16, kRgb16 };

const char* NameOf(Pixels pixels) {
  switch (pixels) {
    case Pixels::kYCbCr: return "ycbcr";
    case Pixels::kRgb: return "rgb";
    case Pixels::kGrey: return "grey";
    case Pixels::kPalette: return "palette";
    case Pixels::kBilevel: return "bilevel";
    case Pixels::kGrey16: return "grey16";
    case Pixels::kRgb16: return "rgb16";
  }
  return "";
}

struct Layout {
  uint32_t rowsPerStrip = 0;  // 0: one strip
  uint32_t tileSide = 0;      // 0: strips
  bool bigTiff = false;
  std::string Name() const {
    return (bigTiff ? "big-" : "") +
           (tileSide != 0 ? "tiles" + std::to_string(tileSide)
                          : rowsPerStrip != 0 ? "strips" + std::to_string(rowsPerStrip) : std::string("one-strip"));
  }
};

// Every layout, classic and BigTIFF, for a coding's first pixel kind; strips and clipped tiles (whose last
// column of tiles holds a few pixels) for its other kinds.
const std::vector<Layout> kLayouts = {{},        {1},        {16},       {32},          {64},         {199},
                                      {0, 16},   {0, 64},    {0, 256},   {16, 0, true}, {0, 64, true}};
const std::vector<Layout> kKindLayouts = {{16}, {0, 16}};
// WebP, whose encoder sets up for a whole picture at each strip or tile, in the large ones users meet.
const std::vector<Layout> kWebpLayouts = {{}, {64}, {0, 64}, {0, 256}, {0, 64, true}};

// The samples of a pixel kind: bits and samples a pixel, and the photometric it is stored under.
struct SampleFormat {
  uint16_t bits, samples, photometric;
};

SampleFormat FormatOf(Pixels pixels) {
  switch (pixels) {
    case Pixels::kYCbCr: return {8, 3, PHOTOMETRIC_YCBCR};
    case Pixels::kRgb: return {8, 3, PHOTOMETRIC_RGB};
    case Pixels::kGrey: return {8, 1, PHOTOMETRIC_MINISBLACK};
    case Pixels::kPalette: return {8, 1, PHOTOMETRIC_PALETTE};
    case Pixels::kBilevel: return {1, 1, PHOTOMETRIC_MINISWHITE};
    case Pixels::kGrey16: return {16, 1, PHOTOMETRIC_MINISBLACK};
    case Pixels::kRgb16: return {16, 3, PHOTOMETRIC_RGB};
  }
  return {};
}

// The rows of the whole picture as libtiff takes them: a smooth colour picture (JPEG's), patterns of grey and
// of palette indices, black and white stripes, and 16-bit samples of every low byte, so that rounding shows.
std::vector<uint8_t> PictureRows(Pixels pixels, size_t rowBytes) {
  std::vector<uint8_t> rows(rowBytes * kHeight, 0);
  for (uint32_t y = 0; y < kHeight; ++y) {
    uint8_t* row = rows.data() + rowBytes * y;
    for (uint32_t x = 0; x < kWidth; ++x) {
      switch (pixels) {
        case Pixels::kYCbCr:
        case Pixels::kRgb:
          row[3 * x] = static_cast<uint8_t>(x * 255 / kWidth);
          row[3 * x + 1] = static_cast<uint8_t>(y * 255 / kHeight);
          row[3 * x + 2] = static_cast<uint8_t>(128 + (x + y) / 8);
          break;
        case Pixels::kGrey: row[x] = static_cast<uint8_t>(x * 7 + y * 3); break;
        case Pixels::kPalette: row[x] = static_cast<uint8_t>((x / 7 + y / 5) % 16); break;
        case Pixels::kBilevel:
          if ((x / 3 + y / 2) % 3 == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
        case Pixels::kGrey16:
        case Pixels::kRgb16: {
          const int samples = pixels == Pixels::kGrey16 ? 1 : 3;
          for (int s = 0; s < samples; ++s) {
            const uint16_t value = static_cast<uint16_t>(x * 977 + y * 131 + s * 20011);
            std::memcpy(row + 2 * (samples * x + s), &value, 2);
          }
          break;
        }
      }
    }
  }
  return rows;
}

// Writes the picture of the pixel kind in the coding and layout; false when libtiff cannot.
bool WriteLayout(const std::string& path, uint16_t coding, Pixels pixels, const Layout& layout) {
  const SampleFormat format = FormatOf(pixels);
  TIFF* tiff = coded_tiff::OpenForPicture(path, kWidth, kHeight, format.bits, format.samples, format.photometric,
                                          coding, layout.bigTiff ? "w8" : "w");
  if (tiff == nullptr) return false;
  if (coding == COMPRESSION_JPEG) {
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    if (pixels == Pixels::kYCbCr) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  if (coding == COMPRESSION_WEBP) TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
  // The fastest settings: the stronger ones clear large tables for each strip.
  if (coding == COMPRESSION_LZMA) TIFFSetField(tiff, TIFFTAG_LZMAPRESET, 0);
  if (coding == COMPRESSION_ZSTD) TIFFSetField(tiff, TIFFTAG_ZSTD_LEVEL, 1);
  if (coding == COMPRESSION_WEBP) TIFFSetField(tiff, TIFFTAG_WEBP_LEVEL, 1);
  std::vector<uint16_t> map(3 * 256);
  for (int i = 0; i < 256; ++i) {
    map[i] = static_cast<uint16_t>((i * 16 % 256) * 257);
    map[256 + i] = static_cast<uint16_t>((255 - i * 13 % 256) * 257);
    map[512 + i] = static_cast<uint16_t>((i * 71 % 256) * 257);
  }
  if (pixels == Pixels::kPalette) TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  const size_t rowBytes = (size_t{kWidth} * format.samples * format.bits + 7) / 8;
  const std::vector<uint8_t> rows = PictureRows(pixels, rowBytes);
  bool written = true;
  if (layout.tileSide != 0) {
    const uint32_t side = layout.tileSide;
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
    const size_t tileRowBytes = (size_t{side} * format.samples * format.bits + 7) / 8;
    for (uint32_t top = 0; top < kHeight && written; top += side)
      for (uint32_t left = 0; left < kWidth && written; left += side) {
        // Tile columns start on whole bytes: tiles are a multiple of 16 pixels wide.
        std::vector<uint8_t> tile(tileRowBytes * side, 0);
        const size_t from = size_t{left} * format.samples * format.bits / 8;
        const size_t bytes = std::min(tileRowBytes, rowBytes - from);
        for (uint32_t y = top; y < std::min(kHeight, top + side); ++y)
          std::memcpy(tile.data() + tileRowBytes * (y - top), rows.data() + rowBytes * y + from, bytes);
        written = TIFFWriteTile(tiff, tile.data(), left, top, 0, 0) >= 0;
      }
  } else {
    const uint32_t rowsPerStrip = layout.rowsPerStrip != 0 ? layout.rowsPerStrip : kHeight;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    for (uint32_t strip = 0; strip * rowsPerStrip < kHeight && written; ++strip) {
      const uint32_t first = strip * rowsPerStrip, count = std::min(rowsPerStrip, kHeight - first);
      written = TIFFWriteEncodedStrip(tiff, strip, const_cast<uint8_t*>(rows.data() + rowBytes * first),
                                      static_cast<tmsize_t>(rowBytes * count)) >= 0;
    }
  }
  TIFFClose(tiff);
  return written;
}

bool IsWide(Pixels pixels) { return pixels == Pixels::kGrey16 || pixels == Pixels::kRgb16; }

// The 16-bit pictures with each sample rounded to 8 bits (to value / 257), as the runtime's 16-bit RGB and
// grey are; ImageMagick keeps the high byte, which is 1 less for about half the samples.
testsupport::RgbImage RoundedPicture(Pixels pixels) {
  const int samples = pixels == Pixels::kGrey16 ? 1 : 3;
  const size_t rowBytes = size_t{kWidth} * samples * 2;
  const std::vector<uint8_t> rows = PictureRows(pixels, rowBytes);
  testsupport::RgbImage image;
  image.width = kWidth;
  image.height = kHeight;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        uint16_t value = 0;
        std::memcpy(&value, rows.data() + rowBytes * y + 2 * (samples * x + (samples == 1 ? 0 : c)), 2);
        image.rgb.push_back(static_cast<uint8_t>((value + 128) / 257));
      }
  return image;
}

struct Coding {
  uint16_t number;
  const char* name;
  std::vector<Pixels> pixels;
};

}  // namespace

using RuntimeTiffLayouts = PortolanFixture;

TEST_F(RuntimeTiffLayouts, EveryLayoutOfEveryCodingOpensAsImageMagickShowsIt) {
  const std::vector<Pixels> all = {Pixels::kRgb, Pixels::kGrey, Pixels::kPalette, Pixels::kBilevel, Pixels::kGrey16,
                                   Pixels::kRgb16};
  const Coding codings[] = {
      {COMPRESSION_NONE, "none", all},
      {COMPRESSION_LZW, "lzw", all},
      {COMPRESSION_ADOBE_DEFLATE, "deflate", all},
      {COMPRESSION_PACKBITS, "packbits", all},
      {COMPRESSION_ZSTD, "zstd", all},
      {COMPRESSION_LZMA, "lzma", all},
      {COMPRESSION_JPEG, "jpeg", {Pixels::kYCbCr, Pixels::kRgb, Pixels::kGrey}},
      {COMPRESSION_CCITTFAX3, "g3", {Pixels::kBilevel}},
      {COMPRESSION_CCITTFAX4, "g4", {Pixels::kBilevel}},
      {COMPRESSION_WEBP, "webp", {Pixels::kRgb}},
      {COMPRESSION_LERC, "lerc", {Pixels::kRgb, Pixels::kGrey, Pixels::kGrey16, Pixels::kRgb16}},
  };
  // ImageMagick's pixels of each lossless kind, from the plain file of one strip; the 16-bit kinds are also
  // held to their rounded samples exactly.
  std::vector<testsupport::RgbImage> expected(7), rounded(7);
  for (const Pixels pixels : all) {
    const std::string path = folder_.File(std::string("plain-") + NameOf(pixels) + ".tif");
    ASSERT_TRUE(WriteLayout(path, COMPRESSION_NONE, pixels, {}));
    expected[static_cast<size_t>(pixels)] = testsupport::DecodeWithImageMagick(path);
    if (IsWide(pixels)) rounded[static_cast<size_t>(pixels)] = RoundedPicture(pixels);
  }
  int files = 0;
  for (const Coding& coding : codings) {
    ASSERT_TRUE(TIFFIsCODECConfigured(coding.number)) << coding.name;
    for (const Pixels pixels : coding.pixels) {
      const std::vector<Layout>& layouts = coding.number == COMPRESSION_WEBP ? kWebpLayouts
                                           : pixels == coding.pixels.front() ? kLayouts
                                                                             : kKindLayouts;
      for (const Layout& layout : layouts) {
        // JPEG strips hold whole rows of blocks: a multiple of 16 rows (or the picture's last rows).
        if (coding.number == COMPRESSION_JPEG && layout.rowsPerStrip % 16 != 0) continue;
        const std::string name = std::string(coding.name) + "-" + NameOf(pixels) + "-" + layout.Name() + ".tif";
        const std::string path = folder_.File(name);
        ASSERT_TRUE(WriteLayout(path, coding.number, pixels, layout)) << name;
        CPicture picture;
        ASSERT_EQ(ProbeAndRead(kFormatTif, path, &picture), 1) << name;
        // JPEG's pixels are judged file by file, the others against their kind's plain file.
        const int difference = coding.number == COMPRESSION_JPEG
                                   ? testsupport::LargestDifference(picture, testsupport::DecodeWithImageMagick(path))
                                   : testsupport::LargestDifference(picture, expected[static_cast<size_t>(pixels)]);
        EXPECT_LE(difference, IsWide(pixels) ? 1 : 0) << name;
        if (IsWide(pixels)) {
          EXPECT_EQ(testsupport::LargestDifference(picture, rounded[static_cast<size_t>(pixels)]), 0) << name;
        }
        ++files;
      }
    }
  }
  EXPECT_GT(files, 150);
}

namespace {

// What probe and read make of a file through the TIFF loader: "probe 1 70x211, read 1 70x211" and the like.
std::string ProbeThenRead(const std::string& path) {
  Call probe(kCallProbe, kFormatTif, path);
  const int described = probe.Run(kCommandLoader);
  CPicture picture;
  Call read(kCallRead, kFormatTif, path, &picture);
  const int opened = read.Run(kCommandLoader);
  auto said = [](int result, uint32_t width, uint32_t height) {
    return std::to_string(result) + (result == 1 ? " " + std::to_string(width) + "x" + std::to_string(height) : "");
  };
  return "probe " + said(described, probe.desc.width, probe.desc.height) + ", read " +
         said(opened, picture.GetWidth(), picture.GetHeight()) + (opened == 0 && picture.HasPixels() ? " kept" : "");
}

}  // namespace

// Cut and damaged copies of files only the runtime reads (one strip, strips, tiles, a fax page, JPEG's YCbCr
// in tiles): the probe describes exactly the copies the read opens, at the size the read makes, and a
// refused read leaves no picture.
TEST_F(RuntimeTiffLayouts, CutAndDamagedCopiesAreDescribedExactlyWhenTheyOpen) {
  const struct Sample {
    uint16_t coding;
    Pixels pixels;
    Layout layout;
  } samples[] = {{COMPRESSION_ADOBE_DEFLATE, Pixels::kRgb, {}},
                 {COMPRESSION_LZW, Pixels::kGrey16, {0, 16}},
                 {COMPRESSION_ZSTD, Pixels::kPalette, {16}},
                 {COMPRESSION_CCITTFAX4, Pixels::kBilevel, {}},
                 {COMPRESSION_CCITTFAX4, Pixels::kBilevel, {0, 64}},
                 {COMPRESSION_LZW, Pixels::kBilevel, {0, 256}},
                 {COMPRESSION_JPEG, Pixels::kYCbCr, {0, 64}}};
  uint32_t random = 73;
  int opened = 0, refused = 0;
  for (const Sample& sample : samples) {
    const std::string path = folder_.File("sample.tif"), copy = folder_.File("copy.tif");
    ASSERT_TRUE(WriteLayout(path, sample.coding, sample.pixels, sample.layout));
    const std::string whole = testsupport::ReadFileBytes(path);
    ASSERT_EQ(ProbeThenRead(path), "probe 1 70x211, read 1 70x211") << sample.coding;
    std::vector<std::string> copies;
    for (size_t tenths = 1; tenths < 10; ++tenths) copies.push_back(whole.substr(0, whole.size() * tenths / 10));
    for (size_t length : {size_t{8}, size_t{100}, size_t{300}, whole.size() - 1}) copies.push_back(whole.substr(0, length));
    for (int round = 0; round < 10; ++round) {
      std::string damaged = whole;
      for (int k = 0; k < 1 + round % 3; ++k) {
        random = random * 1103515245u + 12345u;
        damaged[(random >> 8) % damaged.size()] = static_cast<char>(random >> 24);
      }
      copies.push_back(damaged);
    }
    for (size_t i = 0; i < copies.size(); ++i) {
      testsupport::WriteFileBytes(copy, copies[i]);
      const std::string outcome = ProbeThenRead(copy);
      const size_t read = outcome.find(", read ");
      EXPECT_EQ(outcome.substr(6, read - 6), outcome.substr(read + 7)) << sample.coding << " copy " << i;
      (outcome.find("read 1") != std::string::npos ? opened : refused)++;
    }
  }
  EXPECT_GT(opened, 10);
  EXPECT_GT(refused, 10);
}

// Files stored in every orientation, in strips and in tiles, open turned upright as ImageMagick turns them:
// mirrored, and for those that store the picture's columns as rows, transposed to a picture 51 x 70.
TEST_F(RuntimeTiffLayouts, StoredOrientationsOpenUpright) {
  for (uint16_t orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
    const std::string strips = folder_.File("strips.tif"), tiles = folder_.File("tiles.tif");
    ASSERT_FALSE(coded_tiff::WriteCoded(strips, COMPRESSION_LZW, 70, 51, 16, false, orientation).empty());
    ASSERT_EQ(testsupport::RunTool("tiffcp -t -w 16 -l 16 " + testsupport::ShellQuote(strips) + " " +
                                   testsupport::ShellQuote(tiles)),
              0);
    for (const std::string& path : {strips, tiles}) {
      CPicture picture;
      ASSERT_EQ(ProbeAndRead(kFormatTif, path, &picture), 1) << orientation;
      EXPECT_EQ(testsupport::LargestDifference(picture, testsupport::DecodeWithImageMagick(path)), 0)
          << orientation << " " << path;
    }
  }
}
