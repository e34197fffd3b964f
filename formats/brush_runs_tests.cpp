// Brush runs against the brush's colour pixel by pixel: every brush kind (colours, the six hatches opaque and
// transparent, a pattern of odd size) painted over runs starting and ending anywhere along rows, and every
// raster operation combining those brushes with what is there.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/brush_runs.h"

namespace brush_runs_tests {

namespace {

constexpr int kWidth = 53;

// The brushes: a grey, a colour, each hatch over the background and over what is there, a 3 x 5 pattern.
std::vector<CanvasFill> Brushes(const CPicture& pattern) {
  std::vector<CanvasFill> brushes;
  CanvasFill grey;
  grey.colour[0] = grey.colour[1] = grey.colour[2] = 0x80;
  brushes.push_back(grey);
  CanvasFill colour;
  colour.colour[0] = 0x10, colour.colour[1] = 0x80, colour.colour[2] = 0xF0;
  brushes.push_back(colour);
  for (int hatch = 0; hatch <= 5; ++hatch)
    for (const bool opaque : {true, false}) {
      CanvasFill hatched = colour;
      hatched.hatch = hatch;
      hatched.opaque = opaque;
      brushes.push_back(hatched);
    }
  CanvasFill patterned;
  patterned.pattern = &pattern;
  brushes.push_back(patterned);
  return brushes;
}

}  // namespace

TEST(BrushRuns, RunsPaintAndCombineAsEachPixelWould) {
  std::mt19937 random(66);
  CPicture pattern;
  ASSERT_TRUE(pattern.Create(3, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) pattern.GetRow(y)[x] = static_cast<uint8_t>(random());
  std::vector<uint8_t> before(3 * kWidth);
  for (const CanvasFill& brush : Brushes(pattern))
    for (int y = 0; y < 17; ++y) {
      const int begin = static_cast<int>(random() % kWidth),
                end = begin + static_cast<int>(random() % (kWidth - begin + 1));
      for (uint8_t& byte : before) byte = static_cast<uint8_t>(random());
      std::vector<uint8_t> painted = before, expected = before;
      PaintBrushRun(brush, y, begin, end, painted.data());
      for (int x = begin; x < end; ++x)
        if (const uint8_t* colour = BrushColour(brush, x, y)) std::copy(colour, colour + 3, expected.begin() + 3 * x);
      EXPECT_EQ(painted, expected) << "hatch " << brush.hatch << ", row " << y << ", run " << begin << " to " << end;
      for (int rop = 0; rop < 256; ++rop) {
        std::vector<uint8_t> combined = before, pixelwise = before;
        CombineBrushRun(static_cast<uint8_t>(rop), brush, y, begin, end, combined.data());
        for (int x = begin; x < end; ++x) {
          const uint8_t* colour = BrushColour(brush, x, y);
          for (int c = 0; c < 3; ++c)
            pixelwise[3 * x + c] =
                ApplyRop3(static_cast<uint8_t>(rop), colour ? colour[c] : 0, 0, pixelwise[3 * x + c]);
        }
        ASSERT_EQ(combined, pixelwise) << "operation " << rop << ", hatch " << brush.hatch << ", row " << y;
      }
    }
}

TEST(BrushRuns, ColourFillsEveryLengthExactly) {
  const uint8_t colour[3] = {1, 2, 3};
  for (int count = 0; count <= 40; ++count) {
    std::vector<uint8_t> pixels(3 * 42, 9);
    FillColour(pixels.data() + 3, count, colour);
    for (int x = 0; x < 42; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(pixels[3 * x + c], x >= 1 && x <= count ? colour[c] : 9) << count << " pixels, at " << x;
  }
}

}  // namespace brush_runs_tests
