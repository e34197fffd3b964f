#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <tuple>

#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/metafile_canvas.h"
#include "formats/metafile_reader.h"
#include "formats/metafile_test_support.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"

using metafile_test::CEmfWriter;
using metafile_test::CWmfWriter;
using metafile_test::Dword;
using metafile_test::Word;
using testsupport::ShellQuote;
using testsupport::TempFolder;

// fontconfig keeps blocks it allocates on first use for the rest of the process, where the leak checker
// of the sanitizer build no longer sees them referenced; they are its own, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// A drawing in a 2400 x 1500 window, which a white rectangle without outline fills first (libwmf maps the
// extent of what is drawn onto its picture): a red rectangle outlined in black, a blue ellipse, a yellow
// triangle, and, with `lines`, a thick green line and a purple pie outline instead of the ellipse.
CWmfWriter SampleDrawing(bool lines) {
  CWmfWriter wmf;
  wmf.Record(0x020B, {0, 0}).Record(0x020C, {1500, 2400});
  wmf.Brush(0, 0xFFFFFF).Pen(5, 0, 0).Record(0x012D, {0}).Record(0x012D, {1}).Record(0x041B, {1500, 2400, 0, 0});
  wmf.Brush(0, 0x0000FF).Pen(0, 0, 0x000000).Record(0x012D, {2}).Record(0x012D, {3});
  wmf.Record(0x041B, {900, 1000, 150, 150});
  wmf.Brush(0, 0x00FFFF).Record(0x012D, {4}).Points(0x0324, {{300, 1400}, {1100, 1400}, {700, 1000}});
  if (lines) {
    wmf.Pen(0, 120, 0x00C000).Record(0x012D, {5}).Points(0x0325, {{1200, 150}, {2300, 500}});
    wmf.Pen(0, 45, 0x800080).Record(0x012D, {6}).Record(0x0817, {1000, 1500, 1000, 2000, 1350, 2250, 600, 1200});
  } else {
    wmf.Brush(0, 0xFF0000).Record(0x012D, {5}).Record(0x0418, {1350, 2250, 600, 1200});
  }
  return wmf;
}

// Share of pixels whose colour differs by more than 64 in some channel from every reference pixel within one
// pixel of it: edges may move by a pixel between renderers.
double DifferentShare(const CPicture& picture, const std::string& reference) {
  testsupport::RgbImage expected = testsupport::DecodeWithImageMagick(reference);
  if (expected.width != picture.GetWidth() || expected.height != picture.GetHeight()) return 1;
  auto close = [](const uint8_t* theirs, const uint8_t* ours) {
    return std::abs(theirs[0] - ours[2]) <= 64 && std::abs(theirs[1] - ours[1]) <= 64 &&
           std::abs(theirs[2] - ours[0]) <= 64;
  };
  int different = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const uint8_t* ours = picture.GetRow(y) + 3 * x;
      bool matched = false;
      for (int v = std::max(0, y - 1); v <= std::min(expected.height - 1, y + 1) && !matched; ++v)
        for (int u = std::max(0, x - 1); u <= std::min(expected.width - 1, x + 1) && !matched; ++u)
          matched = close(expected.Pixel(u, v), ours);
      if (!matched) ++different;
    }
  return static_cast<double>(different) / (expected.width * expected.height);
}

std::vector<int> Rgb(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

}  // namespace

TEST(MetafileReader, PlaceableAndPlainWmfDrawLikeLibwmf) {
  TempFolder folder;
  const std::string placeable = folder.File("drawing.wmf"), plain = folder.File("plain.wmf");
  // 2400 x 1500 units at 1440 a inch: 160 x 100 pixels at 96 pixels a inch.
  testsupport::WriteFileBytes(placeable, SampleDrawing(false).Placeable(0, 0, 2400, 1500, 1440));
  testsupport::WriteFileBytes(plain, SampleDrawing(false).Plain());

  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetWmfInfo(placeable.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::vector<int>({width, height, bits}), std::vector<int>({160, 100, 24}));
  EXPECT_STREQ(name, "WMF - Placeable Windows MetaFile (ALDUS)");
  CPicture picture;
  ASSERT_EQ(kFormatTable[kFormatWmf].load(placeable.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetFormatName(), name);
  EXPECT_EQ(Rgb(picture, 30, 30), std::vector<int>({255, 0, 0}));
  EXPECT_EQ(Rgb(picture, 115, 65), std::vector<int>({0, 0, 255}));
  EXPECT_EQ(Rgb(picture, 47, 85), std::vector<int>({255, 255, 0}));
  EXPECT_EQ(Rgb(picture, 5, 5), std::vector<int>({255, 255, 255}));
  EXPECT_EQ(Rgb(picture, 10, 10), std::vector<int>({0, 0, 0}));  // the rectangle's outline

  // libwmf renders the same files (through ImageMagick, whose renderer fills ellipses, and through wmf2gd,
  // which draws wide lines); it sizes pictures by its own rules and smooths edges, so its picture is brought
  // to our size and compared loosely.
  const std::string lines = folder.File("lines.wmf");
  testsupport::WriteFileBytes(lines, SampleDrawing(true).Placeable(0, 0, 2400, 1500, 1440));
  CPicture linePicture;
  ASSERT_EQ(LoadWmfFile(lines.c_str(), &linePicture, nullptr), 1);
  EXPECT_EQ(Rgb(linePicture, 120, 20), std::vector<int>({0, 192, 0}));
  const std::string rendered = folder.File("libwmf.png"), reference = folder.File("reference.png");
  for (const auto& [command, source, ours] :
       {std::tuple{std::string("convert ") + ShellQuote(placeable) + " ", placeable, &picture},
        std::tuple{"wmf2gd 2>/dev/null " + ShellQuote(lines) + " -o ", lines, &linePicture}}) {
    ASSERT_EQ(testsupport::RunTool(command + ShellQuote(rendered)), 0);
    ASSERT_EQ(testsupport::RunTool("convert " + ShellQuote(rendered) + " -resize 160x100! " + ShellQuote(reference)),
              0);
    // Wide lines end round here and square there.
    EXPECT_LT(DifferentShare(*ours, reference), 0.03) << source;
  }

  // Without the placeable header the window the records set gives the size, one unit a pixel.
  ASSERT_EQ(GetWmfInfo(plain.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({2400, 1500}));
  EXPECT_STREQ(name, "WMF - Windows MetaFile (no header)");
  CPicture big;
  ASSERT_EQ(LoadWmfFile(plain.c_str(), &big, nullptr), 1);
  EXPECT_EQ(Rgb(big, 450, 450), std::vector<int>({255, 0, 0}));
  // The same drawing fifteen times larger: away from the one-pixel outlines, the pixel at each small
  // pixel's centre has the small pixel's colour.
  int different = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x)
      different +=
          Rgb(picture, x, y) != std::vector<int>{0, 0, 0} && Rgb(big, 15 * x + 7, 15 * y + 7) != Rgb(picture, x, y);
  EXPECT_LT(different, 160 * 100 / 100);
}

TEST(MetafileReader, PlaceableSizeFollowsTheBoxAndRefusesBadHeaders) {
  TempFolder folder;
  const std::string path = folder.File("box.wmf");
  CWmfWriter empty;
  testsupport::WriteFileBytes(path, empty.Placeable(0, 0, 2880, 1440, 1440));
  int width = 0, height = 0;
  ASSERT_EQ(GetWmfInfo(path.c_str(), &width, &height, nullptr, nullptr), 1);
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(192, 96));
  // A plain file that sets no window is as large as what it draws.
  CWmfWriter drawn;
  drawn.Record(0x041B, {70, 110, 20, 10});
  testsupport::WriteFileBytes(path, drawn.Plain());
  ASSERT_EQ(GetWmfInfo(path.c_str(), &width, &height, nullptr, nullptr), 1);
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(100, 50));
  CPicture outlined;
  ASSERT_EQ(LoadWmfFile(path.c_str(), &outlined, nullptr), 1);
  EXPECT_EQ(Rgb(outlined, 0, 10), std::vector<int>({0, 0, 0}));         // the default pen is black
  EXPECT_EQ(Rgb(outlined, 50, 25), std::vector<int>({255, 255, 255}));  // and the default brush white

  const std::string good = empty.Placeable(0, 0, 2880, 1440, 1440);
  std::string badChecksum = good;
  badChecksum[20] = static_cast<char>(badChecksum[20] + 1);
  std::string plainWrongSize = empty.Plain();
  const std::string drawing = SampleDrawing(false).Placeable(0, 0, 2880, 1440, 1440);
  const std::string cutRecord = drawing.substr(0, drawing.size() - 10);
  plainWrongSize[6] = static_cast<char>(plainWrongSize[6] + 1);
  const std::string cases[] = {
      badChecksum,
      plainWrongSize,
      empty.Placeable(0, 0, 2880, 1440, 0),     // no units per inch
      empty.Placeable(2880, 0, 0, 1440, 1440),  // inverted box
      empty.Plain(),                            // no window and nothing drawn: no size
      cutRecord,                                // a record passes the file's end
  };
  for (const std::string& bytes : cases) {
    testsupport::WriteFileBytes(path, bytes);
    CPicture picture;
    EXPECT_EQ(GetWmfInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadWmfFile(path.c_str(), &picture, nullptr), 0);
  }
}

