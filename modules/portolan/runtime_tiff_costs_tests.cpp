// What the runtime's TIFF pages cost the host that opens them: a bilevel or low-depth page costs what it costs in one
// strip whatever its strips or tiles, and JPEG-coded pages whose pictures pass 32 MB open as libtiff's own tools decode
// them, while a page whose scans cannot code its picture is refused at once.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/format_table.h"
#include "modules/portolan/coded_tiff_files.h"
#include "modules/portolan/portolan_test_support.h"
#include "testsupport/child_cost.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"

namespace {

using namespace portolan_test;
using testsupport::ShellQuote;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' build, with its shadow memory and checks, reads the pages for the faults it finds.
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif

// Writes a width x height page of `bits` bits a pixel in one strip in the coding, its rows given by `fill` (packed,
// most significant bits first); false when libtiff cannot write it.
bool WritePage(const std::string& path, uint16_t coding, uint32_t width, uint32_t height, uint16_t bits,
               uint16_t photometric, const std::function<void(uint32_t y, uint8_t* row)>& fill) {
  TIFF* tiff = coded_tiff::OpenForPicture(path, width, height, bits, 1, photometric, coding);
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  std::vector<uint8_t> row((size_t{width} * bits + 7) / 8);
  bool written = true;
  for (uint32_t y = 0; y < height && written; ++y) {
    std::fill(row.begin(), row.end(), 0);
    fill(y, row.data());
    written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  TIFFClose(tiff);
  return written;
}

// Lines of text-like marks on white: bars of black in bands of rows, bits 1 for black under min-is-white.
void MarkedRow(uint32_t y, uint32_t width, uint16_t bits, uint8_t* row) {
  const uint32_t most = (1u << bits) - 1;
  for (uint32_t x = 0; x < width; ++x) {
    const bool inLine = y % 48 < 14 && (x / 5 + y / 3) % 4 != 0 && x % 300 < 260;
    const uint32_t level = inLine ? most : bits == 1 ? 0 : (x / 97 + y / 61) % 3;
    const uint32_t bit = x * bits;
    row[bit / 8] |= static_cast<uint8_t>(level << (8 - bits - bit % 8));
  }
}

// The picture's pixels folded into a number, to compare pictures read in different children.
uint64_t PixelsHash(const CPicture& picture) {
  uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const uint8_t* row = picture.GetRow(y);
    for (size_t i = 0; i < 3u * picture.GetWidth(); ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}

// Reads the file as the host does, in a child: 0 when it opens with the expected pixels.
testsupport::ChildCost ReadInChild(const std::string& path, uint64_t expected) {
  return testsupport::RunInChild([&] {
    CPicture picture;
    return ProbeAndRead(kFormatTif, path, &picture) == 1 && PixelsHash(picture) == expected ? 0 : 1;
  });
}

struct Layout {
  const char* name;
  const char* tiffcp;  // the options that lay the one-strip page out so
};

}  // namespace

using RuntimeTiffCosts = PortolanFixture;

// An 8000 x 8000 page, bilevel in Group 4 and 4-bit grey in LZW, laid out in strips and tiles of every size down to one
// row and up to one tile: each opens with the one-strip page's pixels, for at most 1.5 times its processor time and its
// peak memory plus 150 MB, so that no layout decodes through a raster of whole rows of tiles at four bytes a pixel.
TEST_F(RuntimeTiffCosts, EveryLayoutOfALowDepthPageCostsWhatItsOneStripCosts) {
  constexpr uint32_t kSide = 8000;
  const Layout layouts[] = {{"strips1", "-s -r 1"},
                            {"strips16", "-s -r 16"},
                            {"strips512", "-s -r 512"},
                            {"tiles16", "-t -w 16 -l 16"},
                            {"tiles256", "-t -w 256 -l 256"},
                            {"tiles4096", "-t -w 4096 -l 4096"},
                            {"one-tile", "-t -w 8000 -l 8000"}};
  const struct Page {
    const char* name;
    uint16_t coding, bits, photometric;
  } pages[] = {{"g4", COMPRESSION_CCITTFAX4, 1, PHOTOMETRIC_MINISWHITE},
               {"lzw4", COMPRESSION_LZW, 4, PHOTOMETRIC_MINISBLACK}};
  for (const Page& page : pages) {
    const std::string strip = folder_.File(std::string(page.name) + "-strip.tif");
    ASSERT_TRUE(WritePage(strip, page.coding, kSide, kSide, page.bits, page.photometric,
                          [&](uint32_t y, uint8_t* row) { MarkedRow(y, kSide, page.bits, row); }));
    uint64_t expected = 0;
    {
      CPicture picture;
      ASSERT_EQ(ProbeAndRead(kFormatTif, strip, &picture), 1) << page.name;
      expected = PixelsHash(picture);
    }
    for (const Layout& layout : layouts) {
      const std::string path = folder_.File(std::string(page.name) + "-" + layout.name + ".tif");
      ASSERT_EQ(testsupport::RunTool("tiffcp " + std::string(layout.tiffcp) + " " + ShellQuote(strip) + " " +
                                     ShellQuote(path)),
                0);
      // The one-strip page is measured beside each layout, each the least of two runs: a busy machine's share of
      // one run is not taken for the layout's.
      const auto [base, cost] = testsupport::LeastCostsSideBySide(
          2, [&] { return ReadInChild(strip, expected); }, [&] { return ReadInChild(path, expected); });
      ASSERT_EQ(base.result, 0) << page.name;
      EXPECT_EQ(cost.result, 0) << page.name << " " << layout.name;
      if (kMeasured) {
        // A fifth of a second covers the noise of timing pages that take about half a second on a busy machine.
        EXPECT_LE(cost.cpuSeconds, 1.5 * base.cpuSeconds + 0.2) << page.name << " " << layout.name;
        EXPECT_LE(cost.peakKilobytes, base.peakKilobytes + 150 * 1024) << page.name << " " << layout.name;
      }
    }
  }
}

// A Group 4 page of 16000 x 16000 stored as one tile is described from the first row of its tile: the probe
// decodes no more of it, and makes nothing of the size of its picture (768 MB) or of its tile.
TEST_F(RuntimeTiffCosts, ADescriptionOfAOneTilePageDecodesOnlyItsFirstRow) {
  const std::string strip = folder_.File("page.tif"), tile = folder_.File("one-tile.tif");
  ASSERT_TRUE(coded_tiff::WriteBilevelPage(strip, COMPRESSION_CCITTFAX4, 16000, 16000));
  ASSERT_EQ(testsupport::RunTool("tiffcp -t -w 16000 -l 16000 " + ShellQuote(strip) + " " + ShellQuote(tile)), 0);
  const testsupport::ChildCost cost = testsupport::RunInChild([&] {
    Call probe(kCallProbe, kFormatTif, tile);
    return probe.Run(kCommandLoader) == 1 && probe.desc.width == 16000 && probe.desc.height == 16000 ? 0 : 1;
  });
  EXPECT_EQ(cost.result, 0);
  if (kMeasured) {
    EXPECT_LT(cost.cpuSeconds, 0.5);
    EXPECT_LT(cost.peakKilobytes, 100 * 1024);
  }
}

namespace {

// The file decoded by libtiff's tiff2rgba into plain RGB.
testsupport::RgbImage DecodeWithTiff2Rgba(const std::string& path, const std::string& scratch) {
  testsupport::RgbImage image;
  if (testsupport::RunTool("tiff2rgba -n -c none " + ShellQuote(path) + " " + ShellQuote(scratch)) != 0) return image;
  TIFF* tiff = TIFFOpen(scratch.c_str(), "r");
  if (tiff == nullptr) return image;
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  std::vector<uint8_t> rgb(3 * size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    if (TIFFReadScanline(tiff, rgb.data() + 3 * size_t{width} * y, y, 0) < 0) rgb.clear();
  TIFFClose(tiff);
  if (rgb.empty()) return image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgb = std::move(rgb);
  return image;
}

}  // namespace

// JPEG-coded pages whose pictures pass 32 MB, coded in far fewer bytes (a white grey page, a 600 dpi A4 letter of one
// line of text, a colour picture in strips and in tiles), open with the pixels tiff2rgba decodes, within a second of
// processor time each; the white page claiming twice its frame's rows, and cut to fewer bytes than a bit a block, is
// refused at once.
TEST_F(RuntimeTiffCosts, JpegPagesPastThirtyTwoMegabytesOpenAsTiff2RgbaDecodesThem) {
  auto gradient = [](uint32_t y, uint8_t* row) {
    for (uint32_t x = 0; x < 4000; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 255 / 4000);
      row[3 * x + 1] = static_cast<uint8_t>(y * 255 / 3000);
      row[3 * x + 2] = static_cast<uint8_t>(128 + (x + y) / 64 % 64);
    }
  };
  const struct Page {
    const char* name;
    uint32_t width, height;
    bool colour;
    uint32_t rowsPerStrip, tileSide;
    std::function<void(uint32_t, uint8_t*)> fill;
  } pages[] = {
      {"white", 4000, 3000, false, 0, 0, [](uint32_t, uint8_t* row) { std::fill(row, row + 4000, 255); }},
      {"letter", coded_tiff::kLetterWidth, coded_tiff::kLetterHeight, false, 0, 0, coded_tiff::LetterRow},
      {"colour-strips", 4000, 3000, true, 16, 0, gradient},
      {"colour-tiles", 4000, 3000, true, 0, 256, gradient},
  };
  const std::string scratch = folder_.File("rgba.tif");
  for (const Page& page : pages) {
    const std::string path = folder_.File(std::string(page.name) + ".tif");
    ASSERT_TRUE(coded_tiff::WriteJpegPage(path, page.width, page.height, page.colour, page.rowsPerStrip, page.tileSide,
                                          page.fill))
        << page.name;
    ASSERT_GT(uint64_t{page.width} * page.height * 3, uint64_t{32} << 20) << page.name;
    const testsupport::ChildCost cost = testsupport::RunInChild([&] {
      CPicture picture;
      return ProbeAndRead(kFormatTif, path, &picture);
    });
    EXPECT_EQ(cost.result, 1) << page.name;
    if (kMeasured) {
      EXPECT_LT(cost.cpuSeconds, 1.0) << page.name;
    }
    CPicture picture;
    ASSERT_EQ(ProbeAndRead(kFormatTif, path, &picture), 1) << page.name;
    EXPECT_EQ(testsupport::LargestDifference(picture, DecodeWithTiff2Rgba(path, scratch)), 0) << page.name;
  }

  const std::string whole = testsupport::ReadFileBytes(folder_.File("white.tif"));
  const std::vector<coded_tiff::Span> spans = coded_tiff::StripSpans(folder_.File("white.tif"));
  ASSERT_EQ(spans.size(), 1u);
  std::string cut = whole;
  // Fill bytes code no block: the stream's scans keep their first kilobyte, and its end marker.
  std::fill(cut.begin() + static_cast<ptrdiff_t>(spans[0].offset + 1024),
            cut.begin() + static_cast<ptrdiff_t>(spans[0].offset + spans[0].length - 2), '\xFF');
  const std::string siblings[] = {coded_tiff::WithClaimedSize(whole, 4000, 6000), cut};
  for (const std::string& bytes : siblings) {
    const std::string path = folder_.File("sibling.tif");
    testsupport::WriteFileBytes(path, bytes);
    const testsupport::ChildCost cost = testsupport::RunInChild([&] {
      CPicture picture;
      return ProbeAndRead(kFormatTif, path, &picture) + (picture.HasPixels() ? 2 : 0);
    });
    EXPECT_EQ(cost.result, 0) << &bytes - siblings;
    if (kMeasured) {
      EXPECT_LT(cost.cpuSeconds, 1.0) << &bytes - siblings;
      EXPECT_LT(cost.peakKilobytes, 200 * 1024) << &bytes - siblings;
    }
  }
}