// A plain WMF in each fixed mapping mode (y growing upwards) draws a 4 x 3 inch page white, a 1 x 0.5 inch red
// block at its top left and a 1 x 1 inch blue block at its bottom right: the page is 4 x 3 inches at the
// display's 96 pixels an inch, upright, each pixel the colour of the block its centre lies in (those within a
// pixel of a block's edge aside). A file of 100 x 80 mm in tenths of a millimetre comes out 378 x 302, whatever
// window extent it sets before or after choosing that mode.
TEST(MetafileReader, PlainWmfInEachFixedMappingModeIsUprightAndSizedAtTheDisplaysResolution) {
  TempFolder folder;
  const std::string path = folder.File("mapped.wmf");
  constexpr int kInch = 96;
  const struct Mode {
    const char* name;
    int mode;
    int unitsPerInch;
  } modes[] = {{"lometric", 2, 254}, {"himetric", 3, 2540}, {"loenglish", 4, 100}, {"hienglish", 5, 1000},
               {"twips", 6, 1440}};
  // Blocks in inches, left, top, right, bottom, and their colours (0x00BBGGRR).
  const struct Block {
    double left, top, right, bottom;
    uint32_t colour;
  } blocks[] = {{0, 0, 4, 3, 0xFFFFFF}, {0, 0, 1, 0.5, 0x0000FF}, {3, 2, 4, 3, 0xFF0000}};
  for (const Mode& m : modes) {
    CWmfWriter wmf;
    wmf.Record(0x0103, {m.mode}).Pen(5, 0, 0).Record(0x012D, {0});
    for (size_t b = 0; b < std::size(blocks); ++b) {
      const Block& block = blocks[b];
      const auto units = [&](double inches) { return static_cast<int>(std::lround(inches * m.unitsPerInch)); };
      // Rectangle: bottom, right, top, left; y grows upwards.
      wmf.Brush(0, block.colour).Record(0x012D, {static_cast<int>(b) + 1});
      wmf.Record(0x041B, {-units(block.bottom), units(block.right), -units(block.top), units(block.left)});
    }
    testsupport::WriteFileBytes(path, wmf.Plain());
    int width = 0, height = 0;
    ASSERT_EQ(GetWmfInfo(path.c_str(), &width, &height, nullptr, nullptr), 1) << m.name;
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(4 * kInch, 3 * kInch)) << m.name;
    CPicture picture;
    ASSERT_EQ(LoadWmfFile(path.c_str(), &picture, nullptr), 1) << m.name;
    ASSERT_EQ(std::make_pair(int{picture.GetWidth()}, int{picture.GetHeight()}),
              std::make_pair(4 * kInch, 3 * kInch));
    int wrong = 0, compared = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x) {
        const double cx = (x + 0.5) / kInch, cy = (y + 0.5) / kInch, margin = 1.0 / kInch;
        uint32_t expected = 0;
        bool nearEdge = false;
        for (const Block& block : blocks) {
          const bool inside = cx > block.left && cx < block.right && cy > block.top && cy < block.bottom;
          if (inside) expected = block.colour;
          const bool alongRows = cy > block.top - margin && cy < block.bottom + margin;
          const bool alongColumns = cx > block.left - margin && cx < block.right + margin;
          for (const double edge : {block.left, block.right})
            nearEdge = nearEdge || (std::fabs(cx - edge) < margin && alongRows);
          for (const double edge : {block.top, block.bottom})
            nearEdge = nearEdge || (std::fabs(cy - edge) < margin && alongColumns);
        }
        if (nearEdge) continue;
        ++compared;
        const std::vector<int> rgb = Rgb(picture, x, y);
        wrong += std::vector<int>{static_cast<int>(expected & 0xFF), static_cast<int>((expected >> 8) & 0xFF),
                                  static_cast<int>(expected >> 16)} != rgb;
      }
    EXPECT_EQ(wrong, 0) << m.name;
    EXPECT_GT(compared, 4 * kInch * 3 * kInch * 9 / 10) << m.name;
  }

  // 100 x 80 mm with a red block at its top left, with no window, or a window extent (which the fixed modes
  // do not use) set before or after the switch to tenths of a millimetre, or both.
  const std::vector<int> noWindow, windowExtent{0x020C, 400, 600};
  const struct Windows {
    const char* name;
    std::vector<int> before, after;
  } windows[] = {{"no window", noWindow, noWindow},
                 {"window before", windowExtent, noWindow},
                 {"window after", noWindow, windowExtent},
                 {"windows before and after", windowExtent, {0x020C, 30000, 30000}}};
  for (const Windows& w : windows) {
    CWmfWriter metric;
    if (!w.before.empty()) metric.Record(w.before[0], {w.before[1], w.before[2]});
    metric.Record(0x0103, {2});
    if (!w.after.empty()) metric.Record(w.after[0], {w.after[1], w.after[2]});
    metric.Pen(5, 0, 0).Record(0x012D, {0});
    metric.Brush(0, 0xFFFFFF).Record(0x012D, {1}).Record(0x041B, {-800, 1000, 0, 0});
    metric.Brush(0, 0x0000FF).Record(0x012D, {2}).Record(0x041B, {-100, 200, 0, 0});
    testsupport::WriteFileBytes(path, metric.Plain());
    int width = 0, height = 0;
    ASSERT_EQ(GetWmfInfo(path.c_str(), &width, &height, nullptr, nullptr), 1) << w.name;
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(378, 302)) << w.name;
    CPicture picture;
    ASSERT_EQ(LoadWmfFile(path.c_str(), &picture, nullptr), 1) << w.name;
    EXPECT_EQ(std::make_pair(int{picture.GetWidth()}, int{picture.GetHeight()}), std::make_pair(378, 302)) << w.name;
    EXPECT_EQ(Rgb(picture, 3, 3), std::vector<int>({255, 0, 0})) << w.name;
    EXPECT_EQ(Rgb(picture, 70, 30), std::vector<int>({255, 0, 0})) << w.name;
    EXPECT_EQ(Rgb(picture, 3, 298), std::vector<int>({255, 255, 255})) << w.name;
    EXPECT_EQ(Rgb(picture, 374, 298), std::vector<int>({255, 255, 255})) << w.name;
  }
}

namespace {

int32_t Float(float value) { return std::bit_cast<int32_t>(value); }

}  // namespace

TEST(MetafileReader, EnhancedMetafileSizedByItsBoundsAndDrawn) {
  TempFolder folder;
  const std::string path = folder.File("drawing.emf");
  CEmfWriter emf;
  emf.Record(39, {1, 0, 0x0000FF, 0})
      .Record(37, {1})                                  // red brush
      .Record(37, {static_cast<int32_t>(0x80000008u)})  // no pen
      .Record(43, {20, 20, 60, 40})                     // rectangle
      .Record(39, {2, 0, 0xFF0000, 0})
      .Record(37, {2})                                                                  // blue brush
      .Record(86, {0, 0, 0, 0, 3, (30 << 16) | 70, (50 << 16) | 100, (50 << 16) | 80})  // 16-bit triangle
      .Record(38, {3, 0, 3, 0, 0x00FF00})
      .Record(37, {3})  // green pen, 3 wide
      .Record(27, {12, 55})
      .Record(54, {50, 55})
      .Record(39, {4, 0, 0x00FFFF, 0})
      .Record(37, {4})
      .Record(37, {static_cast<int32_t>(0x80000008u)})  // yellow, no pen
      .Record(35, {Float(2), 0, 0, Float(2), 0, 0})
      .Record(43, {40, 5, 45, 10})        // drawn twice as large
      .Record(36, {0, 0, 0, 0, 0, 0, 1})  // back to no transform
      .Record(59, {})
      .Record(27, {90, 15})
      .Record(54, {105, 15})
      .Record(54, {97, 25})
      .Record(61, {})
      .Record(60, {})
      .Record(62, {0, 0, 0, 0})  // a filled path
      .Record(38, {5, 1, 0, 0, 0x0000FF})
      .Record(37, {5})
      .Record(27, {12, 58})
      .Record(54, {100, 58});  // dashed
  testsupport::WriteFileBytes(path, emf.File(10, 10, 109, 59));
  int width = 0, height = 0, bits = 0;
  char name[256] = {};
  ASSERT_EQ(GetEmfInfo(path.c_str(), &width, &height, &bits, name), 1);
  EXPECT_EQ(std::vector<int>({width, height, bits}), std::vector<int>({99, 49, 24}));
  EXPECT_STREQ(name, "EMF - Windows Enhanced Metafile");
  CPicture picture;
  ASSERT_EQ(kFormatTable[kFormatEmf].load(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetFormatName(), name);
  // The frame starts at (10, 10), so drawing coordinates move up and left by 10.
  EXPECT_EQ(Rgb(picture, 30, 20), std::vector<int>({255, 0, 0}));
  EXPECT_EQ(Rgb(picture, 75, 37), std::vector<int>({0, 0, 255}));
  EXPECT_EQ(Rgb(picture, 20, 45), std::vector<int>({0, 255, 0}));
  EXPECT_EQ(Rgb(picture, 5, 5), std::vector<int>({255, 255, 255}));
  EXPECT_EQ(Rgb(picture, 75, 5), std::vector<int>({255, 255, 0}));
  EXPECT_EQ(Rgb(picture, 87, 8), std::vector<int>({255, 255, 0}));
  EXPECT_EQ(Rgb(picture, 87, 2), std::vector<int>({255, 255, 255}));
  EXPECT_EQ(Rgb(picture, 5, 48), std::vector<int>({255, 0, 0}));  // a dash of 18 pixels, then a gap of 6
  EXPECT_EQ(Rgb(picture, 22, 48), std::vector<int>({255, 255, 255}));
  EXPECT_EQ(Rgb(picture, 27, 48), std::vector<int>({255, 0, 0}));

  std::string bytes = testsupport::ReadFileBytes(path);
  std::string badSignature = bytes;
  badSignature[41] = 'X';
  std::string cut = bytes.substr(0, bytes.size() - 4);
  for (const std::string& bad : {badSignature, cut}) {
    testsupport::WriteFileBytes(path, bad);
    EXPECT_EQ(LoadEmfFile(path.c_str(), &picture, nullptr), 0);
  }
}

namespace {

// One drawing on a page of width x height units, its shapes placed at fractions of the page: a red rectangle
// outlined in black, a blue ellipse and a yellow triangle, over a white page that a grey band crosses.
// `emf` gives its enhanced-metafile records, else Windows-metafile records that set the page as the window.
std::string PageDrawing(bool emf, int width, int height, int placeableInch = 0) {
  auto x = [width](double f) { return static_cast<int>(f * width); };
  auto y = [height](double f) { return static_cast<int>(f * height); };
  if (emf) {
    CEmfWriter file;
    file.Record(39, {1, 0, 0xC0C0C0, 0}).Record(37, {1}).Record(37, {static_cast<int32_t>(0x80000008u)});
    file.Record(43, {0, y(0.8), width, y(0.9)});
    file.Record(38, {2, 0, 0, 0, 0}).Record(37, {2}).Record(39, {3, 0, 0x0000FF, 0}).Record(37, {3});
    file.Record(43, {x(0.1), y(0.1), x(0.6), y(0.5)});
    file.Record(39, {4, 0, 0xFF0000, 0}).Record(37, {4}).Record(42, {x(0.5), y(0.4), x(0.9), y(0.7)});
    file.Record(39, {5, 0, 0x00FFFF, 0}).Record(37, {5});
    file.Record(3, {0, 0, 0, 0, 3, x(0.2), y(0.9), x(0.45), y(0.55), x(0.7), y(0.95)});
    return file.File(0, 0, width, height);
  }
  CWmfWriter file;
  file.Record(0x020B, {0, 0}).Record(0x020C, {height, width});
  // A white page first, so that libwmf, which maps the extent of what is drawn, takes the whole page.
  file.Brush(0, 0xFFFFFF).Pen(5, 0, 0).Record(0x012D, {0}).Record(0x012D, {1}).Record(0x041B, {height, width, 0, 0});
  file.Brush(0, 0xC0C0C0).Record(0x012D, {2}).Record(0x041B, {y(0.9), width, y(0.8), 0});
  file.Brush(0, 0x0000FF).Pen(0, 0, 0).Record(0x012D, {3}).Record(0x012D, {4});
  file.Record(0x041B, {y(0.5), x(0.6), y(0.1), x(0.1)});
  file.Brush(0, 0xFF0000).Record(0x012D, {5}).Record(0x0418, {y(0.7), x(0.9), y(0.4), x(0.5)});
  file.Brush(0, 0x00FFFF).Record(0x012D, {6}).Points(0x0324, {{x(0.2), y(0.9)}, {x(0.45), y(0.55)}, {x(0.7), y(0.95)}});
  return placeableInch > 0 ? file.Placeable(0, 0, width, height, placeableInch) : file.Plain();
}

// The large picture seen at a small size: the pixel under each small pixel's centre.
void Sample(const CPicture& large, int width, int height, CPicture* small) {
  ASSERT_TRUE(small->Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int u = static_cast<int>((x + 0.5) * large.GetWidth() / width);
      const int v = static_cast<int>((y + 0.5) * large.GetHeight() / height);
      std::memcpy(small->GetRow(y) + 3 * x, large.GetRow(v) + 3 * u, 3);
    }
}

// Share of the pixels of one picture whose colour no pixel of the other has within one pixel of it: edges may
// move by a pixel between sizes.
double NearbyDifference(const CPicture& ours, const CPicture& other) {
  int different = 0;
  for (int y = 0; y < other.GetHeight(); ++y)
    for (int x = 0; x < other.GetWidth(); ++x) {
      bool matched = false;
      for (int b = std::max(0, y - 1); b <= std::min(other.GetHeight() - 1, y + 1) && !matched; ++b)
        for (int a = std::max(0, x - 1); a <= std::min(other.GetWidth() - 1, x + 1) && !matched; ++a)
          matched = Rgb(other, a, b) == Rgb(ours, x, y);
      different += !matched;
    }
  return static_cast<double>(different) / (other.GetWidth() * other.GetHeight());
}

}  // namespace

TEST(MetafileReader, PagesLargerThanTheFileMayMakeAreDrawnAtTheLargestScaleThatFits) {
  TempFolder folder;
  struct Case {
    const char* name;
    bool emf;
    int width, height, inch;  // the page in its units; a placeable file's units per inch
    double pixelsPerUnit;     // of the page at full size
  } cases[] = {
      {"letter-twips.wmf", false, 12240, 15840, 0, 1},
      {"letter-himetric.wmf", false, 21590, 27940, 0, 1},
      {"36-inches.wmf", false, 20736, 20736, 576, 96.0 / 576},
      {"4000x3000.wmf", false, 4000, 3000, 96, 1},
      {"a4-600dpi.emf", true, 4960, 7016, 0, 1},
      {"a0-96dpi.emf", true, 3179, 4494, 0, 1},
      {"strip.wmf", false, 30000, 10, 1, 96},  // 2,880,000 x 960 pixels
      {"strip.emf", true, 100000000, 10, 0, 1},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    const std::string bytes = PageDrawing(c.emf, c.width, c.height, c.inch);
    testsupport::WriteFileBytes(path, bytes);
    const FormatId format = c.emf ? kFormatEmf : kFormatWmf;
    int width = 0, height = 0;
    ASSERT_EQ(kFormatTable[format].info(path.c_str(), &width, &height, nullptr, nullptr), 1) << c.name;
    CPicture large;
    ASSERT_EQ(kFormatTable[format].load(path.c_str(), &large, nullptr), 1) << c.name;
    EXPECT_EQ(std::make_pair(int{large.GetWidth()}, int{large.GetHeight()}), std::make_pair(width, height)) << c.name;
    // As large as the rule lets a file of its size be, at most 32000 a side, and of the page's shape.
    const double pageWidth = c.width * c.pixelsPerUnit, pageHeight = c.height * c.pixelsPerUnit;
    EXPECT_TRUE(PictureFitsFile(static_cast<int64_t>(bytes.size()), width, height)) << c.name;
    const double grown = 1.01;
    EXPECT_TRUE(width == kMaxPictureSide || height == kMaxPictureSide ||
                !PictureFitsFile(static_cast<int64_t>(bytes.size()), static_cast<int>(width * grown),
                                 static_cast<int>(height * grown)))
        << c.name;
    EXPECT_NEAR(width / pageWidth, std::max(1, height) / pageHeight, 2.0 / std::min(width, height) + 1e-6) << c.name;
    if (height < 100) continue;  // a strip is compared for its size alone
    const auto at = [&](double fx, double fy) {
      return Rgb(large, static_cast<int>(fx * width), static_cast<int>(fy * height));
    };
    EXPECT_EQ(at(0.3, 0.3), std::vector<int>({255, 0, 0})) << c.name;
    EXPECT_EQ(at(0.75, 0.6), std::vector<int>({0, 0, 255})) << c.name;
    EXPECT_EQ(at(0.45, 0.85), std::vector<int>({255, 255, 0})) << c.name;
    EXPECT_EQ(at(0.05, 0.85), std::vector<int>({192, 192, 192})) << c.name;
    // The same drawing on a page a few hundred pixels high.
    const int factor = static_cast<int>(pageHeight / 300);
    const std::string smallPath = folder.File(std::string("small-") + c.name);
    testsupport::WriteFileBytes(smallPath, PageDrawing(c.emf, c.width / factor, c.height / factor, c.inch));
    CPicture small;
    ASSERT_EQ(kFormatTable[format].load(smallPath.c_str(), &small, nullptr), 1) << c.name;
    CPicture seen;
    Sample(large, small.GetWidth(), small.GetHeight(), &seen);
    EXPECT_LT(NearbyDifference(seen, small), 0.01) << c.name;
    if (c.emf) continue;
    // libwmf's drawing of the Windows metafile (as SVG, which fills ellipses), brought to the small size.
    const std::string svg = folder.File("libwmf.svg"), reference = folder.File("reference.png");
    ASSERT_EQ(testsupport::RunTool("wmf2svg 2>/dev/null " + ShellQuote(path) + " -o " + ShellQuote(svg)), 0);
    const std::string size = std::to_string(small.GetWidth()) + "x" + std::to_string(small.GetHeight()) + "!";
    ASSERT_EQ(testsupport::RunTool("convert " + ShellQuote(svg) + " -resize " + size + " " + ShellQuote(reference)), 0);
    EXPECT_LT(DifferentShare(seen, reference), 0.03) << c.name;
  }
}

TEST(MetafileReader, HugeCurvesStillDraw) {
  // A curve's count of sides grows with its size; one of about 5e9 pixels must stay within int (the sanitizer
  // build checks).
  TempFolder folder;
  const std::string path = folder.File("huge.emf");
  CEmfWriter emf;
  emf.Record(39, {1, 0, 0x0000FF, 0})
      .Record(37, {1})
      .Record(37, {static_cast<int32_t>(0x80000008u)})  // no pen
      .Record(47, {-1000000000, -1000000000, 1000000000, 1000000000, 1, 0, 0, 1});  // pie
  testsupport::WriteFileBytes(path, emf.File(0, 0, 64, 40));
  CPicture picture;
  EXPECT_EQ(LoadEmfFile(path.c_str(), &picture, nullptr), 1);
  EXPECT_EQ(picture.GetWidth(), 64);
}

namespace {

// Pixels of the rectangle [x0, x1) x [y0, y1) whose colour is the given one (red, green, blue), or, with
// `dark`, whose channels are all below 128.
int CountPixels(const CPicture& picture, int x0, int y0, int x1, int y1, std::vector<int> rgb, bool dark = false) {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min<int>(y1, picture.GetHeight()); ++y)
    for (int x = std::max(0, x0); x < std::min<int>(x1, picture.GetWidth()); ++x) {
      const std::vector<int> pixel = Rgb(picture, x, y);
      count += dark ? (pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128) : pixel == rgb;
    }
  return count;
}

// The box (left, top, right, bottom) of the dark pixels; all -1 when there are none.
std::vector<int> DarkBox(const CPicture& picture) {
  std::vector<int> box{-1, -1, -1, -1};
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const std::vector<int> p = Rgb(picture, x, y);
      if (p[0] >= 128 || p[1] >= 128 || p[2] >= 128) continue;
      if (box[0] < 0) box = {x, y, x + 1, y + 1};
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    }
  return box;
}

}  // namespace

TEST(MetafileReader, WmfLabelsAndClippedShapes) {
  TempFolder folder;
  // 2400 x 1500 units at 1440 a inch: 160 x 100 pixels, 15 units a pixel.
  CWmfWriter wmf;
  wmf.Record(0x020B, {0, 0}).Record(0x020C, {1500, 2400});
  wmf.Brush(0, 0xFFFFFF).Pen(5, 0, 0).Record(0x012D, {0}).Record(0x012D, {1}).Record(0x041B, {1500, 2400, 0, 0});
  // Only the bottom-right quarter, less a hole, takes the blue rectangle drawn over everything.
  wmf.Record(0x001E, {});
  wmf.Record(0x0416, {1500, 2400, 750, 1200});   // intersect: left 1200, top 750
  wmf.Record(0x0415, {1200, 2100, 900, 1500});   // exclude: (1500, 900) to (2100, 1200)
  wmf.Brush(0, 0xFF0000).Record(0x012D, {2}).Record(0x041B, {1500, 2400, 0, 0});
  wmf.Record(0x0127, {-1});                      // the clip goes with the saved state
  wmf.Brush(0, 0x00FF00).Record(0x012D, {3}).Record(0x041B, {600, 600, 0, 0});  // green, unclipped
  // A label: 20-pixel bold letters, black on a transparent background, its top-left at (150, 1125) units.
  wmf.Font(-300, 0, 700, "Liberation Sans").Record(0x012D, {4});
  wmf.Record(0x0102, {1}).Record(0x0209, {0, 0}).Record(0x012E, {0});
  wmf.TextOut(150, 1125, "Hello");
  const std::string path = folder.File("labels.wmf");
  testsupport::WriteFileBytes(path, wmf.Placeable(0, 0, 2400, 1500, 1440));
  CPicture picture;
  ASSERT_EQ(LoadWmfFile(path.c_str(), &picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), 160);
  const std::vector<int> blue{0, 0, 255}, green{0, 255, 0};
  // Blue inside the clip area only: 80 x 50 pixels less the 40 x 20 hole.
  EXPECT_EQ(CountPixels(picture, 80, 50, 160, 100, blue), 80 * 50 - 40 * 20);
  EXPECT_EQ(CountPixels(picture, 0, 0, 160, 100, blue), 80 * 50 - 40 * 20);
  EXPECT_EQ(CountPixels(picture, 100, 60, 140, 80, blue), 0);
  EXPECT_EQ(CountPixels(picture, 0, 0, 40, 40, green), 40 * 40);  // RestoreDC took the clip away
  // The label's ink starts at its top-left, 20 pixels tall at most, about 55 pixels wide.
  const std::vector<int> box = DarkBox(picture);
  EXPECT_GE(box[0], 10);
  EXPECT_LE(box[0], 13);
  EXPECT_GE(box[1], 75);
  EXPECT_LE(box[1], 81);
  EXPECT_LE(box[3] - box[1], 20);
  EXPECT_GE(box[3] - box[1], 13);
  EXPECT_GE(box[2] - box[0], 45);
  EXPECT_LE(box[2] - box[0], 65);
  EXPECT_GT(CountPixels(picture, box[0], box[1], box[2], box[3], {}, true), 150);

  // libwmf draws the same file; it sizes and smooths by its own rules and has its own fonts, so its picture
  // is brought to our size and compared loosely, and its label must be dark where ours is.
  const std::string rendered = folder.File("libwmf.png"), reference = folder.File("reference.png");
  ASSERT_EQ(testsupport::RunTool("wmf2gd 2>/dev/null " + ShellQuote(path) + " -o " + ShellQuote(rendered)), 0);
  ASSERT_EQ(testsupport::RunTool("convert " + ShellQuote(rendered) + " -resize 160x100! " + ShellQuote(reference)), 0);
  EXPECT_LT(DifferentShare(picture, reference), 0.05);
  CPicture theirs;
  ASSERT_EQ(kFormatTable[kFormatPng].load(reference.c_str(), &theirs, nullptr), 1);
  const std::vector<int> theirBox = DarkBox(theirs);
  EXPECT_NEAR(theirBox[0], box[0], 6);
  EXPECT_NEAR(theirBox[1], box[1], 6);
  EXPECT_NEAR(theirBox[2], box[2], 12);
  EXPECT_NEAR(theirBox[3], box[3], 6);
}

namespace {

// The UTF-16 bytes of an ASCII text.
std::string Utf16(const std::string& text) {
  std::string bytes;
  for (char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

// ExtCreateFontIndirectW for slot 1: height, escapement, weight and face.
std::string EmfFont(int height, int escapement, int weight, const std::string& face) {
  std::string face16 = Utf16(face);
  face16.resize(64, '\0');
  return Dword(1) + Dword(static_cast<uint32_t>(height)) + Dword(0) + Dword(static_cast<uint32_t>(escapement)) +
         Dword(static_cast<uint32_t>(escapement)) + Dword(static_cast<uint32_t>(weight)) + std::string(8, '\0') +
         face16;
}

// ExtTextOutW at (x, y) with options and a rectangle, the text right behind the 76 bytes of fixed fields.
std::string EmfText(int x, int y, const std::string& text, int options, std::array<int, 4> rect) {
  std::string bytes = std::string(16, '\0') + Dword(1) + Dword(0) + Dword(0);  // bounds, mode, scales
  bytes += Dword(static_cast<uint32_t>(x)) + Dword(static_cast<uint32_t>(y));
  bytes += Dword(static_cast<uint32_t>(text.size())) + Dword(76) + Dword(static_cast<uint32_t>(options));
  for (int v : rect) bytes += Dword(static_cast<uint32_t>(v));
  return bytes + Dword(0) + Utf16(text);
}

}  // namespace

TEST(MetafileReader, EmfTextAlignmentTurnsOpaqueBoxesAndClipRegions) {
  TempFolder folder;
  const std::string path = folder.File("text.emf");
  CEmfWriter emf;
  // A clip region of two rectangles (device units), then a red rectangle over everything.
  std::string region = Dword(32) + Dword(1) + Dword(2) + Dword(32) + std::string(16, '\0');
  for (int v : {0, 0, 50, 40, 150, 60, 200, 100}) region += Dword(static_cast<uint32_t>(v));
  emf.Record(33, {});  // SaveDC
  emf.Raw(75, Dword(static_cast<uint32_t>(region.size())) + Dword(5) + region);
  emf.Record(39, {1, 0, 0x0000FF, 0}).Record(37, {1}).Record(37, {static_cast<int32_t>(0x80000008u)});
  emf.Record(43, {0, 0, 200, 100});
  emf.Record(34, {-1});  // RestoreDC: no clip
  // A path clip: the triangle (100, 0), (140, 0), (120, 40); a green rectangle shows only inside it.
  emf.Record(59, {}).Record(27, {100, 0}).Record(54, {140, 0}).Record(54, {120, 40}).Record(61, {}).Record(60, {});
  emf.Record(67, {5});
  emf.Record(39, {2, 0, 0x00FF00, 0}).Record(37, {2}).Record(43, {90, 0, 150, 50});
  emf.Raw(75, Dword(0) + Dword(5));  // no region: the clip is gone
  // Text: 16-pixel letters centred on (100, 80) at their baseline, on an opaque yellow box; then a turned run.
  emf.Raw(82, EmfFont(-16, 0, 400, "Liberation Serif")).Record(37, {1});
  emf.Record(24, {0x000000}).Record(25, {0x00FFFF}).Record(18, {2}).Record(22, {6 | 24});
  emf.Raw(84, EmfText(100, 80, "Centre", 0, {0, 0, 0, 0}));
  emf.Raw(82, EmfFont(-12, 900, 400, "Liberation Sans")).Record(37, {1}).Record(18, {1}).Record(22, {0});
  emf.Raw(84, EmfText(20, 95, "Up", 0, {0, 0, 0, 0}));
  testsupport::WriteFileBytes(path, emf.File(0, 0, 200, 100));
  CPicture picture;
  ASSERT_EQ(LoadEmfFile(path.c_str(), &picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), 200);
  const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, yellow{255, 255, 0};
  EXPECT_EQ(CountPixels(picture, 0, 0, 50, 40, red), 50 * 40);
  EXPECT_EQ(CountPixels(picture, 150, 60, 200, 100, red), 50 * 40);
  EXPECT_EQ(CountPixels(picture, 0, 0, 200, 100, red), 2 * 50 * 40);
  // The triangle holds about 40 x 40 / 2 pixels; nothing green lies outside its box.
  EXPECT_NEAR(CountPixels(picture, 100, 0, 140, 40, green), 800, 40);
  EXPECT_EQ(CountPixels(picture, 0, 0, 200, 100, green), CountPixels(picture, 100, 0, 140, 40, green));
  // The centred run: its yellow box is as tall as the font's cell and centred on x = 100, with ink in it.
  int left = 200, right = 0, top = 100, bottom = 0;
  for (int y = 50; y < 100; ++y)
    for (int x = 50; x < 150; ++x)
      if (Rgb(picture, x, y) == yellow) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  EXPECT_NEAR((left + right) / 2.0, 100, 2);
  EXPECT_NEAR(top, 80 - 15, 3);  // the ascent above the baseline
  EXPECT_NEAR(bottom, 80 + 4, 3);
  EXPECT_GT(CountPixels(picture, left, top, right, bottom, {}, true), 60);
  // The turned run reads upwards from (20, 95): taller than wide, left of x = 40 and above y = 96.
  int upLeft = 200, upRight = 0, upTop = 100, upBottom = 0;
  for (int y = 40; y < 100; ++y)
    for (int x = 0; x < 45; ++x) {
      const std::vector<int> p = Rgb(picture, x, y);
      if (p[0] < 128 && p[1] < 128 && p[2] < 128)
        upLeft = std::min(upLeft, x), upRight = std::max(upRight, x + 1), upTop = std::min(upTop, y),
        upBottom = std::max(upBottom, y + 1);
    }
  EXPECT_GT(upBottom - upTop, upRight - upLeft);
  EXPECT_LE(upBottom, 96);
  EXPECT_GE(upLeft, 5);
}

namespace {
// A packed bitmap of 1, 4 or 8 bits: the header, the colour table (0x00RRGGBB each) and the rows bottom-up,
// from indices given top row first.
std::string PackedDib(int width, int height, int bits, const std::vector<uint32_t>& colours,
                      const std::vector<int>& indices) {
  const int stride = (width * bits + 31) / 32 * 4;
  std::string dib = Dword(40) + Dword(static_cast<uint32_t>(width)) + Dword(static_cast<uint32_t>(height)) + Word(1) +
                    Word(bits) + Dword(0) + Dword(static_cast<uint32_t>(stride * height)) + Dword(0) + Dword(0) +
                    Dword(static_cast<uint32_t>(colours.size())) + Dword(0);
  for (uint32_t c : colours) dib += Dword(c);
  for (int y = height - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      row[static_cast<size_t>(bit / 8)] |= static_cast<char>(indices[static_cast<size_t>(y * width + x)]
                                                             << (8 - bits - bit % 8));
    }
    dib += row;
  }
  return dib;
}

// The words of a record that carries a packed bitmap after `words`.
std::string WithDib(const std::vector<int>& words, const std::string& dib) {
  std::string bytes;
  for (int w : words) bytes += Word(w);
  return bytes + dib;
}

constexpr uint32_t kSrcCopy = 0x00CC0020, kSrcInvert = 0x00660046, kDstInvert = 0x00550009,
                   kPatCopy = 0x00F00021;

// A 2400 x 1500 window on white: an 80 x 50 4-bit bitmap of four coloured quarters over the top left
// quarter, a rectangle filled with a pattern brush of one colour (libwmf scales its own pictures, so finer
// patterns are checked on our picture alone) and a blue rectangle. With `beyondLibwmf`, what libwmf does
// not draw: a 1-bit bitmap over the top right quarter, a raster operation without source that inverts half
// of the blue rectangle, and a bitmap combined with what is there by exclusive or.
CWmfWriter BitmapDrawing(bool beyondLibwmf) {
  CWmfWriter wmf;
  wmf.Record(0x020B, {0, 0}).Record(0x020C, {1500, 2400});
  wmf.Brush(0, 0xFFFFFF).Pen(5, 0, 0).Record(0x012D, {0}).Record(0x012D, {1}).Record(0x041B, {1500, 2400, 0, 0});
  std::vector<int> quarters(80 * 50);
  for (int i = 0; i < 80 * 50; ++i) quarters[static_cast<size_t>(i)] = (i % 80 >= 40) + 2 * (i / 80 >= 25);
  const std::string four = PackedDib(80, 50, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}, quarters);
  wmf.Bytes(0x0F43, WithDib({kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 50, 80, 0, 0, 750, 1200, 0, 0}, four));
  const std::string tile = PackedDib(8, 8, 1, {0x008080, 0x008080}, std::vector<int>(64, 1));
  wmf.Bytes(0x0142, WithDib({5, 0}, tile)).Record(0x012D, {2});
  wmf.Record(0x041B, {1500, 600, 750, 0});
  wmf.Brush(0, 0xFF0000).Record(0x012D, {3}).Record(0x041B, {1500, 1500, 750, 600});
  if (beyondLibwmf) {
    const std::string mono = PackedDib(2, 1, 1, {0x000000, 0xFFFFFF}, {1, 0});
    wmf.Bytes(0x0F43, WithDib({kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, 1, 2, 0, 0, 750, 1200, 0, 1200}, mono));
    wmf.Record(0x061D, {kDstInvert & 0xFFFF, kDstInvert >> 16, 750, 450, 750, 600});
    const std::string grey = PackedDib(1, 1, 8, {0x808080}, {0});
    wmf.Bytes(0x0F43, WithDib({kSrcInvert & 0xFFFF, kSrcInvert >> 16, 0, 1, 1, 0, 0, 750, 900, 750, 1500}, grey));
  }
  return wmf;
}

}  // namespace

TEST(MetafileReader, BitmapsOfEveryDepthPatternBrushesAndRasterOperationsAreDrawn) {
  TempFolder folder;
  const std::string path = folder.File("bitmaps.wmf");
  testsupport::WriteFileBytes(path, BitmapDrawing(true).Placeable(0, 0, 2400, 1500, 1440));
  CPicture picture;
  ASSERT_EQ(LoadWmfFile(path.c_str(), &picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), 160);
  EXPECT_EQ(Rgb(picture, 20, 12), std::vector<int>({255, 0, 0}));      // 4-bit bitmap, top left quarter
  EXPECT_EQ(Rgb(picture, 60, 37), std::vector<int>({255, 255, 0}));    // and bottom right
  EXPECT_EQ(Rgb(picture, 100, 25), std::vector<int>({255, 255, 255}));  // 1-bit bitmap, left half white
  EXPECT_EQ(Rgb(picture, 140, 25), std::vector<int>({0, 0, 0}));
  EXPECT_EQ(Rgb(picture, 20, 75), std::vector<int>({0, 128, 128}));    // pattern brush
  EXPECT_EQ(Rgb(picture, 50, 75), std::vector<int>({255, 255, 0}));    // blue inverted
  EXPECT_EQ(Rgb(picture, 90, 75), std::vector<int>({0, 0, 255}));      // blue kept
  EXPECT_EQ(Rgb(picture, 130, 75), std::vector<int>({127, 127, 127}));  // white exclusive-or grey

  // libwmf draws the bitmap and the pattern brush (smoothing the bitmap's edges when it scales it).
  const std::string plain = folder.File("libwmf.wmf");
  testsupport::WriteFileBytes(plain, BitmapDrawing(false).Placeable(0, 0, 2400, 1500, 1440));
  CPicture ours;
  ASSERT_EQ(LoadWmfFile(plain.c_str(), &ours, nullptr), 1);
  const std::string rendered = folder.File("libwmf.png"), reference = folder.File("reference.png");
  ASSERT_EQ(testsupport::RunTool("wmf2gd 2>/dev/null " + ShellQuote(plain) + " -o " + ShellQuote(rendered)), 0);
  ASSERT_EQ(testsupport::RunTool("convert " + ShellQuote(rendered) + " -resize 160x100! " + ShellQuote(reference)), 0);
  EXPECT_LT(DifferentShare(ours, reference), 0.03);
}

TEST(MetafileReader, PatternBrushesRepeatTheirBitmapAndRasterOperationsCombineByTheirTable) {
  TempFolder folder;
  const std::string path = folder.File("pattern.emf");
  // A 2 x 2 checker of red and blue as a pattern brush (EMF record 94), filling a rectangle; then a blit
  // without source that paints the pattern over part of it exclusive-or what is there.
  const std::string checker = PackedDib(2, 2, 4, {0xFF0000, 0x0000FF}, {0, 1, 1, 0});
  const std::string header = checker.substr(0, 48), bits = checker.substr(48);
  CEmfWriter emf;
  std::string record = Dword(1) + Dword(0) + Dword(32) + Dword(48) + Dword(80) + Dword(static_cast<uint32_t>(bits.size()));
  emf.Raw(94, record + header + bits)
      .Record(37, {1})
      .Record(37, {static_cast<int32_t>(0x80000008u)})
      .Record(43, {0, 0, 20, 10});
  std::string blit = Dword(0) + Dword(0) + Dword(0) + Dword(0) + Dword(10) + Dword(0) + Dword(10) + Dword(10) +
                     Dword(0x005A0049) + std::string(84 - 44, '\0') + Dword(0);
  emf.Raw(76, blit + std::string(16, '\0'));
  testsupport::WriteFileBytes(path, emf.File(0, 0, 20, 10));
  CPicture picture;
  ASSERT_EQ(LoadEmfFile(path.c_str(), &picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), 20);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool red = (x + y) % 2 == 0;
      EXPECT_EQ(Rgb(picture, x, y), red ? std::vector<int>({255, 0, 0}) : std::vector<int>({0, 0, 255})) << x << "," << y;
      // The pattern exclusive-or itself gives black.
      EXPECT_EQ(Rgb(picture, 10 + x, y), std::vector<int>({0, 0, 0})) << x << "," << y;
    }
  for (auto [pattern, source, destination, rop, expected] :
       {std::tuple{0xF0, 0x0F, 0x33, kSrcCopy, 0x0F}, std::tuple{0xF0, 0x0F, 0x33, kPatCopy, 0xF0},
        std::tuple{0xF0, 0x0F, 0x33, kDstInvert, 0xCC}, std::tuple{0xF0, 0x0F, 0x33, kSrcInvert, 0x3C},
        std::tuple{0xF0, 0x0F, 0x33, 0x008800C6u, 0x03}, std::tuple{0xF0, 0x0F, 0x33, 0x00EE0086u, 0x3F}})
    EXPECT_EQ(ApplyRop3(static_cast<uint8_t>(rop >> 16), static_cast<uint8_t>(pattern), static_cast<uint8_t>(source),
                        static_cast<uint8_t>(destination)),
              expected)
        << std::hex << rop;
}

namespace {

// A packed 2 x 2 4-bit checker of indices 0 and 1 whose colour table holds 16-bit palette indices.
std::string PaletteIndexChecker(int first, int second) {
  const std::string dib = PackedDib(2, 2, 4, {0, 0}, {0, 1, 1, 0});
  return dib.substr(0, 40) + Word(first) + Word(second) + dib.substr(48);
}

// The colours (0x00RRGGBB) that four 10 x 10 squares side by side are filled with in checkers: a brush whose
// colours are indices into the default palette, one of indices into the selected palette (green, magenta),
// and a monochrome brush twice, first in red text over a yellow background, then in blue text.
void ExpectFourCheckers(const CPicture& picture, const char* kind) {
  ASSERT_EQ(picture.GetWidth(), 40) << kind;
  const uint32_t expected[4][2] = {{0xFF0000, 0x0000FF}, {0xFF00FF, 0x00FF00}, {0xFF0000, 0xFFFF00},
                                   {0x0000FF, 0xFFFF00}};
  for (int square = 0; square < 4; ++square)
    for (int y = 2; y < 8; ++y)
      for (int x = 10 * square + 2; x < 10 * square + 8; ++x) {
        const std::vector<int> rgb = Rgb(picture, x, y);
        const uint32_t colour = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        EXPECT_EQ(colour, expected[square][(x + y) % 2]) << kind << " " << x << "," << y;
      }
}

}  // namespace

// Brushes whose bitmap's colour table holds palette indices paint through the selected palette, or the
// default one; a monochrome pattern brush paints its bitmap in the text and background colours it meets.
TEST(MetafileReader, PaletteIndexAndMonochromePatternBrushesPaintInTheirContextsColours) {
  TempFolder folder;
  const std::string mono = PackedDib(2, 2, 1, {0x008080, 0x008080}, {0, 1, 1, 0});
  CWmfWriter wmf;
  wmf.Record(0x020B, {0, 0}).Record(0x020C, {10, 40}).Pen(5, 0, 0).Record(0x012D, {0});
  wmf.Bytes(0x0142, WithDib({5, 1}, PaletteIndexChecker(13, 16))).Record(0x012D, {1}).Record(0x041B, {10, 10, 0, 0});
  wmf.Bytes(0x00F7, Word(0x300) + Word(2) + Dword(0x0000FF00) + Dword(0x00FF00FF)).Record(0x0234, {2});
  wmf.Bytes(0x0142, WithDib({5, 1}, PaletteIndexChecker(1, 0))).Record(0x012D, {3}).Record(0x041B, {10, 20, 0, 10});
  wmf.Bytes(0x0142, WithDib({3, 0}, mono)).Record(0x012D, {4});
  wmf.Record(0x0209, {0x00FF, 0}).Record(0x0201, {0xFFFF, 0}).Record(0x041B, {10, 30, 0, 20});
  wmf.Record(0x0209, {0, 0x00FF}).Record(0x041B, {10, 40, 0, 30});
  const std::string wmfPath = folder.File("brushes.wmf");
  testsupport::WriteFileBytes(wmfPath, wmf.Placeable(0, 0, 40, 10, 96));
  CPicture fromWmf;
  ASSERT_EQ(LoadWmfFile(wmfPath.c_str(), &fromWmf, nullptr), 1);
  ExpectFourCheckers(fromWmf, "wmf");

  // The same in an enhanced metafile: records 94 (usage 1), 49 and 48, and 93 for the monochrome brush.
  auto brushRecord = [](int slot, int usage, const std::string& dib, size_t headerBytes) {
    return Dword(static_cast<uint32_t>(slot)) + Dword(static_cast<uint32_t>(usage)) + Dword(32) +
           Dword(static_cast<uint32_t>(headerBytes)) + Dword(static_cast<uint32_t>(32 + headerBytes)) +
           Dword(static_cast<uint32_t>(dib.size() - headerBytes)) + dib;
  };
  CEmfWriter emf;
  emf.Record(37, {static_cast<int32_t>(0x80000008u)});
  emf.Raw(94, brushRecord(1, 1, PaletteIndexChecker(13, 16), 44)).Record(37, {1}).Record(43, {0, 0, 10, 10});
  emf.Raw(49, Dword(2) + Word(0x300) + Word(2) + Dword(0x0000FF00) + Dword(0x00FF00FF)).Record(48, {2});
  emf.Raw(94, brushRecord(3, 1, PaletteIndexChecker(1, 0), 44)).Record(37, {3}).Record(43, {10, 0, 20, 10});
  emf.Raw(93, brushRecord(4, 0, mono, 48)).Record(37, {4});
  emf.Record(24, {0x0000FF}).Record(25, {0x00FFFF}).Record(43, {20, 0, 30, 10});
  emf.Record(24, {0xFF0000}).Record(43, {30, 0, 40, 10});
  const std::string emfPath = folder.File("brushes.emf");
  testsupport::WriteFileBytes(emfPath, emf.File(0, 0, 40, 10));
  CPicture fromEmf;
  ASSERT_EQ(LoadEmfFile(emfPath.c_str(), &fromEmf, nullptr), 1);
  ExpectFourCheckers(fromEmf, "emf");
}

TEST(MetafileReader, EmfWithARecordPastItsEndIsRefusedByProbeAndReaderBeforeItsPageIsMade) {
  TempFolder folder;
  const std::string path = folder.File("cut.emf");
  CEmfWriter emf;
  emf.Record(43, {0, 0, 10, 10});
  std::string bytes = emf.File(0, 0, 2000, 2000);
  bytes.resize(bytes.size() - 24);  // the end record and half the rectangle are gone
  testsupport::WriteFileBytes(path, bytes);
  EXPECT_EQ(GetEmfInfo(path.c_str(), nullptr, nullptr, nullptr, nullptr), 0) << "the probe walks the records too";
  CPicture picture;
  EXPECT_EQ(LoadEmfFile(path.c_str(), &picture, nullptr), 0);
  EXPECT_FALSE(picture.HasPixels());
}
